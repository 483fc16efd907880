// Situation files: the parsing rules, save and load round trip, missing and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../common/box_texts.h"
#include "../shared/load_situation.h"
#include "app/sim_space.h"
#include "app/sim_state.h"
#include "platform/msgbox.h"

namespace {

namespace fs = std::filesystem;

// A situation has six lines: route file, start segment, timetable file, train file, start time as
// "hour  minute", and rail state.
TEST(ParseSituation, Lines)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int segment, hour, minute;
        bool wet;
    };
    const std::vector<std::string> base = {"Tarrow-Venn.dat", "12", "0905 Freight.txt",
                                           "Demo Freight.trn", "6  45", "DRY"};
    // Copies the base and replaces the one line at zero-based index i, so each case damages a
    // single line.
    const auto with = [&base](size_t i, const std::string& text) {
        std::vector<std::string> lines = base;
        lines[i] = text;
        return lines;
    };
    // An unreadable hour becomes 9 and keeps the minute; an unreadable minute becomes 1 and keeps
    // the hour. An unreadable segment becomes 3, while a readable one, even negative, is kept.
    // Only an exact "DRY" is dry; any other text, or no sixth line, is wet.
    const Case cases[] = {
        {"as written", base, 12, 6, 45, false},
        {"hour 24", with(4, "24  45"), 12, 9, 45, false},
        {"minute 75", with(4, "6  75"), 12, 6, 1, false},
        {"minute 60", with(4, "6  60"), 12, 6, 1, false},
        {"hour 23 minute 59", with(4, "23  59"), 12, 23, 59, false},
        {"midnight", with(4, "0  0"), 12, 0, 0, false},
        {"negative hour", with(4, "-1  45"), 12, 9, 45, false},
        {"negative minute", with(4, "6  -5"), 12, 6, 1, false},
        {"time unreadable", with(4, "six  x"), 12, 9, 1, false},
        {"time missing", with(4, ""), 12, 9, 1, false},
        {"segment unreadable", with(1, "x12"), 3, 6, 45, false},
        {"segment below 3 as written", with(1, "-4"), -4, 6, 45, false},
        {"segment 1 as written", with(1, "1"), 1, 6, 45, false},
        {"segment beyond an integer", with(1, "4294967296"), 3, 6, 45, false},
        {"lower case dry", with(5, "dry"), 12, 6, 45, true},
        {"mixed case dry", with(5, "Dry"), 12, 6, 45, true},
        {"empty rail", with(5, ""), 12, 6, 45, true},
        {"wet", with(5, "WET"), 12, 6, 45, true},
        {"five lines", {base.begin(), base.begin() + 5}, 12, 6, 45, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSituation s;
        // Every one of these cases parses; only the values taken from the damaged line differ.
        ASSERT_TRUE(ParseSituation(c.lines, &s));
        // The route name is the route file name with ".dat" dropped.
        EXPECT_EQ(s.routeName, "Tarrow-Venn");
        EXPECT_EQ(s.timetableFile, "0905 Freight.txt");
        EXPECT_EQ(s.trainFile, "Demo Freight.trn");
        EXPECT_EQ(s.startSegment, c.segment);
        EXPECT_EQ(s.startHour, c.hour);
        EXPECT_EQ(s.startMinute, c.minute);
        EXPECT_EQ(s.wet, c.wet);
    }
}

TEST(ParseSituation, NamesAreRequired)
{
    // The cases are no lines, too few lines, a route file whose name is empty once ".dat" is
    // dropped, and an empty timetable name.
    const std::vector<std::vector<std::string>> damaged = {
        {},
        {"Tarrow-Venn.dat", "3"},
        {".dat", "3", "t.txt", "x.trn", "9  1", "DRY"},
        {"Tarrow-Venn.dat", "3", "", "x.trn", "9  1", "DRY"},
    };
    for (const auto& lines : damaged) {
        TSituation s;
        // The segment is preset to 77 to prove that a failed parse leaves the result untouched.
        s.startSegment = 77;
        EXPECT_FALSE(ParseSituation(lines, &s));
        EXPECT_EQ(s.startSegment, 77);
    }
}

// Each test gets a fresh tree under the build folder: a route folder holding the route and
// timetable files, a rail yard folder holding the train file, and an empty situations folder.
class SituationFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetSimState();
        plat_message_box_clear_records();
        root = fs::path(DROVIK_TEST_BINARY_DIR) / "situation_root";
        // Clears files left by an earlier test or run, so nothing found there comes from before
        // this test.
        fs::remove_all(root);
        fs::create_directories(root / "routes" / "Tarrow-Venn");
        fs::create_directories(root / "rail yard");
        fs::create_directories(root / "situations");
        Touch(root / "routes" / "Tarrow-Venn" / "Tarrow-Venn.dat");
        Touch(root / "routes" / "Tarrow-Venn" / "0905 Freight.txt");
        Touch(root / "rail yard" / "Demo Freight.trn");
        // The root is set so that saving and loading resolve their folders against this tree.
        SimState.paths.root = root.string();
    }
    void TearDown() override { ResetSimState(); }

    // Creates the file, or overwrites it, with one byte so that it exists.
    static void Touch(const fs::path& path) { std::ofstream(path) << "x"; }
    static std::string Read(const fs::path& path)
    {
        std::stringstream text;
        // The file is read in binary, so "\r\n" line ends come back as written.
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }
    void SetCurrent()
    {
        const std::string r = root.string();
        // The paths are joined to the root with backslashes, as full Windows-style paths.
        SimState.paths.route = r + "\\routes\\Tarrow-Venn\\Tarrow-Venn.dat";
        SimState.paths.timetable = r + "\\routes\\Tarrow-Venn\\0905 Freight.txt";
        SimState.paths.train = r + "\\rail yard\\Demo Freight.trn";
        SimState.startSegment = 17;
        // The whole part counts days and the fraction is the time of day: (14 * 60 + 7) / 1440 =
        // 847 / 1440, which is 14:07, and the 3 adds three days.
        SimState.clock = (14 * 60 + 7) / 1440.0 + 3.0;  // a day count and 14:07
        SimState.wet = false;
    }
    fs::path root;
};

TEST_F(SituationFileTest, SavedFileHasSixLines)
{
    SetCurrent();
    // The return value reports success; the message boxes are checked separately below.
    ASSERT_TRUE(SaveSituation("Morning"));
    EXPECT_EQ(Read(root / "situations" / "Morning.txt"),
              "Tarrow-Venn.dat\r\n17\r\n0905 Freight.txt\r\nDemo Freight.trn\r\n14  7\r\nDRY\r\n");
    // A successful save shows no message box.
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SituationFileTest, SegmentBelowThreeIsSavedAsThreeAndWetAsWET)
{
    SetCurrent();
    // Saving raises a segment of 1 to 3, while loading keeps a written 1, as
    // StartSegmentIsReadAsWritten shows.
    SimState.startSegment = 1;
    SimState.wet = true;
    ASSERT_TRUE(SaveSituation("Low"));
    const std::string text = Read(root / "situations" / "Low.txt");
    EXPECT_NE(text.find("\r\n3\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nWET\r\n"), std::string::npos) << text;
}

TEST_F(SituationFileTest, RoundTrip)
{
    SetCurrent();
    SimState.wet = true;
    ASSERT_TRUE(SaveSituation("Previous Situation"));
    // The paths are kept to compare with what loading rebuilds from the file's names alone.
    const pathRec saved = SimState.paths;
    ResetSimState();
    // The root is set again after the reset, so the load resolves against the same tree.
    SimState.paths.root = root.string();
    const std::string path = root.string() + "\\situations\\Previous Situation.txt";
    ASSERT_TRUE(LoadSituation(path));
    // The situation path is stored exactly as it was passed, backslashes included.
    EXPECT_EQ(SimState.paths.situation, path);
    EXPECT_EQ(SimState.paths.route, saved.route);
    EXPECT_EQ(SimState.paths.timetable, saved.timetable);
    EXPECT_EQ(SimState.paths.train, saved.train);
    // The train name is the train file name with ".trn" dropped.
    EXPECT_EQ(SimState.trainName, "Demo Freight");
    EXPECT_EQ(SimState.startSegment, 17);
    EXPECT_EQ(SimState.startHour, 14);
    EXPECT_EQ(SimState.startMinute, 7);
    EXPECT_TRUE(SimState.wet);
    EXPECT_TRUE(BoxTexts().empty());
    // Saved again unchanged, the file is the same.
    const std::string first = Read(root / "situations" / "Previous Situation.txt");
    ASSERT_TRUE(SaveSituation("Previous Situation"));
    EXPECT_EQ(Read(root / "situations" / "Previous Situation.txt"), first);
}

TEST_F(SituationFileTest, NothingWrittenWhenAFileIsMissing)
{
    // Each pass breaks one of the three paths (route, timetable or train) by appending ".gone".
    for (int missing = 0; missing < 3; missing++) {
        SetCurrent();
        std::string* paths[] = {&SimState.paths.route, &SimState.paths.timetable,
                                &SimState.paths.train};
        *paths[missing] += ".gone";
        std::string error;
        // The error comes back through the out parameter, so no message box is shown, as the final
        // check confirms.
        EXPECT_FALSE(SaveSituation("Nothing", &error));
        EXPECT_EQ(error, "The situation was not saved: its route, timetable or train file is missing.");
        EXPECT_FALSE(fs::exists(root / "situations" / "Nothing.txt"));
    }
    EXPECT_TRUE(BoxTexts().empty());
}

// Only a ".txt" ending is the save dialog's own: "Late.shift" stays whole.
TEST(SituationNames, OnlyATxtEndingIsDropped)
{
    // The ".txt" ending is matched without regard to letter case and dropped once. A bare "txt"
    // has no dot and stays whole, and so does ".text".
    const std::pair<const char*, const char*> cases[] = {
        {"Late.shift", "Late.shift"}, {"Morning.txt", "Morning"}, {"Evening.TXT", "Evening"},
        {"Late.shift.txt", "Late.shift"}, {"txt", "txt"}, {"Notes.text", "Notes.text"}};
    for (const auto& [file, name] : cases)
        EXPECT_EQ(SituationNameOfFile(file), name) << file;
}

TEST_F(SituationFileTest, AFileThatCannotBeWrittenIsReported)
{
    SetCurrent();
    // A folder takes the target file's name, so the file cannot be written; the folder holds a
    // child so it cannot simply be replaced.
    fs::create_directories(root / "situations" / "Blocked.txt" / "inside");
    std::string error;
    EXPECT_FALSE(SaveSituation("Blocked", &error));
    // The reported path joins the root with forward slashes, even though the paths were given with
    // backslashes.
    EXPECT_EQ(error, "The situation file \"" + root.string() + "/situations/Blocked.txt\" could not be written.");
    // The folder blocking the name must survive the failed save untouched.
    EXPECT_TRUE(fs::is_directory(root / "situations" / "Blocked.txt" / "inside"));
    // No temporary file under the target name plus ".tmp" may be left behind.
    EXPECT_FALSE(fs::exists(root / "situations" / "Blocked.txt.tmp"));
}

TEST_F(SituationFileTest, MissingFileIsReportedAndChangesNothing)
{
    SetCurrent();
    const pathRec before = SimState.paths;
    // The path points to a file that does not exist in the tree.
    EXPECT_FALSE(LoadSituation(root.string() + "\\situations\\Nowhere.txt"));
    // Exactly one box is shown, naming the file, and the current paths and segment stay as
    // SetCurrent left them.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>({"The situation file \"" + root.string() +
                                                    "/situations/Nowhere.txt\" was not found."}));
    EXPECT_EQ(SimState.paths.route, before.route);
    EXPECT_EQ(SimState.paths.train, before.train);
    EXPECT_EQ(SimState.startSegment, 17);
}

TEST_F(SituationFileTest, DamagedFileIsReportedAndChangesNothing)
{
    SetCurrent();
    // The file has only two lines, so the names that are required are missing.
    std::ofstream(root / "situations" / "Short.txt") << "Tarrow-Venn.dat\n5\n";
    EXPECT_FALSE(LoadSituation(root.string() + "\\situations\\Short.txt"));
    // A damaged file gets one box that says it "cannot be read", and the segment stays 17.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>({"The situation file \"" + root.string() +
                                                    "/situations/Short.txt\" cannot be read."}));
    EXPECT_EQ(SimState.startSegment, 17);
}

TEST_F(SituationFileTest, UnixLineEndsAndLetterCaseOfTheFolder)
{
    // The folder is renamed to "Situations" while the load asks for "situations", so the file must
    // be found regardless of letter case.
    fs::rename(root / "situations", root / "Situations");
    std::ofstream(root / "Situations" / "Evening.txt")
        << "Tarrow-Venn.dat\n8\n0905 Freight.txt\nDemo Freight.trn\n24  75\nDRY\n";
    ASSERT_TRUE(LoadSituation(root.string() + "\\situations\\Evening.txt"));
    EXPECT_EQ(SimState.startSegment, 8);
    // Both parts are unreadable, so they fall back to 9 and 1.
    EXPECT_EQ(SimState.startHour, 9);
    EXPECT_EQ(SimState.startMinute, 1);
    EXPECT_FALSE(SimState.wet);
}

// A start time that cannot be read (a missing line, fewer than two whole numbers, an hour
// outside 0..23 or a minute outside 0..59) is named once with the time used in its place; one
// that can be read, however it is spaced, is taken without a word.
TEST_F(SituationFileTest, AnUnreadableStartTimeIsNamedWithTheTimeUsed)
{
    // The first four lines are sound, so only the start time differs between cases.
    const std::string head = "Tarrow-Venn.dat\r\n8\r\n0905 Freight.txt\r\nDemo Freight.trn\r\n";
    // This is the shared text of the one box; each case appends the time used, written as HH:MM.
    const std::string damaged = "The situation file " + root.string() +
                                "/situations/Start.txt is damaged: line 5 has no start time \"hour  minute\" with "
                                "an hour from 0 to 23 and a minute from 0 to 59; ";
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> boxes;
        int hour, minute;
    } cases[] = {
        {"hour and minute past the clock", head + "25  99\r\nDRY\r\n", {damaged + "09:01 is used."}, 9, 1},
        {"hour past the clock", head + "25  30\r\nDRY\r\n", {damaged + "09:30 is used."}, 9, 30},
        {"minute past the clock", head + "7  75\r\nDRY\r\n", {damaged + "07:01 is used."}, 7, 1},
        {"negative hour", head + "-1  30\r\nDRY\r\n", {damaged + "09:30 is used."}, 9, 30},
        {"words", head + "seven  thirty\r\nDRY\r\n", {damaged + "09:01 is used."}, 9, 1},
        {"a fraction", head + "7.5  30\r\nDRY\r\n", {damaged + "09:30 is used."}, 9, 30},
        {"no minute", head + "7\r\nDRY\r\n", {damaged + "07:01 is used."}, 7, 1},
        {"empty line", head + "\r\nDRY\r\n", {damaged + "09:01 is used."}, 9, 1},
        {"no line 5", head, {damaged + "09:01 is used."}, 9, 1},
        {"as written", head + "7  30\r\nDRY\r\n", {}, 7, 30},
        {"one blank and leading zeros", head + "07 05\r\nDRY\r\n", {}, 7, 5},
        {"midnight", head + "0  0\r\nDRY\r\n", {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Records are cleared for each case, so the boxes checked belong to that case alone.
        plat_message_box_clear_records();
        // The file is written in binary so the "\r\n" endings reach it exactly as given.
        std::ofstream(root / "situations" / "Start.txt", std::ios::binary) << c.text;
        ASSERT_TRUE(LoadSituation(root.string() + "\\situations\\Start.txt"));
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(SimState.startHour, c.hour);
        EXPECT_EQ(SimState.startMinute, c.minute);
        // Start time problems never touch the segment.
        EXPECT_EQ(SimState.startSegment, 8);
    }
}

// The start segment is kept as written; only one that cannot be read becomes 3.
TEST_F(SituationFileTest, StartSegmentIsReadAsWritten)
{
    // Both "1" and "0" are kept as written; only the unreadable "none" becomes 3.
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"0", 0}, {"none", 3}};
    for (const auto& [text, segment] : cases) {
        SCOPED_TRACE(text);
        std::ofstream(root / "situations" / "Early.txt")
            << "Tarrow-Venn.dat\r\n" << text << "\r\n0905 Freight.txt\r\nDemo Freight.trn\r\n7  0\r\nDRY\r\n";
        ASSERT_TRUE(LoadSituation(root.string() + "\\situations\\Early.txt"));
        EXPECT_EQ(SimState.startSegment, segment);
    }
}

}  // namespace
