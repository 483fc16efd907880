// The first screen and the new-situation window, driven without blocking.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../common/box_answers.h"
#include "../../common/box_texts.h"
#include "../../common/modal_driver.h"
#include "app/sim_space.h"
#include "app/sim_state.h"
#include "cab/cab_picture.h"
#include "forms/selection_forms.h"
#include "platform/msgbox.h"
#include "train/train_file.h"
#include "train/vehicle.h"
#include "train/yard_form.h"

namespace {

namespace fs = std::filesystem;

// Builds a vehicle record with the given name, traction flag, mass and length, and always four
// axles.
TVehicleRec Vehicle(const char* name, int traction, double mass, double length)
{
    TVehicleRec r;
    r.name = name;
    r.isTraction = traction;
    r.mass = mass;
    r.length = length;
    r.numAxles = 4;
    return r;
}

// Returns the combo box's item texts in list order.
std::vector<std::string> Items(const QComboBox* box)
{
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); i++)
        items.push_back(box->itemText(i).toStdString());
    return items;
}

// Each test gets a fresh selection_root holding two route folders (branch line is left empty),
// five files in Tarrow-Venn, two trains in "rail yard" and two situations. The working directory
// is set to that root.
class SelectionFormsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetSimState();
        ClearConsist(Consist);
        plat_message_box_clear_records();
        // weakly_canonical keeps "." and ".." out of root, so the expected paths built from
        // root.string() match the paths the forms resolve.
        root = fs::weakly_canonical(fs::path(DROVIK_TEST_BINARY_DIR) / "selection_root");
        fs::remove_all(root);
        const fs::path route = root / "routes" / "Tarrow-Venn";
        fs::create_directories(route);
        fs::create_directories(root / "routes" / "branch line");
        fs::create_directories(root / "situations");
        fs::create_directories(root / "rail yard");
        // These five file names mix a leading digit, an underscore and both letter cases, for the
        // listing order checks.
        for (const char* file : {"Tarrow-Venn.dat", "track_profile.txt", "0905 Freight.txt",
                                 "debug.txt", "Tarr_Venn_survey.txt"})
            std::ofstream(route / file) << "x\n";
        TConsist train;
        ClearConsist(train);
        // The two vehicles weigh 88 + 60 = 148 tonnes, the tonnage
        // LoadReadsTheSituationAndItsTrain expects after a load.
        AddVehicle(train, 0, Vehicle("RE-RUZ125", 1, 88, 19.5));
        AddVehicle(train, 1, Vehicle("BOX-40", 0, 60, 12.5));
        std::string error;
        ASSERT_TRUE(SaveTrain((root / "rail yard" / "Demo Freight.trn").string(), train, &error));
        ASSERT_TRUE(SaveTrain((root / "rail yard" / "another.trn").string(), train, &error));
        // A situation is six CRLF lines: route file, start segment, timetable file, train file,
        // hour and minute separated by two spaces, and a weather word. Previous Situation starts
        // at segment 5 at 7:30, and Evening run at segment 9 at 18:05.
        std::ofstream(root / "situations" / "Previous Situation.txt")
            << "Tarrow-Venn.dat\r\n5\r\n0905 Freight.txt\r\nDemo Freight.trn\r\n7  30\r\nDRY\r\n";
        std::ofstream(root / "situations" / "Evening run.txt")
            << "Tarrow-Venn.dat\r\n9\r\n0905 Freight.txt\r\nanother.trn\r\n18  5\r\nWET\r\n";
        // The forms take the data root from the working directory
        // (FirstScreenOffersPreviousSituationFirst sets no root), so it is changed here and put
        // back in TearDown.
        saved = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(root.string()));
    }
    void TearDown() override
    {
        QDir::setCurrent(saved);
        // SimState and Consist are globals, so they are cleared again to keep this test's state
        // out of the next one.
        ResetSimState();
        ClearConsist(Consist);
    }

    fs::path root;
    QString saved;
};

// A situation whose train or route file is missing loads, and says which file is missing.
TEST_F(SelectionFormsTest, MissingTrainAndRouteFilesOfASituationAreNamed)
{
    fs::remove(root / "rail yard" / "Demo Freight.trn");
    // Both files named by Previous Situation are removed.
    fs::remove(root / "routes" / "Tarrow-Venn" / "Tarrow-Venn.dat");
    // The vehicle added beforehand shows that the load empties the train, leaving count 0 rather
    // than keeping the old one.
    AddVehicle(Consist, 0, Vehicle("RE-RUZ125", 1, 88, 19.5));
    // The queued handler clicks Load on the first modal window, so ShowSelForm returns without
    // waiting for a user.
    DriveModals({[](QWidget* modal) { qobject_cast<TSelForm*>(modal)->LoadButton->click(); }});
    ShowSelForm();
    // The messages show paths with forward slashes, while SimState holds them with backslashes.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(
                              {"The route file \"" + root.string() + "/routes/Tarrow-Venn/Tarrow-Venn.dat\" was not "
                               "found: this situation cannot be saved until it is back.",
                               "The train file \"" + root.string() + "/rail yard/Demo Freight.trn\" was not found: "
                               "there is no train to drive."}));
    // The start segment is still read from the situation file.
    EXPECT_EQ(SimState.startSegment, 5);
    EXPECT_EQ(Consist.count, 0);
}

// A situation whose train file is damaged is taken without a train: the file is named once with
// what is wrong, the train driven before is not kept under the damaged file's name, and the file
// stays as it was. Chosen in the new-situation window, the damaged train does the same.
TEST_F(SelectionFormsTest, ADamagedTrainFileIsNamedOnceAndLeavesNoTrain)
{
    const fs::path file = root / "rail yard" / "Demo Freight.trn";
    // Appended bytes make the file's size no longer a whole number of 120-byte records.
    std::ofstream(file, std::ios::app) << "cut short";
    std::ifstream in(file, std::ios::binary);
    const std::string damaged(std::istreambuf_iterator<char>(in), {});
    const std::string text = "Train file " + root.string() + "/rail yard/Demo Freight.trn is damaged: its size is "
                             "not a whole number of 120-byte vehicle records.";
    // Compares the file with the bytes read after it was damaged, to show that loading did not
    // rewrite it.
    const auto unchanged = [&] {
        std::ifstream again(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(again), {}) == damaged;
    };

    AddVehicle(Consist, 0, Vehicle("RE-RUZ125", 1, 88, 19.5));
    // Another train path is set beforehand, so the test shows it is replaced by the situation's
    // train path even though nothing loads.
    SimState.paths.train = root.string() + "\\rail yard\\another.trn";
    DriveModals({[](QWidget* modal) { qobject_cast<TSelForm*>(modal)->LoadButton->click(); }});
    EXPECT_TRUE(ShowSelForm());
    // The damage is reported in exactly one box.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{text});
    EXPECT_EQ(Consist.count, 0);
    // Path and name follow the situation file while the train stays empty, so the old vehicle is
    // not left under Demo Freight's name.
    EXPECT_EQ(SimState.paths.train, root.string() + "\\rail yard\\Demo Freight.trn");
    EXPECT_EQ(SimState.trainName, "Demo Freight");
    EXPECT_EQ(SimState.startSegment, 5);
    EXPECT_TRUE(unchanged());

    AddVehicle(Consist, 0, Vehicle("RE-RUZ125", 1, 88, 19.5));
    SimState.paths.train = root.string() + "\\rail yard\\another.trn";
    // The records are cleared so that only the message raised by picking the train in the list is
    // counted.
    plat_message_box_clear_records();
    TSel2Form form;
    form.FormShow();
    form.TrainBox->setCurrentIndex(form.TrainBox->findText("Demo Freight.trn"));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{text});
    EXPECT_EQ(Consist.count, 0);
    EXPECT_EQ(SimState.paths.train, root.string() + "\\rail yard\\Demo Freight.trn");
    EXPECT_TRUE(unchanged());
}

// While a drive runs, a train chosen in the new-situation window that does not load leaves the
// train driven, and OK, which reads the file again, closes the window only once it loads.
TEST_F(SelectionFormsTest, WhileADriveRunsOkTakesTheChosenTrainOnlyOnceItLoads)
{
    const fs::path file = root / "rail yard" / "Demo Freight.trn";
    std::ifstream in(file, std::ios::binary);
    const std::string whole(std::istreambuf_iterator<char>(in), {});
    in.close();
    // 130 bytes is one 120-byte record plus 10, so the file reads as damaged.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, 130);
    const std::string text = "Train file " + root.string() + "/rail yard/Demo Freight.trn is damaged: its size is "
                             "not a whole number of 120-byte vehicle records.";

    SimState.paths.root = root.string();
    AddVehicle(Consist, 0, Vehicle("RE-RUZ125", 1, 88, 19.5));
    // The form is built with true as its second argument, the case this test's heading describes
    // as a drive running.
    TSel2Form form(nullptr, true);
    form.FormShow();
    form.TrainBox->setCurrentIndex(form.TrainBox->findText("Demo Freight.trn"));
    form.OkButton->click();
    // Two boxes: one when the train is picked in the list, one when OK reads the file again.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>({text, text}));
    // A failed read leaves the window open, so its result is not mrOK and the driven train keeps
    // its one vehicle.
    EXPECT_NE(form.result(), mrOK);
    EXPECT_EQ(Consist.count, 1);

    // With the file whole again, OK reads both vehicles and closes the window with mrOK.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole;
    plat_message_box_clear_records();
    form.OkButton->click();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(form.result(), mrOK);
    EXPECT_EQ(Consist.count, 2);
    EXPECT_EQ(SimState.paths.train, root.string() + "\\rail yard\\Demo Freight.trn");
}

TEST_F(SelectionFormsTest, OutsideItsDataTheFirstScreenSaysWhereItLookedAndWhatFor)
{
    TSelForm form;
    form.FormShow();
    // isVisibleTo checks against the form, so the label counts as shown even though the form
    // itself is never put on screen.
    EXPECT_TRUE(form.NoDataLabel->isVisibleTo(&form));
    EXPECT_EQ(form.NoDataLabel->text().toStdString(),
              "Kestrovane looked for its data in " + root.string() + " and did not find the folders "
              "\"cab items\", \"images\", \"sounds\", \"traction\" and \"world\" there.\n"
              "Start it in its data folder: scripts/run builds the demo data in build/release/demo-root "
              "and starts Kestrovane there.");

    // "Cab Items" differs in case from the "cab items" the message names, yet the next message no
    // longer lists it: the folder is found whatever its case.
    for (const char* folder : {"Cab Items", "images", "sounds", "traction"})
        fs::create_directories(root / folder);
    form.FormShow();
    EXPECT_EQ(form.NoDataLabel->text().toStdString(),
              "Kestrovane looked for its data in " + root.string() + " and did not find the folder "
              "\"world\" there.\nStart it in its data folder: scripts/run builds the demo data in "
              "build/release/demo-root and starts Kestrovane there.");

    fs::create_directories(root / "world");
    form.FormShow();
    // With all five folders present, the label is hidden.
    EXPECT_FALSE(form.NoDataLabel->isVisibleTo(&form));
}

TEST_F(SelectionFormsTest, ListingsInAFixedOrder)
{
    const fs::path folder = root / "listing";
    fs::create_directories(folder / "Sub");
    fs::create_directories(folder / "another");
    for (const char* name : {"b.txt", "A.txt", "a.txt", "_x.txt", "10.txt", ".hidden"})
        std::ofstream(folder / name) << "x";
    // The path is given with backslashes and an upper-case folder name, yet it reaches the
    // lower-case "listing" folder.
    const std::string path = root.string() + "\\LISTING";
    // Files come back in this fixed order. Subfolders and .hidden are left out.
    EXPECT_EQ(ListFiles(path),
              std::vector<std::string>({"10.txt", "_x.txt", "A.txt", "a.txt", "b.txt"}));
    // Folders are ordered without regard to case: another comes before Sub.
    EXPECT_EQ(ListFolders(path), std::vector<std::string>({"another", "Sub"}));
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(ListFiles(root.string() + "\\missing").empty());
}

TEST_F(SelectionFormsTest, FirstScreenOffersPreviousSituationFirst)
{
    TSelForm form;
    form.FormShow();
    EXPECT_EQ(SimState.paths.root, root.string());
    // Situations are listed in name order. None is selected, so the placeholder shows Previous
    // Situation.
    EXPECT_EQ(Items(form.ComboBox1),
              std::vector<std::string>({"Evening run.txt", "Previous Situation.txt"}));
    EXPECT_EQ(form.ComboBox1->currentIndex(), -1);
    EXPECT_EQ(form.ComboBox1->placeholderText(), "Previous Situation");
    EXPECT_TRUE(form.LoadButton->isDefault());
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    // With nothing selected, leaving the combo box picks Previous Situation.txt. Once index 0 is
    // selected, it picks Evening run.txt instead.
    form.ComboBox1Exit();
    EXPECT_EQ(SimState.paths.situation, root.string() + "\\situations\\Previous Situation.txt");
    form.ComboBox1->setCurrentIndex(0);
    form.ComboBox1Exit();
    EXPECT_EQ(SimState.paths.situation, root.string() + "\\situations\\Evening run.txt");
}

TEST_F(SelectionFormsTest, FirstScreenShowsItsPicture)
{
    fs::create_directories(root / "images");
    // A 32 by 24 picture is saved at quality 95. The form must show it at that size.
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    std::string error;
    ASSERT_TRUE(SaveJpegFile((root / "images" / "first_scrn.jpg").string(), picture, 95, &error))
        << error;
    TSelForm form;
    form.FormShow();
    EXPECT_EQ(form.Image1->pixmap().size(), QSize(32, 24));
}

TEST_F(SelectionFormsTest, LoadReadsTheSituationAndItsTrain)
{
    DriveModals({[](QWidget* modal) {
        auto* form = qobject_cast<TSelForm*>(modal);
        ASSERT_NE(form, nullptr);
        form->LoadButton->click();
    }});
    ShowSelForm();
    // The paths, segment and time come from the six lines of Previous Situation, and the train
    // read from its file has 2 vehicles weighing 148 tonnes.
    EXPECT_EQ(SimState.paths.situation, root.string() + "\\situations\\Previous Situation.txt");
    EXPECT_EQ(SimState.paths.route,
              root.string() + "\\routes\\Tarrow-Venn\\Tarrow-Venn.dat");
    EXPECT_EQ(SimState.paths.train, root.string() + "\\rail yard\\Demo Freight.trn");
    EXPECT_EQ(SimState.startSegment, 5);
    EXPECT_EQ(SimState.startHour, 7);
    EXPECT_EQ(SimState.startMinute, 30);
    EXPECT_EQ(Consist.count, 2);
    EXPECT_DOUBLE_EQ(Consist.tonnage, 148.0);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SelectionFormsTest, MissingSituationKeepsTheTrain)
{
    fs::remove(root / "situations" / "Previous Situation.txt");
    AddVehicle(Consist, 0, Vehicle("RE-RUZ125", 1, 88, 19.5));
    DriveModals({[](QWidget* modal) { qobject_cast<TSelForm*>(modal)->LoadButton->click(); }});
    ShowSelForm();
    // One box names the missing situation, and the vehicle loaded beforehand stays.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(
                              {"The situation file \"" + root.string() +
                               "/situations/Previous Situation.txt\" was not found."}));
    EXPECT_EQ(Consist.count, 1);
}

TEST_F(SelectionFormsTest, EscapeMeansNewAndClosingMeansNothing)
{
    bool sawSecond = false;
    DriveModals({[](QWidget* modal) {
                     // Escape on the first screen must open the new-situation window, which the
                     // second handler sees as a TSel2Form and accepts with OK.
                     QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                     QApplication::sendEvent(modal, &escape);
                 },
                 [&sawSecond](QWidget* modal) {
                     auto* form = qobject_cast<TSel2Form*>(modal);
                     sawSecond = form != nullptr;
                     if (form)
                         form->OkButton->click();
                 }});
    ShowSelForm();
    EXPECT_TRUE(sawSecond);

    // Closing the first screen instead gives no situation and leaves the train empty.
    DriveModals({[](QWidget* modal) { modal->close(); }});
    ShowSelForm();
    EXPECT_TRUE(SimState.paths.situation.empty());
    EXPECT_EQ(Consist.count, 0);
}

TEST_F(SelectionFormsTest, NewSituationFormTexts)
{
    TSel2Form form;
    EXPECT_EQ(form.RouteBox->placeholderText(), "No Route");
    EXPECT_EQ(form.WorkBox->placeholderText(), "No Working");
    EXPECT_EQ(form.TrainBox->placeholderText(), "No Train");
    EXPECT_EQ(form.Edit1->text(), "Enter new name");
    EXPECT_EQ(form.OkButton->text(), "OK");
    EXPECT_EQ(form.AddTrainButton->text(), "Add Train . . .");
    EXPECT_EQ(form.SaveButton->text(), "Save");
    QStringList labels;
    for (const QLabel* label : form.findChildren<QLabel*>()) labels << label->text();
    // Each label text is checked among all of the form's labels, in any order.
    for (const char* text :
         {"Select Route: ", "Select Working: ", "Select Train: ", "Situation Name:"})
        EXPECT_TRUE(labels.contains(text)) << text;
}

TEST_F(SelectionFormsTest, NewSituationChoosesFirstRouteWorkingAndCurrentTrain)
{
    SimState.paths.root = root.string();
    SimState.paths.train = root.string() + "\\rail yard\\Demo Freight.trn";
    TSel2Form form;
    EXPECT_EQ(form.windowTitle(), "Select Route, Timetable & Train");
    form.FormShow();
    // "branch line" comes first because route names are ordered without regard to case. It is
    // chosen first, and having no files it leaves no working and no timetable.
    EXPECT_EQ(Items(form.RouteBox), std::vector<std::string>({"branch line", "Tarrow-Venn"}));
    EXPECT_EQ(form.RouteBox->currentText(), "branch line");
    EXPECT_EQ(form.WorkBox->currentIndex(), -1);  // a route folder without files
    EXPECT_TRUE(SimState.paths.timetable.empty());

    // Choosing Tarrow-Venn lists its five files and picks the first. The route path points at the
    // folder's .dat file.
    form.RouteBox->setCurrentIndex(1);
    EXPECT_EQ(Items(form.WorkBox),
              std::vector<std::string>({"0905 Freight.txt", "debug.txt", "Tarr_Venn_survey.txt",
                                        "Tarrow-Venn.dat", "track_profile.txt"}));
    EXPECT_EQ(form.WorkBox->currentText(), "0905 Freight.txt");
    EXPECT_EQ(SimState.paths.route, root.string() + "\\routes\\Tarrow-Venn\\Tarrow-Venn.dat");
    EXPECT_EQ(SimState.paths.timetable, root.string() + "\\routes\\Tarrow-Venn\\0905 Freight.txt");
    // The current train is preselected in the list from paths.train but is not read, so Consist
    // stays empty.
    EXPECT_EQ(Items(form.TrainBox), std::vector<std::string>({"another.trn", "Demo Freight.trn"}));
    EXPECT_EQ(form.TrainBox->currentText(), "Demo Freight.trn");
    EXPECT_EQ(Consist.count, 0);  // only shown, not read

    form.WorkBox->setCurrentIndex(1);
    EXPECT_EQ(SimState.paths.timetable, root.string() + "\\routes\\Tarrow-Venn\\debug.txt");
    // Picking a train in the list reads it: the path, the name without .trn, and both vehicles.
    form.TrainBox->setCurrentIndex(0);
    EXPECT_EQ(SimState.paths.train, root.string() + "\\rail yard\\another.trn");
    EXPECT_EQ(SimState.trainName, "another");
    EXPECT_EQ(Consist.count, 2);
}

// "Add Train . . .": OK in the yard saves the new train, which the train list then offers
// and the situation uses, read back from its file.
TEST_F(SelectionFormsTest, AddTrainSavesTheTrainAndRefreshesTheList)
{
    const fs::path loco = root / "traction" / "RE-RUZ125";
    fs::create_directories(loco);
    // A traction folder with an ini file and a two-byte picture file gives the yard one locomotive
    // to offer.
    std::ofstream(loco / "RE-RUZ125.ini")
        << "[general]\r\ntraction_type=ELE\r\n[loco physics]\r\nmass=88\r\nlength=19.5\r\n"
           "maxTraction=250\r\npower_hp=3000\r\nmaxBrake=150\r\nnumAxles=4\r\n";
    std::ofstream(loco / "RE-RUZ125-ext.bmp") << "BM";
    SimState.paths.root = root.string();
    TSel2Form form;
    form.FormShow();
    // The handler drives the yard: it picks the locomotive, clicks the top-left grid cell, names
    // the train and accepts with 1.
    DriveModals({[](QWidget* modal) {
        auto* yard = qobject_cast<TYardForm1*>(modal);
        ASSERT_NE(yard, nullptr);
        EXPECT_FALSE(yard->SaveTrainCheckBox->isChecked());
        yard->ChooseTraction("RE-RUZ125");
        yard->DrawGrid1MouseDown(0, 0, false);
        yard->Edit1Change("Light Engine");
        yard->done(1);
    }});
    form.AddTrainButton->click();

    const fs::path saved = root / "rail yard" / "Light Engine.trn";
    ASSERT_TRUE(fs::exists(saved));
    // 120 bytes is one vehicle record, the single locomotive.
    EXPECT_EQ(fs::file_size(saved), 120u);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Train:  \"Light Engine\"  was saved to disk."});
    EXPECT_EQ(Items(form.TrainBox), std::vector<std::string>({"another.trn", "Demo Freight.trn",
                                                              "Light Engine.trn"}));
    EXPECT_EQ(form.TrainBox->currentText(), "Light Engine.trn");
    EXPECT_EQ(SimState.paths.train, root.string() + "\\rail yard\\Light Engine.trn");
    // The situation's train is read back from the saved file: one vehicle of 88 tonnes.
    ASSERT_EQ(Consist.count, 1);
    EXPECT_EQ(Consist.recs[0].name, "RE-RUZ125");
    EXPECT_DOUBLE_EQ(Consist.tonnage, 88.0);
}

TEST_F(SelectionFormsTest, SaveWritesTheSituationAndSaysSo)
{
    SimState.paths.root = root.string();
    // clock is a fraction of a day: (10 * 60 + 15) / 1440 = 615 / 1440, which the file writes as
    // "10  15".
    SimState.clock = (10 * 60 + 15) / 1440.0;
    TSel2Form form;
    form.FormShow();
    form.RouteBox->setCurrentIndex(1);
    form.TrainBox->setCurrentIndex(1);
    form.Edit1->setText("Late shift");
    form.SaveClick();
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>({"Situation   \"Late shift.txt\"\r  was saved to disk."}));
    EXPECT_EQ(SimState.paths.situation, root.string() + "\\situations\\Late shift.txt");
    std::stringstream text;
    text << std::ifstream(root / "situations" / "Late shift.txt").rdbuf();
    // No segment was set on the form, so 3 is written. The route and train are the ones chosen by
    // index.
    EXPECT_EQ(text.str(), "Tarrow-Venn.dat\r\n3\r\n0905 Freight.txt\r\nDemo Freight.trn\r\n"
                          "10  15\r\nDRY\r\n");
}

// Saving under the name of a situation that exists asks first: No leaves the file as it was.
TEST_F(SelectionFormsTest, SaveOverAnExistingSituationAsksFirst)
{
    SimState.paths.root = root.string();
    const fs::path file = root / "situations" / "Evening run.txt";
    const auto read = [&file] {
        std::stringstream text;
        text << std::ifstream(file, std::ios::binary).rdbuf();
        return text.str();
    };
    const std::string before = read();
    TSel2Form form;
    form.FormShow();
    form.RouteBox->setCurrentIndex(1);
    form.TrainBox->setCurrentIndex(1);
    form.Edit1->setText("Evening run");
    const std::string question =
        root.string() + "/situations/Evening run.txt already exists. Replace it?";
    {
        // ScopedBoxAnswer answers the replace question with No for as long as it is in scope.
        const ScopedBoxAnswer click(PLAT_ANSWER_NO);
        form.SaveClick();
    }
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{question});
    EXPECT_EQ(read(), before);
    // After a No, the situation path stays empty as well as the file unchanged.
    EXPECT_TRUE(SimState.paths.situation.empty());

    plat_message_box_clear_records();
    {
        const ScopedBoxAnswer click(PLAT_ANSWER_YES);
        form.SaveClick();
    }
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(
                              {question, "Situation   \"Evening run.txt\"\r  was saved to disk."}));
    EXPECT_NE(read(), before);
    // After a Yes, the file is replaced and its path becomes the current situation.
    EXPECT_EQ(SimState.paths.situation, root.string() + "\\situations\\Evening run.txt");
}

TEST_F(SelectionFormsTest, SaveWithoutATrainSaysItWasNotSaved)
{
    SimState.paths.root = root.string();
    TSel2Form form;
    form.FormShow();
    form.RouteBox->setCurrentIndex(1);
    form.Edit1->setText("No train");
    form.SaveClick();
    // Without a train, one box is shown that does not say the situation was saved, and no file is
    // written.
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0].find("was saved"), std::string::npos);
    EXPECT_FALSE(fs::exists(root / "situations" / "No train.txt"));

    plat_message_box_clear_records();
    // A name holding a backslash and ".." must not place a file outside the situations folder.
    form.Edit1->setText("..\\escape");
    form.SaveClick();
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_FALSE(fs::exists(root / "escape.txt"));
}

// A situation name too long for the disk is refused in plain words, shortened, and nothing is
// written; the name the disk takes is saved and shown shortened.
TEST_F(SelectionFormsTest, TooLongSituationNameIsRefused)
{
    // The longest accepted name is the situations folder's NAME_MAX minus 8. A NAME_MAX of 255,
    // for example, gives 247.
    const size_t longest = size_t(::pathconf((root / "situations").c_str(), _PC_NAME_MAX)) - 8;
    SimState.paths.root = root.string();
    TSel2Form form;
    form.FormShow();
    form.RouteBox->setCurrentIndex(1);
    form.TrainBox->setCurrentIndex(1);
    form.Edit1->setText(QString(300, 'n'));
    form.SaveClick();
    // The refused name is shortened in the message to its first 24 characters, "..." and its last
    // 13.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>({"The situation name \"nnnnnnnnnnnnnnnnnnnnnnnn...nnnnnnnnnnnnn\" "
                                                    "is too long: enter at most " +
                                                    std::to_string(longest) + " characters."}));
    // The folder still holds only the fixture's two situations, so nothing was written.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "situations"), fs::directory_iterator()), 2);
    // The edit keeps the refused name as it was typed.
    EXPECT_EQ(form.Edit1->text(), QString(300, 'n'));

    plat_message_box_clear_records();
    // A name of exactly the longest length is saved in full on disk, though the message shows it
    // shortened.
    form.Edit1->setText(QString(int(longest), 'n'));
    form.SaveClick();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(
                              {"Situation   \"nnnnnnnnnnnnnnnnnnnnnnnn...nnnnnnnnn.txt\"\r  was saved to disk."}));
    EXPECT_TRUE(fs::exists(root / "situations" / (std::string(longest, 'n') + ".txt")));
}

}  // namespace
