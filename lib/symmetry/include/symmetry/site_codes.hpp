// Symmetry codes _n.klm: operator n of a group and the lattice translation (k-5, l-5, m-5), as the
// listings of distances and the restraint files write them after an atom label.
// Does not reset the module's error state; a wrong code sets it.
#pragma once

#include <string>
#include <string_view>

#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

// "_2.556", "_3", or empty for the identity without translation and for n < 1. An operator number
// above 999 is "***", a translation component outside -5..4 the digit "*".
std::string Get_Symmetry_Code(int n, const Vec3f& translation);

// Operator number and translation of a code (a label may precede "_"). A blank text gives 1 and
// (0,0,0); so does a code whose fields are not integers, which also sets " Wrong symmetry code: ".
void Read_Symmetry_Code(std::string_view code, int& n, Vec3f& translation);

} // namespace TSML_Symmetry
