// Unit SimSpace: situation files and the paths of the current situation.
#include "app/sim_space.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "app/data_faults.h"
#include "app/qt_message_box.h"
#include "app/sim_hooks.h"
#include "app/sim_state.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/safe_write.h"

namespace {

// A read stops once the text passes this size, and the file is then rejected rather than cut
// short.
constexpr long kMaxSituationBytes = 64 * 1024;  // six short lines; anything far larger is not one
constexpr int kTimeLine = 5;                     // "hour  minute", counted from 1

// The file's lines without their line ends; false when it cannot be read or is too large.
bool ReadLines(const std::string& path, std::vector<std::string>* lines)
{
    // Opened in binary so "\r\n" arrives intact and the split below strips the "\r".
    std::FILE* file = plat_fopen(path, "rb");
    if (!file)
        return false;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, n);
        if (text.size() > size_t(kMaxSituationBytes))
            break;
    }
    const bool ok = !std::ferror(file) && text.size() <= size_t(kMaxSituationBytes);
    std::fclose(file);
    if (!ok)
        return false;
    size_t start = 0;
    // A final "\n" adds no empty last line, because the loop ends when start reaches the size;
    // "a\r\nb\n" gives "a" and "b".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines->push_back(line);
        start = end + 1;
    }
    return true;
}

// The whitespace-separated words of a line.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        // Only spaces and tabs separate words, so "9  30" gives "9" and "30".
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            i++;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            i++;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// An integer word within [low, high] into value; false (value untouched) when there is none.
bool IntWithin(const std::vector<std::string>& words, size_t index, long low, long high, int* value)
{
    long read = 0;
    if (index >= words.size() || !plat_parse_int(words[index], &read) || read < low || read > high)
        return false;
    *value = int(read);
    return true;
}

// "The situation file <path> is damaged: line 5 has no start time ...; <hh:mm> is used."
std::string UnreadTimeText(const std::string& path, const TSituation& s)
{
    // The time shown is whatever s already holds, since IntWithin leaves a field untouched when
    // its word is missing or out of range.
    return DamagedLinesText("The situation file " + ShownPath(path), {kTimeLine},
                            "has no start time \"hour  minute\" with an hour from 0 to 23 and a minute "
                            "from 0 to 59; " +
                                plat_format("%02d:%02d", s.startHour, s.startMinute) + " is used");
}

// Hour and minute of the simulated clock (a date-time in days), to the nearest second.
void ClockHourMinute(double clock, int* hour, int* minute)
{
    if (!std::isfinite(clock)) {
        *hour = 9;
        *minute = 1;
        return;
    }
    // The fraction of the day in whole seconds; 1.75 gives 64800, that is 18:00. A time within
    // half a second of midnight rounds to 86400 and wraps to 00:00.
    long long seconds = std::llround((clock - std::floor(clock)) * 86400.0);
    if (seconds >= 86400)
        seconds -= 86400;
    *hour = int(seconds / 3600);
    *minute = int(seconds / 60 % 60);
}

}  // namespace

std::string SituationPath(const std::string& root, const std::string& name)
{
    // Paths are built with backslashes; ShownPath turns them into the form used in messages.
    return root + "\\situations\\" + name + ".txt";
}

std::string RouteFilePath(const std::string& root, const std::string& route)
{
    return root + "\\routes\\" + route + "\\" + route + ".dat";
}

std::string TimetablePath(const std::string& root, const std::string& route,
                          const std::string& file)
{
    return root + "\\routes\\" + route + "\\" + file;
}

std::string TrainFilePath(const std::string& root, const std::string& file)
{
    return root + "\\rail yard\\" + file;
}

std::string ShownPath(const std::string& path)
{
    return plat_path_normalize(path);
}

std::string ShownName(const std::string& name)
{
    // A long name keeps its first 24 and last 13 characters around "...", 40 in all, so the
    // extension stays visible.
    constexpr size_t kLongest = 40, kHead = 24, kTail = 13;
    return name.size() <= kLongest ? name : name.substr(0, kHead) + "..." + name.substr(name.size() - kTail);
}

std::string ShownFile(const std::string& path)
{
    const std::string shown = ShownPath(path);
    // The directory part stays whole and only the file name is shortened.
    const size_t slash = shown.find_last_of('/');
    return slash == std::string::npos ? ShownName(shown)
                                      : shown.substr(0, slash + 1) + ShownName(shown.substr(slash + 1));
}

bool NameFitsFile(const char* what, const std::string& name, const std::string& path,
                  std::string* error)
{
    const size_t file = FileNamePart(path).size();
    const size_t longest = plat_write_longest_name(path);
    if (file <= longest)
        return true;
    // What the file name adds to the typed name (an extension) leaves the rest for the name.
    const size_t added = file > name.size() ? file - name.size() : 0;
    const size_t room = longest > added ? longest - added : 0;
    if (error)
        *error = std::string("The ") + what + " name \"" + ShownName(name) + "\" is too long: enter at most " +
                 std::to_string(room) + " characters.";
    return false;
}

std::string DamagedLinesText(const std::string& file, const std::vector<int>& lines,
                             const std::string& fault)
{
    return DamagedFileText(file, {LinesFault(lines, fault)});
}

std::string FileNamePart(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutExtension(const std::string& name)
{
    // Drops the last four characters, a dot and three letters; a name of four characters or fewer
    // becomes empty.
    return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

bool ParseSituation(const std::vector<std::string>& lines, TSituation* situation)
{
    // Lines past the end of the file read as empty, so a short file fails below only if a required
    // line is missing.
    const auto line = [&lines](size_t i) { return i < lines.size() ? lines[i] : std::string(); };
    TSituation s;
    s.routeName = WithoutExtension(line(0));
    // Any integer is taken here; an unreadable segment leaves the value s started with.
    IntWithin(Words(line(1)), 0, INT_MIN, INT_MAX, &s.startSegment);
    s.timetableFile = line(2);
    s.trainFile = line(3);
    const std::vector<std::string> time = Words(line(kTimeLine - 1));
    const bool hourRead = IntWithin(time, 0, 0, 23, &s.startHour);
    const bool minuteRead = IntWithin(time, 1, 0, 59, &s.startMinute);
    s.timeRead = hourRead && minuteRead;
    // Only an exact "DRY" reads as dry; a missing or different line reads as wet.
    s.wet = line(5) != "DRY";
    // Only route, timetable and train are required; a bad time is kept in timeRead and reported by
    // TakeSituation, not here.
    if (s.routeName.empty() || s.timetableFile.empty() || s.trainFile.empty())
        return false;
    *situation = s;
    return true;
}

std::string SituationNotFoundMessage(const std::string& path)
{
    return "The situation file \"" + ShownPath(path) + "\" was not found.";
}

std::string SituationSavedMessage(const std::string& name)
{
    return "Situation   \"" + ShownName(name + ".txt") + "\"\r  was saved to disk.";
}

std::string SituationNameOfFile(const std::string& file)
{
    const size_t n = file.size();
    // ".txt" matches in any case because OR-ing with 0x20 lowercases ASCII letters; "Run.TXT"
    // gives "Run".
    if (n >= 4 && file[n - 4] == '.' && (file[n - 3] | 0x20) == 't' && (file[n - 2] | 0x20) == 'x' &&
        (file[n - 1] | 0x20) == 't')
        return file.substr(0, n - 4);
    return file;
}

bool SaveSituation(const std::string& name, std::string* error, TSituation* saved)
{
    std::string text;
    std::string target;
    TSituation written;
    {
        // The lock covers only reading SimState and building the text; the disk write runs after
        // it is released.
        std::lock_guard guard(SimLock);
        if (!NameFitsFile("situation", name, SituationPath(SimState.paths.root, name), error))
            return false;
        const pathRec& p = SimState.paths;
        if (!plat_file_exists(p.route) || !plat_file_exists(p.timetable) ||
            !plat_file_exists(p.train)) {
            if (error)
                *error = "The situation was not saved: its route, timetable or train file "
                         "is missing.";
            return false;
        }
        ClockHourMinute(SimState.clock, &written.startHour, &written.startMinute);
        const int segment = CurrentSegment();
        written.routeName = WithoutExtension(FileNamePart(p.route));
        // Segments below 3 are saved as 3, the lowest segment a jump accepts.
        written.startSegment = segment < 3 ? 3 : segment;
        written.timetableFile = FileNamePart(p.timetable);
        written.trainFile = FileNamePart(p.train);
        written.wet = SimState.wet;
        // The lines are written in the order ParseSituation reads them; the route line keeps its
        // extension, which WithoutExtension removes on load.
        text = FileNamePart(p.route) + "\r\n" + std::to_string(written.startSegment) + "\r\n" +
               written.timetableFile + "\r\n" + written.trainFile + "\r\n" +
               std::to_string(written.startHour) + "  " + std::to_string(written.startMinute) +
               "\r\n" + (written.wet ? "WET" : "DRY") + "\r\n";
        target = SituationPath(p.root, name);
    }
    const std::filesystem::path path(plat_path_resolve_for_write(target));
    std::error_code ec;
    // A failure to create the directory is reported like a failed write, with the same message.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec || plat_write_file(path.string(), text.data(), text.size()) != PLAT_WRITE_OK) {
        if (error)
            *error = "The situation file \"" + ShownFile(target) + "\" could not be written.";
        return false;
    }
    // saved is filled only once the file is written.
    if (saved)
        *saved = written;
    return true;
}

bool ReadSituation(const std::string& path, TSituation* situation)
{
    if (!plat_file_exists(path)) {
        ShowMessage(SituationNotFoundMessage(path));
        return false;
    }
    std::vector<std::string> lines;
    // An unreadable file and one missing a required line get the same message.
    if (!ReadLines(path, &lines) || !ParseSituation(lines, situation)) {
        ShowMessage("The situation file \"" + ShownPath(path) + "\" cannot be read.");
        return false;
    }
    return true;
}

void TakeSituation(const std::string& path, const TSituation& s)
{
    // These messages are shown before SimLock is taken, so an open box never keeps the lock held.
    if (!s.timeRead)
        ShowMessage(UnreadTimeText(path, s));
    std::string route;
    {
        std::lock_guard guard(SimLock);
        route = RouteFilePath(SimState.paths.root, s.routeName);
    }
    // A missing route only warns: the paths are taken anyway, and SaveSituation refuses until the
    // file is back.
    if (!plat_file_exists(route))
        ShowMessage("The route file \"" + ShownPath(route) + "\" was not found: this situation cannot be saved "
                    "until it is back.");
    // All situation fields change under one lock, so the tick never sees a mix of the old and new
    // situation.
    std::lock_guard guard(SimLock);
    pathRec& p = SimState.paths;
    p.situation = path;
    p.route = route;
    p.timetable = TimetablePath(p.root, s.routeName, s.timetableFile);
    p.train = TrainFilePath(p.root, s.trainFile);
    SimState.trainName = WithoutExtension(s.trainFile);
    SimState.startSegment = s.startSegment;
    SimState.startHour = s.startHour;
    SimState.startMinute = s.startMinute;
    SimState.wet = s.wet;
    // Until the physics starts the clock, it shows the situation's start time.
    SimState.clock = (s.startHour * 60.0 + s.startMinute) / 1440.0;
}
