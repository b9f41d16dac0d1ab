// What a user may find in an input file's place that is no regular file: a folder, a named pipe and a
// link to /dev/zero, each made at the file's path in turn, with the words the checked open names it by.
// A reader that still opens such a place waits on the pipe or reads /dev/zero without end, and the
// test's timeout fails it.
#pragma once

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <string>

namespace Test_Support {

struct No_Regular_File {
    const char* kind; // "a folder", "a named pipe", "a device"
    int make;         // 0 folder, 1 named pipe, 2 link to /dev/zero
};

inline constexpr std::array<No_Regular_File, 3> No_Regular_Files{
    {{"a folder", 0}, {"a named pipe", 1}, {"a device", 2}}};

// Puts c at path (whatever stood there is removed); false when it could not be made.
inline bool Put_In_Place(const std::filesystem::path& path, const No_Regular_File& c) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    switch (c.make) {
    case 0: return std::filesystem::create_directories(path, ec);
    case 1: return ::mkfifo(path.c_str(), 0600) == 0;
    default: std::filesystem::create_symlink("/dev/zero", path, ec); return !ec;
    }
}

// The library's reason for c at path.
inline std::string Reason_For(const std::string& path, const No_Regular_File& c) {
    return "The file " + path + " is " + c.kind + ", not a regular file";
}

} // namespace Test_Support
