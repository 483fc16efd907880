// The polygon family through its exports: refusals by table, the object-polygon rule, points,
// wrapping, animation frames, brightness, redundant points, patches and deleting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/strings.h"
#include "poly_group_fixture.h"
#include "render/images/bitmap_texture.h"
#include "render/software/raster_iface.h"
#include "world/animation.h"
#include "world/blending.h"
#include "world/dynamic_object.h"
#include "world/light.h"
#include "world/polygon_patch.h"

namespace {

using namespace row_arguments;

// Each export that takes a polygon, the name its checks print and its result when refused.
const export_row polygon_rows[] = {
    {"Drovik_polygon_get_next", "Drovik_polygon_get_next", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_polygon_get_next(h)); }},
    {"Drovik_polygon_get_name", "Drovik_polygon_get_name", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_polygon_get_name(h)); }},
    {"Drovik_polygon_set_name", "Drovik_polygon_set_name", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_name(h, "x")); }},
    {"Drovik_polygon_duplicate", "Drovik_polygon_duplicate", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_polygon_duplicate(h)); }},
    {"Drovik_polygon_delete", "Drovik_polygon_delete", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_delete(h)); }},
    {"Drovik_polygon_set_group", "Drovik_polygon_set_group", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_group(h, nullptr)); }},
    {"Drovik_polygon_get_group", "Drovik_polygon_get_group", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_polygon_get_group(h)); }},
    {"Drovik_polygon_is_in_group", "Drovik_polygon_is_in_group", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_is_in_group(h, nullptr)); }},
    {"Drovik_polygon_get_first_point", "Drovik_polygon_get_first_point", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_polygon_get_first_point(h)); }},
    {"Drovik_polygon_get_num_of_points", "Drovik_polygon_get_num_of_points", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_get_num_of_points(h)); }},
    {"Drovik_polygon_add_point", "Drovik_polygon_add_point", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_polygon_add_point(h, v16)); }},
    {"Drovik_polygon_add_point_to_head", "Drovik_polygon_add_point_to_head", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_polygon_add_point_to_head(h, v16)); }},
    {"Drovik_polygon_delete_point", "Drovik_polygon_delete_point", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_delete_point(h, nullptr)); }},
    {"Drovik_polygon_get_closest_point", "Drovik_polygon_get_closest_point", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_polygon_get_closest_point(h, v16)); }},
    {"Drovik_polygon_count_redundant_points", "Drovik_polygon_count_redundant_points", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_count_redundant_points(h)); }},
    {"Drovik_polygon_remove_redundant_points", "Drovik_polygon_remove_redundant_points", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_remove_redundant_points(h)); }},
    {"Drovik_polygon_is_valid", "Drovik_polygon_is_valid", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_is_valid(h)); }},
    {"Drovik_polygon_is_convex", "Drovik_polygon_is_convex", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_is_convex(h)); }},
    {"Drovik_polygon_are_all_points_on_one_plane", "Drovik_polygon_are_all_points_on_one_plane", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_are_all_points_on_one_plane(h)); }},
    {"Drovik_polygon_are_bitmap_x_cords_ok", "Drovik_polygon_are_bitmap_x_cords_ok", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_are_bitmap_x_cords_ok(h)); }},
    {"Drovik_polygon_are_bitmap_y_cords_ok", "Drovik_polygon_are_bitmap_y_cords_ok", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_are_bitmap_y_cords_ok(h)); }},
    {"Drovik_polygon_is_point_inside_polygon", "Drovik_polygon_is_point_inside_polygon ", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_is_point_inside_polygon(h, v16)); }},
    {"Drovik_polygon_is_point_inside_polygon_concave", "Drovik_polygon_is_point_inside_polygon ", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_is_point_inside_polygon_concave(h, v16)); }},
    {"Drovik_polygon_check_intersection_with_line_segment", "Drovik_polygon_check_intersection_with_line_segment", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_check_intersection_with_line_segment(h, v16, v16, out16)); }},
    {"Drovik_polygon_check_intersection_with_another_polygon", "Drovik_polygon_check_intersection_with_another_polygon", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_check_intersection_with_another_polygon(h, nullptr, out16)); }},
    {"Drovik_polygon_get_plane", "Drovik_polygon_get_plane", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_get_plane(h, out16)); }},
    {"Drovik_polygon_get_center", "Drovik_polygon_get_center", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_get_center(h, out16)); }},
    {"Drovik_polygon_get_location", "Drovik_polygon_get_location", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_get_location(h, out16)); }},
    {"Drovik_polygon_rotate", "Drovik_polygon_rotate", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_rotate(h, v16)); }},
    {"Drovik_polygon_rotate_x", "Drovik_polygon_rotate_x", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_rotate_x(h, 1.0)); }},
    {"Drovik_polygon_rotate_y", "Drovik_polygon_rotate_y", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_rotate_y(h, 1.0)); }},
    {"Drovik_polygon_rotate_z", "Drovik_polygon_rotate_z", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_rotate_z(h, 1.0)); }},
    {"Drovik_polygon_move", "Drovik_polygon_move", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_move(h, v16)); }},
    {"Drovik_polygon_set_location", "Drovik_polygon_set_location", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_location(h, v16)); }},
    {"Drovik_polygon_scale", "Drovik_polygon_scale", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_scale(h, 1.0, 1.0, 1.0)); }},
    {"Drovik_polygon_rotate_to_match_polygon", "Drovik_polygon_rotate_to_match_polygon", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_rotate_to_match_polygon(h, nullptr)); }},
    {"Drovik_polygon_move_to_match_point", "Drovik_polygon_move_to_match_point", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_move_to_match_point(h, nullptr, nullptr)); }},
    {"Drovik_polygon_flip_visible_side", "Drovik_polygon_flip_visible_side", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_flip_visible_side(h)); }},
    {"Drovik_polygon_join", "Drovik_polygon_join", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_polygon_join(h, nullptr)); }},
    {"Drovik_polygon_set_color_fill", "Drovik_polygon_set_color_fill", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_color_fill(h, 1, 1, 1)); }},
    {"Drovik_polygon_get_color", "Drovik_polygon_get_color", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_get_color(h, &i, &i, &i)); }},
    {"Drovik_polygon_set_bitmap_fill", "Drovik_polygon_set_bitmap_fill", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_bitmap_fill(h, nullptr)); }},
    {"Drovik_polygon_get_bitmap_name", "Drovik_polygon_get_bitmap_name", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_polygon_get_bitmap_name(h)); }},
    {"Drovik_polygon_get_bitmap_handle", "Drovik_polygon_get_bitmap_name", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_polygon_get_bitmap_handle(h)); }},
    {"Drovik_polygon_get_transparent_index", "Drovik_polygon_get_transparent_index", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_get_transparent_index(h)); }},
    {"Drovik_polygon_get_transparent_rgb", "Drovik_polygon_get_transparent_rgb", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_get_transparent_rgb(h, &i, &i, &i)); }},
    {"Drovik_polygon_is_rotated", "Drovik_polygon_is_rotated", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_is_rotated(h)); }},
    {"Drovik_polygon_set_rotated", "Drovik_polygon_is_rotated", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_rotated(h, 1)); }},
    {"Drovik_polygon_rotate_bitmap", "Drovik_polygon_rotate_bitmap", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_rotate_bitmap(h)); }},
    {"Drovik_polygon_set_bitmap_rotation", "Drovik_polygon_set_bitmap_rotation", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_bitmap_rotation(h, 1)); }},
    {"Drovik_polygon_mirror_horizontal_bitmap", "Drovik_polygon_mirror_horizontal_bitmap", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_mirror_horizontal_bitmap(h)); }},
    {"Drovik_polygon_mirror_vertical_bitmap", "Drovik_polygon_mirror_vertical_bitmap", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_mirror_vertical_bitmap(h)); }},
    {"Drovik_polygon_match_bitmap_cords", "Drovik_polygon_match_bitmap_cords", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_match_bitmap_cords(h, nullptr)); }},
    {"Drovik_polygon_wrap_a_bitmap_fixed", "Drovik_polygon_wrap_a_bitmap_fixed", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_wrap_a_bitmap_fixed(h, nullptr, 1.0, 1.0, v16, v16)); }},
    {"Drovik_polygon_set_animation", "Drovik_polygon_set_animation", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_animation(h, nullptr)); }},
    {"Drovik_polygon_get_animation", "Drovik_polygon_get_animation", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_polygon_get_animation(h)); }},
    {"Drovik_polygon_set_animation_frame", "Drovik_polygon_set_animation_frame", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_animation_frame(h, 1)); }},
    {"Drovik_polygon_get_animation_frame", "Drovik_polygon_get_animation_frame", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_get_animation_frame(h)); }},
    {"Drovik_polygon_set_translucent", "Drovik_polygon_set_translucent", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_translucent(h, 1)); }},
    {"Drovik_polygon_get_translucent", "Drovik_polygon_get_translucent", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_get_translucent(h)); }},
    {"Drovik_polygon_set_orientation", "Drovik_polygon_set_orientation", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_orientation(h, 1)); }},
    {"Drovik_polygon_get_orientation", "Drovik_polygon_get_orientation", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_get_orientation(h)); }},
    {"Drovik_polygon_set_release_save_flag", "Drovik_polygon_set_release_save_flag", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_release_save_flag(h, 1)); }},
    {"Drovik_polygon_disable", "Drovik_polygon_disable", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_disable(h)); }},
    {"Drovik_polygon_enable", "Drovik_polygon_enable", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_enable(h)); }},
    {"Drovik_polygon_is_disabled", "Drovik_polygon_is_disabled", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_is_disabled(h)); }},
    {"Drovik_polygon_make_collisional", "Drovik_polygon_make_collisional", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_make_collisional(h)); }},
    {"Drovik_polygon_make_non_collisional", "Drovik_polygon_make_non_collisional", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_make_non_collisional(h)); }},
    {"Drovik_polygon_is_collisional", "Drovik_polygon_is_collisional", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_is_collisional(h)); }},
    {"Drovik_polygon_get_brightness", "Drovik_polygon_get_brightness", 0,
     [](DROVIK_HANDLE h) { return Drovik_polygon_get_brightness(h); }},
    {"Drovik_polygon_set_brightness", "Drovik_polygon_set_brightness", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_brightness(h, 1.0)); }},
    {"Drovik_polygon_is_uniform_brightness", "Drovik_polygon_is_uniform_brightness", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_is_uniform_brightness(h)); }},
    {"Drovik_polygon_get_light_diminution", "Drovik_polygon_get_light_diminution", 0,
     [](DROVIK_HANDLE h) { return Drovik_polygon_get_light_diminution(h); }},
    {"Drovik_polygon_set_light_diminution", "Drovik_polygon_set_light_diminution", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_light_diminution(h, 1.0)); }},
    {"Drovik_polygon_set_ambient", "Drovik_polygon_set_ambient", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_ambient(h, 1)); }},
    {"Drovik_polygon_set_diffuse", "Drovik_polygon_set_diffuse", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_diffuse(h, 1)); }},
    {"Drovik_polygon_set_specular", "Drovik_polygon_set_specular", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_specular(h, 1)); }},
    {"Drovik_polygon_get_ambient", "Drovik_polygon_get_ambient", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_get_ambient(h)); }},
    {"Drovik_polygon_get_diffuse", "Drovik_polygon_get_diffuse", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_get_diffuse(h)); }},
    {"Drovik_polygon_get_specular", "Drovik_polygon_get_specular", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_get_specular(h)); }},
    {"Drovik_polygon_set_specular_shining", "Drovik_polygon_set_specular_shining", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_specular_shining(h, 1)); }},
    {"Drovik_polygon_get_specular_shining", "Drovik_polygon_get_specular_shining", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_get_specular_shining(h)); }},
    {"Drovik_polygon_set_light", "Drovik_polygon_set_light", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_set_light(h, rgb)); }},
    {"Drovik_polygon_remove_light", "Drovik_polygon_remove_light", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_remove_light(h)); }},
    {"Drovik_polygon_add_patch", "Drovik_polygon_add_patch", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_add_patch(h, nullptr)); }},
    {"Drovik_polygon_add_patch_easy", "Drovik_polygon_add_patch_easy", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_polygon_add_patch_easy(h, v16, 1.0, v16, nullptr, 1, 1, 1)); }},
    {"Drovik_polygon_delete_patches", "Drovik_polygon_delete_patches", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_polygon_delete_patches(h, 1)); }},
};

// Polygon tests on the MAIN world of PolyGroupTest, with cleanup for the lights and bitmaps that
// some tests make and helpers for a one-colour bitmap and an object polygon.
class PolygonFamily : public PolyGroupTest {
protected:
    // Lights (made by the delete test) and bitmaps (made by the wrapping and animation tests) are
    // in engine_state lists; they are removed here before the base teardown deletes groups and
    // drops MAIN.
    void TearDown() override {
        light_delete_all(&engine_state.lights);
        bitmap_texture_delete_all(&engine_state.bitmaps);
        PolyGroupTest::TearDown();
    }

    // A 2 x 2 bitmap of one colour.
    static DROVIK_HANDLE make_bitmap(const char* name) {
        // Every pixel is palette index 0, so the whole bitmap shows the single palette colour.
        const uint8_t pixels[4] = {0, 0, 0, 0};
        const rgb8 palette[1] = {{10, 20, 30}};
        // The bitmap goes into engine_state.bitmaps under the given name, where
        // PolygonFamily::TearDown deletes it with the rest.
        return bitmap_texture_create_from_pixels(&engine_state.bitmaps, name, 2, 2, pixels, palette, 1, -1);
    }

    // A polygon of a dynamic object (the object and its module join the world's lists).
    DROVIK_HANDLE add_object_polygon() {
        // The object is made by name; the fixture's note says it and its module join the world's
        // lists.
        dynamic_object* d = dynamic_create("mover");
        // The square is made through add_square, so it is also on the MAIN root list. The caller
        // sets the mode first; the shape test always builds it in editor mode.
        DROVIK_HANDLE p = add_square(0, true);
        // Setting owner is the one step that makes this an object polygon, which is what the shape
        // rule checks for.
        static_cast<polygon*>(p)->owner = d;
        return p;
    }
};

// Every row of polygon_rows is called with one wrong-kind handle, and each must refuse it in the
// way its row describes.
TEST_F(PolygonFamily, EveryExportRefusesAForeignHandleUnderItsCheckName) {
    // A 64-byte record of camera kind is a live handle of another family, so each export must
    // refuse it by its kind and not because it is null.
    void* camera_record = record_create(64, DROVIK_KIND_CAMERA);
    // expect_refused checks the row's failure value, then the log and box. Where a row's check
    // name differs from its export, as with the concave inside test, get_bitmap_handle and
    // set_rotated, the message must appear under the check name.
    for (const export_row& row : polygon_rows) expect_refused(row, camera_record);
    record_destroy(camera_record);
}

// The geometry exports against the object-polygon rule: a refusal box, or points that moved.
struct shape_case {
    // A label for the trace. It is also compared with "duplicate" to choose that case's own
    // expectations.
    const char* name;
    // The exact text of the Warning box in viewer mode on a world polygon. The move and
    // set_location cases share set_location's wording.
    const char* refusal;
    // Makes the change and returns the export's status. For duplicate it returns 1 when a copy was
    // made and moved, and 0 when no copy was made.
    int (*call)(DROVIK_HANDLE);
};

// One case for each geometry export that the object-polygon rule guards, each with the refusal
// text expected in viewer mode.
const shape_case shape_cases[] = {
    {"rotate_x", "Drovik_polygon_rotate_x:\nWorks only on object polygons or in editor mode !!\n",
     [](DROVIK_HANDLE p) { return Drovik_polygon_rotate_x(p, 90); }},
    {"move", "Drovik_polygon_set_location:\nWorks only on object polygons or in editor mode !!\n",
     [](DROVIK_HANDLE p) {
         const double offset[3] = {1, 2, 3};
         return Drovik_polygon_move(p, offset);
     }},
    {"set_location", "Drovik_polygon_set_location:\nWorks only on object polygons or in editor mode !!\n",
     [](DROVIK_HANDLE p) {
         const double at[3] = {5, 5, 5};
         return Drovik_polygon_set_location(p, at);
     }},
    {"scale", "Drovik_polygon_scale:\nWorks only on object polygons or in editor mode !!\n",
     [](DROVIK_HANDLE p) { return Drovik_polygon_scale(p, 2, 2, 2); }},
    {"duplicate", "Drovik_polygon_duplicate:\nWorks only on object polygons or in editor mode !!\n",
     [](DROVIK_HANDLE p) {
         // A null copy means duplicate was refused, and the lambda answers 0 for it.
         DROVIK_HANDLE copy = Drovik_polygon_duplicate(p);
         if (!copy) return 0;
         // The copy stands in for the change: moved, so the source must stay where it was.
         const double offset[3] = {7, 0, 0};
         // Moving the copy by 7 in x checks that the copy, not the source, takes the change. The
         // source's corners are compared afterwards.
         Drovik_polygon_move(copy, offset);
         // A copy of the four-corner square must itself have four points for the case to count it
         // as made.
         const int moved = Drovik_polygon_get_num_of_points(copy) == 4 ? 1 : 0;
         // The copy is stripped of its owner and editor mode is switched on. In that mode the
         // delete below removes a non-patch polygon, which viewer mode refuses, as
         // ViewerModeDeletesOnlyPatches shows.
         static_cast<polygon*>(copy)->owner = nullptr;
         engine_state.editor_mode = 1;
         Drovik_polygon_delete(copy);
         return moved;
     }},
    {"flip", "Drovik_polygon_flip_visible_side:\nWorks only on object polygons or in editor mode !!\n",
     [](DROVIK_HANDLE p) { return Drovik_polygon_flip_visible_side(p); }},
};

// Each case runs three times: editor mode on a world polygon, viewer mode on a world polygon, and
// viewer mode on an object polygon. Only the middle run is refused.
TEST_F(PolygonFamily, ShapeChangesFollowTheObjectPolygonRule) {
    enum kind { editor, viewer_world, viewer_object };
    for (const shape_case& c : shape_cases) {
        for (kind k : {editor, viewer_world, viewer_object}) {
            // The kind prints as its enum value: 0 editor, 1 viewer_world, 2 viewer_object.
            SCOPED_TRACE(std::string(c.name) + " in case " + std::to_string(k));
            // Polygons are always built in editor mode, and only afterwards is the mode under test
            // set.
            set_editor_mode(1);
            DROVIK_HANDLE p = k == viewer_object ? add_object_polygon() : add_square(0, true);
            set_editor_mode(k == editor ? 1 : 0);
            // Only the first and third corners are recorded. An allowed change must move at least
            // one of them, and a refused one must move neither.
            const vec3 first = point_at(p, 0), third = point_at(p, 2);
            const int result = c.call(p);
            // The duplicate lambda switches editor mode on to delete its copy, so the case's mode
            // is set again before the boxes and points are read.
            set_editor_mode(k == editor ? 1 : 0);
            const std::vector<plat_box_record> boxes = new_boxes();
            const vec3 first_after = point_at(p, 0), third_after = point_at(p, 2);
            const bool points_same = first.x == first_after.x && first.y == first_after.y &&
                                     first.z == first_after.z && third.x == third_after.x &&
                                     third.y == third_after.y && third.z == third_after.z;
            // Viewer mode on a world polygon is the one refused run: exactly one Warning box, and
            // corners that have not moved.
            if (k == viewer_world) {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].caption, "Warning");
                EXPECT_EQ(boxes[0].text, c.refusal);
                EXPECT_TRUE(points_same);
                // A refused change answers the failure value, not the success 0.
                EXPECT_EQ(result, std::string(c.name) == "duplicate" ? 0 : -1);
            } else {
                // Editor mode and object polygons in viewer mode pass without any box.
                EXPECT_TRUE(boxes.empty());
                // Duplicate never changes its source, even when allowed; its 1 shows that the copy
                // was made with four points.
                if (std::string(c.name) == "duplicate") {
                    EXPECT_EQ(result, 1);
                    EXPECT_TRUE(points_same);
                } else {
                    // Every other allowed change must leave the first or third corner somewhere
                    // new.
                    EXPECT_FALSE(points_same);
                }
            }
        }
    }
}

// The location is the pivot for scaling and rotating, and set_location moves the whole polygon so
// that its location lands on the given point.
TEST_F(PolygonFamily, MovesRotationsAndScalesWorkAboutTheLocation) {
    // A 2 by 2 square on z = 0, whose location is read back as (1, 1).
    DROVIK_HANDLE p = add_polygon({{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}});
    double at[3];
    ASSERT_EQ(Drovik_polygon_get_location(p, at), 0);
    EXPECT_EQ(at[0], 1);
    EXPECT_EQ(at[1], 1);
    // Scaling by 2 about (1, 1) takes corner 0 from (0, 0) to (-1, -1) and corner 2 from (2, 2) to
    // (3, 3).
    EXPECT_EQ(Drovik_polygon_scale(p, 2, 2, 2), 0);
    EXPECT_EQ(point_at(p, 0).x, -1);
    EXPECT_EQ(point_at(p, 2).y, 3);
    const double to[3] = {10, 0, 5};
    // Moving the location from (1, 1, 0) to (10, 0, 5) shifts every point by (9, -1, 5). Corner 0
    // therefore goes from (-1, -1, 0) to (8, -2, 5).
    EXPECT_EQ(Drovik_polygon_set_location(p, to), 0);
    ASSERT_EQ(Drovik_polygon_get_location(p, at), 0);
    EXPECT_EQ(at[0], 10);
    EXPECT_EQ(at[2], 5);
    EXPECT_EQ(point_at(p, 0).x, 8);
    // A 90-degree turn about z through (10, 0, 5) takes corner 0's offset (-2, -2) to (2, -2),
    // giving (12, -2). The checks below allow for rounding in the rotated values.
    EXPECT_EQ(Drovik_polygon_rotate_z(p, 90), 0);
    EXPECT_NEAR(point_at(p, 0).x, 12, 1e-12);
    EXPECT_NEAR(point_at(p, 0).y, -2, 1e-12);
}

TEST_F(PolygonFamily, PointsAreAddedFoundAndDeletedOnlyFromTheirOwnPolygon) {
    DROVIK_HANDLE p = Drovik_polygon_create();
    // A null record is refused with a null handle and adds nothing, as the count of 0 below shows.
    EXPECT_EQ(Drovik_polygon_add_point(p, nullptr), nullptr);
    EXPECT_EQ(Drovik_polygon_add_point_to_head(p, nullptr), nullptr);
    EXPECT_EQ(Drovik_polygon_get_num_of_points(p), 0);
    // Each record ends with the brightness 100 that make_polygon also passes.
    const double a[6] = {0, 0, 0, 0, 0, 100}, b[6] = {2, 0, 0, 0, 0, 100}, c[6] = {1, 5, 0, 0, 0, 100};
    DROVIK_HANDLE pa = Drovik_polygon_add_point(p, a);
    DROVIK_HANDLE pb = Drovik_polygon_add_point(p, b);
    // Adding to the head puts c first, so the point order is c, a, b.
    DROVIK_HANDLE pc = Drovik_polygon_add_point_to_head(p, c);
    EXPECT_EQ(Drovik_polygon_get_first_point(p), pc);
    EXPECT_EQ(Drovik_polygon_get_num_of_points(p), 3);
    // (1, 0, 0) is as far from a as from b: the first in point order wins.
    const double middle[3] = {1, 0, 0};
    // Both a at (0, 0, 0) and b at (2, 0, 0) are 1 away from (1, 0, 0), while c at (1, 5, 0) is 5
    // away.
    EXPECT_EQ(Drovik_polygon_get_closest_point(p, middle), pa);

    DROVIK_HANDLE other = make_polygon({{5, 5, 5}, {6, 5, 5}, {6, 6, 5}});
    DROVIK_HANDLE stranger = Drovik_polygon_get_first_point(other);
    // A point that belongs to another polygon is refused with -1 and an internal-error log line.
    EXPECT_EQ(Drovik_polygon_delete_point(p, stranger), -1);
    EXPECT_EQ(new_log(), "Drovik_polygon_delete_point: internal error !!\n");
    // The refused delete leaves the other polygon whole: it still has 3 points, the stranger is
    // still first, and the stranger is still a live point.
    EXPECT_EQ(Drovik_polygon_get_num_of_points(other), 3);
    EXPECT_EQ(Drovik_polygon_get_first_point(other), stranger);
    EXPECT_EQ(Drovik_point_is_point(stranger, nullptr), 1);

    // A point of p's own polygon is deleted, after which its handle is no longer recognised as a
    // point.
    EXPECT_EQ(Drovik_polygon_delete_point(p, pb), 0);
    EXPECT_EQ(Drovik_polygon_get_num_of_points(p), 2);
    EXPECT_EQ(Drovik_point_is_point(pb, nullptr), 0);
    // Neither polygon was put on a list, so both are deleted here by the test.
    Drovik_polygon_delete(p);
    Drovik_polygon_delete(other);
}

TEST_F(PolygonFamily, WrappingMapsTheBoxOntoTheRepeats) {
    DROVIK_HANDLE bitmap = make_bitmap("wrap");
    // A triangle inside the wrapping box, on z = 0 as the box is.
    DROVIK_HANDLE p = add_polygon({{5, 10, 0}, {5, 12, 0}, {7, 12, 0}});
    const double low[3] = {0, 0, 0}, high[3] = {10, 20, 0};
    // The box from (0, 0) to (10, 20) is mapped onto 2 repeats on one axis and 1 on the other.
    EXPECT_EQ(Drovik_polygon_wrap_a_bitmap_fixed(p, bitmap, 2, 1, low, high), 0);
    const point* first = static_cast<point*>(Drovik_polygon_get_first_point(p));
    // The first corner (5, 10) sits at the middle of the box on both axes, and its cords read 0.5
    // and 1.0.
    EXPECT_DOUBLE_EQ(first->bitmap_x, 0.5);
    EXPECT_DOUBLE_EQ(first->bitmap_y, 1.0);
    // A successful wrap also makes the given bitmap the polygon's bitmap.
    EXPECT_EQ(Drovik_polygon_get_bitmap_handle(p), bitmap);

    // A repeat count of 0 is refused with -1 before any cord is touched.
    EXPECT_EQ(Drovik_polygon_wrap_a_bitmap_fixed(p, bitmap, 0, 1, low, high), -1);
    EXPECT_EQ(new_log(), "Drovik_polygon_wrap_a_bitmap_fixed: bad params (repeat_x<=0 || repeat_y<=0)\n");
    // This box has no x extent, since low and high share x = 0. The refusal is logged under the
    // group-matching name.
    const double flat[3] = {0, 20, 0};
    EXPECT_EQ(Drovik_polygon_wrap_a_bitmap_fixed(p, bitmap, 2, 1, low, flat), -1);
    EXPECT_EQ(new_log(), "Drovik_group_match_bitmap: delta_y==0 || delta_x==0\n");
    // Neither refused wrap changes the cords left by the first wrap.
    EXPECT_DOUBLE_EQ(first->bitmap_x, 0.5);
}

TEST_F(PolygonFamily, AnimationFramesAreClampedToTheLast) {
    DROVIK_HANDLE p = add_square(0, true);
    // With no animation, setting a frame fails with -1, an Error box, and the same text as a log
    // line.
    EXPECT_EQ(Drovik_polygon_set_animation_frame(p, 1), -1);
    const std::vector<plat_box_record> boxes = new_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "Drovik_polygon_set_animation_frame: polygon has no animation");
    EXPECT_EQ(new_log(), "Drovik_polygon_set_animation_frame: polygon has no animation\n");

    // An animation named "flicker" with four frames, one bitmap for each, all added for the front
    // view.
    animation* a = init_animation();
    jstrcpy_with_allocating(&a->name, "flicker");
    std::vector<DROVIK_HANDLE> frames;
    for (const char* name : {"f0", "f1", "f2", "f3"}) {
        frames.push_back(make_bitmap(name));
        animation_add_bitmap(a, view_front, static_cast<bitmap_texture*>(frames.back()), -1);
    }
    animation_resize_lists(a);
    // The frame count is checked only after animation_resize_lists has run.
    ASSERT_EQ(a->frame_count, 4);
    ASSERT_EQ(Drovik_polygon_set_animation(p, a), 0);
    EXPECT_EQ(Drovik_polygon_get_animation(p), a);
    // With an animation set, the bitmap name reported is the animation's name.
    EXPECT_STREQ(Drovik_polygon_get_bitmap_name(p), "flicker");
    // Both 99, above the range, and -1, below it, land on frame 3, the last of frames 0 to 3. The
    // polygon's texture then becomes that frame's bitmap.
    for (int asked : {99, -1}) {
        EXPECT_EQ(Drovik_polygon_set_animation_frame(p, asked), 0);
        EXPECT_EQ(Drovik_polygon_get_animation_frame(p), 3);
        EXPECT_EQ(static_cast<polygon*>(p)->texture, frames[3]);
    }
    // A frame inside the range is taken as asked.
    EXPECT_EQ(Drovik_polygon_set_animation_frame(p, 1), 0);
    EXPECT_EQ(static_cast<polygon*>(p)->texture, frames[1]);
    EXPECT_TRUE(new_boxes().empty());
    // The test unhooks and deletes the animation itself; TearDown removes the frame bitmaps.
    animation_unhook(a);
    animation_delete(a);
}

TEST_F(PolygonFamily, BadRotatedFlagIsRefusedAndLeavesTheFlag) {
    DROVIK_HANDLE p = add_square(0, true);
    // Only 1 is accepted here; 2 is refused with -1 and a box titled under the is_rotated name.
    EXPECT_EQ(Drovik_polygon_set_rotated(p, 1), 0);
    EXPECT_EQ(Drovik_polygon_set_rotated(p, 2), -1);
    const std::vector<plat_box_record> boxes = new_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Drovik_polygon_is_rotated: yes_no_flag==bad value\n");
    // The refused value leaves the flag at the 1 set before it.
    EXPECT_EQ(Drovik_polygon_is_rotated(p), 1);
}

// A blending kind is set and read by its code; the world file names it by its keyword.
TEST_F(PolygonFamily, BlendingKindsAreSetAndReadByTheirCodes) {
    DROVIK_HANDLE p = add_square(0, true);
    struct kind {
        int code;
        const char* keyword;
    };
    // The codes run from 0x22 to 0x52. Each one, once set, must read back as itself, print as its
    // world-file keyword and turn blending on.
    for (const kind k : {kind{0x22, "LIGHT_SOURCE_GLASS"}, kind{0x23, "BRIGHT_OPAQUE_GLASS"},
                         kind{0x31, "DARK_FILTER_GLASS"}, kind{0x32, "BRIGHT_TRANSPARENT_GLASS"},
                         kind{0x33, "FILTER_GLASS"}, kind{0x42, "BRIGHT_TRANSLUCENT_GLASS"},
                         kind{0x43, "OPAQUE_FILTER_GLASS"}, kind{0x44, "CONTROL_GLASS"},
                         kind{0x51, "INVERSE_GLASS"}, kind{0x52, "NORMAL_GLASS"}}) {
        SCOPED_TRACE(k.keyword);
        EXPECT_EQ(Drovik_polygon_set_translucent(p, k.code), 0);
        EXPECT_EQ(Drovik_polygon_get_translucent(p), k.code);
        EXPECT_STREQ(polygon_get_translucent_name(static_cast<polygon*>(p)), k.keyword);
        EXPECT_EQ(static_cast<polygon*>(p)->blending_on, 1);
    }
    // Another value keeps the kind and turns blending on; no blending turns it off.
    EXPECT_EQ(Drovik_polygon_set_translucent(p, 0x99), 0);
    // 0x52 is the last kind the loop set, so the unknown 0x99 leaves it in place.
    EXPECT_EQ(Drovik_polygon_get_translucent(p), 0x52);
    EXPECT_EQ(static_cast<polygon*>(p)->blending_on, 1);
    // Code 0 clears the kind, prints as DISABLE_BLENDING and turns blending off.
    EXPECT_EQ(Drovik_polygon_set_translucent(p, 0), 0);
    EXPECT_EQ(Drovik_polygon_get_translucent(p), 0);
    EXPECT_STREQ(polygon_get_translucent_name(static_cast<polygon*>(p)), "DISABLE_BLENDING");
    EXPECT_EQ(static_cast<polygon*>(p)->blending_on, 0);
}

TEST_F(PolygonFamily, BrightnessReadsBackToTheNearestShadeStep) {
    DROVIK_HANDLE p = add_square(0, true);
    struct step {
        double set, read;
    };
    // One shade step is 100 / 23 percent below the normal level.
    for (const step s : {step{100, 100}, step{80, 78.2609}, step{20, 21.7391}, step{0, 0}}) {
        SCOPED_TRACE(s.set);
        EXPECT_EQ(Drovik_polygon_set_brightness(p, s.set), 0);
        EXPECT_NEAR(Drovik_polygon_get_brightness(p), s.read, 1e-4);
        // Brightness set on the whole polygon leaves every point with the same value.
        EXPECT_EQ(Drovik_polygon_is_uniform_brightness(p), 1);
    }
    // A polygon with no points answers -1 from both reads and shows one box for each, in call
    // order.
    DROVIK_HANDLE empty = Drovik_polygon_create();
    EXPECT_EQ(Drovik_polygon_get_brightness(empty), -1.0);
    EXPECT_EQ(Drovik_polygon_is_uniform_brightness(empty), -1);
    const std::vector<plat_box_record> boxes = new_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Drovik_polygon_get_brightness: no points in polygon\n");
    EXPECT_EQ(boxes[1].text, "Drovik_polygon_is_uniform_brightness: no points in polygon\n");
    Drovik_polygon_delete(empty);
}

// Points made at 100 % read 100 from themselves and from their polygon; a point's intensity, as a
// polygon's, reads back at the nearest shade step.
TEST_F(PolygonFamily, APointAndItsPolygonReadOneBrightness) {
    DROVIK_HANDLE p = add_square(0, true);
    // Reads every point and the polygon as a whole, and expects all of them to give the one value.
    const auto expect_everywhere = [p](double percent) {
        for (DROVIK_HANDLE pt = Drovik_polygon_get_first_point(p); pt; pt = Drovik_point_get_next_point(pt))
            EXPECT_NEAR(Drovik_point_get_brightness(pt), percent, 1e-4);
        EXPECT_NEAR(Drovik_polygon_get_brightness(p), percent, 1e-4);
    };
    // make_polygon made every point at 100, and each point and the polygon read exactly that.
    expect_everywhere(100);
    struct step {
        double set, read;
    };
    // A setting of 60 is 9.2 steps, read at 9 steps = 60.8696. A setting of 50 is 11.5 steps, read
    // at 12 = 47.8261. A setting of 150 reads 137.5, which is not on the step grid used below 100.
    for (const step s : {step{60, 60.8696}, step{50, 47.8261}, step{150, 137.5}, step{100, 100}}) {
        SCOPED_TRACE(s.set);
        // Setting each point and then setting the polygon must give the same reading either way.
        for (DROVIK_HANDLE pt = Drovik_polygon_get_first_point(p); pt; pt = Drovik_point_get_next_point(pt))
            EXPECT_EQ(Drovik_point_set_brightness(pt, s.set), 0);
        expect_everywhere(s.read);
        EXPECT_EQ(Drovik_polygon_set_brightness(p, s.set), 0);
        expect_everywhere(s.read);
    }
}

TEST_F(PolygonFamily, RedundantPointsAreCountedAndRemoved) {
    // (0, 1, 0) lies on the straight run from (0, 0, 0) to (0, 2, 0), so it is the one redundant
    // point.
    DROVIK_HANDLE p = add_polygon({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}});
    EXPECT_EQ(Drovik_polygon_count_redundant_points(p), 1);
    // Removal returns how many points it took out, leaving the four corners. A second pass then
    // finds nothing.
    EXPECT_EQ(Drovik_polygon_remove_redundant_points(p), 1);
    EXPECT_EQ(Drovik_polygon_get_num_of_points(p), 4);
    EXPECT_EQ(Drovik_polygon_count_redundant_points(p), 0);
    EXPECT_EQ(Drovik_polygon_remove_redundant_points(p), 0);
}

TEST_F(PolygonFamily, ColourGetterReturnsBlue) {
    DROVIK_HANDLE p = add_square(0, true);
    Drovik_polygon_set_color_fill(p, 10, 20, 30);
    int r = 0, g = 0, b = 0;
    // The call returns 30, the blue passed to set_color_fill; red and green come back through the
    // pointers.
    EXPECT_EQ(Drovik_polygon_get_color(p, &r, &g, &b), 30);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
}

TEST_F(PolygonFamily, DeleteInEditorModeUnlinksAndUnhooksThePolygon) {
    // keep, at z = 1, is added first, so once p is deleted it is the whole root list.
    DROVIK_HANDLE keep = add_square(1, true);
    DROVIK_HANDLE p = add_square(0, true);
    light* l = light_create(&engine_state.lights, "lamp");
    // A light bound to p and the raster's marked polygon both refer to p, and deleting p must
    // clear each of them.
    l->entity = p;
    l->entity_kind = DROVIK_KIND_POLYGON;
    raster_frame_state().marked = static_cast<polygon*>(p);
    EXPECT_EQ(Drovik_polygon_delete(p), 0);
    EXPECT_EQ(Drovik_polygon_is_polygon(p, nullptr), 0);
    EXPECT_EQ(l->entity, nullptr);
    // After the delete, p is unlinked from the root list, is no longer a polygon, and no longer
    // has a light or raster reference.
    EXPECT_EQ(raster_frame_state().marked, nullptr);
    EXPECT_EQ(Drovik_polygon_get_first_polygon(), keep);
    EXPECT_EQ(Drovik_polygon_get_next(keep), nullptr);
    // A polygon in no list is simply freed.
    DROVIK_HANDLE loose = Drovik_polygon_create();
    // A polygon created in no list is deleted the same way, with 0.
    EXPECT_EQ(Drovik_polygon_delete(loose), 0);
    EXPECT_EQ(Drovik_polygon_is_polygon(loose, nullptr), 0);
}

TEST_F(PolygonFamily, ViewerModeDeletesOnlyPatches) {
    DROVIK_HANDLE p = add_square(0, true);
    // A patch at 0.25 with colour 1, 2, 3 and null for the other arguments; it must be made.
    DROVIK_HANDLE patch = Drovik_polygon_add_patch_easy(p, nullptr, 0.25, nullptr, nullptr, 1, 2, 3);
    ASSERT_NE(patch, nullptr);
    set_editor_mode(0);
    // In viewer mode the polygon itself cannot be deleted: it returns -1 and shows a box pointing
    // to disable or editor mode.
    EXPECT_EQ(Drovik_polygon_delete(p), -1);
    const std::vector<plat_box_record> boxes = new_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Drovik_polygon_delete:\nCan delete only patches\nUse Drovik_polygon_disable() or work with Editor "
              "mode\n");
    // In viewer mode a patch can still be deleted; it is removed from the polygon's patch chain
    // and the polygon itself stays valid.
    EXPECT_EQ(Drovik_polygon_delete(patch), 0);
    EXPECT_EQ(Drovik_polygon_is_polygon(patch, nullptr), 0);
    EXPECT_EQ(static_cast<polygon*>(p)->next_patch, nullptr);
    EXPECT_EQ(Drovik_polygon_is_polygon(p, nullptr), 1);
}

TEST_F(PolygonFamily, FindingByNameAndIdAndNaming) {
    DROVIK_HANDLE p = add_square(0, true);
    // An empty name is refused with -1 and a log line, and the name stays unset.
    EXPECT_EQ(Drovik_polygon_set_name(p, ""), -1);
    EXPECT_EQ(new_log(), "Drovik_polygon_set_name: can set an empty name\n");
    EXPECT_EQ(Drovik_polygon_set_name(p, "roof"), 0);
    // Looking up "ROOF" finds the polygon named "roof", so the name lookup ignores case.
    EXPECT_EQ(Drovik_polygon_get_handle_using_name("ROOF"), p);
    // The serial id finds the same polygon.
    EXPECT_EQ(Drovik_polygon_get_handle_using_id_num(static_cast<polygon*>(p)->serial_id), p);
    // A null name gives a null handle and one box, and it is the only box shown in this test.
    EXPECT_EQ(Drovik_polygon_get_handle_using_name(nullptr), nullptr);
    const std::vector<plat_box_record> boxes = new_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Drovik_polygon_get_handle_using_name: got a NULL pointer\n");
}

}  // namespace
