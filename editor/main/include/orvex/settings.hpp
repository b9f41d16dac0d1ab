// The editor's settings file orvex.set: the external text editor, the refinement program, the browser,
// the last folder of the file dialogs and the user tools of Tools/User Defined. Read once at start-up,
// written once at exit. Values and paths are kept whole; tool lines beyond the menu's ten are kept and
// written back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "orvex/menu_commands.hpp"

namespace orvex {

inline constexpr int Max_Menu_Tools = 10;
inline constexpr int First_Tool_Command = Cmd_First_Tool;
inline constexpr int User_Defined_Popup = Cmd_User_Defined;

struct User_Tool {
    int command = 0;      // 40043 for tool 1, 40143 + i for tool i = 2..10, 0 beyond the menu
    std::string label;    // at most 20 characters
    std::string command_line;
};

struct Editor_Settings {
    std::string os_family = "UNIX"; // "WIND" or "UNIX"
    char separator = '/';
    std::string install_folder;     // CORVALIN, else the installed share folder
    std::string help_folder;        // install folder, "orvex_htman", separator
    std::string external_editor;    // "" the layer's own viewer
    std::string refinement_program; // "crvk" when unset
    std::string browser;
    std::string last_folder;
    std::vector<User_Tool> tools;   // every tool line read; the first ten are in the menu
    std::vector<std::string> warnings; // what the reader could not take, for one message
};

// The tool command number of tool i (1-based), 0 beyond the menu limit.
int Tool_Command(int i);
// The default refinement program of the family.
std::string Default_Refinement_Program(std::string_view os_family);

// Reads the text of a settings file into s (keeps the family, separator and folders already set).
void Read_Settings_Text(std::string_view text, Editor_Settings& s);
// The text written at exit.
std::string Settings_Text(const Editor_Settings& s);

// The settings path: $HOME/.zevra/orvex.set on UNIX, the install folder's orvex.set on WIND.
std::string Settings_Path(const Editor_Settings& s, std::string_view home);

// Start-up: family, separator, install and help folders from the environment values given, then the
// file when it exists. share_folder is the installed data folder used when CORVALIN is unset.
Editor_Settings Read_Settings_File(std::string_view corvalin, std::string_view home, std::string_view share_folder);
// Exit: last folder = working_folder, the file written (folder made when missing). "" or the message.
std::string Write_Settings_File(Editor_Settings& s, std::string_view home, std::string_view working_folder);

// The order of the labels in Tools/User Defined: tool 1, then tools n, n-1, ..., 2 (each inserted
// right after the first item).
std::vector<std::string> User_Tools_Menu_Order(const Editor_Settings& s);
// The tool a menu command starts, nullptr when none.
const User_Tool* Tool_For_Command(const Editor_Settings& s, int command);

} // namespace orvex
