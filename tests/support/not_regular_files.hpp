// What a user may find in an input file's place that is no regular file: a folder, a named pipe (an open
// for reading waits for a writer) and a link to /dev/zero (a read never ends), with the words the checked
// open names each by. A reader that still opens such a place waits on the pipe or reads /dev/zero without
// end, and the test's timeout fails it.
#pragma once

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Test_Support {

struct No_Regular_File {
    const char* kind; // as the library names it: "a folder", "a named pipe", "a device"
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

// The library's reason for a kind's words at path, and for c at path.
inline std::string Reason_For(const std::string& path, std::string_view kind) {
    return "The file " + path + " is " + std::string(kind) + ", not a regular file";
}
inline std::string Reason_For(const std::string& path, const No_Regular_File& c) { return Reason_For(path, c.kind); }

struct Not_Regular_File {
    std::string path;
    std::string what; // the kind's words
    std::string reason() const { return Reason_For(path, what); }
};

// The three of them in dir, named dir.<ext>, pipe.<ext> and zero.<ext>; an empty list when one cannot be made.
inline std::vector<Not_Regular_File> Make_Not_Regular_Files(const std::filesystem::path& dir, std::string_view ext) {
    static constexpr const char* names[] = {"dir.", "pipe.", "zero."};
    std::vector<Not_Regular_File> v;
    for (std::size_t k = 0; k < No_Regular_Files.size(); ++k) {
        const std::string path = (dir / (names[k] + std::string(ext))).string();
        if (!Put_In_Place(path, No_Regular_Files[k])) return {};
        v.push_back({path, No_Regular_Files[k].kind});
    }
    return v;
}

} // namespace Test_Support
