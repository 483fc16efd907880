// Shadows through the engine exports: kinds from the handle registry, patches laid and the dynamic
// ones taken away again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "family_fixture.h"
#include "foundation/profiler.h"

namespace {

// A 2 x 2 square at height z facing up.
polygon* square_at_height(double z, double half = 1) {
    // Each corner goes in as six values, with x, y and z first, and the corners run around the
    // square in order; with the default half of 1 the square is 2 x 2, and half 4 makes it 8 x 8.
    // The caller owns the polygon and frees it.
    polygon* p = init_poly();
    for (const vec3& q : {vec3{-half, -half, z}, vec3{-half, half, z}, vec3{half, half, z}, vec3{half, -half, z}}) {
        const double values[6] = {q.x, q.y, q.z, 0, 0, 8};
        polygon_add_point(p, values);
    }
    polygon_recalculate(p);
    return p;
}

int patches_of(const polygon* p) {
    int n = 0;
    // Counts only the patches chained after p through next_patch, so a polygon with no shadow
    // gives 0.
    for (const polygon* q = p->next_patch; q; q = q->next_patch) ++n;
    return n;
}

using Shadows = ViewTest;

TEST_F(Shadows, OnlyLiveGroupsPolygonsAndObjectsCastOrReceive) {
    polygon* floor = square_at_height(0, 4);
    const double light[3] = {0, 0, 10};
    new_log();
    // The fixture's eye_ is a live handle, but not of a kind that can cast, so the call fails with
    // -1 and logs why.
    EXPECT_EQ(Drovik_engine_create_shadow(eye_, floor, light, 4), -1);
    EXPECT_EQ(new_log(), "Drovik_engine_create_shadow: the caster is not a group, a polygon or an object\n");
    EXPECT_EQ(Drovik_engine_create_shadow(floor, nullptr, light, 4), -1);
    EXPECT_EQ(new_log(), "Drovik_engine_create_shadow: the receiver is not a group, a polygon or an object\n");
    // A zeroed buffer is refused as a receiver just like null.
    char garbage[64] = {};
    EXPECT_EQ(Drovik_engine_create_shadow(floor, garbage, light, 4), -1);
    EXPECT_EQ(new_log(), "Drovik_engine_create_shadow: the receiver is not a group, a polygon or an object\n");
    // A refused call leaves no new boxes and lays no patch.
    EXPECT_TRUE(new_boxes().empty());
    EXPECT_EQ(patches_of(floor), 0);
    free_polygon(floor);
}

TEST_F(Shadows, PolygonOnPolygonAndOnAnObject) {
    polygon* floor = square_at_height(0, 4);
    polygon* roof = square_at_height(1);
    const double light[3] = {0, 0, 10};
    // The roof at z = 1 lies between the light at z = 10 and the floor at z = 0, so exactly one
    // patch lands on the floor.
    EXPECT_EQ(Drovik_engine_create_shadow(roof, floor, light, 4), 0);
    EXPECT_EQ(patches_of(floor), 1);

    DROVIK_HANDLE ground = Drovik_object_create("ground");
    ASSERT_EQ(Drovik_object_add_polygon(ground, square_at_height(0, 4)), 0);
    // The patch is looked for on the polygon as the object hands it back.
    polygon* ground_polygon = static_cast<polygon*>(Drovik_object_get_polygon(ground, nullptr));
    EXPECT_EQ(Drovik_engine_create_shadow(roof, ground, light, 4), 0);
    EXPECT_EQ(patches_of(ground_polygon), 1);
    free_polygon(floor);
    free_polygon(roof);
}

// The object "ground", a wide square, under the object "bird", a small one; the ground's polygon.
polygon* ground_and_bird(DROVIK_HANDLE& ground, DROVIK_HANDLE& bird) {
    ground = Drovik_object_create("ground");
    // EXPECT rather than ASSERT, because a fatal gtest assertion cannot return from a function
    // that yields a value.
    EXPECT_EQ(Drovik_object_add_polygon(ground, square_at_height(0, 4)), 0);
    bird = Drovik_object_create("bird");
    EXPECT_EQ(Drovik_object_add_polygon(bird, square_at_height(2)), 0);
    return static_cast<polygon*>(Drovik_object_get_polygon(ground, nullptr));
}

TEST_F(Shadows, DynamicShadowsAreTakenAwayAgain) {
    DROVIK_HANDLE ground, bird;
    polygon* ground_polygon = ground_and_bird(ground, bird);
    const double light[3] = {0, 0, 10};
    // A successful dynamic cast returns a non-negative value.
    EXPECT_GE(Drovik_engine_create_dynamic_shadow(bird, ground, light, 4), 0);
    EXPECT_EQ(patches_of(ground_polygon), 1);
    // Removing the dynamic shadows takes the bird's patch off the ground again.
    Drovik_engine_delete_dynamic_shadows();
    EXPECT_EQ(patches_of(ground_polygon), 0);
}

// A refused dynamic shadow is neither cast nor measured: the profiler gets its chunk from the first
// shadow cast.
TEST_F(Shadows, ARefusedDynamicShadowIsNotMeasured) {
    DROVIK_HANDLE ground, bird;
    polygon* ground_polygon = ground_and_bird(ground, bird);
    profiler_reset();
    // One throwaway measurement after the reset starts a fresh table.
    end_measuring(start_measuring(-1, "a fresh table"));
    // The NaN in y makes the light position invalid.
    const double light[3] = {0, 0, 10}, no_light[3] = {0, std::nan(""), 10};
    new_log();
    EXPECT_EQ(Drovik_engine_create_dynamic_shadow(eye_, ground, light, 4), -1);
    EXPECT_EQ(new_log(), "Drovik_engine_create_shadow: the caster is not a group, a polygon or an object\n");
    EXPECT_EQ(Drovik_engine_create_dynamic_shadow(bird, ground, no_light, 4), -1);
    EXPECT_EQ(new_log(), "Drovik_engine_create_shadow: number out of range\n");
    EXPECT_EQ(patches_of(ground_polygon), 0);
    // Both refusals happened before any measuring, so no chunk carries the shadow's name yet.
    EXPECT_EQ(find_chunk_by_name("Drovik_engine_create_shadow"), -1);
    EXPECT_GE(Drovik_engine_create_dynamic_shadow(bird, ground, light, 4), 0);
    EXPECT_GE(find_chunk_by_name("Drovik_engine_create_shadow"), 0);
    // Clears the dynamic shadow so it does not outlive the test.
    Drovik_engine_delete_dynamic_shadows();
}

}  // namespace
