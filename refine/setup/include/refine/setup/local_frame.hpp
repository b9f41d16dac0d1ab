// The local Cartesian frame of an atom named by a line "i j label1 label2 label3 label4": local axis
// i along the bond label1 -> label2, axis j in the plane of the bond label3 -> label4, the third axis
// completing the triad (right-handed for (i, j) = (1, 2), left-handed for (2, 1)).
#pragma once

#include <array>
#include <string_view>

#include "refine/state/engine_state.hpp"

namespace refine {

using Frame_Matrix = std::array<std::array<float, 3>, 3>; // [row][column]

// a := a/|a|, c := a x b normalised, b := c x a; false (error flag 1) when |a| or |a x b| < 1e-7.
bool Orthonormal_Frame(std::array<float, 3>& a, std::array<float, 3>& b, std::array<float, 3>& c);

// The matrix whose column k is local axis k in the crystal's Cartesian frame, from the atoms of
// phase p (atoms first_atom + 1 ..). On a failure (bad axis numbers, a label that names no atom of the
// phase, parallel or null bonds) the identity, with the two warning lines on the listing.
Frame_Matrix Local_Frame_Matrix(const Engine_State& st, int first_atom, int p, std::string_view line);

} // namespace refine
