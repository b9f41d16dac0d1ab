// The settings file orbika.set, which remembers the last working directory: HOME/.zevra/orbika.set (on
// Windows the CORVALIN folder, or the bare name). The directory services are passed in, so that tests run
// on a temporary HOME. Nothing is read or written when HOME is unset or blank.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace Orbika {

struct Directory_Services {
    std::function<std::optional<std::string>(const std::string& name)> environment;
    std::function<std::string()> current;
    std::function<bool(const std::string& dir)> change;
    std::function<bool(const std::string& dir)> exists;
    std::function<bool(const std::string& dir)> make;
    bool windows = false;
    char separator = '/';
};
// The process's own environment and current directory.
Directory_Services System_Directory_Services();

struct Settings_State {
    std::string op_system; // "WIND" or "UNIX"
    char dir_sep = '/';
    std::string install_dir;
    std::string last_dir;
    std::string start_dir;
    std::string path_buffer; // the settings file; empty when there is none to use
};

// Finds the file, notes start_dir and changes to the last working folder it names
// (TSML_Text_Tools::Last_Folder_Of, the rule of every window program's settings file).
void Load_Settings_Orbika(Settings_State& st, const Directory_Services& dirs);
// Writes the three lines with the current directory (to a file beside, then renamed) and changes back to
// start_dir. A failed write gives one line on out.
void Save_Settings_Orbika(Settings_State& st, const Directory_Services& dirs, std::ostream& out);

} // namespace Orbika
