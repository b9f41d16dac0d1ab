// Whether a cell's metric is the one the group's rotations keep: R^T G R = G for every rotation R acting on
// fractional coordinates. A cell that breaks it (beta 1.23 degrees in P n m a, a != b under a fourfold
// axis) is no cell of the group, and a converter writing both would hand a contradiction on.
#pragma once

#include <span>

#include "cell/vector3.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

// The 0-based index of the first operator of ops whose rotation changes the direct metric gd by more
// than tolerance times its largest diagonal element, or -1 when every rotation keeps it.
int First_Operator_Breaking_Metric(const TSML_Math3D::Mat3& gd, std::span<const Sym_Oper_Type> ops,
                                   double tolerance = 1.0e-3);

} // namespace TSML_Symmetry
