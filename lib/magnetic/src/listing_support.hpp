// Small services of the magnetic listings: Fortran-format lines on a stream, the lattice-vector and
// k = -k tests for a lattice letter, and the symmetry-element symbol of an operator.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "math/fortran_format.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Mag_Structures::Listing_Support {

using TSML_Symmetry::Vec3f;

// The records of one formatted write, each ended.
void write(std::ostream& out, std::string_view format, const std::vector<Tessera::Format_Value>& values);
inline void write(std::ostream& out, std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    write(out, format, std::vector<Tessera::Format_Value>(values));
}

// v is an integer vector plus one of the letter's centring translations.
bool Is_Lattice_Vector(const Vec3f& v, char letter);
// 2k is a reciprocal-lattice vector of the lattice of the letter.
bool K_Equiv_Minus_K(const Vec3f& k, char letter);

// The symmetry-element symbol of an operator text ("x,-y,z+1/2"), trimmed.
std::string Operator_Symbol(std::string_view op_text);

} // namespace TSML_Mag_Structures::Listing_Support
