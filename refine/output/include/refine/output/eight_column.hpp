// The eight-column layout of the calculated-profile file (marked by 3111 at the start of its second
// line): a short head, the observed and calculated profiles eight to a line, the reflection codes and
// positions, the excluded regions and the propagation vectors. The plotting program reads it; the
// simulated anomalous-difference profile file uses the same layout with its own head and curves.
#pragma once

#include <string>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace refine {

// What differs between the two files of this layout.
struct Eight_Column_Content {
    std::string title_line;        // line 1 whole
    bool cw_corrections = true;    // line 4 ends with Zero, SyCos, SySin (else Zero + Zero_i, Dtt1, Dtt2)
    std::vector<float> obs, calc;  // lines 6 and 7
    int width = 7, decimals = 4;   // their field
    int reflection_count = 0;      // reflections 1.. of the pattern listed
    int vector_total = 0;          // 0 leaves out the vector and vector-index lines
    float zero = 0.0f;             // in line 2
};

// The field of the profiles from the largest count (compared as a double).
void Eight_Column_Field(float y_max, int& width, int& decimals);

// The content of the pattern's own file: title (COMM dropped) with the cell of phase 1, Y and YC.
Eight_Column_Content Pattern_8col_Content(const Engine_State& st, int p, int vector_total, int reflection_count,
                                          float zero, float y_max);

std::vector<std::string> Eight_Column_Lines(const Engine_State& st, int p, const Eight_Column_Content& c);

// The propagation vectors of all phases (the sum of Nvk).
int Vector_Total(const Engine_State& st);

// Write_Pattern_8col (final_writers.hpp) writes these lines on the open profile unit.
std::vector<std::string> Pattern_8col_Lines(const Engine_State& st, int p, int vector_total, int reflection_count,
                                            float zero, float y_max);

} // namespace refine
