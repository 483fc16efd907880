// The cab item browser: listing, previews, inserting an item and "New".
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <cmath>

#include "app/main_window.h"
#include "cab/cab_item_browser.h"
#include "cab/cab_items.h"
#include "editor_fixture.h"
#include "../../common/box_answers.h"
#include "train/physics.h"

namespace {

namespace fs = std::filesystem;

// A model "RE-RUZ125" with two levers; the speed gauge's file is there but not placed.
class CabBrowserTest : public EditorTest {
protected:
    // Writes model "RE-RUZ125" with two levers placed, plus unplaced speed and horn files and an
    // unreadable broken.cit, and opens its layout in the editor. Message records are then cleared
    // so each test starts with none.
    void SetUp() override
    {
        EditorTest::SetUp();
        WritePicture("RE-RUZ125");
        WriteIni("RE-RUZ125", "control1=RE-RUZ125.throttle, 300:50\r\n"
                              "control2=RE-RUZ125.reverser, 300:120\r\n");
        WriteItem("RE-RUZ125.throttle", LeverFile(16, 17));
        WriteItem("RE-RUZ125.reverser", LeverFile(3, 4));
        WriteItem("RE-RUZ125.speed", GaugeFile());
        WriteItem("RE-RUZ125.horn", PushSwitchFile());
        std::ofstream(root / "cab items" / "broken.cit", std::ios::binary) << "not a cab item";
        EditCabLayout("RE-RUZ125");
        ASSERT_EQ(CabItems.leverCount, 2);
        plat_message_box_clear_records();
    }
    // Reads one key from the "cab layout" section of the model's ini file; a missing key gives "".
    std::string Value(const std::string& key)
    {
        return TIniFile(IniPath("RE-RUZ125")).ReadString("cab layout", key, "");
    }
    // Selects the one list entry whose text matches the file name exactly. A failed ASSERT here
    // ends only this helper.
    static void Click(TCITbrowse& b, const char* file)
    {
        const auto found = b.FileListBox1->findItems(file, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << file;
        b.FileListBox1->setCurrentItem(found.front());
    }
    // "Insert . . .", the speed gauge's file clicked and "New": work runs on the gauge dialog.
    void NewFromTheSpeedGauge(const std::function<void(TGaugeEditForm&)>& work)
    {
        // trigger() does not return until the modal dialogs close, so the timer is started first
        // and fires inside their event loops. Every 5 ms it acts on whichever dialog is modal. The
        // work must close the gauge form, or it runs again on the next tick.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* b = qobject_cast<TCITbrowse*>(modal)) {
                Click(*b, "RE-RUZ125.speed.cit");
                b->new_button->click();
            } else if (auto* f = qobject_cast<TGaugeEditForm*>(modal)) {
                work(*f);
            }
        });
        timer.start(5);
        window->Insert1->trigger();
    }
};

TEST_F(CabBrowserTest, ListsFilesAndPreviewsTheClickedOne)
{
    TCITbrowse b;
    b.FormShow();
    QStringList files;
    for (int i = 0; i < b.FileListBox1->count(); ++i) files << b.FileListBox1->item(i)->text();
    EXPECT_TRUE(files.contains("RE-RUZ125.speed.cit"));
    EXPECT_TRUE(files.contains("TESTLOCO.speed.cit"));
    EXPECT_FALSE(files.contains("filenames.txt"));
    // Before any click, the labels show placeholders and Insert is disabled.
    EXPECT_EQ(b.count_label->text(), "- -");
    EXPECT_EQ(b.type_label->text(), "CIT type: ");
    EXPECT_EQ(b.Panel1->text(), "(Preview)");
    EXPECT_EQ(b.OK_button->text(), "Insert");
    EXPECT_EQ(b.new_button->text(), "New");
    EXPECT_FALSE(b.OK_button->isEnabled());

    struct Case {
        const char* file;
        const char* type;
        const char* count;
        TCabItemType kind;
        const char* function;
    };
    // For each type, the labels show its type and the next free item name. The name is control3
    // because two levers are already placed, and gauge1 because no gauge is. The model field shows
    // the function part of the file name. Only that type's preview is visible, and it is centred
    // in the panel.
    for (const Case& c : {Case{"RE-RUZ125.speed.cit", "CIT type: gauge", "gauge1", citGauge,
                               "speed"},
                          {"RE-RUZ125.throttle.cit", "CIT type: control lever", "control3",
                           citLever, "throttle"},
                          {"TESTLOCO.sander.cit", "CIT type: toggle switch", "swtogg1", citToggle,
                           "sander"},
                          {"RE-RUZ125.horn.cit", "CIT type: push button", "swpush1", citPush,
                           "horn"},
                          {"TESTLOCO.wheelslip.cit", "CIT type: light bulb/LED", "light1",
                           citLight, "wheelslip"}}) {
        Click(b, c.file);
        EXPECT_EQ(b.type_label->text(), c.type);
        EXPECT_EQ(b.count_label->text(), c.count);
        EXPECT_EQ(b.Type(), c.kind);
        EXPECT_EQ(b.model_te->text(), c.function);
        EXPECT_TRUE(b.Panel1->text().isEmpty());
        QWidget* preview = b.Preview(c.kind);
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->isVisibleTo(b.Panel1)) << c.file;
        EXPECT_EQ(preview->geometry().center(), b.Panel1->rect().center());
        for (TCabItemType other : {citLever, citGauge, citToggle, citPush, citLight})
            if (other != c.kind) {
                EXPECT_FALSE(b.Preview(other)->isVisibleTo(b.Panel1));
            }
    }
    // The last file clicked was a TESTLOCO one, and the model field shows that model name.
    EXPECT_EQ(b.loco_te->text(), "TESTLOCO");
    EXPECT_TRUE(BoxTexts().empty());

    // A file that is no cab item says so and leaves nothing to insert.
    Click(b, "broken.cit");
    // The single message names the unreadable file, and nothing can be inserted.
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find("broken.cit"), std::string::npos);
    EXPECT_FALSE(b.OK_button->isEnabled());
}

TEST_F(CabBrowserTest, InsertWritesTheKeyAndShowsTheItem)
{
    TCITbrowse b;
    b.FormShow();
    Click(b, "RE-RUZ125.throttle.cit");
    b.InsertCabItem();
    EXPECT_TRUE(BoxTexts().empty());
    // The new lever gets the next free key, control3, at the insertion point 350:280. The value
    // gives top first, so the widget lands at x 280, y 350.
    EXPECT_EQ(Value("control3"), "RE-RUZ125.throttle, 350:280");
    ASSERT_EQ(CabItems.leverCount, 3);
    EXPECT_EQ(CabItems.levers[2]->pos(), QPoint(280, 350));
    EXPECT_EQ(CabItems.levers[2]->objectName(), "control3");
}

// Gauges of one function all show its value, not only the one inserted last.
TEST_F(CabBrowserTest, TwoSpeedGaugesBothReadTheSpeed)
{
    for (int i = 0; i < 2; ++i) {
        TCITbrowse b;
        b.FormShow();
        Click(b, "RE-RUZ125.speed.cit");
        // Each insert uses a fresh browser; the second speed gauge takes key gauge2.
        b.InsertCabItem();
    }
    EXPECT_TRUE(BoxTexts().empty());
    ASSERT_EQ(CabItems.gaugeCount, 2);
    EXPECT_EQ(Value("gauge2"), "RE-RUZ125.speed, 350:280");
    for (const double speed : {42.0, 17.4}) {
        Physics.speed.value = speed;
        UpdateCabItems();
        // Both gauges show the rounded speed, so 17.4 appears as 17 on each.
        EXPECT_EQ(CabItems.gauges[0]->Progress(), int(std::lround(speed))) << speed;
        EXPECT_EQ(CabItems.gauges[1]->Progress(), int(std::lround(speed))) << speed;
    }
    // Physics is shared state, so the speed is set back after the checks.
    Physics.speed.value = 0.0;
}

TEST_F(CabBrowserTest, InsertOfAMissingFileWritesNothing)
{
    const std::string before = ReadAll(IniPath("RE-RUZ125"));
    TCITbrowse b;
    b.FormShow();
    Click(b, "RE-RUZ125.speed.cit");
    // The file name is built from the model field, so "nosuch" points to RE-RUZ125.nosuch.cit,
    // which does not exist.
    b.model_te->setText("nosuch");
    b.InsertCabItem();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CIT file not found: \r\" " + root.string() +
                                                   "/cab items/RE-RUZ125.nosuch.cit \""});
    // The ini file is byte for byte the same as before, and no gauge was added.
    EXPECT_EQ(ReadAll(IniPath("RE-RUZ125")), before);
    EXPECT_EQ(CabItems.gaugeCount, 0);
}

TEST_F(CabBrowserTest, InsertMenuOpensTheBrowserAndInserts)
{
    ASSERT_TRUE(OnModal<TCITbrowse>([&] { window->Insert1->trigger(); }, [](TCITbrowse& b) {
        Click(b, "RE-RUZ125.speed.cit");
        // OK inserts the clicked file exactly as InsertCabItem does.
        b.OK_button->click();
    }));
    EXPECT_EQ(Value("gauge1"), "RE-RUZ125.speed, 350:280");
    ASSERT_EQ(CabItems.gaugeCount, 1);
    EXPECT_EQ(CabItems.gauges[0]->pos(), QPoint(280, 350));
    EXPECT_EQ(Physics.speed.name, "g1");
}

TEST_F(CabBrowserTest, NewOpensTheDialogOfTheClickedType)
{
    QString title;
    bool browserHidden = false;
    NewFromTheSpeedGauge([&](TGaugeEditForm& f) {
        title = f.editTitle->text();
        // While the gauge dialog is open, the browser is either gone or hidden.
        browserHidden = !window->findChild<TCITbrowse*>() ||
                        window->findChild<TCITbrowse*>()->isHidden();
        f.cancelButton->click();
    });
    EXPECT_EQ(title, "Edit: gauge1 (TGauge)");
    EXPECT_TRUE(browserHidden);
    // Cancelling the new item writes no key and places no gauge.
    EXPECT_EQ(CabItems.gaugeCount, 0);
    EXPECT_EQ(Value("gauge1"), "");
}

// "New" under the function name of an item file that exists asks before replacing it: No
// keeps the dialog open and the file as it was; Yes replaces it.
TEST_F(CabBrowserTest, NewWithTheNameOfAnExistingItemFileAsksFirst)
{
    const fs::path file = root / "cab items" / "RE-RUZ125.speed.cit";
    const std::string before = ReadAll(file);
    const std::string question =
        root.string() + "/cab items/RE-RUZ125.speed.cit already exists. Replace it?";
    // The question asked about replacing the file is answered No on the first run and Yes on the
    // second.
    for (const int answer : {PLAT_ANSWER_NO, PLAT_ANSWER_YES}) {
        SCOPED_TRACE(answer);
        plat_message_box_clear_records();
        bool openAfterOk = false;
        NewFromTheSpeedGauge([&](TGaugeEditForm& f) {
            // The model name "speed" makes the new item's file RE-RUZ125.speed.cit, which already
            // exists.
            f.modelName->setText("speed");
            f.width->setText("30");
            f.height->setText("30");
            f.maxValue->setText("100");
            {
                // The scripted answer is limited to the OK click, so only the replace question
                // receives it.
                const ScopedBoxAnswer click(answer);
                f.okButton->click();
            }
            openAfterOk = f.isVisible();
            if (openAfterOk)
                f.cancelButton->click();
        });
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{question});
        if (answer == PLAT_ANSWER_NO) {
            // Answering No keeps the form open with the file and layout unchanged; the form is
            // then cancelled.
            EXPECT_TRUE(openAfterOk);
            EXPECT_EQ(ReadAll(file), before);
            EXPECT_EQ(CabItems.gaugeCount, 0);
            EXPECT_EQ(Value("gauge1"), "");
        } else {
            EXPECT_FALSE(openAfterOk);
            EXPECT_NE(ReadAll(file), before);
            EXPECT_EQ(CabItems.gaugeCount, 1);
            // Answering Yes replaces the file and inserts gauge1. The first 16 characters,
            // "RE-RUZ125.speed,", check the file part and leave the position unchecked.
            EXPECT_EQ(Value("gauge1").substr(0, 16), "RE-RUZ125.speed,");
        }
    }
    // Changing the item that is saved in that file asks nothing.
    plat_message_box_clear_records();
    // Editing gauge 1, whose own file is that one, and moving it to left 20 raises no question.
    ASSERT_TRUE(OnModal<TGaugeEditForm>([] { EditGaugeItem(1, false); }, [](TGaugeEditForm& f) {
        f.left->setText("20");
        f.okButton->click();
    }));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(CabItems.gauges[0]->x(), 20);
}

}  // namespace
