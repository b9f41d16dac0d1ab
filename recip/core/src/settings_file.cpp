// Reading and writing orbika.set.
#include "orbika/settings_file.hpp"

#include <cstdlib>
#include <filesystem>

#include "math/file_names.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"

namespace Orbika {

namespace {

std::string left(std::string_view s) {
    const std::size_t b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}
std::string trim_right(std::string_view s) {
    const std::size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

// Builds the settings path and, when asked, the folder that holds it. On Windows an empty install
// folder gives the bare file name. Elsewhere an unset or blank HOME gives an empty path, which
// both callers take as no settings, and folder is not written. A HOME of /home/u gives
// /home/u/.zevra/orbika.set.
std::string settings_path(const Settings_State& st, const Directory_Services& dirs, std::string* folder) {
    const std::string sep(1, st.dir_sep);
    if (st.op_system == "WIND") {
        if (folder) *folder = trim_right(st.install_dir);
        return trim_right(st.install_dir).empty() ? std::string("orbika.set")
                                                   : trim_right(st.install_dir) + sep + "orbika.set";
    }
    const std::string home = trim_right(left(dirs.environment ? dirs.environment("HOME").value_or("") : ""));
    if (home.empty()) return {};
    if (folder) *folder = home + sep + ".zevra";
    return home + sep + ".zevra" + sep + "orbika.set";
}

} // namespace

Directory_Services System_Directory_Services() {
    Directory_Services d;
    d.environment = [](const std::string& name) -> std::optional<std::string> {
        const char* v = std::getenv(name.c_str());
        // A std::string must not be built from a null pointer, so an unset variable is returned as
        // nullopt.
        if (!v) return std::nullopt;
        return std::string(v);
    };
    d.current = [] {
        std::error_code ec;
        return std::filesystem::current_path(ec).string();
    };
    d.change = [](const std::string& dir) {
        std::error_code ec;
        std::filesystem::current_path(dir, ec);
        return !ec;
    };
    d.exists = [](const std::string& dir) {
        std::error_code ec;
        return std::filesystem::is_directory(dir, ec);
    };
    d.make = [](const std::string& dir) {
        std::error_code ec;
        // create_directories returns false for a folder that is already there; the second test
        // tells that case from a failure.
        return std::filesystem::create_directories(dir, ec) || std::filesystem::is_directory(dir, ec);
    };
#ifdef _WIN32
    d.windows = true;
    d.separator = '\\';
#endif
    return d;
}

void Load_Settings_Orbika(Settings_State& st, const Directory_Services& dirs) {
    st.install_dir = dirs.environment ? dirs.environment("CORVALIN").value_or("") : "";
    st.op_system = dirs.windows ? "WIND" : "UNIX";
    st.dir_sep = dirs.separator;
    // settings_path reads install_dir, op_system and dir_sep, so they are set before it.
    st.path_buffer = settings_path(st, dirs, nullptr);
    // Taken before the change of folder below, since Save_Settings_Orbika returns to this folder.
    st.start_dir = dirs.current ? dirs.current() : std::string();
    if (st.path_buffer.empty()) return;
    // a folder, a named pipe or a device in the file's place is no settings: the start goes on without
    std::string text, why;
    if (!Tessera::read_input_file(st.path_buffer, text, why)) return;
    // the last working folder by the rule of every window program's settings file
    const std::string d = TSML_Text_Tools::Last_Folder_Of(text);
    if (d.empty()) return;
    // last_dir keeps the stored folder even when the change to it fails.
    st.last_dir = d;
    if (dirs.change) dirs.change(d);
}

// Relies on the fields that Load_Settings_Orbika fills. The current folder becomes last_dir and
// must be read before the return to start_dir at the end, or the start folder would be stored
// instead.
void Save_Settings_Orbika(Settings_State& st, const Directory_Services& dirs, std::ostream& out) {
    std::string folder;
    st.path_buffer = settings_path(st, dirs, &folder);
    st.last_dir = dirs.current ? dirs.current() : std::string();
    if (!st.path_buffer.empty()) {
        if (st.op_system == "UNIX" && dirs.exists && !dirs.exists(folder) && dirs.make) dirs.make(folder);
        const std::string text = "! Last Working Directory \n  LastDirectory = " + trim_right(st.last_dir) + "\n   \n";
        if (std::string why; !Tessera::write_whole_file(st.path_buffer, text, why))
            out << " => The settings file " << st.path_buffer << " could not be written\n";
    }
    // Runs even when there was no path or the write failed.
    if (!st.start_dir.empty() && dirs.change) dirs.change(st.start_dir);
}

} // namespace Orbika
