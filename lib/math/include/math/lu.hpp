// LU decomposition with implicit row scaling and partial pivoting, matrix inversion and
// determinants. Singularity is reported through the flag (or a determinant of 0), never through
// the error state; the error state is set only for arrays too small for the order.
// Single precision as the fitting code uses it; a double overload serves large normal matrices.
// Error state: sets Err_Maths on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <complex>
#include <span>

#include "math/matrix_view.hpp"

namespace TSML_Maths {

// The order n is the number of rows; the leading n x n block is decomposed in place.
// indx (optional: empty = absent) receives the row exchanged with row j at step j (1-based).
void LU_Decomposition(Tessera::MatrixView<float> a, float& parity, bool& singular, std::span<int> indx = {});
void LU_Decomposition(Tessera::MatrixView<double> a, double& parity, bool& singular, std::span<int> indx = {});

// ainv may be the very same storage as a. Singular: ainv receives the decomposed copy.
void Invert_Matrix(Tessera::MatrixView<const float> a, Tessera::MatrixView<float> ainv, bool& singular,
                   std::span<int> indx = {});
void Invert_Matrix(Tessera::MatrixView<const double> a, Tessera::MatrixView<double> ainv, bool& singular,
                   std::span<int> indx = {});

// Determinant of the leading n x n block, 0 when singular. The complex form gives det of the
// real matrix of order 2n, i.e. the squared modulus of the complex determinant.
void Matrix_Determinant(Tessera::MatrixView<const float> a, int n, float& det);
void Matrix_Determinant(Tessera::MatrixView<const std::complex<float>> a, int n, float& det);

namespace detail {
// The decomposition on a contiguous row-major n x n array; rec (n entries, 0-based) may be null.
template <class T> void lu_factor(T* w, int n, T& parity, bool& singular, int* rec);
template <class T> T det_from_factors(const T* w, int n, T parity);
} // namespace detail

} // namespace TSML_Maths
