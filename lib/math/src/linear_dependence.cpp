// Rank and linear-dependence tests on top of the SVD. The work matrix is square and zero
// outside the filled block: the extra zero rows and columns only add zero singular values.
#include "math/linear_dependence.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "math/error_states.hpp"
#include "math/svd.hpp"

namespace TSML_Maths {

namespace {

// Counts the singular values above tol, which is an absolute bound and not relative to the largest
// value. The SVD is handed a copy in u, so the caller's matrix is left alone.
template <class T> void rank_of(Tessera::MatrixView<const T> a, T tol, int& rank) {
    const int m = std::max(a.rows, 0), n = std::max(a.cols, 0);
    Tessera::Matrix<T> u(m, n), v(n, n);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) u(i, j) = a(i, j);
    std::vector<T> w(std::size_t(n), T(0));
    if constexpr (sizeof(T) == sizeof(double))
        SVDcmp_dp(u.view(), w, v.view());
    else
        SVDcmp_sp(u.view(), w, v.view());
    rank = 0;
    // After a failed SVD the rank stays 0. The dependence tests expect at least 1 by then, so they
    // answer "dependent" in that case.
    if (Err_Maths.Err_Flag) return;
    for (T x : w)
        if (x > tol) ++rank;
}

// Tells whether the known vectors are the rows or the columns of b, and so where the tested vector
// is appended.
enum class Mode { rows, columns };

// Common prologue; returns false when the test ends here (dependent stays true).
bool prologue(const char* name, std::size_t a_len, int na, int b_rows, int b_cols, int nb, int mb, bool& dependent,
              Mode& mode) {
    Reset_Math_Error();
    // Dependent is the default answer: the callers clear it only after finding full rank, so each
    // early exit leaves it true.
    dependent = true;
    if (na < 0 || nb < 0 || mb < 0 || nb > b_rows || mb > b_cols || std::size_t(na) > a_len) {
        Err_Maths.set(std::string(" ") + name + ": Error in dimension of input matrix or vector");
        return false;
    }
    // The length of the vector decides the mode, and rows win when b is square. For na = nb = mb =
    // 3 the final test asks 4 <= 3 and ends with "dependent", as four vectors in three dimensions
    // must be.
    if (na == mb)
        mode = Mode::rows;
    else if (na == nb)
        mode = Mode::columns;
    else {
        Err_Maths.set(std::string(" ") + name + ": input dimension of vector incompatible with matrix");
        return false;
    }
    // more vectors than their dimension
    return mode == Mode::rows ? nb + 1 <= mb : mb + 1 <= nb;
}

template <class T>
void real_test(const char* name, std::span<const T> a, int na, Tessera::MatrixView<const T> b, int nb, int mb,
               bool& dependent) {
    Mode mode;
    if (!prologue(name, a.size(), na, b.rows, b.cols, nb, mb, dependent, mode)) return;
    // The extra row and column leave room for the appended vector in either mode. With nb = 2 and
    // mb = 3 in row mode the order is 4, the vector goes into row 2 and full rank is 3.
    const int order = std::max(nb, mb) + 1;
    Tessera::Matrix<double> w(order, order);
    // Converting to double lets int and float input share one rank computation and one tolerance.
    for (int i = 0; i < nb; ++i)
        for (int j = 0; j < mb; ++j) w(i, j) = double(b(i, j));
    int r0;
    if (mode == Mode::rows) {
        for (int j = 0; j < mb; ++j) w(nb, j) = double(a[j]);
        r0 = std::min(nb + 1, mb);
    } else {
        for (int i = 0; i < nb; ++i) w(i, mb) = double(a[i]);
        r0 = std::min(mb + 1, nb);
    }
    int rank = 0;
    Matrix_Rank(w.view(), 1.0E-6, rank);
    if (rank == r0) dependent = false;
}

} // namespace

void Matrix_Rank(Tessera::MatrixView<const double> a, double tol, int& rank) { rank_of(a, tol, rank); }
void Matrix_Rank(Tessera::MatrixView<const float> a, float tol, int& rank) { rank_of(a, tol, rank); }

void Linear_DependentI(std::span<const int> a, int na, Tessera::MatrixView<const int> b, int nb, int mb, bool& dependent) {
    real_test("Linear_DependentI", a, na, b, nb, mb, dependent);
}

void Linear_DependentR(std::span<const float> a, int na, Tessera::MatrixView<const float> b, int nb, int mb,
                       bool& dependent) {
    real_test("Linear_DependentR", a, na, b, nb, mb, dependent);
}

void Linear_DependentC(std::span<const std::complex<float>> a, int na, Tessera::MatrixView<const std::complex<float>> b,
                       int nb, int mb, bool& dependent) {
    Mode mode;
    if (!prologue("Linear_DependentC", a.size(), na, b.rows, b.cols, nb, mb, dependent, mode)) return;
    // Each complex number becomes a 2 x 2 real block, so both dimensions double and the appended
    // vector needs two rows or columns.
    const int order = 2 * std::max(nb, mb) + 2;
    Tessera::Matrix<double> w(order, order);
    int r0;
    if (mode == Mode::rows) {
        // each complex row r gives [Re r, Im r] and [-Im r, Re r]
        auto put = [&](int row1, int row2, int j, std::complex<float> z) {
            w(row1, j) = z.real();
            w(row1, mb + j) = z.imag();
            w(row2, j) = -double(z.imag());
            w(row2, mb + j) = z.real();
        };
        for (int i = 0; i < nb; ++i)
            for (int j = 0; j < mb; ++j) put(i, nb + i, j, b(i, j));
        for (int j = 0; j < mb; ++j) put(2 * nb, 2 * nb + 1, j, a[j]);
        // An independent complex vector adds 2 to the real rank. For nb = 1 and mb = 2, rows 0 and
        // 1 come from b, rows 2 and 3 from a, and independence needs rank 4.
        r0 = std::min(2 * mb, 2 * nb + 2);
    } else {
        // each complex column c gives [Re c; Im c] and [-Im c; Re c]
        auto put = [&](int col1, int col2, int i, std::complex<float> z) {
            w(i, col1) = z.real();
            w(nb + i, col1) = z.imag();
            // The second column is the first multiplied by i, which makes real combinations of the
            // pair cover all complex multiples of c.
            w(i, col2) = -double(z.imag());
            w(nb + i, col2) = z.real();
        };
        for (int j = 0; j < mb; ++j)
            for (int i = 0; i < nb; ++i) put(j, mb + j, i, b(i, j));
        for (int i = 0; i < nb; ++i) put(2 * mb, 2 * mb + 1, i, a[i]);
        // The same count as in row mode with the roles of nb and mb exchanged.
        r0 = std::min(2 * nb, 2 * mb + 2);
    }
    int rank = 0;
    Matrix_Rank(w.view(), 1.0E-6, rank);
    if (rank == r0) dependent = false;
}

} // namespace TSML_Maths
