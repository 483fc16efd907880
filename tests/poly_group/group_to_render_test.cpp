// The group to render through the exports: a group that goes (ungrouped, deleted with its members
// or with its father's, every group deleted, its world loaded again) stops being the group to
// render, and the frames show the whole world again instead of nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>

#include "drovik.h"
#include "foundation/engine_globals.h"
#include "startup.h"
#include "../common/work_dir.h"

namespace {

constexpr int width = 64, height = 48;

// A floor and, above it, a wall facing the camera, in an editor world.
void write_scene() {
    std::ofstream("scene.wld") << "BEGIN_DESIGN:\nBEGIN_MODULE: MAIN\n"
                                  "\tPOLYGON: floor\n\t\tCOLOR: 90 120 60\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
                                  "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n"
                                  "\t\t\t-50 -50 0 0 0 100\n\t\t\t-50 50 0 0 1 100\n\t\t\t50 50 0 1 1 100\n"
                                  "\t\t\t50 -50 0 1 0 100\n"
                                  "\tPOLYGON: wall\n\t\tCOLOR: 200 40 40\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
                                  "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n"
                                  "\t\t\t0 -10 2 0 0 100\n\t\t\t0 10 2 1 0 100\n\t\t\t0 10 12 1 1 100\n"
                                  "\t\t\t0 -10 12 0 1 100\n"
                                  "END_MODULE: MAIN\nEND_DESIGN:\n";
}

class GroupToRender : public ::testing::Test {
protected:
    void SetUp() override {
        write_scene();
        window_ = plat_window_create_memory(width, height);
        ASSERT_NE(window_, nullptr);
    }

    void TearDown() override {
        // The engine is only shut down when it was started, since a failed assertion in SetUp or
        // load can end the test before the world is loaded.
        if (engine_is_initialized()) engine_shutdown();
        plat_window_destroy(window_);
    }

    void load() {
        ASSERT_EQ(Drovik_engine_load_world("scene.wld", ".", ".", 4), 0);
        eye_ = Drovik_camera_create("eye");
        ASSERT_NE(eye_, nullptr);
        // Placed 30 units back and 10 up, the camera looks at the middle of the wall, so the wall
        // and the floor both reach the frame.
        Drovik_camera_set_location(eye_, -30, 0, 10);
        Drovik_camera_point_at(eye_, 0, 0, 5);
    }

    // The pixels of a frame that show something other than its top left corner, the sky.
    int drawn() {
        EXPECT_EQ(Drovik_engine_render(window_, eye_), 0);
        // Any pixel that differs from the corner counts, so the result runs from 0 (nothing but
        // sky) to 64 × 48 = 3072.
        const uint16_t sky = plat_window_pixel(window_, 0, 0);
        int count = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) count += plat_window_pixel(window_, x, y) != sky;
        }
        return count;
    }

    temp_work_dir work_{"render_group"};
    DROVIK_WINDOW window_ = nullptr;
    DROVIK_HANDLE eye_ = nullptr;
};

TEST_F(GroupToRender, AGroupThatGoesStopsBeingTheOneDrawn) {
    // Each way gets both the wall's group and its father and ignores the one it does not need, so
    // one table covers all five cases.
    const struct {
        const char* way;
        std::function<void(DROVIK_HANDLE group, DROVIK_HANDLE father)> remove;
    } ways[] = {
        {"ungrouped", [](DROVIK_HANDLE g, DROVIK_HANDLE) { ASSERT_EQ(Drovik_group_ungroup(g), 0); }},
        {"its members deleted", [](DROVIK_HANDLE g, DROVIK_HANDLE) { ASSERT_EQ(Drovik_group_delete_members(g), 1); }},
        {"its father's members deleted",
         [](DROVIK_HANDLE, DROVIK_HANDLE father) { ASSERT_EQ(Drovik_group_delete_members(father), 1); }},
        {"every group deleted, then a polygon added",
         [](DROVIK_HANDLE, DROVIK_HANDLE) {
             ASSERT_EQ(Drovik_group_delete_members(nullptr), 2);
             const double corners[4][6] = {
                 {-20, -20, 0, 0, 0, 100}, {-20, 20, 0, 0, 1, 100}, {20, 20, 0, 1, 1, 100}, {20, -20, 0, 1, 0, 100}};
             DROVIK_HANDLE patch = Drovik_polygon_create();
             // The yellow 40-unit square lies on the floor's plane inside the floor, so after
             // every group is gone the frame still has something to draw.
             for (const double* corner : corners) ASSERT_NE(Drovik_polygon_add_point(patch, corner), nullptr);
             ASSERT_EQ(Drovik_polygon_set_color_fill(patch, 250, 250, 0), 0);
             ASSERT_EQ(Drovik_engine_add_polygon(patch), 0);
         }},
        {"its world loaded again", [this](DROVIK_HANDLE, DROVIK_HANDLE) { load(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // Each way reloads the world first, so it starts from the same two polygons whatever the
        // previous way deleted.
        load();
        const int whole = drawn();
        DROVIK_HANDLE father = Drovik_group_create("father");
        DROVIK_HANDLE group = Drovik_group_create("wall_group");
        // Making the wall's group a child of father lets deleting father's members reach the
        // wall's group.
        ASSERT_EQ(Drovik_group_set_father_group(group, father), 0);
        ASSERT_EQ(Drovik_polygon_set_group(Drovik_polygon_get_handle_using_name("wall"), group), 0);
        Drovik_engine_set_group_to_render(group);
        const int wall_only = drawn();
        // The wall alone must draw something, yet less than the whole world, which proves the
        // group filter is in force before anything is removed.
        ASSERT_GT(wall_only, 0);
        ASSERT_LT(wall_only, whole);

        w.remove(group, father);
        const int after = drawn();
        // If the removed group still filtered the frame, only sky would show and the count would
        // be 0.
        EXPECT_GT(after, 0);
        Drovik_engine_set_group_to_render(nullptr);
        // Clearing the group to render always gives the whole world, so equal counts show the
        // engine already drew everything once the group was gone.
        EXPECT_EQ(after, drawn()) << "the frame is the whole world's";
    }
}

}  // namespace
