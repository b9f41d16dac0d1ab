// Singular value decomposition A = U diag(W) V^T by Householder bidiagonalisation and implicit
// shift QR (Golub-Reinsch), in double and single precision. The values are not sorted.
// Error state: SVDcmp_sp and SVDcmp_dp reset Err_Maths at entry; the other functions here leave it alone.
#pragma once

#include <span>

#include "math/matrix_view.hpp"

namespace TSML_Maths {

// A (m x n) is overwritten by U; W must hold exactly n values and V be exactly n x n.
// Resets the maths error state; sets it on a shape mismatch or without convergence.
void SVDcmp_dp(Tessera::MatrixView<double> a, std::span<double> w, Tessera::MatrixView<double> v);
void SVDcmp_sp(Tessera::MatrixView<float> a, std::span<float> w, Tessera::MatrixView<float> v);

// sqrt(a^2 + b^2) without overflow or underflow of the squares.
double Hypotenuse_dp(double a, double b);
float Hypotenuse_sp(float a, float b);

// R(i, j) = x(i) y(j).
Tessera::Matrix<double> Outer_Product_dp(std::span<const double> x, std::span<const double> y);
Tessera::Matrix<float> Outer_Product_sp(std::span<const float> x, std::span<const float> y);

} // namespace TSML_Maths
