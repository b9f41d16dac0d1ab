// The Hall symbol interpreter: a space group in Hall's explicit notation read into its operators modulo
// the lattice centring and the inversion, with the lattice, the centre of symmetry and the crystal system.
// The reader is strict: a text outside the grammar is an error, never a partial reading.
// Interpret_Hall_Symbol resets the module's error state on entry.
#pragma once

#include <span>
#include <string_view>

#include "math/fixed_text.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

// Significant characters a Hall symbol may have.
inline constexpr int Max_Hall_Length = 16;

// Reads Symbol (either case). Outputs: crystal-system code, centric code (0 centre off the origin at
// Centre, 1 acentric, 2 centre at the origin), lattice code 1..7, the operator count with that many
// operators (one per coset of the centring and the inversion; the spans need room for 24), the lattice
// symbol and the number of rotation terms ("-1" excluded). Sets the working lattice. Failures go to
// Err_Symmetry: " IBRAVL is Equal Zero" for a bad lattice letter, " Wrong Hall symbol: " + symbol for a
// text outside the grammar, the flag with a blank text for a bad order, axis or screw digit.
void Interpret_Hall_Symbol(int& Crystal_System, int& Centric_Code, int& Lattice_Code, int& Operator_Count,
                           std::span<Rot3> Rotations, std::span<Vec3f> Translations,
                           Tessera::FixedText<2>& Lattice_Symbol, Vec3f& Centre, int& Generator_Count,
                           std::string_view Symbol);

} // namespace TSML_Symmetry
