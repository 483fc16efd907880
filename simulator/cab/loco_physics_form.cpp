// The loco physics dialog: the traction INI file's [general] and [loco physics] keys.
#include "cab/loco_physics_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <utility>

#include "app/data_faults.h"
#include "app/latin1.h"
#include "app/qt_message_box.h"
#include "train/vehicle.h"
#include "train/yard_form.h"

namespace {

// Widens a field so that the text it opens with shows whole, with a character to spare.
void FitText(QLineEdit* edit)
{
    const QFontMetrics metrics(edit->font());
    // The line edit's own hint is 17 'x' wide plus its frame and margins.
    const int hint = edit->sizeHint().width();
    const int padding = hint - metrics.horizontalAdvance(QLatin1Char('x')) * 17;
    const int needed = metrics.horizontalAdvance(edit->text()) + padding + metrics.averageCharWidth();
    edit->setMinimumWidth(std::max(hint, needed));
    edit->setCursorPosition(0);
}

constexpr TBound kYearBuilt{"a year", 1, 9999, ""};

// A number field: what messages call it, the key whose bound it is held to, and its unit as
// its label gives it.
struct TNumberField {
    QLineEdit* edit;
    const char* name;
    const TBound& bound;
    bool whole;
    const char* unit;  // " (kN)"; "" for none
};

TNumberField KeyField(QLineEdit* edit, const char* name, const TVehicleKey& key, const char* unit)
{
    return {edit, name, key.bound, key.whole, unit};
}

// "" when the field holds a number within its bound, else why not.
std::string NumberProblem(const TNumberField& field)
{
    double value = 0.0;
    if (NumberWithin(Bytes(field.edit), field.bound, field.whole, &value))
        return "";
    return std::string(field.name) + " must be " + NumberLimits(field.bound, field.whole) + field.unit + ".";
}

}  // namespace

// The first field, in the dialog's order, whose text the model cannot use, and why. The
// physics numbers are held to what the traction file reader takes, so OK never writes a value
// that the file is then called damaged for.
std::pair<QLineEdit*, std::string> TPhysEditForm::Problem() const
{
    if (TractionTypeCode(Bytes(tractType), -1) < 0)
        return {tractType, "Traction Type must be one of DEL, ELE, DMU, EMU, STE, SUB or HST."};
    if (const std::string why = NumberProblem({year, "Year Built", kYearBuilt, true, ""}); !why.empty())
        return {year, why};
    if (Bytes(engine).find_first_not_of(" \t") == std::string::npos)
        return {engine, "Engine Model may not be empty."};
    const TNumberField numbers[] = {KeyField(mass, "Mass", kMassKey, " (tonnes)"),
                                    KeyField(traction, "maxTraction", kMaxTractionKey, " (kN)"),
                                    KeyField(indbrake, "maxIndBrake", kMaxIndBrkKey, " (kN)"),
                                    KeyField(power, "Power", kPowerKey, " (BHP)"),
                                    KeyField(numAxles, "numAxles", kAxlesKey, "")};
    for (const TNumberField& field : numbers) {
        if (const std::string why = NumberProblem(field); !why.empty())
            return {field.edit, why};
    }
    if (Bytes(brk_mode) != "auto" && Bytes(brk_mode) != "ep")
        return {brk_mode, "Brake must be auto or ep."};
    return {nullptr, ""};
}

void TPhysEditForm::accept()
{
    const auto [field, problem] = Problem();
    if (!field) {
        QDialog::accept();
        return;
    }
    ShowMessage(problem);
    field->setFocus();
    field->selectAll();
}

TPhysEditForm::TPhysEditForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Loco Data from INI file");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    const std::pair<QLineEdit**, const char*> fields[] = {
        {&tractType, "Traction Type:"},   {&descp, "Short Description:"},
        {&year, "Year Built:"},           {&engine, "Engine Model:"},
        {&mass, "Mass (tonnes) :"},       {&traction, "maxTraction (kN) :"},
        {&indbrake, "maxIndBrake (kN) :"}, {&power, "Power (BHP) :"},
        {&numAxles, "numAxles :"},        {&brk_mode, "Brake (auto/ep) :"}};
    const char* names[] = {"tractType", "descp",    "year",  "engine",   "mass",
                           "traction",  "indbrake", "power", "numAxles", "brk_mode"};
    int i = 0;
    for (const auto& [edit, label] : fields) {
        *edit = new QLineEdit(this);
        (*edit)->setObjectName(names[i++]);
        form->addRow(label, *edit);
    }
    auto* examples = new QPlainTextEdit(this);
    examples->setReadOnly(true);
    examples->setPlainText("Examples:\nTraction Type: DEL, ELE, DMU, EMU, STE, SUB or HST\n"
                           "Brake: auto or ep");
    examples->setMaximumHeight(70);
    layout->addWidget(examples);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TPhysEditForm::FillPhysEditForm(const TPhysicsKeys& k)
{
    tractType->setText(Latin1(k.tractionType));
    descp->setText(Latin1(k.description));
    year->setText(Latin1(k.yearComm));
    engine->setText(Latin1(k.model));
    mass->setText(Latin1(k.mass));
    traction->setText(Latin1(k.maxTraction));
    indbrake->setText(Latin1(k.maxIndBrk));
    power->setText(Latin1(k.powerHp));
    numAxles->setText(Latin1(k.numAxles));
    brk_mode->setText(Latin1(k.brakeType));
    for (QLineEdit* edit : {tractType, descp, year, engine, mass, traction, indbrake, power,
                            numAxles, brk_mode})
        FitText(edit);
}

TPhysicsKeys TPhysEditForm::Keys() const
{
    TPhysicsKeys k;
    k.tractionType = Bytes(tractType);
    k.description = Bytes(descp);
    k.yearComm = Bytes(year);
    k.model = Bytes(engine);
    k.mass = Bytes(mass);
    k.maxTraction = Bytes(traction);
    k.maxIndBrk = Bytes(indbrake);
    k.powerHp = Bytes(power);
    k.numAxles = Bytes(numAxles);
    k.brakeType = Bytes(brk_mode);
    return k;
}
