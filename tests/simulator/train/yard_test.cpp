// The rail yard: model INI files, placing and refusing vehicles, and the yard window.
#include "app/sim_state.h"
#include "train/brake.h"
#include "train/train_file.h"
#include "train/yard_form.h"

#include "../../common/box_answers.h"
#include "../../common/box_texts.h"
#include "../../common/files.h"

#include <platform/msgbox.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& text)
{
    // Creates the parent folders first, so a model tree is laid down in one call. Binary mode
    // keeps "\n" as written.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class YardTest : public ::testing::Test {
protected:
    fs::path root;

    // The longest train name the rail yard's disk takes: its limit on a file name less ".trn"
    // and the ".tmp" of the file written first.
    size_t LongestTrainName() const
    {
        // pathconf gives the longest file name the rail yard's file system takes. For example, 255
        // less 8 allows a name of 247.
        return size_t(::pathconf((root / "rail yard").c_str(), _PC_NAME_MAX)) - 8;
    }

    void SetUp() override
    {
        // In headless mode boxes are recorded, not shown; clearing lets each test see only its own
        // boxes.
        plat_message_box_set_headless(true);
        plat_message_box_clear_records();
        root = fs::path(DROVIK_TEST_BINARY_DIR) /
               ("yard_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        // Folder names in another letter case, as data authored on Windows may have them.
        WriteFile(root / "Traction/RE-RUZ125/RE-RUZ125.ini",
                  "[general]\ntraction_type=SUB\ndescription=Test unit\n\n[loco physics]\n"
                  "mass=84.5\nlength=18.5\nmaxTraction=250\npower_hp=3000\nmaxBrake=150\n"
                  "numAxles=4\nbrake_type=ep\n");
        // Each model gets a "-ext.bmp" picture beside its INI. A vehicle with no picture path is
        // not placed by a click (PlacingAndRefusing).
        WriteFile(root / "Traction/RE-RUZ125/RE-RUZ125-ext.bmp", "BM");
        WriteFile(root / "rolling stock/BOX-40/BOX-40.ini",
                  "[general]\ndescription=Box car\n[data]\nmass=60\nlength=12.5\nxArea=9\n"
                  "maxBrake=80\nnumAxles=4\n");
        // The picture's name differs in letter case from its folder.
        WriteFile(root / "rolling stock/BOX-40/box-40-EXT.bmp", "BM");
        // NO-PICTURE has an INI and no picture; it still counts among the three cars the car box
        // lists.
        WriteFile(root / "rolling stock/NO-PICTURE/NO-PICTURE.ini",
                  "[data]\nmass=20\nlength=10\nxArea=8\nmaxBrake=40\nnumAxles=4\n");
        // A mass that is not a number; BadCarText is the box its reading gives.
        WriteFile(root / "rolling stock/BAD/BAD.ini",
                  "[data]\nmass=heavy\nlength=10\nxArea=8\nmaxBrake=40\nnumAxles=4\n");
        // Trains are saved into this folder. Some tests check it stays empty after a refusal.
        fs::create_directories(root / "rail yard");
        // EpBrake is global and is reset on both sides, because one test checks that reading a
        // model with brake_type=ep leaves it false.
        EpBrake = false;
    }
    void TearDown() override
    {
        fs::remove_all(root);
        EpBrake = false;
    }
    std::string Root() const { return root.string(); }
    // What the yard says of the BAD car's file.
    std::string BadCarText() const
    {
        // The path is joined with '/', then the fault, then '\r' and the refusal line.
        return "The rolling stock file " + Root() +
               "/rolling stock/BAD/BAD.ini is damaged: [data] mass=heavy is not a mass from 0.1 to 2000 t.\r"
               "\"BAD\" cannot be placed in the train.";
    }
    // The train driven as a loaded situation leaves it: the traction unit and cars BOX-40 cars,
    // saved in the rail yard under name.
    void DriveTrainOnFile(const std::string& name, int cars) const
    {
        TYardVehicle loco, car;
        std::vector<std::string> memo;
        std::string error;
        // Reads the models through the same readers the yard uses, so the saved records match what
        // the yard would place.
        ASSERT_TRUE(ReadTractionInfo(TractionBase(Root(), "RE-RUZ125") + ".ini", "RE-RUZ125", loco, memo, &error));
        ASSERT_TRUE(ReadCarInfo(CarBase(Root(), "BOX-40") + ".ini", "BOX-40", car, memo, &error));
        ClearConsist(Consist);
        AddVehicle(Consist, 0, loco.rec);
        // Position 0 holds the traction unit and 1 to cars hold the cars: 4 cars make 5 vehicles,
        // a 600-byte file.
        for (int i = 1; i <= cars; ++i) AddVehicle(Consist, i, car.rec);
        ASSERT_TRUE(SaveTrain((root / "rail yard" / (name + ".trn")).string(), Consist, &error)) << error;
        // Backslash separators, the form TrainPath and BuildTrain give, so tests can compare it
        // with their results.
        SimState.paths.train = Root() + "\\rail yard\\" + name + ".trn";
        SimState.trainName = name;
    }
    // The yard window over an empty train, with the traction unit placed at position 0.
    std::unique_ptr<TYardForm1> YardWithLoco() const
    {
        TConsist empty;
        ClearConsist(empty);
        // The form edits its own copy of the consist passed in (FormNeverTouchesTheDrivenTrain).
        auto form = std::make_unique<TYardForm1>(Root(), empty);
        // FormShow fills the model boxes. ChooseTraction must come before the click, since a click
        // places the current vehicle.
        form->FormShow();
        form->ChooseTraction("RE-RUZ125");
        // Column 0, row 0 is position 0: positions run column + 5 × row, as PlaceCar computes.
        form->DrawGrid1MouseDown(0, 0, false);
        return form;
    }
};

TEST_F(YardTest, TractionInfoFromTheModelIni)
{
    TYardVehicle v;
    // A preset xArea shows that the traction reader leaves fields it does not read.
    v.rec.xArea = 3.0;
    std::vector<std::string> memo;
    std::string error;
    ASSERT_TRUE(ReadTractionInfo(TractionBase(Root(), "RE-RUZ125") + ".ini", "RE-RUZ125", v, memo,
                                 &error));
    EXPECT_EQ(v.rec.name, "RE-RUZ125");
    EXPECT_EQ(v.rec.isTraction, 1);
    EXPECT_DOUBLE_EQ(v.rec.mass, 84.5);
    EXPECT_DOUBLE_EQ(v.rec.length, 18.5);
    EXPECT_EQ(v.rec.maxTraction, 250);
    EXPECT_EQ(v.rec.power, 3000);
    EXPECT_EQ(v.rec.maxBrake, 150);
    EXPECT_EQ(v.rec.numAxles, 4);
    EXPECT_EQ(v.rec.unused, 0);
    EXPECT_DOUBLE_EQ(v.rec.xArea, 3.0);  // kept from before
    EXPECT_EQ(v.tractionType, "SUB");
    EXPECT_FALSE(EpBrake);  // the driven model's flag, not the yard's to change
    // The memo holds the INI's lines in order, from the first section header.
    ASSERT_GE(memo.size(), 4u);
    EXPECT_EQ(memo[0], "[general]");
    EXPECT_EQ(memo[1], "traction_type=SUB");
    EXPECT_NE(std::find(memo.begin(), memo.end(), "[loco physics]"), memo.end());
}

TEST_F(YardTest, CarInfoAndBadValues)
{
    TYardVehicle v;
    // A preset maxTraction shows that the car reader clears it, along with isTraction.
    v.rec.maxTraction = 300;
    std::vector<std::string> memo;
    std::string error;
    ASSERT_TRUE(ReadCarInfo(CarBase(Root(), "BOX-40") + ".ini", "BOX-40", v, memo, &error));
    EXPECT_EQ(v.rec.isTraction, 0);
    EXPECT_EQ(v.rec.maxTraction, 0);
    EXPECT_DOUBLE_EQ(v.rec.mass, 60.0);
    EXPECT_DOUBLE_EQ(v.rec.xArea, 9.0);
    EXPECT_EQ(v.rec.maxBrake, 80);
    EXPECT_EQ(memo.front(), "[general]");

    TVehicleRec before = v.rec;
    memo.clear();
    // BAD is refused with its text, and the vehicle keeps the earlier name and mass.
    EXPECT_FALSE(ReadCarInfo(CarBase(Root(), "BAD") + ".ini", "BAD", v, memo, &error));
    EXPECT_EQ(error, BadCarText());
    EXPECT_EQ(v.rec.name, before.name);
    EXPECT_DOUBLE_EQ(v.rec.mass, before.mass);

    error.clear();
    EXPECT_FALSE(ReadCarInfo(CarBase(Root(), "NONE") + ".ini", "NONE", v, memo, &error));
    EXPECT_TRUE(error.empty());  // a missing file changes nothing and says nothing
}

// Every value comes from the model's lines: a key the file lacks has no default, so the file
// is named with the key where it belongs, and the vehicle stays as it was.
TEST_F(YardTest, MissingKeysAreNamedNotDefaulted)
{
    struct Case {
        bool traction;
        const char* missing;
        const char* fault;
    };
    const Case cases[] = {
        {true, "mass", "[loco physics] mass is missing: it must be a mass from 0.1 to 2000 t"},
        {true, "power_hp", "[loco physics] power_hp is missing: it must be a power from 0 to 100000 hp"},
        {true, "numAxles", "[loco physics] numAxles is missing: it must be a number of axles from 1 to 200"},
        {false, "xArea", "[data] xArea is missing: it must be a cross-section area from 0 to 200"},
        {false, "maxBrake", "[data] maxBrake is missing: it must be a brake force from 0 to 10000 kN"},
    };
    const std::string traction =
        "[general]\ntraction_type=DEL\n[loco physics]\nmass=70\nlength=15\nmaxTraction=90\n"
        "power_hp=800\nmaxBrake=40\nnumAxles=4\n";
    const std::string car = "[data]\nmass=20\nlength=10\nxArea=8\nmaxBrake=40\nnumAxles=4\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        std::string text = c.traction ? traction : car;
        const std::string line = std::string(c.missing) + "=";
        const size_t at = text.find(line);
        // Removes the whole "key=value" line, its newline included, so the key is absent rather
        // than empty.
        text.erase(at, text.find('\n', at) + 1 - at);
        // Both kinds of model go to one path, rewritten for each case.
        const fs::path ini = root / "models" / "M.ini";
        WriteFile(ini, text);
        TYardVehicle v;
        // A name no reader would write, so a refused read is seen to leave the record.
        v.rec.name = "BEFORE";
        std::vector<std::string> memo;
        std::string error;
        EXPECT_FALSE(c.traction ? ReadTractionInfo(ini.string(), "M", v, memo, &error)
                                : ReadCarInfo(ini.string(), "M", v, memo, &error));
        EXPECT_EQ(error, std::string(c.traction ? "The traction file " : "The rolling stock file ") + Root() +
                             "/models/M.ini is damaged: " + c.fault + ".\r\"M\" cannot be placed in the train.");
        EXPECT_EQ(v.rec.name, "BEFORE");
    }
}

// Chosen in the yard, a model whose values cannot be read is reported, and the click that
// follows places nothing: neither the vehicle chosen before nor a half-read one.
TEST_F(YardTest, UnreadableModelIsReportedAndNothingIsPlaced)
{
    // BAD gets a picture, so only its refusal, not a missing picture, keeps it from being placed.
    WriteFile(root / "rolling stock/BAD/BAD-ext.bmp", "BM");
    const std::unique_ptr<TYardForm1> yard = YardWithLoco();
    TYardForm1& form = *yard;
    // BOX-40 is current first, so the click after BAD is seen to place neither it nor BAD.
    form.ChooseCar("BOX-40");
    plat_message_box_clear_records();
    form.ChooseCar("BAD");
    ASSERT_EQ(plat_message_box_records().size(), 1u);
    EXPECT_EQ(plat_message_box_records()[0].text, BadCarText());
    EXPECT_EQ(form.Label3->text(), "No unit selected");
    // The memo still shows BAD's lines, among them the bad mass.
    EXPECT_NE(form.Memo1->toPlainText().indexOf("mass=heavy"), -1);
    form.DrawGrid1MouseDown(1, 0, false);
    // Just the loco from YardWithLoco remains.
    EXPECT_EQ(form.EditedConsist().count, 1);
}

// A traction unit's flag is set when its traction type has more than one character, and
// otherwise left as it was.
TEST_F(YardTest, TractionFlagFollowsTheTractionTypeLength)
{
    const struct {
        const char* type;
        int before, after;
    } cases[] = {{"DEL", 0, 1}, {"E", 0, 0}, {"E", 1, 1}, {"", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " after " + std::to_string(c.before));
        const fs::path ini = root / "models" / "T.ini";
        WriteFile(ini, std::string("[general]\ntraction_type=") + c.type +
                           "\n[loco physics]\nmass=70\nlength=15\nmaxTraction=90\n"
                           "power_hp=800\nmaxBrake=40\nnumAxles=4\n");
        TYardVehicle v;
        v.rec.isTraction = c.before;
        std::vector<std::string> memo;
        std::string error;
        ASSERT_TRUE(ReadTractionInfo(ini.string(), "T", v, memo, &error)) << error;
        EXPECT_EQ(v.rec.isTraction, c.after);
    }
}

struct ModelNameCase {
    bool traction;
    const char* name;
    bool fits;
    const char* shown = nullptr;  // the name as the refusal shows it, when shortened
};

// Model folder names must fit the record's 16 characters: a longer one is refused when the
// model is chosen, never cut into a train that names a model that does not exist. The refusal
// shows a very long name shortened.
TEST_F(YardTest, LongModelNamesAreRefusedWhenChosen)
{
    // 16 characters fit and 17 are refused. A name over 40 is shown as its first 24 characters,
    // "...", then its last 13: 24 + 3 + 13 gives the 40 of the shown text.
    const ModelNameCase cases[] = {
        {true, "LOCO-16-CHARS-AB", true},
        {true, "LOCO-17-CHARS-ABC", false},
        {false, "CAR-16-CHARS-XYZ", true},
        {false, "CAR-17-CHARACTERS", false},
        {false, "CAR-WITH-A-FOLDER-NAME-OF-MORE-THAN-FORTY-CHARACTERS", false,
         "CAR-WITH-A-FOLDER-NAME-O...TY-CHARACTERS"},
    };
    for (const ModelNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const fs::path dir = root / (c.traction ? "Traction" : "rolling stock") / name;
        // The INI holds both sections, so one text serves traction units and cars.
        WriteFile(dir / (name + ".ini"),
                  "[general]\ntraction_type=DEL\n[loco physics]\nmass=20\nlength=10\n"
                  "maxTraction=90\npower_hp=800\nmaxBrake=40\nnumAxles=4\n"
                  "[data]\nmass=20\nlength=10\nxArea=8\nmaxBrake=40\nnumAxles=4\n");
        WriteFile(dir / (name + "-ext.bmp"), "BM");
        const std::string ini = (c.traction ? TractionBase(Root(), name) : CarBase(Root(), name)) + ".ini";
        const std::string refusal = "The model folder name \"" + std::string(c.shown ? c.shown : c.name) +
                                    "\" is longer than 16 characters and cannot be stored in a "
                                    "train. Rename the folder and its files.";

        // Reading the model's INI refuses the name and leaves the vehicle as it was.
        TYardVehicle v;
        // A name the refused read must leave as it was.
        v.rec.name = "BOX-40";
        std::vector<std::string> memo;
        std::string error;
        const bool read = c.traction ? ReadTractionInfo(ini, name, v, memo, &error)
                                     : ReadCarInfo(ini, name, v, memo, &error);
        EXPECT_EQ(read, c.fits);
        EXPECT_EQ(v.rec.name, c.fits ? name : "BOX-40");
        EXPECT_EQ(error, c.fits ? "" : refusal);

        // Chosen in the yard: refused before anything can be placed.
        plat_message_box_clear_records();
        const std::unique_ptr<TYardForm1> yard = YardWithLoco();
        TYardForm1& form = *yard;
        ASSERT_EQ(form.EditedConsist().count, 1);
        QComboBox* box = c.traction ? form.TractionBox : form.CarBox;
        box->setCurrentIndex(box->findText(QString::fromStdString(name)));
        // The box lists the long folder, so the refusal comes on choosing it, not from the list.
        ASSERT_GE(box->currentIndex(), 0);
        if (c.traction) form.ChooseTraction(QString::fromStdString(name));
        else form.ChooseCar(QString::fromStdString(name));
        // Position 1, next to the loco, is where a fitting model is placed.
        form.DrawGrid1MouseDown(1, 0, false);
        if (c.fits) {
            EXPECT_TRUE(plat_message_box_records().empty());
            ASSERT_EQ(form.EditedConsist().count, 2);
            EXPECT_EQ(form.EditedConsist().recs[1].name, name);
            EXPECT_EQ(form.Label3->text().toStdString(), name);
            continue;
        }
        ASSERT_EQ(plat_message_box_records().size(), 1u);
        EXPECT_EQ(plat_message_box_records()[0].text, refusal);
        EXPECT_EQ(plat_message_box_records()[0].icon, PLAT_ICON_ERROR);
        EXPECT_EQ(form.EditedConsist().count, 1);
        EXPECT_EQ(form.EditedConsist().recs[0].name, "RE-RUZ125");
        // A refusal clears the box choice, label, memo and picture path, so the click before
        // places nothing.
        EXPECT_EQ(box->currentIndex(), -1);
        EXPECT_EQ(form.Label3->text(), "No unit selected");
        EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
        EXPECT_TRUE(form.Current().picturePath.empty());
    }
}

TEST_F(YardTest, PlacingAndRefusing)
{
    TConsist consist;
    ClearConsist(consist);
    TYardVehicle car;
    car.rec.name = "BOX-40";
    car.rec.mass = 60;
    car.rec.numAxles = 4;
    car.tractionType = "DEL";
    std::string message;

    // No picture yet: a click does nothing but still takes the type code.
    EXPECT_EQ(PlaceVehicleAt(consist, car, 0, &message), TPlaceResult::Ignored);
    EXPECT_EQ(car.tractionCode, 0);

    car.picturePath = "x-ext.bmp";
    // A car is refused at position 0, with a message naming its kind.
    EXPECT_EQ(PlaceVehicleAt(consist, car, 0, &message), TPlaceResult::Refused);
    EXPECT_EQ(message, "Cannot place a \"Car\" vehicle here.");
    EXPECT_EQ(consist.count, 0);

    TYardVehicle loco = car;
    loco.rec.isTraction = 1;
    loco.rec.name = "RE-RUZ125";
    loco.tractionType = "XYZ";  // unknown: the code stays
    EXPECT_EQ(PlaceVehicleAt(consist, loco, 0, &message), TPlaceResult::Placed);
    EXPECT_EQ(loco.tractionCode, 0);
    EXPECT_EQ(PlaceVehicleAt(consist, car, 1, &message), TPlaceResult::Placed);
    // Only the position equal to the count appends; a click beyond it is ignored, not refused.
    EXPECT_EQ(PlaceVehicleAt(consist, car, 3, &message), TPlaceResult::Ignored);  // a gap
    EXPECT_EQ(PlaceVehicleAt(consist, car, 2, &message), TPlaceResult::Placed);
    EXPECT_EQ(consist.count, 3);
    // A car over the traction unit at position 0 is refused, and the unit stays.
    EXPECT_EQ(PlaceVehicleAt(consist, car, 0, &message), TPlaceResult::Refused);
    EXPECT_EQ(consist.recs[0].name, "RE-RUZ125");
}

TEST_F(YardTest, TractionTypeCodes)
{
    const std::pair<const char*, int> codes[] = {{"DEL", 0}, {"ELE", 1}, {"DMU", 2}, {"EMU", 3},
                                                 {"STE", 4}, {"SUB", 5}, {"HST", 6}, {"ele", 9}};
    // Matching is letter-case exact: "ele" matches no code and gives the fallback passed in, 9.
    for (const auto& [text, code] : codes) EXPECT_EQ(TractionTypeCode(text, 9), code) << text;
}

TEST_F(YardTest, FormTexts)
{
    TConsist empty;
    ClearConsist(empty);
    TYardForm1 form(Root(), empty);
    // Before FormShow the title has a trailing space. FormMakesUpATrain shows it changes once the
    // form is shown.
    EXPECT_EQ(form.windowTitle(), "Build Train ");
    EXPECT_EQ(form.TractionBox->placeholderText(), "selected traction here");
    EXPECT_EQ(form.CarBox->placeholderText(), "selected car here");
    EXPECT_EQ(form.Edit1->text(), "Enter Train Name");
    EXPECT_EQ(form.SaveTrainCheckBox->text(), "Save Train to file");
    EXPECT_EQ(form.OkButton->text(), "OK");
    EXPECT_EQ(form.CancelButton->text(), "Cancel");
    QStringList labels;
    for (const QLabel* label : form.findChildren<QLabel*>()) labels << label->text();
    for (const char* text : {"Current Traction:", "Current Car:", "No unit selected", "Train Name:",
                             "index 0", "Alt + Click for Info"})
        EXPECT_TRUE(labels.contains(text)) << text;
}

TEST_F(YardTest, FormMakesUpATrain)
{
    TConsist empty;
    ClearConsist(empty);
    TYardForm1 form(Root(), empty);
    form.FormShow();
    form.FormActivate();
    EXPECT_EQ(form.windowTitle(), "Marshall your train . . .");
    // Only one folder lies under Traction. All three car folders are listed, BAD included.
    ASSERT_EQ(form.TractionBox->count(), 1);
    EXPECT_EQ(form.TractionBox->itemText(0), "RE-RUZ125");
    EXPECT_EQ(form.CarBox->count(), 3);
    EXPECT_EQ(form.Label3->text(), "No unit selected");
    EXPECT_EQ(form.indexLabel->text(), "index 0");
    EXPECT_EQ(form.countLabel->text(), "Vehicle count: 0");
    // Before any name is typed, the path uses the edit's own prompt text.
    EXPECT_EQ(form.TrainPath(), Root() + "\\rail yard\\Enter Train Name.trn");
    // Empty, cell 0 shows the prompt picture; a later empty cell shows none (position 3 below).
    EXPECT_EQ(form.CellPicturePath(0), Root() + "\\images\\yard_prompt.bmp");

    form.ChooseCar("BOX-40");
    // The car is refused at position 0 with a box, and nothing is placed.
    form.DrawGrid1MouseDown(0, 0, false);
    ASSERT_EQ(plat_message_box_records().size(), 1u);
    EXPECT_EQ(plat_message_box_records()[0].text, "Cannot place a \"Car\" vehicle here.");
    EXPECT_EQ(form.EditedConsist().count, 0);

    form.ChooseTraction("RE-RUZ125");
    EXPECT_EQ(form.Label3->text(), "RE-RUZ125");
    EXPECT_TRUE(form.Memo1->toPlainText().startsWith("[general]\ntraction_type=SUB"));
    form.DrawGrid1MouseDown(0, 0, false);
    form.ChooseCar("BOX-40");
    form.DrawGrid1MouseDown(1, 0, false);
    form.DrawGrid1MouseDown(2, 0, false);
    // SUB gives code 5.
    EXPECT_EQ(form.Current().tractionCode, 5);
    EXPECT_EQ(form.indexLabel->text(), "index: 2");
    EXPECT_EQ(form.EditedConsist().count, 3);
    EXPECT_EQ(form.tonLabel->text(), "Total tonnage (t): 204");  // 84.5 + 60 + 60 = 204.5, to even
    EXPECT_EQ(form.lengthLabel->text(), "Total length (m): 44");  // 43.5, to even
    EXPECT_EQ(form.countLabel->text(), "Vehicle count: 3");
    EXPECT_EQ(form.tractiveLabel->text(), "Total traction(kN): 250");
    // The cell's picture is the model's "-ext.bmp", found from the base path.
    EXPECT_EQ(form.CellPicturePath(1), CarBase(Root(), "BOX-40") + "-ext.bmp");
    EXPECT_EQ(form.CellPicturePath(3), "");

    // Alt + click: the placed unit becomes the current vehicle again.
    form.DrawGrid1MouseDown(0, 0, true);
    EXPECT_EQ(form.Label3->text(), "RE-RUZ125");
    EXPECT_EQ(form.Current().rec.isTraction, 1);
    EXPECT_EQ(form.EditedConsist().count, 3);
    form.DrawGrid1MouseDown(4, 3, true);  // an empty position: nothing to show
    EXPECT_EQ(form.Current().rec.name, "RE-RUZ125");
    // Column 4, row 3 gives 4 + 3 × 5 = 19.
    EXPECT_EQ(form.indexLabel->text(), "index: 19");

    form.Edit1Change("Test Freight");
    EXPECT_EQ(form.TrainPath(), Root() + "\\rail yard\\Test Freight.trn");
    form.Edit1Change("Other.trn");
    // A typed name already ending ".trn" gets no second extension.
    EXPECT_EQ(form.TrainPath(), Root() + "\\rail yard\\Other.trn");

    std::string error;
    ASSERT_TRUE(SaveTrain(form.TrainPath(), form.EditedConsist(), &error)) << error;
    TConsist loaded;
    ASSERT_TRUE(LoadTrain(form.TrainPath(), loaded, &error)) << error;
    EXPECT_EQ(loaded.count, 3);
    // A saved yard train loads back with the same Davis A.
    EXPECT_DOUBLE_EQ(loaded.davisA, form.EditedConsist().davisA);
}

TEST_F(YardTest, FormReportsABadNumberAndKeepsTheVehicle)
{
    TConsist empty;
    ClearConsist(empty);
    TYardForm1 form(Root(), empty);
    form.FormShow();
    form.ChooseCar("BOX-40");
    form.ChooseCar("BAD");
    ASSERT_EQ(plat_message_box_records().size(), 1u);
    EXPECT_EQ(plat_message_box_records()[0].text, BadCarText());
    EXPECT_EQ(plat_message_box_records()[0].icon, PLAT_ICON_ERROR);
    // The current record keeps BOX-40's values. The earlier test shows a click after the refusal
    // still places nothing.
    EXPECT_EQ(form.Current().rec.name, "BOX-40");
}

TEST_F(YardTest, FormNeverTouchesTheDrivenTrain)
{
    TConsist driven;
    ClearConsist(driven);
    TYardForm1 form(Root(), driven);
    form.FormShow();
    form.ChooseTraction("RE-RUZ125");
    form.DrawGrid1MouseDown(0, 0, false);
    EXPECT_EQ(form.EditedConsist().count, 1);
    // The yard placed into its own copy; the consist passed in keeps 0.
    EXPECT_EQ(driven.count, 0);
}

// Runs the yard through BuildTrain: steps act on the window once it is up, then answer.
TBuildResult RunBuildTrain(const std::string& root, std::function<void(TYardForm1&)> steps,
                           int answer)
{
    // singleShot(0) runs once BuildTrain's modal loop is turning, so activeModalWidget is the
    // yard.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TYardForm1*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        steps(*form);
        // done closes the yard with answer. Below, 2 ends as Cancelled and 1 as Saved or Loaded.
        form->done(answer);
    });
    // BuildTrain returns only after the timer has run, so the references the lambda captured are
    // still alive when it runs.
    return BuildTrain(nullptr, root);
}

TEST_F(YardTest, BuildTrainSavesOrLoadsOnOkAndKeepsAllOnCancel)
{
    ClearConsist(Consist);
    SimState.paths.train = "unchanged";
    auto make_up = [](TYardForm1& form) {
        form.ChooseTraction("RE-RUZ125");
        form.DrawGrid1MouseDown(0, 0, false);
        form.ChooseCar("BOX-40");
        form.DrawGrid1MouseDown(1, 0, false);
        form.Edit1Change("Freight");
    };
    EXPECT_EQ(RunBuildTrain(Root(), make_up, 2), TBuildResult::Cancelled);
    EXPECT_EQ(Consist.count, 0);
    // Cancel leaves the global consist and the train path as they were.
    EXPECT_EQ(SimState.paths.train, "unchanged");

    auto save = [&](TYardForm1& form) {
        make_up(form);
        form.SaveTrainCheckBox->setChecked(true);
    };
    // With the tick on, OK saves and then drives the train.
    EXPECT_EQ(RunBuildTrain(Root(), save, 1), TBuildResult::Saved);
    EXPECT_EQ(Consist.count, 2);
    EXPECT_EQ(SimState.paths.train, Root() + "\\rail yard\\Freight.trn");
    EXPECT_EQ(SimState.trainName, "Freight");
    EXPECT_TRUE(fs::exists(root / "rail yard" / "Freight.trn"));
    ASSERT_FALSE(plat_message_box_records().empty());
    // The saved box is the last one shown.
    EXPECT_EQ(plat_message_box_records().back().text, "Train:  \"Freight\"  was saved to disk.");

    // OK without saving, the train made up let go when asked, reads the named file back.
    auto place_more = [](TYardForm1& form) {
        // The yard opens again under the name of the train now driven.
        EXPECT_EQ(form.Edit1->text(), "Freight");
        form.ChooseCar("BOX-40");
        form.DrawGrid1MouseDown(2, 0, false);
    };
    {
        // No to the question that OK asks over an unsaved change, so the named file is read back
        // and the third car dropped.
        const ScopedBoxAnswer dontSave(PLAT_ANSWER_NO);
        EXPECT_EQ(RunBuildTrain(Root(), place_more, 1), TBuildResult::Loaded);
    }
    EXPECT_EQ(Consist.count, 2);
    ClearConsist(Consist);
}

// A train to be saved needs a name the disk takes: OK with any other keeps the yard open with
// the train made up, says why, and writes nothing.
TEST_F(YardTest, OkRefusesANameTheTrainCannotBeSavedUnder)
{
    // 300 characters is beyond any name limit LongestTrainName gives; the shown name is its first
    // 24 and last 13 characters.
    const std::string tooLong(300, 'x');
    const struct {
        std::string name;
        std::string message;
    } cases[] = {
        {"", "Train Name may not be empty: the train is saved under it."},
        {"   ", "Train Name may not be empty: the train is saved under it."},
        {"a/b", "Enter a train name without \"\\\" or \"/\"."},
        {"a\\b", "Enter a train name without \"\\\" or \"/\"."},
        {tooLong, "The train name \"xxxxxxxxxxxxxxxxxxxxxxxx...xxxxxxxxxxxxx\" is too long: enter at most " +
                      std::to_string(LongestTrainName()) + " characters."},
    };
    // Both modes: WhenChecked with the tick on, and Always, where the tick plays no part.
    for (const TYardSave when : {TYardSave::WhenChecked, TYardSave::Always}) {
        for (const auto& c : cases) {
            SCOPED_TRACE("name \"" + c.name + "\"");
            ClearConsist(Consist);
            plat_message_box_clear_records();
            bool openAfterOk = false;
            int placed = 0;
            std::string typed;
            QTimer::singleShot(0, [&] {
                auto* form = qobject_cast<TYardForm1*>(QApplication::activeModalWidget());
                ASSERT_NE(form, nullptr);
                form->ChooseTraction("RE-RUZ125");
                form->DrawGrid1MouseDown(0, 0, false);
                form->Edit1->setText(QString::fromStdString(c.name));
                // Edit1Change is called as well as setText, since the form takes the name through
                // this handler.
                form->Edit1Change(QString::fromStdString(c.name));
                form->SaveTrainCheckBox->setChecked(when == TYardSave::WhenChecked);
                form->OkButton->click();
                // OK returns with the yard still up, so its state is read and Cancel ends
                // BuildTrain.
                openAfterOk = form->isVisible();
                placed = form->EditedConsist().count;
                typed = form->Edit1->text().toStdString();
                form->CancelButton->click();
            });
            EXPECT_EQ(BuildTrain(nullptr, Root(), when), TBuildResult::Cancelled);
            EXPECT_TRUE(openAfterOk);
            EXPECT_EQ(placed, 1);
            EXPECT_EQ(typed, c.name);
            ASSERT_EQ(plat_message_box_records().size(), 1u);
            EXPECT_EQ(plat_message_box_records()[0].text, c.message);
            // Nothing is written, not even the ".tmp".
            EXPECT_TRUE(fs::is_empty(root / "rail yard"));
            EXPECT_EQ(Consist.count, 0);
        }
    }
}

// The longest name the disk takes is saved, and the boxes show it shortened.
TEST_F(YardTest, LongestTrainNameIsSavedAndShownShort)
{
    // The name ends in z, so the shortened text shows that its last character survives.
    const std::string name = std::string(LongestTrainName() - 1, 'y') + "z";
    ClearConsist(Consist);
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TYardForm1*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->ChooseTraction("RE-RUZ125");
        form->DrawGrid1MouseDown(0, 0, false);
        form->Edit1->setText(QString::fromStdString(name));
        form->Edit1Change(QString::fromStdString(name));
        form->OkButton->click();
    });
    EXPECT_EQ(BuildTrain(nullptr, Root(), TYardSave::Always), TBuildResult::Saved);
    // One vehicle: 120 bytes.
    EXPECT_EQ(fs::file_size(root / "rail yard" / (name + ".trn")), 120u);
    ASSERT_EQ(plat_message_box_records().size(), 1u);
    EXPECT_EQ(plat_message_box_records()[0].text, "Train:  \"yyyyyyyyyyyyyyyyyyyyyyyy...yyyyyyyyyyyyz\"  was saved to disk.");

    // Saved again under that name, the question names the file shortened too.
    plat_message_box_clear_records();
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TYardForm1*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // The answer is scoped to this OK alone: No to the replace question, then Cancel closes
        // the yard.
        const ScopedBoxAnswer click(PLAT_ANSWER_NO);
        form->OkButton->click();
        form->CancelButton->click();
    });
    EXPECT_EQ(BuildTrain(nullptr, Root(), TYardSave::Always), TBuildResult::Cancelled);
    ASSERT_EQ(plat_message_box_records().size(), 1u);
    EXPECT_EQ(plat_message_box_records()[0].text,
              Root() + "/rail yard/yyyyyyyyyyyyyyyyyyyyyyyy...yyyyyyyyz.trn already exists. Replace it?");
    ClearConsist(Consist);
}

// Saving under the name of a train file that exists asks first: No keeps the yard open with
// the train made up and the file as it was; Yes replaces it.
TEST_F(YardTest, SavingOverAnExistingTrainAsksFirst)
{
    const fs::path file = root / "rail yard" / "Demo Freight.trn";
    // A 120-byte file whose 'k' contents must survive a No.
    WriteFile(file, std::string(120, 'k'));
    const std::string question = Root() + "/rail yard/Demo Freight.trn already exists. Replace it?";
    for (const int answer : {PLAT_ANSWER_NO, PLAT_ANSWER_YES}) {
        SCOPED_TRACE(answer);
        ClearConsist(Consist);
        plat_message_box_clear_records();
        bool openAfterOk = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TYardForm1*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->ChooseTraction("RE-RUZ125");
            form->DrawGrid1MouseDown(0, 0, false);
            form->ChooseCar("BOX-40");
            form->DrawGrid1MouseDown(1, 0, false);
            form->Edit1->setText("Demo Freight");
            form->Edit1Change("Demo Freight");
            form->SaveTrainCheckBox->setChecked(true);
            {
                // The answer applies only to this OK click, not to the Cancel that may follow.
                const ScopedBoxAnswer click(answer);
                form->OkButton->click();
            }
            openAfterOk = form->isVisible();
            if (openAfterOk) {
                EXPECT_EQ(form->EditedConsist().count, 2);
                form->CancelButton->click();
            }
        });
        const TBuildResult result = BuildTrain(nullptr, Root());
        ASSERT_FALSE(plat_message_box_records().empty());
        EXPECT_EQ(plat_message_box_records()[0].text, question);
        EXPECT_EQ(plat_message_box_records()[0].buttons, PLAT_BUTTONS_YES_NO);
        if (answer == PLAT_ANSWER_NO) {
            EXPECT_TRUE(openAfterOk);
            EXPECT_EQ(result, TBuildResult::Cancelled);
            EXPECT_EQ(plat_message_box_records().size(), 1u);
            std::ifstream in(file, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(120, 'k'));
            EXPECT_EQ(Consist.count, 0);
        } else {
            EXPECT_FALSE(openAfterOk);
            EXPECT_EQ(result, TBuildResult::Saved);
            // Yes writes both vehicles: 240 bytes.
            EXPECT_EQ(fs::file_size(file), 240u);
            EXPECT_EQ(Consist.count, 2);
        }
    }
    ClearConsist(Consist);
}

// What a user saw and left when the yard was worked through BuildTrain and OK was answered.
struct TOkRun {
    TBuildResult result;
    bool openAfterOk;
    int madeUpAfterOk;
};

// Opens the yard over the train driven, lets steps make up a train, presses OK with the tick off
// and answer to any question, and presses Cancel when the yard is still open.
TOkRun PressOk(const std::string& root, std::function<void(TYardForm1&)> steps, int answer)
{
    // Zero-initialised, so a lambda that stops at its assert leaves false and 0.
    TOkRun run{};
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TYardForm1*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        steps(*form);
        {
            const ScopedBoxAnswer click(answer);
            form->OkButton->click();
        }
        run.openAfterOk = form->isVisible();
        run.madeUpAfterOk = form->EditedConsist().count;
        // Without this Cancel an open yard would keep BuildTrain from returning.
        if (run.openAfterOk) form->CancelButton->click();
    });
    run.result = BuildTrain(nullptr, root);
    return run;
}

// Chooses BOX-40 in the car box and places it at position p.
void PlaceCar(TYardForm1& form, int p)
{
    form.CarBox->setCurrentIndex(form.CarBox->findText("BOX-40"));
    // Emitting textActivated chooses the car as a user's pick does, through the box's own handler.
    emit form.CarBox->textActivated("BOX-40");
    // For example, position 5 is column 0, row 1.
    form.DrawGrid1MouseDown(p % 5, p / 5, false);
}

// Edit / "Train Consist . . ." over the train of a situation, one more car placed and "Save Train
// to file" left unticked: OK asks before the file's train replaces the one made up. Yes saves it
// as the tick does, No lets the file's train be driven, Cancel keeps the yard open as it was.
TEST_F(YardTest, OkAsksBeforeTheFilesTrainReplacesTheOneMadeUp)
{
    const fs::path file = root / "rail yard" / "Demo Freight.trn";
    const std::string question =
        "The train made up here is not saved. Save it to " + Root() + "/rail yard/Demo Freight.trn?";
    const struct {
        int answer;
        std::vector<std::string> boxes;
        TBuildResult result;
        bool openAfterOk;
        int driven;  // vehicles in the file and driven after
    } cases[] = {
        {PLAT_ANSWER_YES,
         {question, Root() + "/rail yard/Demo Freight.trn already exists. Replace it?",
          "Train:  \"Demo Freight\"  was saved to disk."},
         TBuildResult::Saved, false, 6},
        {PLAT_ANSWER_NO, {question}, TBuildResult::Loaded, false, 5},
        {PLAT_ANSWER_CANCEL, {question}, TBuildResult::Cancelled, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Four cars: the yard opens over 5 vehicles, and the car at position 5 makes 6.
        DriveTrainOnFile("Demo Freight", 4);
        const std::string before = read_file(file);
        plat_message_box_clear_records();
        int placed = 0;
        const TOkRun run = PressOk(Root(), [&](TYardForm1& form) {
            PlaceCar(form, 5);
            placed = form.EditedConsist().count;
        }, c.answer);
        EXPECT_EQ(placed, 6);
        EXPECT_EQ(BoxTexts(), c.boxes);
        ASSERT_FALSE(plat_message_box_records().empty());
        EXPECT_EQ(plat_message_box_records()[0].buttons, PLAT_BUTTONS_YES_NO_CANCEL);
        EXPECT_EQ(plat_message_box_records()[0].icon, PLAT_ICON_QUESTION);
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.openAfterOk, c.openAfterOk);
        if (c.openAfterOk) {
            EXPECT_EQ(run.madeUpAfterOk, 6);
        }
        // 6 × 120 = 720 bytes after Yes, and the file's 600 otherwise.
        EXPECT_EQ(fs::file_size(file), size_t(c.driven) * 120);
        if (c.driven == 5) {
            EXPECT_EQ(read_file(file), before);
        }
        EXPECT_EQ(Consist.count, c.driven);
        EXPECT_EQ(SimState.paths.train, Root() + "\\rail yard\\Demo Freight.trn");
    }
    ClearConsist(Consist);
}

// OK over the train the file gives asks nothing: nothing placed, a vehicle looked at with
// Alt + click, or a car replaced by one of its kind.
TEST_F(YardTest, OkOverTheFilesTrainAsksNothing)
{
    const std::pair<const char*, std::function<void(TYardForm1&)>> cases[] = {
        {"nothing placed", [](TYardForm1&) {}},
        {"Alt + click", [](TYardForm1& form) { form.DrawGrid1MouseDown(2, 0, true); }},
        {"a car replaced by its like", [](TYardForm1& form) { PlaceCar(form, 2); }},
    };
    for (const auto& [what, steps] : cases) {
        SCOPED_TRACE(what);
        DriveTrainOnFile("Demo Freight", 4);
        const std::string before = read_file(root / "rail yard" / "Demo Freight.trn");
        plat_message_box_clear_records();
        // Cancel is the answer given, though no question should come; a question would give
        // Cancelled, not Loaded.
        const TOkRun run = PressOk(Root(), steps, PLAT_ANSWER_CANCEL);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
        EXPECT_EQ(run.result, TBuildResult::Loaded);
        EXPECT_FALSE(run.openAfterOk);
        EXPECT_EQ(Consist.count, 5);
        EXPECT_EQ(read_file(root / "rail yard" / "Demo Freight.trn"), before);
    }
    ClearConsist(Consist);
}

// A situation whose train file is damaged leaves no train, and the yard opens empty under the
// name "Enter Train Name". OK does not drop a train made up there unasked: Yes saves it under that
// name, as the tick would, and it is driven; No leaves no train. A name that a train cannot be
// saved under is not offered: Yes then says why and keeps the yard open. A long name is shortened.
TEST_F(YardTest, OkAsksBeforeATrainMadeUpOverADamagedFileIsDropped)
{
    const std::string longName = std::string(LongestTrainName() - 1, 'y') + "z";
    const std::string question = "The train made up here is not saved. Save it to " + Root() +
                                 "/rail yard/Enter Train Name.trn?";
    const struct {
        std::string name;  // "" leaves the name the yard gives
        int answer;
        std::vector<std::string> boxes;
        TBuildResult result;
        bool openAfterOk;
        int driven;
    } cases[] = {
        {"", PLAT_ANSWER_YES, {question, "Train:  \"Enter Train Name\"  was saved to disk."}, TBuildResult::Saved,
         false, 1},
        {"", PLAT_ANSWER_NO, {question}, TBuildResult::Loaded, false, 0},
        {"a/b",
         PLAT_ANSWER_YES,
         {"The train made up here is not saved. Save it?", "Enter a train name without \"\\\" or \"/\"."},
         TBuildResult::Cancelled,
         true,
         0},
        {longName,
         PLAT_ANSWER_CANCEL,
         {"The train made up here is not saved. Save it to " + Root() +
          "/rail yard/yyyyyyyyyyyyyyyyyyyyyyyy...yyyyyyyyz.trn?"},
         TBuildResult::Cancelled,
         true,
         0},
    };
    const fs::path broken = root / "rail yard" / "Broken.trn";
    for (const auto& c : cases) {
        SCOPED_TRACE("name \"" + c.name + "\"");
        fs::remove_all(root / "rail yard");
        fs::create_directories(root / "rail yard");
        DriveTrainOnFile("Broken", 2);
        // Three vehicles make 360 bytes; 250 is not a whole number of records, so the file is
        // refused.
        const std::string damaged = read_file(broken).substr(0, 250);
        WriteFile(broken, damaged);
        TConsist loaded;
        std::string error;
        ASSERT_FALSE(LoadTrain(broken.string(), loaded, &error));
        // The situation is left with no train.
        ClearConsist(Consist);
        plat_message_box_clear_records();
        std::string named;
        const TOkRun run = PressOk(Root(), [&](TYardForm1& form) {
            // Read before any step, so this is the name the yard opens under.
            named = form.Edit1->text().toStdString();
            form.TractionBox->setCurrentIndex(0);
            emit form.TractionBox->textActivated("RE-RUZ125");
            form.DrawGrid1MouseDown(0, 0, false);
            // An empty case name leaves the yard's name.
            if (c.name.empty()) return;
            form.Edit1->setText(QString::fromStdString(c.name));
            form.Edit1Change(QString::fromStdString(c.name));
        }, c.answer);
        EXPECT_EQ(named, "Enter Train Name");
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.openAfterOk, c.openAfterOk);
        if (c.openAfterOk) {
            EXPECT_EQ(run.madeUpAfterOk, 1);
        }
        EXPECT_EQ(Consist.count, c.driven);
        EXPECT_EQ(read_file(broken), damaged);
        const fs::path saved = root / "rail yard" / "Enter Train Name.trn";
        EXPECT_EQ(fs::exists(saved), c.driven == 1);
        if (c.driven == 1) {
            EXPECT_EQ(fs::file_size(saved), 120u);
            EXPECT_EQ(SimState.paths.train, Root() + "\\rail yard\\Enter Train Name.trn");
        }
        // Broken.trn plus, only when saved, "Enter Train Name.trn"; no ".tmp" may remain.
        EXPECT_EQ(std::distance(fs::directory_iterator(root / "rail yard"), fs::directory_iterator()), c.driven == 1 ? 2 : 1);
    }
    ClearConsist(Consist);
}

// Edit / "Train Consist . . .": a model file that gives a value no real vehicle has, or lacks
// one, is named once with the key and what was expected, its vehicle is not placed, the file is
// left as it was, and the train saved on OK is one that loads again. Values at the very bounds
// are taken.
TEST_F(YardTest, DamagedModelFilesAreNamedOnceAndTheirVehiclesStayOut)
{
    const std::string loco = "[general]\ntraction_type=DEL\n[loco physics]\nmass=70\nlength=15\n"
                             "maxTraction=90\npower_hp=800\nmaxBrake=40\nnumAxles=4\n";
    const std::string car = "[general]\ndescription=Hopper\n[data]\nmass=20\nlength=10\nxArea=8\n"
                            "maxBrake=40\nnumAxles=4\n";
    const struct {
        const char* what;
        bool traction;
        std::vector<std::pair<const char*, const char*>> edits;  // each first text replaced
        const char* faults;  // "" when the model is taken
    } cases[] = {
        {"a whole number no int holds", true, {{"maxTraction=90", "maxTraction=1e308"}},
         "[loco physics] maxTraction=1e308 is not a tractive effort from 0 to 10000 kN"},
        {"more power than any locomotive", true, {{"power_hp=800", "power_hp=100001"}},
         "[loco physics] power_hp=100001 is not a power from 0 to 100000 hp"},
        {"a mass in [general] is the one read", true, {{"[general]\n", "[general]\nmass=nan\n"}},
         "[general] mass=nan is not a mass from 0.1 to 2000 t"},
        {"a unit without axles", true, {{"numAxles=4", "numAxles=0"}},
         "[loco physics] numAxles=0 is not a number of axles from 1 to 200"},
        {"a unit without a length", true, {{"length=15\n", ""}},
         "[loco physics] length is missing: it must be a length from 0.5 to 500 m"},
        {"a car lighter than any", false, {{"mass=20", "mass=0.09"}},
         "[data] mass=0.09 is not a mass from 0.1 to 2000 t"},
        {"an endless car", false, {{"length=10", "length=inf"}},
         "[data] length=inf is not a length from 0.5 to 500 m"},
        {"a negative cross-section", false, {{"xArea=8", "xArea=-1"}},
         "[data] xArea=-1 is not a cross-section area from 0 to 200"},
        {"a brake force in fractions", false, {{"maxBrake=40", "maxBrake=40.5"}},
         "[data] maxBrake=40.5 is not a whole number from 0 to 10000 kN"},
        {"every whole number of a unit in fractions", true,
         {{"maxTraction=90", "maxTraction=90.5"}, {"power_hp=800", "power_hp=800.5"},
          {"maxBrake=40", "maxBrake=0.25"}, {"numAxles=4", "numAxles=4.5"}},
         "[loco physics] maxTraction=90.5 is not a whole number from 0 to 10000 kN.\r[loco physics] power_hp=800.5 is "
         "not a whole number from 0 to 100000 hp.\r[loco physics] maxBrake=0.25 is not a whole number from 0 to "
         "10000 kN.\r[loco physics] numAxles=4.5 is not a whole number from 1 to 200"},
        {"a fraction beyond the bound", false, {{"maxBrake=40", "maxBrake=10000.5"}},
         "[data] maxBrake=10000.5 is not a brake force from 0 to 10000 kN"},
        {"two faults, each on its line", false, {{"mass=20", "mass=0"}, {"numAxles=4", "numAxles=201"}},
         "[data] mass=0 is not a mass from 0.1 to 2000 t.\r[data] numAxles=201 is not a number of axles from 1 "
         "to 200"},
        {"a unit at the bounds", true,
         {{"mass=70", "mass=2000"}, {"length=15", "length=0.5"}, {"maxTraction=90", "maxTraction=10000"},
          {"power_hp=800", "power_hp=100000"}, {"maxBrake=40", "maxBrake=0"}, {"numAxles=4", "numAxles=1"}},
         ""},
        {"a car at the bounds", false,
         {{"mass=20", "mass=0.1"}, {"length=10", "length=500"}, {"xArea=8", "xArea=200"},
          {"maxBrake=40", "maxBrake=10000"}, {"numAxles=4", "numAxles=200"}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.traction ? loco : car;
        for (const auto& [from, to] : c.edits) {
            // Each edit replaces the first occurrence of its text, and a text not found stops the
            // case.
            const size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, std::string(from).size(), to);
        }
        const fs::path folder = root / (c.traction ? "Traction" : "rolling stock") / "MODEL";
        // The rail yard is emptied, so "Checked.trn" is new and no replace question comes.
        fs::remove_all(root / "rail yard");
        fs::create_directories(root / "rail yard");
        WriteFile(folder / "MODEL.ini", text);
        WriteFile(folder / "MODEL-ext.bmp", "BM");
        ClearConsist(Consist);
        plat_message_box_clear_records();
        size_t boxesOnChoice = 0;
        std::string label;
        int placed = 0;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TYardForm1*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->ChooseTraction("RE-RUZ125");
            form->DrawGrid1MouseDown(0, 0, false);
            QComboBox* box = c.traction ? form->TractionBox : form->CarBox;
            box->setCurrentIndex(box->findText("MODEL"));
            emit box->textActivated("MODEL");
            // Counted right after the choice: one box for a faulty model, none for a good one.
            boxesOnChoice = plat_message_box_records().size();
            label = form->Label3->text().toStdString();
            form->DrawGrid1MouseDown(1, 0, false);
            placed = form->EditedConsist().count;
            form->Edit1->setText("Checked");
            form->Edit1Change("Checked");
            form->SaveTrainCheckBox->setChecked(true);
            form->OkButton->click();
        });
        // Saved either way: the loco alone, or the loco and the model.
        EXPECT_EQ(BuildTrain(nullptr, Root()), TBuildResult::Saved);
        const std::string saved = "Train:  \"Checked\"  was saved to disk.";
        // A non-empty fault text marks a model that is refused.
        if (*c.faults) {
            EXPECT_EQ(boxesOnChoice, 1u);
            EXPECT_EQ(label, "No unit selected");
            EXPECT_EQ(placed, 1);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>(
                                      {std::string(c.traction ? "The traction file " : "The rolling stock file ") +
                                           Root() + (c.traction ? "/traction" : "/rolling stock") +
                                           "/MODEL/MODEL.ini is damaged: " + c.faults +
                                           ".\r\"MODEL\" cannot be placed in the train.",
                                       saved}));
        } else {
            EXPECT_EQ(boxesOnChoice, 0u);
            EXPECT_EQ(label, "MODEL");
            EXPECT_EQ(placed, 2);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>({saved}));
        }
        std::ifstream in(folder / "MODEL.ini", std::ios::binary);
        // Reading the model never rewrites its INI.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
        // What the yard saved is a train the first screen and "Start Sim" take.
        TConsist loaded;
        std::string error;
        EXPECT_TRUE(LoadTrain((root / "rail yard" / "Checked.trn").string(), loaded, &error)) << error;
        // The saved file loads with exactly the vehicles placed, as does the global consist.
        EXPECT_EQ(loaded.count, placed);
        EXPECT_EQ(Consist.count, placed);
    }
    ClearConsist(Consist);
}

}  // namespace
