// Unit Drovik3D's side of the main window: the world load and its rendering options, the 3D
// panel's host window, and the route hooks of the start sequence and the tick.
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <mutex>
#include <vector>

#include "app/main_window.h"
#include "app/qt_message_box.h"
#include "app/sim_hooks.h"
#include "app/sim_space.h"
#include "app/sim_state.h"
#include "platform/window.h"
#include "route/engine3d.h"
#include "route/route.h"
#include "train/physics.h"

namespace {

// The fields of view the camera takes, in degrees: the engine's own zoom keys stop there too.
constexpr double kNarrowestZoom = 1.0;
constexpr double kWidestZoom = 179.0;

// The host window the 3D panel draws into. It stays null until MakePanelWindow runs and goes back
// to null when the panel is destroyed, so every user checks it first.
plat_window* panelWindow = nullptr;

// Shows the panel's waiting frame, the newest rendered, unless the simulation has stopped by
// then. GUI thread.
void ShowPanelFrame(QLabel* panel)
{
    std::vector<uint16_t> pixels;
    int width = 0;
    int height = 0;
    // No frame is waiting, so the panel keeps what it shows.
    if (!plat_window_take_frame(panelWindow, &pixels, &width, &height))
        return;
    // A frame is shown only while VaruRor exists and its HiResTimer1 is enabled, so nothing is
    // drawn after the simulation stops.
    if (!VaruRor || !VaruRor->HiResTimer1.Enabled())
        return;
    // The QImage wraps the vector's bytes without copying, and QPixmap::fromImage converts them
    // before `pixels` goes out of scope. Each row is width × 2 bytes (640 pixels → 1280 bytes),
    // which suits the 16-bit colour depth that LoadWorld3D sets.
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), width, height,
                       width * static_cast<int>(sizeof(uint16_t)), QImage::Format_RGB16);
    panel->setPixmap(QPixmap::fromImage(image));
}

// Runs on the rendering thread when a frame starts to wait: one call is posted to the GUI
// thread, and frames rendered before it runs replace the waiting one.
void PanelFrameWaiting(void* user)
{
    auto* panel = static_cast<QLabel*>(user);
    // The lambda runs later on the panel's thread, the GUI thread. Because `panel` is the context
    // object, Qt drops the call if the panel is destroyed first.
    QMetaObject::invokeMethod(panel, [panel] { ShowPanelFrame(panel); }, Qt::QueuedConnection);
}

// Keeps the host window the panel's size.
class TPanelSizeFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only resizes matter, and only once the host window exists. Returning false lets the
        // panel handle the event as usual.
        if (event->type() == QEvent::Resize && panelWindow) {
            const auto* panel = static_cast<QWidget*>(watched);
            plat_window_set_client_size(panelWindow, panel->width(), panel->height());
        }
        return false;
    }
};

void MakePanelWindow(QWidget* panel)
{
    // Only one host window is made, so later calls and a null panel do nothing.
    if (panelWindow || !panel)
        return;
    // The host window starts at the panel's current size, and PanelFrameWaiting receives the panel
    // as its user pointer.
    panelWindow = plat_window_create_host(panel->width(), panel->height(), PanelFrameWaiting, panel);
    // The filter's parent is the panel, so it is deleted with the panel.
    panel->installEventFilter(new TPanelSizeFilter(panel));
    // The timer has stopped before the main window's panel goes.
    QObject::connect(panel, &QObject::destroyed, [] {
        // Nulling the pointer stops the resize filter and RenderThreeDPanel from using the
        // destroyed window.
        plat_window_destroy(panelWindow);
        panelWindow = nullptr;
    });
}

}  // namespace

void LoadWorld3D(QWidget* panel)
{
    // worldLoaded stays false until PlaceTrainAndScenery succeeds, so the route hooks of the tick
    // do nothing in between.
    SimState.worldLoaded = false;
    Physics.reverseRequest = false;
    TEngine3D& e = Engine3D();
    // The engine counts as started before the load, so CloseEngine and Switch3DCardOff still act
    // after a failed load.
    SimState.engineStarted = true;
    const std::string root = SimState.paths.root;
    const std::string world = ShownPath(root + "\\world\\architype.drovik");
    // LoadWorld returns 0 on success. worldObjects records that result, and the route code looks
    // up scenery objects only when it is true.
    Drovik3D::Route().worldObjects = e.LoadWorld(world, ShownPath(root + "\\world\\bitmaps\\")) == 0;
    if (!Drovik3D::Route().worldObjects) {
        ShowMessage("Failed to load, aborting 3D world.\r\nLook at error.log to see why");
        if (auto* label = qobject_cast<QLabel*>(panel))
            label->setText(QString::fromLocal8Bit("No 3D world: " + world + " did not load.\nLook at error.log to see why."));
        // After a failed load the panel window is never made, so RenderThreeDPanel stays idle.
        SimState.view3D = false;
        SimState.card3D = false;
        return;
    }
    e.UseWorldSky();
    e.HideLogWindow();
    e.SetFarObjectsColorAccuracy(16);
    e.SetPerspectiveCorrectionAccuracy(100.0);
    e.UseZBuffer(1);
    e.SetAtmosphericEffectIntensity(0.07);
    e.ShowFramesPerSecondRate(0);
    if (SimState.wireFrame)
        e.SetWireFrameRenderingMode();
    else
        e.SetNormalRenderingMode();
    e.SetColorDepth(16);
    // The detailed card mode is used only when the hardware check returns nonzero and the card was
    // asked for. Otherwise the card is switched off and card3D is cleared.
    if (e.CheckHardwareSupport() && SimState.card3D) {
        e.Use3DCardDetailed(2, 0, 0, 0, 0, 0);
    } else {
        e.Use3DCard(0);
        SimState.card3D = false;
        ShowMessage("Please use a 3D graphics device.\r\n(The game will run better and faster.)");
    }
    e.HideLogWindow();
    SimState.camera = e.GetDefaultCamera();
    SimState.cameraZoom = 70.0;
    e.SetCameraZoom(SimState.camera, SimState.cameraZoom);
    const int width = panel ? panel->width() : 0;
    const int height = panel ? panel->height() : 0;
    // The quality is given as the panel's pixel count, for example 640 × 480 → 307200. Without a
    // panel it is 0.
    e.SetPictureQuality(width * height);
    MakePanelWindow(panel);
}

bool LoadRouteSurvey()
{
    std::string error;
    std::vector<std::string> warnings;
    // Warnings are shown even when the load fails, and they come before the error.
    const bool loaded = Drovik3D::LoadRouteSurvey(SimState.paths.root, &error, &warnings);
    for (const std::string& warning : warnings)
        ShowMessage(warning);
    if (!loaded)
        ShowMessage(error);
    return loaded;
}

bool PlaceTrainAndScenery(int start)
{
    if (!Drovik3D::PlaceTrainAndScenery(start, SimState.view3D, SimState.camera)) {
        ShowMessage("There is no track segment " + std::to_string(start) + ": choose one from 3 to " +
                    std::to_string(SegmentCount() - 3) + ".");
        return false;
    }
    // The tick hooks start following the track only from here.
    SimState.worldLoaded = true;
    return true;
}

void JumpToSegment(int n)
{
    Drovik3D::JumpToSegment(n);
}

int SegmentCount()
{
    return Drovik3D::Route().current.count;
}

int CurrentSegment()
{
    // Before the world is placed, the chosen start segment is reported, not the route's current
    // one.
    std::lock_guard guard(SimLock);
    return SimState.worldLoaded ? Drovik3D::Route().current.segment.index : SimState.startSegment;
}

void FollowTrack()
{
    if (!SimState.worldLoaded)
        return;
    Drovik3D::FollowTrack(Physics.stepDistance, Physics.reverseRequest);
    // A reverse request is used for one step only.
    Physics.reverseRequest = false;
}

void PlaceCamera()
{
    if (SimState.worldLoaded && SimState.camera)
        Drovik3D::PlaceCamera(SimState.camera);
}

TTrackReadout TrackReadout()
{
    if (!SimState.worldLoaded)
        return {};
    const Drovik3D::TTrackSegment& s = Drovik3D::Route().current.segment;
    // FollowTrack keeps moving segment.start, so this is the train's present position.
    // spots[0].heading is the segment's compass heading.
    return {s.routeKm, s.start.x, s.start.y, s.spots[0].heading};
}

void RenderThreeDPanel()
{
    if (SimState.worldLoaded && panelWindow)
        Engine3D().Render(panelWindow, SimState.camera);
}

void StepCameraZoom(double degrees)
{
    // Only the stored value changes, for example 175 + 10 → 179. SetCameraZoom hands it to the
    // engine.
    SimState.cameraZoom = std::clamp(SimState.cameraZoom + degrees, kNarrowestZoom, kWidestZoom);
}

void SetCameraZoom()
{
    Engine3D().SetCameraZoom(SimState.camera, SimState.cameraZoom);
}

void Switch3DCardOff()
{
    // Both this and CloseEngine act only after LoadWorld3D has started the engine.
    if (SimState.engineStarted)
        Engine3D().Use3DCard(0);
}

void CloseEngine()
{
    if (!SimState.engineStarted)
        return;
    Engine3D().Close();
    SimState.engineStarted = false;
}
