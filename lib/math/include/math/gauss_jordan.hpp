// Solving from LU factors, and in-place inversion by Gauss-Jordan elimination with complete
// pivoting. Single precision; neither reports a singular matrix (zero divisors give inf/NaN).
// Error state: sets Err_Maths on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <span>

#include "math/matrix_view.hpp"

namespace TSML_Maths {

// a: the factors left by LU_Decomposition (order n = rows), indx its 1-based interchange record;
// b is overwritten with the solution. Arrays smaller than n set the maths error; b unchanged.
void LU_Back_Substitution(Tessera::MatrixView<const float> a, std::span<const int> indx, std::span<float> b);

// Inverts the leading n x n block in place; n < 1 changes nothing.
void Gauss_Jordan_Inverse(Tessera::MatrixView<float> a, int n);

} // namespace TSML_Maths
