// Absencer's window: dialog 102 as the main window's content, its commands and the help.
#pragma once

#include <string>
#include <vector>

namespace Absencer {

// The program after gk::init: args are the command-line arguments after the program name. The exit
// status: 0, or 1 when the keyword file failed or a run stopped for too few good reflections.
int Run_Absencer(const std::vector<std::string>& args);

} // namespace Absencer
