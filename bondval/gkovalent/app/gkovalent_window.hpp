// gKovalent's dialog and its event loop through the GUI layer.
#pragma once

#include <string>
#include <vector>

#include "gkovalent/input_model.hpp"

namespace gKovalent {

// Model to dialogs 107 and 101.
void Fill_Input_Dialog(const Input_Model& m, const Run_State& run);
// Dialog 101 to the model, the working directory made current, the checks (Check_Failed).
void Collect_Input_Dialog(Input_Model& m, Run_State& run, const Message_Sink& messages = {});
// A spinner change of the atom, parameter or viewer-command count.
void Resize_Input_Grids(Input_Model& m, int control);

// The whole program after gk::init: args are the command-line arguments after the program name.
int Run_GKovalent(const std::vector<std::string>& args, const std::string& own_folder);

} // namespace gKovalent
