// LU decomposition by rows. The elimination is blocked by panels of columns for the cache, but
// every element receives its updates a(i,k) -= a(i,j) a(j,k) in the order j = 1, 2, ... exactly
// as the right-looking elimination does, so the factors are the same bit for bit.
// The inverse solves all unit columns together, a block of columns at a time.
#include "math/lu.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/error_states.hpp"

namespace TSML_Maths {

namespace detail {

template <class T> constexpr T Small = T(1.0E-7f); // smallest accepted row magnitude and pivot
template <> constexpr double Small<double> = 1.0E-7;

// row_i[k] -= l * row_j[k] for k in [0, len): independent elements, order-free.
template <class T> inline void axpy_minus(T* __restrict ri, const T* __restrict rj, T l, int len) {
    int k = 0;
    for (; k + 4 <= len; k += 4) {
        ri[k] = ri[k] - l * rj[k];
        ri[k + 1] = ri[k + 1] - l * rj[k + 1];
        ri[k + 2] = ri[k + 2] - l * rj[k + 2];
        ri[k + 3] = ri[k + 3] - l * rj[k + 3];
    }
    for (; k < len; ++k) ri[k] = ri[k] - l * rj[k];
}

template <class T> void lu_factor(T* w, int n, T& parity, bool& singular, int* rec) {
    singular = false;
    parity = T(1);
    if (rec)
        for (int i = 0; i < n; ++i) rec[i] = i;
    auto a = [&](int i, int j) -> T& { return w[std::size_t(i) * n + j]; };
    std::vector<T> s(std::size_t(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) {
        T big = T(0);
        for (int k = 0; k < n; ++k) big = std::max(big, std::fabs(a(i, k)));
        s[i] = big;
    }
    for (int i = 0; i < n; ++i)
        if (std::fabs(s[i]) <= Small<T>) {
            singular = true;
            return;
        }
    for (int i = 0; i < n; ++i) s[i] = T(1) / s[i];

    constexpr int nb = 32;
    for (int j0 = 0; j0 < n; j0 += nb) {
        const int j1 = std::min(n, j0 + nb); // panel columns [j0, j1)
        for (int j = j0; j < j1; ++j) {
            int p = j;
            T best = s[j] * std::fabs(a(j, j));
            for (int i = j + 1; i < n; ++i) {
                const T v = s[i] * std::fabs(a(i, j));
                if (v > best) {
                    best = v;
                    p = i;
                }
            }
            if (p != j) {
                std::swap_ranges(&a(p, 0), &a(p, 0) + n, &a(j, 0));
                parity = -parity;
                s[p] = s[j];
            }
            if (rec) rec[j] = p;
            if (std::fabs(a(j, j)) <= Small<T>) {
                a(j, j) = Small<T>;
                singular = true;
            }
            const T piv = a(j, j);
            for (int i = j + 1; i < n; ++i) {
                a(i, j) = a(i, j) / piv;
                // the rest of the panel only; the columns beyond it are updated below, in order
                axpy_minus(&a(i, j + 1), &a(j, j + 1), a(i, j), j1 - j - 1);
            }
        }
        if (j1 >= n) break;
        // Rows of the panel, columns beyond it: the updates of steps j0 .. r-1, in order.
        for (int r = j0 + 1; r < j1; ++r)
            for (int jj = j0; jj < r; ++jj) axpy_minus(&a(r, j1), &a(jj, j1), a(r, jj), n - j1);
        // Trailing block: the updates of steps j0 .. j1-1, in order, row by row.
        for (int i = j1; i < n; ++i)
            for (int jj = j0; jj < j1; ++jj) axpy_minus(&a(i, j1), &a(jj, j1), a(i, jj), n - j1);
    }
}

template <class T> T det_from_factors(const T* w, int n, T parity) {
    T sgn = T(1), sum = T(0);
    for (int i = 0; i < n; ++i) {
        const T u = w[std::size_t(i) * n + i];
        if (u < T(0)) sgn = -sgn;
        sum += std::log(std::fabs(u));
    }
    return parity * sgn * std::exp(sum);
}

template void lu_factor<float>(float*, int, float&, bool&, int*);
template void lu_factor<double>(double*, int, double&, bool&, int*);
template float det_from_factors<float>(const float*, int, float);
template double det_from_factors<double>(const double*, int, double);

} // namespace detail

namespace {

template <class T> constexpr T Det_Limit = T(1.0E-36f);
template <> constexpr double Det_Limit<double> = 1.0E-36;

template <class T> std::vector<T> copy_block(Tessera::MatrixView<const T> a, int n) {
    std::vector<T> w(std::size_t(n) * std::size_t(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) w[std::size_t(i) * n + j] = a(i, j);
    return w;
}

template <class T> void lu_view(Tessera::MatrixView<T> a, T& parity, bool& singular, std::span<int> indx) {
    const int n = a.rows > 0 ? a.rows : 0;
    if (a.cols < n || (!indx.empty() && indx.size() < std::size_t(n))) {
        Err_Maths.set(" LU_Decomposition: the matrix or the interchange record is smaller than the order");
        parity = T(1);
        singular = true;
        return;
    }
    std::vector<T> w = copy_block<T>(a, n);
    std::vector<int> rec(indx.empty() ? 0 : std::size_t(n));
    detail::lu_factor(w.data(), n, parity, singular, indx.empty() ? nullptr : rec.data());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) a(i, j) = w[std::size_t(i) * n + j];
    for (std::size_t i = 0; i < rec.size(); ++i) indx[i] = rec[i] + 1;
}

// acc(c) += w(k) b(k, c) for k = k0 .. k1-1 in that order; four rows per pass keep acc in
// registers longer without changing the order of the additions.
template <class T, int cw>
inline void accumulate_rows(T* __restrict acc, const T* __restrict w, const T* __restrict b, int k0, int k1) {
    int k = k0;
    for (; k + 4 <= k1; k += 4) {
        const T w0 = w[k], w1 = w[k + 1], w2 = w[k + 2], w3 = w[k + 3];
        const T* b0 = b + std::size_t(k) * cw;
        const T* b1 = b0 + cw;
        const T* b2 = b1 + cw;
        const T* b3 = b2 + cw;
        for (int c = 0; c < cw; ++c) acc[c] = (((acc[c] + w0 * b0[c]) + w1 * b1[c]) + w2 * b2[c]) + w3 * b3[c];
    }
    for (; k < k1; ++k) {
        const T wk = w[k];
        const T* bk = b + std::size_t(k) * cw;
        for (int c = 0; c < cw; ++c) acc[c] = acc[c] + wk * bk[c];
    }
}

// Output: the n x n result w, zeros elsewhere in the view.
template <class T> void store(Tessera::MatrixView<T> out, const T* w, int n) {
    for (int i = 0; i < out.rows; ++i)
        for (int j = 0; j < out.cols; ++j) out(i, j) = (i < n && j < n) ? w[std::size_t(i) * n + j] : T(0);
}

template <class T>
void invert(Tessera::MatrixView<const T> a, Tessera::MatrixView<T> ainv, bool& singular, std::span<int> indx) {
    const int n = a.rows > 0 ? a.rows : 0;
    if (a.cols < n || ainv.rows < n || ainv.cols < n || (!indx.empty() && indx.size() < std::size_t(n))) {
        Err_Maths.set(" Invert_Matrix: the output matrix or the interchange record is smaller than the order");
        singular = true;
        return;
    }
    std::vector<T> w = copy_block<T>(a, n); // input read completely before the output is written
    std::vector<int> rec(static_cast<std::size_t>(n));
    T parity;
    detail::lu_factor(w.data(), n, parity, singular, rec.data());
    for (std::size_t i = 0; i < indx.size() && i < rec.size(); ++i) indx[i] = rec[i] + 1;
    if (!singular) {
        const T det = detail::det_from_factors(w.data(), n, parity);
        if (!(std::fabs(det) > Det_Limit<T>) && !std::isnan(det)) singular = true; // NaN passes
    }
    if (singular) {
        store(ainv, w.data(), n);
        return;
    }
    // Columns of the inverse, cw at a time: B = the exchanged unit columns, then L y = B, U x = y.
    constexpr int cw = 256 / int(sizeof(T)); // a block of b stays in L2
    std::vector<T> inv(std::size_t(n) * n);
    std::vector<T> b(std::size_t(n) * cw);
    alignas(64) T acc[cw];
    std::vector<int> pos(static_cast<std::size_t>(n)); // row of the 1 of each unit column after the exchanges
    for (int i = 0; i < n; ++i) pos[i] = i;
    {
        std::vector<int> at(static_cast<std::size_t>(n)); // at[row] = column whose 1 sits in row
        for (int i = 0; i < n; ++i) at[i] = i;
        for (int i = 0; i < n; ++i) std::swap(at[i], at[rec[i]]);
        for (int r = 0; r < n; ++r) pos[at[r]] = r;
    }
    const T* W = w.data();
    for (int c0 = 0; c0 < n; c0 += cw) {
        const int nc = std::min(cw, n - c0);
        std::fill(b.begin(), b.end(), T(0));
        int kmin = n;
        for (int c = 0; c < nc; ++c) {
            b[std::size_t(pos[c0 + c]) * cw + c] = T(1);
            kmin = std::min(kmin, pos[c0 + c]);
        }
        // Forward substitution; rows above a column's first non-zero add exact zeros only.
        for (int i = kmin + 1; i < n; ++i) {
            std::fill(acc, acc + cw, T(0));
            const T* wi = W + std::size_t(i) * n;
            accumulate_rows<T, cw>(acc, wi, b.data(), kmin, i);
            T* bi = &b[std::size_t(i) * cw];
            for (int c = 0; c < cw; ++c) bi[c] = bi[c] - acc[c];
        }
        for (int i = n - 1; i >= 0; --i) {
            std::fill(acc, acc + cw, T(0));
            const T* wi = W + std::size_t(i) * n;
            accumulate_rows<T, cw>(acc, wi, b.data(), i + 1, n);
            T* bi = &b[std::size_t(i) * cw];
            const T d = wi[i];
            for (int c = 0; c < cw; ++c) bi[c] = (bi[c] - acc[c]) / d;
        }
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < nc; ++c) inv[std::size_t(i) * n + c0 + c] = b[std::size_t(i) * cw + c];
    }
    store(ainv, inv.data(), n);
}

template <class T> void determinant(Tessera::MatrixView<const T> a, int n, T& det) {
    if (n < 0 || n > a.rows || n > a.cols) {
        Err_Maths.set(" Matrix_Determinant: the order is larger than the matrix");
        det = T(0);
        return;
    }
    std::vector<T> w = copy_block<T>(a, n);
    T parity;
    bool singular;
    detail::lu_factor(w.data(), n, parity, singular, nullptr);
    det = singular ? T(0) : detail::det_from_factors(w.data(), n, parity);
}

} // namespace

void LU_Decomposition(Tessera::MatrixView<float> a, float& parity, bool& singular, std::span<int> indx) {
    lu_view(a, parity, singular, indx);
}
void LU_Decomposition(Tessera::MatrixView<double> a, double& parity, bool& singular, std::span<int> indx) {
    lu_view(a, parity, singular, indx);
}
void Invert_Matrix(Tessera::MatrixView<const float> a, Tessera::MatrixView<float> ainv, bool& singular,
                   std::span<int> indx) {
    invert(a, ainv, singular, indx);
}
void Invert_Matrix(Tessera::MatrixView<const double> a, Tessera::MatrixView<double> ainv, bool& singular,
                   std::span<int> indx) {
    invert(a, ainv, singular, indx);
}
void Matrix_Determinant(Tessera::MatrixView<const float> a, int n, float& det) { determinant(a, n, det); }

void Matrix_Determinant(Tessera::MatrixView<const std::complex<float>> a, int n, float& det) {
    if (n < 0 || n > a.rows || n > a.cols) {
        Err_Maths.set(" Matrix_Determinant: the order is larger than the matrix");
        det = 0.0f;
        return;
    }
    const int m = 2 * n;
    std::vector<float> w(std::size_t(m) * m);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            const std::complex<float> z = a(i, k);
            w[std::size_t(i) * m + k] = z.real();
            w[std::size_t(n + i) * m + k] = z.imag();
            w[std::size_t(i) * m + n + k] = -z.imag();
            w[std::size_t(n + i) * m + n + k] = z.real();
        }
    float parity;
    bool singular;
    detail::lu_factor(w.data(), m, parity, singular, nullptr);
    det = singular ? 0.0f : detail::det_from_factors(w.data(), m, parity);
}

} // namespace TSML_Maths
