// One-reflection operations of the reflection module. Counts taken from a record are limited to
// the operators it actually holds, so a record with inconsistent counts never reads past its arrays.
#include "reflections/hkl_tests.hpp"

#include <algorithm>
#include <cmath>

namespace TSML_Hkl_Tools {

namespace {

// Tests single reflections against symmetry operators: absence, equivalence, multiplicity and the
// list of equivalents, plus the geometry of sin(theta)/lambda and Cartesian directions. Small
// overloads of same, neg, times and phase let one set of templates serve integer indices, compared
// exactly, and real ones, compared within Refl_Tolerance. The public functions mostly forward to
// those templates, while the magnetic variants repeat the loops on their own group type.
// Equivalence work runs over the reduced operators, absence over the full Multiplicity.
int held(int count, std::size_t size) { return std::max(0, std::min(count, static_cast<int>(size))); }

// Distance to the nearest integer, so 2.0 passes and 0.5 fails. A NaN phase fails the comparison
// and counts as not integral.
bool phase_integral(float p) { return std::fabs(p - std::round(p)) <= Refl_Tolerance; }

Hkl3 neg(const Hkl3& h) { return {-h[0], -h[1], -h[2]}; }
Vec3f neg(const Vec3f& h) { return {-h[0], -h[1], -h[2]}; }

bool same(const Hkl3& a, const Hkl3& b) { return Refl_Same_Hkl(a, b); }
bool same(const Vec3f& a, const Vec3f& b) { return Refl_Same_Real(a, b); }

Hkl3 times(const Hkl3& h, const Rot3& m) { return Refl_Times_Matrix(h, m); }
Vec3f times(const Vec3f& h, const Rot3& m) { return Refl_Times_Matrix_Real(h, m); }

bool centric(const SpaceGroup_Type& g) { return g.Centric_Code == 0 || g.Centric_Code == 2; }

float phase(const Hkl3& h, const Vec3f& t) {
    return t[0] * static_cast<float>(h[0]) + t[1] * static_cast<float>(h[1]) + t[2] * static_cast<float>(h[2]);
}
float phase(const Vec3f& h, const Vec3f& t) { return t[0] * h[0] + t[1] * h[1] + t[2] * h[2]; }

// For a centric group the count is doubled so that the second half of the operators is tried too.
// With friedel set, -k is also accepted for each image. If no operators are held the answer is
// false, even for h1 equal to h2.
template <class V> bool equivalent(const V& h1, const V& h2, const SpaceGroup_Type& g, bool friedel) {
    const int n = held(g.Reduced_Op_Count * (centric(g) ? 2 : 1), g.Ops.size());
    for (int i = 0; i < n; ++i) {
        const V k = times(h1, g.Ops[static_cast<std::size_t>(i)].Rotation);
        if (same(k, h2)) return true;
        if (friedel && same(neg(k), h2)) return true;
    }
    return false;
}

// The distinct images of h under the reduced set, -h merged when merge_minus.
template <class V> std::vector<V> images(const V& h, const SpaceGroup_Type& g, bool merge_minus) {
    std::vector<V> list{h};
    const int n = held(g.Reduced_Op_Count, g.Ops.size());
    // Operator 0 is taken to be the identity, whose image is the h already in the list. The first
    // reduced operator must therefore stay the identity.
    for (int i = 1; i < n; ++i) {
        const V k = times(h, g.Ops[static_cast<std::size_t>(i)].Rotation);
        const V mk = neg(k);
        bool found = false;
        // With h = (1,0,0) and an operator giving (-1,0,0), merge_minus keeps one entry; without
        // it the list grows to two.
        for (const V& x : list)
            if (same(k, x) || (merge_minus && same(mk, x))) {
                found = true;
                break;
            }
        if (!found) list.push_back(k);
    }
    return list;
}

template <class V> int multiplicity(const V& h, const SpaceGroup_Type& g, bool friedel) {
    const bool pairs = friedel || centric(g);
    const int n = static_cast<int>(images(h, g, pairs).size());
    // When pairs is set, images kept one member of each +/- pair, so the length is doubled to
    // count both: 4 merged images give 8.
    return pairs ? 2 * n : n;
}

template <class V> void equivalents(const V& h, const SpaceGroup_Type& g, bool friedel, int& n, std::vector<V>& list) {
    const bool pairs = friedel || centric(g);
    // The list is presized to twice the reduced count and padded with zero vectors; n, not
    // list.size(), tells how many leading entries are valid.
    list.assign(static_cast<std::size_t>(std::max(0, 2 * g.Reduced_Op_Count)), V{});
    std::vector<V> found = images(h, g, pairs);
    const std::size_t count = found.size();
    // The loop runs to the saved count because found grows inside it. The negatives follow in the
    // same order, so entry i and entry i + count are opposite.
    if (pairs)
        for (std::size_t i = 0; i < count; ++i) found.push_back(neg(found[i]));
    // Growth is needed when the presized length is too short, as with a Reduced_Op_Count of 0,
    // where h itself is still returned.
    if (list.size() < found.size()) list.resize(found.size());
    std::copy(found.begin(), found.end(), list.begin());
    n = static_cast<int>(found.size());
}

} // namespace

float Refl_Sin_Theta_Lambda(const Hkl3& h, const Cell_Type& cell) {
    // Squares taken in float: past 46,340 an integer square leaves the 32-bit range, and below 4,096
    // both are exact, so the values of ordinary indices stay bit for bit.
    const auto& G = cell.GR;
    const float h1 = static_cast<float>(h[0]), h2 = static_cast<float>(h[1]), h3 = static_cast<float>(h[2]);
    // The quadratic form h G h uses the upper triangle of GR and doubles it, so GR must be
    // symmetric. With 0.01 on the diagonal and zeros elsewhere, (2,0,0) gives q = 0.04 and a
    // result of 0.5 * 0.2 = 0.1.
    const float q = h1 * h1 * G[0][0] + h2 * h2 * G[1][1] + h3 * h3 * G[2][2] +
                    2.0f * (h1 * h2 * G[0][1] + h1 * h3 * G[0][2] + h2 * h3 * G[1][2]);
    return 0.5f * std::sqrt(q);
}

float Vec_Sin_Theta_Lambda(const Vec3f& h, const Cell_Type& cell) {
    const auto& G = cell.GR;
    const float q = h[0] * h[0] * G[0][0] + h[1] * h[1] * G[1][1] + h[2] * h[2] * G[2][2] +
                    2.0f * (h[0] * h[1] * G[0][1] + h[0] * h[2] * G[0][2] + h[1] * h[2] * G[1][2]);
    return 0.5f * std::sqrt(q);
}

Hkl3 Refl_Times_Matrix(const Hkl3& h, const Rot3& m) {
    Hkl3 r{};
    // The index is a row vector on the left of the matrix, so the sum runs down column j. For rows
    // (0,-1,0), (1,-1,0), (0,0,1), the index (1,2,3) becomes (2,-3,3). Swapping the subscripts
    // would apply the transpose.
    for (int j = 0; j < 3; ++j) r[j] = h[0] * m[0][j] + h[1] * m[1][j] + h[2] * m[2][j];
    return r;
}

Vec3f Refl_Times_Matrix_Real(const Vec3f& v, const Rot3& m) {
    Vec3f r{};
    for (int j = 0; j < 3; ++j)
        r[j] = v[0] * static_cast<float>(m[0][j]) + v[1] * static_cast<float>(m[1][j]) +
               v[2] * static_cast<float>(m[2][j]);
    return r;
}

Vec3f Refl_Cartesian_Unit(const Vec3f& h, const Cell_Type& cell) {
    Vec3f x{}, c{};
    // The metric tensor is applied first and its result x then goes through Cr_Orth_cel; the two
    // products cannot be exchanged.
    for (int i = 0; i < 3; ++i) x[i] = cell.GR[i][0] * h[0] + cell.GR[i][1] * h[1] + cell.GR[i][2] * h[2];
    for (int i = 0; i < 3; ++i)
        c[i] = cell.Cr_Orth_cel[i][0] * x[0] + cell.Cr_Orth_cel[i][1] * x[1] + cell.Cr_Orth_cel[i][2] * x[2];
    const float len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    // The negated test catches a NaN length as well as zero, and both return the zero vector
    // instead of dividing.
    if (!(len > 0.0f)) return Vec3f{};
    return {c[0] / len, c[1] / len, c[2] / len};
}

Vec3f Refl_Cartesian_Unit_Int(const Hkl3& h, const Cell_Type& cell) {
    return Refl_Cartesian_Unit(Vec3f{static_cast<float>(h[0]), static_cast<float>(h[1]), static_cast<float>(h[2])},
                               cell);
}

bool Refl_Same_Hkl(const Hkl3& a, const Hkl3& b) { return a == b; }

bool Refl_Same_Real(const Vec3f& a, const Vec3f& b) {
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a[i] - b[i]) <= Refl_Tolerance)) return false;
    return true;
}

// An operator that leaves h unchanged but shifts its phase by a non-integer makes the reflection
// absent. A translation (0,0,1/2) whose rotation keeps (0,0,1) gives phase 0.5, hence absent;
// (0,0,2) gives 1 and passes. Pure translations in the operator list keep every h, so they are
// tested here too.
bool Refl_Is_Absent(const Hkl3& h, const SpaceGroup_Type& group) {
    const int n = held(group.Multiplicity, group.Ops.size());
    for (int i = 0; i < n; ++i) {
        const auto& op = group.Ops[static_cast<std::size_t>(i)];
        if (Refl_Times_Matrix(h, op.Rotation) != h) continue;
        if (!phase_integral(phase(h, op.Translation))) return true;
    }
    return false;
}

bool Refl_Is_Absent_Real(const Vec3f& h, const SpaceGroup_Type& group) {
    const int n = held(group.Multiplicity, group.Ops.size());
    for (int i = 0; i < n; ++i) {
        const auto& op = group.Ops[static_cast<std::size_t>(i)];
        // Invariance is judged within the tolerance, since real indices rarely compare equal
        // exactly.
        if (!Refl_Same_Real(Refl_Times_Matrix_Real(h, op.Rotation), h)) continue;
        if (!phase_integral(phase(h, op.Translation))) return true;
    }
    return false;
}

bool Refl_Is_Absent_Mag(const Hkl3& h, const Magnetic_Space_Group_Type& group) {
    const int n = held(group.multiplicity, group.ops.size());
    for (int i = 0; i < n; ++i) {
        const auto& op = group.ops[static_cast<std::size_t>(i)];
        if (Refl_Times_Matrix(h, op.Rotation) != h) continue;
        if (!phase_integral(phase(h, op.Translation))) return true;
    }
    return false;
}

bool Refl_Equivalent(const Hkl3& h1, const Hkl3& h2, const SpaceGroup_Type& group, std::optional<bool> friedel) {
    return equivalent(h1, h2, group, friedel.value_or(false));
}

bool Refl_Equivalent_Real(const Vec3f& h1, const Vec3f& h2, const SpaceGroup_Type& group,
                          std::optional<bool> friedel) {
    return equivalent(h1, h2, group, friedel.value_or(false));
}

bool Refl_Equivalent_Mag(const Hkl3& h1, const Hkl3& h2, const Magnetic_Space_Group_Type& group) {
    const int n = held(group.num_reduced_ops, group.ops.size());
    for (int i = 0; i < n; ++i) {
        const Hkl3 k = Refl_Times_Matrix(h1, group.ops[static_cast<std::size_t>(i)].Rotation);
        // Both signs are accepted unconditionally; there is no friedel switch in the magnetic
        // case.
        if (k == h2 || neg(k) == h2) return true;
    }
    return false;
}

int Refl_Multiplicity(const Hkl3& h, const SpaceGroup_Type& group, bool friedel) {
    return multiplicity(h, group, friedel);
}

int Refl_Multiplicity_Real(const Vec3f& h, const SpaceGroup_Type& group, bool friedel) {
    return multiplicity(h, group, friedel);
}

int Refl_Multiplicity_Mag(const Hkl3& h, const Magnetic_Space_Group_Type& group) {
    std::vector<Hkl3> list{h};
    const int n = held(group.num_reduced_ops, group.ops.size());
    for (int i = 1; i < n; ++i) {
        const Hkl3 k = Refl_Times_Matrix(h, group.ops[static_cast<std::size_t>(i)].Rotation);
        const Hkl3 mk = neg(k);
        if (std::none_of(list.begin(), list.end(), [&](const Hkl3& x) { return x == k || x == mk; }))
            list.push_back(k);
    }
    // The opposite of each image was merged above, so the doubling restores it, as multiplicity
    // does when pairs is set.
    return 2 * static_cast<int>(list.size());
}

void Refl_Equivalents(const Hkl3& h, const SpaceGroup_Type& group, bool friedel, int& n, std::vector<Hkl3>& list) {
    equivalents(h, group, friedel, n, list);
}

void Refl_Equivalents_Real(const Vec3f& h, const SpaceGroup_Type& group, bool friedel, int& n,
                           std::vector<Vec3f>& list) {
    equivalents(h, group, friedel, n, list);
}

bool Refl_Forbidden_Parity(const Hkl3& h, std::span<const float> v, int count) {
    if (count < 2 || v.size() < 3) return false;
    const float p = v[0] * static_cast<float>(h[0]) + v[1] * static_cast<float>(h[1]) + v[2] * static_cast<float>(h[2]);
    // Doubling turns a half-integer phase into an odd number. For v = (1/2,1/2,0), (1,0,0) gives 1
    // and is forbidden, while (1,1,0) gives 2 and is allowed. Comparing with 0 rather than 1 also
    // handles negative odd values.
    const long n = std::lround(2.0f * p);
    return n % 2 != 0;
}

int Refl_Max_Count(float smax, float volume, std::optional<float> smin, std::optional<int> m) {
    // Estimates the lattice points in a reciprocal sphere of radius 2 smax, with 5% added to the
    // outer sphere but not to the smin one. For smax 0.5 and volume 1000, x is 1.05 and the result
    // 4398; passing m = 48 reduces it to 183.
    float x = 8.0f * (smax * smax * smax) * 1.05f;
    if (smin) x -= 8.0f * (*smin * *smin * *smin);
    const double v = static_cast<double>(x) * 12.566370614359172 * static_cast<double>(volume) / 3.0;
    // Out-of-range sizes are clamped rather than converted with undefined behaviour.
    const double lim = 2147483647.0;
    int n = std::isfinite(v) ? static_cast<int>(std::clamp(std::trunc(v), -lim, lim)) : 0;
    if (m) n = static_cast<int>((2LL * n) / std::max(*m, 1));
    return n;
}

} // namespace TSML_Hkl_Tools
