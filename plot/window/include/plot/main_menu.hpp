// The main window's menu and toolbar commands; the names live with the file side, which sets the
// menus' states.
#pragma once

#include "plot/menu_commands.hpp"
