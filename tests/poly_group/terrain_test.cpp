// Terrain from a height bitmap through its export: the "Terrain" group from an 8-bit grey map,
// refused depths, and the user's files beside the source left as they were.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "poly_group_fixture.h"
#include "render/images/bitmap_texture.h"
#include "render/images/jpeg_convert.h"
#include "render/images/winbmp.h"

namespace {

namespace fs = std::filesystem;

// Writes the low 16 bits of v little-endian, low byte first: 0x1234 gives 0x34 then 0x12.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Two little-endian halves, low half first, so 0x00010436 comes out as bytes 36 04 01 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A BMP file: 14-byte file header, 40-byte info header, a grey palette for 8 bits, rows bottom-up
// padded to 4 bytes; pixel (x, y) of the top-down picture is grey level shade(x, y).
std::vector<uint8_t> bmp_file(int width, int height, int bits, uint8_t (*shade)(int, int)) {
    // Only 8-bit files carry a palette: 256 entries of four bytes each.
    const uint32_t palette_bytes = bits == 8 ? 256 * 4 : 0;
    // The row length is rounded up to a multiple of 4 bytes: width 3 at 8 bits gives 3, then 4;
    // width 4 at 16 bits gives 8.
    const uint32_t row = (width * bits / 8 + 3) / 4 * 4;
    const uint32_t offset = 14 + 40 + palette_bytes;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // The file size is headers, palette and padded rows: 4 x 4 at 8 bits gives 14 + 40 + 1024 + 16
    // * 4 = 1094.
    put32(out, offset + row * height);
    put32(out, 0);
    put32(out, offset);
    // A positive height in the 40-byte info header means the rows are stored bottom-up, which the
    // pixel loop follows.
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, bits);
    // Six zero fields: no compression, no image size, no resolutions, and no counts of used or
    // important colours.
    for (int k = 0; k < 6; ++k) put32(out, 0);
    for (uint32_t k = 0; k < palette_bytes / 4; ++k) {
        // Entry k has level k in all three colour bytes and a zero fourth byte, so a pixel's index
        // is its grey level.
        for (int c = 0; c < 3; ++c) out.push_back(static_cast<uint8_t>(k));
        out.push_back(0);
    }
    // Rows are written from the picture's last row up to its first.
    for (int y = height - 1; y >= 0; --y) {
        const size_t start = out.size();
        for (int x = 0; x < width; ++x) {
            const uint8_t grey = shade(x, y);
            if (bits == 8) out.push_back(grey);
            // Grey drops to 5 bits, and 0x421 (1 + 32 + 1024) copies it into all three 5-bit
            // fields: grey 255 gives 31, then 0x7FFF.
            if (bits == 16) put16(out, static_cast<uint32_t>(grey >> 3) * 0x421);
        }
        // Zero bytes pad the row out to its 4-byte length.
        out.resize(start + row, 0);
    }
    return out;
}

// On a 4 x 4 map the levels top out at 120 + 60 = 180; larger maps wrap past 255, so 7, 7 on an 8
// x 8 map gives 420 mod 256 = 164.
uint8_t slope(int x, int y) { return static_cast<uint8_t>(40 * x + 20 * y); }

// The stream is a temporary, so it is flushed and closed when the statement ends.
void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Only the names are kept, so comparing two sets ignores the order of the listing.
std::set<std::string> files_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

class Terrain : public PolyGroupTest {
protected:
    void SetUp() override {
        PolyGroupTest::SetUp();
        // The sources live in their own folder, so files_in sees only what the test and the build
        // put there.
        maps_ = work_.dir() / "maps";
        fs::create_directories(maps_);
    }

    void TearDown() override {
        // Bitmaps made during the build are deleted before the base fixture tears down.
        bitmap_texture_delete_all(&engine_state.bitmaps);
        PolyGroupTest::TearDown();
    }

    // Every test that calls this asks for 18 polygons at 1.0, and the count pointer is optional.
    DROVIK_HANDLE build(const fs::path& file, int* count = nullptr) {
        return Drovik_engine_create_terrain_from_bitmap(file.string().c_str(), 1.0, 18, nullptr, 1, 1, nullptr, 0,
                                                         nullptr, count);
    }

    fs::path maps_;
};

TEST_F(Terrain, GreyMapGivesATexturedTerrainGroupAndLeavesNoFile) {
    const fs::path source = maps_ / "hills.bmp";
    write_bytes(source, bmp_file(4, 4, 8, slope));
    int count = 0;
    DROVIK_HANDLE terrain = build(source, &count);
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(count, 18);
    EXPECT_STREQ(Drovik_group_get_name(terrain), "Terrain");
    const int polygons = Drovik_group_get_number_of_polygons(terrain);
    EXPECT_GE(polygons, 1);
    EXPECT_LE(polygons, 8) << "a 3 x 3 grid gives 8 triangles before joining";
    for (DROVIK_HANDLE p = Drovik_group_get_first_polygon(terrain); p;
         p = Drovik_group_get_next_polygon(terrain, p)) {
        const bitmap_texture* texture = static_cast<bitmap_texture*>(Drovik_polygon_get_bitmap_handle(p));
        ASSERT_NE(texture, nullptr);
        // Each polygon must carry a texture whose name contains _8BIT.
        EXPECT_NE(std::string(texture->image.name).find("_8BIT"), std::string::npos) << texture->image.name;
    }
    // Scaled down from the 2000-unit grid.
    double box[6];
    Drovik_group_get_bounding_box(terrain, box);
    EXPECT_LE(box[3] - box[0], 1.0 + 1e-9);
    // The build may leave no file beside its source.
    EXPECT_EQ(files_in(maps_), std::set<std::string>{"hills.bmp"});
}

// Grey steps of 32 in bands of (x + 2y) / 5 cycling over 8 levels: 5, 0 gives band 1 and 32, and
// 0, 20 gives band 8, so 0.
uint8_t terraces(int x, int y) { return static_cast<uint8_t>(32 * ((x + 2 * y) / 5 % 8)); }

// The whole build (grid, joins, wrapped texture, scale) pinned at a few sizes.
TEST_F(Terrain, TerracedMapsGiveThePinnedTerrains) {
    const fs::path source = maps_ / "terraces.bmp";
    write_bytes(source, bmp_file(24, 24, 8, terraces));
    struct pinned {
        int asked;
        digest terrain;
    };
    const pinned cases[] = {{100, {50, 170, 15776759512598856449ull}},
                            {400, {159, 573, 8969769607945518243ull}},
                            {1500, {354, 1407, 9340343066780421423ull}}};
    for (const pinned& c : cases) {
        SCOPED_TRACE(c.asked);
        DROVIK_HANDLE terrain = Drovik_engine_create_terrain_from_bitmap(source.string().c_str(), 1.0, c.asked, nullptr,
                                                                         1, 1, nullptr, 0, nullptr, nullptr);
        ASSERT_NE(terrain, nullptr);
        const digest d = digest_of(terrain);
        EXPECT_EQ(d, c.terrain);
    }
}

// A polygon count far beyond what the map's pixels give is refused at once.
TEST_F(Terrain, AHugePolygonCountIsRefused) {
    const fs::path source = maps_ / "plain.bmp";
    write_bytes(source, bmp_file(4, 4, 8, slope));
    int count = -1;
    EXPECT_EQ(Drovik_engine_create_terrain_from_bitmap(source.string().c_str(), 1.0, INT_MAX, nullptr, 1, 1, nullptr, 0,
                                                       nullptr, &count),
              nullptr);
    // The refusal reports a count of 0 and creates no group.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Drovik_group_get_first_group(), nullptr);
    EXPECT_EQ(Drovik_engine_create_terrain_from_bitmap(source.string().c_str(), 1.0, 100001, nullptr, 1, 1, nullptr, 0,
                                                       nullptr, &count),
              nullptr);
}

TEST_F(Terrain, SixteenBitMapIsRefused) {
    const fs::path source = maps_ / "deep.bmp";
    // The 16-bit path of bmp_file writes 5-5-5 pixels, a depth the build turns down.
    write_bytes(source, bmp_file(4, 4, 16, slope));
    EXPECT_EQ(build(source), nullptr);
    const std::vector<plat_box_record> boxes = new_boxes();
    // Exactly one message box has to appear for the refusal.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Drovik_engine_create_terrain_from_bitmap: source bitmap file name is not in a supported format (only "
              "8 and 24 bit per pixel bitmap format are supported !)\n");
    EXPECT_EQ(Drovik_group_get_first_group(), nullptr);
    // A null file name is refused with its own message.
    EXPECT_EQ(Drovik_engine_create_terrain_from_bitmap(nullptr, 1, 18, nullptr, 1, 1, nullptr, 0, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(new_boxes().at(0).text, "Drovik_engine_create_terrain_from_bitmap: source bitmap file name is NULL !\n");
}

TEST_F(Terrain, UsersFilesBesideTheSourceAreLeftAlone) {
    const fs::path source = maps_ / "vale.bmp";
    write_bytes(source, bmp_file(4, 4, 8, slope));
    // A user's file is named vale_8bit.bmp beside the source; the build must keep its bytes and
    // add no file.
    const std::vector<uint8_t> users = {'m', 'i', 'n', 'e'};
    write_bytes(maps_ / "vale_8bit.bmp", users);
    ASSERT_NE(build(source), nullptr);
    EXPECT_EQ(read_file_bytes(maps_ / "vale_8bit.bmp"), users);
    EXPECT_EQ((files_in(maps_)), (std::set<std::string>{"vale.bmp", "vale_8bit.bmp"}));
}

TEST_F(Terrain, JpegBesideAUsersBitmapIsConvertedPrivately) {
    const std::vector<uint8_t> picture = bmp_file(8, 8, 8, slope);
    // The JPEG is made by decoding an in-memory BMP and encoding it; the decoded image is freed
    // once encoded.
    uint8_t* image = winbmp_from_memory(picture.data(), picture.size(), nullptr, nullptr);
    ASSERT_NE(image, nullptr);
    std::vector<uint8_t> jpeg;
    ASSERT_EQ(winbmp_to_jpeg(image, &jpeg), 0);
    engine_free(image);
    write_bytes(maps_ / "ridge.jpg", jpeg);
    const std::vector<uint8_t> users = {'u', 's', 'e', 'r'};
    // A user's ridge.bmp shares the JPEG's stem, so the build must convert the JPEG without
    // touching that file.
    write_bytes(maps_ / "ridge.bmp", users);
    ASSERT_NE(build(maps_ / "ridge.jpg"), nullptr);
    EXPECT_EQ(read_file_bytes(maps_ / "ridge.bmp"), users);
    EXPECT_EQ((files_in(maps_)), (std::set<std::string>{"ridge.bmp", "ridge.jpg"}));
}

}  // namespace
