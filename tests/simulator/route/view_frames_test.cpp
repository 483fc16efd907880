// The frames the 3D view draws along the demo route, every one folded into a checksum: a change in
// the engine's camera or renderer that moves one pixel of one frame shows here.
#include <QLabel>
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

#include "../../common/work_dir.h"
#include "app/sim_hooks.h"
#include "app/sim_state.h"
#include "demo_world.h"
#include "demo_world_bitmaps.h"
#include "platform/window.h"
#include "route/engine3d.h"
#include "route/route.h"
#include "train/physics.h"

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// 64-bit FNV-1a over the frame's RGB565 pixels, low byte first.
uint64_t FoldFrame(uint64_t hash, const std::vector<uint16_t>& pixels)
{
    for (const uint16_t pixel : pixels) {
        for (const int byte : {pixel & 0xff, pixel >> 8}) {
            hash ^= static_cast<uint64_t>(byte);
            hash *= kFnvPrime;
        }
    }
    return hash;
}

class ViewFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSimState();
        Physics = TPhysics{};
        Drovik3D::Route() = Drovik3D::TRouteState{};
        ASSERT_TRUE(WriteDemoWorldBitmaps(work.dir().string()));
        ASSERT_TRUE(WriteDemoRoute(work.dir().string()));
        ASSERT_TRUE(WriteDemoWorld(work.dir().string()));
        SimState.paths.root = work.dir().string();
        // The scenery beside the line is placed by the simulator's random numbers.
        SimRandom.seed(7);
        // Without the 3D card the software renderer draws the frames.
        SimState.card3D = false;
        panel.resize(200, 100);
    }
    void TearDown() override
    {
        plat_window_destroy(window);
        std::lock_guard guard(SimLock);
        Switch3DCardOff();
        CloseEngine();
        ResetSimState();
        Drovik3D::Route() = Drovik3D::TRouteState{};
    }
    // Ticks of the 3D view at `metres` a tick: the train follows the track, the camera turns after
    // it, and each frame goes into the checksum; the head angles the camera was given are kept.
    void Drive(int ticks, double metres)
    {
        Physics.stepDistance = metres;
        for (int i = 0; i < ticks; ++i) {
            FollowTrack();
            PlaceCamera();
            ASSERT_EQ(Engine3D().Render(window, SimState.camera), 0);
            checksum = FoldFrame(checksum, plat_window_frame(window));
            heads.insert(Drovik3D::Route().currentHead);
        }
    }
    temp_work_dir work{"view_frames"};
    QLabel panel;
    plat_window* window = plat_window_create_memory(200, 100);
    uint64_t checksum = kFnvOffset;
    std::set<double> heads;
};

// Two hundred ticks from the start segment along the curve of the loop, the camera turning after
// the track a little at a time, then a jump to the far side of the loop, where the camera snaps to
// the new heading, and a hundred ticks more.
TEST_F(ViewFrames, TheFramesAlongTheDemoRouteKeepTheirChecksum)
{
    std::lock_guard guard(SimLock);
    LoadWorld3D(&panel);
    ASSERT_TRUE(SimState.camera);
    ASSERT_TRUE(LoadRouteSurvey());
    ASSERT_TRUE(PlaceTrainAndScenery(3));
    ASSERT_NO_FATAL_FAILURE(Drive(200, 4.0));
    JumpToSegment(120);
    ASSERT_NO_FATAL_FAILURE(Drive(100, 4.0));
    EXPECT_EQ(heads.size(), 278u);
    EXPECT_EQ(checksum, 6476852317523122850ull);
}

}  // namespace
