// The named flags and codes of drovik.h against the engine: equal to its own constants where it has
// them, and doing what the header says through the exports where it has none.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "drovik.h"
#include "formats/world_formats.h"
#include "foundation/profiler.h"
#include "platform/keys.h"
#include "platform/priority.h"
#include "render/images/genwin.h"
#include "startup.h"
#include "../common/bmp_writer.h"
#include "../common/work_dir.h"
#include "world/animation.h"
#include "world/blending.h"
#include "world/camera.h"
#include "world/chase.h"
#include "world/dynamic_object.h"
#include "world/engine_state.h"
#include "world/light.h"
#include "world/movers.h"
#include "world/polygon.h"

// Each static_assert pins a header value to the engine's own constant at compile time, so changing
// either one without the other breaks the build.
static_assert(DROVIK_LOAD_VIEWER_MODE == 0);
static_assert(DROVIK_LOAD_KEYBOARD_NAVIGATION == load_flags::navigation_object);
static_assert(DROVIK_LOAD_EDITOR_MODE == load_flags::editor);
static_assert(DROVIK_LOAD_ZBUFFER_OFF == load_flags::zbuffer_off);
static_assert(DROVIK_LOAD_POWER_OF_TWO_UP == load_flags::power_of_two_up);
static_assert(DROVIK_LOAD_POWER_OF_TWO_NEAREST == load_flags::power_of_two_nearest);
static_assert(DROVIK_LOAD_POWER_OF_TWO_DOWN == load_flags::power_of_two_down);
static_assert(DROVIK_LOAD_MIPMAPS_SHARP == load_flags::mipmaps_sharp);
static_assert(DROVIK_LOAD_MIPMAPS_SOFT == load_flags::mipmaps_soft);
static_assert(DROVIK_LOAD_MIPMAPS_PLAIN == load_flags::mipmaps_plain);
static_assert(DROVIK_LOAD_GREY_POINTS == load_flags::grey_points);
static_assert(DROVIK_LOAD_DARK_GREY_POINTS == load_flags::dark_grey_points);
static_assert(DROVIK_LOAD_BSP_FOR_ALL_MODULES == load_flags::bsp_for_others);
static_assert(DROVIK_LOAD_NO_BSP_FOR_MAIN == load_flags::no_bsp_for_main);
static_assert(DROVIK_LOAD_READ_ONLY_BITMAPS == load_flags::read_only_bitmaps);
static_assert(DROVIK_LOAD_NO_BITMAPS == load_flags::no_bitmaps);

static_assert(DROVIK_SAVE_MARKED_ONLY == save_flags::marked_only);
static_assert(DROVIK_SAVE_STRIP_DIRECTORIES == save_flags::strip_directories);
static_assert(DROVIK_SAVE_BITMAPS_JPEG == save_flags::bitmaps_jpeg);
static_assert(DROVIK_SAVE_BITMAPS_BMP == save_flags::bitmaps_bmp);
static_assert(DROVIK_SAVE_BITMAPS_ENGINE == save_flags::bitmaps_engine);
static_assert(DROVIK_SAVE_KEEP_PART_FILES == save_flags::keep_part_files);
static_assert(DROVIK_SAVE_GROUP_ITEMS_ONLY == save_flags::group_items_only);
static_assert(DROVIK_SAVE_DYNAMIC_MODULES == save_flags::dynamic_modules);
static_assert(DROVIK_SAVE_BITMAPS_BY_KIND == save_flags::bitmap_kind_by_image);
static_assert(DROVIK_SAVE_BSP_TREES == save_flags::build_bsp_trees);
// The header's format count must equal the engine's count of world formats.
static_assert(DROVIK_FORMAT_COUNT == world_format_count);

static_assert(DROVIK_NO_CHASE == NO_CHASE && DROVIK_CHASE_LOCATION == CHASE_LOCATION);
static_assert(DROVIK_CHASE_PRECISE == CHASE_PRECISE && DROVIK_CHASE_FLEXIBLE == CHASE_FLEXIBLE);
static_assert(DROVIK_CHASE_PHYSICS == CHASE_PHYSICS && DROVIK_CHASE_TRACK == CHASE_TRACK);
static_assert(DROVIK_CHASE_TRACK_AIRPLANE == CHASE_TRACK_AIRPLANE);
// The follows-track bit is set in both track chase codes and clear in the physics chase code.
static_assert((DROVIK_CHASE_TRACK & DROVIK_CHASE_FOLLOWS_TRACK) != 0);
static_assert((DROVIK_CHASE_TRACK_AIRPLANE & DROVIK_CHASE_FOLLOWS_TRACK) != 0);
static_assert(!(DROVIK_CHASE_PHYSICS & DROVIK_CHASE_FOLLOWS_TRACK));

static_assert(DROVIK_SPACE_WORLD == space_world && DROVIK_SPACE_OWN == space_object);
// The header's camera-space code equals both of the engine's names for camera space.
static_assert(DROVIK_SPACE_CAMERA == space_camera && DROVIK_SPACE_CAMERA == camera_space);

static_assert(DROVIK_LIGHT_DIRECTIONAL == light_directional);
static_assert(DROVIK_LIGHT_EFFECTED_BY_DISTANCE_LINEAR == light_linear);
static_assert(DROVIK_LIGHT_EFFECTED_BY_DISTANCE_SQUARE == light_quadratic);
static_assert(DROVIK_LIGHT_AMBIENT == light_ambient && DROVIK_LIGHT_DIFFUSE == light_diffuse);
static_assert(DROVIK_LIGHT_SPECULAR == light_specular);
static_assert(DROVIK_LIGHT_SET == light_mode_reset && DROVIK_LIGHT_ADD == light_mode_add);
static_assert(DROVIK_LIGHT_SUBTRACT == light_mode_subtract);

static_assert(DROVIK_VIEW_FRONT == view_front && DROVIK_VIEW_FRONT_SIDED == view_front_sided);
static_assert(DROVIK_VIEW_SIDE == view_side && DROVIK_VIEW_BACK_SIDED == view_back_sided);
// The back view code also equals the engine's animation view count.
static_assert(DROVIK_VIEW_BACK == view_back && DROVIK_VIEW_BACK == animation_view_count);

static_assert(DROVIK_ORIENTATION_NONE == ORIENTATION_NONE && DROVIK_ORIENTATION_TOP == ORIENTATION_TOP);
static_assert(DROVIK_ORIENTATION_BOTTOM == ORIENTATION_BOTTOM && DROVIK_ORIENTATION_FRONT == ORIENTATION_FRONT);
static_assert(DROVIK_ORIENTATION_BACK == ORIENTATION_BACK);
static_assert(DROVIK_PATCH_EASY == patch_kind_easy);

static_assert(DROVIK_PRIORITY_CLASS_NORMAL == PLAT_PRIORITY_NORMAL && DROVIK_PRIORITY_CLASS_IDLE == PLAT_PRIORITY_IDLE);
static_assert(DROVIK_PRIORITY_CLASS_HIGH == PLAT_PRIORITY_HIGH);
static_assert(DROVIK_PRIORITY_CLASS_REALTIME == PLAT_PRIORITY_REALTIME);
static_assert(DROVIK_THREAD_PRIORITY_IDLE == PLAT_THREAD_IDLE && DROVIK_THREAD_PRIORITY_LOWEST == PLAT_THREAD_LOWEST);
static_assert(DROVIK_THREAD_PRIORITY_BELOW_NORMAL == PLAT_THREAD_BELOW_NORMAL);
static_assert(DROVIK_THREAD_PRIORITY_NORMAL == PLAT_THREAD_NORMAL);
static_assert(DROVIK_THREAD_PRIORITY_ABOVE_NORMAL == PLAT_THREAD_ABOVE_NORMAL);
static_assert(DROVIK_THREAD_PRIORITY_HIGHEST == PLAT_THREAD_HIGHEST);
static_assert(DROVIK_THREAD_PRIORITY_TIME_CRITICAL == PLAT_THREAD_TIME_CRITICAL);

static_assert(DROVIK_VK_SHIFT == PLAT_VK_SHIFT && DROVIK_VK_CONTROL == PLAT_VK_CONTROL);
static_assert(DROVIK_VK_MENU == PLAT_VK_MENU && DROVIK_VK_SPACE == PLAT_VK_SPACE);
static_assert(DROVIK_VK_LEFT == PLAT_VK_LEFT && DROVIK_VK_UP == PLAT_VK_UP);
static_assert(DROVIK_VK_RIGHT == PLAT_VK_RIGHT && DROVIK_VK_DOWN == PLAT_VK_DOWN);
static_assert(DROVIK_VK_F1 == PLAT_VK_F1);

static_assert(DROVIK_RESOURCE_LOGO == genwin_logo_id);
static_assert(DROVIK_PROFILER_DISABLED == profiler_disabled_chunk && DROVIK_PROFILER_CLOCK == profiler_clock_chunk);

namespace {

// A world-file keyword paired with the header code it must convert to.
struct keyword_code {
    const char* keyword;
    int code;
};

// The world-file keywords the header names beside each code.
const keyword_code chase_keywords[] = {
    {"NO_CHASE", DROVIK_NO_CHASE},
    {"CHASE_LOCATION", DROVIK_CHASE_LOCATION},
    {"CHASE_PRECISE", DROVIK_CHASE_PRECISE},
    {"CHASE_FLEXIBLE", DROVIK_CHASE_FLEXIBLE},
    {"CHASE_PHYSICS", DROVIK_CHASE_PHYSICS},
    {"CHASE_TRACK", DROVIK_CHASE_TRACK},
    {"CHASE_TRACK_AIRPLANE", DROVIK_CHASE_TRACK_AIRPLANE},
};

// Only text-to-number conversion is checked for these keywords.
const keyword_code blending_keywords[] = {
    {"DISABLE_BLENDING", DROVIK_DISABLE_BLENDING},
    {"LIGHT_SOURCE_GLASS", DROVIK_LIGHT_SOURCE_GLASS},
    {"BRIGHT_OPAQUE_GLASS", DROVIK_BRIGHT_OPAQUE_GLASS},
    {"DARK_FILTER_GLASS", DROVIK_DARK_FILTER_GLASS},
    {"BRIGHT_TRANSPARENT_GLASS", DROVIK_BRIGHT_TRANSPARENT_GLASS},
    {"FILTER_GLASS", DROVIK_FILTER_GLASS},
    {"BRIGHT_TRANSLUCENT_GLASS", DROVIK_BRIGHT_TRANSLUCENT_GLASS},
    {"OPAQUE_FILTER_GLASS", DROVIK_OPAQUE_FILTER_GLASS},
    {"CONTROL_GLASS", DROVIK_CONTROL_GLASS},
    {"INVERSE_GLASS", DROVIK_INVERSE_GLASS},
    {"NORMAL_GLASS", DROVIK_NORMAL_GLASS},
};

// Only the four named orientations are listed; NONE is checked just by the static_assert.
const keyword_code orientation_keywords[] = {
    {"TOP", DROVIK_ORIENTATION_TOP},
    {"BOTTOM", DROVIK_ORIENTATION_BOTTOM},
    {"FRONT", DROVIK_ORIENTATION_FRONT},
    {"BACK", DROVIK_ORIENTATION_BACK},
};

// Chase and orientation keywords are round-tripped in both directions, blending keywords only from
// text to number.
TEST(HeaderKeywords, EachCodeIsTheOneItsKeywordReadsAs) {
    for (const keyword_code& k : chase_keywords) {
        SCOPED_TRACE(k.keyword);
        // Out-parameters the chase converter may fill; their values are not checked.
        double height = 0;
        int fall = 0;
        EXPECT_EQ(chase_convert_string_to_number(k.keyword, &height, &fall), k.code);
        EXPECT_EQ(chase_convert_number_to_string(k.code, 0, 0), k.keyword);
    }
    for (const keyword_code& k : blending_keywords) {
        SCOPED_TRACE(k.keyword);
        EXPECT_EQ(convert_translucent_string_to_number(k.keyword), k.code);
    }
    for (const keyword_code& k : orientation_keywords) {
        SCOPED_TRACE(k.keyword);
        EXPECT_EQ(convert_orientation_string_to_number(k.keyword), k.code);
        EXPECT_STREQ(convert_orientation_number_to_string(k.code), k.keyword);
    }
}

// The plane 0x + 0y + 1z + 0 = 0 is the floor with its normal along +z. Points at z = 2, 0 and -2,
// with a tolerance of 1e-6, give front, on and behind.
TEST(HeaderCodes, PlaneSidesAreTheOnesTheMathFamilyReports) {
    const double floor[4] = {0, 0, 1, 0};
    const double above[3] = {0, 0, 2}, on[3] = {5, 5, 0}, below[3] = {0, 0, -2};
    EXPECT_EQ(Drovik_math_get_plane_point_relations(floor, above, 1e-6), DROVIK_PLANE_FRONT);
    EXPECT_EQ(Drovik_math_get_plane_point_relations(floor, on, 1e-6), DROVIK_PLANE_ON);
    EXPECT_EQ(Drovik_math_get_plane_point_relations(floor, below, 1e-6), DROVIK_PLANE_BEHIND);
}

// A world with a camera at x = 50 looking along -x at a wall marked TOP, and an object steered by
// the computer that turns about its own axes and follows a track.
constexpr const char* coded_world =
    "BEGIN_DESIGN:\n"
    "TRACK: rail\n\tCYCLIC: NO\n\t0 0 0\n\t100 0 0\nEND_TRACK: rail\n"
    "CAMERA: eye\n\tLOCATION: 50 0 0\n\tDIRECTION: -1 0 0\n\tVIEW_FIELD: 60\n\tCULLING_DEPTH: 5000\n"
    "\tEYE_DISTANCE: 1\n\tTRACK: NO_TRACK\n\tCHASE: NO_CHASE\n\tCHASE_TYPE: NO_CHASE\n\tCHASE_DISTANCE: 0\n"
    "\tPHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 10 FRICTION: 0 ELASTICITY: 0.5 ROTATION: WORLD_SPACE 0 0 0\n"
    "END_CAMERA: eye\n"
    "BEGIN_MODULE: MAIN\n"
    "\tDYNAMIC: cart\n\t\tMODULE_NAME: cart\n\t\tFATHER: NONE\n\t\tTYPE: regular\n\t\tCONTROL: COMPUTER\n"
    "\t\tTRACK: rail 0 0 0\n\t\tCHASE: NO_CHASE\n\t\tCHASE_TYPE: CHASE_TRACK 0.1\n\t\tCHASE_DISTANCE: 0\n"
    "\t\tPHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 30 FRICTION: 0 ELASTICITY: 0.5 ROTATION: OBJECT_SPACE 0 0 0\n"
    "\t\tMATRIX:\n\t\t\t1 0 0\n\t\t\t0 1 0\n\t\t\t0 0 1\n\t\tLOCATION: 0 0 -40\n\t\tSCALE: 1 1 1\n"
    "\tEND_OBJECT: cart\n"
    "\tPOLYGON: wall\n\t\tORIENTATION: TOP\n\t\tCOLOR: 200 40 40\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
    "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n"
    "\t\t\t0 -10 -10 0 0 100\n\t\t\t0 10 -10 0 0 100\n\t\t\t0 10 10 0 0 100\n\t\t\t0 -10 10 0 0 100\n"
    "END_MODULE: MAIN\n"
    "BEGIN_MODULE: cart\n"
    "\tPOLYGON: body\n\t\tCOLOR: 0 0 200\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
    "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n\t\t\t0 0 0 0 0 100\n\t\t\t1 0 0 0 0 100\n\t\t\t1 1 0 0 0 100\n"
    "END_MODULE: cart\n"
    "END_DESIGN:\n";

// Each test loads its own world into a fresh "codes" working directory, and the engine is shut
// down afterwards.
class HeaderCodesInAWorld : public ::testing::Test {
protected:
    void TearDown() override {
        if (engine_is_initialized()) engine_shutdown();
    }
    void load(const char* text, int flags) {
        // Writes the text as coded.wld in the working directory. If the load fails, the contents
        // of error.log are shown with the failure.
        std::ofstream("coded.wld") << text;
        ASSERT_EQ(Drovik_engine_load_world("coded.wld", "", "", flags), 0) << read_file("error.log");
    }
    temp_work_dir work_{"codes"};
};

TEST_F(HeaderCodesInAWorld, AWorldFileReadsAsTheNamedCodes) {
    load(coded_world, DROVIK_LOAD_VIEWER_MODE);
    DROVIK_HANDLE cart = Drovik_object_get_object_using_name("cart");
    ASSERT_NE(cart, nullptr);
    // The cart's CONTROL: COMPUTER line must read as the header's computer control code.
    EXPECT_EQ(Drovik_object_get_control_type_number(cart), DROVIK_CONTROL_COMPUTER);
    EXPECT_EQ(Drovik_object_get_chase_type(cart), DROVIK_CHASE_TRACK);
    double degrees[3];
    // ROTATION: OBJECT_SPACE in the file gives the object-space code. degrees receives the
    // rotation angles, which are not checked.
    EXPECT_EQ(Drovik_object_get_physics_rotation(cart, degrees), DROVIK_ROTATION_OBJECT_SPACE);
    EXPECT_EQ(Drovik_polygon_get_orientation(Drovik_polygon_get_handle_using_name("wall")), DROVIK_ORIENTATION_TOP);
    EXPECT_EQ(Drovik_engine_is_editor_mode(), 0);
}

TEST_F(HeaderCodesInAWorld, ThePointAndClipCodesFollowTheView) {
    load(coded_world, DROVIK_LOAD_VIEWER_MODE);
    // An offscreen 100 by 100 window, destroyed by plat_window_destroy when the pointer goes out
    // of scope.
    const std::unique_ptr<plat_window, void (*)(DROVIK_WINDOW)> window(plat_window_create_memory(100, 100),
                                                                        plat_window_destroy);
    // A render comes first, so the projection calls below have a camera and a window size to use.
    ASSERT_EQ(Drovik_engine_render(window.get(), nullptr), 0);
    // The camera is at x = 50 looking along -x. The origin is 50 ahead and projects to the centre
    // (50, 50). y = 500 is far off to the side. x = 80 is 30 behind the camera.
    const double ahead[3] = {0, 0, 0}, far_aside[3] = {0, 500, 0}, behind[3] = {80, 0, 0};
    const double behind_aside[3] = {80, 500, 0};
    int pixel[2];
    EXPECT_EQ(Drovik_engine_3D_point_to_2D(ahead, pixel), DROVIK_POINT_IN_VIEW);
    EXPECT_EQ(pixel[0], 50);
    EXPECT_EQ(pixel[1], 50);
    EXPECT_EQ(Drovik_engine_3D_point_to_2D(far_aside, pixel), DROVIK_POINT_OUTSIDE);
    EXPECT_EQ(Drovik_engine_3D_point_to_2D(behind, pixel), DROVIK_POINT_BEHIND);
    EXPECT_EQ(Drovik_engine_3D_point_to_2D(behind_aside, pixel), DROVIK_POINT_BEHIND_OUTSIDE);
    double a_out[3], b_out[3];
    const double near_a[3] = {0, -1, 0}, near_b[3] = {0, 1, 0};
    // An edge wholly in view is kept whole. An edge from the centre to far aside is cut at the
    // view's edge. An edge wholly behind the camera leaves nothing.
    EXPECT_EQ(Drovik_engine_clip_edge(near_a, near_b, a_out, b_out), DROVIK_CLIP_INSIDE);
    EXPECT_EQ(Drovik_engine_clip_edge(ahead, far_aside, a_out, b_out), DROVIK_CLIP_CUT);
    EXPECT_EQ(Drovik_engine_clip_edge(behind, behind_aside, a_out, b_out), DROVIK_CLIP_NOTHING_LEFT);
}

TEST_F(HeaderCodesInAWorld, TheRenderingAndPerspectiveModesStepAsNamed) {
    load(coded_world, DROVIK_LOAD_VIEWER_MODE);
    ASSERT_EQ(Drovik_engine_set_normal_rendering_mode(), 0);
    // Each toggle returns the mode that was in force before it. From normal the order is distance
    // shaded, average colours, colour fill, wire frame, then back to normal.
    for (int old_mode : {DROVIK_RENDER_NORMAL, DROVIK_RENDER_DISTANCE_SHADED, DROVIK_RENDER_AVERAGE_COLOURS,
                         DROVIK_RENDER_COLOUR_FILL, DROVIK_RENDER_WIRE_FRAME, DROVIK_RENDER_NORMAL}) {
        EXPECT_EQ(Drovik_engine_toggle_rendering_mode(), old_mode);
    }
    // The set calls fix the mode, so the next toggle returns that same mode as the one it leaves.
    ASSERT_EQ(Drovik_engine_set_wire_frame_rendering_mode(), 0);
    EXPECT_EQ(Drovik_engine_toggle_rendering_mode(), DROVIK_RENDER_WIRE_FRAME);
    ASSERT_EQ(Drovik_engine_set_color_fill_rendering_mode(), 0);
    EXPECT_EQ(Drovik_engine_toggle_rendering_mode(), DROVIK_RENDER_COLOUR_FILL);

    // Two toggles in a row return the off code and then the automatic code.
    EXPECT_EQ(Drovik_engine_toggle_automatic_perspective_correction(), DROVIK_PERSPECTIVE_AUTOMATIC_OFF);
    EXPECT_EQ(Drovik_engine_toggle_automatic_perspective_correction(), DROVIK_PERSPECTIVE_AUTOMATIC);
    EXPECT_EQ(Drovik_engine_toggle_perspective_correction_accuracy(), DROVIK_PERSPECTIVE_FIXED_SPAN);
    // Setting the exact accuracy switches to fixed-span correction with a span length of 1; a
    // value of 0.5 switches back to automatic.
    Drovik_engine_set_perspective_correction_accuracy(DROVIK_PERSPECTIVE_EXACT);
    EXPECT_EQ(engine_state.perspective_automatic, DROVIK_PERSPECTIVE_FIXED_SPAN);
    EXPECT_EQ(engine_state.span_length, 1);
    Drovik_engine_set_perspective_correction_accuracy(0.5);
    EXPECT_EQ(engine_state.perspective_automatic, DROVIK_PERSPECTIVE_AUTOMATIC);
}

TEST_F(HeaderCodesInAWorld, SpeedUnitsAndANewLightTakeTheNamedValues) {
    load(coded_world, DROVIK_LOAD_VIEWER_MODE);
    // Right after a load the speed units are per second. Each set returns the value the test pins
    // for it: 0 when switching to per step, 1 when switching back.
    EXPECT_EQ(Drovik_object_get_speed_units(), DROVIK_SPEED_PER_SECOND);
    EXPECT_EQ(Drovik_object_set_speed_units(DROVIK_SPEED_PER_STEP), 0);
    EXPECT_EQ(Drovik_object_get_speed_units(), DROVIK_SPEED_PER_STEP);
    EXPECT_EQ(Drovik_object_set_speed_units(DROVIK_SPEED_PER_SECOND), 1);
    EXPECT_EQ(Drovik_object_get_speed_units(), DROVIK_SPEED_PER_SECOND);
    const double at[3] = {0, 0, 100};
    // A new light at (0, 0, 100) gets the default type. The header's pointed default is that type
    // with the directional bit added.
    DROVIK_HANDLE lamp = Drovik_light_create("lamp", at);
    EXPECT_EQ(Drovik_light_get_type_of_light(lamp), DROVIK_LIGHT_DEFAULT);
    EXPECT_EQ(DROVIK_LIGHT_DEFAULT_POINTED_LIGHT, DROVIK_LIGHT_DEFAULT | DROVIK_LIGHT_DIRECTIONAL);
}

// The cart at (0, 0, -40) turned a quarter about the z axis through (10, 0, -40) lands at
// (10, -10, -40); the tree moved by its object's own location puts the cart on the target; its
// events delete or disable it as named.
TEST_F(HeaderCodesInAWorld, TheObjectCodesActAsNamed) {
    load(coded_world, DROVIK_LOAD_VIEWER_MODE);
    DROVIK_HANDLE cart = Drovik_object_get_object_using_name("cart");
    ASSERT_NE(cart, nullptr);
    // The pivot is 10 further along x than the cart.
    const double pivot[3] = {10, 0, -40};
    // Relative to the pivot the cart is at (-10, 0). A positive quarter turn about z takes it to
    // (0, -10), and adding the pivot back gives (10, -10, -40).
    ASSERT_EQ(Drovik_object_rotate_including_sons(cart, 90, DROVIK_TREE_AXIS_Z, DROVIK_SPACE_WORLD,
                                                  DROVIK_TREE_CENTRE_POINT, pivot),
              0);
    double x, y, z;
    ASSERT_EQ(Drovik_object_get_location(cart, &x, &y, &z), 0);
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, -10, 1e-9);
    EXPECT_NEAR(z, -40, 1e-9);
    const double target[3] = {1, 2, 3};
    // With the object as the reference, the tree is moved so the cart's own location lands exactly
    // on the target.
    ASSERT_EQ(Drovik_object_set_location_of_tree(cart, target, DROVIK_TREE_REFERENCE_OBJECT), 0);
    ASSERT_EQ(Drovik_object_get_location(cart, &x, &y, &z), 0);
    EXPECT_NEAR(x, 1, 1e-9);
    EXPECT_NEAR(y, 2, 1e-9);
    EXPECT_NEAR(z, 3, 1e-9);

    // A nonzero first argument sets the event, and the call returns its code. dynamic_do_event
    // runs the event at once, so the test does not wait for it.
    EXPECT_EQ(Drovik_object_set_event(cart, 60000, DROVIK_EVENT_DISABLE), DROVIK_EVENT_DISABLE);
    dynamic_do_event(static_cast<dynamic_object*>(cart));
    EXPECT_EQ(Drovik_object_is_enabled(cart), 0);
    // A first argument of 0 sets no event, and the call returns the no-event code.
    EXPECT_EQ(Drovik_object_set_event(cart, 0, DROVIK_EVENT_DELETE), DROVIK_EVENT_NONE);
    EXPECT_EQ(Drovik_object_set_event(cart, 60000, DROVIK_EVENT_DELETE), DROVIK_EVENT_DELETE);
    dynamic_do_event(static_cast<dynamic_object*>(cart));
    // After the delete event runs, the cart can no longer be found by name.
    EXPECT_EQ(Drovik_object_get_object_using_name("cart"), nullptr);
}

// The wall turned a quarter about each group axis in turn, in editor mode, about the world's
// reference point (the origin): its corner (0, 10, 10) goes where that axis takes it.
TEST_F(HeaderCodesInAWorld, TheGroupAxesTurnAboutTheNamedAxis) {
    struct turn_case {
        int axis;
        double x, y, z;
    };
    // The corner (0, 10, 10) turned a positive quarter: about x, (y, z) = (10, 10) goes to (-10,
    // 10); about y, (x, z) = (0, 10) goes to (10, 0); about z, (x, y) = (0, 10) goes to (-10, 0).
    const turn_case cases[] = {
        {DROVIK_GROUP_AXIS_X, 0, -10, 10},
        {DROVIK_GROUP_AXIS_Y, 10, 10, 0},
        {DROVIK_GROUP_AXIS_Z, -10, 0, 10},
    };
    for (const turn_case& c : cases) {
        SCOPED_TRACE(c.axis);
        // The world is reloaded for each axis, so every turn starts from the file's coordinates
        // and not from the previous turn's result.
        load(coded_world, DROVIK_LOAD_EDITOR_MODE);
        ASSERT_EQ(Drovik_engine_is_editor_mode(), 1);
        DROVIK_HANDLE wall = Drovik_polygon_get_handle_using_name("wall");
        ASSERT_EQ(Drovik_group_rotate(nullptr, 90, DROVIK_SPACE_WORLD, c.axis), 0);
        double corner[3];
        // The first point's next's next is the third point listed in the file, the corner (0, 10,
        // 10).
        ASSERT_EQ(Drovik_point_get_xyz(Drovik_point_get_next_point(Drovik_point_get_next_point(
                                           Drovik_polygon_get_first_point(wall))),
                                       corner),
                  0);
        EXPECT_NEAR(corner[0], c.x, 1e-9);
        EXPECT_NEAR(corner[1], c.y, 1e-9);
        EXPECT_NEAR(corner[2], c.z, 1e-9);
    }
}

// A square at x = 0 (y and z from -10 to 10) whose points run -y to +y along the bottom, then up:
// textured, and a plain one in its own colour; the dynamic object "cart" when asked for.
std::string square_world(bool with_object) {
    // An empty string when no object is asked for, so the design then holds only the two polygons.
    const std::string cart = with_object
                                 ? "\tDYNAMIC: cart\n\t\tMODULE_NAME: cart\n\t\tFATHER: NONE\n\t\tTYPE: regular\n"
                                   "\t\tCONTROL: COMPUTER\n\t\tTRACK: NO_TRACK\n\t\tCHASE: NO_CHASE\n"
                                   "\t\tCHASE_TYPE: NO_CHASE\n\t\tCHASE_DISTANCE: 0\n"
                                   "\t\tPHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 30 FRICTION: 0 ELASTICITY: 0.5 "
                                   "ROTATION: OBJECT_SPACE 0 0 0\n"
                                   "\t\tMATRIX:\n\t\t\t1 0 0\n\t\t\t0 1 0\n\t\t\t0 0 1\n\t\tLOCATION: 0 0 -40\n"
                                   "\t\tSCALE: 1 1 1\n\tEND_OBJECT: cart\n"
                                 : "";
    // The cart module is added only together with its DYNAMIC entry; without an object both
    // strings are empty.
    const std::string cart_module = with_object
                                        ? "BEGIN_MODULE: cart\n\tPOLYGON: body\n\t\tCOLOR: 0 0 200\n"
                                          "\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
                                          "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n\t\t\t0 0 0 0 0 100\n"
                                          "\t\t\t1 0 0 0 0 100\n\t\t\t1 1 0 0 0 100\nEND_MODULE: cart\n"
                                        : "";
    return "BEGIN_DESIGN:\nBEGIN_MODULE: MAIN\n" + cart +
           "\tPOLYGON: textured\n\t\tCOLOR: 200 40 40\n\t\tBITMAP: tex\n\t\tTRANSPARENT: -1\n"
           "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n"
           "\t\t\t0 -10 -10 0 0 100\n\t\t\t0 10 -10 7 0 100\n\t\t\t0 10 10 7 7 100\n\t\t\t0 -10 10 0 7 100\n"
           "\tPOLYGON: plain\n\t\tCOLOR: 90 120 60\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
           "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n"
           "\t\t\t0 30 0 0 0 100\n\t\t\t0 40 0 0 0 100\n\t\t\t0 40 10 0 0 100\n"
           "END_MODULE: MAIN\n" +
           cart_module + "END_DESIGN:\n";
}

// Writes an 8 by 8, 8-bit image with a two-entry palette, alternating entries 0 and 1, as tex.bmp,
// the file the square's "BITMAP: tex" line names.
void write_texture() {
    bmp_image image;
    image.width = image.height = 8;
    image.bits = 8;
    image.palette = {0x202020, 0xE0E0E0};
    for (int i = 0; i < 64; ++i) image.pixels.push_back(static_cast<uint32_t>(i % 2));
    std::ofstream("tex.bmp", std::ios::binary) << bmp_bytes(image);
}

// Checks the colour and brightness of the first point of the named polygon.
void expect_point_colour(const char* polygon_name, int red, int green, int blue, double brightness) {
    DROVIK_HANDLE point = Drovik_polygon_get_first_point(Drovik_polygon_get_handle_using_name(polygon_name));
    unsigned char rgb[3] = {};
    ASSERT_EQ(Drovik_point_get_rgb(point, rgb), 0);
    EXPECT_EQ(rgb[0], red);
    EXPECT_EQ(rgb[1], green);
    EXPECT_EQ(rgb[2], blue);
    EXPECT_DOUBLE_EQ(Drovik_point_get_brightness(point), brightness);
}

// The grey flags colour the points of bitmap polygons only; every point keeps the file's brightness.
TEST_F(HeaderCodesInAWorld, TheGreyPointFlagsColourTexturedPointsAndKeepTheirBrightness) {
    struct grey_case {
        int flags;
        int grey;
    };
    // With no grey flag, textured points stay at 255. Each grey flag sets its own grey level, and
    // with both flags set the dark grey level is used.
    const grey_case cases[] = {
        {DROVIK_LOAD_VIEWER_MODE, 255},
        {DROVIK_LOAD_GREY_POINTS, 146},
        {DROVIK_LOAD_DARK_GREY_POINTS, 116},
        {DROVIK_LOAD_GREY_POINTS | DROVIK_LOAD_DARK_GREY_POINTS, 116},
    };
    write_texture();
    for (const grey_case& c : cases) {
        SCOPED_TRACE(c.flags);
        load(square_world(false).c_str(), c.flags);
        expect_point_colour("textured", c.grey, c.grey, c.grey, 100);
        // The plain polygon has no bitmap, so it keeps its file colour 90 120 60 under every flag.
        expect_point_colour("plain", 90, 120, 60, 100);
    }
}

// A location chase puts the chaser on its target plus the offset in one step, whatever its softness.
TEST_F(HeaderCodesInAWorld, ALocationChaseIgnoresTheSoftness) {
    const double offset[3] = {1, 2, 3};
    // The softness values span from 0 to 1. The results below must be the same for each.
    for (double softness : {0.0, 0.3, 1.0}) {
        SCOPED_TRACE(softness);
        load(square_world(true).c_str(), DROVIK_LOAD_VIEWER_MODE);
        DROVIK_HANDLE cart = Drovik_object_get_object_using_name("cart");
        DROVIK_HANDLE eye = Drovik_camera_get_first_camera();
        // The camera is placed at (50, 5, 5). One advance of the location chase with offset (1, 2,
        // 3) puts the cart at (51, 7, 8).
        ASSERT_EQ(Drovik_camera_set_location(eye, 50, 5, 5), 1);
        ASSERT_EQ(Drovik_object_set_chase_type(cart, DROVIK_CHASE_LOCATION), 0);
        ASSERT_EQ(Drovik_object_set_camera_to_chase(cart, eye), 0);
        ASSERT_EQ(Drovik_object_set_chase_offset(cart, offset), 0);
        // The setter returns the softness it stored.
        ASSERT_EQ(Drovik_object_set_chase_softness(cart, softness), softness);
        ASSERT_EQ(Drovik_object_advance(cart), 0);
        double x, y, z;
        ASSERT_EQ(Drovik_object_get_location(cart, &x, &y, &z), 0);
        EXPECT_DOUBLE_EQ(x, 51);
        EXPECT_DOUBLE_EQ(y, 7);
        EXPECT_DOUBLE_EQ(z, 8);

        // The camera now chases the cart at (51, 7, 8) with the same offset, so one advance puts
        // it at (52, 9, 11).
        ASSERT_EQ(Drovik_camera_set_chase_type(eye, DROVIK_CHASE_LOCATION), 0);
        ASSERT_EQ(Drovik_camera_set_object_to_chase(eye, cart), 1);
        ASSERT_EQ(Drovik_camera_set_chase_offset(eye, offset), 0);
        ASSERT_EQ(Drovik_camera_set_chase_softness(eye, softness), softness);
        ASSERT_EQ(Drovik_camera_advance(eye), 0);
        ASSERT_EQ(Drovik_camera_get_location(eye, &x, &y, &z), 1);
        EXPECT_DOUBLE_EQ(x, 52);
        EXPECT_DOUBLE_EQ(y, 9);
        EXPECT_DOUBLE_EQ(z, 11);
    }
}

// Twice the area the window pixels of the points enclose, positive when they are seen to run
// counter-clockwise (window y runs down).
double seen_turn(const std::vector<std::array<double, 3>>& points) {
    // Shoelace sum over consecutive pairs of window pixels, with the last pixel paired back to the
    // first. Both y values are negated, so the sign follows the usual orientation with y upwards.
    double twice_area = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        int a[2], b[2];
        EXPECT_EQ(Drovik_engine_3D_point_to_2D(points[i].data(), a), DROVIK_POINT_IN_VIEW);
        EXPECT_EQ(Drovik_engine_3D_point_to_2D(points[(i + 1) % points.size()].data(), b), DROVIK_POINT_IN_VIEW);
        twice_area += static_cast<double>(a[0]) * -b[1] - static_cast<double>(b[0]) * -a[1];
    }
    return twice_area;
}

// The square is drawn from the side its points are seen to run clockwise from, the side its plane's
// normal points to, and not from the other.
TEST_F(HeaderCodesInAWorld, APolygonIsDrawnFromTheSideItsPointsRunClockwise) {
    struct side_case {
        double eye_x;
        bool drawn;
    };
    // From x = 50 the square is seen from the side it is not drawn from; from x = -50 it is drawn.
    const side_case cases[] = {{50, false}, {-50, true}};
    const std::vector<std::array<double, 3>> square = {{0, -10, -10}, {0, 10, -10}, {0, 10, 10}, {0, -10, 10}};
    write_texture();
    for (const side_case& c : cases) {
        SCOPED_TRACE(c.eye_x);
        load(square_world(false).c_str(), DROVIK_LOAD_VIEWER_MODE);
        DROVIK_HANDLE eye = Drovik_camera_get_first_camera();
        ASSERT_EQ(Drovik_camera_set_location(eye, c.eye_x, 0, 0), 1);
        // The camera is aimed at the origin, the centre of the square.
        ASSERT_EQ(Drovik_camera_point_at(eye, 0, 0, 0), 0);
        const std::unique_ptr<plat_window, void (*)(DROVIK_WINDOW)> window(plat_window_create_memory(64, 64),
                                                                            plat_window_destroy);
        // On a black background, a drawn square makes the centre pixel differ from the corner
        // pixel (0, 0), which the square is expected not to cover.
        ASSERT_EQ(Drovik_engine_set_background_color(0, 0, 0), 0);
        ASSERT_EQ(Drovik_engine_render(window.get(), eye), 0);
        EXPECT_EQ(plat_window_pixel(window.get(), 32, 32) != plat_window_pixel(window.get(), 0, 0), c.drawn);
        // A negative turn means the points are seen running clockwise in the window.
        EXPECT_EQ(seen_turn(square) < 0, c.drawn);
        double plane[4];
        ASSERT_EQ(Drovik_polygon_get_plane(Drovik_polygon_get_handle_using_name("textured"), plane), 0);
        // At the eye (x, 0, 0) the plane value is a * x + d, since the b and c terms vanish. It is
        // positive when the eye is on the side the normal points to.
        EXPECT_EQ(plane[0] * c.eye_x + plane[3] > 0, c.drawn);
    }
}

// The field of view spans the frame's width: at 90 degrees a point as far aside as ahead lies on
// the left or right edge, and the height sees as many degrees per pixel.
TEST_F(HeaderCodesInAWorld, TheFieldOfViewSpansTheFramesWidth) {
    struct view_case {
        double y, z;
        int where;
    };
    const view_case cases[] = {
        {48, 0, DROVIK_POINT_IN_VIEW},  {-48, 0, DROVIK_POINT_IN_VIEW}, {52, 0, DROVIK_POINT_OUTSIDE},
        {-52, 0, DROVIK_POINT_OUTSIDE}, {0, 20, DROVIK_POINT_IN_VIEW},  {0, -20, DROVIK_POINT_IN_VIEW},
        {0, 30, DROVIK_POINT_OUTSIDE},  {0, -30, DROVIK_POINT_OUTSIDE},
    };
    load(coded_world, DROVIK_LOAD_VIEWER_MODE);
    DROVIK_HANDLE eye = Drovik_camera_get_first_camera();
    // The setter returns the new field of view.
    ASSERT_EQ(Drovik_camera_set_zoom(eye, 90), 90);
    // A 100 by 50 frame: at 90 degrees across 100 pixels, the half-angle across is 45 degrees. At
    // 50 ahead the side edges are at y = ±50, so 48 is in view and 52 is not. The 50 rows span 45
    // degrees, a half-angle of 22.5 degrees, giving about ±20.7 at that distance, so z = 20 is in
    // view and 30 is not.
    const std::unique_ptr<plat_window, void (*)(DROVIK_WINDOW)> window(plat_window_create_memory(100, 50),
                                                                        plat_window_destroy);
    ASSERT_EQ(Drovik_engine_render(window.get(), eye), 0);
    for (const view_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << ", " << c.z);
        const double point[3] = {0, c.y, c.z};
        int pixel[2];
        EXPECT_EQ(Drovik_engine_3D_point_to_2D(point, pixel), c.where);
    }
}

// The z-buffer as each kind of load leaves it, and an object made from a file turning it on.
TEST_F(HeaderCodesInAWorld, EachKindOfLoadLeavesItsZBuffer) {
    struct zbuffer_case {
        const char* what;
        bool with_object;
        int flags;
        int zbuffer;
    };
    // Only a viewer load that has a dynamic object and no z-buffer-off flag leaves the z-buffer
    // on. Every editor load leaves it off.
    const zbuffer_case cases[] = {
        {"viewer, an object", true, DROVIK_LOAD_VIEWER_MODE, 1},
        {"viewer, no object", false, DROVIK_LOAD_VIEWER_MODE, 0},
        {"viewer, z-buffer off", true, DROVIK_LOAD_ZBUFFER_OFF, 0},
        {"editor", true, DROVIK_LOAD_EDITOR_MODE, 0},
        {"editor, z-buffer off", true, DROVIK_LOAD_EDITOR_MODE | DROVIK_LOAD_ZBUFFER_OFF, 0},
    };
    write_texture();
    for (const zbuffer_case& c : cases) {
        SCOPED_TRACE(c.what);
        load(square_world(c.with_object).c_str(), c.flags);
        EXPECT_EQ(Drovik_engine_is_zbuffer(), c.zbuffer);
    }
    // A null file name loads an empty world with the z-buffer off.
    ASSERT_EQ(Drovik_engine_load_world(nullptr, "", "", DROVIK_LOAD_VIEWER_MODE), 0);
    EXPECT_EQ(Drovik_engine_is_zbuffer(), 0);
    std::ofstream("thing.wld") << square_world(false);
    // Creating an object from a world file turns the z-buffer on, as a viewer load with an object
    // does.
    ASSERT_NE(Drovik_object_create_from_file("thing.wld"), nullptr);
    EXPECT_EQ(Drovik_engine_is_zbuffer(), 1);
}

}  // namespace
