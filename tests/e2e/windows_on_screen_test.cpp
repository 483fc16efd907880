// Every window the simulator opens, opened by its own command on a real X server's 1024 x 600
// screen (with_xvfb.sh --size 1024x600): wholly inside the screen, its buttons (OK and Cancel
// among them) in view.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>

#include "../common/window_checks.h"
#include "app/app_setup.h"
#include "app/main_window.h"
#include "app/qt_message_box.h"
#include "app/sim_hooks.h"
#include "app/sim_state.h"
#include "cab/cab_item_editors.h"
#include "forms/card_driver_dialog.h"
#include "forms/selection_forms.h"
#include "platform/msgbox.h"
#include "route/route.h"
#include "train/yard_form.h"

namespace fs = std::filesystem;

namespace {

// Waits (10 s at most) until the window is on the screen and Qt knows where.
void WaitShown(QWidget* window)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((!window->windowHandle() || !window->windowHandle()->isExposed()) &&
           std::chrono::steady_clock::now() < until)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents();
}

std::string Text(const QRect& r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
           std::to_string(r.y());
}

// Inside the screen's free area, frame and all, every button wholly in view. Answers how many
// buttons it shows.
size_t CheckOnScreen(QWidget* window)
{
    const QRect free = window->screen()->availableGeometry();
    EXPECT_TRUE(free.contains(window->frameGeometry()))
        << Text(window->frameGeometry()) << " on " << Text(free);
    const std::vector<QPushButton*> buttons = ShownButtons(window);
    for (QPushButton* button : buttons) {
        EXPECT_TRUE(WhollyInView(button, window)) << button->text().toStdString();
        const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(free.contains(place)) << button->text().toStdString() << " at " << Text(place);
    }
    return buttons.size();
}

// Runs a command that shows a modal window, checks the window once it is on the screen and
// closes it as a user would. Answers how many buttons it shows, or -1 when no window came.
int CheckModal(const std::function<void()>& open)
{
    int buttons = -1;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window)
            return;
        poll.stop();
        WaitShown(window);
        buttons = static_cast<int>(CheckOnScreen(window));
        window->close();
    });
    poll.start();
    open();
    poll.stop();
    return buttons;
}

// One driver with one device and one mode.
const plat_card_dialog_model kOneDevice = {
    nullptr, [](void*, int) { return 1; },
    [](void*, int list, int) {
        return list == 0 ? "Primary Display Driver" : list == 1 ? "llvmpipe" : "Windowed mode";
    },
    [](void*, int) { return 0; }, [](void*, int, int) {}};

class WindowsOnA1024By600Screen : public testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("kestrovane_screen_" + std::to_string(std::random_device{}()));
        fs::create_directories(root);
        std::ofstream(root / "timetable.txt", std::ios::binary) << "0905 Freight\r\n0.5 9 5 Tarrow\r\n";
        savedDir = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(root.string()));
        ResetSimState();
        SimState.paths.root = root.string();
        SimState.paths.timetable = (root / "timetable.txt").string();
        SimState.paths.traction = (root / "traction" / "RE-RUZ125" / "RE-RUZ125").string();
    }
    void TearDown() override
    {
        QDir::setCurrent(savedDir);
        ResetSimState();
        Drovik3D::Route() = Drovik3D::TRouteState{};
        fs::remove_all(root);
    }
    fs::path root;
    QString savedDir;
};

TEST_F(WindowsOnA1024By600Screen, EveryWindowOpensInsideWithItsButtonsInView)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run it with with_xvfb.sh --size 1024x600";
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1024, 600));
    TVaruRor w;
    w.show();
    WaitShown(&w);
    {
        SCOPED_TRACE("the cab window");
        CheckOnScreen(&w);
    }
    {
        // "Jump to" needs a route to jump along.
        std::lock_guard guard(SimLock);
        SimState.worldLoaded = true;
        Drovik3D::Route().current.count = 100;
    }
    const struct {
        const char* name;
        std::function<void()> open;
        int buttons;  // shown
    } windows[] = {
        {"the first screen", [] { ShowSelForm(); }, 2},
        {"a new situation", [] { ShowSel2Form(); }, 3},
        {"the rail yard", [] { BuildTrain(VaruRor); }, 2},
        {"the options", [] { ShowOptionsForm(); }, 2},
        {"the timetable", [] { ShowTimeForm(); }, 0},
        {"a new lever", [] { EditCabItem(citLever, CabItemCount(citLever) + 1, true); }, 2},
        {"a new gauge", [] { EditCabItem(citGauge, CabItemCount(citGauge) + 1, true); }, 2},
        {"a new toggle switch", [] { EditCabItem(citToggle, CabItemCount(citToggle) + 1, true); }, 2},
        {"a new push switch", [] { EditCabItem(citPush, CabItemCount(citPush) + 1, true); }, 2},
        {"a new light", [] { EditCabItem(citLight, CabItemCount(citLight) + 1, true); }, 2},
        {"the cab item browser", [] { ShowCabItemBrowser(); }, 3},
        {"the loco physics", [] { ShowPhysicsForm(); }, 2},
        {"the 3D card's driver dialog", [] { CardDriverDialog(&kOneDevice); }, 2},
        {"a message box",
         [] {
             // Boxes are headless in the tests: this one is real, as a user meets it.
             plat_message_box_set_headless(false);
             ShowMessage("Please use a 3D graphics device.\r\n(The game will run better and faster.)");
             plat_message_box_set_headless(true);
         },
         1},
        {"jump to", [&] { w.Jumpto1Click(); }, 2},
        {"save situation", [&] { w.SaveSituation1->trigger(); }, 2},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.name);
        EXPECT_EQ(CheckModal(window.open), window.buttons);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetUpApplication(app);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
