// A temporary folder of this test process alone: its name carries the process id, so two test runs at
// once (a release and a sanitizer ctest, or two checkouts) never write each other's files. It is made
// on construction and removed with everything in it when the guard goes (by the process that made it
// only: a forked death-test child leaves its parent's folder alone).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace Test_Support {

class Scratch_Dir {
public:
    explicit Scratch_Dir(std::string_view stem)
        : owner_(::getpid()),
          path_(std::filesystem::temp_directory_path() / ("tessera_" + std::string(stem) + "_" + std::to_string(owner_))) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        std::filesystem::create_directories(path_, ec);
    }
    ~Scratch_Dir() {
        if (::getpid() != owner_) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Scratch_Dir(const Scratch_Dir&) = delete;
    Scratch_Dir& operator=(const Scratch_Dir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A file name inside the folder.
    std::string file(std::string_view name) const { return (path_ / std::string(name)).string(); }

private:
    pid_t owner_;
    std::filesystem::path path_;
};

// A scratch folder that is the current directory while the guard lives (the previous one is restored).
class Scratch_Folder_Current {
public:
    explicit Scratch_Folder_Current(std::string_view stem) : dir_(stem), before_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.path());
    }
    ~Scratch_Folder_Current() {
        std::error_code ec;
        std::filesystem::current_path(before_, ec);
    }
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    Scratch_Dir dir_;
    std::filesystem::path before_;
};

// A file name in the folder of this test process shared by the tests of one program, made on first use
// and removed at exit.
inline std::string Scratch_File(std::string_view name) {
    static const Scratch_Dir dir("tests");
    return dir.file(name);
}

} // namespace Test_Support
