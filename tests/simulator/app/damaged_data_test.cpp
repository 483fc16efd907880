// The demo data set with one file damaged, started as a user starts it: the first screen's
// "Load", the cab window, then "Start Sim". The damaged file is named once with the key or line
// at fault and what was expected, nothing is written, and "Start Sim" refuses a run that cannot
// be driven and says why.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "../../common/box_texts.h"
#include "../../common/modal_driver.h"
#include "../../common/recording_engine3d.h"
#include "../shared/first_screen.h"
#include "../shared/reset_simulation.h"
#include "app/data_root.h"
#include "app/main_window.h"
#include "app/sim_hooks.h"
#include "app/sim_state.h"
#include "app/sound_fx.h"
#include "cab/cab_items.h"
#include "cab/trackbar.h"
#include "forms/selection_forms.h"
#include "platform/msgbox.h"
#include "train/physics.h"
#include "train/vehicle.h"
#include "train/yard_form.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Replaces the first `from` in the file by `to`; false when the file does not hold it.
bool Replace(const fs::path& path, const std::string& from, const std::string& to)
{
    std::string text = ReadAll(path);
    const size_t at = text.find(from);
    if (at == std::string::npos)
        return false;
    WriteAll(path, text.replace(at, from.size(), to));
    return true;
}

// Every file under root with its bytes.
std::map<std::string, std::string> Files(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[fs::relative(e.path(), root).string()] = ReadAll(e.path());
    return files;
}

// What a user saw: the boxes of the start (first screen and cab window) and of "Start Sim".
struct TRun {
    std::vector<std::string> loadBoxes;
    std::string loadCaption;
    std::vector<std::string> startBoxes;
    std::string startCaption;
    bool running = false;
};

class DamagedDataTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pristine = new fs::path(fs::path(DROVIK_TEST_BINARY_DIR) / "damaged_data_pristine");
        fs::remove_all(*pristine);
        const std::string command = std::string("DROVIK_HEADLESS_BOXES=1 SDL_VIDEODRIVER=dummy \"") +
                                    DROVIK_MAKE_DEMO_DATA + "\" \"" + pristine->string() + "\" >/dev/null 2>&1";
        generated = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(*pristine);
        delete pristine;
        pristine = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(generated);
        ResetSimulation();
        plat_message_box_clear_records();
        root = fs::path(DROVIK_TEST_BINARY_DIR) / "damaged_data_root";
        fs::remove_all(root);
        fs::copy(*pristine, root, fs::copy_options::recursive);
        root = fs::canonical(root);
        saved = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(root.string()));
        SetEngine3D(&engine);
    }
    void TearDown() override
    {
        // A case that stopped early leaves no sound open for the next.
        {
            std::lock_guard guard(SimLock);
            SoundClose();
        }
        SetEngine3D(nullptr);
        QDir::setCurrent(saved);
        ReleaseDataRoot();
        ResetSimulation();
        fs::remove_all(root);
    }

    // Starts the simulator on root, loads the situation offered first and chooses "Start Sim".
    TRun Run()
    {
        TRun run;
        TVaruRor w;
        DriveModals({[](QWidget* modal) { qobject_cast<TSelForm*>(modal)->LoadButton->click(); }});
        EXPECT_TRUE(w.FormCreate());
        run.loadBoxes = BoxTexts();
        run.loadCaption = w.windowTitle().toStdString();
        // The panel shows all of its text, however small the cab layout makes it.
        EXPECT_LE(w.ThreeDPanel->heightForWidth(w.ThreeDPanel->width()), w.ThreeDPanel->height())
            << w.ThreeDPanel->text().toStdString();
        plat_message_box_clear_records();
        w.StartStopSim();
        run.startBoxes = BoxTexts();
        run.startCaption = w.windowTitle().toStdString();
        run.running = w.HiResTimer1.Enabled();
        if (run.running)
            w.StartStopSim();
        std::lock_guard guard(SimLock);
        SoundClose();
        return run;
    }
    // The files after a run, but for those a start writes by design: the route debug file and
    // the lock that keeps a second Kestrovane off the data.
    std::map<std::string, std::string> FilesButTheStartsOwn() const
    {
        std::map<std::string, std::string> files = Files(root);
        files.erase((fs::path("routes") / "Tarrow-Venn" / "debug.txt").string());
        files.erase(kDataLockFile);
        return files;
    }

    static fs::path* pristine;
    static bool generated;
    fs::path root;
    QString saved;
    TRecordingEngine3D engine;
};
fs::path* DamagedDataTest::pristine = nullptr;
bool DamagedDataTest::generated = false;

// Cuts the file's bytes at the end of the first `mark`; the line it ends on, counted from 1.
int CutAfter(const fs::path& path, const std::string& mark)
{
    const std::string text = ReadAll(path);
    const size_t end = text.find(mark) + mark.size();
    WriteAll(path, text.substr(0, end));
    return int(std::count(text.begin(), text.begin() + std::ptrdiff_t(end), '\n')) + 1;
}

// Puts a double into a train file record field, little-endian.
void PutDouble(std::string& bytes, size_t at, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        bytes[at + size_t(i)] = char(bits >> (8 * i));
}

TEST_F(DamagedDataTest, EachDamagedFileIsNamedOnceAndARunThatCannotBeDrivenIsRefused)
{
    const fs::path ini = fs::path("traction") / "RE-RUZ125" / "RE-RUZ125.ini";
    const std::string iniFile = "The traction file " + (root / ini).string() + " is damaged: ";
    const std::string refused = "The traction model \"RE-RUZ125\" cannot be driven: its traction file " +
                                (root / ini).string() +
                                " gives its cab no lever that loads.\rChoose a situation or make up a train with "
                                "another traction model.";
    const std::string offCab = " does not place it on the cab (top from 0 to 523 pixels, left from 0 to 792 pixels).";
    const std::string train = "Train file " + (root / "rail yard" / "Demo Freight.trn").string() + " is damaged: ";
    const std::string trainFaults = "vehicle 0 mass=nan is not a mass from 0.1 to 2000 t.\rVehicle 1 length=1e+308 "
                                    "is not a length from 0.5 to 500 m.";
    const char* ready = "RE-RUZ125: Ready";
    const char* error = "RE-RUZ125: ERROR!";
    const char* stopped = "RE-RUZ125: Sim stopped.";
    const char* running = "RE-RUZ125: Sim running . . .";
    int cutLine = 0;
    const struct {
        const char* what;
        fs::path file;  // the damaged file, under the root
        std::function<void(const fs::path&)> damage;
        std::function<std::vector<std::string>()> loadBoxes;
        std::vector<std::string> startBoxes;
        bool running;
        const char* loadCaption;
        const char* startCaption;
    } cases[] = {
        {"nothing damaged", ini, [](const fs::path&) {}, [] { return std::vector<std::string>{}; }, {}, true, ready, running},
        {"traction INI file empty", ini, [](const fs::path& p) { WriteAll(p, ""); },
         [&] { return std::vector<std::string>{iniFile + "it has no [cab layout] section, so the cab has no lever."}; },
         {refused}, false, error, error},
        {"traction INI file cut in its [cab layout] header", ini,
         [&](const fs::path& p) { cutLine = CutAfter(p, "[cab lay"); },
         [&] {
             return std::vector<std::string>{iniFile + "line " + std::to_string(cutLine) +
                                             " is no \"key=value\" line; such lines are left out.\rIt has no [cab "
                                             "layout] section, so the cab has no lever."};
         },
         {refused}, false, error, error},
        {"traction INI file cut in control3: two levers drive", ini,
         [](const fs::path& p) { CutAfter(p, "control3=RE-RUZ125.auto"); },
         [&] { return std::vector<std::string>{iniFile + "[cab layout] control3=RE-RUZ125.auto" + offCab}; }, {},
         true, ready, running},
        {"cab item placed off the cab", ini,
         [](const fs::path& p) {
             ASSERT_TRUE(Replace(p, "control1=RE-RUZ125.throttle-brake, 366:190", "control1=NOSUCH.item, 99999:-99999"));
         },
         [&] { return std::vector<std::string>{iniFile + "[cab layout] control1=NOSUCH.item, 99999:-99999" + offCab}; },
         {refused}, false, error, error},
        {"power and traction no locomotive has", ini,
         [](const fs::path& p) {
             ASSERT_TRUE(Replace(p, "power_hp=5000", "power_hp=99999999999999999999"));
             ASSERT_TRUE(Replace(p, "maxTraction=300", "maxTraction=1e308"));
         },
         [&] {
             return std::vector<std::string>{
                 iniFile + "[loco physics] maxTraction=1e308 is not a tractive effort from 0 to 10000 kN.\r[loco "
                           "physics] power_hp=99999999999999999999 is not a power from 0 to 100000 hp."};
         },
         {}, true, ready, running},
        {"route survey points outside the world", fs::path("routes") / "Tarrow-Venn" / "Tarr_Venn_survey.txt",
         [](const fs::path& p) {
             std::string text = ReadAll(p);
             const size_t second = text.find('\n') + 1;
             WriteAll(p, text.substr(0, second) + "1e308 -1e308 1e308\r\n1e308 -1e308 1e308\r\n" + text.substr(second));
         },
         [] { return std::vector<std::string>{}; },
         {"The route survey " + (root / "routes" / "Tarrow-Venn" / "Tarr_Venn_survey.txt").string() +
          " is damaged: line 2 (and 1 more) is not a point \"x y z\" with x and y from -1000000000 to 1000000000 "
          "world units and z from -1000000 to 1000000 world units."},
         false, ready, stopped},
        {"train file masses and lengths no vehicle has", fs::path("rail yard") / "Demo Freight.trn",
         [](const fs::path& p) {
             std::string bytes = ReadAll(p);
             ASSERT_GE(bytes.size(), 240u);
             PutDouble(bytes, 56, std::numeric_limits<double>::quiet_NaN());
             PutDouble(bytes, 120 + 48, 1e308);
             WriteAll(p, bytes);
         },
         [&] { return std::vector<std::string>{train + trainFaults}; },
         {train + trainFaults + "\rChoose a situation or make up a train with \"Train Consist . . .\" first."},
         false, ready, ready},
        {"situation start time no clock has", fs::path("situations") / "Previous Situation.txt",
         [](const fs::path& p) { ASSERT_TRUE(Replace(p, "\r\n9  5\r\n", "\r\n25  99\r\n")); },
         [&] {
             return std::vector<std::string>{"The situation file " + (root / "situations").string() +
                                             "/Previous Situation.txt is damaged: line 5 has no start time \"hour  "
                                             "minute\" with an hour from 0 to 23 and a minute from 0 to 59; 09:01 "
                                             "is used."};
         },
         {}, true, ready, running},
        {"a rolling stock file with a mass no car has: the train file holds its own values",
         fs::path("rolling stock") / "HOPPER-70" / "HOPPER-70.ini",
         [](const fs::path& p) { ASSERT_TRUE(Replace(p, "mass=90", "mass=1e308")); },
         [] { return std::vector<std::string>{}; }, {}, true, ready, running},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.damage(root / c.file);
        const std::string damaged = ReadAll(root / c.file);
        const std::map<std::string, std::string> before = Files(root);
        const TRun run = Run();
        EXPECT_EQ(run.loadBoxes, c.loadBoxes());
        EXPECT_EQ(run.startBoxes, c.startBoxes);
        EXPECT_EQ(run.running, c.running);
        EXPECT_EQ(run.loadCaption, c.loadCaption);
        EXPECT_EQ(run.startCaption, c.startCaption);
        EXPECT_EQ(ReadAll(root / c.file), damaged);
        EXPECT_EQ(FilesButTheStartsOwn(), before);
    }
}

// Edit / "Train Consist . . ." with a damaged rolling stock file: choosing the car names the file
// once with the key and what was expected, the car is not placed, nothing is written, and the
// train of the situation is still the one driven.
TEST_F(DamagedDataTest, TheYardNamesADamagedModelFileOnceAndPlacesNothing)
{
    const fs::path ini = fs::path("rolling stock") / "HOPPER-70" / "HOPPER-70.ini";
    ASSERT_TRUE(Replace(root / ini, "mass=90", "mass=1e308"));
    const std::map<std::string, std::string> before = Files(root);
    TVaruRor w;
    DriveModals({[](QWidget* modal) { qobject_cast<TSelForm*>(modal)->LoadButton->click(); }});
    ASSERT_TRUE(w.FormCreate());
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{});
    int placed = -1;
    std::string label;
    DriveModals({[&](QWidget* modal) {
        auto* yard = qobject_cast<TYardForm1*>(modal);
        ASSERT_NE(yard, nullptr);
        yard->CarBox->setCurrentIndex(yard->CarBox->findText("HOPPER-70"));
        emit yard->CarBox->textActivated("HOPPER-70");
        label = yard->Label3->text().toStdString();
        yard->DrawGrid1MouseDown(0, 1, false);  // position 5, just after the train
        placed = yard->EditedConsist().count;
        yard->OkButton->click();
    }});
    w.SelectTrain1->trigger();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The rolling stock file " + (root / ini).string() +
                                                   " is damaged: [data] mass=1e308 is not a mass from 0.1 to 2000 "
                                                   "t.\r\"HOPPER-70\" cannot be placed in the train."});
    EXPECT_EQ(label, "No unit selected");
    EXPECT_EQ(placed, 5);
    plat_message_box_clear_records();
    w.StartStopSim();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    EXPECT_TRUE(w.HiResTimer1.Enabled());
    w.StartStopSim();
    {
        std::lock_guard guard(SimLock);
        EXPECT_EQ(Consist.count, 5);
        SoundClose();
    }
    EXPECT_EQ(FilesButTheStartsOwn(), before);
}

// File / "Load Situation . . ." of a situation whose train file is damaged, after a run with
// another train: the file is named once, the train driven before is not kept under its name, so
// "Start Sim" refuses and names the file again, and nothing is written.
TEST_F(DamagedDataTest, ASituationWithADamagedTrainLeavesNoTrainToDrive)
{
    const fs::path yard = root / "rail yard";
    WriteAll(yard / "Broken.trn", ReadAll(yard / "Demo Freight.trn").substr(0, 250));
    std::string situation = ReadAll(root / "situations" / "Tarrow Wet Evening.txt");
    situation.replace(situation.find("Demo Freight.trn"), 16, "Broken.trn");
    WriteAll(root / "situations" / "Broken run.txt", situation);
    const std::map<std::string, std::string> before = Files(root);
    const std::string damaged = "Train file " + (yard / "Broken.trn").string() +
                                " is damaged: its size is not a whole number of 120-byte vehicle records.";

    TVaruRor w;
    DriveModals({[](QWidget* modal) { qobject_cast<TSelForm*>(modal)->LoadButton->click(); }});
    ASSERT_TRUE(w.FormCreate());
    w.StartStopSim();
    ASSERT_TRUE(w.HiResTimer1.Enabled());
    w.StartStopSim();
    plat_message_box_clear_records();
    DriveModals({LoadOnFirstScreen("Broken run.txt")});
    w.LoadSituation1->trigger();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{damaged});
    {
        std::lock_guard guard(SimLock);
        EXPECT_EQ(Consist.count, 0);
        EXPECT_EQ(SimState.startSegment, 5);
    }
    plat_message_box_clear_records();
    w.StartStopSim();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{damaged + "\rChoose a situation or make up a train with "
                                                             "\"Train Consist . . .\" first."});
    EXPECT_FALSE(w.HiResTimer1.Enabled());
    EXPECT_EQ(w.windowTitle().toStdString(), "RE-RUZ125: Ready");
    {
        std::lock_guard guard(SimLock);
        SoundClose();
    }
    EXPECT_EQ(FilesButTheStartsOwn(), before);
}

// File / "Load Situation . . ." and Return while driving, when the situation's train file is
// damaged: the file is named once and the situation is refused whole, so the drive goes on as it
// was (train, speed, lever, clock, the running timer, caption and "Stop Sim"), and stops and
// starts again as before.
TEST_F(DamagedDataTest, ASituationWithADamagedTrainLeavesTheDriveAsItWas)
{
    const fs::path train = root / "rail yard" / "Demo Freight.trn";
    const std::map<std::string, std::string> before = Files(root);
    TVaruRor w;
    DriveModals({[](QWidget* modal) { qobject_cast<TSelForm*>(modal)->LoadButton->click(); }});
    ASSERT_TRUE(w.FormCreate());
    w.StartStopSim();
    ASSERT_TRUE(w.HiResTimer1.Enabled());
    QPointer<TvexaTracker> lever;  // the cab's own lever, gone when the cab is loaded anew
    int vehicles;
    pathRec paths;
    {
        std::lock_guard guard(SimLock);
        lever = BoundLever(Physics.throttle);
        Physics.speed.value = 50.0;
        SimState.clock = 0.5;  // 12:00, the situation starts at 9:05
        vehicles = Consist.count;
        paths = SimState.paths;
    }
    ASSERT_NE(lever, nullptr);
    lever->SetValue(lever->Maximum());
    const std::string whole = ReadAll(train);
    WriteAll(train, whole.substr(0, 250));
    plat_message_box_clear_records();
    DriveModals({[](QWidget* modal) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(modal, &enter);
    }});
    w.LoadSituation1->trigger();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Train file " + train.string() +
                                                   " is damaged: its size is not a whole number of 120-byte "
                                                   "vehicle records."});
    EXPECT_TRUE(w.HiResTimer1.Enabled());
    EXPECT_EQ(w.windowTitle().toStdString(), "RE-RUZ125: Sim running . . .");
    EXPECT_EQ(w.Open1->text().toStdString(), "Stop Sim");
    ASSERT_FALSE(lever.isNull());
    EXPECT_EQ(lever->Value(), lever->Maximum());
    {
        std::lock_guard guard(SimLock);
        EXPECT_GT(Physics.speed.value, 40.0);
        EXPECT_GE(SimState.clock, 0.5);
        EXPECT_EQ(Consist.count, vehicles);
        EXPECT_EQ(SimState.trainName, "Demo Freight");
        EXPECT_EQ(SimState.paths.train, paths.train);
        EXPECT_EQ(SimState.startHour * 60 + SimState.startMinute, 9 * 60 + 5);
    }
    plat_message_box_clear_records();
    w.StartStopSim();
    EXPECT_EQ(w.windowTitle().toStdString(), "RE-RUZ125: Sim stopped.");
    EXPECT_EQ(w.Open1->text().toStdString(), "Start Sim");
    w.StartStopSim();
    EXPECT_TRUE(w.HiResTimer1.Enabled());
    EXPECT_EQ(w.windowTitle().toStdString(), "RE-RUZ125: Sim running . . .");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    w.StartStopSim();
    WriteAll(train, whole);
    EXPECT_EQ(FilesButTheStartsOwn(), before);
}

// A start time that cannot be read, in a situation taken with File / "Load Situation . . .": the
// file, the line and the time used are named once, and the situation starts at that time.
TEST_F(DamagedDataTest, AnUnreadableStartTimeIsNamedOnceAndItsFallbackUsed)
{
    std::string situation = ReadAll(root / "situations" / "Tarrow Wet Evening.txt");
    situation.replace(situation.find("18  40"), 6, "25  30");
    WriteAll(root / "situations" / "Late.txt", situation);
    TVaruRor w;
    DriveModals({[](QWidget* modal) { qobject_cast<TSelForm*>(modal)->LoadButton->click(); }});
    ASSERT_TRUE(w.FormCreate());
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{});
    DriveModals({LoadOnFirstScreen("Late.txt")});
    w.LoadSituation1->trigger();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The situation file " + (root / "situations").string() +
                                                   "/Late.txt is damaged: line 5 has no start time \"hour  minute\" "
                                                   "with an hour from 0 to 23 and a minute from 0 to 59; 09:30 is "
                                                   "used."});
    EXPECT_EQ(w.windowTitle().toStdString(), "RE-RUZ125: Ready");
    std::lock_guard guard(SimLock);
    EXPECT_EQ(SimState.startHour * 60 + SimState.startMinute, 9 * 60 + 30);
    EXPECT_EQ(SimState.startSegment, 5);
    EXPECT_NEAR(SimState.clock * 1440, 9 * 60 + 30, 1e-6);
}

// A cab picture cut short: it is named once, and the traction file is read all the same, so the
// cab has its levers and the run its sound.
TEST_F(DamagedDataTest, ACabPictureCutShortLeavesTheCabAndItsSound)
{
    const fs::path picture = root / "traction" / "RE-RUZ125" / "RE-RUZ125-cab.jpg";
    const std::string whole = ReadAll(picture);
    WriteAll(picture, whole.substr(0, whole.size() / 2));
    const TRun run = Run();
    EXPECT_EQ(run.loadBoxes, std::vector<std::string>{picture.string() + ": Premature end of JPEG file"});
    EXPECT_EQ(run.loadCaption, "RE-RUZ125: ERROR!");
    EXPECT_EQ(SoundRunFile, "diesel_idle.wav");
    EXPECT_TRUE(run.running);
    EXPECT_TRUE(run.startBoxes.empty());
    std::lock_guard guard(SimLock);
    EXPECT_TRUE(SimState.soundOn);
}

// Empty world bitmaps with the real engine: the world loads and is drawn without them, and the
// user is told which files, once.
TEST_F(DamagedDataTest, EmptyWorldBitmapsAreNamedOnce)
{
    SetEngine3D(nullptr);
    const fs::path bitmaps = root / "world" / "bitmaps";
    WriteAll(bitmaps / "track.bmp", "");
    WriteAll(bitmaps / "sky.bmp", "");
    const TRun run = Run();
    EXPECT_TRUE(run.loadBoxes.empty());
    EXPECT_EQ(run.startBoxes, std::vector<std::string>{"The 3D world is drawn without these bitmaps:\r" +
                                                       (bitmaps / "track.bmp").string() +
                                                       " is damaged: it is empty.\r" + (bitmaps / "sky.bmp").string() +
                                                       " is damaged: it is empty."});
    EXPECT_TRUE(run.running);
    std::lock_guard guard(SimLock);
    EXPECT_TRUE(SimState.worldLoaded);
    Switch3DCardOff();
    CloseEngine();
}

}  // namespace
