// gModalist's dialog and its event loop through the GUI layer.
#pragma once

#include <string>
#include <vector>

#include "gmodalist/smb_model.hpp"

namespace gModalist {

// The input state into dialog 101; the working directory shown is the current folder.
void Fill_Input_Dialog(const Input_State& s, Run_State& run);
// Dialog 101 into the input state, the working directory made current, the checks (Input_Error -1 after a
// failed one, each with its box).
void Read_Input_Dialog(Input_State& s, Run_State& run, const Message_Sink& messages = {});
// The number-of-atoms field changed: the atoms grid follows it.
void Atoms_Count_Changed(int field);

// The whole program after gk::init: args are the command-line arguments after the program name.
int Run_GModalist(const std::vector<std::string>& args, const std::string& own_folder);

} // namespace gModalist
