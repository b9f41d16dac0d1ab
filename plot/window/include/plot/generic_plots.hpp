// The generic graph drawn into the selected target (the generic window, a hardcopy page or an export):
// one routine per plot type, each clearing the area and drawing the whole graph from the state, the
// profile-style rows and the text preferences.
#pragma once

#include "plot/quintaro_state.hpp"

namespace quintaro::window {

void Plot_Generic_XY(const Quintaro_State& s);
void Plot_Generic_Histogram(const Quintaro_State& s);
void Plot_Generic_Polar(const Quintaro_State& s);
void Plot_Generic_PieChart(const Quintaro_State& s);
// By GenPlotType ("polyl" and "scatt" as XY); any other type draws nothing.
void Redraw_Generic_Plot(const Quintaro_State& s);
// The title screen: the program's caption, "Generic Graphics Mode", its version and date.
void Draw_Generic_Empty(const Quintaro_State& s);

} // namespace quintaro::window
