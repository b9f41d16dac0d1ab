// The Grace project file of a pattern (Prf 7): one graph with the observed and calculated counts, the
// shifted difference and one tick per reflection on a level per phase, with page, fonts, regions,
// axes, legend and set styles written out in full.
#pragma once

#include <string>
#include <vector>

#include "refine/host/host_services.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// The lines of the file of pattern n: R reflections, ymax the largest count (background included),
// npts the points; `when` gives the time-stamp line. A pattern without points gives no lines.
std::vector<std::string> Grace_File_Lines(const Engine_State& st, int n, int R, float ymax, int npts,
                                          const Date_Time_Text& when);

// <code>[_n].agr
std::string Grace_File_Name(const Engine_State& st, int n);

} // namespace refine
