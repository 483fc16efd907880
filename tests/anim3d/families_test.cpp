// The 3D animation, 3D sequence, point and entity families and the object's 3D exports, through
// the exports: refusals by table, listing, playing, deleting and names into buffers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "anim3d_fixture.h"
#include "drovik.h"
#include "dynamic_from_file.h"
#include "platform/msgbox.h"
#include "world/light.h"
#include "world/track.h"

namespace {

using namespace anim3d_test;

// The log text a refused handle produces; the check name and ": " come before it, which
// expect_refused_as adds.
const std::string wrong_kind_log =
    "Fatal, got a different kind of handle\nCheck if you accidantlly gave the wrong handle !\n";
// The same text as the log line without its final newline, as the message box shows it.
const std::string wrong_kind_box =
    "Fatal, got a different kind of handle\nCheck if you accidantlly gave the wrong handle !";
// The message box text when an export expected an object handle; the log line stays
// wrong_kind_log.
const std::string wrong_kind_object_box =
    "Fatal, It is not an object handle !.Got a different kind of handle\nCheck if you accidantlly gave the wrong "
    "handle !";

// Turns a pointer result into 1 or 0 so that exports returning handles or names fit a row's
// double-returning call; a refused pointer export gives null and so 0.
double as_number(const void* handle) { return handle ? 1 : 0; }

// Each test starts with one animation loaded from walker.md2, its first two sequences and an
// object created from the same file.
class Families : public Anim3dTest {
protected:
    // The fixture's SetUp runs first so the folder and engine state exist before the model is
    // written and loaded.
    void SetUp() override {
        Anim3dTest::SetUp();
        model("walker.md2");
        ASSERT_EQ(load("walker.md2"), 0);
        // walker is the first animation in the list; with nothing else loaded it is the only one,
        // which later tests rely on when they expect get_next to give null.
        walker = Drovik_3D_animation_get_first();
        ASSERT_NE(walker, nullptr);
        // run is the first sequence and jump the second; only jump is asserted, because a null run
        // would make jump null too.
        run = Drovik_3D_sequence_get_first(walker);
        jump = Drovik_3D_sequence_get_next(run);
        ASSERT_NE(jump, nullptr);
        // The object is built from the same file, so it takes walker and starts on run, as
        // AnObjectSwitchesSequencesAndTakesAnotherAnimation checks.
        object = dynamic_create_from_file((folder / "walker.md2").string().c_str());
        ASSERT_NE(object, nullptr);
        // Drains the log lines and message boxes left by loading, so each test's checks see only
        // what its own calls produce.
        new_errors();
        plat_message_box_clear_records();
    }

    // Returns the boxes shown since the last drain and clears them, so consecutive checks count
    // boxes separately.
    std::vector<plat_box_record> new_boxes() {
        std::vector<plat_box_record> boxes = plat_message_box_records();
        plat_message_box_clear_records();
        return boxes;
    }

    // A refused call must leave exactly one log line, prefixed with the check name, and exactly
    // one box whose caption is that name and whose text is box.
    void expect_refused_as(const std::string& check_name, const std::string& box = wrong_kind_box) {
        EXPECT_EQ(new_errors(), check_name + ": " + wrong_kind_log);
        const std::vector<plat_box_record> boxes = new_boxes();
        // The check name is streamed so a failure inside the refusal loop shows which row it came
        // from.
        ASSERT_EQ(boxes.size(), 1u) << check_name;
        EXPECT_EQ(boxes[0].caption, check_name);
        EXPECT_EQ(boxes[0].text, box);
    }

    // Handles found in SetUp; every test sees a fresh load, so deletions in one test do not reach
    // the next.
    DROVIK_HANDLE walker = nullptr;
    DROVIK_HANDLE run = nullptr;
    DROVIK_HANDLE jump = nullptr;
    dynamic_object* object = nullptr;
};

// Each export over one handle, the name its check prints and its result when refused.
struct refusal_row {
    // The name the export prints in its log line and box caption; it is matched exactly and can
    // differ from the export that is called.
    const char* check_name;
    // The value the call must return when the handle is refused, after as_number or a cast to
    // double.
    double failure;
    // A captureless lambda, so it converts to this plain function pointer.
    double (*call)(DROVIK_HANDLE);
    // Set for exports that expect an object handle, whose box text is wrong_kind_object_box.
    bool object_check = false;
};

// Out buffers sit at namespace scope because the captureless lambdas in the table cannot capture
// locals.
double out2[2], out3[3];
unsigned char rgb[3] = {1, 2, 3};

// Rows share a check name where an export prints another one's name, for example get_speed under
// get_next_seq3d and set_frame_duration under get_frame_duration; the name with a trailing space
// is matched with that space.
const refusal_row refusal_rows[] = {
    {"Drovik_3D_animation_get_next_anim3d", 0, [](DROVIK_HANDLE h) { return as_number(Drovik_3D_animation_get_next(h)); }},
    {"Drovik_3D_animation_get_name", 0, [](DROVIK_HANDLE h) { return as_number(Drovik_3D_animation_get_name(h)); }},
    {"Drovik_3D_animation_delete", 0, [](DROVIK_HANDLE h) { return double(Drovik_3D_animation_delete(h)); }},
    {"Drovik_3D_sequence_get_first", 0, [](DROVIK_HANDLE h) { return as_number(Drovik_3D_sequence_get_first(h)); }},
    {"Drovik_3D_sequence_delete_all", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_3D_sequence_get_using_name(h, "run")); }},
    {"Drovik_3D_sequence_get_next_seq3d", 0, [](DROVIK_HANDLE h) { return as_number(Drovik_3D_sequence_get_next(h)); }},
    {"Drovik_3D_sequence_get_name", 0, [](DROVIK_HANDLE h) { return as_number(Drovik_3D_sequence_get_name(h)); }},
    {"Drovik_3D_sequence_get_next_seq3d", 0, [](DROVIK_HANDLE h) { return Drovik_3D_sequence_get_speed(h); }},
    {"Drovik_3D_sequence_set_speed", 0, [](DROVIK_HANDLE h) { return double(Drovik_3D_sequence_set_speed(h, 2)); }},
    {"Drovik_3D_sequence_get_number_of_frames", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_3D_sequence_get_number_of_frames(h)); }},
    {"Drovik_3D_sequence_get_frame_duration", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_3D_sequence_get_frame_duration(h, 0)); }},
    {"Drovik_3D_sequence_get_frame_duration", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_3D_sequence_set_frame_duration(h, 0, 5)); }},
    {"Drovik_3D_sequence_is_cyclic", 0, [](DROVIK_HANDLE h) { return double(Drovik_3D_sequence_is_cyclic(h)); }},
    {"Drovik_3D_sequence_is_cyclic", 0, [](DROVIK_HANDLE h) { return double(Drovik_3D_sequence_set_cyclic(h, 1)); }},
    {"Drovik_3D_sequence_set_current_frame", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_3D_sequence_set_current_frame(h, 1)); }},
    {"Drovik_3D_sequence_get_current_frame", 0, [](DROVIK_HANDLE h) { return Drovik_3D_sequence_get_current_frame(h); }},
    {"Drovik_3D_sequence_pause", 0, [](DROVIK_HANDLE h) { return double(Drovik_3D_sequence_pause(h)); }},
    {"Drovik_3D_sequence_play", 0, [](DROVIK_HANDLE h) { return double(Drovik_3D_sequence_play(h)); }},
    {"Drovik_3D_sequence_is_paused", 0, [](DROVIK_HANDLE h) { return double(Drovik_3D_sequence_is_paused(h)); }},
    {"Drovik_3D_sequence_backwards_play", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_3D_sequence_backwards_play(h, 1)); }},
    {"Drovik_3D_sequence_is_backwards", 0, [](DROVIK_HANDLE h) { return double(Drovik_3D_sequence_is_backwards(h)); }},
    {"Drovik_3D_sequence_is_backwards", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_3D_sequence_get_number_of_laps(h)); }},
    {"Drovik_point_get_next_point", 0, [](DROVIK_HANDLE h) { return as_number(Drovik_point_get_next_point(h)); }},
    {"Drovik_point_get_xyz", 0, [](DROVIK_HANDLE h) { return double(Drovik_point_get_xyz(h, out3)); }},
    {"Drovik_point_set_xyz", 0, [](DROVIK_HANDLE h) { return double(Drovik_point_set_xyz(h, out3)); }},
    {"Drovik_point_get_bitmap_xy", 0, [](DROVIK_HANDLE h) { return double(Drovik_point_get_bitmap_xy(h, out2)); }},
    {"Drovik_point_set_bitmap_xy ", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_point_set_bitmap_xy(h, nullptr, out2)); }},
    {"Drovik_point_get_rgb", 0, [](DROVIK_HANDLE h) { return double(Drovik_point_get_rgb(h, rgb)); }},
    {"Drovik_point_set_rgb", 0, [](DROVIK_HANDLE h) { return double(Drovik_point_set_rgb(h, nullptr, rgb)); }},
    {"Drovik_point_get_brightness", 0, [](DROVIK_HANDLE h) { return Drovik_point_get_brightness(h); }},
    {"Drovik_point_set_brightness", 0, [](DROVIK_HANDLE h) { return double(Drovik_point_set_brightness(h, 50)); }},
    {"Drovik_object_get_3D_animation", 0, [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_3D_animation(h)); },
     true},
    {"Drovik_object_set_3D_animation", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_3D_animation(h, Drovik_3D_animation_get_first())); }, true},
    {"Drovik_object_set_3D_sequence", 0, [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_3D_sequence(h)); },
     true},
};

// Every row is called with a light handle and must return its failure value and leave exactly one
// log line and one box.
TEST_F(Families, AHandleOfAnotherKindIsRefusedUnderTheCheckName) {
    // A light is none of the kinds these exports take.
    light* lamp = light_create(&engine_state.lights, "lamp");
    // expect_refused_as drains the log and boxes after each row, so a row that printed nothing or
    // twice fails on its own.
    for (const refusal_row& row : refusal_rows) {
        EXPECT_EQ(row.call(lamp), row.failure) << row.check_name;
        expect_refused_as(row.check_name, row.object_check ? wrong_kind_object_box : wrong_kind_box);
    }
}

// Exports taking two handles refuse a handle of the wrong kind in either place, under a single
// check name.
TEST_F(Families, TheObjectsSequenceExportsCheckBothHandlesUnderOneName) {
    // walker is an animation where a sequence is expected.
    EXPECT_EQ(Drovik_object_set_3D_sequence(object, walker, 0), -1);
    expect_refused_as("Drovik_object_set_3D_sequence");
    // walker stands where an object is expected, so the object box text appears under
    // set_3D_sequence's name and the call returns 0.
    EXPECT_EQ(Drovik_object_replace_3D_sequence_when_finished(walker, run, 200), 0);
    expect_refused_as("Drovik_object_set_3D_sequence", wrong_kind_object_box);
    // A negative time is refused without a log line or box: the next check expects only the
    // duplicate's refusal.
    EXPECT_EQ(Drovik_object_set_3D_sequence(object, run, -1), -1) << "a negative transition time";
    EXPECT_EQ(Drovik_3D_sequence_duplicate(walker, walker, "copy"), nullptr);
    expect_refused_as("Drovik_3D_sequence_duplicate");
    // run stands where an animation is expected; the refusal is printed under delete_all's name
    // and returns 0.
    EXPECT_EQ(Drovik_3D_sequence_delete(run, run), 0);
    expect_refused_as("Drovik_3D_sequence_delete_all");
}

// Lookups by name ignore case, as WALKER and Jump show; the animation's name is the file name
// without its extension.
TEST_F(Families, AnimationsAndSequencesAreListedAndFoundByName) {
    EXPECT_STREQ(Drovik_3D_animation_get_name(walker), "walker");
    EXPECT_EQ(Drovik_3D_animation_get_using_name("WALKER"), walker);
    EXPECT_EQ(Drovik_3D_animation_get_using_name("runner"), nullptr);
    EXPECT_EQ(Drovik_3D_animation_get_next(walker), nullptr);
    EXPECT_STREQ(Drovik_3D_sequence_get_name(run), "run");
    EXPECT_STREQ(Drovik_3D_sequence_get_name(jump), "jump");
    EXPECT_EQ(Drovik_3D_sequence_get_next(jump), nullptr);
    EXPECT_EQ(Drovik_3D_sequence_get_using_name(walker, "Jump"), jump);
    EXPECT_EQ(Drovik_3D_sequence_get_number_of_frames(run), 6);
    EXPECT_EQ(Drovik_3D_sequence_get_number_of_frames(jump), 4);
    // jump has four frames, so frame indices run 0 to 3 and index 4 gives -1.
    EXPECT_EQ(Drovik_3D_sequence_get_frame_duration(jump, 3), 100);
    EXPECT_EQ(Drovik_3D_sequence_get_frame_duration(jump, 4), -1);
    EXPECT_EQ(Drovik_3D_animation_get_using_name(nullptr), nullptr);
    // A null name is logged but shows no box.
    EXPECT_EQ(new_errors(), "Drovik_3D_animation_get_using_name: got a NULL string\n");
}

// Time comes from clock_now, so moving it by hand shows whether a sequence advances.
TEST_F(Families, SequencesArePlayedPausedReversedAndTimed) {
    EXPECT_EQ(Drovik_3D_sequence_set_current_frame(jump, 1.5), 0);
    // 4.5 lies past jump's four frames and is refused.
    EXPECT_EQ(Drovik_3D_sequence_set_current_frame(jump, 4.5), -1);
    // Turning backwards play on mirrors the position once: 4 − 1.5 = 2.5; the second call with the
    // same flag leaves it at 2.5.
    EXPECT_EQ(Drovik_3D_sequence_backwards_play(jump, 1), 0);
    EXPECT_EQ(Drovik_3D_sequence_backwards_play(jump, 1), 0);
    EXPECT_DOUBLE_EQ(Drovik_3D_sequence_get_current_frame(jump), 2.5) << "mirrored once";
    EXPECT_EQ(Drovik_3D_sequence_is_backwards(jump), 1);
    EXPECT_EQ(Drovik_3D_sequence_pause(jump), 0);
    // While paused, a second of clock time leaves the frame at 2.5.
    clock_now += 1000;
    EXPECT_DOUBLE_EQ(Drovik_3D_sequence_get_current_frame(jump), 2.5);
    EXPECT_EQ(Drovik_3D_sequence_is_paused(jump), 1);
    EXPECT_EQ(Drovik_3D_sequence_play(jump), 0);
    EXPECT_EQ(Drovik_3D_sequence_is_paused(jump), 0);

    // A negative duration is refused and frame 0 keeps its old value until 300 is set.
    EXPECT_EQ(Drovik_3D_sequence_set_frame_duration(run, 0, -5), -1);
    EXPECT_EQ(Drovik_3D_sequence_set_frame_duration(run, 0, 300), 0);
    EXPECT_EQ(Drovik_3D_sequence_get_frame_duration(run, 0), 300);
    EXPECT_EQ(Drovik_3D_sequence_set_speed(run, 2), 0);
    // A negative speed returns 0 but leaves the speed at 2, as the next check shows.
    EXPECT_EQ(Drovik_3D_sequence_set_speed(run, -1), 0);
    EXPECT_EQ(Drovik_3D_sequence_get_speed(run), 2);
    EXPECT_EQ(Drovik_3D_sequence_set_cyclic(run, 0), 0);
    EXPECT_EQ(Drovik_3D_sequence_is_cyclic(run), 0);
    EXPECT_EQ(Drovik_3D_sequence_set_current_frame(run, 0), 0);
    // The frame is read twice after the clock moves, and only then are the laps read; a non-cyclic
    // run at speed 2 counts 2 laps over this time.
    clock_now += 2000 * 2 + 1;
    Drovik_3D_sequence_get_current_frame(run);
    Drovik_3D_sequence_get_current_frame(run);
    EXPECT_EQ(Drovik_3D_sequence_get_number_of_laps(run), 2);
}

// Numbers a sequence cannot play (NaN, infinities, a whole time past an int of ms) are refused with
// their line and change nothing: no crash, no garbage start tick.
TEST_F(Families, NumbersOutOfRangeLeaveTheSequenceAsItWas) {
    // Pausing keeps the clock from moving the frame, so every failed set must leave exactly 2.5.
    ASSERT_EQ(Drovik_3D_sequence_pause(run), 0);
    ASSERT_EQ(Drovik_3D_sequence_set_current_frame(run, 2.5), 0);
    const struct {
        double position;
    } positions[] = {{NAN}, {-NAN}, {INFINITY}, {-INFINITY}, {1e308}, {-1e-300}, {6.000001}};
    for (const auto& c : positions) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(Drovik_3D_sequence_set_current_frame(run, c.position), -1);
        EXPECT_EQ(new_errors(), "sequence3d_set_current_position: position out of range\n");
        EXPECT_DOUBLE_EQ(Drovik_3D_sequence_get_current_frame(run), 2.5);
    }

    const struct {
        double speed;
        const char* error;
    } speeds[] = {
        {NAN, "Drovik_3D_sequence_set_speed: number out of range\n"},
        {INFINITY, "Drovik_3D_sequence_set_speed: number out of range\n"},
        {-INFINITY, "Drovik_3D_sequence_set_speed: number out of range\n"},
        {1e308, "sequence3d_set_speed: speed out of range\n"},
        {3.6e6, "sequence3d_set_speed: speed out of range\n"},  // 600 ms x 3.6e6 is past an int of ms
    };
    for (const auto& c : speeds) {
        SCOPED_TRACE(c.speed);
        // Non-finite speeds are refused under the export's name, finite but too large ones under
        // sequence3d_set_speed; the speed stays 1.0 either way.
        EXPECT_EQ(Drovik_3D_sequence_set_speed(run, c.speed), -1);
        EXPECT_EQ(new_errors(), c.error);
        EXPECT_EQ(Drovik_3D_sequence_get_speed(run), 1.0);
    }
    // 600 × 3.5e6 = 2.1e9, just under INT_MAX, so this speed is kept and logs nothing.
    EXPECT_EQ(Drovik_3D_sequence_set_speed(run, 3.5e6), 0) << "2.1e9 ms still fits";
    EXPECT_EQ(Drovik_3D_sequence_get_speed(run), 3.5e6);
    EXPECT_EQ(new_errors(), "");

    // Frame 0 at 700 makes run 500 + 700 = 1200 ms, and 1200 × 3.5e6 = 4.2e9 no longer fits, so
    // the old 100 stays.
    EXPECT_EQ(Drovik_3D_sequence_set_frame_duration(run, 0, 700), -1) << "(1200 ms) x 3.5e6 leaves an int";
    EXPECT_EQ(new_errors(), "sequence3d_set_frame_duration: duration out of range\n");
    ASSERT_EQ(Drovik_3D_sequence_set_speed(run, 1), 0);
    // Back at speed 1, the other five frames already total 500 ms, so INT_MAX for frame 1
    // overflows and frame 1 keeps 100.
    EXPECT_EQ(Drovik_3D_sequence_set_frame_duration(run, 1, INT_MAX), -1);
    EXPECT_EQ(new_errors(), "sequence3d_set_frame_duration: duration out of range\n");
    EXPECT_EQ(Drovik_3D_sequence_get_frame_duration(run, 1), 100);
    // 500 + (INT_MAX − 500) = INT_MAX exactly, which is still accepted.
    EXPECT_EQ(Drovik_3D_sequence_set_frame_duration(run, 1, INT_MAX - 500), 0) << "the total reaches INT_MAX";
    EXPECT_EQ(Drovik_3D_sequence_set_current_frame(run, 5.5), 0);

    // A transition's whole time is its own time and a half of the current step.
    EXPECT_EQ(Drovik_object_set_3D_sequence(object, jump, INT_MAX), -1);
    EXPECT_EQ(Drovik_object_get_3D_sequence(object), run);
    // INT_MAX / 2 plus that part fits, and the object now plays a transition sequence named after
    // both.
    EXPECT_EQ(Drovik_object_set_3D_sequence(object, jump, INT_MAX / 2), 0);
    EXPECT_STREQ(Drovik_3D_sequence_get_name(Drovik_object_get_3D_sequence(object)), "Transition_from_run_to_jump");
}

// Deleting clears the handle from every object that plays it.
TEST_F(Families, DeletingASequenceOrAnAnimationReleasesItsPlayers) {
    // Duplicating under a name run already has gives the copy a numbered name, here run_2.
    DROVIK_HANDLE copy = Drovik_3D_sequence_duplicate(walker, run, "run");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(Drovik_3D_sequence_get_name(copy), "run_2");

    polygon* list = nullptr;
    // Loading a second file adds an animation named longname; only its animation is needed, so its
    // polygon list is freed at once.
    ASSERT_NE(anim3d_load_md2_file(model("longname.md2").c_str(), &list), nullptr);
    polygon_list_free(&list);
    DROVIK_HANDLE other = Drovik_3D_animation_get_using_name("longname");
    ASSERT_NE(other, nullptr);
    // Delete only works on a sequence of the animation given; run is untouched.
    EXPECT_EQ(Drovik_3D_sequence_delete(other, run), -1) << "run is not a sequence of the other animation";
    EXPECT_STREQ(Drovik_3D_sequence_get_name(run), "run");

    EXPECT_EQ(Drovik_object_get_3D_sequence(object), run);
    // The object was playing run, so deleting run leaves it with no sequence.
    EXPECT_EQ(Drovik_3D_sequence_delete(walker, run), 0);
    EXPECT_EQ(Drovik_object_get_3D_sequence(object), nullptr);
    Drovik_3D_sequence_delete_all(walker);
    EXPECT_EQ(Drovik_3D_sequence_get_first(walker), nullptr);

    // Deleting walker clears the object's animation and makes longname the first one.
    EXPECT_EQ(Drovik_3D_animation_delete(walker), 0);
    EXPECT_EQ(Drovik_object_get_3D_animation(object), nullptr);
    EXPECT_EQ(Drovik_3D_animation_get_first(), other);
    Drovik_3D_animation_delete_all();
    EXPECT_EQ(Drovik_3D_animation_get_first(), nullptr);
}

TEST_F(Families, AnObjectSwitchesSequencesAndTakesAnotherAnimation) {
    EXPECT_EQ(Drovik_object_get_3D_animation(object), walker);
    EXPECT_EQ(Drovik_object_get_3D_sequence(object), run);
    // A time of 0 switches to jump directly, with no transition.
    EXPECT_EQ(Drovik_object_set_3D_sequence(object, jump, 0), 0);
    EXPECT_EQ(Drovik_object_get_3D_sequence(object), jump);
    // A time above 0 plays a transition sequence first, named from the old and the new sequence.
    EXPECT_EQ(Drovik_object_set_3D_sequence(object, run, 400), 0);
    EXPECT_STREQ(Drovik_3D_sequence_get_name(Drovik_object_get_3D_sequence(object)), "Transition_from_jump_to_run");
    // The call returns the time it was given and queues jump as next_sequence.
    EXPECT_EQ(Drovik_object_replace_3D_sequence_when_finished(object, jump, 250), 250);
    EXPECT_EQ(object->next_sequence, jump);

    polygon* list = nullptr;
    anim3d* other = anim3d_load_md2_file(model("longname.md2").c_str(), &list);
    ASSERT_NE(other, nullptr);
    polygon_list_free(&list);
    // Taking another animation puts the object on that animation's first sequence and drops the
    // queued next sequence.
    EXPECT_EQ(Drovik_object_set_3D_animation(object, other), 0);
    EXPECT_EQ(Drovik_object_get_3D_animation(object), other);
    EXPECT_EQ(Drovik_object_get_3D_sequence(object), other->sequences);
    EXPECT_EQ(object->next_sequence, nullptr);
    // The object's polygons now come from the new model and name the object as their owner.
    const polygon* first = object->own_module->root->polygons;
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "abcdefghijklmnop0");
    EXPECT_EQ(first->owner, object);
}

TEST_F(Families, PointsAreReadAndWritten) {
    // The first polygon's first point; the polygon has three points, as the chained get_next_point
    // calls show.
    polygon* p = object->own_module->root->polygons;
    DROVIK_HANDLE pt = p->points;
    double xyz[3];
    EXPECT_EQ(Drovik_point_get_xyz(pt, xyz), 0);
    EXPECT_EQ(xyz[0], 5);
    const double to[3] = {1, 2, 3};
    EXPECT_EQ(Drovik_point_set_xyz(pt, to), 0);
    EXPECT_EQ(p->points->z, 3);
    // A null out array is logged and returns -1.
    EXPECT_EQ(Drovik_point_get_xyz(pt, nullptr), -1);
    EXPECT_EQ(new_errors(), "Drovik_point_get_xyz: got a NULL array\n");
    const double cords[2] = {0.25, 0.75};
    // The polygon handle p is accepted for the bitmap coordinates; set_rgb below also takes a null
    // polygon.
    EXPECT_EQ(Drovik_point_set_bitmap_xy(pt, p, cords), 0);
    double back[2];
    EXPECT_EQ(Drovik_point_get_bitmap_xy(pt, back), 0);
    EXPECT_EQ(back[1], 0.75);
    const unsigned char colour[3] = {10, 20, 30};
    unsigned char read[3];
    EXPECT_EQ(Drovik_point_set_rgb(pt, nullptr, colour), 0);
    EXPECT_EQ(Drovik_point_get_rgb(pt, read), 0);
    EXPECT_EQ(read[2], 30);
    EXPECT_EQ(Drovik_point_get_next_point(Drovik_point_get_next_point(Drovik_point_get_next_point(pt))), nullptr);
    // The intensity reads back rounded to the nearest shade step.
    const double steps[][2] = {{100, 100}, {60, 60.8696}, {50, 47.8261}, {150, 137.5}};
    for (const auto& step : steps) {
        EXPECT_EQ(Drovik_point_set_brightness(pt, step[0]), 0);
        EXPECT_NEAR(Drovik_point_get_brightness(pt), step[1], 1e-4) << step[0];
    }
    // An object handle in the polygon slot is refused under the check name with a trailing space,
    // yet returns 0.
    EXPECT_EQ(Drovik_point_set_bitmap_xy(pt, object, cords), 0);
    expect_refused_as("Drovik_point_set_bitmap_xy ");
}

// Names are copied with a terminator into at most size bytes, and the count of characters written
// is returned.
TEST_F(Families, EntityNamesAreCopiedIntoTheCallersBuffer) {
    DROVIK_HANDLE cam = Drovik_camera_create("cam");
    ASSERT_NE(cam, nullptr);
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // Size 3 gives "ca" and its terminator and returns 2; the fourth byte keeps its 'x'.
    EXPECT_EQ(Drovik_entity_get_name(cam, buffer, 3), 2);
    EXPECT_EQ(std::string(buffer, 4), std::string("ca\0x", 4));
    std::memset(buffer, 'x', sizeof buffer);
    // A shorter name leaves the rest of the buffer zeroed, as the eight-byte compare expects.
    EXPECT_EQ(Drovik_entity_get_name(run, buffer, 8), 3);
    EXPECT_EQ(std::string(buffer, 8), std::string("run\0\0\0\0\0", 8));
    EXPECT_EQ(Drovik_entity_get_name(walker, buffer, 8), 6);
    EXPECT_STREQ(buffer, "walker");
    // The object's name is cut to seven characters so the terminator fits in eight bytes.
    EXPECT_EQ(Drovik_entity_get_name(object, buffer, 8), 7);
    EXPECT_STREQ(buffer, "walker.");
    EXPECT_EQ(new_boxes().size(), 0u);

    // A light is a handle this export does not take: it returns 0 and shows a box.
    light* lamp = light_create(&engine_state.lights, "lamp");
    EXPECT_EQ(Drovik_entity_get_name(lamp, buffer, 8), 0);
    std::vector<plat_box_record> boxes = new_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Drovik_entity_get_name");
    EXPECT_EQ(boxes[0].text, "entity not supported with this function");

    // A null handle empties the buffer, returns 0 and shows a box whose text names
    // Drovik_group_get_name.
    EXPECT_EQ(Drovik_entity_get_name(nullptr, buffer, 8), 0);
    EXPECT_STREQ(buffer, "");
    boxes = new_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Drovik_group_get_name: got a NULL handle\n");

    // With size 0 or a null buffer both calls return 0 and the 'x' fill stays in place.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(Drovik_entity_get_name(cam, buffer, 0), 0);
    EXPECT_EQ(Drovik_entity_get_name(cam, nullptr, 8), 0);
    EXPECT_EQ(buffer[0], 'x') << "nothing is written";
}

}  // namespace
