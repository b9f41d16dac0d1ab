// Start-up of Quintaro without its window: the command line, the install and last directories, the
// preferences looked for at start, and what follows once the window is open (recent files, the warning
// boxes, the empty store, the file named on the command line).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "plot/quintaro_state.hpp"

namespace quintaro {

// quintaro [file [width height]]: the file without its enclosing double quotes; width and height only
// when both are given, each only when it reads as an integer.
struct Command_Line {
    std::string file;
    std::optional<int> width, height;
};
Command_Line Parse_Command_Line(std::span<const std::string> args);

// Environment variables as the program reads them (a test passes its own).
using Environment = std::function<std::optional<std::string>(const char*)>;
Environment Process_Environment();

// The install directory (suite_directory, else CORVALIN when it is a folder, else blank), HOME, the
// settings folder HOME/.zevra (created when missing), the last directory (the LASTD line of tolvane.set
// in the per-user folder or the install directory; quintaro.dir when the settings folder has no
// tolvane.set), changed to when it exists (else config.start_message names it), and the refinement
// program's last file from corvalin.dir.
void Init_Directories(Quintaro_State& s, const Environment& env);

// The small files of the settings folder, from their text (tolvane.set's last folder is
// TSML_Text_Tools::Last_Folder_Of's): the directory of quintaro.dir's first line (nullopt when blank or
// absent) and the refinement program's last file from corvalin.dir: blank without a non-blank second
// line, the second line when it holds a separator, else the two lines joined.
std::optional<std::string> Quintaro_Dir_Value(std::string_view text);
std::string Last_Code_File(std::string_view text, char path_sep);

// Steps of start-up up to the window: defaults, the preferences file, the window's size and title.
struct Start_Up {
    std::string prefs_path;
    bool prefs_found = false;
    bool prefs_error = false;
    std::string prefs_message;
    int prefs_line = 0; // the line of the reader's failure
    int width = 800, height = 500;
    std::string title;
};
Start_Up Load_Start_Preferences(Quintaro_State& s, const Command_Line& cmd);
std::string Window_Title(const Quintaro_State& s);

// After the window is open: the recent-files list and its menu, the preferences boxes, the empty store
// in mode "none", and the command-line file (a pattern file or a refinement profile, by its extension).
void Finish_Start_Up(Quintaro_State& s, const Start_Up& start, const Command_Line& cmd);
void Open_Command_Line_File(Quintaro_State& s, std::string_view file);

} // namespace quintaro
