// The windowed editor on the GUI layer: its resources (menu 30001, toolbar 30102 with its hints, the
// main dialog 181 and the dialogs of the general options and of the refinement-parameter hub) and its
// main program. Every dialog copies a form model of the core into its controls and back.
#pragma once

#include "gk/resources.hpp"

namespace orvex::window {

gk::Resources Orvex_Resources();
// The program: settings, main window, start-up load, event loop with the change watch, settings at exit.
int Editor_Main(int argc, char** argv);

} // namespace orvex::window
