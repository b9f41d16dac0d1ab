// The main window's launch commands through the layer's runner: the file dialog a command asks first,
// the ITO15 input copy, then the argument vector in the command's start mode.
#pragma once

#include <string_view>

#include "plot/quintaro_state.hpp"

namespace quintaro::window {

// Carries out a launch command (see Is_Launch_Command); false for any other command, which the caller
// then handles. The text editor with the internal editor on is left to the caller.
bool Launch_Commands(Quintaro_State& s, int command);
// The indexing program after a peak list was saved in format to file.
void Run_Indexing_Program(Quintaro_State& s, std::string_view format, std::string_view file);
// Starts a built command line in its mode; a line that cannot start says why in the error box.
bool Start_Launch_Line(Quintaro_State& s, const Launch_Line& line);

} // namespace quintaro::window
