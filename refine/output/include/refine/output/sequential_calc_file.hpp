// The calculated pattern of one pattern of a sequential run (<data file>.calc beside the data file), so
// that every data file of a series keeps its own calculated profile, background included.
#pragma once

#include <string>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace refine {

// The lines of the file of pattern p: on a constant step a header and eight intensities a line, in a
// field chosen by y_max (largest observed or calculated count); otherwise an XYDATA list of abscissa
// and intensity. Only points of the pattern are written, whatever the plot range says.
std::vector<std::string> Calc_Pattern_Lines(const Engine_State& st, int p, float y_max);

// <Dat_File(p)>.calc and its text, queued in the run context for the series, which writes it once
// the run has succeeded.
void Queue_Sequential_Calc_File(Engine_State& st, int p, float y_max);

} // namespace refine
