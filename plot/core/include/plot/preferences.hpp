// The preferences setting file (wquin050.set): its name and place, the default values, the writer and
// the reader of its 59 fixed-column lines in ten blocks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/quintaro_state.hpp"

namespace quintaro {

// Red + 256 green + 65536 blue.
constexpr int Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// "wquin" + the digit before the last "." of the version text + the two after it + ".set"; nothing when
// the text holds no ".".
std::optional<std::string> Settings_Name(std::string_view version_text);

// The configuration of the operating system ("WIND", "LINU", "MACO"): program texts, separator, file names,
// the main-window block and the environment texts. A version text without "." is an internal fault.
void Init_Configure(Quintaro_State& s, std::string_view os_code = "LINU");
// always_save_context, use_internal_editor, the main window's size and blocks 4 to 10 to their defaults.
void Set_Default_Preferences(Quintaro_State& s);

// Where the writer writes: mode "local" the current directory, any other mode the per-user folder
// HOME/.zevra on Linux and macOS (the install or start directory on Windows).
std::string Preferences_Write_Path(const Quintaro_State& s, std::string_view mode);
// Where the program looks at start (the Windows order: current directory, then the install directory).
std::string Preferences_Start_Path(const Quintaro_State& s);

// The 59 lines the writer writes.
std::vector<std::string> Preferences_Lines(const Quintaro_State& s);
// Writes beside the target and renames; error false on success, else true with "Unable to write setting
// file". The per-user folder is created when missing.
void Write_Preferences_File(const Quintaro_State& s, bool& error, std::string& message, std::string_view mode);
void Write_Preferences_File(const Quintaro_State& s, const std::string& path, bool& error, std::string& message);
// Reads into prefs; error false only when the whole file was read, else the message of the first failed
// check (values read before it stay); error_line, when given, the 1-based line of that check (0 none).
void Read_Preferences_File(std::string_view filename, Preferences& prefs, bool& error, std::string& message,
                           int* error_line = nullptr);
// The same over the lines of a file already in memory (the fuzz target's entry).
void Read_Preferences_Lines(const std::vector<std::string>& lines, Preferences& prefs, bool& error, std::string& message,
                            int* error_line = nullptr);

} // namespace quintaro
