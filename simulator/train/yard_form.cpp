// Unit YardForm: the rail yard where a train is made up from traction units and cars.
#include "train/yard_form.h"

#include "app/data_faults.h"
#include "app/ini_file.h"
#include "app/latin1.h"
#include "app/qt_message_box.h"
#include "app/sim_space.h"
#include "app/sim_state.h"
#include "cab/traction_model.h"
#include "train/train_file.h"

#include <platform/msgbox.h>
#include <platform/paths.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {

constexpr int grid_cols = 5;
constexpr int grid_rows = 20;
constexpr int cell_width = 134;
constexpr int cell_height = 50;
constexpr int grid_line = 1;
constexpr const char* message_caption = "Kestrovane";

// std::llrint uses the current rounding mode, by default ties to even: 12.5 gives 12.
long long round_even(double x)
{
    return std::llrint(x);
}

// Reads values from the model's section lines, the first section that holds a key winning.
// Every number is held to what a real vehicle can have; a key missing from every section, or
// one whose value no vehicle has, is a fault, and a model with faults is not read.
class TModelReader {
public:
    // The order of the sections sets their priority: a key found in an earlier section hides the
    // same key in later ones.
    TModelReader(const TIniFile& ini, std::vector<std::string> sections)
        : ini_(ini), sections_(std::move(sections)) {}

    std::string Text(const char* key) const
    {
        const std::string* section = SectionOf(key);
        return section ? ini_.ReadString(*section, key, "") : "";
    }
    // The key's number; 0 with its fault noted when it has none a vehicle can have. A missing
    // key is named in the last section, where the model's numbers belong.
    double Number(const TVehicleKey& key)
    {
        double value = 0.0;
        // On a fault, ReadVehicleKey leaves value untouched, so the result is 0.
        if (const std::string* section = SectionOf(key.key))
            ReadVehicleKey(*section, key, ini_.ReadString(*section, key.key, ""), &value, &faults_);
        else
            faults_.push_back("[" + sections_.back() + "] " + key.key + " is missing: it must be " +
                              key.bound.what + " " + BoundRange(key.bound));
        return value;
    }
    // Truncation toward zero. Whole-number keys are already held to whole values by
    // ReadVehicleKey.
    int32_t Whole(const TVehicleKey& key) { return int32_t(Number(key)); }
    const std::vector<std::string>& Faults() const { return faults_; }

private:
    const TIniFile& ini_;
    std::vector<std::string> sections_;
    std::vector<std::string> faults_;

    // The first section that holds the key, NULL when none does.
    const std::string* SectionOf(const char* key) const
    {
        // The pointer refers into sections_ and is valid for as long as this reader exists.
        for (const std::string& section : sections_)
            if (ini_.ValueExists(section, key)) return &section;
        return nullptr;
    }
};

// For Memo1: a "[section]" heading, then that section's lines as the INI file gives them.
void add_sections(const TIniFile& ini, std::initializer_list<const char*> sections,
                  std::vector<std::string>& memo)
{
    for (const char* section : sections) {
        memo.push_back(std::string("[") + section + "]");
        for (std::string& line : ini.ReadSectionValues(section)) memo.push_back(std::move(line));
    }
}

// Said after a damaged model file: the vehicle it describes stays out of the train.
std::string UnplacedText(const std::string& name)
{
    // The leading carriage return sets this sentence apart from the damaged-file text it is
    // appended to.
    return "\r\"" + ShownName(name) + "\" cannot be placed in the train.";
}

// Asked before OK drops a train made up: the file it would be saved to, when its name is one
// the train can be saved under.
std::string UnsavedTrainQuestion(const std::string& file)
{
    const std::string question = "The train made up here is not saved. Save it";
    return file.empty() ? question + "?" : question + " to " + ShownFile(file) + "?";
}

// False when the model's file is missing, or (error set) when its name does not fit a record.
bool model_file_readable(const std::string& iniPath, const std::string& name, std::string* error)
{
    // A missing file returns false with error left empty, and callers then show no message.
    if (!plat_file_exists(iniPath)) return false;
    if (!ModelNameFits(name)) {
        *error = ModelNameTooLongText(name);
        return false;
    }
    return true;
}

}  // namespace

bool ModelNameFits(const std::string& name)
{
    return name.size() <= size_t(MaxModelName);
}

std::string ModelNameTooLongText(const std::string& name)
{
    return "The model folder name \"" + ShownName(name) + "\" is longer than " + std::to_string(MaxModelName) +
           " characters and cannot be stored in a train. Rename the folder and its files.";
}

// Drops the folder and the last four characters: "...\rail yard\Express.trn" gives "Express". A
// path without a slash is taken whole, and a name under four characters is kept as it is.
std::string TrainNameOfPath(const std::string& path)
{
    std::string file = path.substr(path.find_last_of("\\/") + 1);
    return file.size() >= 4 ? file.substr(0, file.size() - 4) : file;
}

// The match is exact and case-sensitive: "EMU" gives 3, while "emu" or an unknown text keeps the
// previous code.
int TractionTypeCode(const std::string& text, int previous)
{
    static const std::pair<const char*, int> codes[] = {
        {"DEL", 0}, {"ELE", 1}, {"DMU", 2}, {"EMU", 3}, {"STE", 4}, {"SUB", 5}, {"HST", 6}};
    for (const auto& [code, number] : codes)
        if (text == code) return number;
    return previous;
}

// For root R and name X this gives "R\traction\X\X". Callers append ".ini" or "-ext.bmp".
std::string TractionBase(const std::string& root, const std::string& name)
{
    return root + "\\traction\\" + name + "\\" + name;
}

std::string CarBase(const std::string& root, const std::string& name)
{
    return root + "\\rolling stock\\" + name + "\\" + name;
}

// The record starts from current.rec, so fields not read here, such as xArea, carry over from the
// vehicle chosen before. current changes only when every key reads cleanly, while memo is filled
// either way.
bool ReadTractionInfo(const std::string& iniPath, const std::string& name, TYardVehicle& current,
                      std::vector<std::string>& memo, std::string* error)
{
    if (!model_file_readable(iniPath, name, error)) return false;
    TIniFile ini(iniPath);
    add_sections(ini, {"general", "loco physics"}, memo);
    TModelReader read(ini, {"general", "loco physics"});
    TVehicleRec rec = current.rec;
    rec.mass = read.Number(kMassKey);
    // Any traction_type of two or more characters marks a traction unit. Otherwise isTraction
    // keeps the value it had in current.rec.
    if (read.Text("traction_type").size() > 1) rec.isTraction = 1;
    rec.name = name;
    rec.unused = 0;  // 1800 marks only a cleared record
    rec.length = read.Number(kLengthKey);
    rec.maxTraction = read.Whole(kMaxTractionKey);
    rec.power = read.Whole(kPowerKey);
    rec.maxBrake = read.Whole(kMaxBrakeKey);
    rec.numAxles = read.Whole(kAxlesKey);
    // Every key is read before this check, so the message lists all faults at once.
    if (!read.Faults().empty()) {
        *error = TractionFileText(iniPath, read.Faults()) + UnplacedText(name);
        return false;
    }
    // The brake type is not taken from here: the "ep" flag belongs to the driven model, which
    // drive mode loads, and looking at a unit in the yard must not change it.
    current.rec = rec;
    // A missing key gives "ELE". Its numeric code is set on the next call to PlaceVehicleAt.
    current.tractionType = ini.ReadString("general", "traction_type", "ELE");
    return true;
}

// power is not read and keeps the value current.rec had. maxTraction is forced to 0 and isTraction
// to 0.
bool ReadCarInfo(const std::string& iniPath, const std::string& name, TYardVehicle& current,
                 std::vector<std::string>& memo, std::string* error)
{
    if (!model_file_readable(iniPath, name, error)) return false;
    TIniFile ini(iniPath);
    add_sections(ini, {"general", "data"}, memo);
    TModelReader read(ini, {"general", "data"});
    TVehicleRec rec = current.rec;
    rec.name = name;
    rec.unused = 0;
    rec.isTraction = 0;
    rec.mass = read.Number(kMassKey);
    rec.length = read.Number(kLengthKey);
    rec.xArea = read.Number(kXAreaKey);
    rec.maxBrake = read.Whole(kMaxBrakeKey);
    rec.numAxles = read.Whole(kAxlesKey);
    rec.maxTraction = 0;
    if (!read.Faults().empty()) {
        *error = DamagedFileText("The rolling stock file " + ShownPath(iniPath), read.Faults()) + UnplacedText(name);
        return false;
    }
    current.rec = rec;
    return true;
}

// An empty picturePath means no model is chosen, and the click is ignored. AddVehicle can still
// refuse, for example at position 100 or above, which also gives Ignored.
TPlaceResult PlaceVehicleAt(TConsist& consist, TYardVehicle& current, int p, std::string* message)
{
    TPlaceResult result = TPlaceResult::Ignored;
    // p up to the count lets a click replace a vehicle or append right after the last one, never
    // leaving a gap.
    if (!current.picturePath.empty() && p <= consist.count) {
        if (p == 0 && current.rec.isTraction == 0) {
            *message = YardCarRefusedText;
            result = TPlaceResult::Refused;
        } else if (AddVehicle(consist, p, current.rec)) {
            result = TPlaceResult::Placed;
        }
    }
    // This runs on every call, whatever the result.
    current.tractionCode = TractionTypeCode(current.tractionType, current.tractionCode);
    return result;
}

// The consist grid: 5 x 20 cells of 134 x 50 pixels drawn by the form.
class TYardGrid : public QWidget {
public:
    explicit TYardGrid(TYardForm1* form) : QWidget(nullptr), form_(form)
    {
        // 5 * 135 by 20 * 51 gives 675 x 1020 pixels, each cell carrying its one-pixel line.
        setFixedSize(grid_cols * (cell_width + grid_line), grid_rows * (cell_height + grid_line));
    }

    static QRect CellRect(int col, int row)
    {
        // Example: column 2, row 3 gives a 134 x 50 rectangle at x 270, y 153.
        return QRect(col * (cell_width + grid_line), row * (cell_height + grid_line), cell_width,
                     cell_height);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The black fill shows through the one-pixel gaps between the white cells as grid lines.
        painter.fillRect(rect(), Qt::black);
        for (int row = 0; row < grid_rows; ++row) {
            for (int col = 0; col < grid_cols; ++col) {
                QRect cell = CellRect(col, row);
                painter.fillRect(cell, Qt::white);
                // Cells are numbered row by row: row * 5 + col is the consist position. Pictures
                // come from the form's cache.
                const QImage& picture = form_->Picture(form_->CellPicturePath(row * grid_cols + col));
                if (!picture.isNull()) painter.drawImage(cell, picture);
            }
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        QPoint at = event->position().toPoint();
        // A click on a grid line belongs to the cell to its left or above: x = 134 is column 0,
        // and x = 135 is column 1.
        int col = at.x() / (cell_width + grid_line), row = at.y() / (cell_height + grid_line);
        if (col < 0 || col >= grid_cols || row < 0 || row >= grid_rows) return;
        form_->DrawGrid1MouseDown(col, row, event->modifiers() & Qt::AltModifier);
    }

private:
    TYardForm1* form_;
};

TYardForm1::TYardForm1(const std::string& root, const TConsist& consist, QWidget* parent)
    : QDialog(parent), root_(root), consist_(consist)
{
    setWindowTitle("Build Train ");
    auto label = [this](const char* text, int x, int y, int w = 160) {
        auto* l = new QLabel(text, this);
        l->setGeometry(x, y, w, 18);
        return l;
    };
    label("Current Traction:", 8, 8);
    TractionBox = new QComboBox(this);
    TractionBox->setObjectName("TractionBox");
    TractionBox->setGeometry(8, 26, 200, 22);
    TractionBox->setPlaceholderText("selected traction here");
    label("Current Car:", 8, 54);
    CarBox = new QComboBox(this);
    CarBox->setObjectName("CarBox");
    CarBox->setGeometry(8, 72, 200, 22);
    CarBox->setPlaceholderText("selected car here");
    Label3 = label("No unit selected", 8, 100, 200);
    Label3->setObjectName("Label3");
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(8, 122, 200, 75);
    Image1->setScaledContents(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(8, 204, 200, 180);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    label("Train Name:", 8, 392);
    Edit1 = new QLineEdit("Enter Train Name", this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(8, 410, 200, 22);
    SaveTrainCheckBox = new QCheckBox("Save Train to file", this);
    SaveTrainCheckBox->setObjectName("SaveTrainCheckBox");
    SaveTrainCheckBox->setGeometry(8, 438, 200, 20);
    tonLabel = label("", 8, 464, 200);
    tonLabel->setObjectName("tonLabel");
    lengthLabel = label("", 8, 482, 200);
    lengthLabel->setObjectName("lengthLabel");
    tractiveLabel = label("", 8, 500, 200);
    tractiveLabel->setObjectName("tractiveLabel");
    countLabel = label("", 8, 518, 200);
    countLabel->setObjectName("countLabel");
    indexLabel = label("index 0", 220, 544, 120);
    indexLabel->setObjectName("indexLabel");
    label("Alt + Click for Info", 360, 544, 160);
    OkButton = new QPushButton("OK", this);
    OkButton->resize(75, 25);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->resize(75, 25);

    grid_ = new TYardGrid(this);
    DrawGrid1 = new QScrollArea(this);
    DrawGrid1->setObjectName("DrawGrid1");
    DrawGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DrawGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DrawGrid1->setWidget(grid_);
    // The grid's width plus the vertical bar and frames fits the grid exactly, so no horizontal
    // scrolling is needed.
    const int grid_width = grid_->width() + DrawGrid1->verticalScrollBar()->sizeHint().width() +
                           2 * DrawGrid1->frameWidth();
    DrawGrid1->setGeometry(220, 8, grid_width, 528);
    const int right = 220 + grid_width;
    // The buttons line up with the right edge of the grid.
    CancelButton->move(right - 75, 540);
    OkButton->move(right - 155, 540);
    setFixedSize(right + 8, 575);

    connect(OkButton, &QPushButton::clicked, this, &TYardForm1::OkClick);
    // Cancel closes with 2. BuildTrain treats every result except 1 as cancelled.
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(2); });
    connect(TractionBox, &QComboBox::textActivated, this, &TYardForm1::ChooseTraction);
    connect(CarBox, &QComboBox::textActivated, this, &TYardForm1::ChooseCar);
    connect(Edit1, &QLineEdit::textEdited, this, &TYardForm1::Edit1Change);
}

bool TYardForm1::SaveChecked() const
{
    return SaveTrainCheckBox->isChecked();
}

void TYardForm1::OkClick()
{
    done(1);
}

// Each close with result 1, from the OK button or any other path, must pass OkMayClose.
void TYardForm1::done(int result)
{
    if (result == 1 && !OkMayClose())
        return;
    QDialog::done(result);
}

bool TYardForm1::OkMayClose()
{
    // With no save asked for, an unchanged train closes at once. Otherwise: Yes saves, No closes
    // unsaved, and Cancel keeps the form open.
    if (!saveOnOk_ && !SaveChecked()) {
        if (!TrainWouldBeLost())
            return true;
        // The file is offered in the question only when the typed name can be saved.
        const std::string question = UnsavedTrainQuestion(TrainNameFault().empty() ? trainPath_ : "");
        const int answer =
            plat_message_box(message_caption, question.c_str(), PLAT_ICON_QUESTION, PLAT_BUTTONS_YES_NO_CANCEL);
        if (answer != PLAT_ANSWER_YES)
            return answer == PLAT_ANSWER_NO;
    }
    // With a save asked for, the form closes only after a successful save. On failure, focus
    // returns to the name so it can be corrected.
    saved_ = SaveEditedTrain();
    if (!saved_)
        Edit1->setFocus();
    return saved_;
}

// Whether OK without a save would replace a train made up here: by the train file's, or by no
// train when the file is missing or damaged.
bool TYardForm1::TrainWouldBeLost() const
{
    // An empty train made up here has nothing to lose.
    if (consist_.count == 0)
        return false;
    TConsist onFile;
    std::string error;
    // An unreadable or damaged file compares as an empty train.
    if (!LoadTrain(trainPath_, onFile, &error))
        ClearConsist(onFile);
    return !SameTrainFile(consist_, onFile);
}

// Why the train cannot be saved under the name typed; "" when it can.
std::string TYardForm1::TrainNameFault() const
{
    const std::string name = Bytes(Edit1->text());
    // An empty or blank name is refused, as is a name with a slash, because either would change
    // where the file goes.
    if (name.find_first_not_of(" \t") == std::string::npos)
        return "Train Name may not be empty: the train is saved under it.";
    if (name.find_first_of("\\/") != std::string::npos)
        return "Enter a train name without \"\\\" or \"/\".";
    std::string error;
    NameFitsFile("train", name, trainPath_, &error);
    return error;
}

bool TYardForm1::SaveEditedTrain()
{
    std::string error = TrainNameFault();
    if (!error.empty()) {
        ShowError(error);
        return false;
    }
    // When MayReplaceFile returns false, nothing is written and the form stays open.
    if (!MayReplaceFile(trainPath_))
        return false;
    if (!SaveTrain(trainPath_, consist_, &error)) {
        ShowError(error);
        return false;
    }
    return true;
}

std::string TYardForm1::RootPath(const std::string& tail) const
{
    return root_ + tail;
}

const QImage& TYardForm1::Picture(const std::string& path) const
{
    static const QImage none;
    // An empty path gets one shared null image, not a cache entry.
    if (path.empty()) return none;
    auto found = pictures_.find(path);
    if (found != pictures_.end()) return found->second;
    QImage image;
    std::string file = plat_path_resolve(path);
    // A path that does not resolve, or a failed load, caches a null image, so the file is looked
    // up only once.
    if (!file.empty()) image.load(QString::fromLocal8Bit(file.c_str()));
    return pictures_.emplace(path, image).first->second;
}

void TYardForm1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Both run on each show of the dialog, after Qt's own show handling.
    FormShow();
    FormActivate();
}

void TYardForm1::FormShow()
{
    auto list = [this](QComboBox* box, const char* folder) {
        box->clear();
        std::string dir = plat_path_resolve(RootPath(folder));
        if (dir.empty()) return;
        // Each model is a subfolder, listed by name. A root that does not resolve leaves the box
        // empty.
        QStringList names = QDir(QString::fromLocal8Bit(dir.c_str()))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        box->addItems(names);
        // No entry is chosen until the user picks one.
        box->setCurrentIndex(-1);
    };
    list(TractionBox, "\\traction");
    list(CarBox, "\\rolling stock");
    ShowPicture(RootPath("\\images\\empty_rect.bmp"));
    if (consist_.count > 0) {
        // A train being driven gives its name and file, read under SimLock.
        std::lock_guard guard(SimLock);
        trainName_ = SimState.trainName;
        trainPath_ = SimState.paths.train;
        Edit1->setText(Latin1(trainName_));
    } else {
        trainName_ = "Enter Train Name";
        trainPath_ = RootPath("\\rail yard\\Enter Train Name.trn");
    }
    // Nothing can be placed until a model is chosen on this showing.
    current_.picturePath.clear();
    setWindowTitle(YardCaption);
}

void TYardForm1::FormActivate()
{
    // Totals are rounded ties to even: 1234.5 t shows as 1234.
    tonLabel->setText(QString("Total tonnage (t): %1").arg(round_even(consist_.tonnage)));
    lengthLabel->setText(QString("Total length (m): %1").arg(round_even(consist_.length)));
    countLabel->setText(QString("Vehicle count: %1").arg(consist_.count));
    tractiveLabel->setText(QString("Total traction(kN): %1").arg(round_even(consist_.traction)));
}

void TYardForm1::ShowMemo(const std::vector<std::string>& lines)
{
    Memo1->clear();
    for (const std::string& line : lines) Memo1->appendPlainText(Latin1(line));
    // The cursor goes back to the start so the first lines of a long memo are in view.
    Memo1->moveCursor(QTextCursor::Start);
}

void TYardForm1::ShowPicture(const std::string& path)
{
    Image1->setPixmap(QPixmap::fromImage(Picture(path)));
}

void TYardForm1::ShowError(const std::string& error)
{
    plat_message_box(message_caption, error.c_str(), PLAT_ICON_ERROR, PLAT_BUTTONS_OK);
}

// A model whose folder name does not fit a vehicle record is refused before anything is read:
// the choice is undone and nothing can be placed until another model is chosen.
bool TYardForm1::RefuseLongName(QComboBox* box, const QString& name)
{
    // Refuses before any file is read, so the vehicle chosen earlier cannot be placed either.
    if (ModelNameFits(Bytes(name))) return false;
    ShowError(ModelNameTooLongText(Bytes(name)));
    box->setCurrentIndex(-1);
    current_.picturePath.clear();
    Memo1->clear();
    ShowPicture(RootPath("\\images\\empty_rect.bmp"));
    Label3->setText("No unit selected");
    return true;
}

void TYardForm1::ChooseTraction(const QString& name) { ChooseModel(TractionBox, name, true); }

void TYardForm1::ChooseCar(const QString& name) { ChooseModel(CarBox, name, false); }

void TYardForm1::ChooseModel(QComboBox* box, const QString& name, bool traction)
{
    if (RefuseLongName(box, name)) return;
    std::string base = traction ? TractionBase(root_, Bytes(name)) : CarBase(root_, Bytes(name));
    std::vector<std::string> memo;
    std::string error;
    Memo1->clear();
    // The picture is blanked first, so a model without a picture, or with a failed read, shows the
    // empty rectangle.
    ShowPicture(RootPath("\\images\\empty_rect.bmp"));
    const std::string ini = base + ".ini";
    const bool read = traction ? ReadTractionInfo(ini, Bytes(name), current_, memo, &error)
                               : ReadCarInfo(ini, Bytes(name), current_, memo, &error);
    ShowMemo(memo);
    // A missing INI returns false with no error: current_, the label and the place flag stay as
    // they were, with an empty memo.
    if (!read && !error.empty()) {
        // The vehicle stays as it was, and nothing is placed until a readable model is chosen.
        ShowError(error);
        current_.picturePath.clear();
        Label3->setText("No unit selected");
        return;
    }
    // A picture is shown only when the model's "-ext.bmp" exists.
    if (plat_file_exists(base + "-ext.bmp")) {
        current_.picturePath = base + "-ext.bmp";
        ShowPicture(current_.picturePath);
    }
    Label3->setText(name);
}

void TYardForm1::Edit1Change(const QString& text)
{
    trainName_ = Bytes(text);
    trainPath_ = RootPath("\\rail yard\\") + trainName_;
    // Example: "Coal" gives "...\rail yard\Coal.trn". Any name already containing ".trn" anywhere,
    // such as "a.trn.x", is kept as typed.
    if (trainName_.find(".trn") == std::string::npos) trainPath_ += ".trn";
}

void TYardForm1::DrawGrid1MouseDown(int col, int row, bool alt)
{
    // Column 2, row 3 gives position 17.
    int p = row * grid_cols + col;
    indexLabel->setText(QString("index: %1").arg(p));
    if (alt) {
        ShowVehicleInfo(p);
        return;
    }
    std::string message;
    switch (PlaceVehicleAt(consist_, current_, p, &message)) {
    case TPlaceResult::Refused: ShowMessage(message); break;
    case TPlaceResult::Placed:
        // Only the clicked cell is repainted, then the totals are refreshed.
        grid_->update(TYardGrid::CellRect(col, row));
        FormActivate();
        break;
    case TPlaceResult::Ignored: break;
    }
}

void TYardForm1::ShowVehicleInfo(int p)
{
    // An empty position holds no vehicle to show; copying its cleared record would let the
    // next click place a nameless vehicle.
    if (p < 0 || p >= consist_.count) return;
    // The copy is then overwritten by re-reading the model's INI by name, which shows its memo and
    // picture and arms placement.
    current_.rec = consist_.recs[size_t(p)];
    const QString name = Latin1(current_.rec.name);
    if (current_.rec.isTraction == 1) ChooseTraction(name);
    else ChooseCar(name);
}

std::string TYardForm1::CellPicturePath(int n) const
{
    // An empty train shows the prompt in cell 0. Positions past the count return "", and those
    // cells stay white.
    if (n == 0 && consist_.count == 0) return RootPath("\\images\\yard_prompt.bmp");
    if (n < 0 || n >= consist_.count) return "";
    const TVehicleRec& rec = consist_.recs[size_t(n)];
    std::string base = rec.isTraction == 1 ? TractionBase(root_, rec.name) : CarBase(root_, rec.name);
    return base + "-ext.bmp";
}

TBuildResult BuildTrain(QWidget* parent, const std::string& root, TYardSave when)
{
    std::string base = root;
    TConsist driven;
    {
        std::lock_guard guard(SimLock);
        // The root falls back to the simulation's root and then to the current directory. The form
        // edits a copy of the driven consist taken under SimLock.
        if (base.empty()) base = SimState.paths.root;
        driven = Consist;
    }
    if (base.empty()) base = Bytes(QDir::currentPath());
    TYardForm1 form(base, driven, parent);
    // With Always, OK saves regardless of the check box.
    if (when == TYardSave::Always) form.SaveOnOk();
    if (form.exec() != 1) return TBuildResult::Cancelled;

    // A train to be saved was saved by OK.
    std::string error;
    const bool save = form.Saved();
    TConsist train = form.EditedConsist();
    // Without a save, the train is read back from the file named, so unsaved edits are dropped. A
    // missing file loads as an empty train. A load failure cancels and leaves Consist as it was.
    if (!save && !LoadTrain(form.TrainPath(), train, &error)) {
        plat_message_box(message_caption, error.c_str(), PLAT_ICON_ERROR, PLAT_BUTTONS_OK);
        return TBuildResult::Cancelled;
    }
    {
        // The consist, its file and its name change together under one lock.
        std::lock_guard guard(SimLock);
        Consist = train;
        SimState.paths.train = form.TrainPath();
        // The train's name comes from the file name without its four-character extension.
        SimState.trainName = TrainNameOfPath(form.TrainPath());
    }
    if (!save) return TBuildResult::Loaded;
    ShowMessage(TrainSavedMessage(form.TrainName()));
    return TBuildResult::Saved;
}
