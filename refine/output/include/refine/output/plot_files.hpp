// The plot files .pl1 (one line per point) and .pl2 (one line per reflection) of a pattern in the three
// layouts that Prf 4, 5 and 6 choose: free format, fixed columns of integers, fixed columns of reals.
#pragma once

#include <string>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace refine {

struct Plot_File_Pair {
    bool written = false; // false: no files (free layout of a pattern without positive range)
    std::vector<std::string> pl1, pl2;
};

enum class Plot_Layout { Free = 4, Integer = 5, Real = 6 };

// The lines of the two files of pattern n. The free layout blanks the excluded regions in copies of
// Y and YC; the engine's arrays are left as they are.
Plot_File_Pair Plot_File_Lines(const Engine_State& st, int n, Plot_Layout layout, int reflection_count,
                               float bkg_min, float y_max);

// Writes the pair of pattern n as <code>[_n].pl1 and .pl2 (nothing for a free layout without range).
void Write_Plot_Files(const Engine_State& st, int n, Plot_Layout layout, int reflection_count, float bkg_min,
                      float y_max);

} // namespace refine
