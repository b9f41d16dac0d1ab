// Start-up of Quintaro, in the order the window needs it.
#include "plot/startup.hpp"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "math/file_names.hpp"
#include "math/fixed_text.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "plot/preferences.hpp"
#include "plot/profile_openers.hpp"
#include "plot/recent_files.hpp"
#include "plot/window_calls.hpp"

namespace quintaro {

namespace {
// Settles the folders, settings, window size and first file with which the program starts.
// Parse_Command_Line gives a Command_Line whose sizes override the preferences in
// Load_Start_Preferences and whose file Finish_Start_Up opens last. Init_Directories reads small
// settings files through the helpers here and may change the working folder of the whole process.
// Load_Start_Preferences must run before Finish_Start_Up, which shows the preference error held in
// Start_Up. Unreadable files and malformed numbers mostly become empty optionals, so start-up goes
// on with fallbacks.
std::optional<int> integer(std::string_view t) {
    const std::string s = Tessera::trim_both(t);
    int v = 0;
    const auto* end = s.data() + s.size();
    auto r = std::from_chars(s.data() + (!s.empty() && s[0] == '+' ? 1 : 0), end, v);
    if (s.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return v;
}

// An empty path, a missing one and one that cannot be queried all count as no folder; the error
// code keeps the query from throwing.
bool is_folder(const std::string& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_directory(p, ec);
}

// The file's text, at most 1 MiB of it (these files hold a few lines); nullopt when it cannot be read.
std::optional<std::string> file_text(const std::string& file) {
    std::ifstream in;
    if (std::string why; !Tessera::open_input_file(file, in, why)) return std::nullopt;
    std::string text(1 << 20, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read early, so the text is cut to the bytes that
    // really arrived.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// The lines of a text, each without its carriage return; a last line without a line end counts.
std::vector<std::string> text_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        // Stepping past the line end means a final one adds no empty line: a text of a, LF, LF, b
        // gives a, an empty line and b, while a, LF gives a alone.
        start = end + 1;
    }
    return lines;
}

// tolvane.set's last working folder, by the rule of every window program's settings file.
std::optional<std::string> lastd(const std::string& file) {
    const auto text = file_text(file);
    if (!text) return std::nullopt;
    std::string folder = TSML_Text_Tools::Last_Folder_Of(*text);
    return folder.empty() ? std::nullopt : std::optional<std::string>(std::move(folder));
}
} // namespace

// Uses the first line alone, without trailing blanks and cut to 512 bytes. Leading blanks stay in
// the value, and Init_Directories removes them before using it as a folder.
std::optional<std::string> Quintaro_Dir_Value(std::string_view text) {
    const auto lines = text_lines(text);
    if (lines.empty()) return std::nullopt;
    std::string dir = Tessera::trim(lines[0]);
    if (dir.size() > 512) dir.resize(512);
    if (Tessera::trim_both(dir).empty()) return std::nullopt;
    return dir;
}

// Joins the folder on the first line to the name on the second: /data/ and job.pcr give
// /data/job.pcr. No separator is added, so the first line has to end with one. A second line that
// already holds a separator is returned alone, and a missing or blank one gives an empty result.
std::string Last_Code_File(std::string_view text, char path_sep) {
    auto lines = text_lines(text);
    if (lines.size() < 2) return {};
    if (lines[0].size() > 512) lines[0].resize(512);
    if (lines[1].size() > 132) lines[1].resize(132);
    const std::string first = Tessera::trim(lines[0]), second = Tessera::trim(lines[1]);
    if (Tessera::trim_both(second).empty()) return {};
    if (second.find(path_sep) != std::string::npos) return second;
    return first + second;
}

// The first element is taken as the file, so the span must not begin with the program's own name.
// Quotes around it become blanks and are then trimmed away. Width and height are read when at
// least three words are given; a lone width is ignored, and a size that is no whole number stays
// unset.
Command_Line Parse_Command_Line(std::span<const std::string> args) {
    Command_Line c;
    if (!args.empty()) {
        std::string f = args[0];
        if (f.size() > 256) f.resize(256);
        if (!f.empty() && f[0] == '"') f[0] = ' ';
        const int last = Tessera::len_trim(f);
        if (last > 0 && f[static_cast<std::size_t>(last - 1)] == '"') f[static_cast<std::size_t>(last - 1)] = ' ';
        c.file = Tessera::trim_both(f);
    }
    if (args.size() >= 3) {
        c.width = integer(args[1]);
        c.height = integer(args[2]);
    }
    return c;
}

Environment Process_Environment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        if (!v) return std::nullopt;
        // Copied at once, because the buffer behind getenv may change later. An unset variable
        // gives no value, while one set to nothing gives an empty string.
        return std::string(v);
    };
}

void Init_Directories(Quintaro_State& s, const Environment& env) {
    auto& p = s.prefs;
    // A folder from the preferences that exists is kept; otherwise the CORVALIN variable is tried,
    // and if that names no folder the setting is emptied. Later steps can then take a non-empty
    // value as a folder found here.
    if (!is_folder(Tessera::trim(p.suite_directory))) {
        const auto v = env("CORVALIN");
        p.suite_directory = v && is_folder(Tessera::trim(*v)) ? Tessera::trim(*v) : "";
    }
    if (const auto h = env("HOME")) s.config.home = *h;
    std::vector<std::string> places;
    if (!s.config.home.empty()) places.push_back(s.config.home + "/.zevra/tolvane.set");
    if (!p.suite_directory.empty()) places.push_back(p.suite_directory + s.config.path_sep + "tolvane.set");
    // The user's own settings file is tried before the install folder's, and the first that yields
    // a folder ends the search.
    for (const auto& f : places)
        if (auto d = lastd(f)) {
            s.config.last_directory = *d;
            break;
        }
    // Without a home folder there is no settings folder, so the working folder and the last job
    // are left as they were.
    if (s.config.home.empty()) return;
    auto& c = s.config;
    c.settings_directory = c.home + "/.zevra";
    std::error_code ec;
    std::filesystem::create_directories(c.settings_directory, ec);
    // The last working directory: tolvane.set's when the settings folder has one, else quintaro.dir's.
    std::string target = c.last_directory;
    // The test looks at the settings folder alone. If tolvane.set exists just in the install
    // folder, a usable quintaro.dir still replaces the folder found there.
    if (!std::filesystem::exists(c.settings_directory + "/tolvane.set", ec))
        if (const auto text = file_text(c.settings_directory + "/quintaro.dir"))
            if (const auto dir = Quintaro_Dir_Value(*text)) target = *dir;
    target = Tessera::trim_both(target);
    if (!target.empty()) {
        if (is_folder(target))
            std::filesystem::current_path(target, ec);
        // The error code counts only after a real attempt to change folder; for a missing folder
        // the first test already decides. Either way start-up continues and the message is kept
        // for later.
        if (!is_folder(target) || ec) c.start_message = "Directory not found: " + target;
    }
    // the refinement window's last job: the per-user copy first, then the install folder's
    auto last_job = file_text(c.settings_directory + "/corvalin.dir");
    if (!last_job && !p.suite_directory.empty()) last_job = file_text(p.suite_directory + c.path_sep + "corvalin.dir");
    if (last_job) c.last_code_file = Last_Code_File(*last_job, c.path_sep);
}

std::string Window_Title(const Quintaro_State& s) {
    return Tessera::trim(s.config.program_name) + " " + Tessera::trim(s.config.version_text) + "-2012";
}

Start_Up Load_Start_Preferences(Quintaro_State& s, const Command_Line& cmd) {
    Start_Up st;
    Set_Default_Preferences(s);
    st.prefs_path = Preferences_Start_Path(s);
    std::error_code ec;
    st.prefs_found = std::filesystem::exists(st.prefs_path, ec);
    if (st.prefs_found) {
        // Set before the call so that a read which never reports success counts as failed.
        st.prefs_error = true;
        Read_Preferences_File(st.prefs_path, s.prefs, st.prefs_error, st.prefs_message, &st.prefs_line);
        // A failed read may have changed some of the values already, so the whole set is put back
        // to the defaults.
        if (st.prefs_error) Set_Default_Preferences(s);
    } else {
        Set_Default_Preferences(s);
    }
    st.width = s.prefs.main_width;
    st.height = s.prefs.main_height;
    // Each size is overridden on its own, so a valid width still counts when the height did not
    // parse.
    if (cmd.width) st.width = *cmd.width;
    if (cmd.height) st.height = *cmd.height;
    st.title = Window_Title(s);
    return st;
}

void Open_Command_Line_File(Quintaro_State& s, std::string_view file_in) {
    // A relative name is the start folder's; the program stays in the last working folder.
    const std::string typed = Tessera::trim_both(file_in);
    const std::string file = TSML_Text_Tools::Command_Line_File_Of(typed, Tessera::trim(s.config.startup_directory)).path;
    if (file.empty()) return;
    // The extension is compared in lower case, so PRF opens like prf. The cut to six characters
    // cannot turn a longer extension into a known one, as the longest name tested, xrdml, has
    // five.
    const std::string ext = TSML_Text_Tools::Lower_Case(TSML_Text_Tools::Extension_Of_Path(file, false).substr(0, 6));
    if (ext.empty()) {
        Information_Box(s, "ERROR: Unkown Data File format", "Quintaro-2006");
        return;
    }
    if (ext == "prf" || ext == "drl") {
        Open_Prf_File(s, file);
        Plot_ReMake(s);
    } else if (ext == "dat" || ext == "xys" || ext == "xy" || ext == "uxd" || ext == "xrdml" || ext == "csv" ||
               ext == "xye" || ext == "udf") {
        Open_Data_Files(s, file);
        Plot_ReMake(s);
    } else {
        // Never a silent empty window: say what opens here and where the rest opens.
        Information_Box(s,
                        "ERROR: " + typed + ": quintaro opens a refinement profile (.prf) or a pattern file named" +
                            " on its command line" + CR +
                            "A series (.seq) or another table opens from File > \"Quintaro Generic Graphs\" > Open",
                        "Quintaro-2006");
    }
}

void Finish_Start_Up(Quintaro_State& s, const Start_Up& st, const Command_Line& cmd) {
    Read_Recent_Files(s);
    Update_Recent_Menu(s);
    // No preferences file yet is a user's first start, not a fault: the defaults hold without a box.
    if (st.prefs_error)
        Information_Box(s, std::string("ERROR: loading preferences file.") + CR + Tessera::trim(st.prefs_message) + CR +
                               "File: " + st.prefs_path + ", line " + std::to_string(st.prefs_line) + CR +
                               "Default preferences will be used",
                        "Loading preferences file");
    // Clearing empties the store and resets the display switches, so it has to come before the
    // command line's file is opened, or the profile just loaded would be lost.
    Clear_Profiles(s);
    Set_Mode_None(s);
    Open_Command_Line_File(s, cmd.file);
}

} // namespace quintaro
