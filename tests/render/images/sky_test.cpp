// Sky backgrounds: the panorama offset by heading, the columns and rows drawn, brightness by row,
// unique names; window copies.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "bitmap_fixture.h"
#include "foundation/engine_globals.h"
#include "render/images/bitmap_texture.h"
#include "render/software/background.h"
#include "render/software/draw_buffer.h"
#include "render/software/raster_bands.h"
#include "render/software/window_copy.h"
#include "world/camera.h"
#include "world/colour.h"
#include "world/engine_state.h"

namespace {

// The colour passed to each draw for cells the sky leaves bare; the tests expect it wherever no
// panorama row lands.
constexpr uint16_t clear_colour = 0x1234;

class SkyTest : public BitmapTest {
protected:
    // Frees every background created, each camera that look made and the draw buffer, then hands
    // over to the BitmapTest teardown.
    void TearDown() override {
        background_delete_all(&engine_state.backgrounds);
        for (camera* c : cameras_) camera_free(c);
        free_draw_buffer(&buffer_);
        BitmapTest::TearDown();
    }
    // A camera at the origin facing (x, y, 0); it is recorded so that TearDown frees it.
    camera* look(double x, double y, int width = 40, int height = 30) {
        camera* c = camera_init("sky", width, height, 60, 0, 0, vec3{0, 0, 0}, vec3{x, y, 0}, 1);
        cameras_.push_back(c);
        return c;
    }
    // A panorama whose pixels are their column numbers, each column its own colour.
    bitmap_texture* columns(int width, int height) {
        // One byte per pixel holding its column index, so the palette entry and the colour drawn
        // identify the column.
        std::vector<uint8_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(static_cast<uint8_t>(x));
        std::vector<rgb8> palette;
        for (int x = 0; x < width; ++x) palette.push_back(exact(8 * x, 255 - 4 * x, 100));
        return bitmap_texture_create_from_pixels(&engine_state.bitmaps, "sky", width, height, pixels.data(),
                                                 palette.data(), width, -1);
    }
    // Masks red and blue to 5 bits and green to 6, as a 16-bit cell holds them. For x = 1: red 8,
    // green 251 & 0xFC = 248, blue 96.
    uint16_t column_colour(int x) const { return rgb_to_pixel(8 * x & 0xF8, (255 - 4 * x) & 0xFC, 100 & 0xF8); }
    // Each call replaces the previous buffer, so cell always reads the most recent draw; 2 matches
    // the 16-bit cells that cell reads.
    draw_buffer* buffer(int width, int length) {
        free_draw_buffer(&buffer_);
        init_draw_buffer(&buffer_, 2);
        set_buffer_dimentions(&buffer_, width, length);
        return &buffer_;
    }
    // Row-major: cell (3, 2) in a 40-wide buffer is element 83.
    uint16_t cell(int x, int y) const { return static_cast<const uint16_t*>(buffer_.cells)[y * buffer_.width + x]; }
    std::vector<camera*> cameras_;
    draw_buffer buffer_{};
};

}  // namespace

TEST_F(SkyTest, OffsetFollowsTheHeading) {
    // A quarter turn moves the offset by half the 8-column width, so the 16 offsets span a full
    // turn over two copies of the panorama.
    EXPECT_EQ(background_get_x_offset(look(1, 0), 8), 0);
    EXPECT_EQ(background_get_x_offset(look(0, -1), 8), 4);
    EXPECT_EQ(background_get_x_offset(look(-1, 0), 8), 8);
    EXPECT_EQ(background_get_x_offset(look(0, 1), 8), 12);
}

TEST_F(SkyTest, EveryOffsetDrawsThePanoramaColumns) {
    const int w = 8;
    for (int picture : {5, 12}) {
        for (int l = 0; l < 2 * w; ++l) {
            // A heading in the middle of offset l's column.
            const double a = l < w ? std::numbers::pi - (l + 0.5) * std::numbers::pi / w : (l - w + 0.5) * std::numbers::pi / w;
            // For l = 0, a = 15π/16 and the heading is about (0.98, -0.20), just past the +x
            // heading that gives offset 0.
            camera* c = look(-std::cos(a), l < w ? -std::sin(a) : std::sin(a), picture, 30);
            ASSERT_EQ(background_get_x_offset(c, w), l);
            // Created once and reused for every offset and picture width, so columns builds one
            // texture.
            if (!engine_state.backgrounds) background_create(&engine_state.backgrounds, "sky", columns(w, 4));
            background* sky = engine_state.backgrounds;
            // Height 0 puts the panorama's bottom row on middle_y, the row checked below.
            sky->bottom = 0;
            ASSERT_EQ(engine_draw_world_background(sky, buffer(picture, 30), clear_colour, c), 0);
            const int row = c->middle_y;
            for (int d = 0; d < std::min(w, picture); ++d) {
                const int panorama = (l + d) % (2 * w);
                // Offsets from w up read the mirrored copy. With w = 8, l = 6 and d = 3, panorama
                // 9 maps to column 2 × 8 − 1 − 9 = 6.
                const int column = panorama < w ? panorama : 2 * w - 1 - panorama;
                EXPECT_EQ(cell(d, row), column_colour(column)) << "picture " << picture << " offset " << l << " column " << d;
            }
            // The 12-wide picture gets only w panorama columns; the rest stays clear, and the
            // warning checked after the loop is logged.
            for (int d = w; d < picture; ++d) EXPECT_EQ(cell(d, row), clear_colour);
        }
    }
    EXPECT_NE(error_log().find("background_draw64k: Warning I think the background is too small"), std::string::npos);
}

TEST_F(SkyTest, RowsSitOnTheBottomEdgeAndDarkenUpwards) {
    bitmap_texture* b = columns(4, 12);
    background* sky = background_create(&engine_state.backgrounds, "sky", b);
    sky->intensity_step = -2;
    camera* c = look(1, 0, 20, 30);
    ASSERT_EQ(engine_draw_world_background(sky, buffer(20, 30), clear_colour, c), 0);
    const int bottom = c->middle_y;
    // The image's 12 rows fill bottom − 11 through bottom, so the rows on either side stay clear.
    EXPECT_EQ(cell(0, bottom + 1), clear_colour);
    EXPECT_EQ(cell(0, bottom - 12), clear_colour);
    EXPECT_EQ(cell(1, bottom), column_colour(1)) << "the bottom row at 100 %";
    // Ten rows up: 80 %, shade level 8 + 20 x 23 / 100 + 0.5, truncated: 13.
    EXPECT_EQ(cell(1, bottom - 10), b->image.shade_tables[13][1]);
    EXPECT_NE(cell(1, bottom - 10), column_colour(1));
}

TEST_F(SkyTest, SkyBelowTheHorizonIsNotDrawn) {
    background* sky = background_create(&engine_state.backgrounds, "sky", columns(4, 3));
    camera* c = look(1, 0, 20, 30);
    sky->bottom = 2e6;  // the bottom edge projects above the picture
    ASSERT_EQ(engine_draw_world_background(sky, buffer(20, 30), clear_colour, c), 0);
    // Every row of the column stays clear, not just the ones near the horizon.
    for (int y = 0; y < 30; ++y) EXPECT_EQ(cell(0, y), clear_colour) << y;
}

TEST_F(SkyTest, SixteenBitTypeWithAPalettedImageUsesItsPalette) {
    background* sky = background_create(&engine_state.backgrounds, "sky", columns(8, 3));
    // Type 10 still draws each cell from the palette, matching column_colour exactly.
    sky->type = 10;
    camera* c = look(1, 0, 8, 30);
    ASSERT_EQ(engine_draw_world_background(sky, buffer(8, 30), clear_colour, c), 0);
    for (int d = 0; d < 8; ++d) EXPECT_EQ(cell(d, c->middle_y), column_colour(d));
}

// Rows cleared and the panorama drawn in slices on several threads give the picture of one thread:
// rows darkening upwards by an uneven step, the panorama's seam in view (a plain and a mirrored
// copy), and a picture box that starts below the buffer's first row.
TEST_F(SkyTest, ThreadsDrawThePictureOfOneThread) {
    const int saved_threads = software_render_threads();
    // Offset 50 with a 40-wide picture crosses the seam: plain columns 50–63 fill d = 0–13, then
    // the mirrored copy starts at column 63 on d = 14.
    const int w = 64, l = 50;
    bitmap_texture* b = columns(w, 150);
    background* sky = background_create(&engine_state.backgrounds, "sky", b);
    // A fractional step per row, so brightness crosses shade levels unevenly.
    sky->intensity_step = -0.37;
    sky->bottom = 0;
    const double a = std::numbers::pi - (l + 0.5) * std::numbers::pi / w;
    camera* c = look(-std::cos(a), -std::sin(a), 40, 200);
    ASSERT_EQ(background_get_x_offset(c, w), l);
    auto draw = [&](int threads) {
        software_render_set_threads(threads);
        draw_buffer* target = buffer(40, 230);
        // Picture rows 0–199 sit on buffer rows 20–219, which is why bottom adds 20 and row 0 must
        // stay clear.
        EXPECT_EQ(set_picture_box(target, 0, 20, 39, 219), 0);
        EXPECT_EQ(engine_draw_world_background(sky, target, clear_colour, c), 0);
        const auto* cells = static_cast<const uint16_t*>(target->cells);
        return std::vector<uint16_t>(cells, cells + target->cell_count);
    };
    const std::vector<uint16_t> one = draw(1);
    const std::vector<uint16_t> eight = draw(8);
    // Restored before the checks, so later tests run with the earlier thread count.
    software_render_set_threads(saved_threads);
    EXPECT_TRUE(eight == one);
    const int bottom = 20 + c->middle_y;
    EXPECT_EQ(cell(0, bottom + 1), clear_colour);
    EXPECT_EQ(cell(13, bottom), column_colour(w - 1)) << "the plain copy ends on the last column";
    EXPECT_EQ(cell(14, bottom), column_colour(w - 1)) << "the mirrored copy starts on it";
    // Sixty rows up at 0.37 % per row leaves about 78 % brightness.
    EXPECT_NE(cell(1, bottom - 60), cell(1, bottom)) << "darker upwards";
    EXPECT_EQ(cell(0, 0), clear_colour) << "above the picture box";
}

TEST_F(SkyTest, NamesAreMadeUnique) {
    bitmap_texture* b = columns(2, 2);
    const char* expected[] = {"sky", "sky_2", "sky_3"};
    for (const char* name : expected) {
        background* g = background_create(&engine_state.backgrounds, "sky", b);
        ASSERT_NE(g, nullptr);
        EXPECT_STREQ(g->name, name);
        EXPECT_EQ(g->created, 1);
        EXPECT_EQ(g->frames->bitmap, b);
    }
    // A requested name already taken gets the next free number, not a suffix on top of its own.
    EXPECT_STREQ(background_create(&engine_state.backgrounds, "sky_3", b)->name, "sky_4");
}

TEST(WindowCopy, MirrorReversesEachRow) {
    const uint16_t source[6] = {1, 2, 3, 4, 5, 6};
    uint16_t out[6] = {};
    // Reversal works within each row: source row 1 2 3 becomes 3 2 1, and row 4 5 6 becomes 6 5 4.
    ASSERT_EQ(copy_window_mirror(2, out, source, 3, 3, 0, 0, 0, 0, 3, 2), 0);
    EXPECT_EQ(std::vector<uint16_t>(out, out + 6), (std::vector<uint16_t>{3, 2, 1, 6, 5, 4}));
    const uint8_t bytes8[3] = {7, 8, 9};
    uint8_t out8[5] = {};
    // Source width 3 and destination width 5 with destination x 2: the reversed row lands in cells
    // 2–4.
    ASSERT_EQ(copy_window_mirror(1, out8, bytes8, 3, 5, 2, 0, 0, 0, 3, 1), 0);
    EXPECT_EQ(std::vector<uint8_t>(out8, out8 + 5), (std::vector<uint8_t>{0, 0, 9, 8, 7}));
    uint32_t wide[2] = {};
    // A cell size of 4 is refused here with -1.
    EXPECT_EQ(copy_window_mirror(4, wide, wide, 2, 2, 0, 0, 0, 0, 2, 1), -1);
    EXPECT_EQ(copy_window(2, out, source, 3, 3, 1, 0, 0, 0, 3, 1), -1) << "past the destination row";
    // Destination (1, 1) in a 3-wide window is element 4, so the first two source cells land in
    // out[4] and out[5].
    ASSERT_EQ(copy_window(2, out, source, 3, 3, 1, 1, 0, 0, 2, 1), 0);
    EXPECT_EQ(out[4], 1);
    EXPECT_EQ(out[5], 2);
}
