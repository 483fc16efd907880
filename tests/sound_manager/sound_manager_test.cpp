// The sound manager and the sound family over the recording fake of the sound library.
#include "sound_fixture.h"

#include <cmath>
#include <functional>

#include "foundation/registry.h"
#include "world/dynamic_object.h"
#include "world/engine_state.h"
#include "world/group.h"
#include "world/polygon.h"

namespace {

// The text of the single warning box shown when the library cannot be used.
const char* const no_library_box =
    "Could not load the library fmod.dll,\nyou must have this dll in order to have sound capabilities";

// Finds the dynamic object named cart in the loaded world's dynamic objects.
DROVIK_HANDLE cart() { return dynamic_find_by_name(engine_state.dynamic_objects, "cart"); }

}  // namespace

TEST_F(SoundTest, LibraryStartsOnceAtTheFirstExport) {
    // Before any other export, the listener update returns 0 and does not start the library, so
    // the log stays empty.
    EXPECT_EQ(Drovik_sound_update_listener(), 0);
    EXPECT_EQ(calls(), "");
    // The first real export starts the library: output, driver, buffer and mixer settings, then
    // Init at 44100 with 32 channels.
    EXPECT_EQ(Drovik_sound_get_first(), nullptr);
    EXPECT_EQ(calls(),
              "FSOUND_SetOutput(2)\nFSOUND_SetDriver(0)\nFSOUND_SetBufferSize(200)\nFSOUND_SetMixer(4)\n"
              "FSOUND_Init(44100,32,0)\n");
    // The fake answers track 3.
    EXPECT_EQ(Drovik_sound_CD_get_track(), 3);
    EXPECT_EQ(calls(), "FSOUND_CD_GetTrack()\n");
    EXPECT_EQ(Drovik_sound_update_listener(), 0);
    EXPECT_EQ(calls(), "FSOUND_3D_Update()\n");
    EXPECT_TRUE(plat_message_box_records().empty());
}

TEST_F(SoundTest, FailedLibraryStartIsNotRetried) {
    // The fake's Init fails; sound_init returns -1 after its calls, then returns 0 with no calls
    // at all, so the start is never tried again.
    fake_fmod_answer()->init = 0;
    EXPECT_EQ(sound_init(), -1);
    EXPECT_NE(calls(), "");
    EXPECT_EQ(sound_init(), 0);
    EXPECT_EQ(calls(), "");
}

// Results are widened to long long, so exports that return pointers and exports that return ints
// fit in one table.
struct missing_case {
    const char* what;
    std::function<long long()> call;
    long long expected;
};

// Every export's value when the library is missing, in one table, after one box.
void expect_missing_library_results() {
    // A pointer that is not a sound; with no library, each export's answer must not depend on it.
    int sentinel = 0;
    DROVIK_HANDLE some = &sentinel;
    const missing_case cases[] = {
        {"load", [] { return reinterpret_cast<long long>(Drovik_sound_load("a.wav", nullptr, 0)); }, 0},
        {"attach", [&] { return Drovik_sound_attach(some, nullptr); }, -1},
        {"play_all_sounds", [] { return Drovik_sound_play_all_sounds(); }, 0},
        {"play", [&] { return Drovik_sound_play(some, 1); }, -1},
        {"stop", [&] { return Drovik_sound_stop(some); }, -1},
        {"stop_all_sounds", [] { return Drovik_sound_stop_all_sounds(); }, 0},
        {"get_first", [] { return reinterpret_cast<long long>(Drovik_sound_get_first()); }, 0},
        {"get_next", [&] { return reinterpret_cast<long long>(Drovik_sound_get_next(some)); }, 0},
        {"update_listener", [] { return Drovik_sound_update_listener(); }, -1},
        {"set_volume", [&] { return Drovik_sound_set_volume(some, 500); }, 0},
        {"get_volume", [&] { return Drovik_sound_get_volume(some); }, -1},
        {"set_frequency", [&] { return Drovik_sound_set_frequency(some, 8000); }, 0},
        {"get_frequency", [&] { return Drovik_sound_get_frequency(some); }, -1},
        {"is_sound_playing", [&] { return Drovik_sound_is_sound_playing(some); }, -1},
        {"set_sound_name", [&] { return Drovik_sound_set_sound_name(some, "x"); }, -1},
        {"get_sound_name", [&] { return reinterpret_cast<long long>(Drovik_sound_get_sound_name(some)); }, 0},
        {"get_handle_using_name",
         [] { return reinterpret_cast<long long>(Drovik_sound_get_handle_using_name("a")); }, 0},
        {"get_handle_using_entity",
         [&] { return reinterpret_cast<long long>(Drovik_sound_get_handle_using_entity(some)); }, 0},
        {"set_distance_reach", [&] { return Drovik_sound_set_distance_reach(some, 10); }, -1},
        {"set_pause_mode", [&] { return Drovik_sound_set_pause_mode(some, 1); }, 0},
        {"CD_play", [] { return Drovik_sound_CD_play(1); }, 0},
        {"CD_stop", [] { return Drovik_sound_CD_stop(); }, 0},
        {"CD_set_pause_mode", [] { return Drovik_sound_CD_set_pause_mode(1); }, 0},
        {"CD_get_track", [] { return Drovik_sound_CD_get_track(); }, -1},
        {"CD_get_num_of_tracks", [] { return Drovik_sound_CD_get_num_of_tracks(); }, -1},
        {"CD_eject", [] { return Drovik_sound_CD_eject(); }, 0},
    };
    // Running every export twice shows that even the second round adds no box.
    for (int round = 0; round < 2; ++round) {
        for (const missing_case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
    }
    const auto boxes = plat_message_box_records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(boxes[0].text, no_library_box);
}

// A call refused for its sound handle, or for a NULL name or entity, starts nothing: no library
// call, no box, and the listener update stays idle.
TEST_F(SoundTest, ARefusedCallStartsNothing) {
    // A pointer to a local int, which the manager must reject as a sound handle.
    int garbage = 0;
    DROVIK_HANDLE not_a_sound = &garbage;
    const missing_case cases[] = {
        {"attach", [&] { return Drovik_sound_attach(not_a_sound, nullptr); }, -1},
        {"play", [&] { return Drovik_sound_play(not_a_sound, 1); }, -1},
        {"stop", [&] { return Drovik_sound_stop(not_a_sound); }, -1},
        {"get_next", [&] { return reinterpret_cast<long long>(Drovik_sound_get_next(not_a_sound)); }, 0},
        {"set_volume", [&] { return Drovik_sound_set_volume(not_a_sound, 500); }, 0},
        {"get_volume", [&] { return Drovik_sound_get_volume(not_a_sound); }, -1},
        {"set_frequency", [&] { return Drovik_sound_set_frequency(not_a_sound, 8000); }, 0},
        {"get_frequency", [&] { return Drovik_sound_get_frequency(not_a_sound); }, -1},
        {"is_sound_playing", [&] { return Drovik_sound_is_sound_playing(not_a_sound); }, -1},
        {"set_sound_name", [&] { return Drovik_sound_set_sound_name(not_a_sound, "x"); }, -1},
        {"get_sound_name", [&] { return reinterpret_cast<long long>(Drovik_sound_get_sound_name(not_a_sound)); }, 0},
        {"set_distance_reach", [&] { return Drovik_sound_set_distance_reach(not_a_sound, 10); }, -1},
        {"set_pause_mode", [&] { return Drovik_sound_set_pause_mode(not_a_sound, 1); }, -1},
        {"get_handle_using_name",
         [] { return reinterpret_cast<long long>(Drovik_sound_get_handle_using_name(nullptr)); }, 0},
        {"get_handle_using_entity",
         [] { return reinterpret_cast<long long>(Drovik_sound_get_handle_using_entity(nullptr)); }, 0},
    };
    // No calls after each refusal means the refusal came before the library was started.
    for (const missing_case& c : cases) {
        EXPECT_EQ(c.call(), c.expected) << c.what;
        EXPECT_EQ(calls(), "") << c.what;
    }
    // The library is still not started, so the update returns 0 and calls nothing.
    EXPECT_EQ(Drovik_sound_update_listener(), 0);
    EXPECT_EQ(calls(), "");
    EXPECT_TRUE(plat_message_box_records().empty());
}

TEST_F(SoundTest, WithoutTheLibraryARefusedCallShowsNoBox) {
    // A path in the work folder that does not exist, so loading the library fails.
    sound_manager_use_library((work_.dir() / "libno_such_fmod.so").string().c_str());
    int garbage = 0;
    // A call refused for its handle shows no box; only the first accepted export below shows it.
    EXPECT_EQ(Drovik_sound_play(&garbage, 0), -1);
    EXPECT_TRUE(plat_message_box_records().empty());
    EXPECT_EQ(Drovik_sound_get_first(), nullptr);
    const auto boxes = plat_message_box_records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, no_library_box);
}

TEST_F(SoundTest, MissingLibraryShowsOneBoxAndEveryExportGivesItsValue) {
    sound_manager_use_library((work_.dir() / "libno_such_fmod.so").string().c_str());
    expect_missing_library_results();
}

// A library that lacks one entry point must act exactly like a missing one: same values, one box.
TEST_F(SoundTest, LibraryWithoutOneEntryPointCountsAsMissing) {
    sound_manager_use_library(FAKE_FMOD_PARTIAL_PATH);
    expect_missing_library_results();
}

TEST_F(SoundTest, FileNameChoosesTheLoaderAndAttachmentTheMode) {
    load_world();
    start();
    // ".mp3" inside the name picks LoadMpeg even though the name ends in .wav; the cart attachment
    // adds SetMinMaxDistance.
    DROVIK_HANDLE mp3 = Drovik_sound_load("a.mp3.wav", cart(), 0);
    ASSERT_NE(mp3, nullptr);
    EXPECT_EQ(calls(), "FSOUND_Sample_LoadMpeg(-1,a.mp3.wav,4096)\nFSOUND_Sample_SetMinMaxDistance(1,2,1000)\n");
    EXPECT_NE(Drovik_sound_load("b.wav", nullptr, 0), nullptr);
    // Without an entity there is no distance call, and WAV loading passes a different last
    // argument than MPEG.
    EXPECT_EQ(calls(), "FSOUND_Sample_LoadWav(-1,b.wav,8192)\n");
    // Other extensions, an upper-case .WAV and a NULL name are refused before any library call.
    EXPECT_EQ(Drovik_sound_load("a.ogg", nullptr, 0), nullptr);
    EXPECT_EQ(Drovik_sound_load("a.WAV", nullptr, 0), nullptr);
    EXPECT_EQ(Drovik_sound_load(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(calls(), "");
    // A handle that names no entity leaves the sound unattached.
    int garbage = 0;
    // An entity handle the manager does not know still loads the sound, only unattached, with no
    // distance call.
    DROVIK_HANDLE unattached = Drovik_sound_load("d.wav", &garbage, 0);
    ASSERT_NE(unattached, nullptr);
    EXPECT_EQ(static_cast<sound_object*>(unattached)->entity, nullptr);
    EXPECT_EQ(calls(), "FSOUND_Sample_LoadWav(-1,d.wav,8192)\n");
    // The fake now refuses to give a sample, so the load returns NULL after its single library
    // call.
    fake_fmod_answer()->next_sample = 0;
    EXPECT_EQ(Drovik_sound_load("c.wav", nullptr, 0), nullptr);
    EXPECT_EQ(calls(), "FSOUND_Sample_LoadWav(-1,c.wav,8192)\n");
}

TEST_F(SoundTest, NamesComeFromTheFileAndStayUnique) {
    start();
    std::vector<std::string> names;
    for (int i = 0; i < 11; ++i) {
        // The folder and the extension are dropped from the name.
        DROVIK_HANDLE s = Drovik_sound_load("sounds/x.wav", nullptr, 0);
        ASSERT_NE(s, nullptr);
        names.push_back(Drovik_sound_get_sound_name(s));
    }
    // After x_9 the next unique name is x_1_1, not x_10.
    EXPECT_EQ(names, (std::vector<std::string>{"x", "x_1", "x_2", "x_3", "x_4", "x_5", "x_6", "x_7", "x_8",
                                               "x_9", "x_1_1"}));
    // Lookup by name finds the first loaded sound, the head of the list.
    DROVIK_HANDLE first = Drovik_sound_get_handle_using_name("x");
    EXPECT_EQ(first, Drovik_sound_get_first());
    // A name another sound already has, an empty name and NULL are all refused with -1; blanks and
    // commas are accepted.
    EXPECT_EQ(Drovik_sound_set_sound_name(first, "x_2"), -1);
    EXPECT_EQ(Drovik_sound_set_sound_name(first, ""), -1);
    EXPECT_EQ(Drovik_sound_set_sound_name(first, nullptr), -1);
    EXPECT_EQ(Drovik_sound_set_sound_name(first, "a name with blanks, not fifty characters long"), 0);
    EXPECT_STREQ(Drovik_sound_get_sound_name(first), "a name with blanks, not fifty characters long");
    // After the rename "x" is free, so the next load of x.wav takes it again.
    EXPECT_EQ(Drovik_sound_get_handle_using_name("x"), nullptr);
    EXPECT_NE(Drovik_sound_get_sound_name(Drovik_sound_load("x.wav", nullptr, 0)), nullptr);
    EXPECT_STREQ(Drovik_sound_get_sound_name(Drovik_sound_get_handle_using_name("x")), "x");
}

// A sound's name field holds 49 characters: a longer name is refused with one line, and a name
// made from a long file title is cut before its unique ending.
TEST_F(SoundTest, NamesKeepToTheirField) {
    load_world();
    start();
    // A 60-character title is longer than the 49 characters a name can hold.
    const std::string title(60, 't');
    DROVIK_HANDLE first = Drovik_sound_load(("sounds/" + title + ".wav").c_str(), nullptr, 0);
    DROVIK_HANDLE second = Drovik_sound_load((title + ".wav").c_str(), nullptr, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The first name is the title cut to 49 characters.
    EXPECT_EQ(std::string(Drovik_sound_get_sound_name(first)), std::string(49, 't'));
    // The second name is cut to 47 so that "_1" still fits in 49.
    EXPECT_EQ(std::string(Drovik_sound_get_sound_name(second)), std::string(47, 't') + "_1");

    // Reads the log once so the checks below see only lines written after this point.
    new_errors();
    // 50 is one character over the limit and 120 is far over; each is refused with one error line
    // and the old name kept.
    for (size_t length : {50, 120}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(Drovik_sound_set_sound_name(first, std::string(length, 'n').c_str()), -1);
        EXPECT_EQ(new_errors(), "Drovik_sound_set_sound_name: name too long\n");
        EXPECT_EQ(std::string(Drovik_sound_get_sound_name(first)), std::string(49, 't'));
    }
    // Exactly 49 characters is accepted and writes no error line.
    EXPECT_EQ(Drovik_sound_set_sound_name(first, std::string(49, 'n').c_str()), 0);
    EXPECT_EQ(std::string(Drovik_sound_get_sound_name(first)), std::string(49, 'n'));
    EXPECT_EQ(new_errors(), "");
}

TEST_F(SoundTest, ListRunsInLoadOrder) {
    start();
    DROVIK_HANDLE a = Drovik_sound_load("a.wav", nullptr, 0);
    DROVIK_HANDLE b = Drovik_sound_load("b.wav", nullptr, 0);
    EXPECT_EQ(Drovik_sound_get_first(), a);
    EXPECT_EQ(Drovik_sound_get_next(a), b);
    EXPECT_EQ(Drovik_sound_get_next(b), nullptr);
    int garbage = 0;
    // A handle that is not a sound, or NULL, ends the walk with NULL.
    EXPECT_EQ(Drovik_sound_get_next(&garbage), nullptr);
    EXPECT_EQ(Drovik_sound_get_next(nullptr), nullptr);
}

TEST_F(SoundTest, AttachedSoundPlaysAtItsPlaceAndReplayStopsTheOldChannel) {
    load_world();
    start();
    // Camera at the origin, cart at (30, 40, 0): distance 50, scale 2; reach 100 gives factor 1.
    DROVIK_HANDLE s = Drovik_sound_load("horn.wav", cart(), 100);
    calls();
    EXPECT_EQ(Drovik_sound_play(s, 1), 0);
    // A looping play sets loop mode 2 (1 without looping below); channels from the fake start at
    // 101; the 3D path also sets the reverb mix, and volume 127 reads back as 500.
    EXPECT_EQ(calls(),
              "FSOUND_Sample_SetLoopMode(1,2)\nFSOUND_3D_PlaySound(-1,1,[20,0,15],[0,0,0])\n"
              "FSOUND_Reverb_SetMix(101,-1)\nFSOUND_SetVolume(101,127)\n");
    // The replay stops channel 101 before playing on a new channel, 102.
    EXPECT_EQ(Drovik_sound_play(s, 0), 0);
    EXPECT_EQ(calls(),
              "FSOUND_StopSound(101)\nFSOUND_Sample_SetLoopMode(1,1)\nFSOUND_3D_PlaySound(-1,1,[20,0,15],[0,0,0])\n"
              "FSOUND_Reverb_SetMix(102,-1)\nFSOUND_SetVolume(102,127)\n");
    EXPECT_EQ(Drovik_sound_is_sound_playing(s), 1);
    EXPECT_EQ(calls(), "FSOUND_IsPlaying(102)\n");
    EXPECT_EQ(Drovik_sound_get_volume(s), 500);
    EXPECT_EQ(Drovik_sound_get_frequency(s), 22050);
    EXPECT_EQ(Drovik_sound_stop(s), 0);
    EXPECT_EQ(Drovik_sound_is_sound_playing(s), 0);
    // The volume and frequency reads and the stop each reach the library on channel 102.
    EXPECT_EQ(calls(), "FSOUND_GetVolume(102)\nFSOUND_GetFrequency(102)\nFSOUND_StopSound(102)\n");
    // Stopped, nothing reaches the library: channel 0 would name another sound's channel there.
    EXPECT_EQ(Drovik_sound_stop(s), 0);
    // When stopped, pause returns 0 while the volume and frequency reads return -1.
    EXPECT_EQ(Drovik_sound_set_pause_mode(s, 1), 0);
    EXPECT_EQ(Drovik_sound_get_volume(s), -1);
    EXPECT_EQ(Drovik_sound_get_frequency(s), -1);
    EXPECT_EQ(calls(), "");
}

// Each reach is set, then the sound is replayed, and the place is found in the play call.
TEST_F(SoundTest, ReachScalesThePlace) {
    load_world();
    start();
    struct reach_case {
        double reach;
        const char* play;
    };
    // Factor 1 for reach 1 whatever the scale; 2 / (1000 x 0.02) = 0.1 for reach 1000.
    const reach_case cases[] = {{1, "FSOUND_3D_PlaySound(-1,1,[20,0,15],[0,0,0])"},
                                {1000, "FSOUND_3D_PlaySound(-1,1,[2,0,1.5],[0,0,0])"},
                                {0, "FSOUND_3D_PlaySound(-1,1,[20,0,15],[0,0,0])"}};
    DROVIK_HANDLE s = Drovik_sound_load("horn.wav", cart(), 100);
    for (const reach_case& c : cases) {
        EXPECT_EQ(Drovik_sound_set_distance_reach(s, c.reach), 0);
        calls();
        Drovik_sound_play(s, 0);
        EXPECT_NE(calls().find(c.play), std::string::npos) << c.reach;
    }
    int garbage = 0;
    // A handle that is not a sound is refused with -1.
    EXPECT_EQ(Drovik_sound_set_distance_reach(&garbage, 1), -1);
}

// A reach that is no number, or one so short that the place would leave a float, is refused with
// one line and leaves the sound where its last reach put it; a load with one makes no sound.
TEST_F(SoundTest, AReachThatIsNoNumberIsRefused) {
    load_world();
    start();
    // Loaded with reach 1000, so every refused reach below must leave the place at [2, 0, 1.5].
    DROVIK_HANDLE s = Drovik_sound_load("horn.wav", cart(), 1000);
    ASSERT_NE(s, nullptr);
    new_errors();
    // NaN, both infinities and 1e-320, a double below the normal range, all give the same error
    // line.
    for (double reach : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e-320}) {
        SCOPED_TRACE(reach);
        EXPECT_EQ(Drovik_sound_set_distance_reach(s, reach), -1);
        EXPECT_EQ(new_errors(), "Drovik_sound_set_distance_reach: number out of range\n");
        calls();
        Drovik_sound_play(s, 0);
        EXPECT_NE(calls().find("FSOUND_3D_PlaySound(-1,1,[2,0,1.5],[0,0,0])"), std::string::npos);
        // A load with such a reach gives NULL and creates no sound named bell.
        EXPECT_EQ(Drovik_sound_load("bell.wav", cart(), reach), nullptr);
        EXPECT_EQ(new_errors(), "Drovik_sound_load: number out of range\n");
        EXPECT_EQ(Drovik_sound_get_handle_using_name("bell"), nullptr);
    }
}

TEST_F(SoundTest, UnattachedSoundPlaysIn2DAndAFailedPlayLeavesItStopped) {
    start();
    DROVIK_HANDLE s = Drovik_sound_load("bell.wav", nullptr, 0);
    calls();
    EXPECT_EQ(Drovik_sound_play(s, 0), 0);
    // Unattached, the sound plays through PlaySound, with no place and no reverb call.
    EXPECT_EQ(calls(), "FSOUND_Sample_SetLoopMode(1,1)\nFSOUND_PlaySound(-1,1)\nFSOUND_SetVolume(101,127)\n");
    // The fake now hands out no channel: the old channel is stopped first, the play returns -1, no
    // volume is set and the sound reads as stopped.
    fake_fmod_answer()->next_channel = -1;
    EXPECT_EQ(Drovik_sound_play(s, 0), -1);
    EXPECT_EQ(calls(), "FSOUND_StopSound(101)\nFSOUND_Sample_SetLoopMode(1,1)\nFSOUND_PlaySound(-1,1)\n");
    EXPECT_EQ(Drovik_sound_is_sound_playing(s), 0);
    // A NULL handle is refused before any library call.
    EXPECT_EQ(Drovik_sound_play(nullptr, 0), -1);
    EXPECT_EQ(calls(), "");
}

TEST_F(SoundTest, VolumeIsClampedScaledAndReadBack) {
    start();
    DROVIK_HANDLE s = Drovik_sound_load("bell.wav", nullptr, 0);
    Drovik_sound_play(s, 0);
    calls();
    struct volume_case {
        int volume;
        const char* call;
        int read;
    };
    // Volume runs 0 to 1000 and maps onto 0 to 254: 500 becomes 127, and 2000 is clamped to 1000,
    // which becomes 254 and reads back as 1000.
    const volume_case cases[] = {{0, "FSOUND_SetVolume(101,0)\n", 0},
                                 {500, "FSOUND_SetVolume(101,127)\n", 500},
                                 {2000, "FSOUND_SetVolume(101,254)\n", 1000}};
    for (const volume_case& c : cases) {
        EXPECT_EQ(Drovik_sound_set_volume(s, c.volume), 1);
        EXPECT_EQ(calls(), c.call) << c.volume;
        EXPECT_EQ(Drovik_sound_get_volume(s), c.read) << c.volume;
        calls();
    }
    Drovik_sound_stop(s);
    calls();
    // After a stop, set_volume still returns 1 while set_frequency returns 0, and neither reaches
    // the library.
    EXPECT_EQ(Drovik_sound_set_volume(s, 500), 1);
    EXPECT_EQ(Drovik_sound_set_frequency(s, 8000), 0);
    EXPECT_EQ(calls(), "");
    int garbage = 0;
    // A handle that is not a sound gives 0 from set_volume.
    EXPECT_EQ(Drovik_sound_set_volume(&garbage, 500), 0);
}

TEST_F(SoundTest, FrequencyAndPauseReachThePlayingChannel) {
    start();
    DROVIK_HANDLE s = Drovik_sound_load("bell.wav", nullptr, 0);
    Drovik_sound_play(s, 0);
    calls();
    // Both return 1 when applied, and each becomes one call on the playing channel, 101.
    EXPECT_EQ(Drovik_sound_set_frequency(s, 8000), 1);
    EXPECT_EQ(Drovik_sound_set_pause_mode(s, 1), 1);
    EXPECT_EQ(calls(), "FSOUND_SetFrequency(101,8000)\nFSOUND_SetPaused(101,1)\n");
    int garbage = 0;
    // A pause on a handle that is not a sound, or on NULL, returns -1 without a library call.
    EXPECT_EQ(Drovik_sound_set_pause_mode(&garbage, 1), -1);
    EXPECT_EQ(Drovik_sound_set_pause_mode(nullptr, 0), -1);
    EXPECT_EQ(calls(), "");
}

TEST_F(SoundTest, PlayAllPlaysEachOnceWithoutLoopingAndStopsAtAFailure) {
    start();
    DROVIK_HANDLE a = Drovik_sound_load("a.wav", nullptr, 0);
    DROVIK_HANDLE b = Drovik_sound_load("b.wav", nullptr, 0);
    Drovik_sound_play(a, 1);
    calls();
    // Play-all first stops a's looping channel 101, then plays a and b each once with loop mode 1
    // on channels 102 and 103.
    EXPECT_EQ(Drovik_sound_play_all_sounds(), 1);
    EXPECT_EQ(calls(),
              "FSOUND_StopSound(101)\nFSOUND_Sample_SetLoopMode(1,1)\nFSOUND_PlaySound(-1,1)\nFSOUND_SetVolume(102,127)\n"
              "FSOUND_Sample_SetLoopMode(2,1)\nFSOUND_PlaySound(-1,2)\nFSOUND_SetVolume(103,127)\n");
    // One StopAllChannels call, after which both sounds read as stopped.
    EXPECT_EQ(Drovik_sound_stop_all_sounds(), 0);
    EXPECT_EQ(calls(), "FSOUND_StopAllChannels()\n");
    EXPECT_EQ(Drovik_sound_is_sound_playing(a), 0);
    EXPECT_EQ(Drovik_sound_is_sound_playing(b), 0);
    // With no channel to give, a's play fails and play-all returns -1 without trying b.
    fake_fmod_answer()->next_channel = -1;
    EXPECT_EQ(Drovik_sound_play_all_sounds(), -1);
    EXPECT_EQ(calls(), "FSOUND_Sample_SetLoopMode(1,1)\nFSOUND_PlaySound(-1,1)\n");
}

TEST_F(SoundTest, ListenerUpdateReplacesOnlyPlayingAttachedSounds) {
    load_world();
    start();
    DROVIK_HANDLE playing_attached = Drovik_sound_load("a.wav", cart(), 100);
    Drovik_sound_load("b.wav", cart(), 100);
    DROVIK_HANDLE playing_free = Drovik_sound_load("c.wav", nullptr, 0);
    Drovik_sound_play(playing_attached, 1);
    Drovik_sound_play(playing_free, 1);
    calls();
    // Moving the cart to (0, 0, 50) gives (0, 50, 0) / 2 = [0, 25, 0] through the same axis order
    // and scale.
    dynamic_set_location(static_cast<dynamic_object*>(cart()), {0, 0, 50});
    EXPECT_EQ(Drovik_sound_update_listener(), 0);
    // Only the playing attached sound, on channel 101, is moved; the unplayed attached sound and
    // the playing unattached one get no call.
    EXPECT_EQ(calls(), "FSOUND_3D_SetAttributes(101,[0,25,0],[0,0,0])\nFSOUND_3D_Update()\n");
    // Lookup by entity gives the first sound loaded on the cart, and NULL gives NULL.
    EXPECT_EQ(Drovik_sound_get_handle_using_entity(cart()), playing_attached);
    EXPECT_EQ(Drovik_sound_get_handle_using_entity(nullptr), nullptr);
}

TEST_F(SoundTest, AttachProbesTheEntityKind) {
    load_world();
    start();
    // Loaded with reach 100 but unattached; each attach below changes both the kind and the
    // entity.
    DROVIK_HANDLE s = Drovik_sound_load("a.wav", nullptr, 100);
    group* g = group_find_by_name(engine_state.groups, "cart");
    polygon* ground = polygon_find_by_name("ground");
    ASSERT_NE(g, nullptr);
    ASSERT_NE(ground, nullptr);
    struct attach_case {
        DROVIK_HANDLE entity;
        int16_t kind;
    };
    const attach_case cases[] = {{cart(), sound_on_object}, {ground, sound_on_polygon}, {g, sound_on_group},
                                 {nullptr, sound_on_nothing}};
    for (const attach_case& c : cases) {
        EXPECT_EQ(Drovik_sound_attach(s, c.entity), 0);
        EXPECT_EQ(static_cast<sound_object*>(s)->entity_kind, c.kind);
        EXPECT_EQ(static_cast<sound_object*>(s)->entity, c.entity);
    }
    int garbage = 0;
    // An unknown entity and a handle that is not a sound are both refused; the entity stays NULL
    // from the last attach in the loop.
    EXPECT_EQ(Drovik_sound_attach(s, &garbage), -1);
    EXPECT_EQ(Drovik_sound_attach(&garbage, cart()), -1);
    EXPECT_EQ(static_cast<sound_object*>(s)->entity, nullptr);
    // A polygon is placed at the centre of its box, (500, 250, -10): half of it with scale 2.
    Drovik_sound_attach(s, ground);
    calls();
    Drovik_sound_play(s, 0);
    EXPECT_NE(calls().find("FSOUND_3D_PlaySound(-1,1,[125,-5,250],[0,0,0])"), std::string::npos);
}

TEST_F(SoundTest, DeletedEntitiesAndAClosedWorldLeaveTheirSoundsDetached) {
    load_world();
    start();
    DROVIK_HANDLE on_object = Drovik_sound_load("a.wav", cart(), 100);
    DROVIK_HANDLE on_ground = Drovik_sound_load("b.wav", polygon_find_by_name("ground"), 100);
    // A group and a polygon made outside the world file, so they can be deleted directly below.
    group* spare_group = group_create(&engine_state.groups, "spare");
    polygon* spare_polygon = init_poly();
    DROVIK_HANDLE on_group = Drovik_sound_load("c.wav", spare_group, 100);
    DROVIK_HANDLE on_polygon = Drovik_sound_load("d.wav", spare_polygon, 100);
    // All four sounds loop, so they keep playing while their entities go away.
    for (DROVIK_HANDLE s : {on_object, on_ground, on_group, on_polygon}) Drovik_sound_play(s, 1);
    // Deleting each entity detaches its sound; the ground still exists, so on_ground stays
    // attached.
    dynamic_delete(static_cast<dynamic_object*>(cart()));
    group_delete(&engine_state.groups, spare_group);
    free_polygon(spare_polygon);
    for (DROVIK_HANDLE s : {on_object, on_group, on_polygon}) {
        EXPECT_EQ(static_cast<sound_object*>(s)->entity, nullptr);
        EXPECT_EQ(static_cast<sound_object*>(s)->entity_kind, sound_on_nothing);
    }
    calls();
    Drovik_sound_update_listener();
    // Only on_ground, on channel 102, is still moved, to the ground's place; the detached sounds
    // get no call.
    EXPECT_EQ(calls(), "FSOUND_3D_SetAttributes(102,[125,-5,250],[0,0,0])\nFSOUND_3D_Update()\n");
    load_world();  // closes the first world
    // Closing the world detaches on_ground as well, yet the sound goes on playing.
    EXPECT_EQ(static_cast<sound_object*>(on_ground)->entity, nullptr);
    calls();
    Drovik_sound_update_listener();
    EXPECT_EQ(calls(), "FSOUND_3D_Update()\n");
    EXPECT_EQ(Drovik_sound_is_sound_playing(on_ground), 1);
}

TEST_F(SoundTest, ForgettingTheSoundsFreesEveryRecordAndSample) {
    start();
    // The baseline is taken after start, so only the two loads add records.
    const size_t records = registry_size();
    Drovik_sound_load("a.wav", nullptr, 0);
    Drovik_sound_load("b.wav", nullptr, 0);
    EXPECT_EQ(registry_size(), records + 2);
    calls();
    // Choosing the library again stops every channel, frees each sample in load order, closes the
    // library and removes the records the loads added.
    sound_manager_use_library(FAKE_FMOD_PATH);
    EXPECT_EQ(registry_size(), records);
    EXPECT_EQ(calls(), "FSOUND_StopAllChannels()\nFSOUND_Sample_Free(1)\nFSOUND_Sample_Free(2)\nFSOUND_Close()\n");
}

TEST_F(SoundTest, CdCallsReachTheLibrary) {
    start();
    // Each CD call that reaches the library returns 1; the fake gives 12 as the track count.
    EXPECT_EQ(Drovik_sound_CD_play(4), 1);
    EXPECT_EQ(Drovik_sound_CD_stop(), 1);
    EXPECT_EQ(Drovik_sound_CD_set_pause_mode(1), 1);
    EXPECT_EQ(Drovik_sound_CD_get_num_of_tracks(), 12);
    EXPECT_EQ(Drovik_sound_CD_eject(), 1);
    EXPECT_EQ(calls(), "FSOUND_CD_Play(4)\nFSOUND_CD_Stop()\nFSOUND_CD_SetPaused(1)\nFSOUND_CD_GetNumTracks()\nFSOUND_CD_Eject()\n");
}

TEST_F(SoundTest, DistanceScaleIsOneWithoutAWorld) {
    // No world is loaded, so the distance scale is taken as 1 and the reach still yields a factor.
    DROVIK_HANDLE s = Drovik_sound_load("a.wav", nullptr, 1000);
    ASSERT_NE(s, nullptr);
    // 1 / (1000 x 0.02)
    EXPECT_FLOAT_EQ(static_cast<sound_object*>(s)->reach_factor, 0.05f);
}
