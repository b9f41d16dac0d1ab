// Moment constraints from the exact invariant subspace of the site's magnetic stabiliser: the sum A
// of the stabiliser's moment matrices spans the allowed moments, so its rank and its column (rank 1)
// or normal (rank 2) direction give the zeroed and bound components. A single test vector would
// confuse coincidences with symmetry relations.
#include "magnetic/moment_constraints.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>

#include "math/checked.hpp"
#include "math/fortran_format.hpp"

namespace TSML_Mag_Structures {
namespace {

using Mat3ll = std::array<std::array<long long, 3>, 3>;
using Vec3ll = std::array<long long, 3>;

// Adding 10 before the floor lifts coordinates down to -10 to positive values, so the result lies
// in [0, 1): -0.25 becomes 9.75 and then 0.75.
float fold(float v) {
    const float y = v + 10.0f;
    return y - static_cast<float>(Tessera::floor32(y));
}

// Stabiliser search over all operators: accept k when R_k x - x is an integer vector (within 0.001
// summed over the components); the translation brings the image back onto x.
void search(const Vec3f& x, const Magnetic_Space_Group_Type& group, Site_Stabilizer& stab) {
    // t is the lattice shift that brings the image back, k the operator number counted from 1. The
    // push_back below fills the two in this order.
    struct Entry {
        std::array<int, 3> t;
        int k;
    };
    std::vector<Entry> found;
    // The stored multiplicity is capped by the length of ops, so a count larger than the list
    // cannot lead the loop out of range.
    const int n = std::min<int>(group.multiplicity, static_cast<int>(group.ops.size()));
    // Starts at 2 because operator 1 is taken to be the identity, which is entered below without a
    // test.
    for (int k = 2; k <= n; ++k) {
        const Vec3f y = TSML_Symmetry::Transform_Point(group.ops[k - 1], x);
        std::array<int, 3> t{};
        float off = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // For x = 0.5 under inversion the image is -0.5, so d = -1, r = -1 and t = +1, and
            // -0.5 + 1 is x again.
            const float d = y[i] - x[i];
            const int r = Tessera::nint32(d);
            t[i] = -r;
            off += std::fabs(d - static_cast<float>(r));
        }
        // The limit holds for the sum, not per component: 0.0004 off in all three adds up to
        // 0.0012 and is refused.
        if (off <= 0.001f) found.push_back({t, k});
    }
    // Orders by translation, compared component by component. The sort is stable, so operators
    // with the same translation stay in ascending k.
    std::stable_sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.t < b.t; });
    // The identity comes first with a zero translation. assign drops whatever the caller's object
    // held, and both lists keep equal length.
    stab.num_stab = 1 + static_cast<int>(found.size());
    stab.stab_ops.assign(1, 1);
    stab.stab_trans.assign(1, Vec3f{});
    for (const Entry& e : found) {
        stab.stab_ops.push_back(e.k);
        stab.stab_trans.push_back({static_cast<float>(e.t[0]), static_cast<float>(e.t[1]), static_cast<float>(e.t[2])});
    }
}

// Divides by the greatest common divisor and keeps the signs: (4, -2, 0) becomes (2, -1, 0). A
// zero vector leaves g at 0 and is returned as it is, without a division.
Vec3ll primitive(Vec3ll v) {
    long long g = 0;
    for (long long c : v) g = std::gcd(g, std::llabs(c));
    if (g > 1)
        for (auto& c : v) c /= g;
    return v;
}

Vec3ll column(const Mat3ll& a, int j) { return {a[0][j], a[1][j], a[2][j]}; }
Vec3ll cross(const Vec3ll& a, const Vec3ll& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
bool is_zero(const Vec3ll& v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

// Exact integer tests, so no tolerance is needed: a non-zero determinant gives 3, else two columns
// with a non-zero cross product give 2, else a non-zero column gives 1.
int rank_of(const Mat3ll& a) {
    const Vec3ll c[3] = {column(a, 0), column(a, 1), column(a, 2)};
    const long long det = c[0][0] * (c[1][1] * c[2][2] - c[2][1] * c[1][2]) -
                          c[1][0] * (c[0][1] * c[2][2] - c[2][1] * c[0][2]) +
                          c[2][0] * (c[0][1] * c[1][2] - c[1][1] * c[0][2]);
    if (det != 0) return 3;
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (!is_zero(cross(c[i], c[j]))) return 2;
    for (const auto& v : c)
        if (!is_zero(v)) return 1;
    return 0;
}

// The code text of a component bound to letter with multiplier s (an integer here).
std::string bound_text(int s, char letter) {
    if (s == 1) return std::string(1, letter);
    if (s == -1) return std::string("-") + letter;
    return Tessera::fmt_I(s, 2) + letter;
}

} // namespace

// Searches with x as given, whereas Magnetic_Moment_Codes folds the position first. The stored
// translations therefore belong to the caller's own x.
void Magnetic_Site_Stabilizer(const Vec3f& x, const Magnetic_Space_Group_Type& group, Site_Stabilizer& stab) {
    search(x, group, stab);
}

// A code is sign * (10 * parameter number + multiplier). On success moment and codes are rewritten
// to obey the site symmetry. When the relation cannot be coded both keep their input values,
// though last_parameter may already have advanced.
void Magnetic_Moment_Codes(const Vec3f& x, Vec3f& moment, const Magnetic_Space_Group_Type& group,
                           int& last_parameter, Vec3f& codes, const Site_Stabilizer* given, std::ostream* unit) {
    // 1. Parameter numbers and multipliers of the input codes.
    std::array<float, 3> m_in{};
    std::array<int, 3> p{};
    for (int i = 0; i < 3; ++i) {
        // fmod keeps the sign of the code: -31 gives multiplier -1 and, from the absolute value,
        // parameter 3.
        m_in[i] = std::fmod(codes[i], 10.0f);
        p[i] = Tessera::trunc32(std::fabs(codes[i]) / 10.0f);
        // A multiplier without a parameter number, such as code 1.0, takes the next free number.
        if (p[i] < 1 && std::fabs(m_in[i]) > 0.01f) p[i] = ++last_parameter;
    }
    // With all three codes at zero nothing is refined, so moment and codes are left alone.
    if (std::fabs(codes[0]) + std::fabs(codes[1]) + std::fabs(codes[2]) < 0.01f) return;

    // 3. The stabiliser.
    const Vec3f xc{fold(x[0]), fold(x[1]), fold(x[2])};
    Site_Stabilizer searched;
    int n = 0;
    // Points either into the caller's stabiliser or into searched, which lives to the end of the
    // function.
    const std::vector<int>* ops = nullptr;
    if (given) {
        // The count is held between 0 and the list length, since a given stabiliser may carry a
        // count that does not match its list.
        n = std::max(0, std::min<int>(given->num_stab, static_cast<int>(given->stab_ops.size())));
        ops = &given->stab_ops;
    } else {
        search(xc, group, searched);
        n = searched.num_stab;
        ops = &searched.stab_ops;
    }
    if (unit) *unit << Tessera::format("(a,i3)", {" => Magnetic stabilizer without identity, order:", n}) << '\n';

    // 5. A = sum of the moment matrices (identity first), Mt = A T.
    static constexpr std::array<long long, 3> T{17, 7, 5};
    // Starts from the identity, which is why the loop skips entry 1. With a second operator of
    // moment matrix diag(-1, 1, -1) the sum is diag(0, 2, 0): rank 1, moment along b.
    Mat3ll A{};
    for (int i = 0; i < 3; ++i) A[i][i] = 1;
    for (int e = 2; e <= n; ++e) {
        const int k = (*ops)[e - 1];
        if (k < 1 || k > static_cast<int>(group.mag_ops.size())) continue; // not an operator of the group
        const Rot3& M = group.mag_ops[k - 1].moment_rot;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) A[i][j] += M[i][j];
        if (unit) {
            std::array<float, 3> mt{};
            for (int i = 0; i < 3; ++i)
                mt[i] = static_cast<float>(M[i][0] * T[0] + M[i][1] * T[1] + M[i][2] * T[2]);
            const std::string op_text = k <= static_cast<int>(group.op_texts.size()) ? group.op_texts[k - 1].trimmed() : "";
            const std::string mag_text =
                k <= static_cast<int>(group.mag_op_texts.size()) ? group.mag_op_texts[k - 1].trimmed() : "";
            *unit << Tessera::format("(a,i2,a,t20,a,t55,a,3f8.1)",
                                     {"     Operator ", e, ": ", op_text, mag_text, mt[0], mt[1], mt[2]})
                  << '\n';
        }
    }
    // Serves the report at the end; the classification below rests on A alone.
    std::array<float, 3> Mt{};
    for (int i = 0; i < 3; ++i) Mt[i] = static_cast<float>(A[i][0] * T[0] + A[i][1] * T[1] + A[i][2] * T[2]);

    // 7. Classification from the invariant subspace (the column space of A).
    static constexpr char letters[3] = {'a', 'b', 'c'};
    std::array<std::string, 3> text{"a", "b", "c"};
    std::array<int, 3> s{1, 1, 1};
    // The work is done on a copy, so that a failed binding leaves the caller's moment untouched.
    Vec3f m = moment;
    auto zero = [&](int i) {
        p[i] = 0;
        m[i] = 0.0f;
        s[i] = 0;
        text[i] = "0";
    };
    auto cannot = [&]() {
        Err_Mag_Structures.set(" Moment constraints of this site cannot be expressed by codes");
    };
    // Bind component j to the free component f with integer multiplier q.
    auto bind = [&](int j, int f, long long num, long long den) -> bool {
        // The multiplier has to be a whole number from 1 to 9 in size because it occupies the
        // units digit of the code. A ratio of 3/2 is refused.
        if (den == 0 || num % den != 0) return false;
        const long long q = num / den;
        if (q == 0 || std::llabs(q) > 9) return false;
        s[j] = static_cast<int>(q);
        p[j] = p[f];
        m[j] = static_cast<float>(q) * m[f];
        text[j] = bound_text(s[j], letters[f]);
        return true;
    };
    // Rank 3 needs no branch: the three components stay free with multiplier 1.
    const int rank = rank_of(A);
    if (rank == 0) {
        for (int i = 0; i < 3; ++i) zero(i);
    } else if (rank == 1) {
        // At rank 1 the non-zero columns are multiples of one direction, so the first of them is
        // enough.
        Vec3ll v{};
        for (int j = 0; j < 3; ++j)
            if (!is_zero(column(A, j))) {
                v = primitive(column(A, j));
                break;
            }
        // The free component is the smallest non-zero one, the lower index on ties, which lets the
        // others be whole multiples. For v = (1, 2, 0), a is free, b becomes 2a and c is zeroed.
        int f = -1;
        for (int i = 0; i < 3; ++i)
            if (v[i] != 0 && (f < 0 || std::llabs(v[i]) < std::llabs(v[f]))) f = i;
        for (int i = 0; i < 3; ++i) {
            if (v[i] == 0) zero(i);
            else if (i != f && !bind(i, f, v[i], v[f])) return cannot();
        }
    } else if (rank == 2) {
        // The cross product of two independent columns is perpendicular to the allowed plane; both
        // loops stop at the first non-zero one.
        Vec3ll normal{};
        for (int i = 0; i < 3 && is_zero(normal); ++i)
            for (int j = i + 1; j < 3 && is_zero(normal); ++j) normal = cross(column(A, i), column(A, j));
        normal = primitive(normal);
        // One non-zero entry zeroes that component and two tie a pair. Three would tie one
        // component to two others, which a single parameter number cannot hold.
        std::vector<int> nz;
        for (int i = 0; i < 3; ++i)
            if (normal[i] != 0) nz.push_back(i);
        if (nz.size() == 1) {
            zero(nz[0]);
        } else if (nz.size() == 2) {
            // n_b m_b + n_o m_o = 0: the smaller |n| (the higher index on ties) is bound to the other.
            int b = nz[1], o = nz[0];
            if (std::llabs(normal[nz[0]]) < std::llabs(normal[nz[1]])) std::swap(b, o);
            // Normal (1, -2, 0) swaps to b = 0 and o = 1, so the ratio is 2/1 and the first
            // component becomes twice the second.
            if (!bind(b, o, -normal[o], normal[b])) return cannot();
        } else {
            return cannot();
        }
    }
    moment = m;

    // 9. Final codes.
    for (int i = 0; i < 3; ++i) {
        // A component fixed on input stays fixed even when symmetry leaves it free.
        if (std::fabs(m_in[i]) < 0.01f || text[i] == "0") {
            codes[i] = 0.0f;
            continue;
        }
        // One negative sign, from the input or from the binding, is enough to make the code
        // negative: p = 3 with s = -1 gives -31.
        const float g = (m_in[i] < 0.0f || s[i] < 0) ? -1.0f : 1.0f;
        codes[i] = g * static_cast<float>(10 * std::abs(p[i]) + std::abs(s[i]));
    }
    if (unit) {
        *unit << Tessera::format("(a,3f10.4)", {"     Codes on Moments     : ", codes[0], codes[1], codes[2]}) << '\n';
        *unit << Tessera::format("(a,3(a,1x),6f7.3)",
                                 {"     Codes and multipliers: ", Tessera::fixed(text[0], 4), Tessera::fixed(text[1], 4),
                                  Tessera::fixed(text[2], 4), static_cast<float>(s[0]), static_cast<float>(s[1]),
                                  static_cast<float>(s[2])})
              << '\n';
        *unit << Tessera::format("(a,3f12.4)", {"     Moment_TOT vector    : ", Mt[0], Mt[1], Mt[2]}) << '\n';
    }
}

} // namespace TSML_Mag_Structures
