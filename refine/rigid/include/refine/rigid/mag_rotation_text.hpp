// The moment part of a symmetry operator as text: the rotation of the operator acting on an axial
// vector, det(R) x tr x R, written in u, v, w. The viewer file lists it after each operator.
#pragma once

#include <string>

#include "symmetry/sym_oper.hpp"

namespace refine {

// tr is the time-reversal sign of the operator (+1 or -1, or a product of such signs); only the
// rotation of op is read. "x,-y,z" becomes "u,-v,w"; only lower-case x, y, z are replaced.
std::string Mag_Rotation_Text(const TSML_Symmetry::Sym_Oper_Type& op, int tr);

} // namespace refine
