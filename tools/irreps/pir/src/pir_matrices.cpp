/*
 * Turns the packed tables into representation matrices and tests them. An operator is split into a
 * stored representative and a remaining translation; the representative's matrix is looked up, the
 * translation's is computed from the k-vectors, and their product is the result. The
 * multiplication-table test runs this path for pairs of operators, and a separate routine builds
 * the change from the real to the complex form. Record, operator and k-vector numbers start at 1,
 * as do the stored start positions. Operators are stored row after row, while the matrices handed
 * to callers are stored column after column with a leading dimension.
 */
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

#include "pir_data.hpp"

namespace pir {

namespace {

constexpr double two_pi = 6.283185307179586;
constexpr double sqrt2 = 1.4142135623730951;
constexpr std::string_view lattice_letters = "PABCFIR";

// Lattice data of one centring letter. The two matrices belong together: Mc times a row of basis /
// dc is a whole-number vector, for instance for R (2,1,1)/3 gives (1,0,0).
struct Centring {
    // Takes a translation to whole numbers exactly when it belongs to the lattice, because its
    // determinant equals the number of lattice points per cell (1 for P, 2 for A, B, C and I, 3
    // for R, 4 for F).
    Int_Matrix3 Mc;
    // Row p divided by dc is the p-th primitive translation in the axes of the conventional cell.
    std::array<std::array<long long, 3>, 3> basis;
    long long dc;
};

// The entries follow the order of lattice_letters, since lattice_index uses the position of the
// letter as the index here. A new or moved letter needs the same change in both.
const std::array<Centring, 7> centrings = {{
    {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1},
    {{{{1, 0, 0}, {0, 1, 1}, {0, -1, 1}}}, {{{2, 0, 0}, {0, 1, -1}, {0, 1, 1}}}, 2},
    {{{{1, 0, 1}, {0, 1, 0}, {-1, 0, 1}}}, {{{1, 0, -1}, {0, 2, 0}, {1, 0, 1}}}, 2},
    {{{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}, {{{1, -1, 0}, {1, 1, 0}, {0, 0, 2}}}, 2},
    {{{{-1, 1, 1}, {1, -1, 1}, {1, 1, -1}}}, {{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}}, 2},
    {{{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}}, {{{-1, 1, 1}, {1, -1, 1}, {1, 1, -1}}}, 2},
    {{{{1, 0, 1}, {-1, 1, 1}, {0, -1, 1}}}, {{{2, 1, 1}, {-1, 1, 1}, {-1, -2, 1}}}, 3},
}};

Pir_Status err(std::string m) { return {false, std::move(m)}; }

// A record number is usable when it lies in 1..Record_Limit and its slot is filled; a group number
// of 0 marks an empty slot. The range is tested first, so the table is not read outside it.
bool record_ok(const Pir_Tables& tab, int irnumber) {
    return irnumber >= 1 && irnumber <= tab.Record_Limit() && tab.Pir_Sg_Number[static_cast<std::size_t>(irnumber)] != 0;
}

// The centring is taken from the first letter of the group symbol, so "Fm-3m" would give 4. An
// empty symbol or another letter gives -1, which callers must test before indexing centrings.
int lattice_index(const Pir_Tables& tab, int irnumber) {
    const std::string& s = tab.Pir_Sg_Symbol[static_cast<std::size_t>(irnumber)];
    if (s.empty()) return -1;
    const auto p = lattice_letters.find(s[0]);
    return p == std::string_view::npos ? -1 : static_cast<int>(p);
}

// The lower bound is the negative of the largest int, so the most negative int is refused too and
// a value that passes can change sign within 32 bits.
bool fits32(std::span<const long long> v) {
    for (long long x : v)
        if (x > std::numeric_limits<int>::max() || x < -std::numeric_limits<int>::max()) return false;
    return true;
}

}  // namespace

Pir_Status pir_data_unpack_operatormatrix(const Pir_Tables& tab, int irnumber, int opnumber, Op_Matrix& W) {
    if (!record_ok(tab, irnumber)) return err("Error in pir_data_unpack_operatormatrix: invalid value of irnumber");
    const auto r = static_cast<std::size_t>(irnumber);
    if (opnumber < 1 || opnumber > tab.Pir_Nop[r]) return err("Error in pir_data_unpack_operatormatrix: invalid value of opnumber");
    // The stored start counts from 1, hence the -1. Sixteen integers follow, so element (1,3) is
    // at s + 7.
    const std::size_t s = static_cast<std::size_t>(tab.Pir_Op_Start[r][static_cast<std::size_t>(opnumber - 1)] - 1);
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j) W[i][j] = tab.Pir_Op_Pool[s + 4 * i + j];
    return {};
}

// The pool holds indices into Pir_Constants, counted from 1, instead of values. The pool runs
// along rows but P along columns: with dim = nr = 2, the second pool entry (row 0, column 1) goes
// to P[2]. Entries of P beyond dim rows are not touched.
Pir_Status irr_data_unpack_irmatrix_pointoperator(const Pir_Tables& tab, int irnumber, int opnumber,
                                                  std::span<double> P, int nr) {
    if (!record_ok(tab, irnumber)) return err("Error in irr_data_unpack_irmatrix_pointoperator: invalid value of irnumber");
    const auto r = static_cast<std::size_t>(irnumber);
    if (opnumber < 1 || opnumber > tab.Pir_Nop[r]) return err("Error in irr_data_unpack_irmatrix_pointoperator: invalid value of opnumber");
    const int dim = tab.Pir_Dim[r];
    if (nr < dim || P.size() < static_cast<std::size_t>(nr) * static_cast<std::size_t>(dim))
        return err("Error in irr_data_unpack_irmatrix_pointoperator: invalid value of nr");
    const std::size_t s = static_cast<std::size_t>(tab.Pir_Mat_Start[r][static_cast<std::size_t>(opnumber - 1)] - 1);
    for (int row = 0; row < dim; ++row)
        for (int c = 0; c < dim; ++c) {
            const int idx = tab.Pir_Mat_Pool[s + static_cast<std::size_t>(row * dim + c)];
            P[static_cast<std::size_t>(c) * static_cast<std::size_t>(nr) + static_cast<std::size_t>(row)] =
                Pir_Constants[static_cast<std::size_t>(idx - 1)];
        }
    return {};
}

// The matrix of a pure translation is block diagonal, one block of size dim / Nk per k-vector. In
// each block the phase phi = 2 pi k.t puts its cosine on the diagonal and its sine between row i
// and row h + i. A phase of a quarter turn in a block of two gives the rows (0, 1) and (-1, 0),
// apart from rounding in the cosine. Elements of T outside the blocks are zero.
Pir_Status pir_data_get_irmatrix_translation(const Pir_Tables& tab, int irnumber, const std::array<double, 3>& param,
                                             const Rat_Vector& tv, std::span<double> T, int nr) {
    if (!record_ok(tab, irnumber)) return err("Error in pir_data_get_irmatrix_translation: invalid value of irnumber");
    if (tv[3] == 0) return err("Error in pir_data_get_irmatrix_translation: invalid value of tvector(4)");
    const auto r = static_cast<std::size_t>(irnumber);
    const int dim = tab.Pir_Dim[r], nk = tab.Pir_Nk[r];
    if (nr < dim || nr < 0 || T.size() < static_cast<std::size_t>(nr) * static_cast<std::size_t>(nr))
        return err("Error in pir_data_get_irmatrix_translation: invalid value of nr");
    if (nk < 1) return err("Error in pir_data_get_irmatrix_translation: the record has no k-vector");
    const std::size_t n = static_cast<std::size_t>(nr);
    std::fill(T.begin(), T.begin() + static_cast<std::ptrdiff_t>(n * n), 0.0);
    const double t[3] = {static_cast<double>(tv[0]) / static_cast<double>(tv[3]),
                         static_cast<double>(tv[1]) / static_cast<double>(tv[3]),
                         static_cast<double>(tv[2]) / static_cast<double>(tv[3])};
    // A block of size 1 has h = 0, so it gets the cosine alone. That suits phases that are
    // multiples of pi, where the matrix is 1 or -1.
    const int b = dim / nk, h = b / 2;
    const bool fixed = tab.Pir_K_Fixed[r];
    for (int m = 0; m < nk; ++m) {
        const std::size_t k0 = static_cast<std::size_t>(tab.Pir_K_Start[r] - 1 + 16 * m);
        auto byte = [&](int i) { return static_cast<double>(tab.Pir_K_Pool[k0 + static_cast<std::size_t>(i)]); };
        if (byte(3) == 0) return err("Error in pir_data_get_irmatrix_translation: a k-vector has a zero denominator");
        // Of the 16 integers of a k-vector the first four are the constant part with its
        // denominator. Each later group of four is the coefficient of one parameter, again with
        // its denominator.
        double k[3] = {byte(0) / byte(3), byte(1) / byte(3), byte(2) / byte(3)};
        if (!fixed)
            for (int p = 1; p <= 3; ++p) {
                const double q = byte(4 * p + 3);
                // A zero denominator here means that the parameter does not occur, whereas in the
                // constant part it is an error.
                if (q == 0) continue;
                for (int i = 0; i < 3; ++i) k[i] += param[static_cast<std::size_t>(p - 1)] * byte(4 * p + i) / q;
            }
        const double phi = two_pi * ((k[0] * t[0] + k[1] * t[1]) + k[2] * t[2]);
        const double s = std::sin(phi), c = std::cos(phi);
        const std::size_t o = static_cast<std::size_t>(m * b);
        for (int i = 0; i < b; ++i) T[(o + static_cast<std::size_t>(i)) * n + o + static_cast<std::size_t>(i)] = c;
        // For phases at multiples of pi the computed sine is only rounding noise; skipping it
        // leaves the exact zeros from the fill.
        if (std::fabs(s) > 1.0E-6)
            for (int i = 0; i < h; ++i) {
                const std::size_t a = o + static_cast<std::size_t>(i), bb = o + static_cast<std::size_t>(h + i);
                T[bb * n + a] = s;   // row a, column bb
                T[a * n + bb] = -s;  // row bb, column a
            }
    }
    return {};
}

std::array<double, 3> pir_data_first_kvector(const Pir_Tables& tab, int irnumber, const std::array<double, 3>& param) {
    return pir_data_kvector(tab, irnumber, 1, param);
}

// An invalid record or arm number gives the zero vector, which looks the same as the zone centre,
// so callers that need to tell them apart must test the numbers first. A zero denominator is read
// as 1.
std::array<double, 3> pir_data_kvector(const Pir_Tables& tab, int irnumber, int m, const std::array<double, 3>& param) {
    std::array<double, 3> k{};
    if (!record_ok(tab, irnumber)) return k;
    const auto r = static_cast<std::size_t>(irnumber);
    if (m < 1 || m > tab.Pir_Nk[r]) return k;
    const std::size_t k0 = static_cast<std::size_t>(tab.Pir_K_Start[r] - 1 + 16 * (m - 1));
    for (int p = 0; p <= 3; ++p) {
        double q = tab.Pir_K_Pool[k0 + static_cast<std::size_t>(4 * p + 3)];
        if (q == 0) q = 1;
        const double f = p == 0 ? 1.0 : param[static_cast<std::size_t>(p - 1)];
        for (std::size_t i = 0; i < 3; ++i) k[i] += f * tab.Pir_K_Pool[k0 + static_cast<std::size_t>(4 * p) + i] / q;
    }
    return k;
}

// Divides by the greatest common divisor and keeps the signs: (2,4,0,6) becomes (1,2,0,3). A
// vector of zeros has divisor 0 and is left alone, which also avoids a division by zero.
void pir_data_reduce_vector(std::span<long long> v) {
    long long g = 0;
    for (long long x : v) g = std::gcd(g, std::llabs(x));
    if (g < 2) return;
    for (long long& x : v) x /= g;
}

// Fractions are brought to the product of the denominators and then reduced: (1,0,0)/2 plus
// (1,0,0)/2 is (4,0,0)/4, which becomes (1,0,0)/1. Reduction keeps the numbers small over repeated
// sums.
Rat_Vector pir_data_vector_add(const Rat_Vector& a, const Rat_Vector& b) {
    Rat_Vector c = {a[0] * b[3] + b[0] * a[3], a[1] * b[3] + b[1] * a[3], a[2] * b[3] + b[2] * a[3], a[3] * b[3]};
    pir_data_reduce_vector(c);
    return c;
}

Rat_Vector pir_data_vector_subtract(const Rat_Vector& a, const Rat_Vector& b) {
    Rat_Vector c = {a[0] * b[3] - b[0] * a[3], a[1] * b[3] - b[1] * a[3], a[2] * b[3] - b[2] * a[3], a[3] * b[3]};
    pir_data_reduce_vector(c);
    return c;
}

// The denominator is carried over and reduced with the components. With a positive denominator,
// the result has denominator 1 exactly when all three components are whole numbers, which is what
// the lattice test in pir_data_get_irmatrix reads.
Rat_Vector pir_data_matrix_vector(const Int_Matrix3& M, const Rat_Vector& v) {
    Rat_Vector c{};
    for (std::size_t i = 0; i < 3; ++i) c[i] = M[i][0] * v[0] + M[i][1] * v[1] + M[i][2] * v[2];
    c[3] = v[3];
    pir_data_reduce_vector(c);
    return c;
}

// Since the rotation is scaled by the common denominator as well, an ordinary 4 x 4 product gives
// the composed operator, with the product of the denominators in the last element. A shift by 1/2
// applied twice gives diagonal 4 and translation 4, reduced to 1 and 1.
Op_Matrix pir_data_operator_product(const Op_Matrix& A, const Op_Matrix& B) {
    Op_Matrix C{};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j)
            for (std::size_t k = 0; k < 4; ++k) C[i][j] += A[i][k] * B[k][j];
    pir_data_reduce_vector(std::span<long long>(&C[0][0], 16));
    return C;
}

// C = A B with A of m x k and B of k x n, all stored by columns. The sum is formed in a buffer and
// copied at the end, so C may be the same storage as A or B. Only the m x n part of C is written.
void pir_data_real_matmul(const double* A, const double* B, double* C, int m, int k, int n, int lda, int ldb, int ldc) {
    if (n < 1 || m < 1) return;
    std::vector<double> t(static_cast<std::size_t>(m) * static_cast<std::size_t>(n), 0.0);
    for (int j = 0; j < n; ++j)
        for (int p = 0; p < k; ++p) {
            const double b = B[static_cast<std::size_t>(j) * static_cast<std::size_t>(ldb) + static_cast<std::size_t>(p)];
            for (int i = 0; i < m; ++i)
                t[static_cast<std::size_t>(j * m + i)] += A[static_cast<std::size_t>(p) * static_cast<std::size_t>(lda) + static_cast<std::size_t>(i)] * b;
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i)
            C[static_cast<std::size_t>(j) * static_cast<std::size_t>(ldc) + static_cast<std::size_t>(i)] = t[static_cast<std::size_t>(j * m + i)];
}

// The buffer matters here: pir_data_get_transformation_matrix passes U both as the right factor
// and as the result.
void pir_data_complex_matmul(const std::complex<double>* A, const std::complex<double>* B, std::complex<double>* C,
                             int m, int k, int n, int lda, int ldb, int ldc) {
    if (n < 1 || m < 1) return;
    std::vector<std::complex<double>> t(static_cast<std::size_t>(m) * static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        for (int p = 0; p < k; ++p) {
            const auto b = B[static_cast<std::size_t>(j) * static_cast<std::size_t>(ldb) + static_cast<std::size_t>(p)];
            for (int i = 0; i < m; ++i)
                t[static_cast<std::size_t>(j * m + i)] += A[static_cast<std::size_t>(p) * static_cast<std::size_t>(lda) + static_cast<std::size_t>(i)] * b;
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i)
            C[static_cast<std::size_t>(j) * static_cast<std::size_t>(ldc) + static_cast<std::size_t>(i)] = t[static_cast<std::size_t>(j * m + i)];
}

// Writes W as a lattice translation tau after a stored operator with the same rotation, so that D
// = T(tau) P. The translation matrix must stand on the left, matching that order. D is filled with
// leading dimension n, and everything outside the representation is zero.
Pir_Status pir_data_get_irmatrix(const Pir_Tables& tab, int irnumber, const std::array<double, 3>& param,
                                 const Op_Matrix& W, std::span<double> D, int n) {
    if (!record_ok(tab, irnumber)) return err("Error in pir_data_unpack_operatormatrix: invalid value of irnumber");
    const auto r = static_cast<std::size_t>(irnumber);
    const int li = lattice_index(tab, irnumber);
    if (li < 0) return err("Error in pir_data_get_irmatrix: centering type not found");
    const int nr = tab.Pir_Dim[r];
    if (nr > Pir_Max_Dim) return err("Error in pir_data_get_irmatrix_translation: invalid value of nr");
    if (n < nr || n < 1 || D.size() < static_cast<std::size_t>(n) * static_cast<std::size_t>(n))
        return err("Error in pir_data_get_irmatrix: the matrix is smaller than the representation");
    if (W[3][3] <= 0) return err("Error in pir_data_get_irmatrix_translation: invalid value of tvector(4)");
    Op_Matrix Ws{};
    int match = 0;
    for (int op = 1; op <= tab.Pir_Nop[r] && match == 0; ++op) {
        if (auto s = pir_data_unpack_operatormatrix(tab, irnumber, op, Ws); !s.ok) return s;
        if (Ws[3][3] <= 0) return err("Error in pir_data_get_irmatrix: stored operator " + std::to_string(op) + " of record " + std::to_string(irnumber) + " has no positive denominator");
        bool same = true;
        // Rotations are compared after dividing out each denominator with integer division, which
        // relies on the scaled entries being multiples of it. The loop stops at the first match,
        // so Ws still holds that operator below.
        for (std::size_t i = 0; i < 3 && same; ++i)
            for (std::size_t j = 0; j < 3 && same; ++j) same = W[i][j] / W[3][3] == Ws[i][j] / Ws[3][3];
        if (same) match = op;
    }
    if (match == 0) return err("Error in pir_data_get_irmatrix: operator not found");
    Rat_Vector tau = pir_data_vector_subtract({W[0][3], W[1][3], W[2][3], W[3][3]}, {Ws[0][3], Ws[1][3], Ws[2][3], Ws[3][3]});
    const Rat_Vector w = pir_data_matrix_vector(centrings[static_cast<std::size_t>(li)].Mc, tau);
    // The difference must be a lattice translation. For C centring (1/2,1/2,0) maps to (1,0,0) and
    // passes, while (1/2,0,0) maps to (1,-1,0)/2 and is refused.
    if (w[3] != 1) return err("Error in pir_data_get_irmatrix: translational part of operator is invalid");
    // The stored shift of the operator enters the phase only for k-vectors with parameters. It is
    // added after the lattice test because it need not be a lattice translation itself.
    if (!tab.Pir_K_Fixed[r]) {
        const auto& sh = tab.Pir_Op_Shift[r][static_cast<std::size_t>(match - 1)];
        if (sh[3] == 0) return err("Error in pir_data_get_irmatrix_translation: invalid value of tvector(4)");
        tau = pir_data_vector_add(tau, {sh[0], sh[1], sh[2], sh[3]});
    }
    if (!fits32(tau)) return err("Error in pir_data_get_irmatrix: translation out of range");
    const std::size_t un = static_cast<std::size_t>(n), unr = static_cast<std::size_t>(nr);
    std::vector<double> T(unr * unr), P(unr * unr, 0.0);
    if (nr > 0) {
        if (auto s = pir_data_get_irmatrix_translation(tab, irnumber, param, tau, T, nr); !s.ok) return s;
        if (auto s = irr_data_unpack_irmatrix_pointoperator(tab, irnumber, match, P, nr); !s.ok) return s;
    }
    std::fill(D.begin(), D.begin() + static_cast<std::ptrdiff_t>(un * un), 0.0);
    if (nr > 0) pir_data_real_matmul(T.data(), P.data(), D.data(), nr, nr, nr, nr, nr, n);
    return {};
}

// Parameter values without a special relation keep a k-vector with parameters at a general point
// of its line or plane.
Pir_Status pir_data_test_multiplication_table(const Pir_Tables& tab, int irnumber) {
    return pir_data_test_multiplication_table(tab, irnumber, {static_cast<double>(0.11f), static_cast<double>(0.12f), static_cast<double>(0.13f)});
}

// Checks D(a) D(b) = D(ab) for every ordered pair from the stored operators and the three
// primitive translations. With 48 stored operators this is 51 x 51 = 2601 products. Stops at the
// first failure.
Pir_Status pir_data_test_multiplication_table(const Pir_Tables& tab, int irnumber, const std::array<double, 3>& param) {
    if (!record_ok(tab, irnumber)) return err("Error in pir_data_unpack_operatormatrix: invalid value of irnumber");
    const auto r = static_cast<std::size_t>(irnumber);
    const int li = lattice_index(tab, irnumber);
    if (li < 0) return err("Error in pir_data_get_test_multiplication_table:centering type not found");
    std::vector<Op_Matrix> ops;
    for (int op = 1; op <= tab.Pir_Nop[r]; ++op) {
        Op_Matrix W{};
        if (auto s = pir_data_unpack_operatormatrix(tab, irnumber, op, W); !s.ok) return s;
        ops.push_back(W);
    }
    const Centring& c = centrings[static_cast<std::size_t>(li)];
    for (std::size_t p = 0; p < 3; ++p) {
        Op_Matrix W{};
        for (std::size_t i = 0; i < 3; ++i) {
            // The identity is scaled by dc to share the denominator of the translation. The third
            // C row (0,0,2)/2 then reduces to the identity with translation (0,0,1).
            W[i][i] = c.dc;
            W[i][3] = c.basis[p][i];
        }
        W[3][3] = c.dc;
        pir_data_reduce_vector(std::span<long long>(&W[0][0], 16));
        ops.push_back(W);
    }
    // Also the largest dimension the test can take, since pir_data_get_irmatrix refuses a matrix
    // smaller than the representation.
    constexpr int ld = 48;
    const int nr = tab.Pir_Dim[r];
    std::vector<std::vector<double>> D(ops.size(), std::vector<double>(ld * ld));
    for (std::size_t a = 0; a < ops.size(); ++a)
        if (auto s = pir_data_get_irmatrix(tab, irnumber, param, ops[a], D[a], ld); !s.ok) return s;
    std::vector<double> DC(ld * ld), DP(ld * ld);
    for (std::size_t a = 0; a < ops.size(); ++a)
        for (std::size_t b = 0; b < ops.size(); ++b) {
            Op_Matrix C = pir_data_operator_product(ops[a], ops[b]);
            if (!fits32(std::span<const long long>(&C[0][0], 16)))
                return err("Error in pir_data_test_multiplication_table: operator product out of range");
            if (auto s = pir_data_get_irmatrix(tab, irnumber, param, C, DC, ld); !s.ok) return s;
            pir_data_real_matmul(D[a].data(), D[b].data(), DP.data(), nr, nr, nr, ld, ld, ld);
            for (int j = 0; j < nr; ++j)
                for (int i = 0; i < nr; ++i) {
                    const std::size_t e = static_cast<std::size_t>(j * ld + i);
                    // Written as a negated comparison so that a NaN counts as a failure.
                    if (!(std::fabs(DP[e] - DC[e]) <= 1.0E-6))
                        return err("Error in pir_data_test_multiplication_table: IR matrices do not have the same "
                                   "multiplication table as the operators");
                }
        }
    return {};
}

// Builds U as a product of up to three factors, each multiplied from the left: a swap of quarter
// blocks, a mixing of half blocks, and a reordering. A record of type 1 whose Nk equals its star
// arms gets the identity.
Pir_Status pir_data_get_transformation_matrix(const Pir_Tables& tab, int irnumber, std::span<std::complex<double>> U,
                                              std::span<std::complex<double>> Uinv, int n) {
    using cd = std::complex<double>;
    if (!record_ok(tab, irnumber)) return err("Error in pir_data_unpack_operatormatrix: invalid value of irnumber");
    const auto r = static_cast<std::size_t>(irnumber);
    const int nr = tab.Pir_Dim[r], nk = tab.Pir_Nk[r];
    const std::size_t un = static_cast<std::size_t>(n);
    if (n < nr || n < 1 || U.size() < un * un || Uinv.size() < un * un)
        return err("Error in pir_data_get_transformation_matrix: the matrix is smaller than the representation");
    if (nk < 1) return err("Error in pir_data_get_transformation_matrix: the record has no k-vector");
    const int B = nr / nk, h = B / 2, q = B / 4;
    const bool split = nk != tab.Pir_Star_Arms[r], real = tab.Pir_Type[r] == 1;
    auto at = [n](std::span<cd> M, int row, int col) -> cd& {
        return M[static_cast<std::size_t>(col) * static_cast<std::size_t>(n) + static_cast<std::size_t>(row)];
    };
    std::fill(U.begin(), U.begin() + static_cast<std::ptrdiff_t>(un * un), cd{});
    if (split && !real) {
        // Swaps the second and fourth quarter of each block and needs B to be a multiple of 4.
        // After the mixing, the upper half of a block then carries both phases, exp(i phi) in its
        // first quarter and exp(-i phi) in its second.
        constexpr int pattern[4][2] = {{0, 0}, {1, 3}, {2, 2}, {3, 1}};
        for (int j = 0; j < nk; ++j)
            for (const auto& pu : pattern)
                for (int m = 0; m < q; ++m)
                    at(U, j * B + pu[0] * B / 4 + m, j * B + pu[1] * B / 4 + m) = 1.0;
    } else {
        for (int i = 0; i < nr; ++i) at(U, i, i) = 1.0;
    }
    std::vector<cd> W(un * un), Tmp(un * un);
    std::span<cd> Ws(W);
    if (split || !real) {
        std::fill(W.begin(), W.end(), cd{});
        // The rows (1, -i) and (1, i) over sqrt2 diagonalise the cosine and sine block of a
        // translation: without the quarter swap the upper half gets exp(i phi) and the lower half
        // exp(-i phi).
        const double s = 1.0 / sqrt2;
        for (int j = 0; j < nk; ++j)
            for (int m = 0; m < h; ++m) {
                const int rr = j * B + m;
                at(Ws, rr, rr) = s;
                at(Ws, rr, rr + h) = cd(0, -s);
                at(Ws, rr + h, rr) = s;
                at(Ws, rr + h, rr + h) = cd(0, s);
            }
        pir_data_complex_matmul(W.data(), U.data(), U.data(), nr, nr, nr, n, n, n);
    }
    if (!real) {
        std::fill(W.begin(), W.end(), cd{});
        // Puts the upper halves of all blocks first and the lower halves after them. For two
        // k-vectors sigma is 0, 2, 1, 3.
        std::vector<int> sigma;
        for (int s = 0; s < 2 * nk; s += 2) sigma.push_back(s);
        for (int s = 1; s < 2 * nk; s += 2) sigma.push_back(s);
        for (int s = 0; s < 2 * nk; ++s)
            for (int m = 0; m < h; ++m) at(Ws, s * B / 2 + m, sigma[static_cast<std::size_t>(s)] * B / 2 + m) = 1.0;
        pir_data_complex_matmul(W.data(), U.data(), U.data(), nr, nr, nr, n, n, n);
    }
    // Every factor is a permutation or a unitary mixing, so the inverse is the conjugate
    // transpose. Only the nr x nr part of Uinv is written; the rest keeps what the caller had
    // there.
    for (int i = 0; i < nr; ++i)
        for (int j = 0; j < nr; ++j) at(Uinv, i, j) = std::conj(at(U, j, i));
    return {};
}

}  // namespace pir
