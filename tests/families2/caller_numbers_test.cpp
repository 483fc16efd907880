// Numbers no caller should pass (NaN, infinities, values whose arithmetic leaves an int), through
// the exports of a loaded text world: each is refused with its line and leaves the stored value as
// it was, or is worked out in full width; none reaches undefined arithmetic.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../render/images/bitmap_fixture.h"
#include "drovik.h"
#include "foundation/engine_globals.h"
#include "startup.h"

namespace {

// A text world of one module holding the polygons.
std::string world_text(const std::string& polygons) {
    // Wraps the polygon blocks in one design holding a single module called main.
    return "BEGIN_DESIGN:\nBEGIN_MODULE: main\n" + polygons + "END_MODULE: main\nEND_DESIGN:\n";
}

// A polygon block without bitmap; each point line is x y z, bitmap x and y, and percent.
std::string polygon_text(const std::string& name, const std::vector<std::string>& points) {
    // Every polygon is a plain colour with no bitmap, no transparent index, no rotation and no
    // light diminution.
    std::string text = "\tPOLYGON: " + name +
                       "\n\t\tCOLOR: 100 150 200\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
                       "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: " +
                       std::to_string(points.size()) + "\n";
    // The count written under NUM_OF_POINTS is the number of point lines given.
    for (const std::string& p : points) text += "\t\t\t" + p + "\n";
    return text;
}

// Writes the characters as bytes, with no terminating zero.
void write_world(const char* file, const std::string& text) { write_file(file, bytes(text.begin(), text.end())); }

class CallerNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        // A floor of 200 x 200 at height 0 and a wall at its far side.
        write_world("numbers.wld",
                    world_text(polygon_text("floor", {"-100 -100 0 0 0 100", "100 -100 0 1 0 100", "100 100 0 1 1 100",
                                                      "-100 100 0 0 1 100"}) +
                               polygon_text("wall", {"-100 100 0 0 0 50", "100 100 0 1 0 50", "100 100 100 1 1 50"})));
        // Every test starts from this world of floor and wall.
        ASSERT_EQ(Drovik_engine_load_world("numbers.wld", ".", ".", 4), 0);
        floor_ = Drovik_polygon_get_handle_using_name("floor");
        ASSERT_NE(floor_, nullptr);
        // Marks how much of the log loading wrote, so new_log reports only what the test itself
        // writes.
        seen_ = log().size();
    }
    void TearDown() override {
        // Only shut down if the engine was started, which a failed load may not have done.
        if (engine_is_initialized()) engine_shutdown();
    }

    // Reads error.log from the working folder each time, so it sees every line appended since the
    // last read.
    std::string log() { return read_file(work_.dir() / "error.log"); }
    // The report lines written since the last call.
    std::string new_log() {
        const std::string text = log();
        // The min keeps substr in range if the log is shorter than what was seen; a larger
        // position would make substr throw out_of_range.
        const std::string tail = text.substr(std::min(seen_, text.size()));
        seen_ = text.size();
        return tail;
    }

    temp_work_dir work_{"numbers"};
    DROVIK_HANDLE floor_ = nullptr;
    size_t seen_ = 0;
};

TEST_F(CallerNumbers, BrightnessesThatAreNoNumbersAreRefused) {
    // Sets a known 50 first. The new_log call after the reads drops anything logged before the
    // loop.
    ASSERT_EQ(Drovik_polygon_set_brightness(floor_, 50), 0);
    DROVIK_HANDLE corner = Drovik_polygon_get_first_point(floor_);
    const double before = Drovik_polygon_get_brightness(floor_);
    const double point_before = Drovik_point_get_brightness(corner);
    new_log();
    // NaN and both infinities are refused by the polygon setter and by the point setter, each with
    // its own line, and neither stored brightness moves.
    for (double value : {NAN, INFINITY, -INFINITY}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Drovik_polygon_set_brightness(floor_, value), -1);
        EXPECT_EQ(new_log(), "Drovik_polygon_set_brightness: number out of range\n");
        EXPECT_EQ(Drovik_point_set_brightness(corner, value), -1);
        EXPECT_EQ(new_log(), "Drovik_point_set_brightness: number out of range\n");
        EXPECT_EQ(Drovik_polygon_get_brightness(floor_), before);
        EXPECT_EQ(Drovik_point_get_brightness(corner), point_before);
    }
    EXPECT_EQ(Drovik_polygon_set_brightness(floor_, 1e308), 0) << "a finite percent above 400 is the brightest";
    EXPECT_EQ(new_log(), "");
}

// A point's place and bitmap cords that are no numbers are refused: the wall would vanish from
// the frames while picking still found it.
TEST_F(CallerNumbers, PointPlacesAndCordsThatAreNoNumbersAreRefused) {
    DROVIK_HANDLE corner = Drovik_polygon_get_first_point(floor_);
    double place[3], cords[2];
    ASSERT_EQ(Drovik_point_get_xyz(corner, place), 0);
    ASSERT_EQ(Drovik_point_get_bitmap_xy(corner, cords), 0);
    new_log();
    for (double value : {NAN, INFINITY, -INFINITY}) {
        SCOPED_TRACE(value);
        // Only one component is bad in each array, yet that alone refuses the whole point.
        const double xyz[3] = {0, value, 0};
        EXPECT_EQ(Drovik_point_set_xyz(corner, xyz), -1);
        EXPECT_EQ(new_log(), "Drovik_point_set_xyz: number out of range\n");
        const double xy[2] = {value, 0.5};
        EXPECT_EQ(Drovik_point_set_bitmap_xy(corner, floor_, xy), -1);
        EXPECT_EQ(new_log(), "Drovik_point_set_bitmap_xy : number out of range\n");
        double now[3], cords_now[2];
        ASSERT_EQ(Drovik_point_get_xyz(corner, now), 0);
        ASSERT_EQ(Drovik_point_get_bitmap_xy(corner, cords_now), 0);
        // Comparing the full triples shows nothing was written, not even the good components.
        EXPECT_EQ(std::vector<double>(now, now + 3), std::vector<double>(place, place + 3));
        EXPECT_EQ(std::vector<double>(cords_now, cords_now + 2), std::vector<double>(cords, cords + 2));
    }
    const double far[3] = {1e308, -1e308, 0};
    EXPECT_EQ(Drovik_point_set_xyz(corner, far), 0) << "finite places are the caller's to choose";
    EXPECT_EQ(new_log(), "");
}

// Wrapping a bitmap over members needs repeats and a box that are numbers: every wrap export
// refuses the others with its line and leaves the cords as they were.
TEST_F(CallerNumbers, BitmapWrapsNeedRepeatsAndBoxesThatAreNumbers) {
    // A 4 × 4 single-colour bitmap, loaded into the running world so there is something to wrap.
    std::vector<rgb8> pixels(16, exact(80, 160, 40));
    write_file("grass.bmp", make_bmp(4, 4, 24, 40, pixels));
    DROVIK_HANDLE grass = Drovik_bitmap_load("grass.bmp", -1);
    ASSERT_NE(grass, nullptr);
    DROVIK_HANDLE corner = Drovik_polygon_get_first_point(floor_);
    double cords[2];
    ASSERT_EQ(Drovik_point_get_bitmap_xy(corner, cords), 0);
    // A box around floor and wall: x and y from -100 to 100, z from 0 to 100.
    const double low[3] = {-100, -100, 0}, high[3] = {100, 100, 100};
    const double nan3[3] = {NAN, 0, 0}, inf3[3] = {0, INFINITY, 0};
    const struct {
        const char* what;
        std::function<int()> wrap;
        const char* line;
    } refused[] = {
        {"group repeat x NaN", [&] { return Drovik_group_wrap_a_bitmap(nullptr, grass, NAN, 1); },
         "Drovik_group_match_bitmap: number out of range\n"},
        {"group repeat y inf", [&] { return Drovik_group_wrap_a_bitmap(nullptr, grass, 1, INFINITY); },
         "Drovik_group_match_bitmap: number out of range\n"},
        {"group repeat x -inf", [&] { return Drovik_group_wrap_a_bitmap(nullptr, grass, -INFINITY, 1); },
         "Drovik_group_match_bitmap: number out of range\n"},
        {"fixed repeat y NaN", [&] { return Drovik_group_wrap_a_bitmap_fixed(nullptr, grass, 1, NAN, low, high); },
         "Drovik_group_wrap_a_bitmap_fixed: number out of range\n"},
        {"fixed low NaN", [&] { return Drovik_group_wrap_a_bitmap_fixed(nullptr, grass, 1, 1, nan3, high); },
         "Drovik_group_wrap_a_bitmap_fixed: number out of range\n"},
        {"fixed high inf", [&] { return Drovik_group_wrap_a_bitmap_fixed(nullptr, grass, 1, 1, low, inf3); },
         "Drovik_group_wrap_a_bitmap_fixed: number out of range\n"},
        {"polygon repeat x inf",
         [&] { return Drovik_polygon_wrap_a_bitmap_fixed(floor_, grass, INFINITY, 1, low, high); },
         "Drovik_polygon_wrap_a_bitmap_fixed: number out of range\n"},
        {"polygon high NaN", [&] { return Drovik_polygon_wrap_a_bitmap_fixed(floor_, grass, 1, 1, low, nan3); },
         "Drovik_polygon_wrap_a_bitmap_fixed: number out of range\n"},
    };
    new_log();
    // Each case names what is bad, makes the call and gives the line it must log. The group wrap
    // reports under Drovik_group_match_bitmap.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.wrap(), -1);
        EXPECT_EQ(new_log(), c.line);
        double now[2];
        ASSERT_EQ(Drovik_point_get_bitmap_xy(corner, now), 0);
        // After each refusal, the floor's first corner keeps its bitmap cords.
        EXPECT_EQ(std::vector<double>(now, now + 2), std::vector<double>(cords, cords + 2));
    }
    // Finite repeats of 2 pass without a log line.
    EXPECT_EQ(Drovik_group_wrap_a_bitmap(nullptr, grass, 2, 2), 0);
    EXPECT_EQ(new_log(), "");
}

// The reader gives every point the brightness fitted through the first three; at a point far away
// that lands far past the darkest shade, and is taken to the darkest.
TEST_F(CallerNumbers, AFittedBrightnessFarOutOfRangeIsTheDarkestShade) {
    // The first three points fix the fit: brightness 100 at (0,0) and (100,0) and 0 at (100,1)
    // give 100 - 100y. The fourth point, at y 9999999990, fits to about -1e12 and is taken to 0,
    // and its own 100 is not used.
    write_world("long.wld", world_text(polygon_text("long", {"0 0 0 0 0 100", "100 0 0 1 0 100", "100 1 0 1 1 0",
                                                             "0 9999999990 0 0 1 100"})));
    ASSERT_EQ(Drovik_engine_load_world("long.wld", ".", ".", 4), 0);
    DROVIK_HANDLE polygon = Drovik_polygon_get_handle_using_name("long");
    ASSERT_NE(polygon, nullptr);
    int far_points = 0;
    for (DROVIK_HANDLE pt = Drovik_polygon_get_first_point(polygon); pt; pt = Drovik_point_get_next_point(pt)) {
        double xyz[3];
        ASSERT_EQ(Drovik_point_get_xyz(pt, xyz), 0);
        // Only the fourth point lies beyond 1e9 in y.
        if (xyz[1] < 1e9) continue;
        ++far_points;
        EXPECT_EQ(Drovik_point_get_brightness(pt), 0.0);
    }
    EXPECT_EQ(far_points, 1);
    const double mean = Drovik_polygon_get_brightness(polygon);
    // The polygon's mean stays within 0 to 100, and a frame still renders.
    EXPECT_GE(mean, 0.0);
    EXPECT_LE(mean, 100.0);
    EXPECT_EQ(Drovik_engine_render(nullptr, nullptr), 0);
}

TEST_F(CallerNumbers, LightingAGroupNeedsBrightnessesThatFitAnInt) {
    const double down[3] = {0, 0, -1};
    // Lighting from straight down with ambient 50 and factor 0 gives the brightness that every
    // refusal must leave alone.
    ASSERT_EQ(Drovik_group_light_group(nullptr, down, 50, 0), 0);
    const double before = Drovik_polygon_get_brightness(floor_);
    new_log();
    const struct {
        double ambient, factor;
    } refused[] = {{NAN, 0}, {0, NAN}, {INFINITY, 0}, {0, -INFINITY}, {1e308, 0}, {-1e308, 0},
                   {0, 1e308}, {2147483647.0, 1}, {-2147483648.5, 1}};
    // Each pair is refused for a non-number, a value far outside an int, or a value at the edge.
    // 2147483647 with factor 1 is refused while 2147483646 with factor 1 passes further on, and
    // -2147483648.5 lies below INT_MIN.
    for (const auto& c : refused) {
        SCOPED_TRACE(testing::Message() << c.ambient << " " << c.factor);
        EXPECT_EQ(Drovik_group_light_group(nullptr, down, c.ambient, c.factor), -1);
        EXPECT_EQ(new_log(), "Drovik_group_light_group: number out of range\n");
        EXPECT_EQ(Drovik_polygon_get_brightness(floor_), before);
    }
    const double nowhere[3] = {NAN, 0, -1};
    // A NaN direction gets its own line, separate from the numbers check.
    EXPECT_EQ(Drovik_group_light_group(nullptr, nowhere, 50, 10), -1);
    EXPECT_EQ(new_log(), "Drovik_group_light_group: bad direction\n");
    EXPECT_EQ(Drovik_group_light_group(nullptr, down, 2147483646.0, 1), 0) << "the largest brightness still fits";
    EXPECT_EQ(new_log(), "");
}

TEST_F(CallerNumbers, TheEngineBrightnessIsStoredNegatedSoIntMinIsRefused) {
    // 3 is a known value. INT_MIN is refused because its negation does not fit an int, and 3
    // stays.
    ASSERT_EQ(Drovik_engine_set_brightness(3), 0);
    EXPECT_EQ(Drovik_engine_set_brightness(INT_MIN), -1);
    EXPECT_EQ(new_log(), "Drovik_engine_set_brightness: number out of range\n");
    EXPECT_EQ(Drovik_engine_get_brightness(), 3);
    // The far ends are kept, and what adds to them (the steps, the shades of a frame) stays in range.
    for (int value : {INT_MAX, -INT_MAX}) {
        SCOPED_TRACE(value);
        // INT_MAX and -INT_MAX are both kept, and a frame renders at each.
        ASSERT_EQ(Drovik_engine_set_brightness(value), 0);
        EXPECT_EQ(Drovik_engine_get_brightness(), value);
        EXPECT_EQ(Drovik_engine_render(nullptr, nullptr), 0);
    }
    // From -INT_MAX one decrease gives -16, and from INT_MAX one increase gives 16.
    ASSERT_EQ(Drovik_engine_decrease_brightness(), 0);
    EXPECT_EQ(Drovik_engine_get_brightness(), -16);
    ASSERT_EQ(Drovik_engine_set_brightness(INT_MAX), 0);
    ASSERT_EQ(Drovik_engine_increase_brightness(), 0);
    EXPECT_EQ(Drovik_engine_get_brightness(), 16);
}

TEST_F(CallerNumbers, TextureAnimationSpeedsStayFiniteDurations) {
    std::vector<rgb8> pixels(16, exact(80, 160, 40));
    write_file("grass.bmp", make_bmp(4, 4, 24, 40, pixels));
    DROVIK_HANDLE grass = Drovik_bitmap_load("grass.bmp", -1);
    DROVIK_HANDLE walk = Drovik_animation_create("walk");
    ASSERT_EQ(Drovik_animation_add_bitmap(walk, 1, grass, -1), 0);
    // The default time of the single frame, which every refusal must leave as it is.
    const unsigned before = Drovik_animation_get_frame_time(walk, 0);
    new_log();
    const struct {
        void (*change)(DROVIK_HANDLE, double);
        double value;
        const char* line;
    } refused[] = {
        {Drovik_animation_factor_speed, NAN, "animation_factor_speed: factor out of range !!!\n"},
        {Drovik_animation_factor_speed, INFINITY, "animation_factor_speed: factor out of range !!!\n"},
        {Drovik_animation_factor_speed, 1e308, "animation_factor_speed: factor out of range !!!\n"},
        {Drovik_animation_factor_speed, 5e9, "animation_factor_speed: factor out of range !!!\n"},
        {Drovik_animation_set_speed, NAN, "animation_set_speed: speed out of range !!!\n"},
        {Drovik_animation_set_speed, INFINITY, "animation_set_speed: speed out of range !!!\n"},
        {Drovik_animation_set_speed, 1e308, "animation_factor_speed: factor out of range !!!\n"},
    };
    // Each change must log its line and leave frame 0's time alone. 5e9 is finite yet refused, and
    // set_speed with 1e308 is reported under factor_speed.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.value);
        c.change(walk, c.value);
        EXPECT_EQ(new_log(), c.line);
        EXPECT_EQ(Drovik_animation_get_frame_time(walk, 0), before);
    }
    Drovik_animation_factor_speed(walk, 2);
    // A factor of 2 doubles the time.
    EXPECT_EQ(Drovik_animation_get_frame_time(walk, 0), 2 * before);
}

TEST_F(CallerNumbers, ColoursFarOutsideTheBytesStillFindTheNearestEntry) {
    const std::vector<rgb8> pixels = {exact(0, 0, 0), exact(248, 0, 0), exact(0, 248, 0), exact(248, 248, 248)};
    // An 8-bit 2 × 2 picture whose four pixels give a four-entry palette: black, red, green and a
    // 248 grey.
    write_file("four.bmp", make_bmp(2, 2, 8, 40, pixels));
    DROVIK_HANDLE four = Drovik_bitmap_load("four.bmp", -1);
    ASSERT_NE(four, nullptr);
    const struct {
        int r, g, b, index;
    } cases[] = {{INT_MIN, INT_MIN, INT_MIN, 0}, {INT_MAX, 0, 0, 1},          {INT_MAX, INT_MIN, INT_MIN, 1},
                 {0, INT_MAX, 0, 2},             {INT_MAX, INT_MAX, INT_MAX, 3}, {INT_MIN, INT_MAX, INT_MIN, 2}};
    // Distances from components at INT_MIN or INT_MAX must still rank correctly. INT_MAX red with
    // green and blue at INT_MIN is nearest 248,0,0, entry 1, and INT_MIN, INT_MAX, INT_MIN is
    // nearest entry 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
        EXPECT_EQ(Drovik_bitmap_rgb_color_to_index(four, c.r, c.g, c.b), c.index);
    }
}

// Window pixels at the ends of an int are worked out in full width: every export that picks under
// a pixel agrees with the others on what is there.
TEST_F(CallerNumbers, PixelsAtTheEndsOfAnIntArePickedAlike) {
    // Renders once before any picking.
    ASSERT_EQ(Drovik_engine_render(nullptr, nullptr), 0);
    DROVIK_HANDLE eye = Drovik_camera_get_current();
    ASSERT_NE(eye, nullptr);
    const int far[][2] = {{INT_MIN, 150}, {150, INT_MIN}, {INT_MAX, 150}, {150, INT_MAX}, {INT_MIN, INT_MAX}};
    // For each pixel at an end of an int, a 0 from 2D_point_to_3D must come with a polygon. The
    // object, polygon and mark exports must then agree with that result.
    for (const auto& p : far) {
        SCOPED_TRACE(testing::Message() << p[0] << " " << p[1]);
        double point[3] = {1, 1, 1};
        DROVIK_HANDLE object = nullptr, polygon = nullptr;
        const int found = Drovik_engine_2D_point_to_3D(p[0], p[1], point, &object, &polygon);
        EXPECT_EQ(found == 0, polygon != nullptr);
        EXPECT_EQ(Drovik_engine_get_object_at_point_2D(p[0], p[1]), object);
        EXPECT_EQ(Drovik_engine_get_polygon_at_point_2D(p[0], p[1]), polygon);
        EXPECT_EQ(Drovik_engine_mark_polygon_at_point(p[0], p[1]), found);
        const double ground[4] = {0, 0, 1, 0};
        double at[3];
        const int met = Drovik_engine_2D_point_to_3D_point_on_plane(p[0], p[1], ground, at);
        // The ground plane may or may not be met, but the result must be one of the two codes.
        EXPECT_TRUE(met == 0 || met == -1);
    }
    for (const auto& p : far) {
        SCOPED_TRACE(testing::Message() << p[0] << " " << p[1]);
        const int found = Drovik_engine_2D_point_to_3D(p[0], p[1], nullptr, nullptr, nullptr);
        // With null outs the call still returns its code, and moving or pointing the camera under
        // the same pixel returns that same code.
        EXPECT_EQ(Drovik_camera_move_toward_point_2D(eye, p[0], p[1], 0), found);
        EXPECT_EQ(Drovik_camera_point_at_2D(eye, p[0], p[1]), found);
    }
    // The rectangle's middle and width are worked out in full: (INT_MIN + INT_MAX) / 2 is 0.
    double wide[3], narrow[3];
    // Only the return codes are compared. The -1..1 rectangle and the full int range share the
    // middle 0.
    const int small = Drovik_camera_get_location_to_fit_rectangle(eye, -1, -1, 1, 1, narrow);
    EXPECT_EQ(Drovik_camera_get_location_to_fit_rectangle(eye, INT_MIN, INT_MIN, INT_MAX, INT_MAX, wide), small);
}

TEST_F(CallerNumbers, MarginsAndPlacesOfPastedBitmapsAreWorkedOutInFull) {
    DROVIK_WINDOW window = Drovik_engine_get_default_rendering_window_hwnd();
    DROVIK_SURFACE logo = Drovik_engine_get_logo();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(logo, nullptr);
    // A margin of 10 gives 1. At INT_MAX, INT_MIN and INT_MIN / 2 + 1 the logo paste gives 0 and
    // the paste of resource 1000 gives -1, while that resource at 10 gives 0.
    EXPECT_EQ(Drovik_utilities_paste_bitmap(window, logo, 10), 1);
    for (int margin : {INT_MAX, INT_MIN, INT_MIN / 2 + 1}) {
        SCOPED_TRACE(margin);
        EXPECT_EQ(Drovik_utilities_paste_bitmap(window, logo, margin), 0);
        EXPECT_EQ(Drovik_utilities_paste_resource_bitmap(window, 1000, margin), -1);
    }
    EXPECT_EQ(Drovik_utilities_paste_resource_bitmap(window, 1000, 10), 0);

    // Renders into a memory surface for the copies to land on.
    DROVIK_SURFACE frame = Drovik_engine_render_on_memCDC(nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    const int places[][4] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                             {-5, -5, INT_MAX, 3}, {INT_MIN, 0, 0, 0}};
    for (const auto& p : places) {
        SCOPED_TRACE(testing::Message() << p[0] << " " << p[1] << " " << p[2] << " " << p[3]);
        // Every place gives 1, on the frame and on the window passed as a surface, including
        // places wholly off the surface or spanning the whole int range.
        EXPECT_EQ(Drovik_utilities_copy_bitmap_on_dc(frame, logo, p[0], p[1], p[2], p[3]), 1);
        EXPECT_EQ(Drovik_utilities_copy_bitmap_on_dc(reinterpret_cast<DROVIK_SURFACE>(window), logo, p[0], p[1], p[2], p[3]),
                  1);
    }
}

}  // namespace
