// A working folder of a test's own, where the engine writes its log files, and what they gain.
#pragma once
#include <filesystem>
#include <random>
#include <string>
#include <utility>

#include "files.h"
#include "foundation/errors.h"
#include "platform/msgbox.h"

// The engine writes "error.log" and "Drovik.log" into the working folder and truncates both when
// it opens them: a test that reads them back must not share its folder with another program (two
// test programs of one build folder run side by side). This one lives under the system's
// temporary folder with a name of its own; the logs are closed on the way in and out, so the
// engine opens them here.
class temp_work_dir {
public:
    explicit temp_work_dir(const std::string& leaf = "work") {
        static int serial = 0;
        old_ = std::filesystem::current_path();
        root_ = std::filesystem::temp_directory_path() /
                ("drovik_test_" + std::to_string(std::random_device{}()) + "_" + std::to_string(++serial));
        dir_ = root_ / leaf;
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        close_log_files();
        plat_message_box_set_headless(true);
        plat_message_box_clear_records();
        plat_beep_clear_records();
    }
    ~temp_work_dir() {
        close_log_files();
        std::filesystem::current_path(old_);
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    temp_work_dir(const temp_work_dir&) = delete;
    temp_work_dir& operator=(const temp_work_dir&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    const std::filesystem::path& root() const { return root_; }
    std::string error_log() const { return read_file(dir_ / "error.log"); }
    std::string engine_log() const { return read_file(dir_ / "Drovik.log"); }

private:
    std::filesystem::path old_, root_, dir_;
};

// What a log file gains from the reader's making or its last call on, so a case sees only its
// own lines; a file written anew since (the engine reopened its logs) counts whole.
class log_reader {
public:
    explicit log_reader(std::filesystem::path file) : file_(std::move(file)), seen_(read_file(file_).size()) {}
    std::string added() {
        const std::string text = read_file(file_);
        const std::string tail = text.size() >= seen_ ? text.substr(seen_) : text;
        seen_ = text.size();
        return tail;
    }

private:
    std::filesystem::path file_;
    size_t seen_;
};
