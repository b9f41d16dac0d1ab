// Back substitution from LU factors (skipping the leading zeros of b) and Gauss-Jordan inversion
// with sign-changing exchanges that are undone in reverse order at the end.
#include "math/gauss_jordan.hpp"

#include <cmath>
#include <vector>

#include "math/error_states.hpp"

namespace TSML_Maths {

// Solves the system in place: a holds the unit lower factor below its diagonal and the upper
// factor on and above it, and bv goes in as the right-hand side and comes out as the solution. The
// entries of indx count from 1; a misfit sets Err_Maths and leaves bv untouched.
void LU_Back_Substitution(Tessera::MatrixView<const float> a, std::span<const int> indx, std::span<float> bv) {
    const int n = a.rows > 0 ? a.rows : 0;
    bool bad = a.cols < n || indx.size() < std::size_t(n) || bv.size() < std::size_t(n);
    for (int i = 0; i < n && !bad; ++i) bad = indx[i] < 1 || indx[i] > n;
    if (bad) {
        Err_Maths.set(" LU_Back_Substitution: the interchange record or the vector does not fit the order");
        return;
    }
    auto A = [&](int i, int j) { return a(i - 1, j - 1); };
    auto b = [&](int i) -> float& { return bv[std::size_t(i) - 1]; };
    // ii stays 0 until the first non-zero element turns up; sums then start there. With an
    // interchanged b of (0, 0, 5, 1), rows 1 to 3 need no sum and row 4 sums from j = 3.
    int ii = 0;
    for (int i = 1; i <= n; ++i) {
        const int l = indx[std::size_t(i) - 1];
        float s = b(l);
        b(l) = b(i);
        if (ii != 0) {
            float sum = 0.0f;
            for (int j = ii; j <= i - 1; ++j) sum += A(i, j) * b(j);
            s -= sum;
        } else if (s != 0.0f) {
            ii = i;
        }
        b(i) = s;
    }
    // Runs upwards because row i needs the finished solution values of the rows below it.
    for (int i = n; i >= 1; --i) {
        float sum = 0.0f;
        for (int j = i + 1; j <= n; ++j) sum += A(i, j) * b(j);
        b(i) = (b(i) - sum) / A(i, i);
    }
}

// Inverts the leading n by n block in place, with the pivot sought in both rows and columns. An
// order below 1 is a quiet no-op, one too large sets Err_Maths.
void Gauss_Jordan_Inverse(Tessera::MatrixView<float> a, int n) {
    if (n < 1) return;
    if (n > a.rows || n > a.cols) {
        Err_Maths.set(" Gauss_Jordan_Inverse: the order is larger than the matrix");
        return;
    }
    auto A = [&](int i, int j) -> float& { return a(i - 1, j - 1); };
    std::vector<int> ik(std::size_t(n) + 1), jk(std::size_t(n) + 1);
    for (int k = 1; k <= n; ++k) {
        float p = 0.0f;
        // The negated test accepts even a zero against p = 0, so ik[k] and jk[k] are set at each
        // step.
        for (int i = k; i <= n; ++i)
            for (int j = k; j <= n; ++j)
                if (!(std::fabs(p) - std::fabs(A(i, j)) > 0.0f)) { // ties and NaN take the new one
                    p = A(i, j);
                    ik[k] = i;
                    jk[k] = j;
                }
        if (ik[k] > k)
            for (int j = 1; j <= n; ++j) {
                const float t = A(k, j);
                A(k, j) = A(ik[k], j);
                A(ik[k], j) = -t;
            }
        if (jk[k] > k)
            for (int i = 1; i <= n; ++i) {
                const float t = A(i, k);
                A(i, k) = A(i, jk[k]);
                A(i, jk[k]) = -t;
            }
        // Column k must be scaled first, as it supplies the multipliers below, while row k stays
        // undivided until those updates are done. For rows (4, 2) and (2, 3), step 1 gives A(2,1)
        // = -0.5 and A(2,2) = 3 - 0.5 * 2 = 2.
        for (int i = 1; i <= n; ++i)
            if (i != k) A(i, k) = -A(i, k) / p;
        for (int i = 1; i <= n; ++i) {
            if (i == k) continue;
            const float aik = A(i, k);
            for (int j = 1; j <= n; ++j)
                if (j != k) A(i, j) = A(i, j) + aik * A(k, j);
        }
        for (int j = 1; j <= n; ++j)
            if (j != k) A(k, j) = A(k, j) / p;
        A(k, k) = 1.0f / p;
    }
    // A row exchange of the matrix is a column exchange of its inverse, and the reverse, so ik now
    // moves columns and jk rows, last step first.
    for (int k = n; k >= 1; --k) {
        if (ik[k] > k)
            for (int i = 1; i <= n; ++i) {
                const float t = A(i, k);
                A(i, k) = -A(i, ik[k]);
                A(i, ik[k]) = t;
            }
        if (jk[k] > k)
            for (int j = 1; j <= n; ++j) {
                const float t = A(k, j);
                A(k, j) = -A(jk[k], j);
                A(jk[k], j) = t;
            }
    }
}

} // namespace TSML_Maths
