// The IGOR text file of a pattern (Prf 2): waves of the profile, of the ticks of every phase and of
// every excluded region, then the commands that build and style the graph when IGOR loads the file.
#pragma once

#include <string>
#include <vector>

#include "refine/host/host_services.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// The lines of the file of pattern p; `when` gives the date and time of the text box and the last
// lines. A reflection whose code names no phase of the run gets no tick.
std::vector<std::string> Igor_File_Lines(const Engine_State& st, int p, int reflection_count, int phase_count,
                                         int point_count, const Date_Time_Text& when);

// "DD/MM/YYYY" and "HH:MM:SS.s" of a date record (the IGOR and Grace texts).
std::string Igor_Date(const Date_Time_Text& when);
std::string Igor_Time(const Date_Time_Text& when);

} // namespace refine
