// The command lines of the programs the main window starts: the suite's programs from the install
// folder, the indexing programs, the console programs behind the console prefix, the system's tools and
// the help documents. Each is an argument vector (program, then one element per argument) with the
// display form of the command text, so a name holding blanks, quotes or ';' reaches the program whole.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintaro {

struct Quintaro_State;

// The settings the launches use that the preferences file does not hold (defaults of Linux).
struct Launch_State {
    // Program names by slot: 1 windowed refinement program, 2 control-file editor, 3 structure viewer,
    // 4 bond-valence front end, 5 irreducible-representation front end, 6 Fourier program, 7 DICVOL06,
    // 8 Lattrek, 9 TREOR90, 10 Fetchel, 11 ITO15. Slot 1 is the preferences' refinement program.
    std::array<std::string, 11> ProgNames{"wcrvk",   "orvex",    "prismel", "gKovalent", "gModalist", "mistrale",
                                          "dicvol06", "lattrek", "treor90", "Fetchel",   "ito15"};
    std::string ConsoleCmd = "xterm";
    std::string ExplorerCmd = "gnome-open";
    std::string HomePage = "https://corvalin.example.org/";
    std::string DownloadPage = "https://corvalin.example.org/download/";
    std::string LastCodeFile; // the last control file
    std::string LastDataFile; // the data file of the last refinement run
    std::string SeqScriptName; // the sequential-run script named by "Select PCR file"
};

struct Launch_Line {
    std::vector<std::string> argv;
    std::string display; // the command text as the user would type it
    bool wait = false;   // the main window waits (repainting only) until the program ends
    std::string error;   // why nothing can be started (empty command text, unmatched quote)
    bool ok() const { return error.empty() && !argv.empty(); }
};

// Words of a command text from the settings: blanks outside double quotes separate them, quotes are
// removed. nullopt for an unmatched quote.
std::optional<std::vector<std::string>> Split_Command_Text(std::string_view text);

// The launch commands of the "Ext. Applications" menu and the toolbars (40128, 40132, 40107, 40117,
// 40129, 40134, 40108, 40142, 40188, 40192, 40193, 40178, 40197) and the Help menu (40082, 40076, 40121,
// 40084, 40156, 40085, 40086, 40130, 40079, 40080). chosen is the file of the command's file dialog.
// 40192 names "ito_inp.dat": the caller copies the chosen file there first.
bool Is_Launch_Command(int command);
Launch_Line Launch_Command(const Quintaro_State& s, int command, std::string_view chosen = {});
// The file dialog a launch command asks first (filter and title), none for the others.
struct Launch_Dialog { std::string filter, title; };
std::optional<Launch_Dialog> Launch_File_Dialog(int command);

// The indexing program after a peak list was saved in format ("DicvolFormat", "ItoFormat",
// "TreorFormat" or "lattrekFormat"); the file written. Bare program names: PATH finds them.
Launch_Line Indexing_Command(const Quintaro_State& s, std::string_view format, std::string_view file);
// The outside text editor on a file.
Launch_Line Edit_File_Command(const Quintaro_State& s, std::string_view file);

// The sibling of the last control file with another ending (".tsl", ".inp", "1.prx"): blank when the
// control file is blank, has no "." in its name or the sibling does not exist.
std::string Code_File_Sibling(std::string_view code_file, std::string_view ending);

} // namespace quintaro
