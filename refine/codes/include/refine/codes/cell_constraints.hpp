// Cell constraints by Laue class: codes and values of the six cell slots of a phase in a pattern made
// to follow the Laue class, then the cell built and its reciprocal metric put in slots 6 to 11.
#pragma once

#include <array>
#include <string_view>

#include "refine/state/engine_state.hpp"

namespace refine {

// Phase i, pattern k. With a counter (Maximum_Lcode), new parameter numbers are given and the cell is
// not built; without it (the control-file reader's form) the constraints are applied and the cell built.
//
// Without the counter: on entry Prof_Par(i, 6..11, k) hold the cell a, b, c, alpha, beta, gamma as
// read and Prof_Mult(i, 6..11, k) their codewords. On return Phase_Cell(i, 1..6, k) holds the tied
// cell, Prof_Par(i, 6..11, k) the coefficients A..F of 1/d^2 of that cell (A = G*11, B = G*22,
// C = G*33, D = 2G*23, E = 2G*13, F = 2G*12), Prof_Mult(i, 6..11, k) the tied codewords, and
// Phase_Metrics(i) the cell record when the phase has none yet in this read (the reset empties it, so
// the first block's cell is kept). A cell that the cell module refuses stops the run (Fatal_Stop)
// after its message.
//
// With the counter: the codewords are numbered and tied, and the cell values in Phase_Cell(i, ., k)
// (where the cell lives once the block is read) are tied; slots 6 to 11 and Phase_Metrics stay.
void Cell_Constraints_Laue(Engine_State& st, int i, int k);
void Cell_Constraints_Laue(Engine_State& st, int i, int k, int& counter);

// The class's ties (the library's Cell_Ties_Of_Laue_Class) put on one cell. cell and codes are a, b, c,
// alpha, beta, gamma (lengths in angstrom, angles in degrees) and their codewords; the values follow the
// cell's ties, the codewords those of the coefficients A..F they refine. setting is the group's setting
// choice, whose first letter (after a leading "-") names the monoclinic unique axis.
void Tie_Cell_By_Laue(int laue_class, std::string_view setting, std::array<float, 6>& cell,
                      std::array<float, 6>& codes);
// A codeword of a without a parameter number and not below 0.01 in magnitude gets number ++counter
// (codeword 10 * counter + 1); so does alpha for the rhombohedral classes 6 and 7.
void Number_Cell_Codes(int laue_class, std::array<float, 6>& codes, int& counter);

} // namespace refine
