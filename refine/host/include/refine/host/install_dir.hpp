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

// A settings file the programs write (the last folder, the dimensions). It is read from the per-user
// folder $HOME/.zevra first, then from the install directory.
std::filesystem::path Settings_Read_File(std::string_view name, const Install_Places& places);
// Where it is written: the per-user copy when there is one (that is the one read); else the install
// directory when a file can be written there; else $HOME/.zevra, with a note for the screen.
struct Settings_Target {
    std::filesystem::path file;
    std::string note; // empty unless the install directory was not writable
};
Settings_Target Settings_Write_File(std::string_view name, const Install_Places& places);

} // namespace refine
