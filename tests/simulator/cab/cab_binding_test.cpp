// Cab items: loading, binding by function name, the per-second exchange and the lever maps.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <filesystem>
#include <fstream>
#include <initializer_list>

#include "app/ini_file.h"
#include "app/main_window.h"
#include "app/sim_hooks.h"
#include "app/sim_state.h"
#include "cab/cab_item_files.h"
#include "cab/cab_items.h"
#include "cab/traction_model.h"
#include "cab_fixture.h"
#include "train/brake.h"
#include "train/physics.h"
#include "train/vehicle.h"

namespace {

class CabBindingTest : public CabTest {
protected:
    // Writes the standard model files for the given traction and brake types, loads the layout
    // "TESTLOCO" and requires four levers. An ASSERT in a void helper ends only this helper, so
    // the calling test carries on after a failed load.
    void LoadStandard(const std::string& traction = "ELE", const std::string& brake = "auto")
    {
        WriteStandardModel(traction, brake);
        LoadTractionModel("TESTLOCO");
        ASSERT_EQ(CabItems.leverCount, 4);
    }
    // Lever numbers are one-based: Lever(1) is levers[0]. In the standard layout, lever 1 is bound
    // to throttle, 2 to reverser, 3 to autobrake and 4 to indbrake.
    TvexaTracker* Lever(int n) { return CabItems.levers[size_t(n - 1)]; }

    // One expected row: the brake lever's handle value, and the valve position and reduction that
    // this handle must produce.
    struct BrakeStep {
        int handle, valve;
        double reduction;
    };
    // Each handle of the brake lever (the third) gives its valve position and reduction.
    void ExpectBrakeSteps(std::initializer_list<BrakeStep> steps)
    {
        for (const BrakeStep& step : steps) {
            // The reduction is cleared before each step so that a step which sets no reduction
            // reads 0 and does not keep the previous step's value (for example 25 left over from a
            // service step).
            Brake.reduction = 0;
            Lever(3)->SetValue(step.handle);
            UpdateCabItems();
            EXPECT_EQ(BrakeValve, step.valve) << step.handle;
            EXPECT_EQ(Brake.reduction, step.reduction) << step.handle;
        }
    }
};

TEST_F(CabBindingTest, FunctionNamesBindTheirVariables)
{
    // Several function names share one slot: "throttle-brake", "throttle" and "controller" all
    // bind Physics.throttle.
    const struct {
        const char* function;
        TSimSlot* slot;
    } cases[] = {{"throttle-brake", &Physics.throttle}, {"throttle", &Physics.throttle},
                 {"controller", &Physics.throttle},     {"reverser", &Physics.reverser},
                 {"autobrake", &AutoBrake},             {"indbrake", &IndBrake},
                 {"speed", &Physics.speed},             {"wheelslip", &Physics.wheelslip},
                 {"motorAmp", &Physics.motorAmp},       {"BPpress", &Brake.BP},
                 {"BCpress", &Brake.BC},                {"ERpress", &Brake.ER},
                 {"MRpress", &Brake.MR},                {"BPflow", &Brake.FLOW},
                 {"horn", &Horn},                       {"sander", &Physics.sander},
                 {"brakeAmp", &BrakeAmp},               {"lineVolt", &Physics.lineVolt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        // Every listed name is accepted and writes the item name into its slot.
        EXPECT_TRUE(BindSimVariable(c.function, "g7"));
        EXPECT_EQ(c.slot->name, "g7");
    }
    EXPECT_FALSE(BindSimVariable("Speed", "g1"));  // names compare with case
    EXPECT_FALSE(BindSimVariable("", "g1"));
    // The two refused binds leave the earlier name on the speed slot unchanged.
    EXPECT_EQ(Physics.speed.name, "g7");
    BindSimVariable("speed", "g10xyz");
    EXPECT_EQ(Physics.speed.name, "g10x");  // at most 4 characters
}

TEST_F(CabBindingTest, LoadedItemsArePlacedNamedAndBound)
{
    LoadStandard();
    EXPECT_EQ(CabItems.gaugeCount, 2);
    EXPECT_EQ(CabItems.pushCount, 1);
    EXPECT_EQ(CabItems.toggleCount, 1);
    EXPECT_EQ(CabItems.lightCount, 1);
    EXPECT_EQ(Lever(1)->objectName(), "control1");
    EXPECT_EQ(Lever(1)->pos(), QPoint(50, 300));  // the value gives top before left
    EXPECT_EQ(Lever(1)->toolTip(), "throttle-brake");
    // Cab items are children of the cab background widget, so their positions are relative to that
    // widget.
    EXPECT_EQ(Lever(1)->parentWidget(), static_cast<QWidget*>(window->cab_bkgd));
    EXPECT_EQ(CabItems.gauges[1]->objectName(), "gauge2");
    EXPECT_EQ(CabItems.gauges[1]->geometry(), QRect(520, 240, 40, 120));
    EXPECT_EQ(CabItems.gauges[1]->MaxValue(), 160);
    EXPECT_EQ(CabItems.lights[0]->Shape(), stCircle);
    EXPECT_EQ(Physics.throttle.name, "c1");
    EXPECT_EQ(Physics.reverser.name, "c2");
    EXPECT_EQ(AutoBrake.name, "c3");
    EXPECT_EQ(IndBrake.name, "c4");
    EXPECT_EQ(Physics.speed.name, "g1");
    EXPECT_EQ(Brake.BP.name, "g2");
    EXPECT_EQ(Horn.name, "p1");
    EXPECT_EQ(Physics.sander.name, "t1");
    EXPECT_EQ(Physics.wheelslip.name, "l1");
    // A clean load raises no message box.
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(CabBindingTest, GaugesShowTheirSlotsAfterTheUpdate)
{
    LoadStandard();
    Physics.speed.value = 42.6;
    Brake.BP.value = 300;  // beyond the scale: the gauge keeps to its maximum
    UpdateCabItems();
    // The gauge shows the slot value rounded: 42.6 appears as 43.
    EXPECT_EQ(CabItems.gauges[0]->Progress(), 43);
    EXPECT_EQ(CabItems.gauges[1]->Progress(), 160);
    EXPECT_DOUBLE_EQ(Physics.speed.value, 42.6);  // shown, not read back
}

// Load Situation while stopped: the cab shows the new situation's values before "Start Sim".
TEST_F(CabBindingTest, DriveModeShowsTheNewRunOnTheCabAtOnce)
{
    // A one-vehicle consist named after the loaded model, with a speed and a clock already shown,
    // is the state before the new situation is set up.
    LoadStandard();
    Consist.count = 1;
    Consist.recs[0].name = "TESTLOCO";
    Physics.speed.value = 42.6;
    // The clock is a fraction of a day: (17*60+5)/1440 is 17:05, which the digital clock shows as
    // "17:05:00".
    SimState.clock = (17 * 60 + 5) / 1440.0;
    UpdateCabItems();
    ShowSimClock();
    ASSERT_EQ(CabItems.gauges[0]->Progress(), 43);
    const QLabel* clock = window->findChild<QLabel*>("digital_clock");
    ASSERT_NE(clock, nullptr);
    ASSERT_EQ(clock->text(), "17:05:00");

    SimState.startHour = 7;  // the loaded situation's start
    SimState.startMinute = 30;
    SetupDriveMode();
    // SetupDriveMode refreshes the cab: the speed gauge drops back to 0 and the clock shows the
    // situation's start time, without waiting for the simulation to start.
    EXPECT_EQ(CabItems.gauges[0]->Progress(), 0);
    EXPECT_EQ(clock->text(), "07:30:00");
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(CabBindingTest, SwitchesAreReadIntoTheirSlots)
{
    LoadStandard();
    // A toggle switch that is held down reads 1 into its bound slot (sander), and 0 once released.
    CabItems.toggleSwitches[0]->SetDown(true);
    UpdateCabItems();
    EXPECT_EQ(Physics.sander.value, 1.0);
    CabItems.toggleSwitches[0]->SetDown(false);
    UpdateCabItems();
    EXPECT_EQ(Physics.sander.value, 0.0);

    // The push switch reads 1 only while it is held; the horn is then reset.
    TBitBtn* horn = CabItems.pushSwitches[0];
    // The point (5, 5) lies inside the button, so the press lands on the horn itself.
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, horn->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(horn, &press);
    // The press marks the button through its Tag, and UpdateSimSlot reads that mark into the Horn
    // slot.
    EXPECT_EQ(horn->Tag(), 1);
    UpdateSimSlot(Horn);
    EXPECT_EQ(Horn.value, 1.0);
    // UpdateCabItems then resets the horn to 0, even though the button is still held.
    UpdateCabItems();
    EXPECT_EQ(Horn.value, 0.0);
    QMouseEvent release(QEvent::MouseButtonRelease, at, horn->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(horn, &release);
    // After the release, reading the slot again gives 0.
    UpdateSimSlot(Horn);
    EXPECT_EQ(Horn.value, 0.0);
}

TEST_F(CabBindingTest, LightsSwitchWithinTheirColourPairs)
{
    LoadStandard();
    TShape* light = CabItems.lights[0];
    const struct {
        TColor from;
        double value;
        TColor to;
    } cases[] = {{0x00FFFF, 0.0, 0x008080}, {0x00FFFF, 0.4, 0x008080}, {0x00FFFF, 2.0, 0x00FFFF},
                 {0x008080, 1.0, 0x00FFFF}, {0x0000FF, 0.0, 0x000080}, {0x008000, 0.0, 0x00FF00},
                 {0xFF0000, 0.0, 0x800000}, {0xFFFFFF, 0.0, 0x808080}, {0x123456, 0.0, 0x123456},
                 {0x0000FF, 1.0, 0x0000FF}};
    for (const auto& c : cases) {
        light->SetBrushColor(c.from);
        SetLightItem(light, c.value);
        EXPECT_EQ(light->BrushColor(), c.to) << std::hex << c.from << " " << c.value;
    }
    // Bound to wheel slip: the update shows the slot.
    light->SetBrushColor(0x000080);
    Physics.wheelslip.value = 1;
    UpdateCabItems();
    EXPECT_EQ(light->BrushColor(), 0x0000FFu);
}

TEST_F(CabBindingTest, TestLightsSwapEveryVisibleLight)
{
    LoadStandard();
    // Each call swaps every visible light to the other member of its pair: bright red goes to dim
    // and then back.
    CycleTestLights();
    EXPECT_EQ(CabItems.lights[0]->BrushColor(), 0x000080u);
    CycleTestLights();
    EXPECT_EQ(CabItems.lights[0]->BrushColor(), 0x0000FFu);
    // A hidden light is skipped, so it stays bright.
    CabItems.lights[0]->hide();
    CycleTestLights();
    EXPECT_EQ(CabItems.lights[0]->BrushColor(), 0x0000FFu);
}

TEST_F(CabBindingTest, ElectricLeverGivesNotchesAboveEightAndDynamicBrakeBelow)
{
    LoadStandard("ELE");
    const struct {
        int lever;
        double throttle, dynamic;
    } cases[] = {{8, 0, 0}, {12, 4, 0}, {3, 0, 5}, {0, 0, 8}, {16, 8, 0}};
    for (const auto& c : cases) {
        Lever(1)->SetValue(c.lever);
        UpdateCabItems();
        EXPECT_EQ(Physics.throttle.value, c.throttle) << c.lever;
        EXPECT_EQ(DynBrakeLevel.value, c.dynamic) << c.lever;
    }
    // The update also sets the line voltage for an electric model; only its rough range is
    // checked.
    EXPECT_NEAR(Physics.lineVolt.value, 25.0, 8.0);
}

TEST_F(CabBindingTest, DieselLeverIsOneAboveTheNotch)
{
    LoadStandard("DEL");
    // With diesel traction, lever value 5 gives notch 4. The independent brake lever (4) passes
    // its value of 3 straight to IndBrake.
    Lever(1)->SetValue(5);
    Lever(4)->SetValue(3);
    UpdateCabItems();
    EXPECT_EQ(Physics.throttle.value, 4);
    EXPECT_EQ(IndBrake.value, 3);
}

TEST_F(CabBindingTest, SubwayLeverMapsToNotchesAndBrakeSteps)
{
    LoadStandard("SUB", "ep");
    const struct {
        int lever;
        double throttle, autobrake;
        int valve;
        double reduction;
    } cases[] = {{4, 0, 0, bvRelease, 0},  {3, 2, 0, bvRelease, 0},  {1, 8, 0, bvRelease, 0},
                 {6, 0, 2, bvService, 10}, {8, 0, 4, bvService, 25}, {5, 0, 1, bvService, 5}};
    for (const auto& c : cases) {
        Brake.reduction = 0;
        Lever(1)->SetValue(c.lever);
        UpdateCabItems();
        EXPECT_EQ(Physics.throttle.value, c.throttle) << c.lever;
        EXPECT_EQ(AutoBrake.value, c.autobrake) << c.lever;
        EXPECT_EQ(DynBrakeLevel.value, 2 * c.autobrake) << c.lever;
        EXPECT_EQ(IndBrake.value, 0) << c.lever;
        EXPECT_EQ(BrakeValve, c.valve) << c.lever;
        EXPECT_EQ(Brake.reduction, c.reduction) << c.lever;
    }
}

TEST_F(CabBindingTest, WithoutEpBrakeTheHandleStepsDecideTheValve)
{
    LoadStandard("SUB", "auto");
    // With the automatic brake rather than ep, the same lever value gives the running position
    // instead of service.
    Lever(1)->SetValue(6);  // automatic brake handle 2: running
    UpdateCabItems();
    EXPECT_EQ(BrakeValve, bvRunning);

    // The first layout is freed before the second load, so LoadStandard can again count exactly
    // four levers.
    FreeCabItems();
    LoadStandard("ELE", "auto");
    // Electric model with the automatic brake: handles 1 to 6 give release, running, lap, service
    // with 10, service with 25, and emergency, which sets no reduction.
    ExpectBrakeSteps({{1, bvRelease, 0}, {2, bvRunning, 0}, {3, bvLap, 0},
                      {4, bvService, 10}, {5, bvService, 25}, {6, bvEmergency, 0}});
    BrakeValve = bvLap;
    // The valve is preset to lap; handle 7 matches no step, so the valve keeps that preset.
    Lever(3)->SetValue(7);  // no such step: the valve stays
    UpdateCabItems();
    EXPECT_EQ(BrakeValve, bvLap);
}

TEST_F(CabBindingTest, HstBrakeLeverSteps)
{
    LoadStandard("HST", "ep");
    // HST with the ep brake: handle 1 releases, and handles 2, 5 and 7 give service with
    // reductions 3, 14 and 22.
    ExpectBrakeSteps({{1, bvRelease, 0}, {2, bvService, 3}, {5, bvService, 14}, {7, bvService, 22}});
    // The HST throttle lever maps value 3 to notch 2.
    Lever(1)->SetValue(3);
    UpdateCabItems();
    EXPECT_EQ(Physics.throttle.value, 2);
}

TEST_F(CabBindingTest, WithoutAThrottleLeverTheNotchIsLeftAlone)
{
    // No layout is loaded here, so there are no levers. The notch set by hand must survive
    // repeated updates for each traction type.
    for (int type : {ttDEL, ttELE, ttSUB, ttHST}) {
        TractionType = type;
        Physics.throttle.value = 3;
        UpdateCabItems();
        UpdateCabItems();
        EXPECT_EQ(Physics.throttle.value, 3) << type;
    }
}

TEST_F(CabBindingTest, ReverserSetsTheDirectionOnlyAtRest)
{
    LoadStandard();
    const struct {
        int lever;
        double direction;
    } cases[] = {{3, -1.0}, {2, 0.0}, {1, 1.0}, {0, 1.0}};
    for (const auto& c : cases) {
        Lever(2)->SetValue(c.lever);
        UpdateCabItems();
        EXPECT_EQ(Physics.direction.value, c.direction) << c.lever;
    }
    // While the train is moving, moving the lever to 3 does not change the direction, so it stays
    // 1 from the last case.
    Physics.moving = 1;
    Lever(2)->SetValue(3);
    UpdateCabItems();
    EXPECT_EQ(Physics.direction.value, 1.0);
}

TEST_F(CabBindingTest, ItemTenBindsAsTenAndAnEleventhIsRefused)
{
    std::string layout;
    // Gauges 1 to 11 are placed at top 10 and left 10·n. Gauge 10 uses the speed file and the rest
    // use "g" files, so each line reads like "gauge3=TESTLOCO.g3, 10:30".
    for (int n = 1; n <= 11; ++n)
        layout += "gauge" + std::to_string(n) + "=TESTLOCO." +
                  (n == 10 ? "speed" : "g" + std::to_string(n)) + ", 10:" +
                  std::to_string(10 * n) + "\r\n";
    WriteIni("TESTLOCO", layout);
    for (int n = 1; n <= 11; ++n) WriteItem("TESTLOCO.g" + std::to_string(n), GaugeFile());
    WriteItem("TESTLOCO.speed", GaugeFile());
    LoadLayout("TESTLOCO");
    EXPECT_EQ(CabItems.gaugeCount, 10);
    // The tenth item's two-digit number is kept, so speed is bound as "g10".
    EXPECT_EQ(Physics.speed.name, "g10");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>({"Cab item gauge11 not loaded: at most 10 items of a type."}));

    Physics.speed.value = 77;
    UpdateCabItems();
    // Only gauge 10 is bound to speed and shows 77; gauge 1 stays at 0.
    EXPECT_EQ(CabItems.gauges[9]->Progress(), 77);
    EXPECT_EQ(CabItems.gauges[0]->Progress(), 0);
}

TEST_F(CabBindingTest, LeverFramesFollowTheValueAndAreClamped)
{
    LoadStandard();
    TvexaTracker* lever = Lever(1);
    // Each frame is a solid FrameColour, so one pixel of the lever's back bitmap identifies the
    // frame, with alpha masked off.
    const auto shown = [&] { return lever->BackBitmap().pixel(20, 60) & 0xFFFFFF; };
    EXPECT_EQ(shown(), FrameColour(0));
    const struct {
        int value, frame;
    } cases[] = {{5, 4}, {17, 16}, {0, 0}, {-3, 0}, {40, 16}};
    for (const auto& c : cases) {
        LeverChanged(lever, c.value);
        EXPECT_EQ(shown(), FrameColour(c.frame)) << c.value;
    }
}

// A lever's frames come from its own file only; the item list's image name serves the
// editor, which fills the list on request.
TEST_F(CabBindingTest, LeverWithoutImageListLoadsWithoutFrames)
{
    WriteIni("TESTLOCO", "control1=TESTLOCO.throttle, 10:10\r\n");
    CitFile file = LeverFile(2, 0);
    // The last entry, the image list, is dropped, so the item file carries no frames of its own.
    file.entries.pop_back();  // no image list
    WriteItem("TESTLOCO.throttle", file);
    std::filesystem::create_directories(root / "cab items" / "images");
    for (int k = 1; k <= 3; ++k) {
        // Files lever1.bmp to lever3.bmp are filled with the colours of frames 0 to 2.
        const std::string bmp = SolidBitmap(40, 120, FrameColour(k - 1));
        std::ofstream(root / "cab items" / "images" / ("lever" + std::to_string(k) + ".bmp"),
                      std::ios::binary)
            << bmp;
    }
    WriteItemBitmapName("control1", "lever");
    EXPECT_EQ(ReadItemBitmapName("control1"), "lever");
    // A control with no stored name reads back "default".
    EXPECT_EQ(ReadItemBitmapName("control2"), "default");
    LoadLayout("TESTLOCO");
    ASSERT_EQ(CabItems.leverCount, 1);
    // The image name stored in the item list is not used when loading, so the lever has no frames.
    EXPECT_TRUE(CabItems.leverImages[0].frames.empty());
    EXPECT_TRUE(BoxTexts().empty());

    // Loading the list on request reads the files lever1 to lever3 into three frames. Lever value
    // 3 then shows frame 2.
    ASSERT_TRUE(LoadLeverImages(1, "lever"));
    EXPECT_EQ(CabItems.leverImages[0].frames.size(), 3u);
    LeverChanged(Lever(1), 3);
    EXPECT_EQ(Lever(1)->BackBitmap().pixel(1, 1) & 0xFFFFFF, FrameColour(2));

    // A missing frame file stops the list with its message.
    std::filesystem::remove(root / "cab items" / "images" / "lever2.bmp");
    EXPECT_FALSE(LoadLeverImages(1, "lever"));
    EXPECT_EQ(BoxTexts().back(), "Cannot open imagelist file: lever2");
    EXPECT_EQ(CabItems.leverImages[0].frames.size(), 3u);  // the frames it had
}

// A lever saved with SaveControlItem and read back with ReadLeverItem must match the original in
// maximum, value, orientation, geometry, tooltip and all 17 frames. The first, a middle and the
// last frame are sampled by colour.
TEST_F(CabBindingTest, SavedLeverReadsBackTheSame)
{
    LoadStandard();
    Lever(1)->SetValue(9);
    const std::string path = (root / "cab items" / "copy.cit").string();
    ASSERT_TRUE(SaveControlItem(path, 1));
    TvexaTracker lever;
    TImageList images;
    ReadLeverItem(cit_read_file(path), lever, images);
    EXPECT_EQ(lever.Maximum(), 16);
    EXPECT_EQ(lever.Value(), 9);
    EXPECT_EQ(lever.Orientation(), vtbVertical);
    EXPECT_EQ(lever.geometry(), Lever(1)->geometry());
    EXPECT_EQ(lever.toolTip(), "throttle-brake");
    ASSERT_EQ(images.frames.size(), 17u);
    for (int k : {0, 5, 16})
        EXPECT_EQ(images.frames[size_t(k)].pixel(3, 3) & 0xFFFFFF, FrameColour(k));
}

TEST_F(CabBindingTest, AnItemItsFileHidesStaysHidden)
{
    WriteIni("TESTLOCO", "light1=TESTLOCO.shown, 10:10\r\nlight2=TESTLOCO.hidden, 10:40\r\n");
    WriteItem("TESTLOCO.shown", LightFile(0x0000FF));
    CitFile hidden = LightFile(0x0000FF);
    // The hidden item has its component's Visible property set to false in its own file.
    hidden.entries[0].component.set("Visible", CitValue::make_boolean(false));
    WriteItem("TESTLOCO.hidden", hidden);
    LoadLayout("TESTLOCO");
    ASSERT_EQ(CabItems.lightCount, 2);
    EXPECT_TRUE(CabItems.lights[0]->isVisibleTo(window->cab_bkgd));
    EXPECT_FALSE(CabItems.lights[1]->isVisibleTo(window->cab_bkgd));
    // The hidden light is not swapped, so it keeps its bright red.
    CycleTestLights();  // only visible lights take part
    EXPECT_EQ(CabItems.lights[0]->BrushColor(), 0x000080u);
    EXPECT_EQ(CabItems.lights[1]->BrushColor(), 0x0000FFu);
}

TEST_F(CabBindingTest, MissingOrBrokenItemFilesStopTheirType)
{
    WriteIni("TESTLOCO",
             "control1=TESTLOCO.throttle, 10:10\r\ncontrol2=TESTLOCO.absent, 10:10\r\n"
             "control3=TESTLOCO.reverser, 10:10\r\ngauge1=TESTLOCO.broken, 10:10\r\n"
             "light1=TESTLOCO.nodot, 10:10\r\nlight2=nodot, 10:10\r\n");
    // control2 names a file that does not exist. Lever loading stops there, so control3 (the
    // reverser) is not loaded and its slot stays unbound.
    WriteItem("TESTLOCO.throttle", LeverFile(16, 17));
    WriteItem("TESTLOCO.reverser", LeverFile(3, 4));
    // A gauge file with unreadable contents fails to parse, so no gauge is loaded. The error
    // message gives the entry number and the byte offset.
    std::ofstream(root / "cab items" / "TESTLOCO.broken.cit", std::ios::binary) << "garbage";
    WriteItem("TESTLOCO.nodot", LightFile(0x0000FF));
    // Both light files load. The second has no "." in its stem and therefore no function to bind,
    // so its tooltip stays empty.
    WriteItem("nodot", LightFile(0x0000FF));
    LoadLayout("TESTLOCO");
    EXPECT_EQ(CabItems.leverCount, 1);
    EXPECT_EQ(CabItems.gaugeCount, 0);
    EXPECT_EQ(CabItems.lightCount, 2);
    EXPECT_TRUE(Physics.reverser.name.empty());
    EXPECT_EQ(CabItems.lights[1]->toolTip(), "");  // a stem without "." binds nothing
    const std::string missing = SimState.paths.root + "/cab items/TESTLOCO.absent.cit";
    const std::string broken = SimState.paths.root + "/cab items/TESTLOCO.broken.cit";
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(
                              {"CIT file not found: \r\" " + missing + " \"",
                               "bad cab item file \"" + broken + "\": resource entry 1 (at offset 0): "
                               "truncated resource type: needs 1 bytes, 0 left at offset 7"}));
}

TEST_F(CabBindingTest, UnloadFreesItemsAndClearsTheLeverBindings)
{
    LoadStandard();
    // FreeCabItems sets the lever count to zero, nulls the lever pointers and clears the lever
    // bindings. The speed slot keeps its name "g1".
    FreeCabItems();
    EXPECT_EQ(CabItems.leverCount, 0);
    EXPECT_EQ(CabItems.levers[0], nullptr);
    EXPECT_TRUE(Physics.throttle.name.empty());
    EXPECT_TRUE(AutoBrake.name.empty());
    EXPECT_TRUE(Physics.reverser.name.empty());
    EXPECT_EQ(Physics.speed.name, "g1");  // stays, but its item slot is empty
    // The update then runs with a bound name but no gauge behind it.
    UpdateCabItems();
}

}  // namespace
