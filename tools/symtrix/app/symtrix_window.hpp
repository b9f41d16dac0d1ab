// Symtrix's window: dialog 102 as the main window's content and its commands.
#pragma once

#include "gk/resources.hpp"

namespace Symtrix {

// Dialog 102 and the row template of its operator grid.
gk::Resources Symtrix_Resources();

// The program after gk::init: the window and the event loop; the exit status.
int Run_Symtrix();

} // namespace Symtrix
