// The minimal world of docs/world-format.md, as taken from the document, loaded in a fresh folder
// beside a bitmap written here, in editor and in viewer mode: its polygons, and what its camera shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../common/bmp_writer.h"
#include "../common/work_dir.h"
#include "drovik.h"
#include "foundation/engine_globals.h"
#include "startup.h"

namespace {

namespace fs = std::filesystem;

// A 4 x 4 bitmap, white but for its top-left quarter, blue 0 0 248 (both exact in RGB565).
std::string bricks_bmp() {
    bmp_image image;
    image.width = image.height = 4;
    image.pixels.assign(16, 0xF8FCF8);
    for (int at : {0, 1, 4, 5}) image.pixels[at] = 0x0000F8;
    return bmp_bytes(image);
}

struct seen {
    int red, green, blue;
    std::string polygon;
};

bool operator==(const seen& a, const seen& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.polygon == b.polygon;
}

std::ostream& operator<<(std::ostream& out, const seen& s) {
    return out << s.red << ' ' << s.green << ' ' << s.blue << ' ' << s.polygon;
}

seen seen_at(DROVIK_WINDOW window, int x, int y) {
    unsigned char red, green, blue;
    Drovik_utilities_rgb16_to_rgb24(plat_window_pixel(window, x, y), &red, &green, &blue);
    DROVIK_HANDLE p = Drovik_engine_get_polygon_at_point_2D(x, y);
    const char* name = p ? Drovik_polygon_get_name(p) : nullptr;
    return {red, green, blue, name ? name : "(none)"};
}

class WorldFormatDocument : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(work.dir() / "world" / "bitmaps");
        fs::copy_file(MINIMAL_WORLD, work.dir() / "world" / "minimal.wld", fs::copy_options::overwrite_existing);
        std::ofstream(work.dir() / "world" / "bitmaps" / "bricks.bmp", std::ios::binary) << bricks_bmp();
    }
    void TearDown() override {
        if (engine_is_initialized()) engine_shutdown();
    }
    temp_work_dir work{"doc"};
};

TEST_F(WorldFormatDocument, MinimalWorldLoadsInBothModesAndItsCameraSeesTheSignBeforeTheWall) {
    // The camera is level with the sign's middle: the window's middle shows the sign; high on the
    // left the wall's top-left part, where the bitmap's top-left quarter lies; at the bottom the
    // floor. The colours are exact in RGB565 and drawn as given, with no light diminution.
    for (const int flags : {DROVIK_LOAD_EDITOR_MODE, DROVIK_LOAD_VIEWER_MODE}) {
        SCOPED_TRACE(flags);
        ASSERT_EQ(Drovik_engine_load_world("minimal.wld", "world", "world/bitmaps", flags), 0)
            << Drovik_engine_get_last_error();
        EXPECT_EQ(Drovik_group_get_number_of_polygons(nullptr), 3);
        DROVIK_HANDLE eye = Drovik_camera_get_default_camera();
        ASSERT_NE(eye, nullptr);
        EXPECT_STREQ(Drovik_camera_get_name(eye), "eye");
        DROVIK_WINDOW window = plat_window_create_memory(320, 240);
        ASSERT_EQ(Drovik_engine_render(window, eye), 0);
        EXPECT_EQ(seen_at(window, 160, 120), (seen{200, 0, 0, "sign"}));
        EXPECT_EQ(seen_at(window, 60, 60), (seen{0, 0, 248, "wall"}));
        EXPECT_EQ(seen_at(window, 260, 100), (seen{248, 252, 248, "wall"}));
        EXPECT_EQ(seen_at(window, 160, 230), (seen{0, 160, 0, "floor"}));
        plat_window_destroy(window);
    }
}

}  // namespace
