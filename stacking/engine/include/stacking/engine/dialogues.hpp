// Two console dialogues a front end may offer after the set-up: the intensity integrated over an
// interval of l on a row, and the intensity at one point with the quantities behind it. Both read their
// replies from in and write to out; the end of the input ends the dialogue with ok as set.
#pragma once

#include <istream>
#include <ostream>

#include "stacking/engine/engine_state.hpp"
#include "stacking/engine/l_integration.hpp"

namespace stacking {

void Integrate_Interval_Menu(Engine_State& s, std::istream& in, std::ostream& out, bool& ok);
void Integrate_L_Interval(Engine_State& s, Quadrature FN, std::istream& in, std::ostream& out, bool& ok);
// control_input: the replies come from a control file and are echoed.
void POINT(Engine_State& s, std::istream& in, std::ostream& out, bool& ok, bool control_input = false);

} // namespace stacking
