// Two worlds that name the same bitmap, each with its own file in its own bitmaps folder: each
// load reads the file of its world with its own rounding, and keeps a bitmap of the load before
// only when it is the same file.
#include <gtest/gtest.h>

#include "drovik.h"
#include "world_bitmaps_fixture.h"

namespace world_bitmaps {
namespace {

class OwnBitmaps : public WorldBitmapsTest {
protected:
    void SetUp() override {
        write_world(a_, 50, 20);
        write_world(b_, 100, 60);
    }
    // One quad showing "sqbmp", whose file is width x height.
    static void write_world(const fs::path& world, int width, int height) {
        fs::create_directories(world / "bitmaps");
        write_text(world / "square.wld", quad_world({{"square", "sqbmp", -1, 0}}));
        write_bmp24(world / "bitmaps" / "sqbmp.bmp", {width, height, height / 2, 0xC86030, 0x2850A0});
    }
    static int load(const fs::path& world, const fs::path& bitmaps, int flags) {
        return Drovik_engine_load_world("square.wld", world.c_str(), bitmaps.c_str(), flags);
    }
    // The size of the bitmap the quad shows, "none" without one.
    static std::string shown() {
        const DROVIK_HANDLE bitmap = Drovik_polygon_get_bitmap_handle(Drovik_polygon_get_first_polygon());
        if (!bitmap) return "none";
        return std::to_string(Drovik_bitmap_get_width(bitmap)) + "x" + std::to_string(Drovik_bitmap_get_height(bitmap));
    }
    const fs::path a_ = folder("a"), b_ = folder("b");
};

}  // namespace

// The loads run in this order in one process: each one follows the one above it.
TEST_F(OwnBitmaps, EachLoadShowsItsWorldsFileWithItsRounding) {
    const struct {
        const char* what;
        fs::path world, bitmaps;
        int flags;
        const char* last_error;
        const char* shown;
    } loads[] = {
        {"A, 50 x 20 to the nearer powers of two", a_, a_ / "bitmaps", 0, "", "64x16"},
        {"B, 100 x 60", b_, b_ / "bitmaps", 0, "", "128x64"},
        {"A rounded up", a_, a_ / "bitmaps", DROVIK_LOAD_POWER_OF_TWO_UP, "", "64x32"},
        {"A rounded down", a_, a_ / "bitmaps", DROVIK_LOAD_POWER_OF_TWO_DOWN, "", "32x16"},
        {"B without its bitmaps folder", b_, b_ / "missing", 0, "engine_digest_worlds: init_bitmaps_table failed\n", "none"},
        {"A in editor mode", a_, a_ / "bitmaps", DROVIK_LOAD_EDITOR_MODE, "", "64x16"},
    };
    for (const auto& l : loads) {
        SCOPED_TRACE(l.what);
        EXPECT_EQ(load(l.world, l.bitmaps, l.flags), 0);
        EXPECT_STREQ(Drovik_engine_get_last_error(), l.last_error);
        EXPECT_EQ(shown(), l.shown);
        EXPECT_EQ(Drovik_engine_get_number_of_loaded_bitmaps(), *l.last_error ? 0 : 1);
    }
    const std::string missing = (b_ / "missing" / "SQBMP").string();
    const std::string log = work_.error_log();
    const std::string named = "Cant find bitmap " + missing + ".bmp nor " + missing + ".jpg nor " + missing + ".jbm\n";
    EXPECT_EQ(log.find(named), log.rfind(named)) << log;
    EXPECT_NE(log.find(named), std::string::npos) << log;
}

TEST_F(OwnBitmaps, AHandleOutlivesALoadOnlyWhileTheNewWorldShowsThatFile) {
    ASSERT_EQ(load(a_, a_ / "bitmaps", 0), 0);
    const DROVIK_HANDLE kept = Drovik_polygon_get_bitmap_handle(Drovik_polygon_get_first_polygon());
    ASSERT_NE(kept, nullptr);
    const DROVIK_HANDLE unused = Drovik_bitmap_load((b_ / "bitmaps" / "sqbmp.bmp").c_str(), -1);
    ASSERT_NE(unused, nullptr);
    EXPECT_NE(unused, kept) << "another file of the same name is a bitmap of its own";

    ASSERT_EQ(load(a_, a_ / "bitmaps", 0), 0);
    EXPECT_EQ(Drovik_polygon_get_bitmap_handle(Drovik_polygon_get_first_polygon()), kept);
    EXPECT_EQ(Drovik_bitmap_is_bitmap(kept, nullptr), 1);
    EXPECT_EQ(Drovik_bitmap_get_width(kept), 64);
    EXPECT_EQ(Drovik_bitmap_is_bitmap(unused, nullptr), 0) << "a bitmap the new world does not show is unloaded";

    ASSERT_EQ(load(a_, a_ / "bitmaps", DROVIK_LOAD_POWER_OF_TWO_DOWN), 0);
    EXPECT_EQ(Drovik_bitmap_is_bitmap(kept, nullptr), 0) << "another rounding is another bitmap";
    const DROVIK_HANDLE down = Drovik_polygon_get_bitmap_handle(Drovik_polygon_get_first_polygon());
    EXPECT_EQ(Drovik_bitmap_get_width(down), 32);

    ASSERT_EQ(load(b_, b_ / "bitmaps", DROVIK_LOAD_POWER_OF_TWO_DOWN), 0);
    EXPECT_EQ(Drovik_bitmap_is_bitmap(down, nullptr), 0) << "another file of the same name is another bitmap";
    EXPECT_EQ(shown(), "64x32");
}

}  // namespace world_bitmaps
