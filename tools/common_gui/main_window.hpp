// The main window of the two symmetry calculators: dialog 102 as its whole content.
#pragma once

#include <string_view>

namespace Tessera_Tools {

// The calculators' main dialog and its output field.
inline constexpr int Main_Dialog = 102;
inline constexpr int Output_Field = 1036;

// Starts the GUI layer (when not yet) and opens the root window with the title, at (20, 125) on the
// screen, without a menu, its content the installed dialog 102, which becomes the current dialog.
void Open_Main_Window(std::string_view title);

} // namespace Tessera_Tools
