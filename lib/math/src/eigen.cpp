// Householder reduction (tred2) and implicit-shift QL (tqli) with the fixed negligibility
// constant 1.0E-12. The sums of the reduction are formed in the order the algorithm states,
// but traversed row by row so that a row-major work matrix is read contiguously.
#include "math/eigen.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/error_states.hpp"

namespace TSML_Maths {

namespace {

// Finds eigenvalues, and on request eigenvectors, of real symmetric and complex Hermitian
// matrices. The drivers check sizes, copy the input to a work matrix, reduce it to a diagonal d
// and subdiagonal e, iterate until e vanishes, then sort in descending order. The reduction leaves
// its accumulated transformation in the work matrix, and the iteration rotates those columns into
// eigenvectors, so the steps must run in that order. The Hermitian case runs through the same
// steps as a real problem of twice the order. Failures are reported through Err_Maths, not by
// return value.
template <class T> constexpr T Eps = T(1.0E-12f);
// Widening 1.0E-12f would carry the float's rounding error into double, so double has its own
// constant.
template <> constexpr double Eps<double> = 1.0E-12;

// The reduction on raw storage; Contig (unit column stride) lets the inner loops run over
// contiguous rows. Element (i, j), 1-based, is A[(i-1) rs + (j-1) cs].
template <class T, bool Contig>
void tridiagonalize_rows(T* A, std::ptrdiff_t rs, std::ptrdiff_t cs_in, int n, T* dv, T* ev, bool vec) {
    const std::ptrdiff_t cs = Contig ? 1 : cs_in;
    auto a = [&](int i, int j) -> T& { return A[(i - 1) * rs + (j - 1) * cs]; };
    auto d = [&](int i) -> T& { return dv[i - 1]; };
    auto e = [&](int i) -> T& { return ev[i - 1]; };
    std::vector<T> gsum_(std::size_t(n) + 1);
    T* gsum = gsum_.data();
    // Works from the last row up: step i clears row i left of the subdiagonal and changes only the
    // leading l by l block, so finished rows stay as they are. Only the lower triangle is read
    // here; the upper one is free for storage.
    for (int i = n; i >= 2; --i) {
        const int l = i - 1;
        T h = 0;
        if (l == 1) {
            e(i) = a(i, l);
        } else {
            T scale = 0;
            for (int k = 1; k <= l; ++k) scale += std::fabs(a(i, k));
            // Written as a negated test so that a NaN scale also skips the transformation. A row
            // that is already negligible keeps its last element as subdiagonal, and h stays 0 to
            // record that nothing was done.
            if (!(scale > Eps<T>)) {
                e(i) = a(i, l);
            } else {
                for (int k = 1; k <= l; ++k) {
                    a(i, k) /= scale;
                    h += a(i, k) * a(i, k);
                }
                T f = a(i, l);
                // g takes the sign opposite to f, so f - g cannot cancel. For the row (3, 4),
                // scale is 7, h is 25/49 and g is -5/7, giving e(i) = -5; then h becomes 45/49,
                // half the squared length of the vector (3/7, 9/7) now held in row i.
                T g = f >= T(0) ? -std::sqrt(h) : std::sqrt(h);
                e(i) = scale * g;
                h -= f * g;
                a(i, l) = f - g;
                f = 0;
                // g(j) = sum_{k<=j} a(j,k) a(i,k) + sum_{k=j+1..l} a(k,j) a(i,k), each in that order.
                // First sums four rows at a time (independent chains), second swept row by row.
                const T* ri = &a(i, 1);
                int j = 1;
                for (; j + 3 <= l; j += 4) {
                    const T *r0 = &a(j, 1), *r1 = &a(j + 1, 1), *r2 = &a(j + 2, 1), *r3 = &a(j + 3, 1);
                    T s0 = 0, s1 = 0, s2 = 0, s3 = 0;
                    for (int k = 0; k < j; ++k) {
                        const T x = ri[k * cs];
                        s0 += r0[k * cs] * x;
                        s1 += r1[k * cs] * x;
                        s2 += r2[k * cs] * x;
                        s3 += r3[k * cs] * x;
                    }
                    // The shared loop stops at the shortest of the four rows; these lines add the
                    // remaining one, two and three terms up to each row's own diagonal.
                    s1 += r1[j * cs] * ri[j * cs];
                    s2 += r2[j * cs] * ri[j * cs];
                    s2 += r2[(j + 1) * cs] * ri[(j + 1) * cs];
                    s3 += r3[j * cs] * ri[j * cs];
                    s3 += r3[(j + 1) * cs] * ri[(j + 1) * cs];
                    s3 += r3[(j + 2) * cs] * ri[(j + 2) * cs];
                    gsum[j] = s0;
                    gsum[j + 1] = s1;
                    gsum[j + 2] = s2;
                    gsum[j + 3] = s3;
                }
                for (; j <= l; ++j) {
                    T s = 0;
                    for (int k = 1; k <= j; ++k) s += a(j, k) * a(i, k);
                    gsum[j] = s;
                }
                // Adds the part of the symmetric product that lies above the diagonal, read from
                // its mirror image below it. With k ascending in the outer loop, each sum still
                // receives its terms in the stated order.
                for (int k = 2; k <= l; ++k) {
                    const T aik = a(i, k);
                    const T* rk = &a(k, 1);
                    for (int jj = 1; jj < k; ++jj) gsum[jj] += rk[(jj - 1) * cs] * aik;
                }
                for (int jj = 1; jj <= l; ++jj) {
                    // The vector divided by h is parked in column i above the diagonal, which the
                    // block update below does not touch; the accumulation loop needs it together
                    // with row i.
                    if (vec) a(jj, i) = a(i, jj) / h;
                    e(jj) = gsum[jj] / h;
                    f += e(jj) * a(i, jj);
                }
                // hh is the correction that lets the two-sided transformation be applied as one
                // symmetric rank-two update.
                const T hh = f / (h + h);
                for (int jj = 1; jj <= l; ++jj) {
                    f = a(i, jj);
                    g = e(jj) - hh * f;
                    e(jj) = g;
                    T* __restrict rj = &a(jj, 1);
                    // Row jj needs only e(1) to e(jj), all final by now because jj ascends, so the
                    // update can share the loop that finishes e. Row jj lies above row i, so the
                    // restrict promise holds.
                    for (int k = 0; k < jj; ++k) rj[k * cs] = rj[k * cs] - f * ev[k] - g * ri[k * cs];
                }
            }
        }
        // Until the second pass d(i) serves as a marker: 0 means no transformation at this step.
        // Otherwise h is at least 1/l, since the scaled absolute values sum to 1, far above Eps
        // for ordinary orders.
        d(i) = h;
    }
    e(1) = 0;
    if (vec) d(1) = 0;
    // Without vectors this pass only collects the diagonal. With them it builds the transformation
    // in place from the top left corner outwards, applying step i to the l by l block already
    // finished.
    for (int i = 1; i <= n; ++i) {
        const int l = i - 1;
        if (vec && std::fabs(d(i)) > Eps<T>) {
            // g(j) = sum_k a(i,k) a(k,j) for every j (k ascending), then the column updates;
            // both swept row by row.
            std::fill(gsum, gsum + n + 1, T(0));
            for (int k = 1; k <= l; ++k) {
                const T aik = a(i, k);
                const T* rk = &a(k, 1);
                for (int j = 0; j < l; ++j) gsum[j + 1] += aik * rk[j * cs];
            }
            for (int k = 1; k <= l; ++k) {
                const T aki = a(k, i);
                T* rk = &a(k, 1);
                for (int j = 0; j < l; ++j) rk[j * cs] -= gsum[j + 1] * aki;
            }
        }
        // The marker in d(i) has been used and a(i, i) is about to become 1, so the diagonal must
        // be saved exactly here.
        d(i) = a(i, i);
        if (vec) {
            // Row and column i become those of the identity, which extends the finished block by
            // one for the next step.
            a(i, i) = 1;
            for (int j = 1; j <= l; ++j) {
                a(i, j) = 0;
                a(j, i) = 0;
            }
        }
    }
}

// Overwrites its matrix: with vec it ends as the transformation, otherwise as scratch. On return
// ev[0] is 0 and ev[i] couples rows i-1 and i. It sets the error state on short arrays but does
// not clear an earlier error.
template <class T> void tridiagonalize(Tessera::MatrixView<T> av, int n, std::span<T> dv, std::span<T> ev, bool vec) {
    if (n < 1) return;
    if (av.rows < n || av.cols < n || dv.size() < std::size_t(n) || ev.size() < std::size_t(n)) {
        Err_Maths.set(vec ? " Tridiagonalize_Vec: the arrays are smaller than the order"
                          : " Tridiagonalize: the arrays are smaller than the order");
        return;
    }
    if (av.col_stride == 1)
        tridiagonalize_rows<T, true>(av.data, av.row_stride, 1, n, dv.data(), ev.data(), vec);
    else
        tridiagonalize_rows<T, false>(av.data, av.row_stride, av.col_stride, n, dv.data(), ev.data(), vec);
}

// Takes d and e as the reduction leaves them and destroys e; the eigenvalues come back in d
// unsorted. The columns of zv are rotated along, so it must start as the reduction's
// transformation, or as the identity for eigenvectors of the tridiagonal matrix itself.
template <class T> void tqli(std::span<T> dv, std::span<T> ev, int n, Tessera::MatrixView<T>* zv, const char* name) {
    Reset_Math_Error();
    if (n < 1) return;
    if (dv.size() < std::size_t(n) || ev.size() < std::size_t(n) || (zv && (zv->rows < n || zv->cols < n))) {
        Err_Maths.set(std::string(" ") + name + ": the arrays are smaller than the order");
        return;
    }
    auto d = [&](int i) -> T& { return dv[std::size_t(i) - 1]; };
    auto e = [&](int i) -> T& { return ev[std::size_t(i) - 1]; };
    // Shifts the subdiagonal down so that e(i) couples i and i + 1; the last slot has no partner
    // and is zeroed.
    for (int i = 2; i <= n; ++i) e(i - 1) = e(i);
    e(n) = 0;
    for (int l = 1; l <= n; ++l) {
        int iter = 0;
        while (true) {
            int m = l;
            // Looks for the first negligible coupling at or after l, which splits off the block l
            // to m. Adding and subtracting dd makes the test relative as well: in float, 1.0E-9
            // beside dd = 1 is rounded away and counts as zero. If none is found, m ends at n.
            for (; m <= n - 1; ++m) {
                const T dd = std::fabs(d(m)) + std::fabs(d(m + 1));
                if (std::fabs((std::fabs(e(m)) + dd) - dd) <= Eps<T>) break;
            }
            if (m == l) break;
            // Giving up ends only the work on this l; the remaining ones are still processed, so
            // callers must consult the error state before using the values.
            if (iter == 200) {
                Err_Maths.set(std::string(" Too many iterations in ") + name);
                break;
            }
            ++iter;
            // e(l) is not zero here, since a negligible one would have given m == l. The shift
            // comes from the leading 2 by 2 block, and r is added with the sign of g to keep the
            // divisor away from zero. For d = (2, 2) and e(1) = 1, g becomes 1, and one sweep
            // leaves d = (1, 3) with e(1) = 0.
            T g = (d(l + 1) - d(l)) / (T(2) * e(l));
            T r = std::sqrt(g * g + T(1));
            g = d(m) - d(l) + e(l) / (g + (g < T(0) ? -r : r));
            T s = 1, c = 1, p = 0;
            bool cut = false;
            for (int i = m - 1; i >= l; --i) {
                const T f = s * e(i);
                const T b = c * e(i);
                r = std::sqrt(f * f + g * g);
                e(i + 1) = r;
                // A vanishing r would be a divisor just below. The pending p is taken off, the
                // coupling at m is cleared, and the search for a split starts again without the
                // closing updates after the loop.
                if (std::fabs(r) <= Eps<T>) {
                    d(i + 1) -= p;
                    e(m) = 0;
                    cut = true;
                    break;
                }
                s = f / r;
                c = g / r;
                g = d(i + 1) - p;
                r = (d(i) - g) * s + T(2) * c * b;
                p = s * r;
                d(i + 1) = g + p;
                g = c * r - b;
                // Applies the same plane rotation to columns i and i + 1 of z. With unit row
                // stride the columns are contiguous and take the paired loop; there the pointer p
                // hides the scalar p of the sweep, which must survive unchanged.
                if (zv) {
                    T* zi = &(*zv)(0, i - 1);
                    T* zi1 = &(*zv)(0, i);
                    const std::ptrdiff_t rs = zv->row_stride;
                    if (rs == 1) {
                        T* __restrict p = zi;
                        T* __restrict q = zi1;
                        int k = 0;
                        for (; k + 2 <= n; k += 2) {
                            const T t0 = q[k], t1 = q[k + 1];
                            const T u0 = p[k], u1 = p[k + 1];
                            q[k] = s * u0 + c * t0;
                            q[k + 1] = s * u1 + c * t1;
                            p[k] = c * u0 - s * t0;
                            p[k + 1] = c * u1 - s * t1;
                        }
                        for (; k < n; ++k) {
                            const T t = q[k];
                            q[k] = s * p[k] + c * t;
                            p[k] = c * p[k] - s * t;
                        }
                    } else {
                        for (int k = 0; k < n; ++k) {
                            const T t = zi1[k * rs];
                            zi1[k * rs] = s * zi[k * rs] + c * t;
                            zi[k * rs] = c * zi[k * rs] - s * t;
                        }
                    }
                }
            }
            if (cut) continue;
            d(l) -= p;
            e(l) = g;
            e(m) = 0;
        }
    }
}

// Descending selection sort; with vectors, columns i and k of z (all rows) follow.
template <class T> void sort_descending(std::span<T> x, int n, Tessera::MatrixView<T>* z) {
    for (int i = 0; i < n - 1; ++i) {
        int k = i;
        T p = x[i];
        // The >= picks the last of equal values, so ties change places and their vectors with
        // them: (3, 3) is swapped once.
        for (int j = i + 1; j < n; ++j)
            if (x[j] >= p) {
                k = j;
                p = x[j];
            }
        if (k != i) {
            x[k] = x[i];
            x[i] = p;
            if (z)
                for (int r = 0; r < z->rows; ++r) std::swap((*z)(r, i), (*z)(r, k));
        }
    }
}

// Prologue of both drivers; false when nothing is to be computed.
template <class T, class A>
bool prologue(const char* name, Tessera::MatrixView<const A> a, int n, std::span<T> e, int v_rows, int v_cols,
              bool with_v) {
    // Clears the whole of e, even past n, before any check, so a rejected call leaves zeros. An
    // order below 1 returns false without an error.
    std::fill(e.begin(), e.end(), T(0));
    Reset_Math_Error();
    if (n >= 1 && (a.rows < n || a.cols < n)) {
        std::string m = " ";
        m.append(name).append(": Error in dimension of input matrix: A(m,m) with m < n ");
        Err_Maths.set(m);
        return false;
    }
    if (n >= 1 && (e.size() < std::size_t(n) || (with_v && (v_rows < n || v_cols < n)))) {
        std::string m = " ";
        m.append(name).append(": Error in dimension of E or V: fewer than n values or vectors ");
        Err_Maths.set(m);
        return false;
    }
    return n >= 1;
}

// The input is copied before v is written and is itself left unchanged. Sizes are checked first,
// which matters because tqli resets the error state and would wipe a complaint from the reduction.
template <class T>
void symm(Tessera::MatrixView<const T> a, int n, std::span<T> e, Tessera::MatrixView<T>* v) {
    if (!prologue("Diagonalize_SYMM", a, n, e, v ? v->rows : 0, v ? v->cols : 0, v != nullptr)) return;
    Tessera::Matrix<T> w(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) w(i, j) = a(i, j); // only the lower triangle is read
    std::vector<T> sub(static_cast<std::size_t>(n));
    // d is a view of the caller's e, so the eigenvalues are computed and sorted in place with no
    // copy at the end.
    std::span<T> d = e.first(std::size_t(n));
    if (v) {
        tridiagonalize<T>(w.view(), n, d, sub, true);
        // The QL rotations run down columns: give them column-major storage.
        std::vector<T> zbuf(std::size_t(n) * n);
        Tessera::MatrixView<T> z = Tessera::col_major(zbuf.data(), n, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) z(i, j) = w(i, j);
        tqli<T>(d, sub, n, &z, "TQLI2");
        sort_descending<T>(d, n, &z);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) (*v)(i, j) = z(i, j);
    } else {
        tridiagonalize<T>(w.view(), n, d, sub, false);
        tqli<T>(d, sub, n, nullptr, "TQLI1");
        sort_descending<T>(d, n, nullptr);
    }
}

// Writes A + iB as the real symmetric matrix with blocks A, -B over B, A, where a real vector (x,
// y) stands for x + iy. The reduction reads only the lower triangle of that matrix, which takes
// real parts from the lower triangle of a but imaginary parts from all of it, so a must be filled
// completely.
void herm(Tessera::MatrixView<const std::complex<float>> a, int n, std::span<float> e,
          Tessera::MatrixView<std::complex<float>>* v) {
    if (!prologue("Diagonalize_HERM", a, n, e, v ? v->rows : 0, v ? v->cols : 0, v != nullptr)) return;
    const int N = 2 * n;
    Tessera::Matrix<float> m(N, N);
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) {
            const std::complex<float> z = a(j, k);
            m(j, k) = z.real();
            m(n + j, n + k) = z.real();
            m(n + j, k) = z.imag();
            m(j, n + k) = -z.imag();
        }
    std::vector<float> d(static_cast<std::size_t>(N)), sub(static_cast<std::size_t>(N));
    if (v) {
        tridiagonalize<float>(m.view(), N, d, sub, true);
        std::vector<float> zbuf(std::size_t(N) * N);
        Tessera::MatrixView<float> z = Tessera::col_major(zbuf.data(), N, N);
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) z(i, j) = m(i, j);
        tqli<float>(d, sub, N, &z, "TQLI2");
        sort_descending<float>(d, N, &z);
        // The upper half of a real column gives the real parts and the lower half the imaginary
        // parts. Columns come in pairs, so every second one is taken.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) (*v)(j, i) = {z(j, 2 * i), z(n + j, 2 * i)};
    } else {
        tridiagonalize<float>(m.view(), N, d, sub, false);
        tqli<float>(d, sub, N, nullptr, "TQLI1");
        sort_descending<float>(d, N, nullptr);
    }
    // Each eigenvalue occurs twice in the doubled problem and sorting puts the copies side by
    // side: 5 and 1 appear as 5, 5, 1, 1, and entries 0 and 2 are kept.
    for (int i = 0; i < n; ++i) e[std::size_t(i)] = d[std::size_t(2 * i)];
}

} // namespace

void Diagonalize_SYMM(Tessera::MatrixView<const float> a, int n, std::span<float> e) { symm<float>(a, n, e, nullptr); }
void Diagonalize_SYMM(Tessera::MatrixView<const float> a, int n, std::span<float> e, Tessera::MatrixView<float> v) {
    symm<float>(a, n, e, &v);
}
void Diagonalize_SYMM(Tessera::MatrixView<const double> a, int n, std::span<double> e) { symm<double>(a, n, e, nullptr); }
void Diagonalize_SYMM(Tessera::MatrixView<const double> a, int n, std::span<double> e, Tessera::MatrixView<double> v) {
    symm<double>(a, n, e, &v);
}
void Diagonalize_HERM(Tessera::MatrixView<const std::complex<float>> a, int n, std::span<float> e) {
    herm(a, n, e, nullptr);
}
void Diagonalize_HERM(Tessera::MatrixView<const std::complex<float>> a, int n, std::span<float> e,
                      Tessera::MatrixView<std::complex<float>> v) {
    herm(a, n, e, &v);
}

void Tridiagonalize(Tessera::MatrixView<float> a, int n, std::span<float> d, std::span<float> e) {
    tridiagonalize<float>(a, n, d, e, false);
}
void Tridiagonalize(Tessera::MatrixView<double> a, int n, std::span<double> d, std::span<double> e) {
    tridiagonalize<double>(a, n, d, e, false);
}
// The resulting a, d and e can be passed straight to TQLI2 to get the eigenvectors of the original
// matrix.
void Tridiagonalize_Vec(Tessera::MatrixView<float> a, int n, std::span<float> d, std::span<float> e) {
    tridiagonalize<float>(a, n, d, e, true);
}
void Tridiagonalize_Vec(Tessera::MatrixView<double> a, int n, std::span<double> d, std::span<double> e) {
    tridiagonalize<double>(a, n, d, e, true);
}
void TQLI1(std::span<float> d, std::span<float> e, int n) { tqli<float>(d, e, n, nullptr, "TQLI1"); }
void TQLI1(std::span<double> d, std::span<double> e, int n) { tqli<double>(d, e, n, nullptr, "TQLI1"); }
void TQLI2(std::span<float> d, std::span<float> e, int n, Tessera::MatrixView<float> z) {
    tqli<float>(d, e, n, &z, "TQLI2");
}
void TQLI2(std::span<double> d, std::span<double> e, int n, Tessera::MatrixView<double> z) {
    tqli<double>(d, e, n, &z, "TQLI2");
}

} // namespace TSML_Maths
