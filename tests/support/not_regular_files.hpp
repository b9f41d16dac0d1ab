// What a user may find in a file's place instead of a regular file: a folder, a named pipe (an open for
// reading waits for a writer) and a link to /dev/zero (a read never ends). The readers must refuse each
// at once, naming the file as what it is.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Test_Support {

struct Not_Regular_File {
    std::string path;
    std::string what; // as the library names it: "a folder", "a named pipe", "a device"
    // "The file <path> is <what>, not a regular file"
    std::string reason() const { return "The file " + path + " is " + what + ", not a regular file"; }
};

// The three of them in dir, named dir.<ext>, pipe.<ext> and zero.<ext>; an empty list when one cannot be made.
inline std::vector<Not_Regular_File> Make_Not_Regular_Files(const std::filesystem::path& dir, std::string_view ext) {
    const std::string e(ext);
    std::vector<Not_Regular_File> v{{(dir / ("dir." + e)).string(), "a folder"},
                                    {(dir / ("pipe." + e)).string(), "a named pipe"},
                                    {(dir / ("zero." + e)).string(), "a device"}};
    std::error_code ec;
    if (!std::filesystem::create_directory(v[0].path, ec) || ::mkfifo(v[1].path.c_str(), 0600) != 0) return {};
    std::filesystem::create_symlink("/dev/zero", v[2].path, ec);
    if (ec) return {};
    return v;
}

} // namespace Test_Support
