// Difrin's window through the GUI layer: the form of dialog 102 and the program's event loop.
#pragma once

#include "difrin/difrin_state.hpp"

namespace Difrin_Window {

void Install_Resources();
// The program state into the form, and the form back into the state with its checks (false, after the
// box, at the first field that fails; Program state 1).
void Show_Values_In_Dialog(Difrin::Difrin_State& s);
bool Read_Dialog_Values(Difrin::Difrin_State& s);
// The whole program after gk::init: the window, the loop, the end.
int Run_Difrin();

} // namespace Difrin_Window
