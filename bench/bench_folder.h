// A folder of the benchmark's own under the temporary directory, made the current one; it goes,
// with what was written there, when the benchmark is done with it.
#pragma once
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

class bench_folder {
public:
    // `name` with the process id, so runs side by side keep apart.
    explicit bench_folder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    bench_folder(const bench_folder&) = delete;
    bench_folder& operator=(const bench_folder&) = delete;
    ~bench_folder() {
        std::error_code error;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), error);
        std::filesystem::remove_all(path_, error);
    }

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
