// Small dense linear algebra of the stacking engine: a real Crout LU for the existence probabilities,
// a LINPACK-style complex LU with its vector operations, the 20 x 20 complex product and a folding
// fractional part. Matrices are column-major with an explicit leading dimension, indices 1-based.
#pragma once

#include <complex>
#include <iosfwd>

namespace stacking {

using cplx = std::complex<double>;

// |Re z| + |Im z|: the modulus every complex pivot choice and zero test uses.
inline double cmod1(cplx z) { return std::abs(z.real()) + std::abs(z.imag()); }
// x / y as x conj(y) / |y|^2, unscaled.
inline cplx cdiv(cplx x, cplx y) {
    double d = y.real() * y.real() + y.imag() * y.imag();
    return cplx((x.real() * y.real() + x.imag() * y.imag()) / d, (x.imag() * y.real() - x.real() * y.imag()) / d);
}

// Real LU (Crout, implicit partial pivoting). a is np x np column-major; index gets n pivot rows.
// False (after its message on out) when n > 100. A zero row gets scale 0 at every call.
bool LUDCMP(double* a, int* index, int n, int np, double& d, std::ostream& out);
void LU_SOLVE(const double* a, const int* index, double* b, int n, int np);

// Strided complex vector view (1-based element i at base[(i-1)*inc] for inc > 0).
void C_ADD_MULT(int n, cplx s, const cplx* x, int incx, cplx* y, int incy);
cplx C_DOT_CONJ(int n, const cplx* x, int incx, const cplx* y, int incy);
void C_SCALE(int n, cplx s, cplx* x, int incx);
int C_MAX_INDEX(int n, const cplx* x, int incx);

// Complex LU by columns; info 0 or the last column with a zero pivot.
void CLU_FACTOR(cplx* a, int lda, int n, int* ipvt, int& info);
// Solves A x = b (job 0) or A^H x = b (job != 0) with the factors of CLU_FACTOR.
void CLU_SOLVE(const cplx* a, int lda, int n, const int* ipvt, cplx* b, int job);

// a := a b over the leading n x n blocks of two leading-dimension-20 arrays.
void CMAT_MUL(cplx* a, const cplx* b, int n);

// Fractional part in [0, 1); a value within 1e-5 below an integer counts as that integer.
double FRAC_PART(double x);

} // namespace stacking
