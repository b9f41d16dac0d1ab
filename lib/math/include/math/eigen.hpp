// Eigenvalues (largest first) and eigenvectors of real symmetric and Hermitian matrices by
// Householder tridiagonalisation and the QL method with implicit shifts. Single precision as
// the library's callers use it; the symmetric path also exists in double for large matrices.
// A Hermitian B + iC is solved as the real symmetric matrix [B -C; C B] of order 2n.
// Error state: the diagonalisations and TQLI1/TQLI2 reset Err_Maths at entry; the tridiagonalisations leave it alone.
#pragma once

#include <complex>
#include <span>

#include "math/matrix_view.hpp"

namespace TSML_Maths {

// Only the lower triangle and diagonal of A's leading n x n block are read. E is zeroed over its
// whole length; E(1..n) and, when given, the leading n x n block of V are written.
void Diagonalize_SYMM(Tessera::MatrixView<const float> a, int n, std::span<float> e);
void Diagonalize_SYMM(Tessera::MatrixView<const float> a, int n, std::span<float> e, Tessera::MatrixView<float> v);
void Diagonalize_SYMM(Tessera::MatrixView<const double> a, int n, std::span<double> e);
void Diagonalize_SYMM(Tessera::MatrixView<const double> a, int n, std::span<double> e, Tessera::MatrixView<double> v);
void Diagonalize_HERM(Tessera::MatrixView<const std::complex<float>> a, int n, std::span<float> e);
void Diagonalize_HERM(Tessera::MatrixView<const std::complex<float>> a, int n, std::span<float> e,
                      Tessera::MatrixView<std::complex<float>> v);

// Tridiagonal form: diagonal d(1..n), sub-diagonal e(2..n) with e(1) = 0. The _Vec form also
// replaces a by the orthogonal Q with Q^T a Q = tridiagonal(d, e).
void Tridiagonalize(Tessera::MatrixView<float> a, int n, std::span<float> d, std::span<float> e);
void Tridiagonalize(Tessera::MatrixView<double> a, int n, std::span<double> d, std::span<double> e);
void Tridiagonalize_Vec(Tessera::MatrixView<float> a, int n, std::span<float> d, std::span<float> e);
void Tridiagonalize_Vec(Tessera::MatrixView<double> a, int n, std::span<double> d, std::span<double> e);

// Eigenvalues (unsorted) of the tridiagonal matrix; e is destroyed. TQLI2 rotates the columns of z.
void TQLI1(std::span<float> d, std::span<float> e, int n);
void TQLI1(std::span<double> d, std::span<double> e, int n);
void TQLI2(std::span<float> d, std::span<float> e, int n, Tessera::MatrixView<float> z);
void TQLI2(std::span<double> d, std::span<double> e, int n, Tessera::MatrixView<double> z);

} // namespace TSML_Maths
