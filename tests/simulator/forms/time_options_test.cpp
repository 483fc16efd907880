// The timetable window and the options window.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <fstream>
#include <map>
#include <random>

#include "../../common/files.h"
#include "../../common/recording_engine3d.h"
#include "app/info_box.h"
#include "app/ini_file.h"
#include "app/main_window.h"
#include "app/sim_hooks.h"
#include "app/sim_state.h"
#include "forms/options_form.h"
#include "forms/time_form.h"
#include "platform/msgbox.h"
#include "train/physics.h"

namespace fs = std::filesystem;

namespace {

// Fixture for the timetable tests: each test gets a fresh temporary directory, removed again in
// TearDown, and starts with no recorded message boxes.
class TimeFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A random suffix keeps repeated or parallel runs from sharing or deleting each other's
        // files.
        root = fs::temp_directory_path() / ("kestrovane_forms_" + std::to_string(std::random_device{}()));
        fs::create_directories(root);
        // The message box records are global, so they are cleared here; each test then counts only
        // the boxes its own forms raised.
        plat_message_box_clear_records();
    }
    void TearDown() override { fs::remove_all(root); }
    // Writes a header line and `entries` stops and returns the path. Stop i is at km i.5, hour 9,
    // minute 5*i, named "Stop i"; for example, i = 3 gives "3.5 9 15 Stop 3".
    std::string Timetable(int entries)
    {
        std::string text = "0905 Freight\r\n";
        for (int i = 0; i < entries; ++i)
            text += std::to_string(i) + ".5 9 " + std::to_string(5 * i) + " Stop " + std::to_string(i) + "\r\n";
        const fs::path path = root / "timetable.txt";
        // Binary mode keeps the CRLF endings byte for byte. The temporary stream is closed at the
        // end of the statement, so the file is complete before a form reads it.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // Returns an empty string for a cell with no item, so tests can check empty rows without
    // dereferencing null.
    static QString Cell(const TTimeForm1& f, int row, int column)
    {
        const QTableWidgetItem* item = f.StringGrid1->item(row, column);
        return item ? item->text() : QString();
    }
    fs::path root;
};

TEST_F(TimeFormTest, EntriesAndTheNextStop)
{
    const std::string path = Timetable(12);
    // Arguments are the parent, the timetable path, the current km (2.7) and the clock text shown
    // in Label2.
    TTimeForm1 f(nullptr, path, 2.7, "09:01:30");
    EXPECT_EQ(f.windowTitle(), "0905 Freight working timetable");
    EXPECT_EQ(f.Label1->text(), "MP- 2.7");
    EXPECT_EQ(f.Label2->text(), "Time- 09:01:30");
    EXPECT_EQ(f.StringGrid1->horizontalHeaderItem(0)->text(), "MP (km)");
    EXPECT_EQ(f.StringGrid1->horizontalHeaderItem(1)->text(), "Time");
    EXPECT_EQ(f.StringGrid1->horizontalHeaderItem(2)->text(), "Station/Way point");
    // The grid has 69 rows although only 12 stops are written, so rows past the stops exist but
    // stay empty.
    EXPECT_EQ(f.StringGrid1->rowCount(), 69);
    // Stops fill the grid from row 0. Row 1 is stop 1: km 1.5, and 09:05 from hour 9, minute 5.
    // Row 11 gives minute 55.
    EXPECT_EQ(Cell(f, 1, 0), "1.5");
    EXPECT_EQ(Cell(f, 1, 1), "09:05");
    EXPECT_EQ(Cell(f, 1, 2), "Stop 1");
    EXPECT_EQ(Cell(f, 11, 1), "09:55");

    struct next_case {
        double km;
        int starred;  // the grid row below the header
        int top;
    } cases[] = {{0.0, 0, 1}, {0.5, 0, 1}, {2.7, 3, 1}, {9.6, 10, 3}, {20.0, 12, 5}};
    for (const next_case& c : cases) {
        SCOPED_TRACE(c.km);
        TTimeForm1 g(nullptr, path, c.km, "09:00:00");
        // Rows 0 to 12 cover all twelve stops and the row after them, so the check proves exactly
        // one star per case.
        for (int row = 0; row < 13; ++row)
            EXPECT_EQ(Cell(g, row, 0).endsWith("*"), row == c.starred) << row;
        EXPECT_TRUE(g.StringGrid1->item(c.starred, 0)->isSelected());
        EXPECT_EQ(g.TopRow(), c.top);
    }
    // A well-formed timetable raises no message box.
    EXPECT_TRUE(plat_message_box_records().empty());
}

TEST_F(TimeFormTest, MissingFileIsSaidAndTheGridStaysEmpty)
{
    const std::string path = (root / "none.txt").string();
    TTimeForm1 f(nullptr, path, 1.0, "09:00:00");
    const auto boxes = plat_message_box_records();
    ASSERT_EQ(boxes.size(), 1u);
    // The message quotes the full path exactly as it was given.
    EXPECT_EQ(boxes[0].text, "Timetable file: \"" + path + "\" not found.");
    EXPECT_EQ(Cell(f, 0, 0), "");
}

TEST_F(TimeFormTest, DamagedLinesAreNamedOnceAndLeftOut)
{
    const fs::path path = root / "timetable.txt";
    std::ofstream(path, std::ios::binary) << "0905 Freight\r\n0.5 9 5 Tarrow\r\n\x89PNG\x1a\r\n\r\n"
                                             "1.5 25 0 Late\r\n2.5 9 15 Venn\r\n1.0 9\r\n";
    TTimeForm1 f(nullptr, path.string(), 0.0, "09:00:00");
    const auto boxes = plat_message_box_records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Timetable file: \"" + path.string() + "\" is damaged: line 3 (and 2 more) is not "
                             "\"km hour minute station\"; such lines are left out.");
    // Only the two valid stops reach the grid, in file order, and row 2 stays empty.
    EXPECT_EQ(Cell(f, 0, 2), "Tarrow");
    EXPECT_EQ(Cell(f, 1, 2), "Venn");
    EXPECT_EQ(Cell(f, 2, 2), "");

    plat_message_box_clear_records();
    // Truncates the file to zero bytes, so there is no header and no stop; this gives a different
    // message from a damaged file.
    std::ofstream(path, std::ios::binary) << "";
    TTimeForm1 empty(nullptr, path.string(), 0.0, "09:00:00");
    ASSERT_EQ(plat_message_box_records().size(), 1u);
    EXPECT_EQ(plat_message_box_records()[0].text, "Timetable file: \"" + path.string() + "\" holds no stops.");
}

// Fixture for the options form. It resets the global SimState and Physics, routes engine calls to
// a recorder, and makes a fresh cab window that the global VaruRor points to.
class OptionsFormTest : public TimeFormTest {
protected:
    void SetUp() override
    {
        TimeFormTest::SetUp();
        SimState = TSimState{};
        Physics = TPhysics{};
        // Everything the form sends to the 3D engine is appended to engine.calls, which the tests
        // compare with exact strings.
        SetEngine3D(&engine);
        window = new TVaruRor;
        VaruRor = window;
    }
    void TearDown() override
    {
        // The global pointer is cleared before the window is deleted, so it never points at a
        // destroyed window. The engine is unset because the recorder is a member that is destroyed
        // after this.
        VaruRor = nullptr;
        delete window;
        SetEngine3D(nullptr);
        SimState = TSimState{};
        TimeFormTest::TearDown();
    }
    TRecordingEngine3D engine;
    TVaruRor* window = nullptr;
};

TEST_F(OptionsFormTest, FillShowsTheOptions)
{
    SimState.wet = true;
    SimState.view3D = false;
    Physics.cleanliness = kRailPoor;
    // The form reads its position fields from this geometry: x 11 fills left and y 22 fills top.
    window->ThreeDPanel->setGeometry(11, 22, 333, 144);
    engine.intensity = 0.5;
    struct fill_case {
        bool running, loaded;
        bool fog;
    } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const fill_case& c : cases) {
        SimState.worldLoaded = c.loaded;
        TOptionsForm f(window);
        f.FillOptionsForm(c.running);
        EXPECT_EQ(f.fogCheckBox->isChecked(), c.fog);
        EXPECT_EQ(f.top_te->text(), "22");
        EXPECT_EQ(f.left_te->text(), "11");
        EXPECT_EQ(f.width_te->text(), "333");
        EXPECT_EQ(f.height_te->text(), "144");
        // wet = true selects rain button id 1, kRailPoor selects rail button id 2, and view3D =
        // false leaves the 3D box unchecked.
        EXPECT_EQ(f.rainGroup->checkedId(), 1);
        EXPECT_EQ(f.RailTypeGroup->checkedId(), 2);
        EXPECT_FALSE(f.threeD_active_ChkBox->isChecked());
        EXPECT_TRUE(f.accel3D_ChkBox->isChecked());
    }
}

// The box shows fog only above a quarter; applying it off sets the faint haze back.
TEST_F(OptionsFormTest, FogBoxFollowsTheIntensity)
{
    SimState.worldLoaded = true;
    struct fog_case {
        double intensity;
        bool checked;
    } cases[] = {{0.0, false}, {0.07, false}, {0.25, false}, {0.26, true}, {0.5, true}};
    for (const fog_case& c : cases) {
        SCOPED_TRACE(c.intensity);
        engine.intensity = c.intensity;
        TOptionsForm f(window);
        f.FillOptionsForm(true);
        EXPECT_EQ(f.fogCheckBox->isChecked(), c.checked);
    }
    // The intensity remains 0.5 from the last case above, which is the value a checked box
    // re-sends.
    for (bool fog : {true, false}) {
        SCOPED_TRACE(fog);
        TOptionsForm f(window);
        f.FillOptionsForm(true);
        f.fogCheckBox->setChecked(fog);
        engine.calls.clear();
        std::string error;
        ASSERT_TRUE(f.ApplyOptions("", true, &error)) << error;
        // Another engine call comes before the intensity call, so the intensity is read from index
        // 1.
        ASSERT_GE(engine.calls.size(), 2u);
        EXPECT_EQ(engine.calls[1], fog ? "SetAtmosphericEffectIntensity(0.5)" : "SetAtmosphericEffectIntensity(0.07)");
    }
}

TEST_F(OptionsFormTest, ApplyInOrderWithTheEngineOnlyWhileRunning)
{
    const std::string ini = (root / "RE-RUZ125.ini").string();
    for (bool running : {false, true}) {
        SCOPED_TRACE(running);
        engine.calls.clear();
        SimState.worldLoaded = true;
        TOptionsForm f(window);
        f.FillOptionsForm(running);
        f.wireframecheck->setChecked(true);
        f.fogCheckBox->setChecked(true);
        f.top_te->setText("30");
        f.left_te->setText("40");
        f.width_te->setText("320");
        f.height_te->setText("200");
        f.rainGroup->button(1)->setChecked(true);
        // Rail button id 0 maps to kRailClean, and rain button id 1 sets wet.
        f.RailTypeGroup->button(0)->setChecked(true);
        f.threeD_active_ChkBox->setChecked(false);
        f.accel3D_ChkBox->setChecked(true);
        std::string error;
        ASSERT_TRUE(f.ApplyOptions(ini, running, &error)) << error;
        EXPECT_TRUE(SimState.wireFrame);
        EXPECT_TRUE(SimState.wet);
        EXPECT_EQ(Physics.cleanliness, kRailClean);
        EXPECT_FALSE(SimState.view3D);
        EXPECT_TRUE(SimState.card3D);
        EXPECT_EQ(window->ThreeDPanel->geometry(), QRect(40, 30, 320, 200));
        // The information box sits to the right of the 3D window with a 20-pixel gap: 40 + 320 +
        // 20 = 380. It shares the window's top (30) and height (200) and is 120 wide.
        EXPECT_EQ(window->InfoBoxLabel1->geometry(), QRect(380, 30, 120, 200));
        const TIniFile file(ini);
        EXPECT_EQ(file.ReadString("cab layout", "3d_top", ""), "30");
        EXPECT_EQ(file.ReadString("cab layout", "3d_left", ""), "40");
        EXPECT_EQ(file.ReadString("cab layout", "3d_height", ""), "200");
        EXPECT_EQ(file.ReadString("cab layout", "3d_width", ""), "320");
        // The SimState, geometry and ini changes happen either way, but the engine is called only
        // while running, and in this order: wireframe, fog intensity, card, then hiding the log
        // window.
        const std::vector<std::string> expected =
            running ? std::vector<std::string>{"SetWireFrameRenderingMode()", "SetAtmosphericEffectIntensity(0.5)",
                                               "Use3DCardDetailed(2, 0, 0, 0, 0, 0)", "HideLogWindow()"}
                    : std::vector<std::string>{};
        EXPECT_EQ(engine.calls, expected);
    }
}

// A low or wide 3D window keeps the information box whole and inside the cab window.
TEST_F(OptionsFormTest, TheInformationBoxStaysWholeAndInsideTheWindow)
{
    // Fills the box with text so that its size hint gives the smallest height that still shows the
    // text whole.
    window->ShowInfoBox(InfoBoxText(TInfoBoxValues{}));
    const int textHeight = window->InfoBoxLabel1->sizeHint().height();
    const struct {
        const char *top, *left, *width, *height;
    } cases[] = {{"10", "10", "400", "150"}, {"0", "0", "793", "218"}, {"400", "0", "300", "124"},
                 {"0", "600", "193", "20"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height + " at " + c.left + ", " + c.top);
        TOptionsForm f(window);
        f.FillOptionsForm(false);
        f.top_te->setText(c.top);
        f.left_te->setText(c.left);
        f.width_te->setText(c.width);
        f.height_te->setText(c.height);
        std::string error;
        ASSERT_TRUE(f.ApplyOptions("", false, &error)) << error;
        const QRect box = window->InfoBoxLabel1->geometry();
        EXPECT_EQ(box.width(), 120);
        EXPECT_GE(box.height(), textHeight);
        EXPECT_TRUE(window->cab_bkgd->rect().contains(box)) << box.x() << ", " << box.y();
    }
}

// The cab window as it is on the screen: its backing store, the pixels a repaint leaves there.
QImage OnScreen(TVaruRor* window)
{
    // A synchronous repaint puts the current pixels in place before the grab. RGB32 drops alpha,
    // so pixels compare as plain colours.
    window->repaint();
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The 3D window narrowed in the Options: the part of the cab it leaves shows the cab picture,
// black where the picture does not reach, never the panel that was there; the information
// box beside the narrowed window shows its yellow text on its own black ground.
TEST_F(OptionsFormTest, ANarrowed3DWindowLeavesThePictureAndAReadableBox)
{
    const QRgb windscreen = qRgb(150, 190, 220);
    const struct {
        const char* name;
        QSize picture;  // of the windscreen colour, at the top left
        QRgb left;      // what shows where the panel was
    } cases[] = {{"no picture", QSize(), qRgb(0, 0, 0)},
                 {"a whole picture", QSize(793, 524), windscreen},
                 {"a small picture", QSize(200, 100), qRgb(0, 0, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVaruRor w;
        VaruRor = &w;
        // An empty QSize means no pixmap is set, leaving cab_bkgd with only its background.
        if (!c.picture.isEmpty()) {
            QPixmap picture(c.picture);
            picture.fill(windscreen);
            w.cab_bkgd->setPixmap(picture);
        }
        w.ShowInfoBox(InfoBoxText(TInfoBoxValues{}));
        w.show();
        QApplication::processEvents();
        // The first grab paints the cab with the 3D panel at full width, so any stale panel pixels
        // would still be there for the second grab to catch.
        OnScreen(&w);
        {
            TOptionsForm f(&w);
            f.FillOptionsForm(false);
            // 579 is the default 3D width of a fresh cab window.
            ASSERT_EQ(f.width_te->text(), "579");
            f.width_te->setText("300");
            std::string error;
            ASSERT_TRUE(f.ApplyOptions("", false, &error)) << error;
        }
        QApplication::processEvents();
        const QImage shown = OnScreen(&w);
        const QRect box = w.InfoBoxLabel1->geometry();
        // 320 = 300 + the 20-pixel gap, so the panel starts at x 0 and the box sits right after
        // it.
        ASSERT_EQ(box.left(), 320);
        // The grab covers the whole window, so cab coordinates are offset by where cab_bkgd sits
        // inside it.
        const QPoint cab = w.cab_bkgd->mapTo(&w, QPoint(0, 0));
        std::map<QRgb, int> left;
        // Scans the strip from just right of the box to x 578 over rows 0-217, which neither the
        // narrowed panel nor the box now covers. The 793 x 524 picture covers it, while the 200 x
        // 100 picture does not, so that case expects black.
        for (int y = 0; y < 218; ++y)
            for (int x = box.right() + 1; x < 579; ++x)
                ++left[shown.pixel(cab + QPoint(x, y))];
        EXPECT_EQ(left, (std::map<QRgb, int>{{c.left, (579 - box.right() - 1) * 218}}));
        int text = 0, other = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb p = shown.pixel(cab + QPoint(x, y));
                // Yellow text blended into black: red and green alike, no blue.
                if (qRed(p) != qGreen(p) || qBlue(p) != 0)
                    ++other;
                else if (qRed(p) > 128)
                    ++text;
            }
        }
        EXPECT_EQ(other, 0);
        // More than 500 bright pixels shows that real text was drawn, not an empty black box.
        EXPECT_GT(text, 500);  // its ten lines of text
        w.hide();
        // The global pointer goes back to the fixture window before `w` is destroyed at the end of
        // the iteration.
        VaruRor = window;
    }
}

// A position that would put the 3D window off the cab window (793 x 524) is refused before
// anything is applied.
TEST_F(OptionsFormTest, BadPositionChangesNothing)
{
    const std::string ini = (root / "RE-RUZ125.ini").string();
    const struct {
        const char *top, *left, *width, *height;
        std::string message;
    } cases[] = {
        {"10", "10", "wide", "100",
         "Width must be a whole number from 1 to 783: the 3D window stays inside the cab window."},
        {"10", "10", "100000", "100000",
         "Width must be a whole number from 1 to 783: the 3D window stays inside the cab window."},
        {"10", "10", "-50", "100",
         "Width must be a whole number from 1 to 783: the 3D window stays inside the cab window."},
        {"10", "700", "100", "100",
         "Width must be a whole number from 1 to 93: the 3D window stays inside the cab window."},
        {"10", "10", "100", "600",
         "Height must be a whole number from 1 to 514: the 3D window stays inside the cab window."},
        {"-1", "10", "100", "100",
         "Top must be a whole number from 0 to 523: the 3D window stays inside the cab window."},
        {"10", "800", "100", "100",
         "Left must be a whole number from 0 to 792: the 3D window stays inside the cab window."},
    };
    window->ThreeDPanel->setGeometry(11, 22, 333, 144);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TOptionsForm f(window);
        f.FillOptionsForm(false);
        f.wireframecheck->setChecked(true);
        f.top_te->setText(c.top);
        f.left_te->setText(c.left);
        f.width_te->setText(c.width);
        f.height_te->setText(c.height);
        std::string error;
        EXPECT_FALSE(f.ApplyOptions(ini, false, &error));
        EXPECT_EQ(error, c.message);
        // Wireframe was checked on the form, yet SimState is unchanged: a refused position stops
        // every option, not only the geometry.
        EXPECT_FALSE(SimState.wireFrame);
        EXPECT_EQ(window->ThreeDPanel->geometry(), QRect(11, 22, 333, 144));
        EXPECT_FALSE(fs::exists(ini));
    }
    // The whole cab window is a valid place.
    TOptionsForm f(window);
    f.FillOptionsForm(false);
    f.top_te->setText("0");
    f.left_te->setText("0");
    f.width_te->setText("793");
    f.height_te->setText("524");
    std::string error;
    EXPECT_TRUE(f.ApplyOptions(ini, false, &error)) << error;
    EXPECT_EQ(window->ThreeDPanel->geometry(), QRect(0, 0, 793, 524));
}

// OK on a bad position keeps the window open with what was typed, and says why.
TEST_F(OptionsFormTest, OkOnABadPositionKeepsTheWindow)
{
    // Headless message boxes are recorded instead of shown, so the OK path does not block waiting
    // for a click.
    plat_message_box_set_headless(true);
    plat_message_box_clear_records();
    window->ThreeDPanel->setGeometry(11, 22, 333, 144);
    bool openAfterOk = false;
    QString typed;
    bool done = false;
    QTimer worker;
    // ShowOptionsForm blocks in the modal dialog's own event loop, so this timer drives the form
    // from inside that loop. `done` limits the work to a single pass.
    QObject::connect(&worker, &QTimer::timeout, [&] {
        auto* form = qobject_cast<TOptionsForm*>(QApplication::activeModalWidget());
        if (!form || done)
            return;
        done = true;
        form->width_te->setText("100000");
        form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        openAfterOk = form->isVisible();
        typed = form->width_te->text();
        // Rejecting the dialog ends its event loop so that ShowOptionsForm returns.
        form->reject();
    });
    worker.start(10);
    ShowOptionsForm();
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(typed, "100000");
    const auto boxes = plat_message_box_records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Width must be a whole number from 1 to 782: the 3D window stays inside the cab window.");
    EXPECT_EQ(window->ThreeDPanel->geometry(), QRect(11, 22, 333, 144));
}

// The card's driver dialog may show while the card is switched on: the simulation is paused
// and SimLock free meanwhile, and runs again afterwards.
TEST_F(OptionsFormTest, CardIsSwitchedOnWithTheSimulationPausedAndTheLockFree)
{
    // Checks, at the moment the card is switched on, whether SimLock is held and whether the
    // simulation timer is running.
    struct TCardEngine : TRecordingEngine3D {
        TVaruRor* window = nullptr;
        bool lockFree = false;
        bool ticking = true;
        void Use3DCardDetailed(int a, int b, int c, int d, int e, int f) override
        {
            TRecordingEngine3D::Use3DCardDetailed(a, b, c, d, e, f);
            // try_lock runs on another thread, so it sees whether any thread holds SimLock rather
            // than re-entering from this one. get() waits for the answer.
            lockFree = std::async(std::launch::async, [] {
                           const bool free = SimLock.try_lock();
                           if (free)
                               SimLock.unlock();
                           return free;
                       }).get();
            ticking = window->HiResTimer1.Enabled();
        }
    } card;
    card.window = window;
    SetEngine3D(&card);
    SimState.worldLoaded = true;
    SimState.card3D = true;
    std::atomic<int> ticks{0};
    // The handler only counts ticks; it gives the timer something to run while enabled.
    window->HiResTimer1.OnTimer = [&] { ++ticks; };
    window->HiResTimer1.SetEnabled(true);
    bool done = false;
    QTimer worker;
    QObject::connect(&worker, &QTimer::timeout, [&] {
        auto* form = qobject_cast<TOptionsForm*>(QApplication::activeModalWidget());
        if (!form || done)
            return;
        done = true;
        // Accepting applies the options. With a world loaded and card3D set, this switches the
        // card on exactly once.
        form->accept();
    });
    worker.start(10);
    ShowOptionsForm();
    // The timer state is read before the test disables it, to prove the simulation was resumed
    // after the dialog.
    const bool tickingAfter = window->HiResTimer1.Enabled();
    window->HiResTimer1.SetEnabled(false);
    EXPECT_EQ(card.CallsOf("Use3DCardDetailed").size(), 1u);
    EXPECT_TRUE(card.lockFree);
    EXPECT_FALSE(card.ticking);
    EXPECT_TRUE(tickingAfter);
    // The fixture's recorder is restored before `card` goes out of scope, so the engine pointer
    // never outlives its object.
    SetEngine3D(&engine);
}

}  // namespace
