// The "Timetable" window: the situation's working timetable with the next stop marked.
#include "forms/time_form.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <vector>

#include "app/latin1.h"
#include "app/main_window.h"
#include "app/qt_message_box.h"
#include "app/sim_hooks.h"
#include "app/sim_space.h"
#include "app/sim_state.h"
#include "cab/traction_model.h"
#include "platform/numbers.h"
#include "platform/paths.h"

namespace {

// Rows of the timetable grid counting its header; the grid gets 69 data rows and ReadTimetable
// keeps at most that many entries.
constexpr int kGridRows = 70;  // with the header row
constexpr int kRowHeight = 18;

struct TTimetableEntry {
    double km = 0.0;
    int hour = 0;
    int minute = 0;
    std::string station;
};

// Line 1 the title, then "km hour minute station" lines; false when the file cannot be read.
// Lines that are not an entry (a time outside the day among them) are left out; damaged gets
// their numbers from 1.
bool ReadTimetable(const std::string& path, std::string* title, std::vector<TTimetableEntry>* entries,
                   std::vector<int>* damaged)
{
    // Opened in binary mode, so each line's trailing '\r' is stripped by hand before parsing.
    std::ifstream in(plat_path_resolve(path), std::ios::binary);
    if (!in)
        return false;
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    *title = line;
    for (int number = 2; std::getline(in, line) && entries->size() < static_cast<size_t>(kGridRows - 1); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank or whitespace-only lines are skipped without being counted as damaged.
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        TTimetableEntry e;
        int used = 0;
        // %n stores the offset just past the three numbers and the whitespace after them; "12.5 8
        // 05 Oakby" gives used = 10 and station "Oakby". isfinite keeps out nan and inf, which
        // sscanf accepts.
        if (plat_sscanf(line.c_str(), "%lf %d %d %n", &e.km, &e.hour, &e.minute, &used) < 3 || !std::isfinite(e.km) ||
            e.hour < 0 || e.hour > 23 || e.minute < 0 || e.minute > 59) {
            damaged->push_back(number);
            continue;
        }
        // The station is the rest of the line and may be empty.
        e.station = line.substr(static_cast<size_t>(used));
        entries->push_back(e);
    }
    return true;
}

// Pads to two digits, so 5 gives "05" and 14 stays "14".
QString TwoDigits(int v)
{
    return QString("%1").arg(v, 2, 10, QLatin1Char('0'));
}

}  // namespace

TTimeForm1::TTimeForm1(QWidget* parent, const std::string& timetablePath, double routeKm,
                       const std::string& clockText)
    : QDialog(parent)
{
    setObjectName("TimeForm1");
    setWindowTitle("Timetable");
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setStyleSheet("color: navy;");
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setStyleSheet("color: red;");
    StringGrid1 = new QTableWidget(kGridRows - 1, 3, this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(StringGrid1);
    resize(420, 420);

    std::string title;
    std::vector<TTimetableEntry> entries;
    std::vector<int> damaged;
    // When the file cannot be read, the labels and grid stay blank and the window still opens.
    if (!ReadTimetable(timetablePath, &title, &entries, &damaged)) {
        ShowMessage("Timetable file: \"" + ShownPath(timetablePath) + "\" not found.");
        return;
    }
    // The damaged-lines message takes the place of the no-stops message; either way the rows that
    // were read are still shown.
    if (!damaged.empty())
        ShowMessage(DamagedLinesText("Timetable file: \"" + ShownPath(timetablePath) + "\"", damaged,
                                     "is not \"km hour minute station\"; such lines are left out"));
    else if (entries.empty())
        ShowMessage("Timetable file: \"" + ShownPath(timetablePath) + "\" holds no stops.");
    Label1->setText("MP- " + QString::number(routeKm, 'f', 1));
    Label2->setText(Latin1("Time- " + clockText));
    setWindowTitle(Latin1(title + " working timetable"));
    StringGrid1->setHorizontalHeaderLabels({"MP (km)", "Time", "Station/Way point"});
    // Counts the entries whose km lies before the current position; with kms 0, 5, 10 and routeKm
    // 6, passed is 2 and the third row (km 10) is marked.
    int passed = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TTimetableEntry& e = entries[i];
        const int row = static_cast<int>(i);
        StringGrid1->setItem(row, 0, new QTableWidgetItem(QString::number(e.km, 'f', 1)));
        StringGrid1->setItem(row, 1, new QTableWidgetItem(TwoDigits(e.hour) + ":" + TwoDigits(e.minute)));
        StringGrid1->setItem(row, 2, new QTableWidgetItem(Latin1(e.station)));
        if (e.km < routeKm)
            ++passed;
    }
    // Timetable rows count from 1 below the header; the next stop is row passed + 1.
    const int next = std::min(passed, kGridRows - 2);
    // The clamp to kGridRows - 2 keeps the mark on the last grid row when every entry is passed;
    // that row may hold no item yet, so one is created for the "*".
    QTableWidgetItem* cell = StringGrid1->item(next, 0);
    if (!cell) {
        cell = new QTableWidgetItem;
        StringGrid1->setItem(next, 0, cell);
    }
    cell->setText(cell->text() + "*");
    StringGrid1->selectRow(next);
    // topRow_ is one-based; past the ninth row the marked row becomes the ninth visible one, e.g.
    // next = 20 gives topRow_ = 13.
    topRow_ = next + 1 > 9 ? next + 1 - 8 : 1;
}

void TTimeForm1::showEvent(QShowEvent* event)
{
    // The base handler runs first so the grid is shown before scrolling.
    QDialog::showEvent(event);
    // The rows' heights are known once the grid is laid out.
    if (QTableWidgetItem* top = StringGrid1->item(topRow_ - 1, 0))
        StringGrid1->scrollToItem(top, QAbstractItemView::PositionAtTop);
}

// Path, clock text and route km are copied under SimLock, and the modal window runs after the lock
// is released.
void ShowTimeForm()
{
    std::string path, clock;
    double km = 0.0;
    {
        std::lock_guard guard(SimLock);
        path = SimState.paths.timetable;
        clock = SimClockText();
        km = TrackReadout().routeKm;
    }
    TTimeForm1 form(VaruRor, path, km, clock);
    form.exec();
}
