// Golub-Reinsch SVD. The rank-one updates are applied directly to their sub-blocks: the vectors
// of every update lie outside the block it changes, so this equals forming the outer product
// first. Negligible means |x| + anorm == anorm in the routine's precision.
#include "math/svd.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "math/error_states.hpp"

namespace TSML_Maths {

namespace {

// Factors an m by n matrix into U, singular values and V, in single or double precision from one
// template. Householder reflections first reduce the matrix to a diagonal in W and an upper
// diagonal in e; V and then U are built backwards from the reflection vectors left in the matrix,
// and shifted QR sweeps finally drive e to zero. The input matrix is overwritten with U, and the
// values in w come out non-negative but unsorted. Failures are reported through Err_Maths, which
// is reset at the start, so callers must check it after the call.
template <class T> struct Svd_Texts;
template <> struct Svd_Texts<double> {
    static constexpr const char* shape = " => Physical dimensions of arguments in SVDcmp_dp are not compatible ";
    static constexpr const char* convergence = " => SVDcmp_dp: convergence not reached ! ";
};
template <> struct Svd_Texts<float> {
    static constexpr const char* shape = " => Physical dimensions of arguments in SVDcmp_sp are not compatible ";
    static constexpr const char* convergence = " => SVDcmp_sp: convergence not reached ! ";
};

// Smallest positive normal number of the type. Magnitudes not above it are treated as zero before
// dividing by them.
template <class T> constexpr T Tiny = std::numeric_limits<T>::min();

// Takes out the larger magnitude so that squaring cannot overflow needlessly: for 3 and 4, r is
// 0.75 and the result 4 * sqrt(1.5625) = 5.
template <class T> T hyp(T a, T b) {
    const T aa = std::fabs(a), bb = std::fabs(b);
    if (aa > bb) {
        const T r = bb / aa;
        return aa * std::sqrt(T(1) + r * r);
    }
    // Both arguments are practically zero here, and the division below would be 0 / 0.
    if (bb < Tiny<T>) return T(0);
    const T r = aa / bb;
    return bb * std::sqrt(T(1) + r * r);
}

// Magnitude of p with the sign of q; a zero q counts as positive, so sign(-3, 0) is 3.
template <class T> T sign(T p, T q) { return q >= T(0) ? std::fabs(p) : -std::fabs(p); }

template <class T> Tessera::Matrix<T> outer(std::span<const T> x, std::span<const T> y) {
    Tessera::Matrix<T> r(int(x.size()), int(y.size()));
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::size_t j = 0; j < y.size(); ++j) r(int(i), int(j)) = x[i] * y[j];
    return r;
}

template <class T> void svd(Tessera::MatrixView<T> av, std::span<T> wv, Tessera::MatrixView<T> vv) {
    Reset_Math_Error();
    const int m = std::max(av.rows, 0), n = std::max(av.cols, 0);
    // V must be n by n and w must hold n values; otherwise the call ends before any of the arrays
    // is changed.
    if (vv.rows != n || vv.cols != n || wv.size() != std::size_t(n)) {
        Err_Maths.set(Svd_Texts<T>::shape);
        return;
    }
    // 1-based access as in the algorithm
    auto A = [&](int i, int j) -> T& { return av(i - 1, j - 1); };
    auto V = [&](int i, int j) -> T& { return vv(i - 1, j - 1); };
    auto W = [&](int i) -> T& { return wv[std::size_t(i) - 1]; };
    std::vector<T> e_(std::size_t(n) + 1), t_(std::size_t(n) + 1);
    auto e = [&](int i) -> T& { return e_[std::size_t(i)]; };
    auto t = [&](int i) -> T& { return t_[std::size_t(i)]; };
    auto negligible = [](T x, T anorm) { return std::fabs(x) + anorm == anorm; };
    // rotate columns p and q of M over rows 1..r by (c, s)
    auto rotate = [](auto&& M, int p, int q, int r, T c, T s) {
        for (int k = 1; k <= r; ++k) {
            // Both old values are read first, since each new one depends on both.
            const T mp = M(k, p), mq = M(k, q);
            M(k, p) = mp * c + mq * s;
            M(k, q) = -mp * s + mq * c;
        }
    };
    std::vector<T> u_(std::size_t(m) + 1);

    T g = 0, scale = 0, anorm = 0;
    int l = 1;
    for (int i = 1; i <= n; ++i) {
        l = i + 1;
        // Stores the upper diagonal element left by the row step of the previous i. On the first
        // pass both factors are zero, which makes e(1) zero.
        e(i) = scale * g;
        g = 0;
        scale = 0;
        if (i <= m) {
            // Dividing the column by the sum of its magnitudes keeps the squares in range; the
            // scale is multiplied back afterwards.
            for (int k = i; k <= m; ++k) scale += std::fabs(A(k, i));
            if (std::fabs(scale) > Tiny<T>) {
                T s = 0;
                for (int k = i; k <= m; ++k) {
                    A(k, i) /= scale;
                    s += A(k, i) * A(k, i);
                }
                const T f = A(i, i);
                // g takes the sign opposite to f, so f - g adds magnitudes and loses no digits. A
                // column (3, 4) has scale 7, f = 3/7 and g = -5/7, which makes W(i) = -5; negative
                // values are turned round after convergence.
                g = -sign(std::sqrt(s), f);
                const T h = f * g - s;
                A(i, i) = f - g;
                for (int j = l; j <= n; ++j) {
                    T sum = 0;
                    for (int k = i; k <= m; ++k) sum += A(k, i) * A(k, j);
                    t(j) = sum / h;
                }
                for (int j = l; j <= n; ++j)
                    for (int k = i; k <= m; ++k) A(k, j) += A(k, i) * t(j);
                for (int k = i; k <= m; ++k) A(k, i) *= scale;
            }
        }
        W(i) = scale * g;
        g = 0;
        scale = 0;
        if (i <= m && i != n) {
            for (int k = l; k <= n; ++k) scale += std::fabs(A(i, k));
            if (std::fabs(scale) > Tiny<T>) {
                T s = 0;
                for (int k = l; k <= n; ++k) {
                    A(i, k) /= scale;
                    s += A(i, k) * A(i, k);
                }
                const T f = A(i, l);
                g = -sign(std::sqrt(s), f);
                const T h = f * g - s;
                A(i, l) = f - g;
                // e(k) serves as scratch for the row vector divided by h. Its entries from l on
                // are written again before they count as upper diagonal elements.
                for (int k = l; k <= n; ++k) e(k) = A(i, k) / h;
                for (int r = l; r <= m; ++r) {
                    T sum = 0;
                    for (int k = l; k <= n; ++k) sum += A(r, k) * A(i, k);
                    u_[std::size_t(r)] = sum;
                }
                for (int r = l; r <= m; ++r)
                    for (int k = l; k <= n; ++k) A(r, k) += u_[std::size_t(r)] * e(k);
                for (int k = l; k <= n; ++k) A(i, k) *= scale;
            }
        }
    }
    for (int i = 1; i <= n; ++i) anorm = std::max(anorm, std::fabs(W(i)) + std::fabs(e(i)));

    // Works from the last column back, so each reflection acts on the part of V already built. l
    // and g carry over from the previous pass: l is i + 1 and g is e(i + 1).
    for (int i = n; i >= 1; --i) {
        if (i < n) {
            if (std::fabs(g) > Tiny<T>) {
                // Two divisions instead of one by the product A(i, l) * g, which might underflow.
                for (int k = l; k <= n; ++k) V(k, i) = (A(i, k) / A(i, l)) / g;
                for (int j = l; j <= n; ++j) {
                    T sum = 0;
                    for (int k = l; k <= n; ++k) sum += A(i, k) * V(k, j);
                    t(j) = sum;
                }
                for (int j = l; j <= n; ++j)
                    for (int k = l; k <= n; ++k) V(k, j) += V(k, i) * t(j);
            }
            for (int j = l; j <= n; ++j) {
                V(i, j) = 0;
                V(j, i) = 0;
            }
        }
        V(i, i) = 1;
        g = e(i);
        l = i;
    }

    // With no rows but some columns, W is already zero and V the identity.
    if (std::min(m, n) < 1) return;
    // Turns the stored column vectors into U in place, again from last to first. Where W(i) is
    // zero the column is cleared, and the final addition of 1 makes it a unit vector.
    for (int i = std::min(m, n); i >= 1; --i) {
        l = i + 1;
        g = W(i);
        for (int j = l; j <= n; ++j) A(i, j) = 0;
        if (std::fabs(g) > Tiny<T>) {
            g = T(1) / g;
            for (int j = l; j <= n; ++j) {
                T sum = 0;
                for (int k = l; k <= m; ++k) sum += A(k, i) * A(k, j);
                t(j) = (sum / A(i, i)) * g;
            }
            for (int j = l; j <= n; ++j)
                for (int k = i; k <= m; ++k) A(k, j) += A(k, i) * t(j);
            for (int k = i; k <= m; ++k) A(k, i) *= g;
        } else {
            for (int k = i; k <= m; ++k) A(k, i) = 0;
        }
        A(i, i) += T(1);
    }

    for (int k = n; k >= 1; --k) {
        for (int its = 1;; ++its) {
            bool split = false;
            int nm = 0;
            // Looks upwards from k for the start of the block to be swept. A negligible e(l)
            // separates the block cleanly; a negligible W(l - 1) means e(l) must first be rotated
            // away.
            for (l = k; l >= 1; --l) {
                nm = l - 1;
                if (l == 1 || negligible(e(l), anorm)) { // e(1) is zero: l = 1 is always a split
                    split = true;
                    break;
                }
                if (negligible(W(nm), anorm)) break;
            }
            if (!split) {
                // Starting with c = 0 and s = 1 moves all of e(l) into f and leaves zero there.
                // The loop pushes f along the block until it is negligible.
                T c = 0, s = 1;
                for (int i = l; i <= k; ++i) {
                    const T f = s * e(i);
                    e(i) = c * e(i);
                    if (negligible(f, anorm)) break;
                    g = W(i);
                    T h = hyp(f, g);
                    W(i) = h;
                    h = T(1) / h;
                    c = g * h;
                    s = -f * h;
                    rotate(A, nm, i, m, c, s);
                }
            }
            T z = W(k);
            // A block of one element has converged. Negating column k of V along with W(k) leaves
            // the product of the factors unchanged.
            if (l == k) {
                if (z < T(0)) {
                    W(k) = -z;
                    for (int j = 1; j <= n; ++j) V(j, k) = -V(j, k);
                }
                break;
            }
            // Tested after convergence, so a value that has settled by then is still accepted. On
            // failure the arrays stay as the last sweep left them.
            if (its == 500) {
                Err_Maths.set(Svd_Texts<T>::convergence);
                return;
            }
            T x = W(l);
            nm = k - 1;
            T y = W(nm);
            g = e(nm);
            T h = e(k);
            // Derives the shift from the lower end of the block, which speeds up the decay of
            // e(k).
            T f = ((y - z) * (y + z) + (g - h) * (g + h)) / ((T(2) * h) * y);
            g = hyp(f, T(1));
            // sign(g, f) gives g the sign of f, so the sum in the divisor cannot cancel.
            f = ((x - z) * (x + z) + h * (y / (f + sign(g, f)) - h)) / x;
            T c = 1, s = 1;
            // Each step makes one rotation of columns, collected in V, and one of rows, collected
            // in U, pushing the unwanted element one place further down.
            for (int j = l; j <= nm; ++j) {
                const int i = j + 1;
                g = e(i);
                y = W(i);
                h = s * g;
                g = c * g;
                z = hyp(f, h);
                e(j) = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = -x * s + g * c;
                h = y * s;
                y = y * c;
                rotate(V, j, i, n, c, s);
                z = hyp(f, h);
                W(j) = z;
                // With z zero any rotation will do, so c and s keep their values.
                if (std::fabs(z) > Tiny<T>) {
                    z = T(1) / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = -s * g + c * y;
                rotate(A, j, i, m, c, s);
            }
            // The leftover element goes to e(k), and the next iteration tests whether it is
            // negligible.
            e(l) = 0;
            e(k) = f;
            W(k) = x;
        }
    }
}

} // namespace

void SVDcmp_dp(Tessera::MatrixView<double> a, std::span<double> w, Tessera::MatrixView<double> v) { svd(a, w, v); }
void SVDcmp_sp(Tessera::MatrixView<float> a, std::span<float> w, Tessera::MatrixView<float> v) { svd(a, w, v); }
double Hypotenuse_dp(double a, double b) { return hyp(a, b); }
float Hypotenuse_sp(float a, float b) { return hyp(a, b); }
Tessera::Matrix<double> Outer_Product_dp(std::span<const double> x, std::span<const double> y) { return outer(x, y); }
Tessera::Matrix<float> Outer_Product_sp(std::span<const float> x, std::span<const float> y) { return outer(x, y); }

} // namespace TSML_Maths
