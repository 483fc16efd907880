// Closing a world through the exports after the five families linked records to each other, after a
// frame, or after a load that failed part-way: nothing of the old world is reachable from the new one.
#include <gtest/gtest.h>

#include "../render/images/bitmap_fixture.h"
#include "drovik.h"
#include "foundation/engine_globals.h"
#include "platform/msgbox.h"
#include "startup.h"
#include "world/engine_state.h"

namespace {

// Each test loads worlds through the exports. TearDown shuts the engine down only when
// engine_is_initialized reports it up, so a test that fails before any load still tears down
// without error.
class FamiliesWorldClose : public ::testing::Test {
protected:
    void TearDown() override {
        if (engine_is_initialized()) engine_shutdown();
    }
    // The tests read and write files by bare names such as grass.bmp and good.wld. work_ is a
    // temporary working folder tagged "close" that lives for the whole test.
    temp_work_dir work_{"close"};
};

TEST_F(FamiliesWorldClose, ANewWorldHoldsNoLinkToTheOldOne) {
    ASSERT_EQ(Drovik_engine_load_world("small.drovik", DROVIK_FORMATS_FIXTURES, "", 0), 0);
    // An 8×8, 24-bit bitmap of one colour is loaded once and then shared: the background and the
    // animation both use it.
    std::vector<rgb8> pixels(64, exact(80, 160, 40));
    write_file("grass.bmp", make_bmp(8, 8, 24, 40, pixels));
    DROVIK_HANDLE grass = Drovik_bitmap_load("grass.bmp", -1);
    ASSERT_NE(grass, nullptr);
    DROVIK_HANDLE sky = Drovik_background_create("sky", grass);
    Drovik_background_use(sky);
    DROVIK_HANDLE walk = Drovik_animation_create("walk");
    Drovik_animation_add_bitmap(walk, 1, grass, -1);
    const double points[6] = {0, 0, 0, 50, 0, 0};
    // The first camera follows the new track, and the lamp lights engine_state.groups before each
    // render, so the old world holds links across all five families.
    DROVIK_HANDLE rail = Drovik_track_create("rail", 1, points, 2);
    DROVIK_HANDLE eye = Drovik_camera_get_first_camera();
    ASSERT_EQ(Drovik_camera_set_track(eye, rail), 0);
    const double at[3] = {0, 0, 10};
    DROVIK_HANDLE lamp = Drovik_light_create("lamp", at);
    ASSERT_EQ(Drovik_light_set_entity_to_light(lamp, engine_state.groups), 0);
    Drovik_light_activate_before_each_render(lamp, 1, 0);

    // A load with no file name succeeds and replaces that world. After it, every family's first
    // record is null and the lamp handle is no longer a light.
    ASSERT_EQ(Drovik_engine_load_world(nullptr, "", "", 4), 0);
    EXPECT_EQ(Drovik_background_get_current_background(), nullptr);
    EXPECT_EQ(Drovik_background_get_first_background(), nullptr);
    EXPECT_EQ(Drovik_animation_get_first_animation(), nullptr);
    EXPECT_EQ(Drovik_track_get_first_track(), nullptr);
    EXPECT_EQ(Drovik_light_get_first_light(), nullptr);
    EXPECT_EQ(Drovik_bitmap_get_first_bitmap(), nullptr);
    EXPECT_EQ(Drovik_light_is_light(lamp, nullptr), 0);
    // The old camera handles are gone, so the loop walks engine_state.cameras directly. No camera
    // of the new world may still point at a track line.
    for (camera* c = engine_state.cameras; c; c = c->next) EXPECT_EQ(c->track.line, nullptr);
}

// Render, load another world, change the picture quality: the quality reaches the new world only
// (the old world's camera, freed by the load, is no longer the rendering manager's).
TEST_F(FamiliesWorldClose, PictureQualityAfterAReloadTouchesNothingOfTheOldWorld) {
    // Each round renders, reloads, and only then changes the quality. get_picture_quality returns
    // each value as it was set, -1 and 100000 included. A decrease, an increase and a render
    // follow, and the current camera is still the default one.
    for (int quality : {100000, -1, 40000}) {
        SCOPED_TRACE(quality);
        ASSERT_EQ(Drovik_engine_load_world("small.drovik", DROVIK_FORMATS_FIXTURES, "", 0), 0);
        ASSERT_EQ(Drovik_engine_render(nullptr, nullptr), 0);
        ASSERT_EQ(Drovik_engine_load_world("small.drovik", DROVIK_FORMATS_FIXTURES, "", 0), 0);
        Drovik_engine_set_picture_quality(quality);
        EXPECT_EQ(Drovik_engine_get_picture_quality(), quality);
        Drovik_engine_decrease_picture_quality();
        Drovik_engine_increase_picture_quality();
        EXPECT_EQ(Drovik_engine_render(nullptr, nullptr), 0);
        EXPECT_EQ(Drovik_camera_get_current(), Drovik_camera_get_default_camera());
    }
}

// A world file that fails part-way: nothing of what was read stays reachable, and the engine holds
// no world until a load succeeds.
TEST_F(FamiliesWorldClose, AFailedLoadLeavesNoWorldBehind) {
    // This load uses flag 4. The first half of the saved binary becomes cut.drovik below, and the
    // size check makes sure that half holds more than a few bytes.
    ASSERT_EQ(Drovik_engine_load_world("small.drovik", DROVIK_FORMATS_FIXTURES, "", 4), 0);
    ASSERT_EQ(Drovik_engine_save("good.drovik", nullptr, 0), 0);
    const std::string binary = read_file("good.drovik");
    ASSERT_GT(binary.size(), 100u);
    // A well-formed triangle polygon that every text case reuses, so each file fails only at its
    // own damage.
    const std::string polygon =
        "\tPOLYGON: floor\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
        "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 3\n\t\t\t0 0 0 0 0 100\n\t\t\t10 0 0 1 0 100\n"
        "\t\t\t10 10 0 1 1 100\n";
    // cut_polygon's third polygon declares three points but gives one. no_end lacks END_DESIGN.
    // second_module closes its second module after an empty OBJECT line. lost_track's car follows
    // a track named nowhere that the file never defines. cut.x stops inside the mesh. Each
    // flat.raw triangle is degenerate: the first has collinear corners, the second two equal
    // corners.
    const struct {
        const char* file;
        std::string text;
    } broken[] = {
        {"cut_polygon.wld", "BEGIN_DESIGN:\nBEGIN_MODULE: main\n" + polygon + polygon +
                                "\tPOLYGON: short\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: NO_BITMAP\n\t\tNUM_OF_POINTS: 3\n"
                                "\t\t\t0 0 0 0 0 100\nEND_MODULE: main\nEND_DESIGN:\n"},
        {"no_end.wld", "BEGIN_DESIGN:\nBEGIN_MODULE: main\n" + polygon + "END_MODULE: main\n"},
        {"second_module.wld", "BEGIN_DESIGN:\nBEGIN_MODULE: main\n" + polygon + "END_MODULE: main\nBEGIN_MODULE: two\n" +
                                  polygon + "\tOBJECT:\nEND_MODULE: two\nEND_DESIGN:\n"},
        {"lost_track.wld", "BEGIN_DESIGN:\nBEGIN_MODULE: MAIN\n\tDYNAMIC: car\n\t\tMODULE_NAME: car\n\t\tFATHER: NONE\n"
                               "\t\tTYPE: Car\n\t\tCONTROL: 7\n\t\tTRACK: nowhere 0 0 1\n\t\tCHASE: NO_CHASE\n"
                               "\t\tCHASE_TYPE: NO_CHASE\n\t\tCHASE_DISTANCE: 5\n\t\tPHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 "
                               "MAX_SPEED: 30 FRICTION: 3 ELASTICITY: 0.5\tROTATION: OBJECT_SPACE 0 0 0\n\t\tMATRIX:\n"
                               "\t\t\t1 0 0\n\t\t\t0 1 0\n\t\t\t0 0 1\n\t\tLOCATION: 0 0 0\n\t\tSCALE: 1 1 1\n"
                               "\tEND_OBJECT: car\n" +
                               polygon + "END_MODULE: MAIN\nBEGIN_MODULE: car\n" + polygon +
                               "END_MODULE: car\nEND_DESIGN:\n"},
        {"cut.drovik", binary.substr(0, binary.size() / 2)},
        {"cut.x", "xof 0303txt 0032\nMesh cut {\n 3;\n 0;0;0;,\n 1;0;0;,\n"},
        {"flat.raw", "0 0 0 1 1 1 2 2 2\n0 0 0 0 0 0 5 5 5\n"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.file);
        write_file(b.file, bytes(b.text.begin(), b.text.end()));
        // Both flag values start from a world that was loaded and rendered, so the failed load
        // must also drop a world that has already been drawn.
        for (int flags : {0, 4}) {
            ASSERT_EQ(Drovik_engine_load_world("small.drovik", DROVIK_FORMATS_FIXTURES, "", flags), 0);
            ASSERT_EQ(Drovik_engine_render(nullptr, nullptr), 0);
            EXPECT_EQ(Drovik_engine_load_world(b.file, ".", ".", flags), -1);
            // After the -1, the engine reports itself empty.
            EXPECT_EQ(Drovik_engine_is_engine_empty(), 1);
            // The records are cleared first so that exactly one box is counted: the one
            // get_first_polygon shows because no world is loaded.
            plat_message_box_clear_records();
            EXPECT_EQ(Drovik_polygon_get_first_polygon(), nullptr);
            const std::vector<plat_box_record> boxes = plat_message_box_records();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Drovik_polygon_get_first_polygon:\nYou must call Drovik_engine_load_world()\n "
                                     "before calling this function !!\n");
            // The other families answer null as well.
            EXPECT_EQ(Drovik_group_get_first_group(), nullptr);
            EXPECT_EQ(Drovik_camera_get_first_camera(), nullptr);
            EXPECT_EQ(Drovik_object_get_first_object(), nullptr);
            EXPECT_EQ(Drovik_track_get_first_track(), nullptr);
            EXPECT_EQ(Drovik_bitmap_get_first_bitmap(), nullptr);
            // The quality is changed while no world is loaded; the next round then loads again.
            Drovik_engine_set_picture_quality(50000);
        }
    }
    // The engine goes on: the next load holds its own world only.
    const std::string good = "BEGIN_DESIGN:\nBEGIN_MODULE: main\n" + polygon + "END_MODULE: main\nEND_DESIGN:\n";
    write_file("good.wld", bytes(good.begin(), good.end()));
    // A good file loaded after all the failures holds one polygon, so a count of 1 shows that
    // nothing of earlier worlds leaked into it. It then renders.
    ASSERT_EQ(Drovik_engine_load_world("good.wld", ".", ".", 4), 0);
    int count = 0;
    for (DROVIK_HANDLE p = Drovik_polygon_get_first_polygon(); p; p = Drovik_polygon_get_next(p)) ++count;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Drovik_engine_render(nullptr, nullptr), 0);
}

}  // namespace
