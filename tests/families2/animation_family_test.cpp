// The animation family through its exports: refusals by table, names, frames added and removed
// over the views, times and speed, duplication, the save flag's box and deleting.
#include <gtest/gtest.h>

#include <vector>

#include "scene_fixture.h"

namespace {

// Shared buffer for the times rows. Those rows pass a count of 1, so only its first element is
// touched, and as a namespace-scope array it starts zeroed.
unsigned int times4[4];
// Receives the handles from the get_all_bitmaps row; its eight slots match the count the frame
// test below reads back.
DROVIK_HANDLE handles[8];

// Each row pairs an export with the name its handle check is expected to report under, and calls
// the export with a given handle. The two names differ where an export shares another's check:
// get_frame_time goes by get_times, and get_number_of_frames by
// was_animation_created_in_the_last_load. Every lambda returns a double, pointers through
// as_number and void exports as 0.0, so one table holds exports of every return type.
const family_row animation_rows[] = {
    {"Drovik_animation_get_next", "Drovik_animation_get_next", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_animation_get_next(h)); }},
    {"Drovik_animation_get_name", "Drovik_animation_get_name", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_animation_get_name(h)); }},
    {"Drovik_animation_set_name", "Drovik_animation_set_name", 0,
     [](DROVIK_HANDLE h) { Drovik_animation_set_name(h, "x"); return 0.0; }},
    {"Drovik_animation_add_bitmap", "Drovik_animation_add_bitmap", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_animation_add_bitmap(h, 1, nullptr, 0)); }},
    {"Drovik_animation_remove_bitmap", "Drovik_animation_remove_bitmap", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_animation_remove_bitmap(h, 1, 0)); }},
    {"Drovik_animation_set_bitmap", "Drovik_animation_set_bitmap", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_animation_set_bitmap(h, 1, 0, nullptr)); }},
    {"Drovik_animation_get_bitmap", "Drovik_animation_get_bitmap", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_animation_get_bitmap(h, 1, 0)); }},
    {"Drovik_animation_get_frame_bitmap_name", "Drovik_animation_get_frame_bitmap_name", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_animation_get_frame_bitmap_name(h, 1, 0)); }},
    {"Drovik_animation_get_frame_transparent_index", "Drovik_animation_get_frame_transparent_index", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_animation_get_frame_transparent_index(h, 1, 0)); }},
    {"Drovik_animation_get_number_of_frames", "Drovik_animation_was_animation_created_in_the_last_load", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_animation_get_number_of_frames(h)); }},
    {"Drovik_animation_get_number_of_bitmaps", "Drovik_animation_get_number_of_bitmaps", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_animation_get_number_of_bitmaps(h)); }},
    {"Drovik_animation_get_all_bitmaps", "Drovik_animation_get_all_bitmaps", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_animation_get_all_bitmaps(h, handles)); }},
    {"Drovik_animation_set_times", "Drovik_animation_set_times", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_animation_set_times(h, times4, 1)); }},
    {"Drovik_animation_get_times", "Drovik_animation_get_times", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_animation_get_times(h, times4, 1)); }},
    {"Drovik_animation_get_frame_time", "Drovik_animation_get_times", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_animation_get_frame_time(h, 0)); }},
    {"Drovik_animation_set_frame_time", "Drovik_animation_set_times", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_animation_set_frame_time(h, 0, 5)); }},
    {"Drovik_animation_factor_speed", "Drovik_animation_factor_speed", 0,
     [](DROVIK_HANDLE h) { Drovik_animation_factor_speed(h, 2); return 0.0; }},
    {"Drovik_animation_set_speed", "Drovik_animation_set_speed", 0,
     [](DROVIK_HANDLE h) { Drovik_animation_set_speed(h, 2); return 0.0; }},
    {"Drovik_animation_set_save_flag", "Drovik_animation_set_save_flag", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_animation_set_save_flag(h, 1)); }},
    {"Drovik_animation_get_save_flag", "Drovik_animation_get_save_flag", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_animation_get_save_flag(h)); }},
    {"Drovik_animation_is_part_of_the_last_world", "Drovik_animation_is_part_of_the_last_world", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_animation_is_part_of_the_last_world(h)); }},
    {"Drovik_animation_get_number_of_polygons_with_animation", "Drovik_animation_is_part_of_the_last_world", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_animation_get_number_of_polygons_with_animation(h)); }},
    {"Drovik_animation_duplicate", "Drovik_animation_duplicate", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_animation_duplicate(h, "copy")); }},
    {"Drovik_animation_delete", "Drovik_animation_delete", 0,
     [](DROVIK_HANDLE h) { Drovik_animation_delete(h); return 0.0; }},
};

// Each test starts from a scene holding four bitmaps ready to serve as frames.
class AnimationFamily : public SceneTest {
protected:
    // Makes frame0 to frame3, each with two palette entries whose first red channel is 40 times
    // its number. Only frame3 gets a transparent index, 1, and the others get -1, which the frame
    // transparency checks below rely on.
    void SetUp() override {
        SceneTest::SetUp();
        for (int i = 0; i < 4; ++i) {
            const std::string name = "frame" + std::to_string(i);
            bitmaps[i] = make_bitmap(name.c_str(), {{uint8_t(40 * i), 0, 0}, {0, 0, 255}}, i == 3 ? 1 : -1);
            // A missing bitmap ends the fixture with a fatal failure, so no test body runs with a
            // null entry in bitmaps.
            ASSERT_NE(bitmaps[i], nullptr);
        }
    }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions can only return from void
    // functions; a failed create still hands the null on to the caller.
    DROVIK_HANDLE create(const char* name) {
        DROVIK_HANDLE a = Drovik_animation_create(name);
        EXPECT_NE(a, nullptr);
        return a;
    }

    // The bitmaps of a view's frames, placeholders included.
    std::vector<DROVIK_HANDLE> view(DROVIK_HANDLE a, int v) {
        std::vector<DROVIK_HANDLE> out;
        // Reads frames until get_bitmap gives null. A view with no frames therefore yields an
        // empty vector, and a frame whose bitmap is gone ends the list early.
        for (int i = 0; DROVIK_HANDLE b = Drovik_animation_get_bitmap(a, v, i); ++i) out.push_back(b);
        return out;
    }

    std::vector<unsigned> times(DROVIK_HANDLE a) {
        // Sized from get_number_of_frames, the count shared by every view, so one read fills every
        // slot with that frame's time.
        std::vector<unsigned> out(static_cast<size_t>(Drovik_animation_get_number_of_frames(a)));
        EXPECT_EQ(Drovik_animation_get_times(a, out.data(), static_cast<int>(out.size())), 0);
        return out;
    }

    // Zero-initialised, so a SetUp that stops early leaves nulls rather than stray pointers.
    bitmap_texture* bitmaps[4] = {};
};

TEST_F(AnimationFamily, EveryExportRefusesAForeignHandleUnderItsCheckName) {
    // Runs every row of the table against a handle of the wrong kind.
    expect_rows_refuse_a_foreign_handle(animation_rows);
    foreign_record polygon(kind_polygon);
    DROVIK_HANDLE a = create("walk");
    // A polygon record passed where a bitmap is wanted is refused with -1 and logged as a wrong
    // kind under add_bitmap's own name. It adds no frame, so the count stays 0.
    EXPECT_EQ(Drovik_animation_add_bitmap(a, 1, polygon.handle, 0), -1);
    expect_wrong_kind("Drovik_animation_add_bitmap");
    EXPECT_EQ(Drovik_animation_get_number_of_frames(a), 0);
}

TEST_F(AnimationFamily, NamesAreMadeUniqueAndAnEmptyOneIsRefused) {
    DROVIK_HANDLE first = create("walk");
    // A second walk is renamed walk_2. Asking for walk_2 next finds that name taken and gives
    // walk_3, so the suffix skips every name already in use, not only the one asked for.
    DROVIK_HANDLE second = create("walk");
    DROVIK_HANDLE third = create("walk_2");
    EXPECT_STREQ(Drovik_animation_get_name(second), "walk_2");
    EXPECT_STREQ(Drovik_animation_get_name(third), "walk_3");
    // New animations go on the head of the list, so the newest, third, comes first and its next is
    // the one made before it.
    EXPECT_EQ(Drovik_animation_get_first_animation(), third);
    EXPECT_EQ(Drovik_animation_get_next(third), second);
    // Lookup by name ignores letter case.
    EXPECT_EQ(Drovik_animation_get_handle("WALK_3"), third);
    // An animation made through create is not part of the last loaded world and is saved by
    // default.
    EXPECT_EQ(Drovik_animation_is_part_of_the_last_world(first), 0);
    EXPECT_EQ(Drovik_animation_get_save_flag(first), 1);

    // An empty name is refused at create and logged under set_name's name. A null name given to
    // set_name logs the same line.
    EXPECT_EQ(Drovik_animation_create(""), nullptr);
    EXPECT_EQ(new_log(), "Drovik_animation_set_name: can set an empty name\n");
    Drovik_animation_set_name(first, nullptr);
    EXPECT_EQ(new_log(), "Drovik_animation_set_name: can set an empty name\n");
    // Setting first back to walk, its own name, keeps walk with no suffix, since no other
    // animation holds it.
    Drovik_animation_set_name(first, "walk");
    EXPECT_STREQ(Drovik_animation_get_name(first), "walk");
    Drovik_animation_set_name(first, "run");
    EXPECT_STREQ(Drovik_animation_get_name(first), "run");

    // Built by hand and pushed on the head of engine_state.animations the way a world reader links
    // one in. This animation reports 1 from is_part_of_the_last_world, unlike those made by
    // create.
    animation* loaded = init_animation();  // as a world reader makes one
    jstrcpy_with_allocating(&loaded->name, "loaded");
    loaded->next = engine_state.animations;
    engine_state.animations = loaded;
    EXPECT_EQ(Drovik_animation_is_part_of_the_last_world(loaded), 1);
}

TEST_F(AnimationFamily, AddedFramesGoWhereAskedAndEveryViewIsPaddedToTheLongest) {
    DROVIK_HANDLE a = create("walk");
    // Each step gives the view, which fixture bitmap to add, the index asked for, and the index
    // the frame is expected to land at.
    const struct {
        int view, bitmap, index, placed;
    } steps[] = {
        {1, 0, -1, 0},  // the first frame
        {1, 1, 0, 0},   // at the head
        {1, 2, 1, 1},   // in the middle
        {1, 3, 99, 3},  // past the end: appended
        {3, 0, -1, 0},  // another view
        {3, 1, 5, 1},   // past its real frames, before its padding
    };
    // Traced through view 1 with bitmap numbers: [0], then [1,0], then [1,2,0], then 99 appends at
    // 3 to give [1,2,0,3]. View 3 then gets 0 as its first frame plus three padding frames, and 1
    // asked at 5 lands at 1, the first padding slot.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.index);
        EXPECT_EQ(Drovik_animation_add_bitmap(a, s.view, bitmaps[s.bitmap], s.index), s.placed);
    }
    // Views 0 and 6 are refused; these tests use views 1 to 5.
    EXPECT_EQ(Drovik_animation_add_bitmap(a, 6, bitmaps[0], 0), -1);
    EXPECT_EQ(Drovik_animation_add_bitmap(a, 0, bitmaps[0], 0), -1);

    EXPECT_EQ(view(a, 1), (std::vector<DROVIK_HANDLE>{bitmaps[1], bitmaps[2], bitmaps[0], bitmaps[3]}));
    // Padding repeats a view's last real bitmap, so view 3 reads 0,1,1,1. View 2 was never given a
    // frame, so it stays empty and is not padded.
    EXPECT_EQ(view(a, 3), (std::vector<DROVIK_HANDLE>{bitmaps[0], bitmaps[1], bitmaps[1], bitmaps[1]}));
    EXPECT_TRUE(view(a, 2).empty());
    // The frame count is the longest view's length, and the bitmap count includes padding: four
    // frames in each of the two used views make 8.
    EXPECT_EQ(Drovik_animation_get_number_of_frames(a), 4);
    EXPECT_EQ(Drovik_animation_get_number_of_bitmaps(a), 8);
    // Every new frame starts with a time of 50.
    EXPECT_EQ(times(a), (std::vector<unsigned>{50, 50, 50, 50}));
    // Frame names come back in upper case, and frame 3 of view 1 carries frame3's transparent
    // index 1. An empty view gives a null name, and a frame past the end gives transparent index
    // 0.
    EXPECT_STREQ(Drovik_animation_get_frame_bitmap_name(a, 1, 3), "FRAME3");
    EXPECT_EQ(Drovik_animation_get_frame_transparent_index(a, 1, 3), 1);
    EXPECT_EQ(Drovik_animation_get_frame_bitmap_name(a, 2, 0), nullptr);
    EXPECT_EQ(Drovik_animation_get_frame_transparent_index(a, 1, 4), 0);

    DROVIK_HANDLE all[8] = {};
    // Handles come view by view, skipping the empty view 2: slot 0 is view 1's first frame and
    // slot 4 is view 3's first.
    EXPECT_EQ(Drovik_animation_get_all_bitmaps(a, all), 8);
    EXPECT_EQ(all[0], bitmaps[1]);
    EXPECT_EQ(all[4], bitmaps[0]);

    // A padding frame given a bitmap becomes real; the padding after it repeats it.
    EXPECT_EQ(Drovik_animation_set_bitmap(a, 3, 2, bitmaps[2]), 0);
    EXPECT_EQ(view(a, 3), (std::vector<DROVIK_HANDLE>{bitmaps[0], bitmaps[1], bitmaps[2], bitmaps[2]}));
    // Frame 4 is past the four frames, so set_bitmap refuses it.
    EXPECT_EQ(Drovik_animation_set_bitmap(a, 3, 4, bitmaps[2]), -1);
}

TEST_F(AnimationFamily, RemovingAFrameShortensEveryView) {
    DROVIK_HANDLE a = create("walk");
    for (int i = 0; i < 3; ++i) Drovik_animation_add_bitmap(a, 1, bitmaps[i], -1);
    // View 5 gets one real frame and is padded to view 1's three, so it reads 3,3,3.
    Drovik_animation_add_bitmap(a, 5, bitmaps[3], -1);
    // Removing frame 1 of view 1 removes frame 1 of every view. View 5 loses a padding frame, and
    // the count drops from 3 to 2.
    EXPECT_EQ(Drovik_animation_remove_bitmap(a, 1, 1), 0);
    EXPECT_EQ(view(a, 1), (std::vector<DROVIK_HANDLE>{bitmaps[0], bitmaps[2]}));
    EXPECT_EQ(view(a, 5), (std::vector<DROVIK_HANDLE>{bitmaps[3], bitmaps[3]}));
    EXPECT_EQ(Drovik_animation_get_number_of_frames(a), 2);
    // Refused: frame 2 after the shortening, a view with no frames, and a negative index.
    EXPECT_EQ(Drovik_animation_remove_bitmap(a, 1, 2), -1);
    EXPECT_EQ(Drovik_animation_remove_bitmap(a, 2, 0), -1);
    EXPECT_EQ(Drovik_animation_remove_bitmap(a, 1, -1), -1);
}

TEST_F(AnimationFamily, TimesBeyondTheFramesOrWithoutAnArrayAreRefusedAndChangeNothing) {
    DROVIK_HANDLE a = create("walk");
    for (int i = 0; i < 3; ++i) Drovik_animation_add_bitmap(a, 1, bitmaps[i], -1);
    const unsigned set[4] = {7, 8, 9, 10};
    // Four times for three frames are refused as a whole, not cut to three. A null array and a
    // negative count are refused too, and all three leave the default 50s.
    EXPECT_EQ(Drovik_animation_set_times(a, set, 4), -1);
    EXPECT_EQ(new_log(), "Drovik_animation_set_times: times array is bigger than the number of frames !!\n");
    EXPECT_EQ(Drovik_animation_set_times(a, nullptr, 2), -1);
    EXPECT_EQ(Drovik_animation_set_times(a, set, -1), -1);
    EXPECT_EQ(times(a), (std::vector<unsigned>{50, 50, 50}));

    // A shorter array sets only the leading frames: 7 and 8 land in frames 0 and 1, and frame 2
    // keeps 50.
    EXPECT_EQ(Drovik_animation_set_times(a, set, 2), 0);
    EXPECT_EQ(times(a), (std::vector<unsigned>{7, 8, 50}));
    unsigned got[4] = {1, 1, 1, 1};
    // Reading more times than there are frames fails the same way and writes nothing, as got[0]
    // still holding 1 shows.
    EXPECT_EQ(Drovik_animation_get_times(a, got, 4), -1);
    EXPECT_EQ(new_log(), "Drovik_animation_get_times: times array is bigger than the number of frames !!\n");
    EXPECT_EQ(Drovik_animation_get_times(a, nullptr, 1), -1);
    EXPECT_EQ(Drovik_animation_get_times(a, got, -1), -1);
    EXPECT_EQ(got[0], 1u);

    // get_frame_time gives 0 for an index outside 0 to 2 rather than a failure code; only the 8,
    // frame 1's time, is real.
    EXPECT_EQ(Drovik_animation_get_frame_time(a, -1), 0u);
    EXPECT_EQ(Drovik_animation_get_frame_time(a, 3), 0u);
    EXPECT_EQ(Drovik_animation_get_frame_time(a, 1), 8u);
    EXPECT_EQ(Drovik_animation_set_frame_time(a, 3, 5), -1);
    // set_frame_time refuses frame 3 of three but sets frame 2.
    EXPECT_EQ(Drovik_animation_set_frame_time(a, 2, 1), 0);
    EXPECT_EQ(times(a), (std::vector<unsigned>{7, 8, 1}));
}

TEST_F(AnimationFamily, SpeedScalesTheTimesButNeverBelowOneHundredth) {
    DROVIK_HANDLE a = create("walk");
    for (int i = 0; i < 2; ++i) Drovik_animation_add_bitmap(a, 1, bitmaps[i], -1);
    const unsigned set[2] = {1, 10};
    Drovik_animation_set_times(a, set, 2);
    // Each time is multiplied by the factor but kept at no less than 1. 10 × 0.4 gives 4, while 1
    // × 0.4 would be 0.4 and stays 1.
    Drovik_animation_factor_speed(a, 0.4);
    EXPECT_EQ(times(a), (std::vector<unsigned>{1, 4}));
    // A factor of 0 is logged and changes nothing.
    Drovik_animation_factor_speed(a, 0);
    EXPECT_EQ(new_log(), "animation_factor_speed: factor is <=0 !!!\n");
    EXPECT_EQ(times(a), (std::vector<unsigned>{1, 4}));

    DROVIK_HANDLE b = create("run");
    Drovik_animation_add_bitmap(b, 1, bitmaps[0], -1);
    // On a fresh one-frame animation, set_speed of 2 turns the default 50 into 100. A second call
    // with the same speed leaves 100, so repeated set_speed calls do not compound.
    Drovik_animation_set_speed(b, 2);
    EXPECT_EQ(times(b), (std::vector<unsigned>{100}));
    Drovik_animation_set_speed(b, 2);
    EXPECT_EQ(times(b), (std::vector<unsigned>{100}));
    Drovik_animation_set_speed(b, -1);
    EXPECT_EQ(new_log(), "animation_set_speed: speed is <=0 !!!\n");
}

TEST_F(AnimationFamily, ADuplicateOfManyFramesKeepsEveryTime) {
    DROVIK_HANDLE a = create("long");
    // Times 1 to 1200 are all distinct, so a copy that lost, shifted or cut any of them would not
    // match.
    const int frames = 1200;
    std::vector<unsigned> set(frames);
    for (int i = 0; i < frames; ++i) {
        // The bitmaps cycle through frame0 to frame2. View 4 then gets one real frame and is
        // padded to all 1200.
        Drovik_animation_add_bitmap(a, 1, bitmaps[i % 3], -1);
        set[static_cast<size_t>(i)] = static_cast<unsigned>(i + 1);
    }
    Drovik_animation_add_bitmap(a, 4, bitmaps[3], -1);
    ASSERT_EQ(Drovik_animation_set_times(a, set.data(), frames), 0);
    // Duplicating under a taken name adds a suffix, as create does.
    DROVIK_HANDLE copy = Drovik_animation_duplicate(a, "long");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(Drovik_animation_get_name(copy), "long_2");
    EXPECT_EQ(times(copy), set);
    EXPECT_EQ(view(copy, 1), view(a, 1));
    EXPECT_EQ(view(copy, 4), view(a, 4));
    // Like a created animation, the copy is not part of the last world.
    EXPECT_EQ(Drovik_animation_is_part_of_the_last_world(copy), 0);
}

TEST_F(AnimationFamily, SaveFlagOtherThanYesOrNoShowsABoxAndGivesItsAnswer) {
    DROVIK_HANDLE a = create("walk");
    // 0 is accepted and returns 0.
    EXPECT_EQ(Drovik_animation_set_save_flag(a, 0), 0);
    // Any value other than 0 or 1 shows one box with this line and returns the box's answer, here
    // 1. The stored flag stays 0.
    EXPECT_EQ(Drovik_animation_set_save_flag(a, 2), 1);
    EXPECT_EQ(one_box(), "Drovik_animation_set_save_flag: bad arguments\n");
    EXPECT_EQ(Drovik_animation_get_save_flag(a), 0);
}

TEST_F(AnimationFamily, DeletedAnimationLeavesItsPolygonsShowingTheirCurrentFrame) {
    DROVIK_HANDLE a = create("walk");
    for (int i = 0; i < 3; ++i) Drovik_animation_add_bitmap(a, 1, bitmaps[i], -1);
    polygon* shown = add_square(0, 0);
    polygon* fresh = add_square(2, 0);
    // Both polygons run the animation at frame 2. Only shown has its texture set, to bitmaps[1].
    for (polygon* p : {shown, fresh}) {
        p->anim = static_cast<animation*>(a);
        p->bitmap_is_animation = 1;
        p->animation_running = 1;
        p->animation_frame = 2;
    }
    shown->texture = bitmaps[1];  // the view last drawn
    // The count covers every polygon whose anim points at this animation.
    EXPECT_EQ(Drovik_animation_get_number_of_polygons_with_animation(a), 2);

    // Deleting unlinks the animation and detaches each polygon. Shown, which has a texture, keeps
    // it and takes that bitmap's name. Fresh, given no texture here, takes the bitmap of its
    // current frame, view 1 frame 2, and stops being animated.
    Drovik_animation_delete(a);
    EXPECT_EQ(Drovik_animation_get_first_animation(), nullptr);
    EXPECT_EQ(shown->anim, nullptr);
    EXPECT_EQ(shown->texture, bitmaps[1]);
    EXPECT_STREQ(shown->bitmap_name, "FRAME1");
    EXPECT_EQ(fresh->texture, bitmaps[2]);
    EXPECT_EQ(fresh->bitmap_is_animation, 0);
    // A rendered frame leaves fresh on that bitmap, since nothing animates it any more.
    advance_and_render();
    EXPECT_EQ(fresh->texture, bitmaps[2]);
}

TEST_F(AnimationFamily, AnAnimationNotInTheListIsLoggedAndNotFreed) {
    animation* stray = init_animation();
    // An animation not linked into the list is logged and left allocated. is_animation still
    // recognises it, so the test frees it directly with animation_delete.
    Drovik_animation_delete(stray);
    EXPECT_EQ(new_log(), "Drovik_animation_delete: an error occurred\n");
    EXPECT_EQ(Drovik_animation_is_animation(stray, nullptr), 1);
    animation_delete(stray);
}

TEST_F(AnimationFamily, AnUnloadedBitmapLeavesItsFramesEmpty) {
    DROVIK_HANDLE a = create("walk");
    Drovik_animation_add_bitmap(a, 1, bitmaps[0], -1);
    Drovik_animation_add_bitmap(a, 1, bitmaps[1], -1);
    Drovik_animation_add_bitmap(a, 2, bitmaps[1], -1);
    polygon* p = add_square(0, 0);
    p->anim = static_cast<animation*>(a);
    p->bitmap_is_animation = 1;
    p->texture = bitmaps[0];
    // Deleting frame1 from the engine's bitmap list leaves frame 1 of view 1 and the view 2 frame
    // with no bitmap.
    ASSERT_EQ(bitmap_texture_delete(&engine_state.bitmaps, bitmaps[1]), 0);
    // view stops at the emptied frame, so only frame0 is read, yet the frame keeps its bitmap
    // name.
    EXPECT_EQ(view(a, 1), (std::vector<DROVIK_HANDLE>{bitmaps[0]}));
    EXPECT_STREQ(Drovik_animation_get_frame_bitmap_name(a, 1, 1), "FRAME1");
    // Two frames are rendered while the polygon still points at the animation with its emptied
    // frames.
    advance_and_render();
    advance_and_render();
}

}  // namespace
