// Cell constraints by symmetry: codes and values of the six cell slots of a phase in a pattern made
// to follow its group, then the cell built and its reciprocal metric put in slots 6 to 11.
#pragma once

#include <array>
#include <string_view>

#include "refine/state/engine_state.hpp"
#include "symmetry/cell_ties.hpp"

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

// The ties of phase i's cell: those of its group's operators when the phase's class is the group's,
// those of the class by number (Cell_Ties_Of_Laue_Class, the monoclinic unique axis from the first
// letter of the setting choice after a leading "-") when the class was set apart from the group's or
// the group names none.
TSML_Symmetry::Cell_Ties Phase_Cell_Ties(const Engine_State& st, int i);
// The ties put on one cell. cell and codes are a, b, c, alpha, beta, gamma (lengths in angstrom, angles
// in degrees) and their codewords; the values follow the cell's ties, the codewords those of the
// coefficients A..F they refine.
void Tie_Cell(const TSML_Symmetry::Cell_Ties& t, std::array<float, 6>& cell, std::array<float, 6>& codes);
// A codeword without a parameter number and not below 0.01 in magnitude gets number ++counter
// (codeword 10 * counter + 1), for a and for each parameter whose coefficient others follow (alpha on
// rhombohedral axes, b when a fourfold axis lies along a), in the order a, b, c, alpha, beta, gamma.
void Number_Cell_Codes(const TSML_Symmetry::Cell_Ties& t, std::array<float, 6>& codes, int& counter);

} // namespace refine
