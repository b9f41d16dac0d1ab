// Numerical rank by singular values, and the tests whether a vector with the used rows or
// columns of a matrix forms a linearly dependent set (complex, integer and real data; the
// tests themselves run in double precision).
// Error state: every function here resets Err_Maths at entry.
#pragma once

#include <complex>
#include <span>

#include "math/matrix_view.hpp"

namespace TSML_Maths {

// rank = number of singular values strictly above tol; 0 when the decomposition fails.
void Matrix_Rank(Tessera::MatrixView<const double> a, double tol, int& rank);
void Matrix_Rank(Tessera::MatrixView<const float> a, float tol, int& rank);

// Only the leading nb x mb block of b and the first na components of a take part.
// dependent is true unless a full-rank decomposition shows independence; errors leave it true.
void Linear_DependentC(std::span<const std::complex<float>> a, int na, Tessera::MatrixView<const std::complex<float>> b,
                       int nb, int mb, bool& dependent);
void Linear_DependentI(std::span<const int> a, int na, Tessera::MatrixView<const int> b, int nb, int mb, bool& dependent);
void Linear_DependentR(std::span<const float> a, int na, Tessera::MatrixView<const float> b, int nb, int mb,
                       bool& dependent);

} // namespace TSML_Maths
