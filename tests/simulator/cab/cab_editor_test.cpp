// Cab item dialogs: new and changed items saved to their files, cancelled and refused ones not.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "cab/cab_item_editors.h"
#include "cab/cab_item_files.h"
#include "cab/cab_items.h"
#include "editor_fixture.h"
#include "app/main_window.h"
#include "train/brake.h"
#include "train/physics.h"
#include "app/sim_state.h"
#include "cab/traction_model.h"

namespace {

namespace fs = std::filesystem;

// Each test gets the standard TESTLOCO cab from the base: levers control1 to control4, gauges
// gauge1 and gauge2, and one each of push switch, toggle switch and light, laid out on a 793 by
// 524 cab picture.
class CabEditorTest : public EditorTest {
protected:
    // For example, stem "TESTLOCO.speed" reads root/cab items/TESTLOCO.speed.cit, the file a gauge
    // apply writes.
    CitFile ItemFile(const std::string& stem)
    {
        return cit_read_file((root / "cab items" / (stem + ".cit")).string());
    }
    // The arguments run height, width, top, left, but QRect takes left, top, width, height, so
    // Place(f, "brakeAmp", 60, 30, 100, 200) is expected back as QRect(200, 100, 30, 60).
    static void Place(TCabItemForm& form, const char* function, int height, int width, int top,
                      int left)
    {
        form.modelName->setText(function);
        form.height->setText(QString::number(height));
        form.width->setText(QString::number(width));
        form.top->setText(QString::number(top));
        form.left->setText(QString::number(left));
    }
    // The files an apply may write, as they are now.
    std::vector<std::string> Files()
    {
        // The contents are compared whole before and after, so any write that changes a byte is
        // caught. Writes to other item files are not seen here.
        return {ReadAll(IniPath("TESTLOCO")), ReadAll(root / "cab items" / "filenames.txt"),
                ReadAll(root / "cab items" / "TESTLOCO.speed.cit")};
    }
};

TEST_F(CabEditorTest, NewLeverIsSavedWithItsFramesAndReadsBack)
{
    // Frames lev1 to lev4 are filled with 0x101010 times k, so frame index 2 (lev3) is 0x303030,
    // the colour checked on the read-back image list.
    for (int k = 1; k <= 4; ++k) WriteImage("lev" + std::to_string(k), 30, 60, 0x101010 * k);
    QString caption, title;
    ASSERT_TRUE(OnModal<TConEditForm>([] { EditControlItem(5, true); }, [&](TConEditForm& f) {
        caption = f.windowTitle();
        title = f.editTitle->text();
        // Gives the expected geometry left 200, top 100, width 30, height 60, and the ini value
        // "100:200" (top before left).
        Place(f, "brakeAmp", 60, 30, 100, 200);
        f.thumbHeight->setText("10");
        f.thumbWidth->setText("12");
        f.minValue->setText("0");
        f.maxValue->setText("3");
        f.bitmap->setText("lev");
        // Orientation index 1 is read back from the file as vtbVertical.
        f.RadioGroup1->SetItemIndex(1);
        f.okButton->click();
    }));
    EXPECT_EQ(caption, "ControlEdit");
    EXPECT_EQ(title, "Edit: control5 (TrackBar)");
    EXPECT_TRUE(BoxTexts().empty());
    // The cab starts with four levers, so the new control5 sits at index 4.
    ASSERT_EQ(CabItems.leverCount, 5);
    TvexaTracker* lever = CabItems.levers[4];
    EXPECT_EQ(lever->geometry(), QRect(200, 100, 30, 60));
    EXPECT_TRUE(lever->isVisibleTo(window->cab_bkgd));
    EXPECT_EQ(Value("control5"), "TESTLOCO.brakeAmp, 100:200");
    EXPECT_EQ(ImageName("control5"), "lev");

    TvexaTracker read;
    TImageList images;
    ReadLeverItem(ItemFile("TESTLOCO.brakeAmp"), read, images);
    EXPECT_EQ(read.geometry(), QRect(200, 100, 30, 60));
    EXPECT_EQ(read.toolTip(), "brakeAmp");
    EXPECT_EQ(read.Orientation(), vtbVertical);
    EXPECT_EQ(read.TumbHeight(), 10);
    EXPECT_EQ(read.TumbWidth(), 12);
    EXPECT_EQ(read.Minimum(), 0);
    EXPECT_EQ(read.Maximum(), 3);
    ASSERT_EQ(images.frames.size(), 4u);
    EXPECT_EQ(images.frames[2].pixel(5, 5) & 0xFFFFFF, 0x303030u);

    // Reloading from disk shows the ini key and the item file alone rebuild the lever at the same
    // place. The brakeAmp function is then bound to control5, which BrakeAmp.name reports as "c5".
    LoadTractionModel("TESTLOCO");
    ASSERT_EQ(CabItems.leverCount, 5);
    EXPECT_EQ(CabItems.levers[4]->pos(), QPoint(200, 100));
    EXPECT_EQ(BrakeAmp.name, "c5");
}

TEST_F(CabEditorTest, ChangedGaugeFillsAppliesAndReadsBack)
{
    WriteImage("dial", 8, 8, 0x123456);
    TGaugeEditForm form;
    // gauge1 is the speed gauge. Height 120 and width 40 come from its item file, while top 240
    // and left 400 come from its ini entry "240:400", not from the file's own Left 7 and Top 9.
    FillGaugeEdit(form, 1);
    EXPECT_EQ(form.windowTitle(), "GaugeEditForm");
    EXPECT_EQ(form.modelName->text(), "speed");
    EXPECT_EQ(form.height->text(), "120");
    EXPECT_EQ(form.width->text(), "40");
    EXPECT_EQ(form.top->text(), "240");
    EXPECT_EQ(form.left->text(), "400");
    EXPECT_EQ(form.minValue->text(), "0");
    EXPECT_EQ(form.maxValue->text(), "160");
    EXPECT_EQ(form.progress->text(), "0");
    EXPECT_EQ(form.bitmap->text(), "dial");
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), 4);   // 270 needle
    EXPECT_EQ(form.colourGroup1->ItemIndex(), 2);  // white
    EXPECT_EQ(form.colourGroup2->ItemIndex(), 0);  // maroon

    // A range wholly above the old one goes through.
    form.minValue->setText("200");
    form.maxValue->setText("300");
    form.progress->setText("250");
    form.RadioGroup1->SetItemIndex(1);
    form.colourGroup1->SetItemIndex(1);
    form.colourGroup2->SetItemIndex(2);
    form.top->setText("50");
    // The new range 200 to 300 lies wholly above the old maximum of 160, and the initial value 250
    // lies inside it, so the apply is expected to pass.
    ASSERT_TRUE(ApplyGaugeEdit(form, 1));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(Value("gauge1"), "TESTLOCO.speed, 50:400");
    EXPECT_EQ(ImageName("gauge1"), "dial");

    TQuorrGauge read;
    ReadGaugeItem(ItemFile("TESTLOCO.speed"), read);
    // Left 400 is kept from the ini entry and top is the new 50.
    EXPECT_EQ(read.geometry(), QRect(400, 50, 40, 120));
    EXPECT_EQ(read.MinValue(), 200);
    EXPECT_EQ(read.MaxValue(), 300);
    EXPECT_EQ(read.Progress(), 250);
    // Radio index 1 maps to gkVneedle.
    EXPECT_EQ(read.Kind(), gkVneedle);
    // Colour index 1 gives 0x0000FF, the value the light table below names Red. Colour index 2
    // gives 0x800000.
    EXPECT_EQ(read.ForeColor(), 0x0000FFu);
    EXPECT_EQ(read.BackColor(), 0x800000u);
    EXPECT_EQ(read.BackBitmap().pixel(1, 1) & 0xFFFFFF, 0x123456u);
}

// A damaged cab item list is named once when an editor opens; the item shows "default".
TEST_F(CabEditorTest, DamagedCabItemListIsNamedWhenAnEditorOpens)
{
    // The message names the list by this exact path string, so the path is built the same way the
    // editor builds it.
    const std::string list = root.string() + "/cab items/filenames.txt";
    const struct {
        const char* text;
        std::string message;
    } cases[] = {
        {"[filenames]\r\n\x89PNG\x1a\r\ngauge1=dial\r\n\x01\x02\r\n",
         "The cab item list " + list + " is damaged: line 2 (and 1 more) is no \"item=image\" line; such "
         "lines are left out."},
        {"gauge1=dial\r\n", "The cab item list " + list + " has no [filenames] section: every item shows the "
                              "image \"default\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(root / "cab items" / "filenames.txt", std::ios::binary) << c.text;
        // Records are cleared on each pass so that only the message from this fill is compared.
        plat_message_box_clear_records();
        TGaugeEditForm form;
        FillGaugeEdit(form, 1);
        // Exactly one message is expected per fill.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
    }
}

// A new range starting at or above the old maximum is set whole, not cut by the old one.
TEST_F(CabEditorTest, LeverRangeAboveTheOldOneGoesThrough)
{
    // control2 uses the picture name "default", so four frames default1 to default4 are written.
    // This matches its 0 to 3 range (LeverFile(3, 4)).
    for (int k = 1; k <= 4; ++k) WriteImage("default" + std::to_string(k), 30, 60, 0x101010 * k);
    TConEditForm form;
    FillControlEdit(form, 2);
    ASSERT_EQ(form.maxValue->text(), "3");
    // The new minimum 3 equals the old maximum 3. If the old range still bounded the new one, the
    // range would come out cut.
    form.minValue->setText("3");
    form.maxValue->setText("6");
    ASSERT_TRUE(ApplyControlEdit(form, 2));
    EXPECT_EQ(CabItems.levers[1]->Minimum(), 3);
    EXPECT_EQ(CabItems.levers[1]->Maximum(), 6);
}

TEST_F(CabEditorTest, RadioMapsBothWays)
{
    struct KindCase {
        TGaugeKind kind;
        int position;
        TGaugeKind afterOk;
    };
    // Text and pie have no position of their own: they get one after the others, and OK keeps
    // them.
    for (const KindCase& c : {KindCase{gkHneedle, 0, gkHneedle}, {gk90needle, 7, gk90needle},
                              {gk180Lneedle, 6, gk180Lneedle}, {gkPie, 8, gkPie},
                              {gkText, 8, gkText}}) {
        // The kind is set on the widget itself, so the fill has to map that kind to a radio
        // position.
        CabItems.gauges[0]->SetKind(c.kind);
        TGaugeEditForm form;
        FillGaugeEdit(form, 1);
        EXPECT_EQ(form.RadioGroup1->ItemIndex(), c.position) << int(c.kind);
        EXPECT_EQ(form.RadioGroup1->Items()[0], "H needle");
        // The list grows to nine entries only when the current kind is text or pie; otherwise it
        // has the eight fixed positions.
        EXPECT_EQ(form.RadioGroup1->Items().size(), c.position == 8 ? 9 : 8) << int(c.kind);
        // Applying without touching the radio group must keep the kind, including text and pie at
        // position 8.
        ASSERT_TRUE(ApplyGaugeEdit(form, 1));
        EXPECT_EQ(CabItems.gauges[0]->Kind(), c.afterOk) << int(c.kind);
    }
    CabItems.gauges[0]->SetKind(gkPie);
    TGaugeEditForm pie;
    FillGaugeEdit(pie, 1);
    EXPECT_EQ(pie.RadioGroup1->Items()[8], "Pie");
    const std::pair<const char*, TColor> lights[] = {{"Yellow", 0x00FFFF}, {"Red", 0x0000FF},
                                                     {"Green", 0x00FF00}, {"Blue", 0xFF0000},
                                                     {"White", 0xFFFFFF}};
    for (const auto& [name, colour] : lights) {
        TLightForm form;
        FillLightEdit(form, 1);
        // The position is found by name, so this loop does not depend on the order of the light
        // colours in the list.
        form.RadioGroup1->SetItemIndex(int(form.RadioGroup1->Items().indexOf(name)));
        ASSERT_TRUE(ApplyLightEdit(form, 1));
        EXPECT_EQ(CabItems.lights[0]->BrushColor(), colour) << name;
        TLightForm again;
        FillLightEdit(again, 1);
        // Filling again must select the entry of the colour just applied, which shows the colour
        // maps back to the same name.
        EXPECT_EQ(again.RadioGroup1->Items()[again.RadioGroup1->ItemIndex()], name);
    }
}

TEST_F(CabEditorTest, NewSwitchesAndLightAreSaved)
{
    // The picture is 64 wide and 16 high, which the read-back toggle reports as four glyphs over a
    // 64-pixel-wide strip.
    WriteImage("tog", 64, 16, 0x0000FF);

    ASSERT_TRUE(OnModal<TSwitchPushForm>([] { EditSwPushItem(2, true); }, [](TSwitchPushForm& f) {
        EXPECT_EQ(f.windowTitle(), "Switch_Push");
        EXPECT_EQ(f.editTitle->text(), "Edit: swpush2 (TBitBtn)");
        Place(f, "horn", 20, 20, 10, 30);
        // A new push switch starts with the picture name "default".
        EXPECT_EQ(f.bitmap->text(), "default");
        f.okButton->click();
    }));
    ASSERT_TRUE(OnModal<TSwitchTogForm>([] { EditSwTogItem(2, true); }, [](TSwitchTogForm& f) {
        EXPECT_EQ(f.windowTitle(), "SwitchTogForm");
        EXPECT_EQ(f.editTitle->text(), "Edit: swtogg2 (TSpeedButton)");
        Place(f, "sander", 16, 16, 10, 60);
        f.bitmap->setText("tog");
        // Group id 3 is read back as GroupIndex 3.
        f.groupid->setText("3");
        f.okButton->click();
    }));
    ASSERT_TRUE(OnModal<TLightForm>([] { EditLightItem(2, true); }, [](TLightForm& f) {
        EXPECT_EQ(f.windowTitle(), "LightForm");
        EXPECT_EQ(f.editTitle->text(), "Edit: light2 (TShape)");
        EXPECT_EQ(f.RadioGroup1->ItemIndex(), 4);
        EXPECT_EQ(f.okButton->objectName(), "Button2");
        Place(f, "wheelslip", 12, 12, 10, 90);
        // Colour index 2 is saved as Brush.Color 0x00FF00, and shape index 1 is saved as
        // stRectangle.
        f.RadioGroup1->SetItemIndex(2);
        f.shapeRadioGroup->SetItemIndex(1);
        f.okButton->click();
    }));
    // Each reuses the file of an item of its type, so OK asks first (answered Yes).
    const std::string items = root.string() + "/cab items/TESTLOCO.";
    // The horn, sander and wheelslip files already exist for the first switches and light. OK
    // therefore asks once per dialog, and the three prompts appear in the order the dialogs were
    // opened.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(
                              {items + "horn.cit already exists. Replace it?",
                               items + "sander.cit already exists. Replace it?",
                               items + "wheelslip.cit already exists. Replace it?"}));

    TBitBtn push;
    ReadPushSwitchItem(ItemFile("TESTLOCO.horn"), push);
    EXPECT_EQ(push.geometry(), QRect(30, 10, 20, 20));
    EXPECT_EQ(push.Glyph().pixel(2, 2) & 0xFFFFFF, 0x00FF00u);  // the default picture
    EXPECT_EQ(Value("swpush2"), "TESTLOCO.horn, 10:30");
    EXPECT_EQ(ImageName("swpush2"), "");  // "default", the list's own default

    TSpeedButton toggle;
    ReadToggleSwitchItem(ItemFile("TESTLOCO.sander"), toggle);
    EXPECT_EQ(toggle.GroupIndex(), 3);
    EXPECT_TRUE(toggle.AllowAllUp());
    EXPECT_EQ(toggle.NumGlyphs(), 4);
    EXPECT_EQ(toggle.Glyph().width(), 64);
    EXPECT_EQ(Value("swtogg2"), "TESTLOCO.sander, 10:60");

    TShape light;
    ReadLightItem(ItemFile("TESTLOCO.wheelslip"), light);
    EXPECT_EQ(light.BrushColor(), 0x00FF00u);
    EXPECT_EQ(light.Shape(), stRectangle);
    EXPECT_EQ(light.PenWidth(), 2);
    EXPECT_EQ(Value("light2"), "TESTLOCO.wheelslip, 10:90");
    EXPECT_EQ(ImageName("light2"), "");
    // Each count is the one item from the standard cab plus the new one.
    EXPECT_EQ(CabItems.pushCount, 2);
    EXPECT_EQ(CabItems.toggleCount, 2);
    EXPECT_EQ(CabItems.lightCount, 2);
}

// Without the picture file of the name it was filled with an item keeps its own picture; a new
// one says what is missing.
TEST_F(CabEditorTest, MissingPictureKeepsTheItemsOwnOrSaysSo)
{
    // The push switch in the standard cab was filled with the picture name "default", whose
    // picture file is now removed.
    fs::remove(root / "images" / "default.bmp");
    const QImage before = CabItems.pushSwitches[0]->Glyph();
    ASSERT_FALSE(before.isNull());
    TSwitchPushForm form;
    FillSwPushEdit(form, 1);
    ASSERT_EQ(form.bitmap->text(), "default");
    // For an existing item the apply succeeds silently and leaves the glyph it already had.
    ASSERT_TRUE(ApplySwPushEdit(form, 1));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(CabItems.pushSwitches[0]->Glyph(), before);

    // The added item has no picture of its own to fall back on. The apply still succeeds, but it
    // reports the file it could not open and leaves the glyph null.
    CreateSwPushItem(2);
    TSwitchPushForm added;
    FillSwPushEdit(added, 2);
    added.modelName->setText("sander");
    ASSERT_TRUE(ApplySwPushEdit(added, 2));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot open file \"" + root.string() +
                                                   "/images/default.bmp\""});
    EXPECT_TRUE(CabItems.pushSwitches[1]->Glyph().isNull());
}

TEST_F(CabEditorTest, CancelledNewGaugeLeavesCabAndFiles)
{
    // This snapshot is compared after both cancels, so neither cancel may write the ini, the list
    // or the speed item.
    const auto files = Files();
    QString title;
    ASSERT_TRUE(OnModal<TGaugeEditForm>([] { EditGaugeItem(3, true); }, [&](TGaugeEditForm& f) {
        title = f.editTitle->text();
        f.cancelButton->click();
    }));
    EXPECT_EQ(title, "Edit: gauge3 (TGauge)");
    // Only gauge1 and gauge2 exist; the slot for gauge3 stays empty and no widget of that name is
    // left on the cab.
    EXPECT_EQ(CabItems.gaugeCount, 2);
    EXPECT_EQ(CabItems.gauges[2], nullptr);
    EXPECT_EQ(window->cab_bkgd->findChild<QWidget*>("gauge3"), nullptr);
    EXPECT_EQ(Files(), files);

    // Cancel on an existing item changes nothing either.
    ASSERT_TRUE(OnModal<TGaugeEditForm>([] { EditGaugeItem(1, false); }, [](TGaugeEditForm& f) {
        f.width->setText("5");
        f.cancelButton->click();
    }));
    // 40 is the width from the gauge's item file; the typed 5 is dropped.
    EXPECT_EQ(CabItems.gauges[0]->width(), 40);
    EXPECT_EQ(Files(), files);
}

TEST_F(CabEditorTest, BadFieldIsRefusedAndChangesNothing)
{
    const auto files = Files();
    struct Case {
        const char* field;
        std::string text;
        std::string message;
    };
    // The limits for top (0 to 523) and left (0 to 792) are one less than the 524 by 793 cab
    // picture. The minimum is set to 10 for every case, so a maximum of -5 or 10 is not above it,
    // and the initial value must lie from 10 to the old maximum of 160. A 90-character name is
    // shown shortened to its first 24 and last 13 characters.
    const Case cases[] = {
        {"width", "abc", "Width must be a whole number from 0 to 4096."},
        {"width", "12.5", "Width must be a whole number from 0 to 4096."},
        {"width", "99999", "Width must be a whole number from 0 to 4096."},
        {"top", "-5000", "Top must be a whole number from 0 to 523."},
        {"top", "-1", "Top must be a whole number from 0 to 523."},
        {"top", "524", "Top must be a whole number from 0 to 523."},
        {"left", "4096", "Left must be a whole number from 0 to 792."},
        {"left", "793", "Left must be a whole number from 0 to 792."},
        {"maxValue", "", "Maximum value must be a whole number."},
        {"maxValue", "-5", "Minimum must be below maximum."},
        {"maxValue", "10", "Minimum must be below maximum."},
        {"progress", "161", "Initial Value must be a whole number from 10 to 160."},
        {"progress", "9", "Initial Value must be a whole number from 10 to 160."},
        {"modelName", "", "Model name may not be empty."},
        {"modelName", "   ", "Model name may not be empty."},
        {"modelName", "speed, 1",
         "'speed, 1' cannot be a model name: it may not hold , : = \\ or /"},
        {"modelName", std::string(90, 'x'), "'xxxxxxxxxxxxxxxxxxxxxxxx...xxxxxxxxxxxxx' is too long for a model name"},
    };
    for (const Case& c : cases) {
        plat_message_box_clear_records();
        TGaugeEditForm form;
        FillGaugeEdit(form, 1);
        // Height and minimum get valid new values before the bad field. The checks below then show
        // that the good fields are not applied either when another field is refused.
        form.height->setText("77");
        form.minValue->setText("10");
        // The field is found by object name, so each name in the table must be the object name of
        // a QLineEdit on the form.
        form.findChild<QLineEdit*>(c.field)->setText(QString::fromStdString(c.text));
        EXPECT_FALSE(ApplyGaugeEdit(form, 1)) << c.field << " " << c.text;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(Files(), files) << c.field << " " << c.text;
        // The gauge keeps every value, those of the good fields before the bad one too.
        EXPECT_EQ(CabItems.gauges[0]->height(), 120) << c.field << " " << c.text;
        EXPECT_EQ(CabItems.gauges[0]->MinValue(), 0) << c.field << " " << c.text;
    }
}

TEST_F(CabEditorTest, LeverThumbAndRangeAreChecked)
{
    const struct {
        const char* field;
        const char* text;
        std::string message;
    } cases[] = {
        {"thumbHeight", "500", "Thumb height must be a whole number from 0 to 59."},
        {"thumbHeight", "-1", "Thumb height must be a whole number from 0 to 59."},
        {"thumbWidth", "x", "Thumb width must be a whole number from 0 to 4096."},
        {"minValue", "3", "Minimum must be below maximum."},
        {"minValue", "heavy", "Minimum value must be a whole number."},
    };
    const auto files = Files();
    for (const auto& c : cases) {
        plat_message_box_clear_records();
        TConEditForm form;
        FillControlEdit(form, 2);
        // With height 60 the thumb height may be 0 to 59.
        form.height->setText("60");
        // The maximum is set to 3, so a minimum of 3 is not below it.
        form.maxValue->setText("3");
        form.findChild<QLineEdit*>(c.field)->setText(c.text);
        EXPECT_FALSE(ApplyControlEdit(form, 2)) << c.field << " " << c.text;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(Files(), files);
    }
}

// OK on a bad field leaves the dialog open with what was typed; Cancel then leaves all as it was.
TEST_F(CabEditorTest, BadFieldKeepsTheDialogAndItsText)
{
    const auto files = Files();
    bool openAfterOk = false;
    QString typed;
    ASSERT_TRUE(OnModal<TGaugeEditForm>([] { EditGaugeItem(1, false); }, [&](TGaugeEditForm& f) {
        f.height->setText("80");
        f.maxValue->setText("ten");
        f.okButton->click();
        // Checked before Cancel is clicked: OK with a bad field must not close the dialog or clear
        // the typed text.
        openAfterOk = f.isVisible();
        typed = f.maxValue->text();
        f.cancelButton->click();
    }));
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(typed, "ten");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Maximum value must be a whole number."});
    EXPECT_EQ(CabItems.gauges[0]->height(), 120);
    EXPECT_EQ(Files(), files);
}

// A place outside the cab, where the item could not be selected again, and a lever picture
// with a frame missing are refused through the dialog: it stays open, the files as they were.
TEST_F(CabEditorTest, PlaceOutsideTheCabAndMissingLeverFrameKeepTheDialog)
{
    // Sixteen frames, ruz_power1 to ruz_power16, enough for a range of 0 to 15 but not 0 to 16.
    for (int k = 1; k <= 16; ++k) WriteImage("ruz_power" + std::to_string(k), 30, 60, 0x0F0F0F * k);
    const auto lever = [&] {
        // control1 uses the throttle-brake item, so its file is watched along with the list and
        // the ini.
        return std::vector<std::string>{ReadAll(root / "cab items" / "TESTLOCO.throttle-brake.cit"),
                                        ReadAll(root / "cab items" / "filenames.txt"),
                                        ReadAll(IniPath("TESTLOCO"))};
    };
    const auto before = lever();
    const struct {
        const char* field;
        const char* text;
        const char* message;
    } cases[] = {
        {"top", "4096", "Top must be a whole number from 0 to 523."},
        {"left", "1000", "Left must be a whole number from 0 to 792."},
        {"bitmap", "ruz_power", "Cannot open imagelist file: ruz_power17"},
        {"bitmap", "no_such_lever", "Cannot open imagelist file: no_such_lever1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        plat_message_box_clear_records();
        bool openAfterOk = false;
        ASSERT_TRUE(OnModal<TConEditForm>([] { EditControlItem(1, false); }, [&](TConEditForm& f) {
            f.bitmap->setText("ruz_power");
            f.minValue->setText("0");
            f.maxValue->setText("15");
            f.findChild<QLineEdit*>(c.field)->setText(c.text);
            // With a maximum of 16 the lever needs seventeen frames, and the first one it cannot
            // open is ruz_power17. With no_such_lever, the very first frame, no_such_lever1,
            // fails.
            if (std::string(c.text) == "ruz_power")
                f.maxValue->setText("16");
            f.okButton->click();
            openAfterOk = f.isVisible();
            f.cancelButton->click();
        }));
        EXPECT_TRUE(openAfterOk);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(lever(), before);
        // 16 is still the maximum from the lever's item file (LeverFile(16, 17)), so nothing was
        // applied.
        EXPECT_EQ(CabItems.levers[0]->Maximum(), 16);
    }
    // With all sixteen frames there, the lever of sixteen values goes through.
    ASSERT_TRUE(OnModal<TConEditForm>([] { EditControlItem(1, false); }, [](TConEditForm& f) {
        f.bitmap->setText("ruz_power");
        f.minValue->setText("0");
        f.maxValue->setText("15");
        f.okButton->click();
    }));
    EXPECT_EQ(ImageName("control1"), "ruz_power");
    EXPECT_EQ(CabItems.levers[0]->Maximum(), 15);
}

// A picture name the dialog was not filled with must name a picture in the cab item images:
// another is refused through the dialog, which stays open with it, and nothing is written.
TEST_F(CabEditorTest, UnknownPictureNameIsRefusedAndNothingIsWritten)
{
    WriteImage("knob", 8, 8, 0x112233);
    // The gauge, push switch and toggle item files are all watched, since each case opens one of
    // those dialogs.
    const auto files = [&] {
        return std::vector<std::string>{ReadAll(root / "cab items" / "filenames.txt"), ReadAll(IniPath("TESTLOCO")),
                                        ReadAll(root / "cab items" / "TESTLOCO.speed.cit"),
                                        ReadAll(root / "cab items" / "TESTLOCO.horn.cit"),
                                        ReadAll(root / "cab items" / "TESTLOCO.sander.cit")};
    };
    const auto before = files();
    const std::string images = root.string() + "/cab items/images/";
    const struct {
        std::function<void()> open;
        std::string text;
        std::string message;
    } cases[] = {
        {[] { EditGaugeItem(1, false); }, "nosuchbitmap",
         "BackBitmap name \"nosuchbitmap\" names no picture: \"" + images + "nosuchbitmap.bmp\" was not found."},
        {[] { EditGaugeItem(1, false); }, " ", "BackBitmap name may not be empty."},
        {[] { EditSwPushItem(1, false); }, "nosuchbitmap",
         "BackBitmap file \"nosuchbitmap\" names no picture: \"" + images + "nosuchbitmap.bmp\" was not found."},
        {[] { EditSwTogItem(1, false); }, std::string(60, 'q'),
         "BackBitmap name \"qqqqqqqqqqqqqqqqqqqqqqqq...qqqqqqqqqqqqq\" names no picture: \"" + images +
             "qqqqqqqqqqqqqqqqqqqqqqqq...qqqqqqqqq.bmp\" was not found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        plat_message_box_clear_records();
        bool openAfterOk = false;
        QString typed;
        // Opening as the common TCabItemForm lets one handler serve the gauge, push and toggle
        // dialogs. The bitmap field is found by its object name.
        ASSERT_TRUE(OnModal<TCabItemForm>(c.open, [&](TCabItemForm& f) {
            auto* bitmap = f.findChild<QLineEdit*>("bitmap");
            bitmap->setText(QString::fromStdString(c.text));
            f.okButton->click();
            openAfterOk = f.isVisible();
            typed = bitmap->text();
            f.cancelButton->click();
        }));
        EXPECT_TRUE(openAfterOk);
        EXPECT_EQ(typed.toStdString(), c.text);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(files(), before);
    }
    // A picture that is there goes through, in another letter case too, and the list names it.
    plat_message_box_clear_records();
    ASSERT_TRUE(OnModal<TSwitchPushForm>([] { EditSwPushItem(1, false); }, [](TSwitchPushForm& f) {
        // The picture was written as "knob"; the upper-case name still finds it, and the list
        // keeps the name as typed.
        f.bitmap->setText("KNOB");
        f.okButton->click();
    }));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(ImageName("swpush1"), "KNOB");
    EXPECT_EQ(CabItems.pushSwitches[0]->Glyph().pixel(1, 1) & 0xFFFFFF, 0x112233u);
}

// A new item without a function name is refused: no file, no key, no item.
TEST_F(CabEditorTest, NewItemWithoutModelNameIsRefused)
{
    const auto list = ReadAll(root / "cab items" / "filenames.txt");
    const auto ini = ReadAll(IniPath("TESTLOCO"));
    bool openAfterOk = false;
    ASSERT_TRUE(OnModal<TSwitchPushForm>([] { EditSwPushItem(2, true); }, [&](TSwitchPushForm& f) {
        EXPECT_EQ(f.modelName->text(), "");
        // A name of only a space counts as empty.
        Place(f, " ", 20, 20, 10, 30);
        f.okButton->click();
        openAfterOk = f.isVisible();
        f.cancelButton->click();
    }));
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Model name may not be empty."});
    EXPECT_EQ(ReadAll(IniPath("TESTLOCO")), ini);
    EXPECT_EQ(ReadAll(root / "cab items" / "filenames.txt"), list);
    // An empty name would make a file stem such as "TESTLOCO." plus ".cit", giving a name with
    // "..". No such file may appear.
    for (const auto& entry : fs::directory_iterator(root / "cab items"))
        EXPECT_EQ(entry.path().filename().string().find(".."), std::string::npos) << entry.path();
    EXPECT_EQ(CabItems.pushCount, 1);
    EXPECT_EQ(CabItems.pushSwitches[1], nullptr);
}

TEST_F(CabEditorTest, EleventhItemIsRefused)
{
    // The limit is ten items of a type, so no dialog is expected for control11, and the lever
    // count stays at the four from the standard cab.
    EXPECT_FALSE(OnModal<TConEditForm>([] { EditControlItem(11, true); },
                                       [](TConEditForm& f) { f.cancelButton->click(); }));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "Cab item control11 not loaded: at most 10 items of a type."});
    EXPECT_EQ(CabItems.leverCount, 4);
}

TEST_F(CabEditorTest, EditMenuOpensTheSelectedItemsDialog)
{
    EXPECT_TRUE(window->CIT_menu->menuAction()->isEnabled());
    EXPECT_TRUE(window->Insert1->isEnabled());
    EXPECT_TRUE(window->Edit_menu->isEnabled());

    // Nothing selected: nothing opens, and a message says why.
    EXPECT_FALSE(OnModal<QDialog>([&] { window->Edit_menu->trigger(); },
                                  [](QDialog& d) { d.reject(); }));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "No cab item is selected: click one with the right mouse button first."});
    plat_message_box_clear_records();

    QWidget* gauge = CabItems.gauges[1];
    // A right press and release at the centre of gauge2 select it for the Edit menu.
    EditorRightButtonDown(gauge->geometry().center());
    EditorRightButtonUp(gauge->geometry().center());
    ASSERT_EQ(SelectedCabItem(), gauge);
    QString title;
    ASSERT_TRUE(OnModal<TGaugeEditForm>([&] { window->Edit_menu->trigger(); },
                                        [&](TGaugeEditForm& f) {
                                            title = f.editTitle->text();
                                            f.left->setText("300");
                                            f.okButton->click();
                                        }));
    EXPECT_EQ(title, "Edit: gauge2 (TGauge)");
    EXPECT_TRUE(SelectedCabItemPlaced());
    EXPECT_EQ(gauge->x(), 300);
    // After the move, the selection frame is drawn 5 pixels outside the gauge on every side.
    EXPECT_EQ(ItemFrameRect(), gauge->geometry().adjusted(-5, -5, 5, 5));
    // Top 240 is kept from gauge2's ini entry and left becomes 300.
    EXPECT_EQ(Value("gauge2"), "TESTLOCO.BPpress, 240:300");
}

}  // namespace
