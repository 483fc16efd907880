// The error reporter: log banners, verbatim report lines, the last error, the speaker and boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "foundation/errors.h"
#include "platform/msgbox.h"
#include "../common/work_dir.h"

namespace {

// Whole-file pattern for a freshly opened Drovik.log: the '|' signs are escaped, clock fields take
// one or two digits, and the date is day . month . four-digit year. Nothing may follow the closing
// dashes.
const std::string log_banner_pattern =
    "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n"
    "\\|   Drovik Engine Log File    \\|\n"
    "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n"
    "\n-------------------------------------------------\n"
    "    Time=\\d{1,2}:\\d{1,2} and \\d{1,2} seconds \\(\\d{1,2} \\. \\d{1,2} \\. \\d{4}\\)    \n"
    "-------------------------------------------------\n";

// A second open while the files are open fails with -1. error.log gets its own two-line header,
// and no stam5421.txt may be left in the directory.
TEST(ErrorReporter, OpensBothLogsWithTheirBannersInTheWorkingDirectory) {
    temp_work_dir work;
    ASSERT_EQ(open_log_files(), 0);
    EXPECT_EQ(open_log_files(), -1) << "already open";
    EXPECT_EQ(log_directory(), work.dir().string());
    EXPECT_TRUE(std::regex_match(read_file(work.dir() / "Drovik.log"), std::regex(log_banner_pattern)));
    EXPECT_EQ(read_file(work.dir() / "error.log"), "Drovik errors file\n------------------\n");
    EXPECT_FALSE(std::filesystem::exists(work.dir() / "stam5421.txt"));
}

// error.log holds one report a line: a text without its line end gets one there.
TEST(ErrorReporter, WritesTheTextToBothLogsAndKeepsItsFirst59Characters) {
    temp_work_dir work;
    engine_set_speaker_mode(0);
    // The '%' sequences must come out verbatim, so the text is written as given and never used as
    // a format string.
    const std::string percent_line = "camera_rebuild: 100% of %s %d failed\n";
    report_error(1, percent_line.c_str());
    // 200 characters cycling a to z, so a cut at 59 characters is visible in the last error.
    std::string long_line(200, 'x');
    for (size_t i = 0; i < long_line.size(); ++i) long_line[i] = static_cast<char>('a' + i % 26);
    report_error(1, long_line.c_str());
    EXPECT_EQ(std::string(engine_get_last_error()), long_line.substr(0, 59));
    const std::string errors = read_file(work.dir() / "error.log");
    // error.log adds a line end after the long text because it had none.
    EXPECT_EQ(errors, "Drovik errors file\n------------------\n" + percent_line + long_line + "\n");
    const std::string log = read_file(work.dir() / "Drovik.log");
    // Splitting off both report texts must leave exactly the banner. This shows Drovik.log holds
    // the texts with no line end added.
    EXPECT_TRUE(std::regex_match(log.substr(0, log.size() - percent_line.size() - long_line.size()),
                                 std::regex(log_banner_pattern)));
    EXPECT_EQ(log.substr(log.size() - percent_line.size() - long_line.size()), percent_line + long_line);
}

// With the speaker on, one report records two beeps: the speaker's 200 Hz for 50 ms, then the
// default message beep. Turning the speaker off returns 0 and adds no beep to the records.
TEST(ErrorReporter, BeepsOnlyWhileTheSpeakerIsOn) {
    temp_work_dir work;
    engine_set_speaker_mode(1);
    report_error(1, "a: beep\n");
    ASSERT_EQ(plat_beep_records().size(), 2u) << "the speaker, then the default message beep";
    EXPECT_EQ(plat_beep_records()[0].frequency, 200u);
    EXPECT_EQ(plat_beep_records()[0].milliseconds, 50u);
    EXPECT_EQ(engine_set_speaker_mode(0), 0);
    report_error(1, "a: quiet\n");
    EXPECT_EQ(plat_beep_records().size(), 2u);
}

// Reporting after close reopens the files. The new error.log holds only its header and "second",
// so reopening starts the file afresh.
TEST(ErrorReporter, ReportsReopenTheLogsAfterTheyWereClosed) {
    temp_work_dir work;
    engine_set_speaker_mode(0);
    report_error(1, "first\n");
    close_log_files();
    EXPECT_FALSE(log_files_are_open());
    report_error(1, "second\n");
    EXPECT_TRUE(log_files_are_open());
    EXPECT_EQ(read_file(work.dir() / "error.log"), "Drovik errors file\n------------------\nsecond\n");
}

// A working directory with this name sends both logs to $XDG_STATE_HOME/drovik and leaves the
// working directory without them.
TEST(ErrorReporter, ADesktopWorkingDirectorySendsTheLogsToTheStateDirectory) {
    temp_work_dir work("My DeskTop");
    const std::filesystem::path state = work.root() / "state";
    ASSERT_EQ(setenv("XDG_STATE_HOME", state.c_str(), 1), 0);
    ASSERT_EQ(open_log_files(), 0);
    EXPECT_EQ(log_directory(), (state / "drovik").string());
    EXPECT_TRUE(std::filesystem::exists(state / "drovik" / "Drovik.log"));
    EXPECT_TRUE(std::filesystem::exists(state / "drovik" / "error.log"));
    EXPECT_FALSE(std::filesystem::exists(work.dir() / "Drovik.log"));
    close_log_files();
    unsetenv("XDG_STATE_HOME");
}

// The same fallback applies when files cannot be created in the working directory.
TEST(ErrorReporter, AnUnwritableWorkingDirectorySendsTheLogsToTheStateDirectory) {
    temp_work_dir work;
    const std::filesystem::path state = work.root() / "state";
    ASSERT_EQ(setenv("XDG_STATE_HOME", state.c_str(), 1), 0);
    // No one, root included, makes files in /proc; a folder's mode bits would not stop root.
    std::filesystem::current_path("/proc");
    // Confirms the precondition: creating a file here really fails.
    ASSERT_EQ(std::fopen("probe", "w"), nullptr);
    ASSERT_EQ(open_log_files(), 0);
    EXPECT_EQ(log_directory(), (state / "drovik").string());
    EXPECT_TRUE(std::filesystem::exists(state / "drovik" / "error.log"));
    close_log_files();
    unsetenv("XDG_STATE_HOME");
}

// warning_box answers OK and uses the caption "Warning" with the warning icon.
// warning_box_captioned puts its second argument in the caption.
TEST(WarningBoxes, AreRecordedWithTheirCaptionAndWarningIcon) {
    temp_work_dir work;
    EXPECT_EQ(warning_box("text one"), PLAT_ANSWER_OK);
    warning_box_captioned("text two", "Drovik_camera_set_zoom");
    const auto boxes = plat_message_box_records();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(boxes[0].text, "text one");
    EXPECT_EQ(boxes[0].icon, PLAT_ICON_WARNING);
    EXPECT_EQ(boxes[1].caption, "Drovik_camera_set_zoom");
    EXPECT_EQ(boxes[1].text, "text two");
}

}  // namespace
