// The settings file: reading rules by the first five characters of a line, writing in a fixed order.
#include "orvex/settings.hpp"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#include "math/file_names.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"

namespace orvex {

namespace {

// Strips blanks only; a leading tab stays.
std::string trim_left(std::string_view s) {
    const auto a = s.find_first_not_of(' ');
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a));
}

// A carriage return goes too, so lines ending in CR LF read the same as lines ending in LF.
std::string trim(std::string_view s) {
    std::string t = trim_left(s);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\r' || t.back() == '\t')) t.pop_back();
    return t;
}

// The value of a key line: the text after the first "=", or the whole line without one.
std::string value_of(const std::string& line) {
    const auto eq = line.find('=');
    return trim(eq == std::string::npos ? line : line.substr(eq + 1));
}

bool readable(std::string_view line) {
    for (unsigned char c : line)
        if (c == 0) return false;
    return true;
}

} // namespace

// Maps a tool's position, counted from 1, to its menu command. 0 means the tool has no menu entry,
// and Tool_For_Command relies on that.
int Tool_Command(int i) {
    if (i == 1) return First_Tool_Command;
    if (i >= 2 && i <= Max_Menu_Tools) return Cmd_Tool_Base + i;
    return 0;
}

std::string Default_Refinement_Program(std::string_view os_family) {
    return os_family == "WIND" ? "wcrvk" : "crvk";
}

// Works line by line on top of what s already holds: a repeated single-value key replaces the
// earlier value, while each tool line appends. Unknown keys are passed over in silence.
void Read_Settings_Text(std::string_view text, Editor_Settings& s) {
    std::size_t at = 0;
    int line_no = 0;
    bool warned_tools = false;
    while (at < text.size()) {
        auto end = text.find('\n', at);
        // A last line without a line end is still read; at then lands past the size and ends the
        // loop.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(at, end - at);
        at = end + 1;
        ++line_no;
        if (!readable(raw)) {
            s.warnings.push_back("Settings file line " + std::to_string(line_no) + " is unreadable and was skipped");
            continue;
        }
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '!') continue;
        // Five characters decide, case included, so "Editor" and "Edito" are the same key. A
        // shorter line gives a shorter key and matches none of them.
        const std::string key = line.substr(0, 5);
        if (key == "Edito") {
            s.external_editor = value_of(line);
        } else if (key == "Corva") {
            s.refinement_program = value_of(line);
        } else if (key == "Brows") {
            // This test stands before the one for tools, so a line that yields a folder never
            // reaches the tool branch.
            s.browser = value_of(line);
        } else if (std::string folder = TSML_Text_Tools::Last_Folder_Line(line); !folder.empty()) {
            s.last_folder = std::move(folder); // the rule of every window program's settings file
        } else if (key == "Tools") {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            User_Tool t;
            // The search starts after the first "=". "Tools Defined = plot -p Text= Draw" gives
            // the command "plot -p" and the label "Draw"; without "Text=" the command serves as
            // its own label.
            const auto mark = line.find("Text=", eq + 1);
            if (mark != std::string::npos) {
                t.command_line = trim(line.substr(eq + 1, mark - eq - 1));
                t.label = trim(line.substr(mark + 5));
            } else {
                t.command_line = trim(line.substr(eq + 1));
                t.label = t.command_line;
            }
            // Cuts by bytes, and only the label; the command line keeps its full length.
            if (t.label.size() > 20) t.label.resize(20);
            s.tools.push_back(std::move(t));
            const int i = static_cast<int>(s.tools.size());
            // The position is the size after the push, so the first tool gets position 1. Tools
            // past the menu's limit get command 0 but stay in the list, and Settings_Text writes
            // them back.
            s.tools.back().command = Tool_Command(i);
            if (i > Max_Menu_Tools && !warned_tools) {
                s.warnings.push_back("Tools beyond 10 are not shown in the menu (they are kept in the file)");
                warned_tools = true;
            }
        }
    }
}

// The counterpart of Read_Settings_Text: each key written here must keep the five characters that
// function tests, and the headings must begin with "!" to be skipped on reading.
std::string Settings_Text(const Editor_Settings& s) {
    std::ostringstream o;
    const std::string program = trim(s.refinement_program).empty() ? Default_Refinement_Program(s.os_family)
                                                                   : trim(s.refinement_program);
    o << "! External ASCII Editor for Orvex\n"
      << "  Editor = " << trim(s.external_editor) << "\n \n"
      << "! Executable Corvalin program\n"
      << "  Corvalin = " << program << "\n \n";
    // For other families the browser is left out of the text.
    if (s.os_family == "UNIX") o << "! Browser for Linux version\n  Browser = " << trim(s.browser) << "\n \n";
    o << "! Last Directory Worked\n"
      << "  LastDirectory = " << trim(s.last_folder) << "\n \n"
      << "! External Programs\n";
    for (const auto& t : s.tools) o << "  Tools Defined = " << trim(t.command_line) << " Text= " << trim(t.label) << '\n';
    o << " \n";
    return o.str();
}

// For "WIND" the file lies in the install folder, or is a bare name relative to the current folder
// when there is none. Every other family uses .zevra under home.
std::string Settings_Path(const Editor_Settings& s, std::string_view home) {
    const std::string sep(1, s.separator);
    if (s.os_family == "WIND")
        return s.install_folder.empty() ? std::string("orvex.set") : trim(s.install_folder) + sep + "orvex.set";
    return std::string(home) + sep + ".zevra" + sep + "orvex.set";
}

Editor_Settings Read_Settings_File(std::string_view corvalin, std::string_view home, std::string_view share_folder) {
    Editor_Settings s;
    // Must be set before Settings_Path is called, which reads it for "WIND". A blank corvalin
    // falls back to the share folder.
    s.install_folder = trim(corvalin).empty() ? std::string(share_folder) : trim(corvalin);
    const std::string path = Settings_Path(s, home);
    if (std::string text, why; Tessera::read_input_file(path, text, why)) {
        Read_Settings_Text(text, s);
    } else {
        // Needed only here; after a good read without a program line, Plan_Refinement_Run and the
        // writer put in the default themselves.
        s.refinement_program = Default_Refinement_Program(s.os_family);
        // no file is the first start; a folder, a named pipe or a device in its place is said, and the
        // editor starts with the defaults instead of waiting on it
        if (Tessera::file_kind(path) != Tessera::File_Kind::Missing)
            s.warnings.push_back("The settings file " + path + " was not read: " + why);
    }
    const std::string sep(1, s.separator);
    s.help_folder = s.install_folder.empty() ? std::string() : s.install_folder + sep + "orvex_htman" + sep;
    // The pages where they are: in the folder CORVALIN names, in an install's share/orvex under it, or
    // in the share folder beside the program (the build's).
    const std::vector<std::string> places = {
        s.help_folder, s.install_folder + sep + "share" + sep + "orvex" + sep + "orvex_htman" + sep,
        std::string(share_folder) + sep + "orvex_htman" + sep};
    // The first place holding index.htm wins. If none does, help_folder keeps the first candidate,
    // and with no install folder it stays empty.
    for (const std::string& f : places) {
        std::error_code ec;
        if (!s.install_folder.empty() && std::filesystem::is_regular_file(f + "index.htm", ec)) {
            s.help_folder = f;
            break;
        }
    }
    return s;
}

// Returns an empty string on success. The program and last folder are changed in s before the
// write, so they stay changed even when it fails.
std::string Write_Settings_File(Editor_Settings& s, std::string_view home, std::string_view working_folder) {
    if (trim(s.refinement_program).empty()) s.refinement_program = Default_Refinement_Program(s.os_family);
    s.last_folder = std::string(working_folder);
    const std::string path = Settings_Path(s, home);
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    // The result in ec is not looked at: if the folder could not be made, the write below fails
    // and gives the message.
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (std::string why; !Tessera::write_whole_file(path, Settings_Text(s), why))
        return "The settings file " + path + " cannot be written";
    return {};
}

// The first tool leads and the rest follow from last to second: four tools give 1, 4, 3, 2. Tools
// past the limit are left out.
std::vector<std::string> User_Tools_Menu_Order(const Editor_Settings& s) {
    std::vector<std::string> order;
    const int n = std::min<int>(static_cast<int>(s.tools.size()), Max_Menu_Tools);
    if (n == 0) return order;
    order.push_back(s.tools[0].label);
    for (int i = n; i >= 2; --i) order.push_back(s.tools[static_cast<std::size_t>(i - 1)].label);
    return order;
}

// The pointer leads into s.tools and holds only until that list changes. Several tools past the
// menu's limit may carry command 0, so 0 is turned away before the search.
const User_Tool* Tool_For_Command(const Editor_Settings& s, int command) {
    if (command == 0) return nullptr;
    for (const auto& t : s.tools)
        if (t.command == command) return &t;
    return nullptr;
}

} // namespace orvex
