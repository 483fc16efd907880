// The main window's states: commands per state, restarts, an empty train, sound errors of a
// tick, and the order of closing.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "../../common/box_answers.h"
#include "../../common/box_texts.h"
#include "../../common/drivable_cab.h"
#include "../../common/modal_driver.h"
#include "../../common/recording_engine3d.h"
#include "../../common/route_files.h"
#include "../shared/first_screen.h"
#include "../shared/load_situation.h"
#include "../shared/one_unit_train.h"
#include "../shared/reset_simulation.h"
#include "app/main_window.h"
#include "app/sim_hooks.h"
#include "app/sim_state.h"
#include "app/sound_fx.h"
#include "forms/selection_forms.h"
#include "forms/time_form.h"
#include "cab/traction_model.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "train/physics.h"
#include "train/train_file.h"
#include "train/vehicle.h"
#include "train/yard_form.h"

namespace {

namespace fs = std::filesystem;

class MainWindowStates : public testing::Test {
protected:
    void SetUp() override
    {
        ResetSimulation();
        plat_message_box_clear_records();
        savedDir = QDir::currentPath();
        root = fs::weakly_canonical(fs::path(DROVIK_TEST_BINARY_DIR) / "states_root");
        fs::remove_all(root);
        fs::create_directories(root);
        WriteRouteFiles(root);
        WriteDrivableCab(root, "RE-RUZ125");
        SimState.paths.root = root.string();
        SetEngine3D(&engine);
    }
    void TearDown() override
    {
        SetEngine3D(nullptr);
        QDir::setCurrent(savedDir);
        plat_clock_override(nullptr, nullptr);
        ResetSimState();
    }
    // A train of count traction units of a model, saved as the rail yard's file.
    TConsist SaveLocoTrain(const char* file, const char* model, int count)
    {
        fs::create_directories(root / "rail yard");
        TConsist train;
        ClearConsist(train);
        TVehicleRec loco;
        loco.name = model;
        loco.isTraction = 1;
        loco.mass = 50;
        loco.length = 10;
        for (int i = 0; i < count; ++i)
            AddVehicle(train, i, loco);
        std::string error;
        EXPECT_TRUE(SaveTrain((root / "rail yard" / file).string(), train, &error)) << error;
        return train;
    }
    static void GiveTrain() { GiveOneUnitTrain(148, 32); }
    // Shared state as at a fresh start under root, with the train GiveTrain gives.
    void FreshStart()
    {
        ResetSimulation();
        SimState.paths.root = root.string();
        GiveTrain();
    }
    // The situation file name, with the route and timetable it names: the train file train,
    // starting at 18:41.
    void WriteSituation(const char* name, const char* train)
    {
        const fs::path route = root / "routes" / "Tarrow-Venn";
        std::ofstream(route / "Tarrow-Venn.dat") << "x";
        std::ofstream(route / "0905 Freight.txt") << "Evening freight\r\n0.0 19 5 Tarrow\r\n";
        fs::create_directories(root / "situations");
        std::ofstream(root / "situations" / name)
            << "Tarrow-Venn.dat\r\n3\r\n0905 Freight.txt\r\n" << train << "\r\n18  41\r\nDRY\r\n";
    }
    // Drive mode, "Start Sim", and the train at 72 km/h at 18:00 (the situation started at 9:01).
    static void StartDriving(TVaruRor& w)
    {
        SetupDriveMode();
        w.StartStopSim();
        std::lock_guard guard(SimLock);
        Physics.speed.value = 72.0;
        SimState.clock = 0.75;
    }
    QString savedDir;
    fs::path root;
    TRecordingEngine3D engine;
};

TEST_F(MainWindowStates, EveryCommandIsOn)
{
    TVaruRor w;
    for (QAction* on : {w.NewSituation2, w.LoadSituation1, w.SaveSituation1, w.Open1, w.Quit1,
                        w.SelectTrain1, w.KestrovaneHelp1, w.About1})
        EXPECT_TRUE(on->isEnabled()) << on->text().toStdString();
    for (QAction* on : {w.LocoPhysics1, w.CabLayout1, w.Insert1, w.Edit_menu, w.Jumpto1, w.Options1})
        EXPECT_TRUE(on->isEnabled()) << on->text().toStdString();
    EXPECT_TRUE(w.Button3->isEnabled()) << "Timetable";
    EXPECT_TRUE(w.Button1->isEnabled()) << "test lights";

    // Stopping enables "Cab Layout . . ." only when the editor exists.
    GiveTrain();
    SetupDriveMode();
    w.StartStopSim();
    EXPECT_FALSE(w.CabLayout1->isEnabled());
    w.StartStopSim();
    EXPECT_TRUE(w.CabLayout1->isEnabled());
}

TEST_F(MainWindowStates, ReadyRunningStoppedRunning)
{
    SimState.tractionModel = "RE-RUZ125";
    SimState.paths.root = root.string();
    GiveTrain();
    TVaruRor w;
    SetupDriveMode();  // the model has no cab picture under the root
    EXPECT_EQ(w.windowTitle(), "RE-RUZ125: ERROR!");
    EXPECT_FALSE(w.CIT_menu->menuAction()->isEnabled());
    EXPECT_TRUE(w.Button1->isHidden());
    for (QAction* a : {w.LoadSituation1, w.NewSituation2, w.SelectTrain1})
        EXPECT_TRUE(a->isEnabled());

    // The first start loads: the working folder becomes the root, the random numbers restart.
    const std::mt19937 before = SimRandom;
    w.StartStopSim();
    EXPECT_EQ(w.windowTitle(), "RE-RUZ125: Sim running . . .");
    EXPECT_EQ(w.Open1->text(), "Stop Sim");
    EXPECT_TRUE(w.HiResTimer1.Enabled());
    EXPECT_EQ(QDir::currentPath().toStdString(), root.string());
    {
        std::lock_guard guard(SimLock);
        EXPECT_NE(SimRandom, before);
        SimState.worldLoaded = true;  // as placing the train does once world and route are in
    }

    w.StartStopSim();
    EXPECT_EQ(w.windowTitle(), "RE-RUZ125: Sim stopped.");
    EXPECT_EQ(w.Open1->text(), "Start Sim");
    EXPECT_FALSE(w.HiResTimer1.Enabled());

    // A restart reloads nothing and keeps the train where it is.
    QDir::setCurrent(savedDir);
    std::mt19937 seeded;
    {
        std::lock_guard guard(SimLock);
        seeded = SimRandom;
        Physics.odometer = 1.5;
    }
    w.StartStopSim();
    EXPECT_EQ(w.windowTitle(), "RE-RUZ125: Sim running . . .");
    EXPECT_EQ(QDir::currentPath(), savedDir);
    {
        std::lock_guard guard(SimLock);
        EXPECT_EQ(SimRandom, seeded);
        EXPECT_GE(Physics.odometer, 1.5);
        EXPECT_TRUE(SimState.worldLoaded);
    }
    w.StartStopSim();
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(MainWindowStates, EmptyTrainDoesNotStart)
{
    const struct {
        double tonnage, length;
    } trains[] = {{0, 0}, {0, 40}, {120, 0}};
    for (const auto& t : trains) {
        plat_message_box_clear_records();
        {
            std::lock_guard guard(SimLock);
            Consist.tonnage = t.tonnage;
            Consist.length = t.length;
            Physics.mass = 7;
        }
        TVaruRor w;
        w.StartStopSim();
        EXPECT_EQ(BoxTexts(), std::vector<std::string>(
                                 {"The train has no vehicles to drive (its mass or length is 0).\r"
                                  "Choose a situation or make up a train with \"Train Consist . . .\" first."}));
        EXPECT_FALSE(w.HiResTimer1.Enabled());
        EXPECT_EQ(w.windowTitle(), "Varu Ror");
        EXPECT_EQ(w.Open1->text(), "Start Sim");
        EXPECT_TRUE(w.CabLayout1->isEnabled());
        std::lock_guard guard(SimLock);
        EXPECT_EQ(Physics.mass, 7.0);
        EXPECT_FALSE(SimState.worldLoaded);
    }
}

// Boxes shown through a host handler, with the thread that asked for each.
std::vector<std::thread::id> boxThreads;
std::vector<bool> lockFreeAtBox;  // whether the timer thread could take SimLock while a box was up
TVaruRor* nestedWindow = nullptr;
int AnswerAndRecord(const char*, const char*, int, int)
{
    boxThreads.push_back(std::this_thread::get_id());
    std::thread([] {
        const bool free = SimLock.try_lock();
        if (free)
            SimLock.unlock();
        lockFreeAtBox.push_back(free);
    }).join();
    // While a real box is open its event loop runs the next queued second.
    if (nestedWindow)
        nestedWindow->SecondTimerWork();
    return PLAT_ANSWER_OK;
}
int ChatterAlways(int range)
{
    return range == 55 ? 1 : 0;
}

TEST_F(MainWindowStates, SoundErrorOfATickIsShownOnceOnTheGuiThread)
{
    SimState.paths.root = root.string();  // no sounds folder: every sample fails to load
    GiveTrain();
    TVaruRor w;
    SetupDriveMode();
    w.StartStopSim();
    ASSERT_TRUE(w.HiResTimer1.Enabled());
    boxThreads.clear();
    lockFreeAtBox.clear();
    nestedWindow = &w;
    SoundSetRandom(ChatterAlways);
    plat_message_box_set_handler(AnswerAndRecord);
    plat_message_box_set_headless(false);
    {
        std::lock_guard guard(SimLock);
        SimState.soundOn = true;
    }
    SoundAvailable = true;
    w.SecondTimerWork();
    // Some more seconds of the running simulation.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    while (std::chrono::steady_clock::now() < end) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    w.StartStopSim();
    plat_message_box_set_headless(true);
    plat_message_box_set_handler(nullptr);
    SoundSetRandom(nullptr);
    nestedWindow = nullptr;

    const std::vector<std::string> texts = BoxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("chat1.wav\rError: "), std::string::npos) << texts[0];
    EXPECT_EQ(boxThreads, std::vector<std::thread::id>({std::this_thread::get_id()}));
    EXPECT_EQ(lockFreeAtBox, std::vector<bool>({true}));
    // Off for good: drive mode does not switch it on again.
    EXPECT_FALSE(SoundAvailable);
    SetupDriveMode();
    std::lock_guard guard(SimLock);
    EXPECT_FALSE(SimState.soundOn);
}

// Cancel in the rail yard and Escape in the new-situation window change nothing: a running
// simulation goes on with its speed, clock and train, whatever the windows showed meanwhile.
TEST_F(MainWindowStates, CancelAndEscapeLeaveARunningSimulationAsItWas)
{
    SaveLocoTrain("other.trn", "OTHER", 2);
    GiveTrain();
    SimState.paths.train = "the driven train";
    SimState.trainName = "driven";
    TVaruRor w;
    StartDriving(w);
    ASSERT_TRUE(w.HiResTimer1.Enabled());
    const pathRec paths = SimState.paths;

    QTimer::singleShot(0, [] {
        auto* yard = qobject_cast<TYardForm1*>(QApplication::activeModalWidget());
        ASSERT_NE(yard, nullptr);
        yard->CancelButton->click();
    });
    w.SelectTrain1->trigger();

    bool trainShown = false;
    QTimer::singleShot(0, [&trainShown] {
        auto* form = qobject_cast<TSel2Form*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->TrainBox->setCurrentIndex(form->TrainBox->findText("other.trn"));
        trainShown = Consist.count == 2;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(form, &escape);
    });
    w.NewSituation2->trigger();
    EXPECT_TRUE(trainShown);

    EXPECT_TRUE(w.HiResTimer1.Enabled());
    w.StartStopSim();
    std::lock_guard guard(SimLock);
    EXPECT_GT(Physics.speed.value, 36.0);
    EXPECT_GE(SimState.clock, 0.75);
    EXPECT_EQ(Consist.count, 1);
    EXPECT_EQ(SimState.trainName, "driven");
    EXPECT_EQ(SimState.paths.train, paths.train);
    EXPECT_EQ(SimState.paths.route, paths.route);
    EXPECT_EQ(SimState.paths.timetable, paths.timetable);
}

// File > New Situation while the simulation runs, with a train file that is damaged or has gone
// since the window listed it: choosing it names the file, and so does OK, which leaves the window
// open; Escape then leaves the drive as it was. The first screen's "New" leads to the same. When
// the simulation is stopped, OK takes that train without vehicles, as before.
TEST_F(MainWindowStates, ANewSituationWithATrainThatDoesNotLoadLeavesTheDriveAsItWas)
{
    fs::create_directories(root / "rail yard");
    std::ofstream(root / "rail yard" / "broken.trn", std::ios::binary) << std::string(250, 'x');
    const std::string damaged = "Train file " + root.string() +
                                "/rail yard/broken.trn is damaged: its size is not a whole number of 120-byte "
                                "vehicle records.";
    const std::string missing = "The train file \"" + root.string() + "/rail yard/gone.trn\" was not found.";
    const fs::path gone = root / "rail yard" / "gone.trn";
    // Chooses the train, deleting gone.trn first, then OK; Escape when the window stays open.
    bool openAfterOk = false;
    const auto chooseAndOk = [&](const char* file) {
        return [&, file](QWidget* modal) {
            auto* form = qobject_cast<TSel2Form*>(modal);
            ASSERT_NE(form, nullptr);
            fs::remove(gone);
            form->TrainBox->setCurrentIndex(form->TrainBox->findText(file));
            form->OkButton->click();
            openAfterOk = form->isVisible();
            if (!openAfterOk)
                return;
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(form, &escape);
        };
    };
    const auto pressNew = [](QWidget* modal) {
        auto* first = qobject_cast<TSelForm*>(modal);
        ASSERT_NE(first, nullptr);
        first->NewButton->click();
    };
    const struct {
        const char* what;
        QAction* TVaruRor::*command;
        std::vector<std::function<void(QWidget*)>> actions;
        std::string box;
    } cases[] = {
        {"damaged", &TVaruRor::NewSituation2, {chooseAndOk("broken.trn")}, damaged},
        {"missing", &TVaruRor::NewSituation2, {chooseAndOk("gone.trn")}, missing},
        {"damaged, from the first screen", &TVaruRor::LoadSituation1, {pressNew, chooseAndOk("broken.trn")},
         damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshStart();
        SaveLocoTrain("gone.trn", "RE-RUZ125", 1);
        SimState.paths.train = "the driven train";
        SimState.trainName = "driven";
        TVaruRor w;
        StartDriving(w);
        ASSERT_TRUE(w.HiResTimer1.Enabled());
        plat_message_box_clear_records();
        openAfterOk = false;
        DriveModals(c.actions);
        (w.*c.command)->trigger();
        EXPECT_EQ(BoxTexts(), std::vector<std::string>({c.box, c.box}));
        EXPECT_TRUE(openAfterOk);
        EXPECT_TRUE(w.HiResTimer1.Enabled());
        EXPECT_EQ(w.windowTitle(), "RE-RUZ125: Sim running . . .");
        EXPECT_EQ(w.Open1->text(), "Stop Sim");
        w.StartStopSim();
        std::lock_guard guard(SimLock);
        EXPECT_GT(Physics.speed.value, 36.0);
        EXPECT_GE(SimState.clock, 0.75);
        EXPECT_EQ(Consist.count, 1);
        EXPECT_EQ(Physics.mass, 148.0);
        EXPECT_EQ(SimState.paths.train, "the driven train");
        EXPECT_EQ(SimState.trainName, "driven");
    }

    plat_message_box_clear_records();
    TVaruRor w;
    DriveModals({chooseAndOk("broken.trn")});
    w.NewSituation2->trigger();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{damaged});
    EXPECT_FALSE(openAfterOk);
    std::lock_guard guard(SimLock);
    EXPECT_EQ(Consist.count, 0);
    EXPECT_EQ(SimState.trainName, "broken");
}

// File > New Situation: a situation saved there and taken with OK runs at its own time, the
// clock's when it was saved; one saved and then left with Escape leaves the situation driven
// before, start time included.
TEST_F(MainWindowStates, NewSituationSavedAndTakenStartsAtItsOwnTime)
{
    WriteSituation("Evening.txt", "Evening.trn");
    Consist = SaveLocoTrain("Evening.trn", "RE-RUZ125", 1);
    ASSERT_TRUE(LoadSituation((root / "situations" / "Evening.txt").string()));
    TVaruRor w;
    const auto driven = [] {
        std::lock_guard guard(SimLock);
        SimState.clock = (18 * 60 + 43.5) / 1440.0;  // two and a half minutes into the run
    };
    const auto timetableTime = [&w] {
        QString shown;
        QTimer::singleShot(0, [&shown] {
            auto* form = qobject_cast<TTimeForm1*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            shown = form->Label2->text();
            form->reject();
        });
        w.Button3->click();
        return shown.toStdString();
    };
    const auto saveNewSituation = [&w](const char* name, bool ok) {
        QTimer::singleShot(0, [name, ok] {
            auto* form = qobject_cast<TSel2Form*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->Edit1->setText(name);
            form->SaveButton->click();
            if (ok) {
                form->OkButton->click();
                return;
            }
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(form, &escape);
        });
        w.NewSituation2->trigger();
    };
    const auto line5 = [&](const char* name) {
        std::ifstream in(root / "situations" / (std::string(name) + ".txt"), std::ios::binary);
        std::string line;
        for (int i = 0; i < 5; ++i) std::getline(in, line);
        return line;
    };

    driven();
    saveNewSituation("Left with Escape", false);
    EXPECT_EQ(line5("Left with Escape"), "18  43\r");
    // Train Consist, OK: the drive starts again at the start time of the situation driven.
    QTimer::singleShot(0, [] {
        auto* yard = qobject_cast<TYardForm1*>(QApplication::activeModalWidget());
        ASSERT_NE(yard, nullptr);
        yard->OkButton->click();
    });
    w.SelectTrain1->trigger();
    EXPECT_EQ(timetableTime(), "Time- 18:41:00");

    driven();
    saveNewSituation("Later evening", true);
    EXPECT_EQ(line5("Later evening"), "18  43\r");
    EXPECT_EQ(timetableTime(), "Time- 18:43:00");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(
                              {"Situation   \"Left with Escape.txt\"\r  was saved to disk.",
                               "Situation   \"Later evening.txt\"\r  was saved to disk."}));
}

// A situation or new situation taken while the simulation runs: the train of another model
// starts again at the situation's time and the simulation runs on with it, so the caption, the
// File menu and the timer all say it runs, and "Stop Sim" stops it.
TEST_F(MainWindowStates, ASituationTakenWhileRunningRunsOnAndSaysSo)
{
    WriteSituation("Other.txt", "other.trn");
    WriteDrivableCab(root, "OTHER");
    SaveLocoTrain("other.trn", "OTHER", 2);
    const struct {
        const char* what;
        QAction* TVaruRor::*command;
        std::function<void(QWidget*)> choose;
        int startMinutes;  // the clock of the run that starts again
    } cases[] = {
        {"Load Situation", &TVaruRor::LoadSituation1, LoadOnFirstScreen("Other.txt"), 18 * 60 + 41},
        {"New Situation", &TVaruRor::NewSituation2, NewSituationWithTrain("other.trn"), 9 * 60 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshStart();
        TVaruRor w;
        StartDriving(w);
        ASSERT_TRUE(w.HiResTimer1.Enabled());
        plat_message_box_clear_records();
        DriveModals({c.choose});
        (w.*c.command)->trigger();
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
        EXPECT_TRUE(w.HiResTimer1.Enabled());
        EXPECT_EQ(w.windowTitle(), "OTHER: Sim running . . .");
        EXPECT_EQ(w.Open1->text(), "Stop Sim");
        {
            std::lock_guard guard(SimLock);
            EXPECT_EQ(Consist.count, 2);
            EXPECT_LT(Physics.speed.value, 1.0);
            EXPECT_NEAR(SimState.clock * 1440, c.startMinutes, 1.0);
        }
        w.StartStopSim();
        EXPECT_FALSE(w.HiResTimer1.Enabled());
        EXPECT_EQ(w.windowTitle(), "OTHER: Sim stopped.");
        EXPECT_EQ(w.Open1->text(), "Start Sim");
        w.StartStopSim();
        EXPECT_TRUE(w.HiResTimer1.Enabled());
        EXPECT_EQ(w.windowTitle(), "OTHER: Sim running . . .");
        w.StartStopSim();
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    }
}

// A train taken while the simulation runs, by each command that takes one, is driven with its
// own mass, not with the mass of the train driven before, as if the simulation had been started
// with it.
TEST_F(MainWindowStates, ATrainTakenWhileRunningIsDrivenWithItsOwnMass)
{
    WriteSituation("Heavy.txt", "heavy.trn");
    SaveLocoTrain("heavy.trn", "RE-RUZ125", 8);  // 400 t
    const struct {
        const char* what;
        QAction* TVaruRor::*command;
        std::function<void(QWidget*)> choose;
    } cases[] = {
        {"Load Situation", &TVaruRor::LoadSituation1, LoadOnFirstScreen("Heavy.txt")},
        {"New Situation", &TVaruRor::NewSituation2, NewSituationWithTrain("heavy.trn")},
        // The yard's OK without a save takes the train file named there; the train made up in
        // the yard is let go when the yard asks.
        {"Train Consist", &TVaruRor::SelectTrain1,
         [](QWidget* modal) {
             auto* yard = qobject_cast<TYardForm1*>(modal);
             ASSERT_NE(yard, nullptr);
             yard->Edit1->setText("heavy");
             emit yard->Edit1->textEdited("heavy");
             yard->OkButton->click();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshStart();
        TVaruRor w;
        StartDriving(w);
        ASSERT_TRUE(w.HiResTimer1.Enabled());
        {
            std::lock_guard guard(SimLock);
            ASSERT_EQ(Physics.mass, 148.0);
        }
        {
            const ScopedBoxAnswer no(PLAT_ANSWER_NO);
            DriveModals({c.choose});
            (w.*c.command)->trigger();
        }
        EXPECT_TRUE(w.HiResTimer1.Enabled());
        w.StartStopSim();
        std::lock_guard guard(SimLock);
        EXPECT_EQ(Consist.tonnage, 400.0);
        EXPECT_EQ(Physics.mass, 400.0);
        // A step weighs the train that is driven.
        PhysicsStep();
        EXPECT_DOUBLE_EQ(Physics.weight, 400.0 * 9.806);
    }
}

struct CloseSnapshot {
    bool timerEnabled;
    bool situationWritten;
    bool debugOpen;
};
std::vector<CloseSnapshot> closeSnapshots;
TVaruRor* closingWindow = nullptr;
fs::path closingSituation;
void SnapshotSleep(uint32_t)
{
    std::lock_guard guard(SimLock);
    closeSnapshots.push_back({closingWindow->HiResTimer1.Enabled(),
                              fs::exists(closingSituation), SimState.routeDebug != nullptr});
}

TEST_F(MainWindowStates, CloseOrder)
{
    fs::create_directories(root / "routes" / "Tarrow-Venn");
    fs::create_directories(root / "rail yard");
    std::ofstream(root / "routes" / "Tarrow-Venn" / "Tarrow-Venn.dat") << "x";
    std::ofstream(root / "routes" / "Tarrow-Venn" / "0905 Freight.txt") << "x";
    std::ofstream(root / "rail yard" / "Demo Freight.trn") << "x";
    const std::string r = root.string();
    SimState.paths.root = r;
    SimState.paths.route = r + "\\routes\\Tarrow-Venn\\Tarrow-Venn.dat";
    SimState.paths.timetable = r + "\\routes\\Tarrow-Venn\\0905 Freight.txt";
    SimState.paths.train = r + "\\rail yard\\Demo Freight.trn";
    ASSERT_TRUE(OpenRouteDebugFile());
    GiveTrain();
    closingSituation = root / "situations" / "Previous Situation.txt";
    closeSnapshots.clear();
    TVaruRor w;
    SetupDriveMode();
    closingWindow = &w;
    plat_clock_override(nullptr, SnapshotSleep);
    w.StartStopSim();
    ASSERT_TRUE(w.HiResTimer1.Enabled());
    w.close();
    closingWindow = nullptr;

    // The timer is off before the wait; the situation is saved and the debug file closed after.
    ASSERT_EQ(closeSnapshots.size(), 1u);
    EXPECT_FALSE(closeSnapshots[0].timerEnabled);
    EXPECT_FALSE(closeSnapshots[0].situationWritten);
    EXPECT_TRUE(closeSnapshots[0].debugOpen);
    EXPECT_TRUE(fs::exists(closingSituation));
    EXPECT_EQ(SimState.routeDebug, nullptr);
    // A second close does nothing more.
    w.close();
    EXPECT_EQ(closeSnapshots.size(), 1u);
}

}  // namespace
