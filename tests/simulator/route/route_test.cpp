// The route: segments built from a survey, their links, following them, the scenery ring, the
// camera, and the route files, against a recording engine.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../../common/box_texts.h"
#include "../../common/files.h"
#include "../../common/recording_engine3d.h"
#include "app/sim_hooks.h"
#include "app/sim_state.h"
#include "route/route.h"

namespace fs = std::filesystem;
using namespace Drovik3D;

namespace {

// A loop: point 6 repeats point 1, so segment 5 leads back into segment 1.
const std::vector<TPoint3> kLoop = {{0, -2500, 0},  {0, 0, 0},        {0, 2500, 0}, {2500, 2500, 0},
                                    {2500, 0, 0},   {2500, -2500, 0}, {0, 0, 0},    {0, 2500, 0}};

// Fixture for the route functions: each test starts from an empty route and drives a recording
// engine that logs every call it gets, so tests can check which objects were set down where. It
// names six slots of each of five scenery kinds, thirty names in all, so that object lookups
// succeed.
class RouteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Route() is state shared by all route functions, so it is cleared here; otherwise
        // segments and landmarks would carry over from the previous test.
        Route() = TRouteState{};
        SetEngine3D(&engine);
        // Scenery placement draws on SimRandom, so a fixed seed keeps the recorded positions the
        // same on every run.
        SimRandom.seed(7);
        // The names built here are track0..track5, tree0..tree5 and so on; the scenery test
        // expects exactly these 30 lookups.
        for (int slot = 0; slot < 6; ++slot) {
            for (const char* kind : {"track", "tree", "house", "palm", "grass"})
                engine.objects[kind + std::to_string(slot)] = 0;
        }
    }
    void TearDown() override
    {
        // The engine is a member of the fixture and is destroyed after TearDown, so the route code
        // must let go of it first.
        SetEngine3D(nullptr);
        Route() = TRouteState{};
    }
    // Each profile pair gives a kilometre along the route and the landmark name placed on the
    // segment at that kilometre.
    void BuildLoop(const std::vector<std::pair<double, std::string>>& profile = {})
    {
        std::string error;
        // On failure, BuildRoute's message is printed with the assertion, so a refused survey
        // shows its reason.
        ASSERT_TRUE(BuildRoute(kLoop, profile, "survey.txt", &error)) << error;
    }
    // The segments visited from `start`, `steps` links on, in the current direction.
    std::vector<int> Walk(int start, int steps)
    {
        // The start segment is included, so the result holds steps + 1 entries.
        std::vector<int> seen{start};
        for (int i = 0; i < steps; ++i)
            seen.push_back(NextSegmentIndex(seen.back()));
        return seen;
    }
    TRecordingEngine3D engine;
};

// Eight points make seven segments, one starting at each point but the last. Segment 0 is a
// lead-in from (0, -2500), and segment 6 starts on the repeated point, so only segments 1 to 5
// form the loop that is walked.
TEST_F(RouteTest, EightPointSurveyBuildsALoop)
{
    BuildLoop();
    ASSERT_EQ(Route().segments.size(), 7u);
    EXPECT_EQ(Route().current.count, 6);
    EXPECT_EQ(Route().segments[5].forwardNext, 1);
    EXPECT_EQ(Route().segments[1].backwardNext, 5);
    EXPECT_EQ(Route().segments[0].forwardNext, 1);
    EXPECT_EQ(Route().segments[0].backwardNext, 1);
    Route().current.direction = 1;
    // Forward from 5 the walk goes to 1, never to 0 or 6, so the loop closes on itself.
    EXPECT_EQ(Walk(3, 5), (std::vector<int>{3, 4, 5, 1, 2, 3}));
    Route().current.direction = -1;
    EXPECT_EQ(Walk(3, 5), (std::vector<int>{3, 2, 1, 5, 4, 3}));
    // Kilometres sum length / 50000 in single precision.
    float km = 0.0f;
    // Segments 0 to 4 are axis-aligned runs of 2500. Segment 5 goes from (2500, -2500) back to (0,
    // 0), a diagonal of 2500·√2 ≈ 3535.5.
    const double lengths[] = {2500, 2500, 2500, 2500, 2500, std::sqrt(2.0) * 2500};
    for (int i = 0; i < 6; ++i) {
        // EXPECT_EQ needs exact floats, so the sum is rounded to float after each step, as the
        // route does. 2500 units are 50 m, 0.05 km, so segment 2 starts at 0.1 km.
        EXPECT_EQ(Route().segments[static_cast<size_t>(i)].routeKm, km) << i;
        km = static_cast<float>(km + lengths[i] / 50 / 1000);
    }
    // Segment 6 starts at the total length: 0.25 + 0.0707 ≈ 0.3207 km.
    EXPECT_EQ(Route().segments[6].routeKm, km);
    EXPECT_EQ(Route().segments[2].name, "test name");
}

// A survey needs at least 8 different points and at most 5002 points. Repeated points are dropped
// before counting, so 7 points with one given twice (8 lines) are refused, while 8 with a repeat
// make 7 segments.
TEST_F(RouteTest, ShortLongAndRepeatedSurveys)
{
    struct survey_case {
        size_t points;
        bool repeat;  // the third point given twice
        bool accepted;
        size_t segments;
        const char* error;
    } cases[] = {
        {2, false, false, 0, "The route survey survey.txt has fewer than 8 different points."},
        {4, false, false, 0, "The route survey survey.txt has fewer than 8 different points."},
        {7, false, false, 0, "The route survey survey.txt has fewer than 8 different points."},
        {7, true, false, 0, "The route survey survey.txt has fewer than 8 different points."},
        {8, true, true, 7, ""},
        {5002, false, true, 5001, ""},
        {5003, false, false, 0, "The route survey survey.txt has more than 5002 points."},
    };
    for (const survey_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + (c.repeat ? " with a repeat" : ""));
        Route() = TRouteState{};
        std::vector<TPoint3> points;
        for (size_t i = 0; i < c.points; ++i) {
            // The points are 100 units apart on x, so only the deliberate repeat can produce equal
            // neighbours.
            points.push_back({100.0 * static_cast<double>(i), 0, 0});
            if (c.repeat && i == 2)
                points.push_back(points.back());
        }
        std::string error;
        EXPECT_EQ(BuildRoute(points, {}, "survey.txt", &error), c.accepted);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Route().segments.size(), c.segments);
        // No two consecutive segments share a start, so the repeat was dropped rather than kept as
        // a zero-length segment.
        for (size_t i = 0; i + 1 < Route().segments.size(); ++i) {
            const TPoint3& a = Route().segments[i].start;
            const TPoint3& b = Route().segments[i + 1].start;
            ASSERT_FALSE(a.x == b.x && a.y == b.y && a.z == b.z) << "segment " << i << " has length 0";
        }
    }
}

// SegmentHeading gives degrees clockwise from +y: (1, 0) is 90 and (-1, 1) is 315. The third
// argument is the segment's length.
TEST_F(RouteTest, HeadingTables)
{
    struct heading_case {
        double dx, dy;
        float heading;
    } headings[] = {{0, 1, 0},    {1, 1, 45},   {1, 0, 90},   {1, -1, 135},           {0, -1, 180},
                    {-1, -1, 225}, {-1, 0, 270}, {-1, 1, 315}, {1, std::sqrt(3.0), 30}};
    for (const heading_case& c : headings) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        // The length is passed as hypot(dx, dy); for (1, √3) that is 2, and the heading is 30.
        EXPECT_NEAR(SegmentHeading({0, 0, 0}, {c.dx, c.dy, 0}, std::hypot(c.dx, c.dy)), c.heading, 1e-4);
    }

    // PointAlongHeading moves by sin(heading) on x and cos(heading) on y. From (10, 20), 100 units
    // at 30 degrees reach (10 + 50, 20 + 86.60254).
    struct along_case {
        double heading, x, y;
    } along[] = {{0, 10, 120},        {90, 110, 20},       {180, 10, -80},       {270, -90, 20},
                 {360, 10, 120},      {30, 60, 106.60254}, {120, 96.60254, -30}, {210, -40, -66.60254},
                 {300, -76.60254, 70}};
    for (const along_case& c : along) {
        SCOPED_TRACE(c.heading);
        const TPoint3 p = PointAlongHeading({10, 20, 5}, 100, c.heading);
        EXPECT_NEAR(p.x, c.x, 1e-4);
        EXPECT_NEAR(p.y, c.y, 1e-4);
        // The start's z of 5 is not kept: the result always lies at z 0.
        EXPECT_EQ(p.z, 0.0);
    }

    // The engine's heading is 270 minus the route heading, wrapped into 0..360: 271 gives -1,
    // which becomes 359.
    struct engine_case {
        float heading;
        double engine;
    } engine_headings[] = {{0, 270}, {90, 180}, {270, 0}, {271, 359}, {359, 271}};
    // One empty segment is enough for EngineHeading(0) to read spots[0] of segment 0.
    Route().segments.resize(1);
    for (const engine_case& c : engine_headings) {
        Route().segments[0].spots[0].heading = c.heading;
        EXPECT_DOUBLE_EQ(EngineHeading(0), c.engine) << c.heading;
    }
}

// A metre is 50 world units here, so FollowTrack's metres convert to movement along the segment.
TEST_F(RouteTest, FollowingMovesAlongCrossesAndTurnsRound)
{
    BuildLoop();
    ASSERT_TRUE(PlaceTrainAndScenery(3, false, nullptr));
    const TCurrentSegment& c = Route().current;
    // Segment 3 runs from (2500, 2500) to (2500, 0): 2500 units, 50 m.
    FollowTrack(10, false);
    // 10 m is 500 of the segment's 2500 units, a fraction of 0.2. The segment's start moves with
    // the train, from y 2500 to 2000.
    EXPECT_DOUBLE_EQ(c.fraction, 0.2);
    EXPECT_DOUBLE_EQ(c.segment.start.x, 2500);
    EXPECT_DOUBLE_EQ(c.segment.start.y, 2000);

    // A zero distance with the turn flag reverses: direction becomes -1, the index reads 4 with
    // next 3, along is 2000, and the train does not move.
    FollowTrack(0, true);
    EXPECT_EQ(c.direction, -1);
    EXPECT_EQ(c.segment.index, 4);
    EXPECT_EQ(c.next, 3);
    EXPECT_DOUBLE_EQ(c.along, 2000);
    EXPECT_DOUBLE_EQ(c.segment.start.y, 2000);

    // A second turn restores direction 1 on segment 3, so the next move goes south again.
    FollowTrack(0, true);
    EXPECT_EQ(c.direction, 1);
    EXPECT_EQ(c.segment.index, 3);
    const int slot = Route().slotToRecycle;
    const int scenery = Route().nextScenerySegment;
    // The train moves into segment 4 with along exactly 0, so the 250 units past the end are not
    // carried over. Entering one segment recycles one scenery slot and moves the scenery one link
    // on.
    FollowTrack(45, false);  // 2250 units reach the end of the 2000 left
    EXPECT_EQ(c.segment.index, 4);
    EXPECT_EQ(c.along, 0.0);
    EXPECT_EQ(Route().slotToRecycle, slot - 1);
    EXPECT_EQ(Route().nextScenerySegment, NextSegmentIndex(scenery));
}

// The profile puts adsign1 on segment 2, which starts at 0.1 km. palm2 is removed so its lookup
// fails, and tree5's box bottom is set to -30 to test lifting.
TEST_F(RouteTest, ScenerySlotsAheadOfTheTrain)
{
    BuildLoop({{0.1, "adsign1"}});
    engine.objects.erase("palm2");
    engine.objects["adsign1"] = 0;
    engine.bottoms["tree5"] = -30;
    // The landmark entry is named in capitals while the profile gives lower case, and it is still
    // set down below; its offset of 2 m is 100 units.
    Route().landmarks.push_back({"ADSIGN1", 2.0, {}});
    Route().landmarks.back().place.object = engine.GetObjectUsingName("adsign1");
    engine.calls.clear();

    ASSERT_TRUE(PlaceTrainAndScenery(1, false, nullptr));
    // Thirty lookups are made, one per slot and kind, including the failing palm2.
    EXPECT_EQ(engine.CallsOf("GetObjectUsingName(").size(), 30u);
    // 29 objects found and the landmark, each set down twice.
    EXPECT_EQ(engine.CallsOf("SetObjectLocation(").size(), 60u);
    EXPECT_TRUE(engine.CallsOf("SetObjectLocation(palm2").empty());
    // Slot 5 dresses the start segment (0, 0) -> (0, 2500): the track piece 1250 along it.
    EXPECT_EQ(engine.CallsOf("SetObjectLocation(track5").back(), "SetObjectLocation(track5, 0, 1250, 0)");
    // A model whose box reaches 30 below its origin is lifted by 30.
    const std::vector<std::string> tree = engine.CallsOf("SetObjectLocation(tree5");
    EXPECT_NE(tree.back().find(", 30)"), std::string::npos) << tree.back();
    // Segment 2 heads east: the landmark stands 2 m x 50 to its left, north of the line.
    EXPECT_EQ(engine.CallsOf("SetObjectLocation(adsign1").back(), "SetObjectLocation(adsign1, 0, 2600, 0)");
    EXPECT_EQ(Route().current.segment.index, 1);

    std::vector<int> slots;
    // 1000 m is 50000 units, longer than any segment, so each call ends one segment further on and
    // triggers one recycling.
    for (int entered = 0; entered < 7; ++entered) {
        engine.calls.clear();
        FollowTrack(1000, false);
        ASSERT_FALSE(engine.CallsOf("SetObjectLocation(track").empty());
        // "SetObjectLocation(track" is 23 characters long, so character 23 is the slot digit.
        slots.push_back(engine.CallsOf("SetObjectLocation(track").front()[23] - '0');
    }
    // Slots are recycled counting down and wrap from 0 to 5.
    EXPECT_EQ(slots, (std::vector<int>{5, 4, 3, 2, 1, 0, 5}));
}

TEST_F(RouteTest, StartAndJumpOffTheLoopAreRefused)
{
    BuildLoop();
    // Only segments 1 to 5 are on the loop: the lead-in 0, the repeat-start 6 and indices out of
    // range are all refused.
    for (int bad : {-1, 0, 6, 7, 100}) {
        EXPECT_FALSE(PlaceTrainAndScenery(bad, false, nullptr)) << bad;
        EXPECT_FALSE(Drovik3D::JumpToSegment(bad)) << bad;
    }
    ASSERT_TRUE(PlaceTrainAndScenery(1, false, nullptr));
    ASSERT_TRUE(Drovik3D::JumpToSegment(4));
    EXPECT_EQ(Route().current.segment.index, 4);
    // Three links on from 4 is 2, recycled at once, so 3 comes next.
    EXPECT_EQ(Route().nextScenerySegment, 3);
}

// The camera eases toward the target head: gaps of 5 move 0.12 per call, a gap of 20 snaps at
// once, and gaps up to 0.13 are left alone with no call to the engine.
TEST_F(RouteTest, CameraFollowsTheTrainAndTurnsSlowly)
{
    BuildLoop();
    ASSERT_TRUE(PlaceTrainAndScenery(3, false, nullptr));
    DROVIK_HANDLE camera = engine.Camera();
    struct turn_case {
        double current, target, after;
        bool sent;
    } cases[] = {{0, 5, 0.12, true}, {10, 5, 9.88, true}, {0, 20, 20, true}, {0, 0.1, 0, false}, {3, 3.13, 3, false}};
    for (const turn_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " to " + std::to_string(c.target));
        Route().currentHead = c.current;
        Route().targetHead = c.target;
        engine.calls.clear();
        PlaceCamera(camera);
        EXPECT_NEAR(Route().currentHead, c.after, 1e-12);
        EXPECT_EQ(engine.CallsOf("SetCameraHeadAngle(").size(), c.sent ? 1u : 0u);
        // The location call comes first even when the head angle is not sent. The point (2500,
        // 2500) is the start of segment 3, and the height is 150.
        EXPECT_EQ(engine.calls.front(), "SetCameraLocation(camera, 2500, 2500, 150)");
    }
}

// File tests work in a fresh temporary root, made unique by a random suffix, with the route folder
// Tarrow-Venn under routes.
class RouteFiles : public RouteTest {
protected:
    void SetUp() override
    {
        RouteTest::SetUp();
        root = fs::temp_directory_path() / ("kestrovane_route_" + std::to_string(std::random_device{}()));
        fs::create_directories(root / "routes" / "Tarrow-Venn");
        SimState.paths.root = root.string();
    }
    void TearDown() override
    {
        // The debug file lives inside root, so it is closed before the folder is removed.
        CloseRouteDebugFile();
        SimState.paths.root.clear();
        fs::remove_all(root);
        RouteTest::TearDown();
    }
    void Write(const std::string& relative, const std::string& text)
    {
        // Binary mode writes \r\n and raw bytes exactly as given.
        std::ofstream(root / relative, std::ios::binary) << text;
    }
    fs::path root;
};

// Lines end in \r\n here, which the readers must accept. The profile's 0.12 km entry falls between
// segment 2 (0.1 km) and segment 3 (0.15 km), so it is skipped and logged.
TEST_F(RouteFiles, SurveyProfileAndLandmarksAreRead)
{
    std::string survey;
    for (const TPoint3& p : kLoop)
        survey += std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y)) + " 0\r\n";
    Write("routes/Tarrow-Venn/Tarr_Venn_survey.txt", survey);
    Write("routes/Tarrow-Venn/track_profile.txt",
          "0.1 adsign1\r\n0.12 missed\r\n0.2 ABCDEFGHIJKLMNOPQ\r\n0.25 ABCDEFGHIJKLMNOP\r\n");
    Write("routes/landmarks.txt", "2 adsign1\r\nx adsign9\r\n-3.5 ABCDEFGHIJKLMNOPQ\r\n");
    engine.objects["adsign1"] = 0;
    ASSERT_TRUE(OpenRouteDebugFile());

    std::string error;
    ASSERT_TRUE(LoadRouteSurvey(root.string(), &error)) << error;
    ASSERT_EQ(Route().segments.size(), 7u);
    EXPECT_EQ(Route().segments[2].landmark, "adsign1");
    EXPECT_EQ(Route().segments[3].landmark, "");
    // Sixteen characters after the number, the blank dropped: fifteen remain.
    EXPECT_EQ(Route().segments[4].landmark, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(Route().segments[5].landmark, "ABCDEFGHIJKLMNO");
    ASSERT_EQ(Route().landmarks.size(), 3u);
    // A line whose offset is not a number still yields a landmark, with the 8 m default.
    EXPECT_EQ(Route().landmarks[1].offset, 8.0);
    EXPECT_EQ(Route().landmarks[1].name, "adsign9");
    // A 17-character landmark name keeps 16 characters, one more than profile names keep.
    EXPECT_EQ(Route().landmarks[2].name, "ABCDEFGHIJKLMNOP");
    EXPECT_NE(Route().landmarks[0].place.object, nullptr);
    // adsign9 is unknown to the engine, so its landmark has no object.
    EXPECT_EQ(Route().landmarks[1].place.object, nullptr);

    CloseRouteDebugFile();
    EXPECT_EQ(read_file(root / "routes" / "Tarrow-Venn" / "debug.txt"),
              "landmarks section\n"
              "0   2   >adsign1<\n"
              "1   8   >adsign9<\n"
              "2   -3.5   >ABCDEFGHIJKLMNOP<\n"
              "-------------------------------------------------\n"
              "profile entry missed at 0.12 km skipped at 0.15 km\n");
}

TEST_F(RouteFiles, DamagedLandmarkAndProfileLinesAreNamedOnceAFile)
{
    std::string survey;
    for (const TPoint3& p : kLoop)
        survey += std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y)) + " 0\n";
    Write("routes/Tarrow-Venn/Tarr_Venn_survey.txt", survey);
    // Numbers no route has count as damaged too: a kilometre before the start or beyond any
    // route, an offset more than 10 km from the line.
    Write("routes/Tarrow-Venn/track_profile.txt",
          "0.1 adsign1\n\n\x89PNG\x1a\nkm adsign2\n0.2 adsign3\n-0.5 adsign4\n1e308 adsign5\n");
    Write("routes/landmarks.txt", "2 adsign1\n\xff\xfe adsign2\n-1e308 adsign3\n10000 adsign4\n");
    plat_message_box_clear_records();
    // The form without arguments reports problems through message boxes instead of an error
    // string, and it still succeeds.
    ASSERT_TRUE(::LoadRouteSurvey());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(
                              {"The landmarks file " + root.string() + "/routes/landmarks.txt is damaged: line 2 "
                               "(and 1 more) has no offset from -10000 to 10000 m before the object's name; 8 m is "
                               "used.",
                               "The track profile " + root.string() + "/routes/Tarrow-Venn/track_profile.txt is "
                               "damaged: line 3 (and 3 more) has no kilometre from 0 to 40000 km before the "
                               "landmark's name; such lines are left out."}));
    EXPECT_EQ(Route().segments[2].landmark, "adsign1");
    EXPECT_EQ(Route().segments[4].landmark, "adsign3");
    // Bad landmark lines are kept with 8 m, so all four lines give landmarks; bad profile lines
    // are left out.
    ASSERT_EQ(Route().landmarks.size(), 4u);
    EXPECT_EQ(Route().landmarks[1].offset, 8.0);
    EXPECT_EQ(Route().landmarks[2].offset, 8.0);
    EXPECT_EQ(Route().landmarks[2].name, "adsign3");
    EXPECT_EQ(Route().landmarks[3].offset, 10000.0);

    // A whole file reads without a word.
    Write("routes/Tarrow-Venn/track_profile.txt", "0.1 adsign1\n");
    Write("routes/landmarks.txt", "2 adsign1\n");
    plat_message_box_clear_records();
    ASSERT_TRUE(::LoadRouteSurvey());
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(RouteFiles, MissingAndOversizedFilesAreRefused)
{
    std::string error;
    // The landmarks file is read first, so its absence is the first error reported.
    EXPECT_FALSE(LoadRouteSurvey(root.string(), &error));
    EXPECT_EQ(error, "The landmarks file " + root.string() + "/routes/landmarks.txt could not be read.");

    std::string many;
    for (int i = 0; i < 51; ++i)
        many += "1 sign" + std::to_string(i) + "\n";
    Write("routes/landmarks.txt", many);
    // The limit is 50 lines, so 51 are refused.
    EXPECT_FALSE(LoadRouteSurvey(root.string(), &error));
    EXPECT_EQ(error, "The landmarks file " + root.string() + "/routes/landmarks.txt has more than 50 lines.");

    Write("routes/landmarks.txt", "1 sign\n");
    // Once the landmarks file reads, the missing survey is reported next.
    EXPECT_FALSE(LoadRouteSurvey(root.string(), &error));
    EXPECT_EQ(error, "The route survey " + root.string() + "/routes/Tarrow-Venn/Tarr_Venn_survey.txt could not be read.");

    // Four points, one of them repeated: three different, too few for a loop.
    Write("routes/Tarrow-Venn/Tarr_Venn_survey.txt", "0 0 0\n0 0 0\n50 0 0\n90 0 0\n");
    Write("routes/Tarrow-Venn/track_profile.txt", "");
    EXPECT_FALSE(LoadRouteSurvey(root.string(), &error));
    EXPECT_EQ(error, "The route survey " + root.string() +
                         "/routes/Tarrow-Venn/Tarr_Venn_survey.txt has fewer than 8 different points.");

    // The second line has only two numbers, so it is not a point.
    Write("routes/Tarrow-Venn/Tarr_Venn_survey.txt", "0 0 0\n1 1\n");
    Write("routes/Tarrow-Venn/track_profile.txt", "");
    EXPECT_FALSE(LoadRouteSurvey(root.string(), &error));
    EXPECT_EQ(error, "The route survey " + root.string() +
                         "/routes/Tarrow-Venn/Tarr_Venn_survey.txt is damaged: line 2 is not a point \"x y z\" with x "
                         "and y from -1000000000 to 1000000000 world units and z from -1000000 to 1000000 world "
                         "units.");
    // After every refusal the route stays empty.
    EXPECT_TRUE(Route().segments.empty());
}

// A survey point must lie where a route can: within 20000 km across and 20 km up or down of the
// world's origin. Every line that does not is counted; the route is not built.
TEST_F(RouteFiles, SurveyPointsOutsideTheWorldAreRefused)
{
    Write("routes/landmarks.txt", "");
    Write("routes/Tarrow-Venn/track_profile.txt", "");
    std::string loop;
    for (const TPoint3& p : kLoop)
        loop += std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y)) + " 0\n";
    const std::string damaged = "The route survey " + root.string() +
                                "/routes/Tarrow-Venn/Tarr_Venn_survey.txt is damaged: line 1";
    const std::string fault = " is not a point \"x y z\" with x and y from -1000000000 to 1000000000 world units "
                              "and z from -1000000 to 1000000 world units.";
    // Each case adds one line before the eight loop points. When that line is accepted there are 9
    // points and 8 segments, equal to kLoop.size().
    const struct {
        const char* lines;
        std::string error;
    } cases[] = {
        {"1e308 -1e308 1e308\n", damaged + fault},
        {"1e308 -1e308 1e308\n1e308 -1e308 1e308\n1e308 -1e308 1e308\n", damaged + " (and 2 more)" + fault},
        {"nan 0 0\n", damaged + fault},
        {"0 inf 0\n", damaged + fault},
        {"1000000001 0 0\n", damaged + fault},
        {"0 -1000000001 0\n", damaged + fault},
        {"0 0 1000001\n", damaged + fault},
        {"1000000000 -1000000000 1000000\n", ""},
        {"-1000000000 1000000000 -1000000\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        Route() = TRouteState{};
        Write("routes/Tarrow-Venn/Tarr_Venn_survey.txt", c.lines + loop);
        std::string error;
        EXPECT_EQ(LoadRouteSurvey(root.string(), &error), c.error.empty());
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Route().segments.size(), c.error.empty() ? kLoop.size() : 0u);
    }
}

}  // namespace
