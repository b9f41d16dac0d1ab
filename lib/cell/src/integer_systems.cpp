// Integer linear systems of the 3D-maths module. The reductions of the 2x3 solver hand real
// coefficients to the one-equation rules, so a quotient that is not a whole number never loses
// its fraction and no zero divisor reaches a result.
#include "cell/integer_systems.hpp"

#include <cmath>
#include <cstdint>

namespace TSML_Math3D {

namespace {

// The result form used throughout is variable i = F[i] + M[i] * p, where K[i] is the one-based
// number of the variable serving as parameter p, and K[i] = 0 marks a fixed value. Each solver
// begins here, which also clears the error flag, so a nested solve wipes an error set before it.
template <std::size_t N> void start(std::array<float, N>& F, std::array<float, N>& M, std::array<int, N>& K) {
    Reset_Math3D_Error();
    F.fill(0.0f);
    M.fill(1.0f);
    K.fill(0);
}

// Makes variable i its own parameter: 0 + 1 * x_i.
void set_free(Vec3& F, Vec3& M, Vec3i& K, int i) {
    F[i] = 0.0f;
    M[i] = 1.0f;
    K[i] = i + 1;
}

// a x + b y = t with integer or real coefficients; exact zero tests.
template <class C> void one_by_two(C a, C b, float t, Vec2& F, Vec2& M, Vec2i& K) {
    start(F, M, K);
    const float fa = static_cast<float>(a), fb = static_cast<float>(b);
    // Nothing constrains x or y: both are free if t vanishes, otherwise there is no solution.
    if (a == C(0) && b == C(0)) {
        if (std::abs(t) < Tolerance_3D) {
            K = {1, 2};
        } else {
            Err_Math3D.set("Inconsistent solution (1x2)");
        }
    } else if (a != C(0) && b != C(0)) {
        // x keeps the 0 and 1 from start and becomes the parameter, with y following it. For 2x +
        // 4y = 6 the result is F = {0, 1.5}, M = {1, -0.5}, K = {1, 1}.
        K[0] = 1;
        F[1] = t / fb;
        M[1] = -fa / fb;
        K[1] = 1;
    } else if (a == C(0)) {
        // x does not occur in the equation and stays free, while y is fixed at t / b.
        K[0] = 1;
        F[1] = t / fb;
        M[1] = 0.0f;
        K[1] = 0;
    } else {
        // The mirror case: x is fixed at t / a and y is its own parameter, hence index 2.
        F[0] = t / fa;
        M[0] = 0.0f;
        K[0] = 0;
        K[1] = 2;
    }
}

// Place the results of a two-variable solve on variables p and q of a three-variable result,
// translating parameter indices 1 and 2 into the numbers of those variables.
void place(const Vec2& f2, const Vec2& m2, const Vec2i& k2, int p, int q, Vec3& F, Vec3& M, Vec3i& K) {
    // With p = 0 and q = 2, a two-variable index of 2 becomes 3, the number of z, and 0 stays 0.
    // The third variable is not touched, so the caller has to fill it in.
    const int var[2] = {p, q};
    for (int s = 0; s < 2; ++s) {
        F[var[s]] = f2[s];
        M[var[s]] = m2[s];
        K[var[s]] = k2[s] == 0 ? 0 : var[k2[s] - 1] + 1;
    }
}

int zeros(const Vec3i& r) { return (r[0] == 0) + (r[1] == 0) + (r[2] == 0); }
bool is_zero(const Vec3i& r) { return zeros(r) == 3; }

// The reductions set equations aside (a multiple of another row, the second of a proportional
// pair, a row whose column is carried by another): a solution is only a solution when it meets
// every equation given, at the fixed point and along each free parameter. Checked after a solve
// that found no inconsistency; the values filled in stay.
template <std::size_t R, std::size_t N>
void check_every_equation(const std::array<std::array<int, N>, R>& a, const std::array<float, R>& t,
                          const std::array<float, N>& F, const std::array<float, N>& M,
                          const std::array<int, N>& K, const char* message) {
    // An error from the solve keeps its own message.
    if (Err_Math3D.Err_Flag) return;
    for (std::size_t i = 0; i < R; ++i) {
        // The tolerance grows with the coefficients and the point, so rounding in large systems is
        // not taken for a contradiction; starting from 1 keeps it usable when all coefficients are
        // zero.
        double size = 1.0, at_point = -double(t[i]);
        for (std::size_t j = 0; j < N; ++j) {
            size += std::abs(double(a[i][j])) * (1.0 + std::abs(double(F[j])));
            at_point += double(a[i][j]) * F[j];
        }
        bool ok = std::abs(at_point) <= Tolerance_3D * size;
        // Moving along parameter p must leave the left side unchanged. For 2x + 4y = 6 with y =
        // 1.5 - 0.5x, the sum for p = 1 is 2 * 1 + 4 * (-0.5) = 0.
        for (int p = 1; ok && p <= int(N); ++p) {
            double along = 0.0;
            for (std::size_t j = 0; j < N; ++j)
                if (K[j] == p) along += double(a[i][j]) * M[j];
            ok = std::abs(along) <= Tolerance_3D * size;
        }
        if (!ok) {
            Err_Math3D.set(message);
            return;
        }
    }
}

// Requires that every column has a nonzero entry in at least one row; solve_2_by_3 removes the
// other cases first. The rows and right sides are copies because they may be swapped. The case is
// then chosen by the number of zeros in each row.
void two_by_three_no_zero_column(Vec3i r1, Vec3i r2, float t, float u, Vec3& F, Vec3& M, Vec3i& K) {
    // Since no column is zero, the other row has three nonzero entries here, and the 1x3 solver
    // ends in its error case.
    if (is_zero(r1)) {
        Solve_Integer_System1x3(r2, u, F, M, K);
        return;
    }
    if (is_zero(r2)) {
        Solve_Integer_System1x3(r1, t, F, M, K);
        return;
    }
    // Puts the row with more zeros first, so that the cases below need only one orientation. The
    // right sides must move with their rows.
    if (zeros(r2) > zeros(r1)) {
        std::swap(r1, r2);
        std::swap(t, u);
    }
    const int z1 = zeros(r1), z2 = zeros(r2);
    if (z1 == 2) {
        // Row 1 fixes variable j alone, and row 2 is left as an equation in p and q, the other two
        // in ascending order.
        const int j = r1[0] != 0 ? 0 : (r1[1] != 0 ? 1 : 2);
        const int p = j == 0 ? 1 : 0, q = j == 2 ? 1 : 2;
        const float xj = t / static_cast<float>(r1[j]);
        Vec2 f2, m2;
        Vec2i k2;
        // Rows (2, 0, 0) and (1, 3, 6) with right sides 1 and 2 give x = 0.5 and leave 3y + 6z =
        // 1.5. The result is F = {0.5, 0, 0.25}, M = {0, 1, -0.5}, K = {0, 2, 2}; the fraction of
        // x survives because the reduced equation is real.
        one_by_two(r2[p], r2[q], u - static_cast<float>(r2[j]) * xj, f2, m2, k2);
        place(f2, m2, k2, p, q, F, M, K);
        // place filled only p and q, so the fixed variable is written here.
        F[j] = xj;
        M[j] = 0.0f;
        K[j] = 0;
        return;
    }
    if (z1 == 0) { // no zero anywhere: a plane in general position is not handled
        Solve_Integer_System1x3(r1, t, F, M, K);
        return;
    }
    const float a = float(r1[0]), b = float(r1[1]), c = float(r1[2]);
    const float d = float(r2[0]), e = float(r2[1]), f = float(r2[2]);
    // Row 1 has exactly one zero and row 2 none, so d, e and f can be used as divisors.
    if (z2 == 0) {
        Vec2 f2, m2;
        Vec2i k2;
        if (r1[0] == 0) {
            // z = t/c - (b/c) y from row 1; row 2 leaves d x + L y = u - f t/c.
            const float L = e - f * b / c, rhs = u - f * t / c;
            one_by_two(d, L, rhs, f2, m2, k2);
            // y follows x, and z follows y through row 1, so all three run on x. Rows (0, 1, 1) =
            // 2 and (1, 2, 1) = 3 give L = 1, rhs = 1, y = 1 - x and z = 1 + x.
            if (L != 0.0f) {
                F = {f2[0], rhs / L, 0.0f};
                M = {m2[0], -d / L, 0.0f};
                F[2] = t / c - (b / c) * F[1];
                M[2] = -(b / c) * M[1];
                K = {1, 1, 1};
            } else { // x fixed by row 2, y free, z through y
                F = {f2[0], 0.0f, t / c};
                M = {0.0f, 1.0f, -b / c};
                K = {0, 2, 2};
            }
        } else if (r1[1] == 0) {
            // Row 1 gives z = t/c - (a/c) x, and substitution leaves an equation in x and y. If
            // the reduced coefficient of x is zero, x is still free and the slope of y simply
            // becomes 0.
            const float rhs = u - f * t / c;
            one_by_two(d - a * f / c, e, rhs, f2, m2, k2);
            F = {f2[0], rhs / e, t / c};
            M = {m2[0], (a * f / c - d) / e, -a / c};
            K = {1, 1, 1};
        } else {
            // Same elimination with y taken from row 1 and z from row 2.
            const float rhs = u - e * t / b;
            one_by_two(d - e * a / b, f, rhs, f2, m2, k2);
            F = {f2[0], t / b, rhs / f};
            M = {m2[0], -a / b, (e * a / b - d) / f};
            K = {1, 1, 1};
        }
        return;
    }
    // One zero in each row, in different columns: i missing from row 1, r from row 2, s in both.
    const int i = r1[0] == 0 ? 0 : (r1[1] == 0 ? 1 : 2);
    const int r = r2[0] == 0 ? 0 : (r2[1] == 0 ? 1 : 2);
    // The column numbers add up to 3, and i differs from r because no column is zero, so this
    // yields the remaining column.
    const int s = 3 - i - r;
    const float P = float(r1[s]), R = float(r1[r]), Q = float(r2[s]), S = float(r2[i]);
    const int g = std::min(i, r), h = std::max(i, r);
    // Each row gives the shared variable: s = t/P - (R/P) r and s = u/Q - (S/Q) i. Setting the two
    // equal leaves kr * r + ki * i = rhs.
    const float kr = R / P, ki = -S / Q, rhs = t / P - u / Q;
    // Orders the pair by column number, so that the lower-numbered variable becomes the parameter.
    const float kg = g == r ? kr : ki, kh = h == r ? kr : ki;
    Vec2 f2, m2;
    Vec2i k2;
    one_by_two(kg, kh, rhs, f2, m2, k2);
    // The row holding variable v (row 1 holds r, row 2 holds i) with its right side.
    auto row_of = [&](int v, const Vec3i*& row, float& side) {
        if (v == r) {
            row = &r1;
            side = t;
        } else {
            row = &r2;
            side = u;
        }
    };
    const Vec3i* row = nullptr;
    float side = 0.0f;
    if (k2[0] == 0) { // g fixed
        place(f2, m2, k2, g, h, F, M, K);
        row_of(g, row, side);
        F[s] = side / float((*row)[s]) - (float((*row)[g]) / float((*row)[s])) * F[g];
        M[s] = 0.0f;
        K[s] = 0;
    } else if (k2[1] == 0) { // h fixed
        place(f2, m2, k2, g, h, F, M, K);
        row_of(h, row, side);
        F[s] = side / float((*row)[s]) - (float((*row)[h]) / float((*row)[s])) * F[h];
        M[s] = 0.0f;
        K[s] = 0;
    } else if (s != 0) { // g is x
        F[0] = f2[0];
        M[0] = m2[0];
        K[0] = 1;
        // x is the parameter; h comes from the combined equation and s from the row that contains
        // x. Rows (1, 1, 0) = 3 and (0, 1, 1) = 2 give kg = 1, kh = -1, rhs = 1, so z = -1 + x and
        // y = 3 - x.
        F[h] = rhs / kh;
        M[h] = -kg / kh;
        K[h] = 1;
        row_of(0, row, side);
        F[s] = side / float((*row)[s]);
        M[s] = -float((*row)[0]) / float((*row)[s]);
        K[s] = 1;
    } else { // s is x: y and z each from its own row
        set_free(F, M, K, 0);
        for (int v = 1; v < 3; ++v) {
            row_of(v, row, side);
            F[v] = side / float((*row)[v]);
            M[v] = -float((*row)[0]) / float((*row)[v]);
            K[v] = 1;
        }
    }
}

} // namespace

void Solve_Integer_System1x2(const Vec2i& a, float t, Vec2& F, Vec2& M, Vec2i& K) { one_by_two(a[0], a[1], t, F, M, K); }

// Chosen by the number of zero coefficients. One equation leaves two free parameters, but each
// variable can follow only one, so at least one coefficient must be zero.
void Solve_Integer_System1x3(const Vec3i& a, float t, Vec3& F, Vec3& M, Vec3i& K) {
    start(F, M, K);
    switch (zeros(a)) {
    case 3:
        if (std::abs(t) < Tolerance_3D) {
            K = {1, 2, 3};
        } else {
            Err_Math3D.set("Inconsistent solution (1 x 3)");
        }
        return;
    case 2:
        for (int i = 0; i < 3; ++i) {
            if (a[i] != 0) {
                F[i] = t / float(a[i]);
                M[i] = 0.0f;
                K[i] = 0;
            } else {
                set_free(F, M, K, i);
            }
        }
        return;
    case 1:
        // The two variables with nonzero coefficients are tied together, the later one following
        // the earlier, and the missing one is free. For 2y + 4z = 8 this gives F = {0, 0, 2}, M =
        // {1, 1, -0.5}, K = {1, 2, 2}.
        if (a[0] == 0) {
            set_free(F, M, K, 0);
            set_free(F, M, K, 1);
            F[2] = t / float(a[2]);
            M[2] = -float(a[1]) / float(a[2]);
            K[2] = 2;
        } else if (a[1] == 0) {
            set_free(F, M, K, 0);
            set_free(F, M, K, 1);
            F[2] = t / float(a[2]);
            M[2] = -float(a[0]) / float(a[2]);
            K[2] = 1;
        } else {
            set_free(F, M, K, 0);
            set_free(F, M, K, 2);
            F[1] = t / float(a[1]);
            M[1] = -float(a[0]) / float(a[1]);
            K[1] = 1;
        }
        return;
    default:
        // With three nonzero coefficients z would depend on both x and y, which a single M and K
        // per variable cannot express.
        Err_Math3D.set("Inconsistent case ax+by+cz=t (1x3)");
    }
}

namespace {

void solve_2_by_2(const Mat2i& a, const Vec2& t, Vec2& F, Vec2& M, Vec2i& K) {
    start(F, M, K);
    // Formed in 64 bits so that products of large int entries do not wrap and a singular matrix is
    // recognised exactly.
    const std::int64_t det = std::int64_t(a[0][0]) * a[1][1] - std::int64_t(a[0][1]) * a[1][0];
    if (det != 0) {
        const float D = static_cast<float>(det);
        // Cramer's rule. K is still 0 from start, which marks both values as fixed.
        F[0] = (float(a[1][1]) * t[0] - float(a[0][1]) * t[1]) / D;
        F[1] = (float(a[0][0]) * t[1] - float(a[1][0]) * t[0]) / D;
        M = {0.0f, 0.0f};
        return;
    }
    const bool zero1 = a[0][0] == 0 && a[0][1] == 0, zero2 = a[1][0] == 0 && a[1][1] == 0;
    if (zero1 && zero2) {
        if (std::abs(t[0]) <= Tolerance_3D && std::abs(t[1]) <= Tolerance_3D) {
            K = {1, 2};
        } else {
            Err_Math3D.set("Inconsistent solution (2x2)");
        }
        return;
    }
    // Only the nonzero row is solved; the right side of the zero row is tested afterwards by the
    // check in checked.
    if (zero1) {
        one_by_two(a[1][0], a[1][1], t[1], F, M, K);
        return;
    }
    if (zero2) {
        one_by_two(a[0][0], a[0][1], t[0], F, M, K);
        return;
    }
    const bool col0 = a[0][0] == 0 && a[1][0] == 0, col1 = a[0][1] == 0 && a[1][1] == 0;
    if (col0 || col1) {
        const int j = col0 ? 1 : 0, o = 1 - j;
        // The first row with a nonzero entry fixes the variable. For x = 1 and 2x = 3 this yields
        // 1, and the later check finds the second row off by -1.
        F[j] = a[0][j] != 0 ? t[0] / float(a[0][j]) : t[1] / float(a[1][j]);
        M[j] = 0.0f;
        K[j] = 0;
        F[o] = 0.0f;
        M[o] = 1.0f;
        K[o] = o + 1;
        return;
    }
    // What remains are proportional rows without zero entries, so the first stands for both and y
    // follows x. Whether the right sides share the same ratio is left to the check.
    one_by_two(a[0][0], a[0][1], t[0], F, M, K);
}

// Sorts the systems by zero columns, each of which means a free variable, and passes on the
// smaller system that remains.
void solve_2_by_3(const Mat23i& a, const Vec2& t, Vec3& F, Vec3& M, Vec3i& K) {
    start(F, M, K);
    bool zero_col[3];
    int nzc = 0;
    for (int j = 0; j < 3; ++j) {
        zero_col[j] = a[0][j] == 0 && a[1][j] == 0;
        nzc += zero_col[j];
    }
    if (nzc == 3) {
        if (std::abs(t[0]) <= Tolerance_3D && std::abs(t[1]) <= Tolerance_3D) {
            K = {1, 2, 3};
        } else {
            Err_Math3D.set("Inconsistent solution in (2x3)");
        }
        return;
    }
    if (nzc == 2) {
        for (int j = 0; j < 3; ++j) {
            if (zero_col[j]) {
                set_free(F, M, K, j);
            } else {
                // Both rows speak of this one variable; the first nonzero entry sets it and the
                // other row is checked later.
                F[j] = a[0][j] != 0 ? t[0] / float(a[0][j]) : t[1] / float(a[1][j]);
                M[j] = 0.0f;
                K[j] = 0;
            }
        }
        return;
    }
    if (nzc == 1) {
        const int z = zero_col[0] ? 0 : (zero_col[1] ? 1 : 2);
        const int p = z == 0 ? 1 : 0, q = z == 2 ? 1 : 2;
        Vec2 f2, m2;
        Vec2i k2;
        // The two remaining columns form a 2x2 system, solved in its own numbering and moved back
        // by place. That call restarts the error flag, so an inconsistency it finds remains set on
        // return.
        Solve_Integer_System2x2(Mat2i{{{a[0][p], a[0][q]}, {a[1][p], a[1][q]}}}, t, f2, m2, k2);
        place(f2, m2, k2, p, q, F, M, K);
        set_free(F, M, K, z);
        return;
    }
    two_by_three_no_zero_column(a[0], a[1], t[0], t[1], F, M, K);
}

// A nonzero determinant gives a unique point. Otherwise zero rows are dropped and multiples merged
// until a 1x3 or 2x3 solver can take the rest.
void solve_3(const Mat3i& a, const Vec3& t, Vec3& F, Vec3& M, Vec3i& K) {
    start(F, M, K);
    const int det = Determinant_I3(a);
    if (det != 0) {
        const float D = static_cast<float>(det);
        for (int k = 0; k < 3; ++k) {
            // Cramer's rule again: column k of the matrix is replaced by the right side.
            Mat3 m{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) m[i][j] = j == k ? t[i] : static_cast<float>(a[i][j]);
            F[k] = Determinant_R3(m) / D;
        }
        M = {0.0f, 0.0f, 0.0f};
        return;
    }
    int nzr = 0;
    for (const auto& row : a) nzr += is_zero(row);
    if (nzr == 3) {
        if (std::abs(t[0]) < Tolerance_3D && std::abs(t[1]) < Tolerance_3D && std::abs(t[2]) < Tolerance_3D) {
            K = {1, 2, 3};
        } else {
            Err_Math3D.set("Inconsistent system (3 x 3)");
        }
        return;
    }
    if (nzr == 2) {
        for (int i = 0; i < 3; ++i)
            if (!is_zero(a[i])) {
                Solve_Integer_System1x3(a[i], t[i], F, M, K);
                return;
            }
    }
    if (nzr == 1) {
        int r[2], n = 0;
        for (int i = 0; i < 3; ++i)
            if (!is_zero(a[i])) r[n++] = i;
        // r keeps the original row numbers, so each right side stays with its row.
        Solve_Integer_System2x3(Mat23i{a[r[0]], a[r[1]]}, Vec2{t[r[0]], t[r[1]]}, F, M, K);
        return;
    }
    // No zero row: merge rows that are exact integer multiples of one another.
    Mat3i w = a;
    Vec3 tw = t;
    static constexpr int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pr : pairs) {
        Vec3i& r1 = w[pr[0]];
        Vec3i& r2 = w[pr[1]];
        for (int col = 0; col < 3; ++col) {
            const int p = r1[col], q = r2[col];
            // Widened before taking the absolute value, since the lowest int has no positive
            // counterpart in 32 bits.
            const std::int64_t ap = std::abs(std::int64_t(p)), aq = std::abs(std::int64_t(q));
            auto multiple = [](const Vec3i& x, const Vec3i& y, std::int64_t k) {
                for (int j = 0; j < 3; ++j)
                    if (std::int64_t(x[j]) != k * y[j]) return false;
                return true;
            };
            // The quotient may have been truncated, so multiple confirms it on all three columns.
            // The smaller row and its right side replace the larger: (2, 4, 6) = 4 beside (1, 2,
            // 3) = 2 becomes a second copy of the latter.
            if (ap > aq && q != 0 && multiple(r1, r2, std::int64_t(p) / q)) {
                r1 = r2;
                tw[pr[0]] = tw[pr[1]];
                break;
            }
            // Also covers equal size, where the factor is 1 or -1 and the second row takes over
            // the first.
            if (ap <= aq && p != 0 && multiple(r2, r1, std::int64_t(q) / p)) {
                r2 = r1;
                tw[pr[1]] = tw[pr[0]];
                break;
            }
        }
    }
    // Merged rows are now identical, so comparing them shows how many distinct equations are left.
    if (w[0] == w[1] && w[1] == w[2]) {
        Solve_Integer_System1x3(w[0], tw[0], F, M, K);
    } else if (w[0] == w[1]) {
        Solve_Integer_System2x3(Mat23i{w[1], w[2]}, Vec2{tw[1], tw[2]}, F, M, K);
    } else {
        // The determinant is zero, so the third row is given up here; its equation still counts in
        // the check made by checked.
        Solve_Integer_System2x3(Mat23i{w[0], w[1]}, Vec2{tw[0], tw[1]}, F, M, K);
    }
}

// The solve, then the check of every equation given.
template <class A, class T, class V, class I>
void checked(void (*solve)(const A&, const T&, V&, V&, I&), const A& a, const T& t, V& F, V& M, I& K,
             const char* message) {
    // The check uses the original a and t, because nested solvers see only reduced rows. For x =
    // 1, 2x = 3, y = 0 the merge drops the second row and the inner solve succeeds with x = 1;
    // only this outer check sees the residual 2 - 3 = -1.
    solve(a, t, F, M, K);
    check_every_equation(a, t, F, M, K, message);
}

} // namespace

void Solve_Integer_System2x2(const Mat2i& a, const Vec2& t, Vec2& F, Vec2& M, Vec2i& K) {
    checked(solve_2_by_2, a, t, F, M, K, "Inconsistent solution (2x2)");
}
void Solve_Integer_System2x3(const Mat23i& a, const Vec2& t, Vec3& F, Vec3& M, Vec3i& K) {
    checked(solve_2_by_3, a, t, F, M, K, "Inconsistent solution in (2x3)");
}
void Solve_Integer_System3(const Mat3i& a, const Vec3& t, Vec3& F, Vec3& M, Vec3i& K) {
    checked(solve_3, a, t, F, M, K, "Inconsistent system (3 x 3)");
}

} // namespace TSML_Math3D
