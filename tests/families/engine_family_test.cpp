// The engine family through its exports: guards by table, the settings steps and limits, window
// pixels and world points, and the log window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "family_fixture.h"
#include "platform/window.h"
#include "world/bsp_node.h"
#include "world/bsp_tree.h"
#include "world/camera.h"
#include "world/polygon.h"

namespace {

// Each guarded export, the name its world guard prints and its result without a world.
struct engine_row {
    // Used only as the SCOPED_TRACE label, so a failure names the export whose row broke.
    const char* export_name;
    // The function name the guard prints at the head of its box text. It can differ from
    // export_name: normal rendering mode prints the default rendering mode name, and both
    // screen-movement exports print the same calculate name. The expected text is built from this
    // field, not from export_name.
    const char* guard_name;
    // The return value expected when no world is loaded. It is compared with EXPECT_EQ as a
    // double, so an int -1, a double 0.0 and a null handle all compare the same way.
    double failure;
    // Each lambda captures nothing, so it converts to this plain function pointer. It calls the
    // export with fixed arguments and turns the result into a double. Handle results go through
    // as_number, which gives 1 for non-null and 0 for null.
    double (*call)();
};

// Argument buffers live at file scope because the captureless lambdas can reach no other storage.
// Every row shares them, and only return values and boxes are checked, never what the exports
// write here.
double v3[3] = {1, 2, 3};
double out3[3];
double plane4[4] = {0, 0, 1, 0};
int pixel[2], pixel_b[2];
DROVIK_HANDLE handle_a, handle_b;

// EveryGuardedExportRefusesWithoutAWorld walks this table in order. Adding an export means adding
// a row with its printed guard name and refusal value.
const engine_row engine_rows[] = {
    {"Drovik_engine_add_polygon", "Drovik_engine_add_polygon", -1,
     [] { return double(Drovik_engine_add_polygon(nullptr)); }},
    {"Drovik_engine_reduce_polygons_count", "Drovik_engine_reduce_polygons_count", -1,
     [] { return double(Drovik_engine_reduce_polygons_count(0.001)); }},
    {"Drovik_engine_set_default_brightness", "Drovik_engine_set_default_brightness", -1,
     [] { return double(Drovik_engine_set_default_brightness()); }},
    {"Drovik_engine_increase_brightness", "Drovik_engine_increase_brightness", -1,
     [] { return double(Drovik_engine_increase_brightness()); }},
    {"Drovik_engine_decrease_brightness", "Drovik_engine_decrease_brightness", -1,
     [] { return double(Drovik_engine_decrease_brightness()); }},
    {"Drovik_engine_set_brightness", "Drovik_engine_set_brightness", -1,
     [] { return double(Drovik_engine_set_brightness(3)); }},
    {"Drovik_engine_get_brightness", "Drovik_engine_get_brightness", 0,
     [] { return double(Drovik_engine_get_brightness()); }},
    {"Drovik_engine_set_default_atmospheric_effect_intensity",
     "Drovik_engine_set_default_atmospheric_effect_intensity", -1,
     [] { return double(Drovik_engine_set_default_atmospheric_effect_intensity()); }},
    {"Drovik_engine_increase_atmospheric_effect_intensity", "Drovik_engine_increase_atmospheric_effect_intensity",
     -1, [] { return double(Drovik_engine_increase_atmospheric_effect_intensity()); }},
    {"Drovik_engine_decrease_atmospheric_effect_intensity", "Drovik_engine_decrease_atmospheric_effect_intensity",
     -1, [] { return double(Drovik_engine_decrease_atmospheric_effect_intensity()); }},
    {"Drovik_engine_set_atmospheric_effect_intensity", "Drovik_engine_set_atmospheric_effect_intensity", -1,
     [] { return double(Drovik_engine_set_atmospheric_effect_intensity(1)); }},
    {"Drovik_engine_get_atmospheric_effect_intensity", "Drovik_engine_get_atmospheric_effect_intensity", 0.0,
     [] { return Drovik_engine_get_atmospheric_effect_intensity(); }},
    {"Drovik_engine_set_atmospheric_effect", "Drovik_engine_set_atmospheric_effect", -1,
     [] { return double(Drovik_engine_set_atmospheric_effect(1, 2, 3)); }},
    {"Drovik_engine_toggle_atmospheric_effect", "Drovik_engine_toggle_atmospheric_effect", -1,
     [] { return double(Drovik_engine_toggle_atmospheric_effect()); }},
    {"Drovik_engine_set_background_color", "Drovik_engine_set_background_color", -1,
     [] { return double(Drovik_engine_set_background_color(1, 2, 3)); }},
    {"Drovik_engine_set_normal_rendering_mode", "Drovik_engine_set_default_rendering_mode", -1,
     [] { return double(Drovik_engine_set_normal_rendering_mode()); }},
    {"Drovik_engine_set_color_fill_rendering_mode", "Drovik_engine_set_color_fill_rendering_mode", -1,
     [] { return double(Drovik_engine_set_color_fill_rendering_mode()); }},
    {"Drovik_engine_set_wire_frame_rendering_mode", "Drovik_engine_set_wire_frame_rendering_mode", -1,
     [] { return double(Drovik_engine_set_wire_frame_rendering_mode()); }},
    {"Drovik_engine_toggle_rendering_mode", "Drovik_engine_toggle_rendering_mode", -1,
     [] { return double(Drovik_engine_toggle_rendering_mode()); }},
    {"Drovik_engine_toggle_wire_frame_flag", "Drovik_engine_toggle_wire_frame_flag", -1,
     [] { return double(Drovik_engine_toggle_wire_frame_flag()); }},
    {"Drovik_engine_toggle_automatic_perspective_correction",
     "Drovik_engine_toggle_automatic_perspective_correction", -1,
     [] { return double(Drovik_engine_toggle_automatic_perspective_correction()); }},
    {"Drovik_engine_toggle_perspective_correction_accuracy", "Drovik_engine_toggle_perspective_correction_accuracy",
     -1, [] { return double(Drovik_engine_toggle_perspective_correction_accuracy()); }},
    {"Drovik_engine_set_default_far_objects_color_accuracy", "Drovik_engine_set_default_far_objects_color_accuracy",
     -1, [] { return double(Drovik_engine_set_default_far_objects_color_accuracy()); }},
    {"Drovik_engine_increase_far_objects_color_accuracy", "Drovik_engine_increase_far_objects_color_accuracy", -1,
     [] { return double(Drovik_engine_increase_far_objects_color_accuracy()); }},
    {"Drovik_engine_decrease_far_objects_color_accuracy", "Drovik_engine_decrease_far_objects_color_accuracy", -1,
     [] { return double(Drovik_engine_decrease_far_objects_color_accuracy()); }},
    {"Drovik_engine_set_far_objects_color_accuracy", "Drovik_engine_set_far_objects_color_accuracy", -1,
     [] { return double(Drovik_engine_set_far_objects_color_accuracy(3)); }},
    {"Drovik_engine_get_far_objects_color_accuracy", "Drovik_engine_get_far_objects_color_accuracy", 0,
     [] { return double(Drovik_engine_get_far_objects_color_accuracy()); }},
    {"Drovik_engine_set_default_culling_depth", "Drovik_engine_set_default_culling_depth", -1,
     [] { return double(Drovik_engine_set_default_culling_depth()); }},
    {"Drovik_engine_increase_culling_depth", "Drovik_engine_increase_culling_depth", -1,
     [] { return double(Drovik_engine_increase_culling_depth()); }},
    {"Drovik_engine_decrease_culling_depth", "Drovik_engine_decrease_culling_depth", -1,
     [] { return double(Drovik_engine_decrease_culling_depth()); }},
    {"Drovik_engine_set_culling_depth", "Drovik_engine_set_culling_depth", -1,
     [] { return double(Drovik_engine_set_culling_depth(64)); }},
    {"Drovik_engine_get_culling_depth", "Drovik_engine_get_culling_depth", -1,
     [] { return double(Drovik_engine_get_culling_depth()); }},
    {"Drovik_engine_is_zbuffer", "Drovik_engine_is_zbuffer", 0, [] { return double(Drovik_engine_is_zbuffer()); }},
    {"Drovik_engine_advance_objects_automatically", "Drovik_engine_advance_objects_automatically", -1,
     [] { return double(Drovik_engine_advance_objects_automatically(1)); }},
    {"Drovik_engine_set_speaker_mode", "Drovik_engine_set_speaker_mode", -1,
     [] { return double(Drovik_engine_set_speaker_mode(0)); }},
    {"Drovik_engine_2D_point_to_3D", "Drovik_engine_2D_point_to_3D", -1,
     [] { return double(Drovik_engine_2D_point_to_3D(1, 1, out3, &handle_a, &handle_b)); }},
    {"Drovik_engine_get_object_at_point_2D", "Drovik_engine_get_object_at_point_2D", 0,
     [] { return as_number(Drovik_engine_get_object_at_point_2D(1, 1)); }},
    {"Drovik_engine_get_polygon_at_point_2D", "Drovik_engine_get_polygon_at_point_2D", 0,
     [] { return as_number(Drovik_engine_get_polygon_at_point_2D(1, 1)); }},
    {"Drovik_engine_mark_polygon_at_point", "Drovik_engine_mark_polygon_at_point", -1,
     [] { return double(Drovik_engine_mark_polygon_at_point(1, 1)); }},
    {"Drovik_engine_2D_point_to_3D_point_on_plane", "Drovik_engine_2D_point_to_3D_point_on_plane", -1,
     [] { return double(Drovik_engine_2D_point_to_3D_point_on_plane(1, 1, plane4, out3)); }},
    {"Drovik_engine_3D_point_to_2D", "Drovik_engine_3D_point_to_2D", -1,
     [] { return double(Drovik_engine_3D_point_to_2D(v3, pixel)); }},
    {"Drovik_engine_clip_edge", "Drovik_engine_clip_edge", -1,
     [] { return double(Drovik_engine_clip_edge(v3, v3, out3, out3)); }},
    {"Drovik_engine_3D_edge_to_2D", "Drovik_engine_3D_edge_to_2D", -1,
     [] { return double(Drovik_engine_3D_edge_to_2D(v3, v3, pixel, pixel_b)); }},
    {"Drovik_engine_translate_movement_on_screen_to_movement_in_world",
     "Drovik_engine_calculate_movement_in_screen_cords", -1,
     [] { return double(Drovik_engine_translate_movement_on_screen_to_movement_in_world(v3, out3, 1, 1)); }},
    {"Drovik_engine_translate_movement_on_screen_to_world", "Drovik_engine_calculate_movement_in_screen_cords", -1,
     [] { return double(Drovik_engine_translate_movement_on_screen_to_world(v3, out3, 1, 1)); }},
    {"Drovik_engine_is_movement_possible", "Drovik_engine_is_movement_possible", -1,
     [] { return double(Drovik_engine_is_movement_possible(v3, v3, &handle_a, out3, &handle_b)); }},
    {"Drovik_engine_is_movement_possible_camera_space", "Drovik_engine_is_movement_possible_camera_space", -1,
     [] { return double(Drovik_engine_is_movement_possible_camera_space(v3, v3, &handle_a, out3, &handle_b)); }},
    {"Drovik_engine_get_number_of_collisions", "Drovik_engine_get_number_of_collisions", -1,
     [] { return double(Drovik_engine_get_number_of_collisions(v3, v3, out3)); }},
};

using EngineFamily = FamilyTest;

// The test expects each row to refuse, return its failure value and show exactly one Warning box
// naming its guard. Because each box list is drained per row, a box can never be credited to the
// wrong export.
TEST_F(EngineFamily, EveryGuardedExportRefusesWithoutAWorld) {
    // SetUp marks the world as loaded, so the flag is cleared here. TearDown clears it again in
    // any case.
    engine_set_world_loaded(0);
    for (const engine_row& row : engine_rows) {
        SCOPED_TRACE(row.export_name);
        EXPECT_EQ(row.call(), row.failure);
        // new_boxes returns the recorded boxes and clears the record, so each row sees only the
        // boxes its own call raised.
        const std::vector<plat_box_record> boxes = new_boxes();
        // ASSERT rather than EXPECT, because reading boxes[0] from an empty list would be out of
        // range.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Warning");
        EXPECT_EQ(boxes[0].text, std::string(row.guard_name) +
                                     ":\nYou must call Drovik_engine_load_world()\n before calling this function !!\n");
    }
    // The unguarded getters answer.
    int r = -1, g = -1, b = -1;
    // The background-colour getter has no world guard. From -1 it must write a non-negative value
    // and show no box.
    Drovik_engine_get_background_color(&r, &g, &b);
    EXPECT_GE(r, 0);
    // g and b are passed as null, so only the red channel is requested. The test expects red to be
    // filled without a box.
    Drovik_engine_get_atmospheric_effect(&r, nullptr, nullptr);
    EXPECT_GE(r, 0);
    // This covers both unguarded getters at once: neither of them may have shown a box.
    EXPECT_TRUE(new_boxes().empty());
}

// The test drives each setting past its ends through set, increase, decrease and default, and
// reads back the stored value.
TEST_F(EngineFamily, SettingsStepWithinTheirLimits) {
    Drovik_engine_set_culling_depth(128);
    Drovik_engine_increase_culling_depth();
    // From 128, one increase is expected to read 3200.
    EXPECT_EQ(Drovik_engine_get_culling_depth(), 3200);
    Drovik_engine_decrease_culling_depth();
    // One decrease from 3200 is expected to read 160.
    EXPECT_EQ(Drovik_engine_get_culling_depth(), 160);
    Drovik_engine_set_default_culling_depth();
    EXPECT_EQ(Drovik_engine_get_culling_depth(), 32);

    // One step case: the value set first, the step applied, and the value expected afterwards.
    struct intensity_case {
        double from;
        int (*step)();
        double to;
    };
    // The cases cover a step up from zero landing on 0.01, 9 rising to the top value 10, an
    // ordinary step up and an ordinary step down, and 0.012 stepping down to exactly 0.
    const intensity_case intensities[] = {
        {0, Drovik_engine_increase_atmospheric_effect_intensity, 0.01},
        {9, Drovik_engine_increase_atmospheric_effect_intensity, 10},
        {4, Drovik_engine_increase_atmospheric_effect_intensity, 5},
        {0.012, Drovik_engine_decrease_atmospheric_effect_intensity, 0},
        {5, Drovik_engine_decrease_atmospheric_effect_intensity, 4},
    };
    for (const intensity_case& c : intensities) {
        Drovik_engine_set_atmospheric_effect_intensity(c.from);
        c.step();
        // Streaming c.from into the failure message identifies which case failed, since the loop
        // has no trace.
        EXPECT_NEAR(Drovik_engine_get_atmospheric_effect_intensity(), c.to, 1e-12) << c.from;
    }
    // The last case left the intensity at 4. Setting -1 is expected to leave that 4 in place, so a
    // negative value does not replace the stored one.
    Drovik_engine_set_atmospheric_effect_intensity(-1);
    EXPECT_NEAR(Drovik_engine_get_atmospheric_effect_intensity(), 4, 1e-12);

    Drovik_engine_set_brightness(15);
    Drovik_engine_increase_brightness();
    Drovik_engine_increase_brightness();
    // 15 plus two increases reads 16, so the top value is 16 and the second increase changes
    // nothing.
    EXPECT_EQ(Drovik_engine_get_brightness(), 16);
    Drovik_engine_set_brightness(-16);
    Drovik_engine_decrease_brightness();
    // Likewise -16 is the bottom value: one more decrease leaves it there.
    EXPECT_EQ(Drovik_engine_get_brightness(), -16);
    Drovik_engine_set_default_brightness();
    EXPECT_EQ(Drovik_engine_get_brightness(), 0);

    Drovik_engine_set_far_objects_color_accuracy(31);
    Drovik_engine_increase_far_objects_color_accuracy();
    // 31 is the top value: an increase from 31 leaves 31.
    EXPECT_EQ(Drovik_engine_get_far_objects_color_accuracy(), 31);
    // The setter returns the value it was given.
    EXPECT_EQ(Drovik_engine_set_far_objects_color_accuracy(0), 0);
    Drovik_engine_decrease_far_objects_color_accuracy();
    EXPECT_EQ(Drovik_engine_get_far_objects_color_accuracy(), 0);
    // The setter returns -3, the argument, while the stored value checked next reads 0. The return
    // is therefore not a read-back of the stored value.
    EXPECT_EQ(Drovik_engine_set_far_objects_color_accuracy(-3), -3);
    EXPECT_EQ(Drovik_engine_get_far_objects_color_accuracy(), 0);
    Drovik_engine_set_default_far_objects_color_accuracy();
    EXPECT_EQ(Drovik_engine_get_far_objects_color_accuracy(), 30);
}

// Rendering modes are checked through engine_state.rendering_mode as well as through the returns
// of the exports.
TEST_F(EngineFamily, ModesCycleAndPerspectiveToggles) {
    Drovik_engine_set_normal_rendering_mode();
    // The expected order of modes under repeated toggling, starting from normal (0) and returning
    // to it after four steps. Mode 3 comes after mode 4.
    const int cycle[] = {0, 1, 2, 4, 3, 0};
    for (int i = 0; i + 1 < 6; ++i) {
        // Each toggle returns the mode it started from, cycle[i], and leaves the next one, cycle[i
        // + 1], in engine state.
        EXPECT_EQ(Drovik_engine_toggle_rendering_mode(), cycle[i]);
        EXPECT_EQ(engine_state.rendering_mode, cycle[i + 1]);
    }
    Drovik_engine_set_wire_frame_rendering_mode();
    EXPECT_EQ(engine_state.rendering_mode, 3);
    Drovik_engine_set_color_fill_rendering_mode();
    EXPECT_EQ(engine_state.rendering_mode, 4);
    // The wire-frame flag toggle returns the new value: 1, then 0.
    EXPECT_EQ(Drovik_engine_toggle_wire_frame_flag(), 1);
    EXPECT_EQ(Drovik_engine_toggle_wire_frame_flag(), 0);

    // An accuracy of 1000 is expected to set automatic correction to 3 and the span length to 1.
    Drovik_engine_set_perspective_correction_accuracy(1000.0);
    EXPECT_EQ(engine_state.perspective_automatic, 3);
    EXPECT_EQ(engine_state.span_length, 1);
    // An accuracy of 100 switches automatic correction to 1, and the getter returns exactly the
    // 100 that was set.
    Drovik_engine_set_perspective_correction_accuracy(100.0);
    EXPECT_EQ(engine_state.perspective_automatic, 1);
    EXPECT_EQ(Drovik_engine_get_perspective_correction_accuracy(), 100.0);
    // Toggling automatic correction alternates between 2 and 1 and returns the new value.
    EXPECT_EQ(Drovik_engine_toggle_automatic_perspective_correction(), 2);
    EXPECT_EQ(Drovik_engine_toggle_automatic_perspective_correction(), 1);
    // Toggling the accuracy from this state returns 3 and leaves the span length at 1.
    EXPECT_EQ(Drovik_engine_toggle_perspective_correction_accuracy(), 3);
    EXPECT_EQ(engine_state.span_length, 1);
    // Each further accuracy toggle doubles the span length up to 32, and the toggle after 32 wraps
    // back to 1.
    for (const int span : {2, 4, 8, 16, 32, 1}) {
        Drovik_engine_toggle_perspective_correction_accuracy();
        EXPECT_EQ(engine_state.span_length, span);
    }

    Drovik_engine_set_atmospheric_effect(10, 20, 30);
    int r = 0, g = 0, b = 0;
    Drovik_engine_get_background_color(&r, &g, &b);
    // Setting the atmospheric effect colour (10, 20, 30) is expected to change the background
    // colour as well, read back here through its blue channel.
    EXPECT_EQ(b, 30);
    Drovik_engine_toggle_atmospheric_effect();
    Drovik_engine_get_atmospheric_effect(&r, &g, &b);
    // After one toggle, the atmospheric effect's red channel is expected to read 128.
    EXPECT_EQ(r, 128);

    set_editor_mode(1);
    // In editor mode this export refuses with -1 and one box, checked just below.
    EXPECT_EQ(Drovik_engine_advance_objects_automatically(0), -1);
    const std::vector<plat_box_record> boxes = new_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Drovik_engine_advance_objects_automatically:\nWorks only in viewer mode !!\n");
    // The z-buffer switch is also refused in editor mode. No box text is checked for it.
    EXPECT_EQ(Drovik_engine_use_zbuffer(1), -1);
    set_editor_mode(0);
    // In viewer mode the switch returns 0, and is_zbuffer reflects each setting.
    EXPECT_EQ(Drovik_engine_use_zbuffer(1), 0);
    EXPECT_EQ(Drovik_engine_is_zbuffer(), 1);
    EXPECT_EQ(Drovik_engine_use_zbuffer(0), 0);
    EXPECT_EQ(Drovik_engine_is_zbuffer(), 0);
}

using EngineView = ViewTest;

// The camera from ViewTest is 400 x 300 and looks along -x, so negative x means in front of it.
TEST_F(EngineView, PointsProjectToTheWindowByWhereTheyLie) {
    struct case_row {
        vec3 point;
        // The expected return code: 0 for a point that projects inside the window, or 1, 2, 3 or
        // -1 for the other cases commented on each row.
        int result;
    };
    const case_row cases[] = {
        {{-10, 0, 0}, 0},       // straight ahead: the centre
        {{-10, 100, 0}, 1},     // ahead, far to the right
        {{10, 0, 0}, 2},        // behind, mirrored onto the centre
        {{10, 100, 0}, 3},      // behind and off the window
        {{0, 5, 0}, -1},        // in the eye's plane
        {{-1, 1e308, 0}, -1},   // ahead, but no int holds its window position
        {{NAN, 0, 0}, -1},
    };
    for (const case_row& c : cases) {
        const double p[3] = {c.point.x, c.point.y, c.point.z};
        // Both outputs start at -7 so that a missing write would show. Only the code-0 cases have
        // their outputs checked.
        int at[2] = {-7, -7};
        EXPECT_EQ(Drovik_engine_3D_point_to_2D(p, at), c.result) << c.point.x << " " << c.point.y;
        if (c.result == 0) {
            // A point straight ahead lands on the window centre: 400 / 2 = 200 and 300 / 2 = 150.
            EXPECT_EQ(at[0], 200);
            EXPECT_EQ(at[1], 150);
        }
    }
    const double up[3] = {-10, 0, 1};
    int at[2];
    ASSERT_EQ(Drovik_engine_3D_point_to_2D(up, at), 0);
    // Window rows grow downward, so a point with positive z must get a row below 150.
    EXPECT_LT(at[1], 150) << "a point above the axis is higher on the window";

    // A pixel step on the screen and back to the world keeps the depth.
    const double ahead[3] = {-10, 0, 0};
    double moved[3];
    // A step of 20 pixels right and 0 down from the centre point must succeed and keep x at -10,
    // which is the depth along the view axis.
    ASSERT_EQ(Drovik_engine_translate_movement_on_screen_to_movement_in_world(ahead, moved, 20, 0), 0);
    EXPECT_NEAR(moved[0], -10, 1e-9);
    const double there[3] = {moved[0], moved[1], moved[2]};
    ASSERT_EQ(Drovik_engine_3D_point_to_2D(there, at), 0);
    // Projecting the moved point again gives the centre plus the step: 200 + 20 = 220, on the same
    // row 150.
    EXPECT_EQ(at[0], 220);
    EXPECT_EQ(at[1], 150);
}

// Window pixels both ways when the frame is drawn smaller than the window and stretched.
TEST_F(EngineView, ScreenStepsAreWindowPixelsOnAStretchedFrame) {
    // Binds the 400 x 300 camera to an 800 x 600 window. The previous binding returns when
    // `window` leaves scope at the end of the test.
    stretched_window window(eye_, 2);
    const double ahead[3] = {-10, 0, 0};
    int at[2];
    ASSERT_EQ(Drovik_engine_3D_point_to_2D(ahead, at), 0);
    // Projection now gives window pixels: the centre is (400, 300), twice the frame's (200, 150).
    EXPECT_EQ(at[0], 400);
    EXPECT_EQ(at[1], 300);
    double moved[3];
    // The step (40, -20) is read in window pixels, which is 20 right and 10 up on the frame
    // itself.
    ASSERT_EQ(Drovik_engine_translate_movement_on_screen_to_movement_in_world(ahead, moved, 40, -20), 0);
    EXPECT_NEAR(moved[0], -10, 1e-9);
    ASSERT_EQ(Drovik_engine_3D_point_to_2D(moved, at), 0);
    // Projecting back, the point sits at 400 + 40 = 440 and 300 - 20 = 280, so both directions
    // agree on window pixels.
    EXPECT_EQ(at[0], 440);
    EXPECT_EQ(at[1], 280);
}

// Return codes observed here: 2 when both ends are in front of the camera, 1 when both are behind
// it, and 3 when the edge crosses the eye's plane and one end is clipped.
TEST_F(EngineView, EdgesAreClippedToTheFrustum) {
    double a_out[3], b_out[3];
    const double near_a[3] = {-10, 0, 0}, near_b[3] = {-20, 1, 1};
    EXPECT_EQ(Drovik_engine_clip_edge(near_a, near_b, a_out, b_out), 2);
    // With both ends in front, the far end comes back unchanged at x = -20.
    EXPECT_EQ(b_out[0], -20);
    const double behind_a[3] = {10, 0, 0}, behind_b[3] = {20, 0, 0};
    EXPECT_EQ(Drovik_engine_clip_edge(behind_a, behind_b, a_out, b_out), 1);
    EXPECT_EQ(Drovik_engine_clip_edge(behind_a, near_a, a_out, b_out), 3);
    // The end that was behind the camera (x = 10) is clipped onto the near side, so its x becomes
    // negative.
    EXPECT_LT(a_out[0], 0);

    int pa[2], pb[2];
    EXPECT_EQ(Drovik_engine_3D_edge_to_2D(behind_a, behind_b, pa, pb), 1);
    // An edge entirely behind the camera returns 1 and writes 1000, 1000 into pb.
    EXPECT_EQ(pb[0], 1000);
    EXPECT_EQ(pb[1], 1000);
    // An edge in front returns 2, and its first end at (-10, 0, 0) projects to the centre column
    // 200.
    EXPECT_EQ(Drovik_engine_3D_edge_to_2D(near_a, near_b, pa, pb), 2);
    EXPECT_EQ(pa[0], 200);
}

TEST_F(EngineView, PixelOfAPolygonGivesThatPolygon) {
    DROVIK_HANDLE wall = Drovik_object_create("wall");
    // A 2 x 2 square at x = -10, facing the camera at the origin and centred on the view axis.
    polygon* p = wall_at(-10);
    // The test never frees p. It relies on the object releasing the polygon during TearDown, where
    // the leak check would report it otherwise.
    ASSERT_EQ(Drovik_object_add_polygon(wall, p), 0);
    const double centre[3] = {-10, 0, 0};
    int at[2];
    ASSERT_EQ(Drovik_engine_3D_point_to_2D(centre, at), 0);
    double hit[3];
    DROVIK_HANDLE object = nullptr, polygon_hit = nullptr;
    // Unprojecting the centre pixel must hit the wall. It returns the polygon, its object and a
    // world point at depth -10.
    ASSERT_EQ(Drovik_engine_2D_point_to_3D(at[0], at[1], hit, &object, &polygon_hit), 0);
    EXPECT_EQ(polygon_hit, p);
    EXPECT_EQ(object, wall);
    EXPECT_NEAR(hit[0], -10, 1e-6);
    EXPECT_EQ(Drovik_engine_get_polygon_at_point_2D(at[0], at[1]), p);
    // The top-left corner pixel is expected to miss the small wall and yield null.
    EXPECT_EQ(Drovik_engine_get_polygon_at_point_2D(0, 0), nullptr);

    const double start[3] = {0, 0, 0}, end[3] = {-20, 0, 0};
    DROVIK_HANDLE blocker = nullptr, blocking_object = nullptr;
    double where[3];
    // The path from the origin to x = -20 crosses the wall at x = -10. The call returns 0 and
    // reports the wall polygon and its object as the blocker.
    EXPECT_EQ(Drovik_engine_is_movement_possible(start, end, &blocker, where, &blocking_object), 0);
    EXPECT_EQ(blocker, p);
    EXPECT_EQ(blocking_object, wall);
    // With the plane taken as a x + b y + c z + d = 0, the coefficients (0, 0, 1, 5) give z = -5,
    // and the check below confirms that.
    const double floor[4] = {0, 0, 1, 5};
    double on_plane[3];
    // Pixel (200, 299) is on the bottom row below the centre, so its ray points downward and meets
    // the plane below the camera.
    EXPECT_EQ(Drovik_engine_2D_point_to_3D_point_on_plane(200, 299, floor, on_plane), 0);
    EXPECT_NEAR(on_plane[2], -5, 1e-9);
    // A null plane is refused with -1 and one "Bad params" box.
    EXPECT_EQ(Drovik_engine_2D_point_to_3D_point_on_plane(200, 299, nullptr, on_plane), -1);
    const std::vector<plat_box_record> boxes = new_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Drovik_engine_2D_point_to_3D_point_on_plane:\nBad params\n");
}

TEST_F(EngineFamily, EditorWorldTakesPolygonsAndJoinsNeighbours) {
    // Builds a main module with an empty BSP root and registers it in the module list, which
    // TearDown frees. Added polygons are later looked for on main->root.
    module* main = init_module();
    main->root = init_bsp_node();
    module_list_push(&engine_state.modules, main);
    engine_state.main_module = main;
    polygon* refused = wall_at(-10);
    // Outside editor mode the polygon is refused. It stays the caller's, so the test frees it
    // itself.
    EXPECT_EQ(Drovik_engine_add_polygon(refused), -1);
    free_polygon(refused);
    EXPECT_EQ(Drovik_engine_reduce_polygons_count(0.001), -1);
    std::vector<plat_box_record> boxes = new_boxes();
    // The boxes come in call order: add_polygon first, then reduce_polygons_count.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Drovik_engine_add_polygon:\nWorks only in editor mode !!\n");
    EXPECT_EQ(boxes[1].text, "Drovik_engine_reduce_polygons_count:\nWorks only in editor mode !!\n");

    set_editor_mode(1);
    polygon* left = wall_at(-10);
    polygon* right = wall_at(-10);
    // The left square spans y from -1 to 1. Shifting every point of the right one by 2 makes it
    // span 1 to 3, so the two share the edge at y = 1.
    for (point* q = right->points; q; q = q->next) q->y += 2;
    ASSERT_EQ(Drovik_engine_add_polygon(left), 0);
    ASSERT_EQ(Drovik_engine_add_polygon(right), 0);
    // With tolerance 0.001 the reduction returns 1, and the root is then expected to hold one
    // polygon of at least four points.
    EXPECT_EQ(Drovik_engine_reduce_polygons_count(0.001), 1);
    ASSERT_NE(main->root->polygons, nullptr);
    EXPECT_EQ(main->root->polygons->next, nullptr);
    EXPECT_GE(main->root->polygons->point_count, 4);
}

TEST_F(EngineFamily, LogWindowKeepsItsValues) {
    Drovik_engine_set_log_window_target(80);
    Drovik_engine_set_log_window_progress(20);
    EXPECT_EQ(Drovik_engine_get_log_window_target(), 80);
    EXPECT_EQ(Drovik_engine_get_log_window_progress(), 20);
    Drovik_engine_hide_log_window();
    EXPECT_EQ(Drovik_engine_is_log_window_visible(), 0);
    // The handle is expected to exist even while the window is hidden, and a second call must
    // return the same handle.
    DROVIK_WINDOW window = Drovik_engine_log_window_get_hwnd();
    ASSERT_NE(window, nullptr);
    Drovik_engine_log_window_set_title("Busy");
    EXPECT_EQ(plat_window_title(window), "Busy");
    EXPECT_EQ(Drovik_engine_log_window_get_hwnd(), window);
    // The caption is cleared before the window is destroyed, so no log window outlives this case.
    set_log_window_caption(nullptr);
    destroy_log_window();
}

}  // namespace
