// Unit SimSpace: situation files and the paths of the current situation.
#pragma once
#include <string>
#include <vector>

// What a situation file holds, as read.
struct TSituation {
    std::string routeName;  // line 1 without its last four characters (".dat")
    int startSegment = 3;
    std::string timetableFile;
    std::string trainFile;
    int startHour = 9;
    int startMinute = 1;
    bool wet = true;
    bool timeRead = true;  // false when line 5 gave no start time: the fallbacks stand in
};

// The situation file of a name: root "\situations\" name ".txt".
std::string SituationPath(const std::string& root, const std::string& name);
// root "\routes\" route "\" route ".dat".
std::string RouteFilePath(const std::string& root, const std::string& route);
// root "\routes\" route "\" file.
std::string TimetablePath(const std::string& root, const std::string& route,
                          const std::string& file);
// root "\rail yard\" file.
std::string TrainFilePath(const std::string& root, const std::string& file);
// A path as boxes, captions and logs show it: every separator a '/'.
std::string ShownPath(const std::string& path);
// A name the user gave, as boxes show it: whole up to 40 characters, else its first 24, "..."
// and its last 13, so that no box grows wider than the screen.
std::string ShownName(const std::string& name);
// ShownPath with the file's own name shortened as ShownName does.
std::string ShownFile(const std::string& path);
// Whether a file named after what the user typed (name, part of the file name of path) fits
// the disk's limit on a name; when not, error (when given) says so in words for the user:
// "The <what> name "<name>" is too long: enter at most N characters."
bool NameFitsFile(const char* what, const std::string& name, const std::string& path,
                  std::string* error);
// "<file> is damaged: line <first> <fault>.", with "(and N more)" after the number when more
// lines (numbered from 1) are damaged.
std::string DamagedLinesText(const std::string& file, const std::vector<int>& lines,
                             const std::string& fault);
// The part of a path after its last separator ('\' or '/').
std::string FileNamePart(const std::string& path);
// A name without its last four characters ("" when it has no more than four).
std::string WithoutExtension(const std::string& name);

// Reads a situation file's lines. Unreadable numbers take their defaults (segment 3, 9:01),
// out-of-range ones too (hour outside 0..23, minute outside 0..59); a time line that is
// missing, holds fewer than two numbers or one of them out of range also clears timeRead.
// Line 6 is dry only when it is exactly "DRY". False when the file lacks a route, timetable
// or train file name.
bool ParseSituation(const std::vector<std::string>& lines, TSituation* situation);

// "The situation file "<path>" was not found."
std::string SituationNotFoundMessage(const std::string& path);
// "Situation   "<name>.txt"\r  was saved to disk."
std::string SituationSavedMessage(const std::string& name);

// Writes the current situation under name (temp file beside it, renamed over it), only when
// its route, timetable and train files all exist. False with error set otherwise (nothing is
// written then). saved, when given, receives what was written.
bool SaveSituation(const std::string& name, std::string* error = nullptr, TSituation* saved = nullptr);
// The situation name of a file chosen in the save dialog: the dialog adds ".txt" only to a name
// without an extension, so just that ending (in any case) is dropped.
std::string SituationNameOfFile(const std::string& file);

// Reads the situation file at path. A missing or damaged file is shown in a message box and
// the result is false.
bool ReadSituation(const std::string& path, TSituation* situation);
// Makes a situation read from path current (route, timetable and train paths, start segment,
// time and rail). A start time that could not be read and a missing route file are named.
void TakeSituation(const std::string& path, const TSituation& situation);

// First screen: load a situation and its train, or make a new one. False when nothing was
// chosen (the window closed, a situation that did not load, a new one left with Escape).
// With keepDrive (a simulation runs), a situation whose train file is missing or damaged is
// refused whole: the file is named and the running drive goes on as it was. Otherwise such a
// situation is taken without a train. "New" passes keepDrive on to ShowSel2Form.
bool ShowSelForm(bool keepDrive = false);
// New situation: route, timetable and train; a situation saved there starts at its own time.
// OK answers true; Escape or closing the window puts back the situation, its start time and
// the train the window had changed, and answers false. Files saved meanwhile stay. With
// keepDrive (a simulation runs), a train file chosen that is missing or damaged is named and
// the running drive keeps its train: OK is refused with the file named again, the window open.
bool ShowSel2Form(bool keepDrive = false);
