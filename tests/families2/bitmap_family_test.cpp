// The bitmap family through its exports: refusals by table, the palette read and set at the
// normal level, loading and finding cached bitmaps, resampling, unloading and the save formats.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../render/images/bitmap_fixture.h"
#include "scene_fixture.h"
#include "startup.h"

namespace {

namespace fs = std::filesystem;

// Out targets for the table's colour rows; nothing reads them afterwards.
int r_, g_, b_;

// Same row layout as the animation table. resample is checked under duplicate, and index_to_rgb
// and set_palette_color under rgb_color_to_index.
const family_row bitmap_rows[] = {
    {"Drovik_bitmap_get_next", "Drovik_bitmap_get_next", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_bitmap_get_next(h)); }},
    {"Drovik_bitmap_resample", "Drovik_bitmap_duplicate", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_bitmap_resample(h, 2, 2)); }},
    {"Drovik_bitmap_unload", "Drovik_bitmap_unload", 0, [](DROVIK_HANDLE h) { return double(Drovik_bitmap_unload(h)); }},
    {"Drovik_bitmap_get_number_of_polygons_using_bitmap", "Drovik_bitmap_get_number_of_polygons_using_bitmap", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_bitmap_get_number_of_polygons_using_bitmap(h)); }},
    {"Drovik_bitmap_get_name", "Drovik_bitmap_get_name", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_bitmap_get_name(h)); }},
    {"Drovik_bitmap_get_width", "Drovik_bitmap_get_width", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_bitmap_get_width(h)); }},
    {"Drovik_bitmap_get_height", "Drovik_bitmap_get_height", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_bitmap_get_height(h)); }},
    {"Drovik_bitmap_get_memory", "Drovik_bitmap_get_memory", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_bitmap_get_memory(h)); }},
    {"Drovik_bitmap_get_palette", "Drovik_bitmap_get_palette", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_bitmap_get_palette(h)); }},
    {"Drovik_bitmap_get_palette_size", "Drovik_bitmap_get_palette_size", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_bitmap_get_palette_size(h)); }},
    {"Drovik_bitmap_rgb_color_to_index", "Drovik_bitmap_rgb_color_to_index", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_bitmap_rgb_color_to_index(h, 1, 2, 3)); }},
    {"Drovik_bitmap_index_to_rgb", "Drovik_bitmap_rgb_color_to_index", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_bitmap_index_to_rgb(h, 0, &r_, &g_, &b_)); }},
    {"Drovik_bitmap_set_palette_color", "Drovik_bitmap_rgb_color_to_index", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_bitmap_set_palette_color(h, 0, 1, 2, 3)); }},
    {"Drovik_bitmap_get_transparent_index", "Drovik_bitmap_get_transparent_index", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_bitmap_get_transparent_index(h)); }},
    {"Drovik_bitmap_get_transparent_rgb", "Drovik_bitmap_get_transparent_rgb", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_bitmap_get_transparent_rgb(h, &r_, &g_, &b_)); }},
    {"Drovik_bitmap_save", "Drovik_bitmap_save", 0,
     [](DROVIK_HANDLE h) { Drovik_bitmap_save(h, "x.bmp"); return 0.0; }},
};

// Every test gets pic, a four-entry 4 × 4 bitmap made fresh for it.
class BitmapFamily : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Entries 0 and 2 alike; entry 3 transparent.
        pic = make_bitmap("pic", {{16, 32, 48}, {200, 100, 50}, {16, 32, 48}, {250, 250, 250}}, 3);
        // A failed make stops the fixture, so no test runs with a null pic.
        ASSERT_NE(pic, nullptr);
    }

    bitmap_texture* pic = nullptr;
};

TEST_F(BitmapFamily, EveryExportRefusesAForeignHandleUnderItsCheckName) {
    expect_rows_refuse_a_foreign_handle(bitmap_rows);
}

TEST_F(BitmapFamily, ASetColourReadsBackWithinTheSixteenBitSteps) {
    // Colours are held in 16-bit steps, red and blue in eights and green in fours. The tolerances
    // of 7, 3 and 7 allow one step below the value set.
    ASSERT_EQ(Drovik_bitmap_set_palette_color(pic, 1, 43, 81, 125), 0);
    int r = -1, g = -1, b = -1;
    ASSERT_EQ(Drovik_bitmap_index_to_rgb(pic, 1, &r, &g, &b), 0);
    EXPECT_NEAR(r, 43, 7);
    EXPECT_NEAR(g, 81, 3);
    EXPECT_NEAR(b, 125, 7);
    // The palette array keeps the exact bytes set, three per entry, so entry 1's red is byte 3 and
    // its blue is byte 5.
    const unsigned char* palette = Drovik_bitmap_get_palette(pic);
    EXPECT_EQ(palette[3], 43);
    EXPECT_EQ(palette[5], 125);
    // Level 0 is the brightest, not the colour itself.
    EXPECT_NE(pic->image.shade_tables[0][1], pic->image.shade_tables[8][1]);
    EXPECT_EQ(pic->image.shade_tables[8][1], rgb_to_pixel(43, 81, 125));

    // Entry 0's 16, 32 and 48 are whole steps (2 × 8, 8 × 4, 6 × 8), so they read back exactly.
    ASSERT_EQ(Drovik_bitmap_index_to_rgb(pic, 0, &r, &g, &b), 0);
    EXPECT_EQ(r, 16);
    EXPECT_EQ(g, 32);
    EXPECT_EQ(b, 48);
    // With four entries, index 4 and -1 are refused.
    EXPECT_EQ(Drovik_bitmap_set_palette_color(pic, 4, 1, 2, 3), -1);
    EXPECT_EQ(Drovik_bitmap_set_palette_color(pic, -1, 1, 2, 3), -1);
}

TEST_F(BitmapFamily, AnIndexOutsideThePaletteGivesMinusOneAndZeroedOuts) {
    EXPECT_EQ(Drovik_bitmap_get_palette_size(pic), 4);
    // A bad index fails and also zeroes the outs, overwriting the 9s.
    for (int index : {4, -1}) {
        SCOPED_TRACE(index);
        int r = 9, g = 9, b = 9;
        EXPECT_EQ(Drovik_bitmap_index_to_rgb(pic, index, &r, &g, &b), -1);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(g, 0);
        EXPECT_EQ(b, 0);
    }
    int r = 0, g = 0;
    // A null out pointer fails both reads.
    EXPECT_EQ(Drovik_bitmap_index_to_rgb(pic, 0, &r, &g, nullptr), -1);
    EXPECT_EQ(Drovik_bitmap_get_transparent_rgb(pic, &r, nullptr, &g), -1);
}

TEST_F(BitmapFamily, TheNearestEntryWinsTheLowerOfEqualsAndANearerTransparentColourGivesThePaletteSize) {
    const struct {
        int r, g, b, index;
    } cases[] = {
        {16, 32, 48, 0},     // present twice
        {190, 110, 40, 1},   // nearest
        {250, 250, 250, 4},  // the transparent colour itself beats its 16-bit entry
        {248, 248, 248, 3},  // the entry itself
    };
    // Entries 0 and 2 both hold 16,32,48, and the lower index wins. 190,110,40 is nearest entry
    // 1's 200,100,50. 250,250,250 matches the transparent colour as given and returns 4, the
    // palette size, while 248,248,248, the stored entry 3, returns 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(Drovik_bitmap_rgb_color_to_index(pic, c.r, c.g, c.b), c.index);
    }
    EXPECT_EQ(Drovik_bitmap_get_transparent_index(pic), 3);
    int r = 0, g = 0, b = 0;
    // The transparent colour reads back at its 16-bit value: 250 drops to 248 on red (31 × 8) and
    // on green (62 × 4).
    EXPECT_EQ(Drovik_bitmap_get_transparent_rgb(pic, &r, &g, &b), 0);
    EXPECT_EQ(r, 248);
    EXPECT_EQ(g, 248);

    bitmap_texture* opaque = make_bitmap("opaque", {{0, 0, 0}, {255, 255, 255}});
    // Without a transparent index both reads give -1, and 250,250,250 simply finds the nearest
    // entry, white.
    EXPECT_EQ(Drovik_bitmap_get_transparent_index(opaque), -1);
    EXPECT_EQ(Drovik_bitmap_get_transparent_rgb(opaque, &r, &g, &b), -1);
    EXPECT_EQ(Drovik_bitmap_rgb_color_to_index(opaque, 250, 250, 250), 1);
}

TEST_F(BitmapFamily, ImageSizesMemoryAndTheCacheList) {
    EXPECT_EQ(Drovik_bitmap_get_first_bitmap(), pic);
    // Names are kept in upper case.
    EXPECT_STREQ(Drovik_bitmap_get_name(pic), "PIC");
    EXPECT_EQ(Drovik_bitmap_get_width(pic), 4);
    EXPECT_EQ(Drovik_bitmap_get_height(pic), 4);
    const unsigned char* pixels = Drovik_bitmap_get_memory(pic);
    // Texel 1 holds entry 1, while the transparent texel holds 255 rather than its index 3.
    EXPECT_EQ(pixels[1], 1);
    EXPECT_EQ(pixels[3], 255);  // the transparent texel

    // Resampling makes a new bitmap with the same name at the head of the cache list, ahead of
    // pic.
    DROVIK_HANDLE wide = Drovik_bitmap_resample(pic, 8, 2);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(Drovik_bitmap_get_first_bitmap(), wide);
    EXPECT_EQ(Drovik_bitmap_get_next(wide), pic);
    EXPECT_EQ(Drovik_bitmap_get_width(wide), 8);
    EXPECT_STREQ(Drovik_bitmap_get_name(wide), "PIC");

    polygon* p = add_square(0, 0);
    polygon_set_bitmap_fill(p, pic);
    // The count covers polygons filled with this bitmap.
    EXPECT_EQ(Drovik_bitmap_get_number_of_polygons_using_bitmap(pic), 1);
    // Unloading takes pic off the list, which leaves wide last, and clears the texture of the
    // polygon that used it. The render afterwards runs with that polygon left without a texture.
    EXPECT_EQ(Drovik_bitmap_unload(pic), 0);
    EXPECT_EQ(Drovik_bitmap_get_next(wide), nullptr);
    EXPECT_EQ(p->texture, nullptr);
    advance_and_render();
}

// Real files: a world opened by the exports and a working folder of their own.
class BitmapFiles : public ::testing::Test {
protected:
    void TearDown() override {
        // These tests start the engine through the exports, so it is shut down only if one of them
        // did.
        if (engine_is_initialized()) engine_shutdown();
    }

    // A 16 x 16 picture of two colours.
    static void write_picture(const std::string& path) {
        // 256 red pixels with the diagonal, every 17th pixel (row i, column i), in blue, so the
        // file holds exactly two colours.
        std::vector<rgb8> pixels(256, exact(200, 40, 40));
        for (int i = 0; i < 16; ++i) pixels[static_cast<size_t>(i * 17)] = exact(40, 40, 200);
        write_file(path, make_bmp(16, 16, 24, 40, pixels));
    }

    temp_work_dir work_{"bitmaps"};
};

TEST_F(BitmapFiles, LoadingBeforeAnyWorldOpensAnEditorWorld) {
    write_picture("red.bmp");
    // Loading into an empty engine opens an editor world first.
    ASSERT_EQ(Drovik_engine_is_engine_empty(), 1);
    DROVIK_HANDLE red = Drovik_bitmap_load("red.bmp", -1);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(Drovik_engine_is_engine_empty(), 0);
    EXPECT_EQ(Drovik_engine_is_editor_mode(), 1);
    // A loaded bitmap is found again by its name without extension and in any case. Asking with a
    // transparent index of 1 loads a second, separate bitmap.
    EXPECT_EQ(Drovik_bitmap_load("RED", -1), red);
    DROVIK_HANDLE keyed = Drovik_bitmap_load("red.bmp", 1);
    ASSERT_NE(keyed, nullptr);
    EXPECT_NE(keyed, red);
    // get_handle matches on the base name, ignoring folder, extension and case, and also on the
    // transparent index: red under -1, keyed under 1, and nothing under 2.
    EXPECT_EQ(Drovik_bitmap_get_handle("somewhere/Red.jpg", -1), red);
    EXPECT_EQ(Drovik_bitmap_get_handle("red", 1), keyed);
    EXPECT_EQ(Drovik_bitmap_get_handle("red", 2), nullptr);
    // The two-colour picture gives a palette of two.
    EXPECT_EQ(Drovik_bitmap_get_palette_size(red), 2);

    // Cleared first, so the two records checked below are the only ones.
    plat_message_box_clear_records();
    EXPECT_EQ(Drovik_bitmap_load(nullptr, -1), nullptr);
    EXPECT_EQ(Drovik_bitmap_get_handle(nullptr, -1), nullptr);
    const std::vector<plat_box_record> boxes = plat_message_box_records();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Drovik_bitmap_load: got a NULL string\n");
    EXPECT_EQ(boxes[1].text, "Drovik_bitmap_get_handle: got a NULL string\n");
    // A missing file gives null.
    EXPECT_EQ(Drovik_bitmap_load("missing.bmp", -1), nullptr);
}

TEST_F(BitmapFiles, SavingWritesTheFormatOfTheExtensionAndKeepsTheName) {
    write_picture("red.bmp");
    ASSERT_EQ(Drovik_engine_load_world(nullptr, "", "", 4), 0);
    DROVIK_HANDLE red = Drovik_bitmap_load("red.bmp", -1);
    ASSERT_NE(red, nullptr);
    fs::create_directories("pics");
    // A different file that shares the base name sky; saving in other formats must leave it alone.
    write_file("pics/sky.bmp", bytes{'k', 'e', 'p', 't'});  // another picture of the same base name

    // The extension picks the format. .jpg writes a JPEG, which starts with the FF D8 marker,
    // leaves sky.bmp untouched and keeps the bitmap named RED.
    Drovik_bitmap_save(red, "pics/sky.jpg");
    const std::vector<uint8_t> jpeg = read_file_bytes("pics/sky.jpg");
    ASSERT_GE(jpeg.size(), 2u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_EQ(read_file("pics/sky.bmp"), "kept");
    EXPECT_STREQ(Drovik_bitmap_get_name(red), "RED");

    // .jbm writes 8 bytes plus one per texel of the 16 × 16 picture. Beside it goes a .clr file of
    // 2 bytes plus three per palette entry for its two colours.
    Drovik_bitmap_save(red, "pics/sky.jbm");
    EXPECT_EQ(read_file_bytes("pics/sky.jbm").size(), 8u + 256u);
    EXPECT_EQ(read_file_bytes("pics/sky.clr").size(), 2u + 3u * 2u);

    // .bmp writes a Windows bitmap, whose first two bytes are BM.
    Drovik_bitmap_save(red, "pics/sky.bmp");
    EXPECT_EQ(read_file("pics/sky.bmp").substr(0, 2), "BM");

    // Without a name: "RED.bmp" here, which names the 24-bit red.bmp in any letter case.
    Drovik_bitmap_save(red, nullptr);
    // Byte 28 of a BMP header is the bits per pixel, so 8 shows the 24-bit source was rewritten as
    // an 8-bit palette image.
    const std::vector<uint8_t> written = read_file_bytes("red.bmp");
    ASSERT_GE(written.size(), 30u);
    EXPECT_EQ(written[0], 'B');
    EXPECT_EQ(written[28], 8);
    // No save may leave a dot-named entry in pics.
    for (const fs::directory_entry& entry : fs::directory_iterator("pics")) {
        EXPECT_NE(entry.path().filename().string().substr(0, 1), ".") << "a working folder was left behind";
    }
}

}  // namespace
