// The engine's dense linear algebra, written to the letter of its pivoting rules so that results do not
// depend on the caller (no history kept between calls).
#include "stacking/engine/numerics.hpp"

#include <array>
#include <cmath>
#include <ostream>

namespace stacking {

namespace {
// One-based access to a matrix stored by columns; ld is the distance between columns and may
// exceed the order in use.
inline double& at(double* a, int i, int j, int ld) { return a[(j - 1) * ld + (i - 1)]; }
inline double at(const double* a, int i, int j, int ld) { return a[(j - 1) * ld + (i - 1)]; }
inline cplx& cat(cplx* a, int i, int j, int ld) { return a[(j - 1) * ld + (i - 1)]; }
inline const cplx& cat(const cplx* a, int i, int j, int ld) { return a[(j - 1) * ld + (i - 1)]; }
} // namespace

// LU decomposition in place with row pivoting, L having a unit diagonal that is not stored.
// index[j - 1] is the row swapped with row j at step j, and d ends as the determinant. False is
// returned only for an order above 100, the limit set by the scale array.
bool LUDCMP(double* a, int* index, int n, int np, double& d, std::ostream& out) {
    d = 1.0;
    if (n > 100) {
        out << " Matrix too large for LUDCMP\n";
        return false;
    }
    if (n < 1) return true;
    std::array<double, 101> scale{};
    for (int i = 1; i <= n; ++i) {
        double m = 0.0;
        for (int j = 1; j <= n; ++j) m = std::max(m, std::abs(at(a, i, j, np)));
        scale[i] = m != 0.0 ? 1.0 / m : 0.0; // a zero row scales to 0 at every call
    }
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i < j; ++i) {
            double s = at(a, i, j, np);
            for (int k = 1; k < i; ++k) s -= at(a, i, k, np) * at(a, k, j, np);
            at(a, i, j, np) = s;
        }
        double best = 0.0;
        int p = j;
        for (int i = j; i <= n; ++i) {
            double s = at(a, i, j, np);
            for (int k = 1; k < j; ++k) s -= at(a, i, k, np) * at(a, k, j, np);
            at(a, i, j, np) = s;
            double cand = scale[i] * std::abs(s);
            // With >= the lowest of equally good rows becomes the pivot; changing it to > would
            // alter the rounding of results.
            if (cand >= best) {
                best = cand;
                p = i;
            }
        }
        if (p != j) {
            for (int k = 1; k <= n; ++k) std::swap(at(a, p, k, np), at(a, j, k, np));
            d = -d;
            // Row j is finished after this step, so just the scale of the row that moved down has
            // to follow it.
            scale[p] = scale[j];
        }
        index[j - 1] = p;
        if (at(a, j, j, np) == 0.0) at(a, j, j, np) = 1.0e-20;
        if (j < n) {
            double r = 1.0 / at(a, j, j, np);
            for (int i = j + 1; i <= n; ++i) at(a, i, j, np) *= r;
        }
        d *= at(a, j, j, np);
    }
    return true;
}

// Solves in place with the factors and index from LUDCMP, so b is both right-hand side and
// solution.
void LU_SOLVE(const double* a, const int* index, double* b, int n, int np) {
    if (n < 1) return;
    int f = 0;
    for (int i = 1; i <= n; ++i) {
        int p = index[i - 1];
        double s = b[p - 1];
        b[p - 1] = b[i - 1];
        if (f != 0) {
            // f is the first row with a nonzero value, and the sums start there. For a right-hand
            // side such as 0, 0, 1 the forward pass costs almost nothing.
            for (int k = f; k < i; ++k) s -= at(a, i, k, np) * b[k - 1];
        } else if (s != 0.0) {
            f = i;
        }
        b[i - 1] = s;
    }
    for (int i = n; i >= 1; --i) {
        double s = b[i - 1];
        for (int k = i + 1; k <= n; ++k) s -= at(a, i, k, np) * b[k - 1];
        b[i - 1] = s / at(a, i, i, np);
    }
}

void C_ADD_MULT(int n, cplx s, const cplx* x, int incx, cplx* y, int incy) {
    if (n < 1 || cmod1(s) == 0.0) return;
    // A negative stride starts at the far end: n = 3 and incx = -1 give offsets 2, 1, 0.
    int ix = incx < 0 ? (1 - n) * incx : 0;
    int iy = incy < 0 ? (1 - n) * incy : 0;
    for (int i = 0; i < n; ++i, ix += incx, iy += incy) y[iy] += s * x[ix];
}

// The first vector is the conjugated one, so exchanging x and y gives the conjugate result.
cplx C_DOT_CONJ(int n, const cplx* x, int incx, const cplx* y, int incy) {
    cplx t{};
    if (n < 1) return t;
    int ix = incx < 0 ? (1 - n) * incx : 0;
    int iy = incy < 0 ? (1 - n) * incy : 0;
    for (int i = 0; i < n; ++i, ix += incx, iy += incy) t += std::conj(x[ix]) * y[iy];
    return t;
}

void C_SCALE(int n, cplx s, cplx* x, int incx) {
    if (n < 1) return;
    for (int i = 0; i < n; ++i) x[i * incx] *= s;
}

// Returns a one-based position, or 0 for an empty vector. Of equal entries the first is kept,
// unlike the pivot choice in LUDCMP.
int C_MAX_INDEX(int n, const cplx* x, int incx) {
    if (n < 1) return 0;
    if (n == 1) return 1;
    int best = 1;
    double m = cmod1(x[0]);
    for (int i = 2; i <= n; ++i) {
        double v = cmod1(x[(i - 1) * incx]);
        if (v > m) {
            m = v;
            best = i;
        }
    }
    return best;
}

// Gaussian elimination with partial pivoting in place. A zero pivot is noted in info and its
// column skipped, so info ends as the last such column; CLU_SOLVE divides by the pivots and needs
// info = 0.
void CLU_FACTOR(cplx* a, int lda, int n, int* ipvt, int& info) {
    info = 0;
    for (int k = 1; k <= n - 1; ++k) {
        int l = C_MAX_INDEX(n - k + 1, &cat(a, k, k, lda), 1) + k - 1;
        ipvt[k - 1] = l;
        if (cmod1(cat(a, l, k, lda)) == 0.0) {
            info = k;
            continue;
        }
        if (l != k) std::swap(cat(a, l, k, lda), cat(a, k, k, lda));
        // The multipliers are stored with reversed sign, which lets elimination here and in
        // CLU_SOLVE add instead of subtract.
        cplx t = -cdiv(cplx(1.0, 0.0), cat(a, k, k, lda));
        C_SCALE(n - k, t, &cat(a, k + 1, k, lda), 1);
        for (int j = k + 1; j <= n; ++j) {
            // The row swap is made column by column to the right of k. Earlier multipliers stay
            // where they are, so CLU_SOLVE has to alternate swaps and elimination in the same
            // order.
            t = cat(a, l, j, lda);
            if (l != k) {
                cat(a, l, j, lda) = cat(a, k, j, lda);
                cat(a, k, j, lda) = t;
            }
            C_ADD_MULT(n - k, t, &cat(a, k + 1, k, lda), 1, &cat(a, k + 1, j, lda), 1);
        }
    }
    if (n >= 1) {
        ipvt[n - 1] = n;
        if (cmod1(cat(a, n, n, lda)) == 0.0) info = n;
    }
}

// job 0 solves A x = b with L first and then U. Any other value solves the system of the conjugate
// transpose, where the order is reversed and the swaps are undone from last to first.
void CLU_SOLVE(const cplx* a, int lda, int n, const int* ipvt, cplx* b, int job) {
    if (job == 0) {
        for (int k = 1; k <= n - 1; ++k) {
            int l = ipvt[k - 1];
            cplx t = b[l - 1];
            if (l != k) {
                b[l - 1] = b[k - 1];
                b[k - 1] = t;
            }
            C_ADD_MULT(n - k, t, &cat(a, k + 1, k, lda), 1, &b[k], 1);
        }
        for (int k = n; k >= 1; --k) {
            b[k - 1] = cdiv(b[k - 1], cat(a, k, k, lda));
            if (k > 1) C_ADD_MULT(k - 1, -b[k - 1], &cat(a, 1, k, lda), 1, b, 1);
        }
    } else {
        for (int k = 1; k <= n; ++k) {
            cplx t = C_DOT_CONJ(k - 1, &cat(a, 1, k, lda), 1, b, 1);
            b[k - 1] = cdiv(b[k - 1] - t, std::conj(cat(a, k, k, lda)));
        }
        for (int k = n - 1; k >= 1; --k) {
            b[k - 1] += C_DOT_CONJ(n - k, &cat(a, k + 1, k, lda), 1, &b[k], 1);
            int l = ipvt[k - 1];
            if (l != k) std::swap(b[l - 1], b[k - 1]);
        }
    }
}

// A := A B for matrices with 20 rows of storage and n up to 20. B must not be A, which is cleared
// before B is read.
void CMAT_MUL(cplx* a, const cplx* b, int n) {
    if (n < 1) return;
    std::array<cplx, 400> work;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) {
            work[(j - 1) * 20 + (i - 1)] = cat(a, i, j, 20);
            cat(a, i, j, 20) = 0.0;
        }
    for (int j = 1; j <= n; ++j)
        for (int k = 1; k <= n; ++k) {
            cplx bkj = cat(b, k, j, 20);
            for (int i = 1; i <= n; ++i) cat(a, i, j, 20) += work[(k - 1) * 20 + (i - 1)] * bkj;
        }
}

// Adding 1 before the second truncation brings negative values into range: 2.25 gives 0.25 and
// -0.25 gives 0.75. Results within 1e-5 of 1 become 0, so 2.999995 counts as a whole number. x
// must fit in an int.
double FRAC_PART(double x) {
    double y = 1.0 + x - static_cast<double>(static_cast<int>(x));
    y = y - static_cast<double>(static_cast<int>(y));
    return (1.0 - y < 1.0e-5) ? 0.0 : y;
}

} // namespace stacking
