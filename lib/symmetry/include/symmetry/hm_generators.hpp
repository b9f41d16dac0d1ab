// The generators of a Hermann-Mauguin symbol, built from its direction table by a fixed construction per
// crystal system, with screw and glide translations from the symbol and the origin rules that put the
// centre of centrosymmetric groups at the origin.
// Does not touch the module's error state.
#pragma once

#include <span>

#include "symmetry/hm_symbols.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

// Operators 2.. of the group of a direction table (operator 1, the identity, is left as it is).
// directions_read is the number of directions of the symbol (0..3), Centric_Flag 1 (no centre yet) or
// 0 and is updated, lattice the letter P A B C I R F. Returns false for a table that names no group
// (a monoclinic table with no unique direction, a trigonal table whose first direction is no axis).
bool HM_Generators_From_Directions(const HM_Direction_Table& directions, int directions_read, int crystal_system,
                                   char lattice, int& Centric_Flag, int& Generator_Count,
                                   std::span<Rot3> Rotations, std::span<Vec3f> Translations);

// Brings translations 1..n into [0,1) and, when asked for, turns the centric flag into the code 2 - flag.
void Fold_Generator_Translations(int n, int Centric_Flag, std::span<Vec3f> Translations,
                                 int* Centric_Code = nullptr);

} // namespace TSML_Symmetry
