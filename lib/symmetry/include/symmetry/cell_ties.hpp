// Which cell parameters a group's rotations tie: the metrics G with R^T G R = G for every rotation R
// (fractional coordinates, x' = R x) form a linear space; a, b, c, alpha, beta, gamma and the six
// coefficients of 1/d^2 are read on that space. The rule needs no cell, so a cell that breaks the
// symmetry a little gets the same ties as an exact one, and any setting is handled by its rotations.
#pragma once

#include <array>
#include <span>

#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

struct Cell_Ties {
    // Cell a, b, c, alpha, beta, gamma: the index of the parameter each one equals (itself when free,
    // the first of its set otherwise), or -1 when the rotations fix it; Fixed holds that angle in degrees.
    std::array<int, 6> Lead{0, 1, 2, 3, 4, 5};
    std::array<double, 6> Fixed{};
    // Coefficients A, B, C, D, E, F of 1/d^2 = A h^2 + B k^2 + C l^2 + D k l + E h l + F h k: the
    // coefficient each one is Factor times (itself with Factor 1 when free), or -1 when it is zero.
    std::array<int, 6> Metric_Lead{0, 1, 2, 3, 4, 5};
    std::array<double, 6> Metric_Factor{1, 1, 1, 1, 1, 1};
    // False when the cell's freedom is not such equalities, or the rotations keep no metric: the six
    // cell parameters are then left free (the coefficients keep their ties when the metric exists).
    bool Equalities = true;
};

// The ties from any set of rotations that generates the group's (the whole group, or its generators).
Cell_Ties Cell_Ties_From_Rotations(std::span<const Rot3> rotations);
Cell_Ties Cell_Ties_From_Operators(std::span<const Sym_Oper_Type> ops);

// The ties of a Laue class by number (1 -1, 2 2/m, 3 mmm, 4 4/m, 5 4/mmm, 6 -3 and 7 -3m on rhombohedral
// axes, 8 -3, 9 -3m1, 10 -31m, 11 6/m, 12 6/mmm on hexagonal axes, 13 m-3, 14 m-3m) in its standard
// axes; unique_axis ('a', 'b' or 'c') places the twofold axis of 2/m. Any other class or axis ties nothing.
Cell_Ties Cell_Ties_Of_Laue_Class(int laue_class, char unique_axis);

} // namespace TSML_Symmetry
