// The cab layout editor: selecting, moving and saving an item's position.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "app/ini_file.h"
#include "app/main_window.h"
#include "app/sim_state.h"
#include "cab/cab_items.h"
#include "cab/cab_layout.h"
#include "cab/traction_model.h"
#include "cab_fixture.h"
#include "train/physics.h"
#include "train/vehicle.h"

namespace {

// Every test here starts in editor mode on the standard model. It therefore finds the gauges,
// levers and lights of WriteStandardModel already loaded.
class CabLayoutTest : public CabTest {
protected:
    void SetUp() override
    {
        CabTest::SetUp();
        // The model files have to exist before EditCabLayout, which loads them.
        WriteStandardModel();
        EditCabLayout("TESTLOCO");
    }
    // Reads a key back from the model's INI file on disk. An absent key gives "", which lets a
    // test tell a write that never happened.
    std::string Value(const std::string& key)
    {
        return TIniFile(IniPath("TESTLOCO")).ReadString("cab layout", key, "");
    }
    void Send(QWidget* target, QEvent::Type type, QPoint cabPos, Qt::MouseButton button)
    {
        // cabPos is taken in cab background coordinates and mapped into the target's own, so one
        // point works for a child item and for the background.
        const QPoint local = target->mapFrom(window->cab_bkgd, cabPos);
        // A release reports no button held any more, while a press reports the button as held.
        // sendEvent delivers the event through the widget's normal event path.
        QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
};

TEST_F(CabLayoutTest, EditorModeShowsTheModelForEditing)
{
    EXPECT_TRUE(SimState.editorMode);
    EXPECT_EQ(window->windowTitle(), "Editor mode: TESTLOCO");
    EXPECT_EQ(window->ThreeDPanel->text(), "To relocatate cab item, do \"Right-Click\" ");
    EXPECT_TRUE(window->Button1->isVisibleTo(window.get()));
    EXPECT_TRUE(window->CIT_menu->menuAction()->isEnabled());
    EXPECT_FALSE(window->LoadSituation1->isEnabled());
    EXPECT_FALSE(window->SelectTrain1->isEnabled());
    // The standard model has two gauges, speed and BPpress.
    EXPECT_EQ(CabItems.gaugeCount, 2);
}

TEST_F(CabLayoutTest, LeavingTheEditorShowsDriveModeAgain)
{
    // Drive mode needs a consist whose first vehicle names the model. The consist is cleared again
    // at the end, so later tests start with an empty one.
    TVehicleRec loco;
    loco.name = "TESTLOCO";
    loco.mass = 80;
    loco.length = 20;
    ClearConsist(Consist);
    AddVehicle(Consist, 0, loco);
    SetupDriveMode();  // as loading another situation does
    EXPECT_EQ(window->ThreeDPanel->text().toStdString(), "Select 'Start Sim' from the File menu");
    EXPECT_EQ(window->windowTitle().toStdString(), "TESTLOCO: Ready");

    // Leaving by "Start Sim": the panel no longer asks for a right-click while driving.
    EditCabLayout("TESTLOCO");
    // The first call starts the sim and the second stops it, leaving the window as it was.
    window->StartStopSim();
    EXPECT_EQ(window->ThreeDPanel->text().toStdString(), "Select 'Start Sim' from the File menu");
    EXPECT_EQ(window->windowTitle().toStdString(), "TESTLOCO: Sim running . . .");
    window->StartStopSim();
    ClearConsist(Consist);
}

TEST_F(CabLayoutTest, CabItemsMenuOpensInTheEditorAfterARun)
{
    TVehicleRec loco;
    loco.name = "TESTLOCO";
    loco.mass = 80;
    loco.length = 20;
    ClearConsist(Consist);
    AddVehicle(Consist, 0, loco);
    window->StartStopSim();
    // While the sim runs, the cab item menu is disabled. The later EditCabLayout must enable it
    // again.
    EXPECT_FALSE(window->CIT_menu->menuAction()->isEnabled());
    window->StartStopSim();
    ClearConsist(Consist);

    EditCabLayout("TESTLOCO");
    EXPECT_TRUE(window->CIT_menu->menuAction()->isEnabled());
    EXPECT_TRUE(window->CIT_menu->isEnabled());
    EXPECT_TRUE(window->Insert1->isEnabled());
    EXPECT_TRUE(window->Edit_menu->isEnabled());
}

TEST_F(CabLayoutTest, MovedItemKeepsItsPlaceAfterReload)
{
    QWidget* gauge = CabItems.gauges[0];
    const QPoint on = gauge->geometry().center();
    // A press and a release on the same point select the item under it. Selection alone leaves it
    // unplaced, framed 5 pixels beyond its geometry on every side.
    EditorRightButtonDown(on);
    EditorRightButtonUp(on);
    ASSERT_EQ(SelectedCabItem(), gauge);
    EXPECT_FALSE(SelectedCabItemPlaced());
    EXPECT_EQ(ItemFrameRect(), gauge->geometry().adjusted(-5, -5, 5, 5));

    // A move only follows the mouse; it is the press flagged true that drops the item.
    CabPictureMouseMove(QPoint(100, 250));
    EXPECT_FALSE(SelectedCabItemPlaced());
    CabPictureMouseDown(QPoint(120, 300), true);
    EXPECT_TRUE(SelectedCabItemPlaced());
    EXPECT_EQ(gauge->pos(), QPoint(120, 300));
    // Keys are stored as "item, top:left", so the position (120, 300) is written as 300:120. The
    // other gauge's key stays as it was.
    EXPECT_EQ(Value("gauge1"), "TESTLOCO.speed, 300:120");
    EXPECT_EQ(Value("gauge2"), "TESTLOCO.BPpress, 240:520");
    EXPECT_EQ(window->windowTitle(), "TESTLOCO: Edit mode - Mouse  top: 300 left: 120");

    // A second drop without a new selection moves nothing.
    CabPictureMouseDown(QPoint(10, 10), true);
    // Once placed, the item needs a new right-click selection before another press moves it.
    EXPECT_EQ(gauge->pos(), QPoint(120, 300));

    // Reloading the model reads the saved key back, so the gauge comes up at its new place.
    LoadTractionModel("TESTLOCO");
    EXPECT_EQ(CabItems.gauges[0]->pos(), QPoint(120, 300));
    EXPECT_EQ(Physics.speed.name, "g1");
}

TEST_F(CabLayoutTest, OnlyCabItemsCanBeSelected)
{
    const QPoint panel = window->ThreeDPanel->geometry().center();
    EditorRightButtonDown(panel);
    EditorRightButtonUp(panel);
    EXPECT_EQ(SelectedCabItem(), nullptr);
    // Bare cab background with no item under it.
    const QPoint bare(780, 510);
    EditorRightButtonDown(bare);
    EditorRightButtonUp(bare);
    EXPECT_EQ(SelectedCabItem(), nullptr);
    // Pressed on one item and released on another: nothing.
    EditorRightButtonDown(CabItems.levers[0]->geometry().center());
    EditorRightButtonUp(CabItems.gauges[0]->geometry().center());
    EXPECT_EQ(SelectedCabItem(), nullptr);
}

// Pictures, clocks, panels and memos stay put; any other control on the cab can be moved.
TEST_F(CabLayoutTest, AnyControlButPictureClockPanelAndMemoCanBeSelected)
{
    // The clock key "analog, 400:700" puts the clock at top 400, left 700, so (730, 430) lies on
    // it.
    ASSERT_TRUE(WriteCabLayoutKey(IniPath("TESTLOCO"), "clock", "analog, 400:700"));
    std::vector<std::string> faults;
    LoadCabClock(TIniFile(IniPath("TESTLOCO")), &faults);
    EXPECT_TRUE(faults.empty());
    const auto select = [](QPoint at) {
        EditorRightButtonDown(at);
        EditorRightButtonUp(at);
        return SelectedCabItem();
    };
    EXPECT_EQ(select(QPoint(730, 430)), nullptr);  // the analogue clock
    EXPECT_EQ(select(window->ThreeDPanel->geometry().center()), nullptr);
    ASSERT_FALSE(window->Button1->isHidden());  // shown in editor mode
    EXPECT_EQ(select(window->Button1->geometry().center()), window->Button1);
    // (650, 100) lies on the info box label, a label that is neither a picture, a clock, a panel
    // nor a memo, so it can be selected.
    EXPECT_EQ(select(QPoint(650, 100)), window->InfoBoxLabel1);
    EXPECT_EQ(select(CabItems.gauges[0]->geometry().center()), CabItems.gauges[0]);
}

TEST_F(CabLayoutTest, MouseEventsThroughTheMessageHookMoveAnItem)
{
    TShape* light = CabItems.lights[0];
    const QPoint on = light->geometry().center();
    // Sending real mouse events to the widgets, rather than calling the editor functions directly,
    // checks that editor mode routes item and background clicks to the editor.
    Send(light, QEvent::MouseButtonPress, on, Qt::RightButton);
    Send(light, QEvent::MouseButtonRelease, on, Qt::RightButton);
    ASSERT_EQ(SelectedCabItem(), static_cast<QWidget*>(light));
    const QPoint drop(300, 420);
    Send(window->cab_bkgd, QEvent::MouseButtonPress, drop, Qt::RightButton);
    Send(window->cab_bkgd, QEvent::MouseButtonRelease, drop, Qt::RightButton);
    EXPECT_EQ(light->pos(), drop);
    // The drop (300, 420) is stored top first as 420:300.
    EXPECT_EQ(Value("light1"), "TESTLOCO.wheelslip, 420:300");
    EXPECT_EQ(SelectedCabItem(), static_cast<QWidget*>(light));
    EXPECT_TRUE(SelectedCabItemPlaced());

    // Drive mode takes the hook away again.
    TVehicleRec loco;
    loco.name = "TESTLOCO";
    ClearConsist(Consist);
    AddVehicle(Consist, 0, loco);
    SetupDriveMode();
    ClearConsist(Consist);
    EXPECT_FALSE(SimState.editorMode);
    EXPECT_EQ(SelectedCabItem(), nullptr);
    // Drive mode may rebuild the items, so the light is looked up again before it is clicked.
    light = CabItems.lights[0];
    Send(light, QEvent::MouseButtonPress, light->geometry().center(), Qt::RightButton);
    Send(light, QEvent::MouseButtonRelease, light->geometry().center(), Qt::RightButton);
    EXPECT_EQ(SelectedCabItem(), nullptr);
}

TEST_F(CabLayoutTest, ItemPositionOfANullKeyIsNotWritten)
{
    // No gauge9 key exists in the INI, so nothing is written and no key is made.
    SaveItemPosition("gauge9", 1, 2);
    EXPECT_EQ(Value("gauge9"), "");
    // The existing key keeps its item name and only the position changes. The arguments 15 and 25
    // come out as 25:15.
    SaveItemPosition("control2", 15, 25);
    EXPECT_EQ(Value("control2"), "TESTLOCO.reverser, 25:15");
}

}  // namespace
