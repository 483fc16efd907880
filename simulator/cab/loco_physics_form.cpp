// The loco physics dialog: the traction INI file's [general] and [loco physics] keys.
#include "cab/loco_physics_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/latin1.h"
#include "app/qt_message_box.h"
#include "platform/numbers.h"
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

// The field's text as a whole number within [low, high].
bool WholeNumber(const QLineEdit* edit, long low, long high)
{
    long value = 0;
    return plat_parse_int(Bytes(edit), &value) && value >= low && value <= high;
}

constexpr double kMaxMass = 2000.0;  // tonnes

}  // namespace

// The first field, in the dialog's order, whose text the model cannot use, and why.
std::pair<QLineEdit*, std::string> TPhysEditForm::Problem() const
{
    struct WholeField {
        QLineEdit* edit;
        const char* name;
        long low, high;
        const char* unit;
    };
    if (TractionTypeCode(Bytes(tractType), -1) < 0)
        return {tractType, "Traction Type must be one of DEL, ELE, DMU, EMU, STE, SUB or HST."};
    if (!WholeNumber(year, 1, 9999))
        return {year, "Year Built must be a whole number from 1 to 9999."};
    if (Bytes(engine).find_first_not_of(" \t") == std::string::npos)
        return {engine, "Engine Model may not be empty."};
    double massValue = 0.0;
    if (!plat_parse_double(Bytes(mass), &massValue) || !std::isfinite(massValue) ||
        massValue <= 0.0 || massValue > kMaxMass)
        return {mass, "Mass must be a number above 0 and at most 2000 (tonnes)."};
    const WholeField wholes[] = {{traction, "maxTraction", 0, 10000, " (kN)"},
                                 {indbrake, "maxIndBrake", 0, 10000, " (kN)"},
                                 {power, "Power", 0, 100000, " (BHP)"},
                                 {numAxles, "numAxles", 1, 32, ""}};
    for (const WholeField& w : wholes) {
        if (!WholeNumber(w.edit, w.low, w.high))
            return {w.edit, std::string(w.name) + " must be a whole number from " +
                                std::to_string(w.low) + " to " + std::to_string(w.high) + w.unit +
                                "."};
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
