// Hermann-Mauguin symbols: reading a symbol into its lattice letter and its table of direction symbols,
// the crystal system and lattice symbol it names, and the notation checks on the direction table.
// The generators themselves are built from the table in hm_generators.hpp.
// Interpret_HM_Symbol and the notation checks reset the module's error state on entry.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "math/fixed_text.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

// HM_Directions: Dir[d][p] is character p (0..3) of direction symbol d (0..2), blank when empty.
using HM_Direction_Table = std::array<std::array<char, 4>, 3>;

// Operators that Interpret_HM_Symbol clears and may deliver.
inline constexpr int Max_HM_Generators = 24;

// The notation rules on a direction table: characters, repetitions, axis/plane order, one plane per
// direction, screw subscripts. Clears Err_Symmetry, then sets it at the first rule broken.
void Check_HM_Directions(const HM_Direction_Table& directions);
// The same on 12 characters laid out with the direction index fastest (character (d,p) at 3p + d).
void Check_HM_Directions(std::string_view table12);

// Reads a Hermann-Mauguin symbol (first 20 characters, either case) and delivers its crystal-system
// code, centric code (1 acentric, 2 centre at the origin), lattice code (1..7 for P A B C I R F),
// generator count (the identity included) with that many operators, and the lattice symbol. Sets the
// working lattice. The operator spans need room for Max_HM_Generators; operators 1..24 are cleared.
void Interpret_HM_Symbol(int& Crystal_System, int& Centric_Code, int& Lattice_Code, int& Generator_Count,
                         std::span<Rot3> Rotations, std::span<Vec3f> Translations,
                         Tessera::FixedText<2>& Lattice_Symbol, std::string_view Symbol);

} // namespace TSML_Symmetry
