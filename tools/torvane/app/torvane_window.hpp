// Torvane's window: dialog 102 as the main window's content, the selection dialog 103 and the commands.
#pragma once

#include "gk/resources.hpp"

namespace Torvane {

// Dialogs 102 and 103.
gk::Resources Torvane_Resources();

// The program after gk::init: the window, the data base and the event loop. The exit status: 0, or 1
// when the data base cannot be read.
int Run_Torvane();

} // namespace Torvane
