// Traction models: the traction INI file, the cab picture and layout, drive mode.
#include "cab/traction_model.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include <cmath>
#include <mutex>

#include "app/data_faults.h"
#include "app/info_box.h"
#include "app/ini_file.h"
#include "app/main_window.h"
#include "app/qt_message_box.h"
#include "app/sim_space.h"
#include "app/sim_state.h"
#include "app/sound_fx.h"
#include "cab/cab_items.h"
#include "cab/cab_layout.h"
#include "cab/cab_picture.h"
#include "cab/clock_control.h"
#include "cab/loco_physics_form.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "train/brake.h"
#include "train/physics.h"
#include "train/vehicle.h"
#include "train/yard_form.h"

bool SoundAvailable = false;

namespace {

// The name as it was asked for, so it stays "" when the default model was loaded for a train that
// names none; SetupDriveMode compares the consist's first vehicle name against it to decide
// whether the cab must be loaded again.
std::string LoadedModel;
// A QPointer reads null once its widget is destroyed, so a cab picture that was rebuilt forces
// SetupDriveMode to reload the model.
QPointer<QWidget> LoadedInto;  // the cab picture the model's items were loaded onto
// Made on first use by LoadCabClock and reused by later loads; it reads null after the delete in
// the digital branch, so the next analog request builds a new one.
QPointer<TClock> AnalogClock;
QPointer<QLabel> DigitalClock;
// Chooses which of the two clocks ShowSimClock updates.
bool DigitalShown = false;

// The list is opened afresh on each read or write rather than kept open.
std::string CabItemList()
{
    return SimRoot() + "\\cab items\\filenames.txt";
}

// The 3D window's size on the cab.
const TBound kWindowHeight{"a height", 1, kCabHeight, "pixels"};
const TBound kWindowWidth{"a width", 1, kCabWidth, "pixels"};

// The [loco physics] numbers: the rail yard copies them into the vehicles of a train.
const TVehicleKey* const kLocoPhysicsKeys[] = {&kMassKey,  &kLengthKey,   &kMaxTractionKey, &kMaxIndBrkKey,
                                               &kPowerKey, &kMaxBrakeKey, &kAxlesKey};

// A `cab layout` whole number within bound; false with its fault added otherwise.
bool ReadLayoutNumber(const TIniFile& ini, const char* key, const char* def, const TBound& bound,
                      int* out, std::vector<std::string>* faults)
{
    // A missing key yields the default text, which then meets the same bound check as a written
    // value.
    const std::string text = ini.ReadString("cab layout", key, def);
    if (WholeWithin(text, bound, out))
        return true;
    // The fault names the key with its section, for example "[cab layout] 3d_top", next to the
    // text that failed.
    faults->push_back(OutsideBound(std::string("[cab layout] ") + key, text, bound));
    return false;
}

QTime SimTime()
{
    // SimState.clock counts days; only its fractional part, the time of day, is shown.
    double days;
    {
        std::lock_guard guard(SimLock);
        days = SimState.clock;
    }
    const double fraction = days - std::floor(days);
    // For example 2.75 days gives a fraction of 0.75, which is 64,800,000 ms, or 18:00:00. The
    // modulo keeps a fraction that rounds up to a whole day at 0 instead of 86,400,000.
    const long long ms = std::llround(fraction * 86400000.0) % 86400000;
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

void SetCaption(const std::string& text)
{
    // The main window may not exist yet; texts are Latin-1 bytes.
    if (VaruRor)
        VaruRor->setWindowTitle(QString::fromLatin1(text));
}

void SetPanelText(const std::string& text)
{
    if (VaruRor)
        VaruRor->ThreeDPanel->setText(QString::fromLatin1(text));
}

// Sets lever of a slot to value and shows frame.
void SetLever(const TSimSlot& slot, int value, int frame)
{
    // A slot without a bound lever leaves nothing to set.
    TvexaTracker* lever = BoundLever(slot);
    if (!lever)
        return;
    lever->SetValue(value);
    // The item table is searched by pointer for the lever's 1-based item number, which
    // ShowLeverFrame needs; each matching slot gets the frame.
    for (int n = 1; n <= kMaxCabItems; ++n)
        if (CabItems.levers[size_t(n - 1)] == lever)
            ShowLeverFrame(n, frame);
}

}  // namespace

void RefreshInfoBox()
{
    if (!VaruRor)
        return;
    std::string text;
    {
        std::lock_guard guard(SimLock);
        text = InfoBoxText(CollectInfoBoxValues());
    }
    VaruRor->ShowInfoBox(text);
}

bool ReadTractionSettings(const TIniFile& ini, TTractionSettings* out,
                          std::vector<std::string>* faults)
{
    // Filled locally and moved out only on success, so a failure leaves *out as the caller had it.
    TTractionSettings s;
    // The checks stop at the first bad number, so at most one of the four window faults is added
    // per read.
    if (!ReadLayoutNumber(ini, "3d_top", "10", kCabTop, &s.top, faults) ||
        !ReadLayoutNumber(ini, "3d_left", "10", kCabLeft, &s.left, faults) ||
        !ReadLayoutNumber(ini, "3d_height", "100", kWindowHeight, &s.height, faults) ||
        !ReadLayoutNumber(ini, "3d_width", "200", kWindowWidth, &s.width, faults))
        return false;
    // Clock, brake and traction type are taken as written; they are not checked here.
    s.clock = ini.ReadString("cab layout", "clock", "NULL");
    s.brakeType = ini.ReadString("loco physics", "brake_type", "auto");
    s.tractionType = ini.ReadString("general", "traction_type", "ELE");
    s.runSound = ini.ReadString("sound", "run1", kDefaultRunSound);
    // An empty string can only come from a run1= line with nothing after it, since a missing key
    // yields the default.
    if (s.runSound.empty()) {
        faults->push_back(std::string("[sound] run1= names no sound file; ") + kDefaultRunSound +
                          " is used");
        s.runSound = kDefaultRunSound;
    }
    *out = std::move(s);
    return true;
}

std::string TractionFileText(const std::string& iniPath, const std::vector<std::string>& faults)
{
    return DamagedFileText("The traction file " + ShownPath(iniPath), faults);
}

std::vector<std::string> LocoPhysicsFaults(const TIniFile& ini)
{
    std::vector<std::string> faults;
    for (const TVehicleKey* p : kLocoPhysicsKeys) {
        // Absent keys are skipped, so a model that leaves a value out is not called damaged for
        // it.
        if (!ini.ValueExists("loco physics", p->key))
            continue;
        double value = 0.0;
        // The value read is thrown away: only the faults this adds are wanted.
        ReadVehicleKey("loco physics", *p, ini.ReadString("loco physics", p->key, ""), &value, &faults);
    }
    return faults;
}

TPhysicsKeys ReadPhysicsKeys(const TIniFile& ini)
{
    TPhysicsKeys k;
    // These defaults match those of TPhysicsKeys; the two lists must be kept in step.
    k.tractionType = ini.ReadString("general", "traction_type", "nil");
    k.description = ini.ReadString("general", "description", "nil");
    k.yearComm = ini.ReadString("general", "yearComm", "1900");
    k.model = ini.ReadString("general", "model", "nil");
    k.mass = ini.ReadString("loco physics", "mass", "100");
    k.maxTraction = ini.ReadString("loco physics", "maxTraction", "200");
    k.maxIndBrk = ini.ReadString("loco physics", "maxIndBrk", "200");
    k.powerHp = ini.ReadString("loco physics", "power_hp", "200");
    k.numAxles = ini.ReadString("loco physics", "numAxles", "6");
    k.brakeType = ini.ReadString("loco physics", "brake_type", "auto");
    return k;
}

bool WritePhysicsKeys(TIniFile& ini, const TPhysicsKeys& k)
{
    // The && chain stops at the first failed write, so a failure can leave the earlier keys
    // written and the later ones untouched.
    return ini.WriteString("general", "traction_type", k.tractionType) &&
           ini.WriteString("general", "description", k.description) &&
           ini.WriteString("general", "yearComm", k.yearComm) &&
           ini.WriteString("general", "model", k.model) &&
           ini.WriteString("loco physics", "mass", k.mass) &&
           ini.WriteString("loco physics", "maxTraction", k.maxTraction) &&
           ini.WriteString("loco physics", "maxIndBrk", k.maxIndBrk) &&
           ini.WriteString("loco physics", "power_hp", k.powerHp) &&
           ini.WriteString("loco physics", "numAxles", k.numAxles) &&
           ini.WriteString("loco physics", "brake_type", k.brakeType);
}

std::string TractionModelBase(const std::string& model)
{
    return TractionBase(SimRoot(), model);
}

std::string ModelNameOfFile(const std::string& path)
{
    // completeBaseName drops only the last suffix, so "a.b.ini" gives "a.b".
    return QFileInfo(QString::fromLocal8Bit(path.c_str())).completeBaseName().toStdString();
}

std::string SelectTractionFile()
{
    const std::string folder = plat_path_resolve(SimRoot() + "\\traction\\");
    // Qt's own dialog matches the pattern without regard to case, so "*.INI" files show too.
    const QString file = QFileDialog::getOpenFileName(
        VaruRor, "Select traction INI file.", QString::fromLocal8Bit(folder.c_str()),
        "traction files (*.ini)", nullptr, QFileDialog::DontUseNativeDialog);
    // Cancel gives ""; otherwise only the model name is returned, not the chosen path.
    return file.isEmpty() ? std::string() : ModelNameOfFile(file.toLocal8Bit().toStdString());
}

bool ReadTractionIni(const TIniFile& ini, std::vector<std::string>* faults)
{
    // Nothing is applied when ReadTractionSettings fails; the 3D panel is placed before SimLock is
    // taken.
    TTractionSettings s;
    if (!ReadTractionSettings(ini, &s, faults))
        return false;
    if (VaruRor)
        VaruRor->PlaceThreeDPanel(s.left, s.top, s.width, s.height);
    std::lock_guard guard(SimLock);
    // Only the exact text "ep" selects the EP brake; any other value means the automatic brake.
    EpBrake = s.brakeType == "ep";
    // The current type is passed as the fallback, so an unknown code leaves the previous traction
    // type in force.
    TractionType = TractionTypeCode(s.tractionType, TractionType);
    SoundRunFile = s.runSound;
    return true;
}

bool WriteCabLayoutKey(const std::string& iniPath, const std::string& key, const std::string& value)
{
    // A missing file is refused rather than created.
    if (!plat_file_exists(iniPath)) {
        ShowMessage(ShownPath(iniPath) + "\r" + kFileNotFound);
        return false;
    }
    TIniFile ini(iniPath);
    if (!ini.WriteString("cab layout", key, value)) {
        ShowMessage(ShownPath(iniPath) + "\r" + "Error: cannot write the file.");
        return false;
    }
    return true;
}

void SaveItemPosition(const std::string& key, int left, int top)
{
    std::string base;
    {
        std::lock_guard guard(SimLock);
        base = SimState.paths.traction;
    }
    const std::string iniPath = base + ".ini";
    // Only a key the file already holds is rewritten; "NULL", also the default for a missing key,
    // means the item has no place to save.
    const std::string value = TIniFile(iniPath).ReadString("cab layout", key, "NULL");
    if (value == "NULL")
        return;
    // The text up to the first comma is kept; a value without a comma keeps its whole text.
    const std::string stem = value.substr(0, value.find(','));
    // The position is written top first, so "lever1, 40:30" moved to left 55, top 70 becomes
    // "lever1, 70:55".
    WriteCabLayoutKey(iniPath, key,
                      stem + ", " + std::to_string(top) + ":" + std::to_string(left));
}

void WriteItemBitmapName(const std::string& itemName, const std::string& imageName)
{
    TIniFile list(CabItemList());
    // An unchanged name stays as it is written, or unwritten.
    if (list.ReadString("filenames", itemName, "default") == imageName)
        return;
    if (!list.WriteString("filenames", itemName, imageName))
        ShowMessage(ShownPath(CabItemList()) + "\r" + "Error: cannot write the file.");
}

std::string ReadItemBitmapName(const std::string& itemName)
{
    const TIniFile list(CabItemList());
    // The warning box appears on every read while the list is damaged; a list file that does not
    // exist gives no box, and each item reads as "default".
    const std::vector<int> damaged = list.DamagedLines();
    if (!damaged.empty())
        ShowMessage(DamagedLinesText("The cab item list " + ShownPath(CabItemList()), damaged,
                                     "is no \"item=image\" line; such lines are left out"));
    else if (plat_file_exists(CabItemList()) && !list.SectionExists("filenames"))
        ShowMessage("The cab item list " + ShownPath(CabItemList()) +
                    " has no [filenames] section: every item shows the image \"default\".");
    return list.ReadString("filenames", itemName, "default");
}

bool LoadCabItem(const std::string& typeWord, int n)
{
    // The model's path is read under SimLock and its INI file opened afresh for each item.
    std::string base;
    {
        std::lock_guard guard(SimLock);
        base = SimState.paths.traction;
    }
    std::string fault;
    const bool loaded = LoadCabItem(TIniFile(base + ".ini"), typeWord, n, &fault);
    if (!fault.empty())
        ShowMessage(TractionFileText(base + ".ini", {fault}));
    return loaded;
}

void LoadCabLayout(const TIniFile& ini, std::vector<std::string>* faults)
{
    // A missing file adds no fault here; LoadTractionModel's caption reports the cab without
    // levers.
    if (!plat_file_exists(ini.FileName()))
        return;
    // A missing section or control1 is reported, but loading still goes on.
    if (!ini.SectionExists("cab layout"))
        faults->push_back("it has no [cab layout] section, so the cab has no lever");
    else if (!ini.ValueExists("cab layout", "control1"))
        faults->push_back("[cab layout] control1 is missing, so the cab has no lever");
    // All counts are reset before loading so items of the previous model are not counted.
    CabItems.leverCount = CabItems.gaugeCount = CabItems.pushCount = CabItems.toggleCount =
        CabItems.lightCount = 0;
    std::string fault;
    for (const char* type : {"control", "gauge", "swpush", "swtogg", "light"}) {
        // Items of each type load from number 1 upward until one fails to load; a failure with no
        // fault ends that type's numbering normally.
        for (int n = 1; LoadCabItem(ini, type, n, &fault); ++n) {
        }
        // A fault stops the whole layout: the remaining types and the clock are not loaded. The
        // fault string is shared across types, which works because it is still empty whenever the
        // loop goes on.
        if (!fault.empty()) {
            faults->push_back(fault);
            return;
        }
    }
    LoadCabClock(ini, faults);
}

void LoadCabClock(const TIniFile& ini, std::vector<std::string>* faults)
{
    const std::string value = ini.ReadString("cab layout", "clock", "NULL");
    // "NULL", also the default for a missing key, means the cab has no clock.
    if (value == "NULL")
        return;
    TCabItemValue place;
    std::string fault;
    if (!ParseCabItemValue("clock", value, &place, &fault)) {
        faults->push_back(fault);
        return;
    }
    // Any stem other than "digital" gives the analog clock, always 60 by 60 pixels.
    if (place.stem != "digital") {
        if (!AnalogClock)
            AnalogClock = new TClock(CabParent());
        AnalogClock->setGeometry(place.left, place.top, 60, 60);
        AnalogClock->SetClkArrowColor(Qt::white);
        AnalogClock->SetClkFaceColor(Qt::black);
        AnalogClock->SetDisplayTime(SimTime());
        AnalogClock->setObjectName("analog_clock");
        AnalogClock->show();
        if (DigitalClock)
            DigitalClock->hide();
        DigitalShown = false;
    } else {
        if (!DigitalClock)
            DigitalClock = new QLabel(CabParent());
        DigitalClock->move(place.left, place.top);
        DigitalClock->setStyleSheet("color: yellow; background-color: black;");
        DigitalClock->setAutoFillBackground(true);
        DigitalClock->setText(QString::fromLatin1(SimClockText()));
        DigitalClock->adjustSize();
        DigitalClock->setObjectName("digital_clock");
        DigitalClock->show();
        // Deleting through the QPointer sets it to null; deleting a null pointer does nothing.
        delete AnalogClock.data();
        DigitalShown = true;
    }
}

std::string SimClockText()
{
    // A 24-hour clock, for example "18:00:00".
    return SimTime().toString("hh:mm:ss").toStdString();
}

void ShowSimClock()
{
    if (DigitalShown && DigitalClock)
        DigitalClock->setText(QString::fromLatin1(SimClockText()));
    else if (AnalogClock)
        AnalogClock->SetDisplayTime(SimTime());
}

void LoadTractionModel(const std::string& requested)
{
    // The old items and the picture go first, so a failed load shows no part of the previous
    // model.
    FreeCabItems();
    if (VaruRor)
        VaruRor->cab_bkgd->setPixmap(QPixmap());

    // An empty request loads the default model, while LoadedModel keeps the empty name.
    const std::string model = requested.empty() ? kDefaultTractionModel : requested;
    const std::string base = TractionModelBase(model);
    {
        std::lock_guard guard(SimLock);
        SimState.paths.traction = base;
        SimState.tractionModel = model;
    }
    LoadedModel = requested;
    LoadedInto = CabParent();

    bool picture = false;
    // A missing picture shows no box of its own; it leads to the error caption below. A picture
    // that fails to decode shows its error.
    if (plat_file_exists(base + "-cab.jpg")) {
        std::string error;
        const QImage image = LoadJpegFile(base + "-cab.jpg", &error);
        if (image.isNull()) {
            ShowMessage(error);
        } else {
            picture = true;
            if (VaruRor) {
                VaruRor->cab_bkgd->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                VaruRor->cab_bkgd->setPixmap(QPixmap::fromImage(image));
            }
        }
    }
    // The INI file is read whatever became of the picture: the 3D window, the brake and the
    // run sound do not depend on it.
    const std::string iniPath = base + ".ini";
    const TIniFile ini(iniPath);
    std::vector<std::string> faults;
    // Damaged lines are only reported; the rest of the file is still read.
    if (const std::vector<int> damaged = ini.DamagedLines(); !damaged.empty())
        faults.push_back(LinesFault(damaged, "is no \"key=value\" line; such lines are left out"));
    // A bad number in the 3D window's place abandons the load: no items, so the model shows as
    // in error.
    if (ReadTractionIni(ini, &faults)) {
        if (picture) {
            // This caption is replaced below when no lever loaded.
            SetCaption(model + ": Ready");
            SetPanelText("Select 'Start Sim' from the File menu");
        }
        LoadCabLayout(ini, &faults);
    }
    // The physics keys are checked even when the 3D window numbers abandoned the load, so every
    // fault appears in the one box.
    for (std::string& fault : LocoPhysicsFaults(ini))
        faults.push_back(std::move(fault));
    if (!faults.empty())
        ShowMessage(TractionFileText(iniPath, faults));
    // A cab with no picture or no lever is marked in error; CabRefusalText then refuses to drive
    // it.
    if (!picture || CabItems.leverCount == 0) {
        SetCaption(model + ": ERROR!");
        SetPanelText("Error: check '" + model + "' in the traction folder");
    }
}

std::string CabRefusalText()
{
    // Any loaded lever is enough for the cab to be driven.
    if (CabItems.leverCount > 0)
        return "";
    std::string model;
    std::string iniPath;
    {
        std::lock_guard guard(SimLock);
        model = SimState.tractionModel;
        iniPath = SimState.paths.traction + ".ini";
    }
    return "The traction model \"" + model + "\" cannot be driven: its traction file " +
           ShownPath(iniPath) +
           (plat_file_exists(iniPath) ? " gives its cab no lever that loads." : " was not found.") +
           "\rChoose a situation or make up a train with another traction model.";
}

const std::string& LoadedTractionModel()
{
    return LoadedModel;
}

void SetInitialLevers()
{
    std::lock_guard guard(SimLock);
    // The automatic brake is set only when the throttle has a lever; SetLever itself does nothing
    // for a slot without one.
    if (BoundLever(Physics.throttle)) {
        // Subway cars start with the throttle at value 5 and frame 4; the other types start the
        // throttle and automatic brake at 1 with frame 0.
        if (TractionType == ttSUB) {
            SetLever(Physics.throttle, 5, 4);
        } else {
            SetLever(Physics.throttle, 1, 0);
            SetLever(AutoBrake, 1, 0);
        }
    }
    SetLever(Physics.reverser, 1, 0);
}

std::string TractionTypeLabel()
{
    static const char* const labels[] = {"Diesel-Electric", "Electric Loco", "DMU", "EMU",
                                         "Steam Loco",      "Subway/LRV",    "HST"};
    std::lock_guard guard(SimLock);
    // The labels follow the codes' order from ttDEL to ttHST; any other value gives "".
    return TractionType >= ttDEL && TractionType <= ttHST ? labels[TractionType] : "";
}

void SetupDriveMode()
{
    LeaveEditorMode();
    std::string model;
    bool leavingEditor;
    {
        std::lock_guard guard(SimLock);
        // The editor flag is read before it is cleared, so the reload below knows drive mode was
        // entered from the editor.
        leavingEditor = SimState.editorMode;
        SimState.editorMode = false;
        if (Consist.count > 0)
            model = Consist.recs[0].name;
        SimState.paths.traction = TractionBase(SimState.paths.root,
                                               model.empty() ? kDefaultTractionModel : model);
        // Each setup of drive mode puts the rails back to dirty and sound on only when sound is
        // available.
        Physics.cleanliness = kRailDirty;
        SimState.soundOn = SoundAvailable;
        PhysicsInit();
    }
    if (VaruRor) {
        VaruRor->Button1->hide();
        VaruRor->CIT_menu->menuAction()->setEnabled(false);
        VaruRor->LoadSituation1->setEnabled(true);
        VaruRor->NewSituation2->setEnabled(true);
        VaruRor->SelectTrain1->setEnabled(true);
    }
    // After the editor the model is loaded afresh: its INI file may have changed, and the
    // caption and panel show drive mode again.
    if (leavingEditor || !LoadedInto || LoadedInto != CabParent() || model != LoadedModel)
        LoadTractionModel(model);
    {
        std::lock_guard guard(SimLock);
        SimState.tractionModel = model.empty() ? kDefaultTractionModel : model;
    }
    RefreshInfoBox();
    SetInitialLevers();
    // The gauges, lights and clock show the new run at once, not the last one until a start.
    HeldMessages held;
    std::lock_guard guard(SimLock);
    ShowSimClock();
    UpdateCabItems();
}

void ShowPhysicsForm()
{
    std::string base;
    {
        std::lock_guard guard(SimLock);
        base = SimState.paths.traction;
    }
    const std::string iniPath = base + ".ini";
    // Without a loaded model there is no file to edit.
    if (base.empty()) {
        ShowMessage(ShownPath(iniPath) + "\r" + kFileNotFound);
        return;
    }
    // A missing file shows the defaults and is made on OK.
    TIniFile ini(iniPath);
    TPhysEditForm form(VaruRor);
    form.setWindowTitle("Edit: physics values");
    form.FillPhysEditForm(ReadPhysicsKeys(ini));
    // Cancel writes nothing. OK is only accepted when the dialog's own check passed, so only
    // checked values reach the file.
    if (form.exec() != QDialog::Accepted)
        return;
    if (!WritePhysicsKeys(ini, form.Keys()))
        ShowMessage(ShownPath(iniPath) + "\r" + "Error: cannot write the file.");
}
