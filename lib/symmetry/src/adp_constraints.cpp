// ADP restrictions of a site rotation: exact elimination on the fixed-point equations of beta -> R beta R^T.
#include "symmetry/adp_constraints.hpp"

#include <numeric>

#include "symmetry/operator_texts.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

namespace {

// Finds which of the six components of a symmetric tensor stay independent under a rotation,
// exactly until the multipliers are written as floats. Beta_Codes_From_Xyz reads the rotation from
// an operator text and hands it to Beta_Codes_From_Op, which sets up six homogeneous equations in
// Fractions, reduces them and reads a code and a multiplier for each component from the result.
// Failures are left in Err_Symmetry.
struct Fraction {
    long long num = 0, den = 1;
};
// Keeps den positive and the terms lowest. Zero becomes 0/1, as gcd(0, d) is d, so comparing num
// with 0 is an exact test. d must not be 0.
Fraction make(long long n, long long d) {
    if (d < 0) { n = -n; d = -d; }
    const long long g = std::gcd(n < 0 ? -n : n, d);
    return g > 1 ? Fraction{n / g, d / g} : Fraction{n, d};
}
Fraction operator-(Fraction a, Fraction b) { return make(a.num * b.den - b.num * a.den, a.den * b.den); }
Fraction operator*(Fraction a, Fraction b) { return make(a.num * b.num, a.den * b.den); }
Fraction operator/(Fraction a, Fraction b) { return make(a.num * b.den, a.den * b.num); }

// Codes are 1-based positions in this order: 11, 22, 33, 12, 13, 23.
constexpr std::array<std::array<int, 2>, 6> Component_Index{{{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}}};

void unclassified(std::array<int, 6>& codes, std::array<float, 6>& multipliers) {
    codes.fill(-1);
    multipliers.fill(0.0f);
}

} // namespace

// Code c with multiplier m at component i means beta_i = m beta_c. Rows (0,-1,0), (1,-1,0),
// (0,0,1) give codes 1 1 3 1 5 6 and multipliers 1, 1, 1, 0.5, 0, 0.
void Beta_Codes_From_Op(const Rot3& rotation, std::array<int, 6>& codes, std::array<float, 6>& multipliers) {
    Reset_Symmetry_Error();
    unclassified(codes, multipliers);
    if (Rotation_Kind(rotation) == 0) {
        Err_Symmetry.set("Symmetry relations in B Factors are wrong! ");
        return;
    }

    // Row i: beta'_i - beta_i in terms of the six components; beta'_pq = sum R_pk R_ql beta_kl, so an
    // off-diagonal beta_kl (k < l) enters with R_pk R_ql + R_pl R_qk.
    std::array<std::array<Fraction, 6>, 6> a{};
    for (std::size_t i = 0; i < 6; ++i) {
        const auto [p, q] = Component_Index[i];
        for (std::size_t j = 0; j < 6; ++j) {
            const auto [k, l] = Component_Index[j];
            const auto& r = rotation;
            long long v = static_cast<long long>(r[p][k]) * r[q][l];
            if (k != l) v += static_cast<long long>(r[p][l]) * r[q][k];
            if (i == j) v -= 1;
            a[i][j] = Fraction{v, 1};
        }
    }

    // Gauss-Jordan with pivots taken from the highest-numbered column first: the components left free
    // are then the lowest-numbered ones.
    std::array<int, 6> pivot_row_of{-1, -1, -1, -1, -1, -1};
    std::size_t rank = 0;
    for (int c = 5; c >= 0 && rank < 6; --c) {
        const std::size_t col = static_cast<std::size_t>(c);
        std::size_t r = rank;
        while (r < 6 && a[r][col].num == 0) ++r;
        // Without a pivot the column keeps -1 in pivot_row_of, which marks its component as free.
        if (r == 6) continue;
        std::swap(a[r], a[rank]);
        // A copy, because the division below overwrites this element partway through the row.
        const Fraction pivot = a[rank][col];
        for (Fraction& x : a[rank]) x = x / pivot;
        // Rows above the pivot are cleared too, so a finished pivot row holds only its own column
        // and free ones.
        for (std::size_t o = 0; o < 6; ++o) {
            if (o == rank || a[o][col].num == 0) continue;
            const Fraction f = a[o][col];
            for (std::size_t j = 0; j < 6; ++j) a[o][j] = a[o][j] - f * a[rank][j];
        }
        pivot_row_of[col] = static_cast<int>(rank);
        ++rank;
    }

    bool wrong = false;
    for (std::size_t i = 0; i < 6; ++i) {
        if (pivot_row_of[i] < 0) {
            codes[i] = static_cast<int>(i) + 1;
            multipliers[i] = 1.0f;
            continue;
        }
        // beta_i = -sum over free j of a(row, j) beta_j
        const auto& row = a[static_cast<std::size_t>(pivot_row_of[i])];
        int terms = 0;
        std::size_t free_j = 0;
        for (std::size_t j = 0; j < 6; ++j)
            if (j != i && row[j].num != 0) {
                ++terms;
                free_j = j;
            }
        if (terms == 0) {
            codes[i] = static_cast<int>(i) + 1;
            multipliers[i] = 0.0f;
        } else if (terms == 1) {
            codes[i] = static_cast<int>(free_j) + 1;
            multipliers[i] = static_cast<float>(-row[free_j].num) / static_cast<float>(row[free_j].den);
        } else {
            // One code and one multiplier cannot express a sum of two free components; this one
            // keeps -1 and 0 while the others are still filled.
            wrong = true;
        }
    }
    if (wrong) Err_Symmetry.set("Symmetry relations in B Factors are wrong! ");
}

void Beta_Codes_From_Xyz(std::string_view text, std::array<int, 6>& codes, std::array<float, 6>& multipliers) {
    Rot3 rotation{};
    Vec3f translation{};
    Xyz_to_Op(text, 1, rotation, translation);
    // Returning here preserves the reader's message, which Beta_Codes_From_Op would reset on
    // entry.
    if (Err_Symmetry.Err_Flag) {
        unclassified(codes, multipliers);
        return;
    }
    Beta_Codes_From_Op(rotation, codes, multipliers);
}

} // namespace TSML_Symmetry
