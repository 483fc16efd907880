// Traction model files: defaults, the cab picture, loading a model and drive mode.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "app/ini_file.h"
#include "app/main_window.h"
#include "app/sim_state.h"
#include "app/sound_fx.h"
#include "cab/cab_items.h"
#include "cab/cab_picture.h"
#include "cab/loco_physics_form.h"
#include "cab/traction_model.h"
#include "cab_fixture.h"
#include "train/brake.h"
#include "train/physics.h"
#include "train/train_file.h"
#include "train/vehicle.h"
#include "train/yard_form.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so CRLF line ends come back byte for byte. A file that cannot be opened
// gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Adds a helper that prepares a model for the physics dialog tests.
class TractionModelTest : public CabTest {
protected:
    // A DEL model's INI with a mass and axles, made the model the physics dialog edits; its path.
    std::string EditedModelIni()
    {
        // The cab layout is left empty: only the physics keys matter to the dialog, and mass 84
        // and 4 axles differ from the defaults.
        WriteIni("TESTLOCO", "",
                 "[general]\r\ntraction_type=DEL\r\n[loco physics]\r\nmass=84\r\nnumAxles=4\r\n");
        const std::string ini = IniPath("TESTLOCO");
        // SimState.paths is written under SimLock, as the other writers of it in these tests do.
        std::lock_guard guard(SimLock);
        // paths.traction holds the model path without its extension. Cutting 4 characters turns
        // ".../TESTLOCO/TESTLOCO.ini" into ".../TESTLOCO/TESTLOCO".
        SimState.paths.traction = ini.substr(0, ini.size() - 4);
        return ini;
    }
};

TEST_F(TractionModelTest, EveryKeyHasItsDefault)
{
    // The file does not exist, so every value below is a default. Reading it still succeeds with
    // no faults.
    const TIniFile empty((root / "none.ini").string());
    TTractionSettings s;
    std::vector<std::string> faults;
    ASSERT_TRUE(ReadTractionSettings(empty, &s, &faults));
    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(s.top, 10);
    EXPECT_EQ(s.left, 10);
    EXPECT_EQ(s.height, 100);
    EXPECT_EQ(s.width, 200);
    EXPECT_EQ(s.clock, "NULL");
    EXPECT_EQ(s.brakeType, "auto");
    EXPECT_EQ(s.tractionType, "ELE");
    EXPECT_EQ(s.runSound, kDefaultRunSound);

    // Physics keys are kept as strings, so each default is compared as text, for example "100" for
    // mass.
    const TPhysicsKeys k = ReadPhysicsKeys(empty);
    const std::pair<std::string, const char*> physics[] = {
        {k.tractionType, "nil"}, {k.description, "nil"}, {k.yearComm, "1900"},
        {k.model, "nil"},        {k.mass, "100"},        {k.maxTraction, "200"},
        {k.maxIndBrk, "200"},    {k.powerHp, "200"},     {k.numAxles, "6"},
        {k.brakeType, "auto"}};
    for (const auto& [value, def] : physics) EXPECT_EQ(value, def);
}

TEST_F(TractionModelTest, PhysicsKeysWriteBackAndReadAgain)
{
    WriteIni("TESTLOCO", "3d_top=5\r\n");
    TIniFile ini(IniPath("TESTLOCO"));
    TPhysicsKeys k;
    // Only three keys are set in k. The others must come back as the defaults, with numAxles as
    // "6".
    k.tractionType = "SUB";
    k.mass = "42.5";
    k.brakeType = "ep";
    ASSERT_TRUE(WritePhysicsKeys(ini, k));
    const TPhysicsKeys back = ReadPhysicsKeys(TIniFile(IniPath("TESTLOCO")));
    EXPECT_EQ(back.tractionType, "SUB");
    EXPECT_EQ(back.mass, "42.5");
    EXPECT_EQ(back.brakeType, "ep");
    EXPECT_EQ(back.numAxles, "6");
    // Writing the physics keys leaves the [cab layout] section of the same file untouched.
    EXPECT_EQ(TIniFile(IniPath("TESTLOCO")).ReadString("cab layout", "3d_top", ""), "5");
}

TEST_F(TractionModelTest, IniPlacesThePanelAndSetsTheModel)
{
    WriteIni("TESTLOCO", "3d_top=20\r\n3d_left=30\r\n3d_height=150\r\n3d_width=400\r\n",
             "[general]\r\ntraction_type=SUB\r\n[loco physics]\r\nbrake_type=ep\r\n"
             "[sound]\r\nrun1=electric.wav\r\n");
    std::vector<std::string> faults;
    ASSERT_TRUE(ReadTractionIni(TIniFile(IniPath("TESTLOCO")), &faults));
    // QRect takes left, top, width, height, so 3d_left=30, 3d_top=20, 3d_width=400 and
    // 3d_height=150 give (30, 20, 400, 150).
    EXPECT_EQ(window->ThreeDPanel->geometry(), QRect(30, 20, 400, 150));
    // Beside the panel at its top; a panel too low for every line of the box does not cut it.
    EXPECT_EQ(window->InfoBoxLabel1->pos(), QPoint(450, 20));
    EXPECT_EQ(window->InfoBoxLabel1->width(), 120);
    EXPECT_GE(window->InfoBoxLabel1->height(), 150);
    EXPECT_TRUE(EpBrake);
    EXPECT_EQ(TractionType, ttSUB);
    EXPECT_EQ(SoundRunFile, "electric.wav");
    EXPECT_EQ(TractionTypeLabel(), "Subway/LRV");

    // A second model with no brake or sound keys: the ep flag and the run sound fall back to their
    // defaults, while an unknown traction code changes nothing.
    WriteIni("OTHER", "", "[general]\r\ntraction_type=XYZ\r\n");
    ASSERT_TRUE(ReadTractionIni(TIniFile(IniPath("OTHER")), &faults));
    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(TractionType, ttSUB);  // an unknown code keeps the previous type
    EXPECT_FALSE(EpBrake);
    EXPECT_EQ(SoundRunFile, kDefaultRunSound);
}

// Each of the seven traction codes, with the enum value and the label it must produce.
TEST_F(TractionModelTest, TractionCodesAndTheirLabels)
{
    const struct {
        const char* code;
        TTractionType type;
        const char* label;
    } cases[] = {{"DEL", ttDEL, "Diesel-Electric"}, {"ELE", ttELE, "Electric Loco"},
                 {"DMU", ttDMU, "DMU"},             {"EMU", ttEMU, "EMU"},
                 {"STE", ttSTE, "Steam Loco"},      {"SUB", ttSUB, "Subway/LRV"},
                 {"HST", ttHST, "HST"}};
    for (const auto& c : cases) {
        // The INI is rewritten for each code, so every read sees only its own traction_type.
        WriteIni("TESTLOCO", "", std::string("[general]\r\ntraction_type=") + c.code + "\r\n");
        std::vector<std::string> faults;
        ASSERT_TRUE(ReadTractionIni(TIniFile(IniPath("TESTLOCO")), &faults));
        EXPECT_EQ(TractionType, c.type) << c.code;
        EXPECT_EQ(TractionTypeLabel(), c.label) << c.code;
    }
}

TEST_F(TractionModelTest, PhysicsFormCaptionLabelsAndMissingFile)
{
    WriteIni("TESTLOCO", "", "[general]\r\ntraction_type=SUB\r\n");
    const std::string ini = IniPath("TESTLOCO");
    {
        std::lock_guard guard(SimLock);
        // The physics dialog edits the model found at paths.traction, given without ".ini".
        SimState.paths.traction = ini.substr(0, ini.size() - 4);
    }
    QString title;
    QString type;
    QStringList labels;
    // ShowPhysicsForm runs a modal loop, and the timer fires inside it every 10 ms. The handler
    // acts only once the dialog is the active modal widget, then rejects it so ShowPhysicsForm
    // returns.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* form = qobject_cast<TPhysEditForm*>(QApplication::activeModalWidget())) {
            title = form->windowTitle();
            type = form->tractType->text();
            for (const QLabel* label : form->findChildren<QLabel*>()) labels << label->text();
            // Reject closes the dialog without writing, which ends the modal loop.
            form->reject();
        }
    });
    closer.start(10);
    ShowPhysicsForm();
    EXPECT_EQ(title, "Edit: physics values");
    EXPECT_EQ(type, "SUB");
    for (const char* text : {"Traction Type:", "Short Description:", "Year Built:", "Engine Model:",
                             "Mass (tonnes) :", "maxTraction (kN) :", "maxIndBrake (kN) :",
                             "Power (BHP) :", "numAxles :", "Brake (auto/ep) :"})
        EXPECT_TRUE(labels.contains(text)) << text;
    // No message box appears for a model with a complete INI file.
    EXPECT_TRUE(BoxTexts().empty());
}

// A model folder without its INI file: the form shows the defaults and OK makes the file.
TEST_F(TractionModelTest, PhysicsFormWithoutAnIniFileWritesOneOnOk)
{
    // The model's folder exists, but its INI file does not.
    fs::create_directories(root / "traction" / "NEWLOCO");
    const std::string base = (root / "traction" / "NEWLOCO" / "NEWLOCO").string();
    {
        std::lock_guard guard(SimLock);
        SimState.paths.traction = base;
    }
    QStringList shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* form = qobject_cast<TPhysEditForm*>(QApplication::activeModalWidget())) {
            // The form's fields show defaults read from a file that does not exist.
            for (QLineEdit* edit : {form->tractType, form->mass, form->numAxles, form->brk_mode})
                shown << edit->text();
            form->mass->setText("84");
            form->tractType->setText("DEL");  // "nil" is no traction type
            // OK writes the file with the typed values and the defaults for every field left
            // alone.
            form->accept();
        }
    });
    closer.start(10);
    ShowPhysicsForm();
    // These are the same defaults that ReadPhysicsKeys gives for an empty file.
    EXPECT_EQ(shown, QStringList({"nil", "100", "6", "auto"}));
    EXPECT_TRUE(BoxTexts().empty());
    const TPhysicsKeys k = ReadPhysicsKeys(TIniFile(base + ".ini"));
    ASSERT_TRUE(fs::exists(base + ".ini"));
    EXPECT_EQ(k.mass, "84");
    EXPECT_EQ(k.tractionType, "DEL");
    // A field left untouched is written with its default, here "1900" for the year built.
    EXPECT_EQ(k.yearComm, "1900");
    EXPECT_EQ(k.brakeType, "auto");
}

// A value the model cannot use is refused when OK is pressed: the dialog stays open with what
// was typed, and the INI file stays as it was.
TEST_F(TractionModelTest, PhysicsFormRefusesBadValuesOnOk)
{
    const std::string ini = EditedModelIni();
    // Reads the whole INI as bytes, so any write at all, even of the same values, would show up.
    const auto read = [&] {
        std::ifstream in(ini, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = read();
    const struct {
        // A pointer to member names which line edit of the form a case fills, so one table covers
        // every field.
        QLineEdit* TPhysEditForm::*field;
        const char* text;
        const char* message;
    } cases[] = {
        {&TPhysEditForm::mass, "heavy", "Mass must be a number from 0.1 to 2000 (tonnes)."},
        {&TPhysEditForm::mass, "0", "Mass must be a number from 0.1 to 2000 (tonnes)."},
        {&TPhysEditForm::mass, "0.09", "Mass must be a number from 0.1 to 2000 (tonnes)."},
        {&TPhysEditForm::mass, "2000.5", "Mass must be a number from 0.1 to 2000 (tonnes)."},
        {&TPhysEditForm::mass, "-84", "Mass must be a number from 0.1 to 2000 (tonnes)."},
        {&TPhysEditForm::numAxles, "-3", "numAxles must be a whole number from 1 to 200."},
        {&TPhysEditForm::numAxles, "4.5", "numAxles must be a whole number from 1 to 200."},
        {&TPhysEditForm::numAxles, "201", "numAxles must be a whole number from 1 to 200."},
        {&TPhysEditForm::power, "100001", "Power must be a whole number from 0 to 100000 (BHP)."},
        {&TPhysEditForm::traction, "", "maxTraction must be a whole number from 0 to 10000 (kN)."},
        {&TPhysEditForm::indbrake, "x", "maxIndBrake must be a whole number from 0 to 10000 (kN)."},
        {&TPhysEditForm::power, "-1", "Power must be a whole number from 0 to 100000 (BHP)."},
        {&TPhysEditForm::tractType, "XYZ",
         "Traction Type must be one of DEL, ELE, DMU, EMU, STE, SUB or HST."},
        {&TPhysEditForm::tractType, "ele",
         "Traction Type must be one of DEL, ELE, DMU, EMU, STE, SUB or HST."},
        {&TPhysEditForm::tractType, "nil",
         "Traction Type must be one of DEL, ELE, DMU, EMU, STE, SUB or HST."},
        {&TPhysEditForm::year, "abcd", "Year Built must be a whole number from 1 to 9999."},
        {&TPhysEditForm::year, "19.5", "Year Built must be a whole number from 1 to 9999."},
        {&TPhysEditForm::engine, "", "Engine Model may not be empty."},
        {&TPhysEditForm::engine, "  ", "Engine Model may not be empty."},
        {&TPhysEditForm::brk_mode, "foo", "Brake must be auto or ep."},
        {&TPhysEditForm::brk_mode, "EP", "Brake must be auto or ep."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        plat_message_box_clear_records();
        bool openAfterOk = false;
        QString typed;
        QTimer worker;
        bool done = false;
        // The repeating timer could fire again while the form is still open after OK. The done
        // flag makes the edit and the OK click happen once per case.
        QObject::connect(&worker, &QTimer::timeout, [&] {
            auto* form = qobject_cast<TPhysEditForm*>(QApplication::activeModalWidget());
            if (!form || done)
                return;
            done = true;
            (form->*c.field)->setText(c.text);
            // Clicking the OK button goes through the same path a user's click takes, including
            // the check that refuses the value.
            form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            // The form being visible here shows that OK was refused rather than accepted.
            openAfterOk = form->isVisible();
            typed = (form->*c.field)->text();
            // After the refusal the dialog is closed by reject, so nothing is written.
            form->reject();
        });
        worker.start(10);
        ShowPhysicsForm();
        EXPECT_TRUE(openAfterOk);
        EXPECT_EQ(typed, c.text);
        // Exactly one box appears, with the message for this case's field.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
        // The file's bytes are the same as before the dialog opened.
        EXPECT_EQ(read(), before);
    }
}

// What OK takes the traction file reader takes too: values at the very bounds are written, and
// loading the model names no fault.
TEST_F(TractionModelTest, PhysicsFormWritesOnlyWhatTheTractionFileTakes)
{
    const std::string ini = EditedModelIni();
    QLineEdit* TPhysEditForm::*const fields[] = {&TPhysEditForm::mass, &TPhysEditForm::traction,
                                                 &TPhysEditForm::indbrake, &TPhysEditForm::power,
                                                 &TPhysEditForm::numAxles};
    // The first row holds the lower bounds and the second the upper bounds. Their order matches
    // fields: mass, maxTraction, maxIndBrake, power and numAxles.
    const std::vector<std::string> bounds[] = {{"0.1", "0", "0", "0", "1"},
                                               {"2000", "10000", "10000", "100000", "200"}};
    for (const std::vector<std::string>& values : bounds) {
        SCOPED_TRACE(values[0]);
        plat_message_box_clear_records();
        QTimer worker;
        QObject::connect(&worker, &QTimer::timeout, [&] {
            auto* form = qobject_cast<TPhysEditForm*>(QApplication::activeModalWidget());
            if (!form)
                return;
            // The timer is stopped as soon as the form is seen, so the values are typed and OK
            // clicked only once. An accepted form closes itself.
            worker.stop();
            for (size_t i = 0; i < values.size(); ++i)
                (form->*fields[i])->setText(QString::fromStdString(values[i]));
            form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        worker.start(10);
        ShowPhysicsForm();
        EXPECT_TRUE(BoxTexts().empty());
        const TIniFile written(ini);
        const TPhysicsKeys k = ReadPhysicsKeys(written);
        // Each bound is written exactly as typed, for example "0.1" and not a rounded form.
        EXPECT_EQ(std::vector<std::string>({k.mass, k.maxTraction, k.maxIndBrk, k.powerHp, k.numAxles}), values);
        // The same file gives no fault when read the way a model load reads it.
        EXPECT_TRUE(LocoPhysicsFaults(written).empty());
    }
}

TEST_F(TractionModelTest, TractionFileDialogTitleFilterAndFolder)
{
    WriteIni("TESTLOCO", "");
    QString title;
    QStringList filters;
    QString folder;
    QTimer closer;
    // Captures the file dialog's title, filter and folder, then rejects it so SelectTractionFile
    // returns.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            folder = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    closer.start(10);
    // A cancelled dialog selects nothing, which comes back as "".
    EXPECT_EQ(SelectTractionFile(), "");
    EXPECT_EQ(title, "Select traction INI file.");
    EXPECT_EQ(filters, QStringList({"traction files (*.ini)"}));
    // The path is made canonical so it compares equal to the absolute path the dialog reports.
    EXPECT_EQ(folder.toStdString(), fs::canonical(root / "traction").string());
}

TEST_F(TractionModelTest, ANumberThatIsNoIntegerAbandonsTheRead)
{
    // 3d_top comes before the [general] section. If the read stops at it, traction_type=HST is
    // never applied.
    WriteIni("TESTLOCO", "3d_top=twelve\r\n", "[general]\r\ntraction_type=HST\r\n");
    std::vector<std::string> faults;
    EXPECT_FALSE(ReadTractionIni(TIniFile(IniPath("TESTLOCO")), &faults));
    // After the abandoned read the traction type is ELE, not the HST the file names.
    EXPECT_EQ(TractionType, ttELE);
    // The fault names the section, key and value, and the allowed top range of 0 to 523.
    EXPECT_EQ(faults, std::vector<std::string>{"[cab layout] 3d_top=twelve is not a top from 0 to 523 pixels"});
}

TEST_F(TractionModelTest, CabLayoutKeyIsWrittenInPlace)
{
    // A comment line, a blank line and a second section check that the writer changes only the
    // value and keeps every other byte.
    const std::string before =
        "; cab of the test loco\r\n[cab layout]\r\n3d_top=10\r\n3d_left=10\r\n"
        "control1=TESTLOCO.throttle, 300:50\r\n\r\n[general]\r\ntraction_type=ELE\r\n";
    fs::create_directories(root / "traction" / "TESTLOCO");
    std::ofstream(IniPath("TESTLOCO"), std::ios::binary) << before;
    ASSERT_TRUE(WriteCabLayoutKey(IniPath("TESTLOCO"), "3d_top", "40"));
    ASSERT_TRUE(WriteCabLayoutKey(IniPath("TESTLOCO"), "3d_left", "25"));
    std::string expected = before;
    // 9 is the length of "3d_top=10" and 10 the length of "3d_left=10", so only those keys' text
    // is swapped.
    expected.replace(expected.find("3d_top=10"), 9, "3d_top=40");
    expected.replace(expected.find("3d_left=10"), 10, "3d_left=25");
    EXPECT_EQ(ReadAll(IniPath("TESTLOCO")), expected);

    const std::string absent = IniPath("ABSENT");
    // A missing file is not created. A box names its path, then "\r", then the error.
    EXPECT_FALSE(WriteCabLayoutKey(absent, "3d_top", "40"));
    EXPECT_FALSE(fs::exists(absent));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{absent + "\rError: file not found."});
}

TEST_F(TractionModelTest, JpegPictureRoundTripsAndABadFileIsRefused)
{
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(QColor(200, 100, 50));
    const std::string path = (root / "pic.jpg").string();
    std::string error;
    // Quality 95 keeps the error small. JPEG is lossy, so the colour is checked within 4 on each
    // channel.
    ASSERT_TRUE(SaveJpegFile(path, picture, 95, &error)) << error;
    const QImage back = LoadJpegFile(path, &error);
    ASSERT_EQ(back.size(), QSize(64, 32));
    const QColor c = back.pixelColor(10, 10);
    EXPECT_NEAR(c.red(), 200, 4);
    EXPECT_NEAR(c.green(), 100, 4);
    EXPECT_NEAR(c.blue(), 50, 4);

    const std::string whole = ReadAll(path);
    // The first 20 bytes of a valid file are not enough to decode, and the error must name the
    // file's path.
    std::ofstream(path, std::ios::binary) << whole.substr(0, 20);
    EXPECT_TRUE(LoadJpegFile(path, &error).isNull());
    EXPECT_NE(error.find(path), std::string::npos);
    std::ofstream(path, std::ios::binary) << "not a picture";
    EXPECT_TRUE(LoadJpegFile(path, &error).isNull());
    // A file that does not exist also gives a null image.
    EXPECT_TRUE(LoadJpegFile((root / "absent.jpg").string(), &error).isNull());
}

// Position of the first marker 0xFF code in a JPEG file.
size_t Marker(const std::string& jpeg, unsigned char code)
{
    // i + 1 < size keeps jpeg[i + 1] in range. An empty or one-byte string returns npos.
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == char(0xFF) && jpeg[i + 1] == char(code)) return i;
    return std::string::npos;
}

// A cab picture cut short, or claiming more pixels than a cab can use, is refused with its
// reason; the model then shows as in error.
TEST_F(TractionModelTest, TruncatedOrOversizeCabPictureIsRefused)
{
    WriteStandardModel();
    const fs::path file = root / "traction" / "TESTLOCO" / "TESTLOCO-cab.jpg";
    const std::string whole = ReadAll(file.string());
    // In a JPEG stream, 0xFF 0xDA starts the scan and 0xFF 0xC0 starts the baseline frame header,
    // which holds the picture size.
    const size_t scan = Marker(whole, 0xDA);
    const size_t frame = Marker(whole, 0xC0);
    ASSERT_NE(scan, std::string::npos);
    ASSERT_NE(frame, std::string::npos);
    const auto claiming = [&](int width, int height) {
        // Keeps the headers and 40 bytes of scan data, so the file is short. It can only be
        // refused on the size it claims.
        std::string bytes = whole.substr(0, scan + 40);
        // After the two marker bytes, the frame header holds a 2-byte length and a 1-byte
        // precision, then height and width big-endian at offsets 5 to 8. For example, 4097 =
        // 0x1001 is written as 0x10, 0x01.
        bytes[frame + 5] = char(height >> 8);
        bytes[frame + 6] = char(height & 0xFF);
        bytes[frame + 7] = char(width >> 8);
        bytes[frame + 8] = char(width & 0xFF);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"cut in the scan", whole.substr(0, scan + (whole.size() - scan) / 2),
         "Premature end of JPEG file"},
        {"16384 x 16384, 641 bytes", claiming(16384, 16384).substr(0, 641),
         "the picture is 16384 x 16384 pixels, more than 4096 on a side"},
        {"4097 wide", claiming(4097, 10), "the picture is 4097 x 10 pixels, more than 4096 on a side"},
    };
    const std::string path = SimState.paths.root + "/traction/TESTLOCO/TESTLOCO-cab.jpg";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file, std::ios::binary) << c.bytes;
        plat_message_box_clear_records();
        LoadTractionModel("TESTLOCO");
        // The box gives the picture's path with "/" separators, ": ", then the reason.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{path + ": " + c.reason});
        EXPECT_EQ(window->windowTitle(), "TESTLOCO: ERROR!");
        // A refused picture leaves the cab background with no pixmap.
        EXPECT_TRUE(window->cab_bkgd->pixmap().isNull());
    }
}

TEST_F(TractionModelTest, ModelWithPictureAndLeversIsReady)
{
    WriteStandardModel();
    LoadTractionModel("TESTLOCO");
    EXPECT_EQ(window->windowTitle(), "TESTLOCO: Ready");
    EXPECT_EQ(window->ThreeDPanel->text(), "Select 'Start Sim' from the File menu");
    // The standard INI places the panel at left 0, top 0, 579 wide and 218 high.
    EXPECT_EQ(window->ThreeDPanel->geometry(), QRect(0, 0, 579, 218));
    ASSERT_FALSE(window->cab_bkgd->pixmap().isNull());
    EXPECT_EQ(window->cab_bkgd->pixmap().size(), QSize(793, 524));
    // The stored model path uses "\\" separators, the model folder, then the model name without
    // ".ini".
    EXPECT_EQ(SimState.paths.traction, SimState.paths.root + "\\traction\\TESTLOCO\\TESTLOCO");
    auto* clock = window->cab_bkgd->findChild<QLabel*>("digital_clock");
    ASSERT_NE(clock, nullptr);
    // "clock=digital, 40:700" gives top 40 and left 700, so the clock sits at (700, 40).
    EXPECT_EQ(clock->pos(), QPoint(700, 40));
    // The sim clock is a fraction of a day: 9.5 / 24 is 9.5 hours, shown as 09:30:00.
    SimState.clock = 9.5 / 24.0;
    ShowSimClock();
    EXPECT_EQ(clock->text(), "09:30:00");
}

// A number that is not an integer abandons the load where it stands: in the 3D window's
// place nothing of the layout is loaded; in one item's place the items after it are not.
TEST_F(TractionModelTest, ANumberThatIsNoIntegerAbandonsTheModelLoad)
{
    WriteStandardModel();
    const std::string standard = ReadAll(IniPath("TESTLOCO"));
    const auto load = [&](const std::string& from, const std::string& to) {
        // Each load starts from the standard text and swaps the first match of from, so the cases
        // do not build on one another.
        std::string text = standard;
        text.replace(text.find(from), from.size(), to);
        std::ofstream(IniPath("TESTLOCO"), std::ios::binary) << text;
        plat_message_box_clear_records();
        LoadTractionModel("TESTLOCO");
    };

    const std::string file = "The traction file " + SimState.paths.root + "/traction/TESTLOCO/TESTLOCO.ini";
    load("3d_top=0", "3d_top=12a");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{file + " is damaged: [cab layout] 3d_top=12a is not a top from 0 "
                                                          "to 523 pixels."});
    EXPECT_EQ(window->windowTitle(), "TESTLOCO: ERROR!");
    EXPECT_EQ(window->ThreeDPanel->text(), "Error: check 'TESTLOCO' in the traction folder");
    EXPECT_EQ(CabItems.leverCount, 0);
    EXPECT_EQ(CabItems.gaugeCount, 0);

    // control2's left "1x0" is no integer. control1 was loaded before it and stays, while the
    // gauges and lights after it are never read.
    load("TESTLOCO.reverser, 300:120", "TESTLOCO.reverser, 300:1x0");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{file + " is damaged: [cab layout] control2=TESTLOCO.reverser, "
                                                          "300:1x0 does not place it on the cab (top from 0 to 523 "
                                                          "pixels, left from 0 to 792 pixels)."});
    EXPECT_EQ(CabItems.leverCount, 1);
    EXPECT_EQ(CabItems.gaugeCount, 0);
    EXPECT_EQ(CabItems.lightCount, 0);
    EXPECT_EQ(window->windowTitle(), "TESTLOCO: Ready");  // a lever was loaded
}

// Every value of the traction file is held to what the cab and a real vehicle can have; all
// faults of the file show in one box. A 3D window off the cab abandons the load (no lever: an
// error); the others leave the cab as loaded.
TEST_F(TractionModelTest, EveryFaultOfTheTractionFileIsNamedInOneBox)
{
    WriteStandardModel();
    const std::string standard = ReadAll(IniPath("TESTLOCO"));
    const std::string file = "The traction file " + SimState.paths.root + "/traction/TESTLOCO/TESTLOCO.ini is damaged: ";
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> edits;
        std::string box;
        bool ready;
        // When runSound is null, the sound is not checked, because its value after the abandoned
        // load is not looked at.
        const char* runSound;  // null: the load stopped before the sound was read
    } cases[] = {
        {"a 3D window no wider than nothing", {{"3d_width=579", "3d_width=0"}},
         file + "[cab layout] 3d_width=0 is not a width from 1 to 793 pixels.", false, nullptr},
        {"a 3D window higher than the cab", {{"3d_height=218", "3d_height=525"}},
         file + "[cab layout] 3d_height=525 is not a height from 1 to 524 pixels.", false, nullptr},
        {"a 3D window left of the cab", {{"3d_left=0", "3d_left=-1"}},
         file + "[cab layout] 3d_left=-1 is not a left from 0 to 792 pixels.", false, nullptr},
        {"a clock below the cab", {{"clock=digital, 40:700", "clock=digital, 524:700"}},
         file + "[cab layout] clock=digital, 524:700 does not place it on the cab (top from 0 to 523 pixels, left "
                "from 0 to 792 pixels).",
         true, "electric.wav"},
        {"no run sound", {{"run1=electric.wav", "run1="}},
         file + "[sound] run1= names no sound file; diesel_idle.wav is used.", true, "diesel_idle.wav"},
        {"a damaged line and physics no vehicle has",
         {{"brake_type=auto", "mass=0\r\nnumAxles=0\r\nlength=nan\r\nmaxIndBrk=-5\r\nbrake_type=auto\r\nbrake_ty"}},
         file + "line 25 is no \"key=value\" line; such lines are left out.\r[loco physics] mass=0 is not a mass from "
                "0.1 to 2000 t.\r[loco physics] length=nan is not a length from 0.5 to 500 m.\r[loco physics] "
                "maxIndBrk=-5 is not a brake force from 0 to 10000 kN.\r[loco physics] numAxles=0 is not a number "
                "of axles from 1 to 200.",
         true, "electric.wav"},
        {"values at their bounds",
         {{"3d_top=0\r\n3d_left=0\r\n3d_height=218\r\n3d_width=579", "3d_top=523\r\n3d_left=792\r\n3d_height=524\r\n3d_width=793"},
          {"clock=digital, 40:700", "clock=digital, 523:792"},
          {"brake_type=auto", "mass=2000\r\nlength=0.5\r\nmaxTraction=10000\r\npower_hp=100000\r\nnumAxles=200\r\nbrake_type=auto"}},
         "", true, "electric.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = standard;
        for (const auto& [from, to] : c.edits) {
            // Asserts that each edit's text is present, so a case cannot pass while loading the
            // unchanged file.
            ASSERT_NE(text.find(from), std::string::npos) << from;
            text.replace(text.find(from), from.size(), to);
        }
        std::ofstream(IniPath("TESTLOCO"), std::ios::binary) << text;
        plat_message_box_clear_records();
        LoadTractionModel("TESTLOCO");
        // An empty box string stands for no message box at all.
        EXPECT_EQ(BoxTexts(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
        EXPECT_EQ(window->windowTitle().toStdString(), c.ready ? "TESTLOCO: Ready" : "TESTLOCO: ERROR!");
        if (c.runSound) {
            EXPECT_EQ(SoundRunFile, c.runSound);
        }
        // Loading never rewrites the traction file, faults or not.
        EXPECT_EQ(ReadAll(IniPath("TESTLOCO")), text);
    }
}

// An item loaded on its own, as the cab item browser inserts one, names the traction file when
// its key does not place it on the cab.
TEST_F(TractionModelTest, AnItemLoadedOnItsOwnNamesItsFileWhenOffTheCab)
{
    WriteStandardModel();
    LoadTractionModel("TESTLOCO");
    // Top 600 is past the cab's last row at 523, so the key places the gauge off the cab.
    ASSERT_TRUE(WriteCabLayoutKey(IniPath("TESTLOCO"), "gauge3", "TESTLOCO.speed, 600:10"));
    plat_message_box_clear_records();
    EXPECT_FALSE(LoadCabItem("gauge", 3));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The traction file " + SimState.paths.root +
                                                   "/traction/TESTLOCO/TESTLOCO.ini is damaged: [cab layout] "
                                                   "gauge3=TESTLOCO.speed, 600:10 does not place it on the cab (top "
                                                   "from 0 to 523 pixels, left from 0 to 792 pixels)."});
    // The refused item is not added, so the two gauges of the standard model remain.
    EXPECT_EQ(CabItems.gaugeCount, 2);
}

// The INI file is read with or without the picture; a cab without a lever is an error and its
// file says why.
TEST_F(TractionModelTest, MissingPictureOrLeversIsAnError)
{
    // A model with an INI file but no picture, no items and no control1.
    WriteIni("BARE", "", "[general]\r\ntraction_type=DEL\r\n");
    const std::string missing = "The traction file " + SimState.paths.root +
                                "/traction/BARE/BARE.ini is damaged: [cab layout] control1 is missing, so the "
                                "cab has no lever.";
    LoadTractionModel("BARE");
    EXPECT_EQ(window->windowTitle(), "BARE: ERROR!");
    EXPECT_EQ(window->ThreeDPanel->text(), "Error: check 'BARE' in the traction folder");
    // The panel keeps the defaults of an empty INI file: left 10, top 10, width 200, height 100.
    EXPECT_EQ(window->ThreeDPanel->geometry(), QRect(10, 10, 200, 100));
    // The traction type from [general] still takes effect although the cab is in error.
    EXPECT_EQ(TractionType, ttDEL);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{missing});

    // A picture but no lever: the window keeps its default place.
    plat_message_box_clear_records();
    WritePicture("BARE");
    LoadTractionModel("BARE");
    EXPECT_EQ(window->windowTitle(), "BARE: ERROR!");
    EXPECT_EQ(window->ThreeDPanel->geometry(), QRect(10, 10, 200, 100));
    EXPECT_EQ(CabItems.leverCount, 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{missing});
}

TEST_F(TractionModelTest, OnlyConsecutiveItemsLoad)
{
    // control2 is absent, so control3 is never reached. Items are read in order only while their
    // keys follow on.
    WritePicture("TESTLOCO");
    WriteIni("TESTLOCO",
             "control1=TESTLOCO.throttle, 300:50\r\ncontrol3=TESTLOCO.reverser, 300:120\r\n"
             "clock=analog, 40:500\r\n");
    WriteItem("TESTLOCO.throttle", LeverFile(16, 17));
    WriteItem("TESTLOCO.reverser", LeverFile(3, 4));
    LoadTractionModel("TESTLOCO");
    EXPECT_EQ(CabItems.leverCount, 1);
    // The reverser's slot stays empty, so levers[2] is null.
    EXPECT_EQ(CabItems.levers[2], nullptr);
    auto* clock = window->cab_bkgd->findChild<QWidget*>("analog_clock");
    ASSERT_NE(clock, nullptr);
    // "analog, 40:500" gives top 40 and left 500. The analogue clock is 60 by 60.
    EXPECT_EQ(clock->geometry(), QRect(500, 40, 60, 60));
}

TEST_F(TractionModelTest, DriveModeLoadsTheTrainsModelAndSetsTheLevers)
{
    WriteStandardModel();
    ClearConsist(Consist);
    TVehicleRec loco;
    loco.name = "TESTLOCO";
    // isTraction marks this vehicle as a locomotive.
    loco.isTraction = 1;
    AddVehicle(Consist, 0, loco);
    // Starts from editor mode with the editor's button shown, so drive mode has to undo both.
    SimState.editorMode = true;
    window->Button1->show();

    SetupDriveMode();
    EXPECT_FALSE(SimState.editorMode);
    EXPECT_EQ(SimState.tractionModel, "TESTLOCO");
    EXPECT_EQ(window->windowTitle(), "TESTLOCO: Ready");
    EXPECT_FALSE(window->Button1->isVisibleTo(window.get()));
    EXPECT_FALSE(window->CIT_menu->menuAction()->isEnabled());
    EXPECT_EQ(Physics.cleanliness, kRailDirty);
    // The standard model has four levers. The first three begin at value 1 when driving starts.
    ASSERT_EQ(CabItems.leverCount, 4);
    EXPECT_EQ(CabItems.levers[0]->Value(), 1);  // throttle
    EXPECT_EQ(CabItems.levers[1]->Value(), 1);  // reverser
    EXPECT_EQ(CabItems.levers[2]->Value(), 1);  // automatic brake
    EXPECT_NE(window->InfoBoxLabel1->text().indexOf("Electric Loco"), -1);

    // The same model is not loaded again.
    TvexaTracker* first = CabItems.levers[0];
    // Moves the throttle away from its start, so the next SetupDriveMode can be seen to reset it.
    first->SetValue(12);
    SetupDriveMode();
    // The lever object is the same one, so the model was not loaded again. The value is still
    // reset to 1.
    EXPECT_EQ(CabItems.levers[0], first);
    EXPECT_EQ(first->Value(), 1);

    Consist.count = 0;  // a train without vehicles drives the default model
    SetupDriveMode();
    EXPECT_EQ(SimState.tractionModel, kDefaultTractionModel);
    // No files exist for the default model in this root, so it shows as in error.
    EXPECT_EQ(window->windowTitle(), QString(kDefaultTractionModel) + ": ERROR!");
    ClearConsist(Consist);
}

TEST_F(TractionModelTest, SubwayThrottleStartsAtFive)
{
    WriteStandardModel("SUB");
    LoadTractionModel("TESTLOCO");
    SetInitialLevers();
    // A SUB model starts its throttle at 5, and the lever then shows FrameColour(4).
    EXPECT_EQ(CabItems.levers[0]->Value(), 5);
    EXPECT_EQ(CabItems.levers[0]->BackBitmap().pixel(20, 60) & 0xFFFFFF, FrameColour(4));
    EXPECT_EQ(CabItems.levers[2]->Value(), 0);  // the automatic brake stays
}

TEST_F(TractionModelTest, DriveModeSwitchesSoundOnOnlyWhenAvailable)
{
    WriteStandardModel();
    // SetupDriveMode switches sound on only when SoundAvailable is true.
    SoundAvailable = false;  // the sound library did not start, or a start failed
    SetupDriveMode();
    EXPECT_FALSE(SimState.soundOn);
    SoundAvailable = true;
    SetupDriveMode();
    EXPECT_TRUE(SimState.soundOn);
    // SoundAvailable is left false, so later tests do not start with sound on.
    SoundAvailable = false;
}

// The "ep" flag belongs to the driven model: looking at an "auto" unit in the rail yard leaves
// it, whether the yard is cancelled or the same train is taken again; driving another model
// sets it from that model.
TEST_F(TractionModelTest, EpBrakeStaysWithTheDrivenModelThroughTheYard)
{
    WriteStandardModel("ELE", "ep");
    WritePicture("AUTOLOCO");
    WriteIni("AUTOLOCO", "",
             "[general]\r\ntraction_type=DEL\r\n[loco physics]\r\nmass=80\r\nlength=15\r\n"
             "maxTraction=200\r\npower_hp=1500\r\nmaxBrake=100\r\nnumAxles=4\r\n"
             "brake_type=auto\r\n");
    // The yard shows a unit's exterior picture, so AUTOLOCO gets a small grey bitmap.
    std::ofstream(root / "traction" / "AUTOLOCO" / "AUTOLOCO-ext.bmp", std::ios::binary)
        << SolidBitmap(4, 4, 0x808080);
    fs::create_directories(root / "rail yard");
    // Saves a one-locomotive train of the given model in the rail yard folder and returns its
    // path.
    const auto train = [&](const char* model) {
        TConsist consist;
        ClearConsist(consist);
        TVehicleRec loco;
        loco.name = model;
        loco.isTraction = 1;
        loco.mass = 80;
        loco.length = 15;
        AddVehicle(consist, 0, loco);
        const std::string path = root.string() + "\\rail yard\\" + model + ".trn";
        std::string error;
        EXPECT_TRUE(SaveTrain(path, consist, &error)) << error;
        return path;
    };
    const std::string driven = train("TESTLOCO");
    std::string error;
    ASSERT_TRUE(LoadTrain(driven, Consist, &error)) << error;
    SimState.paths.train = driven;
    SimState.trainName = "TESTLOCO";
    SetupDriveMode();
    ASSERT_TRUE(EpBrake);

    for (const int answer : {2, 1}) {  // Cancel, then OK without saving
        SCOPED_TRACE(answer);
        bool looked = false;
        // The single shot runs inside the yard's modal loop. It picks the auto model to look at,
        // checks the yard shows it, then closes the yard with this case's answer.
        QTimer::singleShot(0, [&] {
            auto* yard = qobject_cast<TYardForm1*>(QApplication::activeModalWidget());
            // A failed ASSERT here returns only from the lambda. The looked flag then stays false,
            // and the check after trigger fails.
            ASSERT_NE(yard, nullptr);
            yard->ChooseTraction("AUTOLOCO");
            looked = yard->Label3->text() == "AUTOLOCO";
            yard->done(answer);
        });
        window->SelectTrain1->trigger();
        EXPECT_TRUE(looked);
        EXPECT_TRUE(EpBrake);
        EXPECT_EQ(SimState.tractionModel, "TESTLOCO");
    }
    // With "ep" the brake pipe follows the equalising reservoir at once.
    BrakeStep(bvService, 10.0, 50.0);
    // The exact double equality shows that ep sets BP to ER's value in one step.
    EXPECT_DOUBLE_EQ(Brake.BP.value, Brake.ER.value);

    // Driving a train of the auto model sets the flag from that model, so it goes off.
    ASSERT_TRUE(LoadTrain(train("AUTOLOCO"), Consist, &error)) << error;
    SetupDriveMode();
    EXPECT_EQ(SimState.tractionModel, "AUTOLOCO");
    EXPECT_FALSE(EpBrake);
    ClearConsist(Consist);
}

}  // namespace
