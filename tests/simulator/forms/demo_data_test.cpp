// The demo data set's first-screen part: situations that load, the timetable listed first,
// pictures that decode and the sound effects the simulator asks for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QTextBrowser>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../common/recording_engine3d.h"
#include "../shared/load_situation.h"
#include "cab/cab_picture.h"
#include "app/ini_file.h"
#include "app/main_window.h"
#include "demo_help.h"
#include "demo_situations.h"
#include "demo_sounds.h"
#include "forms/selection_forms.h"
#include "app/sim_space.h"
#include "app/sim_state.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "cab/traction_model.h"
#include "train/train_file.h"

namespace {

namespace fs = std::filesystem;

class DemoDataTest : public testing::Test {
protected:
    // The demo data is written once for the whole suite, into demo_root under the test binary
    // folder. Any demo_root left from an earlier run is removed first, so every run starts from
    // freshly written files. The && chain stops at the first writer that fails, and written
    // records whether all of them succeeded.
    static void SetUpTestSuite()
    {
        root = new fs::path(fs::path(DROVIK_TEST_BINARY_DIR) / "demo_root");
        fs::remove_all(*root);
        written = WriteDemoSounds(root->string()) && WriteDemoScreens(root->string()) &&
                  WriteDemoSituations(root->string()) && WriteDemoHelp(root->string());
        // A train of one traction vehicle is saved under kDemoTrain in "rail yard", so that the
        // demo situations name a train file that exists.
        TConsist train;
        ClearConsist(train);
        TVehicleRec loco;
        loco.name = "RE-RUZ125";
        loco.isTraction = 1;
        loco.mass = 88;
        loco.length = 19.5;
        AddVehicle(train, 0, loco);
        std::string error;
        // The folder is created first so that the train file has somewhere to go.
        fs::create_directories(*root / "rail yard");
        // The save is put before "&& written" so it runs even when an earlier writer failed. A
        // failed save still leaves written false, and then every test stops in SetUp.
        written = SaveTrain((*root / "rail yard" / kDemoTrain).string(), train, &error) && written;
    }
    static void TearDownTestSuite()
    {
        // Only the path object is freed here; the files under demo_root stay on disk.
        delete root;
        root = nullptr;
    }
    // Each test stops at once if the suite's data could not be written. The state left by the
    // previous test is cleared before the root is set, and the message box records are emptied so
    // each test sees only its own boxes.
    void SetUp() override
    {
        ASSERT_TRUE(written);
        ResetSimState();
        SimState.paths.root = root->string();
        plat_message_box_clear_records();
    }
    // The state is reset again so that the demo paths do not leak into tests that run later.
    void TearDown() override { ResetSimState(); }

    // Shared by all tests of the suite; it is set in SetUpTestSuite and freed in
    // TearDownTestSuite.
    static fs::path* root;
    static bool written;
};
fs::path* DemoDataTest::root = nullptr;
bool DemoDataTest::written = false;

// Reads the four bytes at position at as a little-endian unsigned value, and the caller must keep
// at + 3 inside b. For example, bytes 0x22 0x56 0x00 0x00 give 0x5622 = 22050. The top byte is
// cast to uint32_t before its shift so that a byte of 0x80 or more does not shift into an int's
// sign bit.
uint32_t Le32(const std::vector<unsigned char>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

TEST_F(DemoDataTest, SituationsLoadAndNameFilesThatExist)
{
    for (const char* name : {"Previous Situation", "Tarrow Wet Evening"}) {
        SCOPED_TRACE(name);
        // Each situation must load and name a route, timetable and train that resolve to files on
        // disk, with a start segment of at least 3.
        ASSERT_TRUE(LoadSituation(SituationPath(root->string(), name)));
        EXPECT_TRUE(fs::exists(plat_path_resolve(SimState.paths.route)));
        EXPECT_TRUE(fs::exists(plat_path_resolve(SimState.paths.timetable)));
        EXPECT_TRUE(fs::exists(plat_path_resolve(SimState.paths.train)));
        EXPECT_GE(SimState.startSegment, 3);
    }
    // Neither load may raise a message box, missing files included.
    EXPECT_TRUE(plat_message_box_records().empty());
    // The round trip writes the same six lines.
    ASSERT_TRUE(LoadSituation(SituationPath(root->string(), "Tarrow Wet Evening")));
    // The save writes from the state the load left behind. Equal bytes show that loading and
    // saving loses nothing.
    ASSERT_TRUE(SaveSituation("Round trip"));
    const auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(*root / "situations" / "Round trip.txt"),
              read(*root / "situations" / "Tarrow Wet Evening.txt"));
    // The copy is removed so that later tests in the suite see only the demo's situation files in
    // the shared demo_root.
    fs::remove(*root / "situations" / "Round trip.txt");
}

TEST_F(DemoDataTest, PreviousSituationOfTheLastRunIsKept)
{
    const fs::path previous = *root / "situations" / "Previous Situation.txt";
    // The temporary stream closes at the end of the statement, so "kept" is on disk before the
    // writer runs again.
    std::ofstream(previous) << "kept";
    // The writer must leave an existing Previous Situation file as it is. Once the file is
    // removed, a second run writes a loadable one again.
    ASSERT_TRUE(WriteDemoSituations(root->string()));
    std::ifstream in(previous);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
    fs::remove(previous);
    ASSERT_TRUE(WriteDemoSituations(root->string()));
    EXPECT_TRUE(LoadSituation(previous.string()));
}

TEST_F(DemoDataTest, NewSituationOffersTheRouteAndItsTimetableFirst)
{
    TSel2Form form;
    form.FormShow();
    EXPECT_EQ(form.RouteBox->currentText().toStdString(), kDemoRoute);
    EXPECT_EQ(form.WorkBox->currentText().toStdString(), kDemoTimetable);
    // The train saved in SetUpTestSuite is the only file in "rail yard".
    EXPECT_EQ(form.TrainBox->count(), 1);
}

// Help > Kestrovane Help hands the demo's HTML page to the desktop, here a browser standing in
// for it.
TEST_F(DemoDataTest, HelpMenuOpensTheDemoHelpPage)
{
    // The working directory points at root while the menu item fires and is restored afterwards.
    // The page expected is the one under root.
    const QString savedDir = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(root->string()));
    QTextBrowser desktop;
    // Qt sends file URLs given to QDesktopServices::openUrl to desktop's setSource slot rather
    // than to an outside program.
    QDesktopServices::setUrlHandler("file", &desktop, "setSource");
    {
        TVaruRor w;
        w.KestrovaneHelp1->trigger();
    }
    QDesktopServices::unsetUrlHandler("file");
    QDir::setCurrent(savedDir);
    EXPECT_TRUE(plat_message_box_records().empty());
    EXPECT_EQ(desktop.source(), QUrl::fromLocalFile(QString::fromStdString((*root / "Help" / "Kestrovane.html").string())));
    EXPECT_EQ(desktop.documentTitle(), "Kestrovane Help");
    const QString text = desktop.toPlainText();
    // The four headings show that the page's body was loaded, not just its title.
    for (const char* heading : {"Levers", "Reverser at a stand", "Keys", "Editor mode"})
        EXPECT_TRUE(text.contains(heading)) << heading;
}

// The help page says what the zoom keys do: "-" lowers the camera's field of view (a narrower
// view, zoomed in), "=" raises it.
TEST_F(DemoDataTest, HelpPageAndZoomKeysAgree)
{
    std::ifstream in(*root / "Help" / "Kestrovane.html", std::ios::binary);
    QTextBrowser page;
    page.setHtml(QString::fromUtf8(std::string(std::istreambuf_iterator<char>(in), {})));
    EXPECT_TRUE(page.toPlainText().contains("- narrows the 3D view (zoom in), = widens it (zoom out)."))
        << page.toPlainText().toStdString();

    TRecordingEngine3D engine;
    // The recording engine is installed globally for the window's key handling, and it is
    // uninstalled before engine is destroyed.
    SetEngine3D(&engine);
    {
        TVaruRor w;
        {
            // Camera and zoom are set while SimLock is held.
            std::lock_guard guard(SimLock);
            SimState.camera = engine.Camera();
            // From a zoom of 70, "-" gives 68 and "=" brings it back to 70. Each key therefore
            // steps the zoom by 2 and sends one SetCameraZoom call.
            SimState.cameraZoom = 70;
        }
        for (const char* key : {"-", "="}) {
            // The key text is passed as well as the key code, so handlers that look at either one
            // see the key.
            QKeyEvent press(QEvent::KeyPress, key[0] == '-' ? Qt::Key_Minus : Qt::Key_Equal, Qt::NoModifier, key);
            QApplication::sendEvent(&w, &press);
        }
    }
    SetEngine3D(nullptr);
    EXPECT_EQ(engine.CallsOf("SetCameraZoom"),
              std::vector<std::string>({"SetCameraZoom(camera, 68)", "SetCameraZoom(camera, 70)"}));
}

TEST_F(DemoDataTest, ScreenPicturesDecode)
{
    std::string error;
    // The error text is printed only when a decode fails, to say why.
    EXPECT_EQ(LoadJpegFile((*root / "images" / "first_scrn.jpg").string(), &error).size(),
              QSize(800, 600)) << error;
    EXPECT_EQ(LoadJpegFile((*root / "images" / "second_scrn.jpg").string(), &error).size(),
              QSize(640, 420)) << error;
}

TEST_F(DemoDataTest, SoundEffectsAreWaveFilesAtTheirRates)
{
    // Each sound file is paired with the sample rate its header must hold.
    const struct {
        std::string name;
        uint32_t rate;
    } sounds[] = {{kDefaultRunSound, 22050}, {"track_gap_slow.wav", 11025},
                  {"compressor.wav", 22050}, {"BP_release.wav", 22050},
                  {"BR_horn1.wav", 22050},   {"chat1.wav", 22050},
                  {"chat2.wav", 22050},      {"chat3.wav", 22050},
                  {"chat4.wav", 22050}};
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.name);
        std::ifstream in(*root / "sounds" / s.name, std::ios::binary);
        const std::vector<unsigned char> b(std::istreambuf_iterator<char>(in), {});
        // More than 44 bytes means the header's fields, read up to offset 43, are all inside the
        // file.
        ASSERT_GT(b.size(), 44u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        // In the canonical 44-byte WAV header, the sample rate sits at offset 24.
        EXPECT_EQ(Le32(b, 24), s.rate);
        // The data size at offset 40 must equal everything after the header. The samples therefore
        // start at byte 44, with no other chunk in between.
        EXPECT_EQ(Le32(b, 40), b.size() - 44);
        EXPECT_GT(b.size(), 44u + s.rate / 2);  // at least half a second
    }
}

// The whole file is read as bytes. A file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the generator program over root; its exit status.
int Generate(const fs::path& root, const char* option = "")
{
    // The program path and root are quoted so that paths with spaces stay one argument. The option
    // is passed unquoted, and the default empty option leaves only an extra space. All output is
    // discarded.
    const std::string command = std::string("\"") + DROVIK_MAKE_DEMO_DATA + "\" " + option +
                                " \"" + root.string() + "\" >/dev/null 2>&1";
    // The status comes from std::system, and 0 means the program ran and succeeded.
    return std::system(command.c_str());
}

TEST(DemoGenerator, SecondRunKeepsTheUsersEditsAndForceRewritesThem)
{
    const fs::path root = fs::path(DROVIK_TEST_BINARY_DIR) / "generator_root";
    fs::remove_all(root);
    // The first run goes into an empty folder and must write the whole demo.
    ASSERT_EQ(Generate(root), 0);
    const fs::path ini = root / "traction" / "RE-RUZ125" / "RE-RUZ125.ini";
    const fs::path train = root / "rail yard" / "Demo Freight.trn";
    const fs::path sound = root / "sounds" / "BR_horn1.wav";
    // The first run's control1 value and horn bytes are kept, to compare with what --force writes
    // back.
    const std::string control1 = TIniFile(ini.string()).ReadString("cab layout", "control1", "");
    const std::string horn = ReadAll(sound);
    ASSERT_EQ(TIniFile(ini.string()).ReadString("loco physics", "mass", ""), "88");
    ASSERT_FALSE(control1.empty());

    // What a user does: a physics value and an item's place edited, a train and a situation
    // saved over the demo's, a situation of their own added, a sound removed.
    {
        // The block ends edit's life before the generator runs again.
        TIniFile edit(ini.string());
        ASSERT_TRUE(edit.WriteString("loco physics", "mass", "90"));
        ASSERT_TRUE(
            edit.WriteString("cab layout", "control1", "RE-RUZ125.throttle-brake, 400:200"));
    }
    std::ofstream(train, std::ios::binary) << "my train";
    std::ofstream(root / "situations" / "Tarrow Wet Evening.txt") << "my evening";
    std::ofstream(root / "situations" / "Mine.txt") << "mine";
    fs::remove(sound);

    // A run without options must keep every file the user changed or added, and write again only
    // the sound that was removed.
    ASSERT_EQ(Generate(root), 0);
    const TIniFile kept(ini.string());
    EXPECT_EQ(kept.ReadString("loco physics", "mass", ""), "90");
    EXPECT_EQ(kept.ReadString("cab layout", "control1", ""), "RE-RUZ125.throttle-brake, 400:200");
    EXPECT_EQ(ReadAll(train), "my train");
    EXPECT_EQ(ReadAll(root / "situations" / "Tarrow Wet Evening.txt"), "my evening");
    EXPECT_EQ(ReadAll(root / "situations" / "Mine.txt"), "mine");
    EXPECT_EQ(ReadAll(sound), horn);  // a missing file is written again

    // --force writes the demo's own files back to their first contents, but leaves files that are
    // not the demo's alone.
    ASSERT_EQ(Generate(root, "--force"), 0);
    const TIniFile fresh(ini.string());
    EXPECT_EQ(fresh.ReadString("loco physics", "mass", ""), "88");
    EXPECT_EQ(fresh.ReadString("cab layout", "control1", ""), control1);
    EXPECT_NE(ReadAll(train), "my train");
    EXPECT_NE(ReadAll(root / "situations" / "Tarrow Wet Evening.txt"), "my evening");
    EXPECT_EQ(ReadAll(root / "situations" / "Mine.txt"), "mine");  // not the demo's to rewrite
    // The folder is removed so that no generated data is left behind.
    fs::remove_all(root);
}

}  // namespace
