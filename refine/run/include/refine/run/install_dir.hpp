// The install directory: the one place where the engine looks for its settings files (dimensions
// file, last-directory file, stop-request file). One rule for all of them, so that no two files of
// one run are looked for in different folders.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace refine {

// Where the install directory comes from. Tests name every value; the plain form reads the process's
// environment.
struct Install_Places {
    std::optional<std::string> corvalin;    // CORVALIN
    std::optional<std::string> home;        // HOME
    std::optional<std::string> userprofile; // USERPROFILE (read on Windows when HOME is unset)
    bool windows = false;

    static Install_Places from_environment();
};

// CORVALIN when it is set and not blank; else the per-user folder ".zevra" in the home directory;
// else the current directory (an empty path, so names stay relative).
std::filesystem::path Install_Dir(const Install_Places& places);
std::filesystem::path Install_Dir();

// A settings file of the install directory (the folder need not exist yet).
std::filesystem::path Install_File(std::string_view name, const Install_Places& places);
std::filesystem::path Install_File(std::string_view name);

} // namespace refine
