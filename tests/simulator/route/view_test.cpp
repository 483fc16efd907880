// The 3D view on the demo data with the real engine: "Start Sim" shows the line in the panel,
// and a jump along the route changes what it shows.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "../../common/drivable_cab.h"
#include "../../common/files.h"
#include "../../common/recording_engine3d.h"
#include "../shared/one_unit_train.h"
#include "app/main_window.h"
#include "app/sim_hooks.h"
#include "app/sim_state.h"
#include "demo_world.h"
#include "demo_world_bitmaps.h"
#include "forms/options_form.h"
#include "platform/msgbox.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "route/route.h"
#include "train/physics.h"
#include "train/vehicle.h"

namespace fs = std::filesystem;

namespace {

class ThreeDView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSimState();
        Physics = TPhysics{};
        PhysicsInit();
        plat_message_box_clear_records();
        root = fs::temp_directory_path() / ("kestrovane_view_" + std::to_string(std::random_device{}()));
        fs::create_directories(root);
        savedDir = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(root.string()));
        ASSERT_TRUE(WriteDemoWorldBitmaps(root.string()));
        ASSERT_TRUE(WriteDemoRoute(root.string()));
        ASSERT_TRUE(WriteDemoWorld(root.string()));
        WriteDrivableCab(root, "RE-RUZ125");
        SimState.paths.root = root.string();
        GiveOneUnitTrain(420, 60);
    }
    void TearDown() override
    {
        QDir::setCurrent(savedDir);
        ResetSimState();
        ClearConsist(Consist);
        fs::remove_all(root);
    }
    // The panel's picture after the timer has run for a while.
    static QImage PanelAfterTicks(TVaruRor& w)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < until) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return w.ThreeDPanel->pixmap().toImage();
    }
    // The panel's picture once it differs from `before`: a loaded machine may take longer than the
    // usual ticks to draw the next frame.
    static QImage PanelChangedFrom(TVaruRor& w, const QImage& before)
    {
        QImage now = PanelAfterTicks(w);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (now == before && std::chrono::steady_clock::now() < until) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            now = w.ThreeDPanel->pixmap().toImage();
        }
        return now;
    }
    static size_t Colours(const QImage& image)
    {
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
        }
        return colours.size();
    }
    fs::path root;
    QString savedDir;
};

TEST_F(ThreeDView, StartSimShowsTheLineAndAJumpMovesIt)
{
    TVaruRor w;
    SetupDriveMode();
    w.StartStopSim();
    ASSERT_TRUE(w.HiResTimer1.Enabled());
    {
        std::lock_guard guard(SimLock);
        ASSERT_TRUE(SimState.worldLoaded);
        EXPECT_EQ(Drovik3D::Route().current.segment.index, 3);
    }
    const QImage first = PanelAfterTicks(w);
    ASSERT_EQ(first.size(), w.ThreeDPanel->size());
    EXPECT_GT(Colours(first), 8u);

    ASSERT_TRUE(w.JumpToSegmentText("60"));
    const QImage moved = PanelChangedFrom(w, first);
    EXPECT_GT(Colours(moved), 8u);
    EXPECT_NE(first, moved);
    w.StartStopSim();
    EXPECT_TRUE(plat_message_box_records().empty());
    std::lock_guard guard(SimLock);
    Switch3DCardOff();
    CloseEngine();
}

// The demo world's sky panorama is drawn above the line: blue from the top down, not the engine's
// flat grey (160, 160, 170).
TEST_F(ThreeDView, TheWorldsSkyIsShownAboveTheLine)
{
    TVaruRor w;
    SetupDriveMode();
    w.StartStopSim();
    ASSERT_TRUE(w.HiResTimer1.Enabled());
    EXPECT_NE(Drovik_background_get_current_background(), nullptr);
    const QImage frame = PanelAfterTicks(w);
    int blue = 0, pixels = 0;
    for (int y = 0; y < frame.height() / 8; ++y) {
        for (int x = 0; x < frame.width(); ++x, ++pixels) {
            const QRgb c = frame.pixel(x, y);
            if (qBlue(c) > qRed(c) + 30)
                ++blue;
        }
    }
    EXPECT_GT(blue, pixels / 2);
    w.StartStopSim();
    std::lock_guard guard(SimLock);
    Switch3DCardOff();
    CloseEngine();
}

// "Fog" in the Options while driving on the card: the frame's far pixels move toward the atmosphere colour.
TEST_F(ThreeDView, FogFromTheOptionsReachesTheCardsFrame)
{
    TVaruRor w;
    SetupDriveMode();
    w.StartStopSim();
    ASSERT_TRUE(w.HiResTimer1.Enabled());
    // The only device here may be a software one, which the simulator's start does not take: start it.
    ASSERT_EQ(Drovik_engine_use_3D_accelerator_card(1), 0);
    const QImage clear = PanelAfterTicks(w);
    int r = 0, g = 0, b = 0;
    Drovik_engine_get_atmospheric_effect(&r, &g, &b);
    {
        TOptionsForm form(&w);
        form.FillOptionsForm(true);
        EXPECT_FALSE(form.fogCheckBox->isChecked());
        form.fogCheckBox->setChecked(true);
        form.accel3D_ChkBox->setChecked(false);  // keeps the running card as it is
        std::string error;
        ASSERT_TRUE(form.ApplyOptions("", true, &error)) << error;
    }
    ASSERT_EQ(Drovik_engine_is_3D_accelerator_card_used(), 1);
    const QImage fogged = PanelAfterTicks(w);
    ASSERT_EQ(fogged.size(), clear.size());
    const auto gap = [&](QRgb c) { return std::abs(qRed(c) - r) + std::abs(qGreen(c) - g) + std::abs(qBlue(c) - b); };
    int nearer = 0, farther = 0;
    for (int y = 0; y < clear.height(); ++y) {
        for (int x = 0; x < clear.width(); ++x) {
            const int before = gap(clear.pixel(x, y)), after = gap(fogged.pixel(x, y));
            if (after + 12 < before) ++nearer;
            if (after > before + 12) ++farther;
        }
    }
    EXPECT_GT(nearer, clear.width() * clear.height() / 10);
    EXPECT_LT(farther, nearer / 20);
    w.StartStopSim();
    std::lock_guard guard(SimLock);
    Switch3DCardOff();
    CloseEngine();
}

// The zoom keys stop at the fields of view the camera takes, 1 and 179 degrees: presses past
// either end change nothing and write nothing into error.log, and the other key acts at once.
TEST_F(ThreeDView, ZoomKeysStopAtTheEndsOfTheFieldOfView)
{
    TVaruRor w;
    SetupDriveMode();
    w.StartStopSim();
    ASSERT_TRUE(w.HiResTimer1.Enabled());
    // The engine keeps its logs in the working folder of its start, this test's own.
    const fs::path log = root / "error.log";
    ASSERT_TRUE(fs::exists(log));
    const auto press = [&w](Qt::Key key, const char* text, int times) {
        for (int i = 0; i < times; ++i) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
            QApplication::sendEvent(&w, &event);
        }
        std::lock_guard guard(SimLock);
        return Drovik_camera_get_zoom(SimState.camera);
    };
    const std::string before = read_file(log);
    EXPECT_EQ(press(Qt::Key_Minus, "-", 80), 1.0);
    EXPECT_EQ(press(Qt::Key_Equal, "=", 1), 3.0);
    EXPECT_EQ(press(Qt::Key_Equal, "=", 200), 179.0);
    EXPECT_EQ(press(Qt::Key_Minus, "-", 1), 177.0);
    EXPECT_EQ(read_file(log), before);
    w.StartStopSim();
    std::lock_guard guard(SimLock);
    // The log is read where the engine writes it: a field of view the camera refuses shows there.
    Drovik_camera_set_zoom(SimState.camera, 180.0);
    EXPECT_EQ(read_file(log), before + "camera_set_field_of_view: angle<=0 || angle >=180\n");
    Switch3DCardOff();
    CloseEngine();
}

}  // namespace

namespace {

class LoadWorldCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSimState();
        plat_message_box_clear_records();
        SimState.paths.root = "/demo";
        panel.resize(200, 100);
        SetEngine3D(&engine);
    }
    void TearDown() override
    {
        SetEngine3D(nullptr);
        ResetSimState();
    }
    TRecordingEngine3D engine;
    QLabel panel;
};

TEST_F(LoadWorldCalls, OptionsFollowTheLoadInOrder)
{
    SimState.wireFrame = true;
    LoadWorld3D(&panel);
    const std::vector<std::string> expected = {
        "LoadWorld(/demo/world/architype.drovik, /demo/world/bitmaps/)",
        "UseWorldSky()",
        "HideLogWindow()",
        "SetFarObjectsColorAccuracy(16)",
        "SetPerspectiveCorrectionAccuracy(100)",
        "UseZBuffer(1)",
        "SetAtmosphericEffectIntensity(0.07)",
        "ShowFramesPerSecondRate(0)",
        "SetWireFrameRenderingMode()",
        "SetColorDepth(16)",
        "CheckHardwareSupport()",
        "Use3DCardDetailed(2, 0, 0, 0, 0, 0)",
        "HideLogWindow()",
        "GetDefaultCamera()",
        "SetCameraZoom(camera, 70)",
        "SetPictureQuality(20000)",
    };
    EXPECT_EQ(engine.calls, expected);
    EXPECT_EQ(SimState.camera, engine.Camera());
    EXPECT_TRUE(SimState.card3D);
    EXPECT_TRUE(plat_message_box_records().empty());
}

TEST_F(LoadWorldCalls, WithoutACardTheCardGoesOffWithItsWarning)
{
    engine.hardware = 0;
    LoadWorld3D(&panel);
    EXPECT_EQ(engine.CallsOf("Use3DCard(").size(), 1u);
    EXPECT_EQ(engine.CallsOf("Use3DCard(").front(), "Use3DCard(0)");
    EXPECT_FALSE(SimState.card3D);
    const auto boxes = plat_message_box_records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please use a 3D graphics device.\r\n(The game will run better and faster.)");
}

TEST_F(LoadWorldCalls, AFailedLoadTurnsTheViewAndTheCardOff)
{
    engine.loadResult = -1;
    LoadWorld3D(&panel);
    EXPECT_EQ(engine.calls.size(), 1u);
    EXPECT_FALSE(SimState.view3D);
    EXPECT_FALSE(SimState.card3D);
    const auto boxes = plat_message_box_records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Failed to load, aborting 3D world.\r\nLook at error.log to see why");
    EXPECT_EQ(panel.text(), "No 3D world: /demo/world/architype.drovik did not load.\nLook at error.log to see why.");
}

}  // namespace

namespace {

// An engine whose nth render fills the panel with the RGB565 value n: the frames told apart.
class TNumberingEngine3D : public TRecordingEngine3D {
public:
    int Render(plat_window* window, DROVIK_HANDLE) override
    {
        ++rendered;
        int width = 0;
        int height = 0;
        plat_window_client_size(window, &width, &height);
        plat_surface* frame = plat_surface_create(width, height);
        for (int y = 0; y < height; ++y)
            std::fill_n(frame->bits + y * frame->pitch_pixels, width, static_cast<uint16_t>(rendered));
        plat_present(window, frame, 0, 0, width, height, 0, 0);
        plat_surface_destroy(frame);
        return 0;
    }
    int rendered = 0;  // the rendering thread's own
};

// Counts the calls posted to an object as they run.
class TPostedCalls : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
    int count = 0;
};

// The set of RGB565 values the picture holds.
std::set<uint16_t> Rgb565Values(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB16);
    std::set<uint16_t> values;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(image.constScanLine(y));
        values.insert(row, row + image.width());
    }
    return values;
}

// The GUI thread held up (a modal box, a slow X server) while the ticks render on: one frame
// waits for the panel, and it is the newest when the GUI thread runs again.
TEST(PanelFrames, AHeldUpPanelGetsOneCallAndTheNewestFrame)
{
    ResetSimState();
    TNumberingEngine3D engine;
    SetEngine3D(&engine);
    {
        TVaruRor w;
        LoadWorld3D(w.ThreeDPanel);
        SimState.worldLoaded = true;
        // The ticks do nothing: the test renders as they would, on a thread of its own.
        w.HiResTimer1.OnTimer = [] {};
        w.HiResTimer1.SetEnabled(true);
        TPostedCalls posted;
        w.ThreeDPanel->installEventFilter(&posted);
        std::thread ticks([] {
            for (int i = 0; i < 300; ++i) {
                std::lock_guard guard(SimLock);
                RenderThreeDPanel();
            }
        });
        ticks.join();
        QApplication::processEvents();
        EXPECT_EQ(posted.count, 1);
        EXPECT_EQ(Rgb565Values(w.ThreeDPanel->pixmap()), std::set<uint16_t>{300});
        EXPECT_EQ(w.ThreeDPanel->pixmap().size(), QSize(579, 218));

        // Shown, the next frame reaches the panel as well.
        {
            std::lock_guard guard(SimLock);
            RenderThreeDPanel();
        }
        QApplication::processEvents();
        EXPECT_EQ(posted.count, 2);
        EXPECT_EQ(Rgb565Values(w.ThreeDPanel->pixmap()), std::set<uint16_t>{301});
        w.HiResTimer1.SetEnabled(false);
    }
    SetEngine3D(nullptr);
    ResetSimState();
}

}  // namespace
