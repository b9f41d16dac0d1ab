// Orbits, multiplicities, stabilisers and lattice tests of positions under a space group.
#include "symmetry/orbits.hpp"

#include <algorithm>
#include <cmath>

#include "math/checked.hpp"
#include "math/fixed_text.hpp"
#include "math/tolerance.hpp"
#include "symmetry/lattices.hpp"
#include "real_matrix3.hpp"

namespace TSML_Symmetry {

namespace {

using real3::fold;

Vec3f minus(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

bool integral(const Vec3f& v) { return TSML_Maths::Is_Integral(std::span<const float>(v.data(), 3)); }

// Operators a record really holds: never more than its arrays.
int op_count(const SpaceGroup_Type& g) {
    return std::max(0, std::min<int>(g.Multiplicity, static_cast<int>(g.Ops.size())));
}

// The counts compare within this, whatever the library tolerance.
constexpr float Count_Tolerance = 0.001f;

bool integral_within(const Vec3f& v, float tolerance) {
    for (float c : v) {
        int m = 0;
        if (!Tessera::nint32_checked(double(c), m) || std::fabs(float(m) - c) > tolerance) return false;
    }
    return true;
}

bool lattice_vector_within(const Vec3f& v, const SpaceGroup_Type& g, float tolerance) {
    if (integral_within(v, tolerance)) return true;
    const int n = std::min<int>(g.Lattice_Count, static_cast<int>(g.Centring_Vectors.size()));
    for (int k = 1; k < n; ++k)
        if (integral_within(minus(v, g.Centring_Vectors[static_cast<std::size_t>(k)]), tolerance)) return true;
    return false;
}

// Distinct folded images of x modulo the group's lattice, x itself first: for an operator list that
// need not be a group.
int distinct_images(const Vec3f& x, const SpaceGroup_Type& g) {
    std::vector<Vec3f> list{x};
    const int n = op_count(g);
    for (int k = 1; k < n; ++k) {
        const Vec3f y = fold(Transform_Point(g.Ops[static_cast<std::size_t>(k)], x));
        const bool seen = std::any_of(list.begin(), list.end(),
                                      [&](const Vec3f& p) { return lattice_vector_within(minus(p, y), g, Count_Tolerance); });
        if (!seen) list.push_back(y);
    }
    return static_cast<int>(list.size());
}

// |d - nearest whole number| within the tolerance, for d of a 32-bit range as integral_within takes it.
inline bool whole_within(float d, float tolerance) {
    const float a = std::fabs(d);
    if (!(a < 2.0e9f)) return false;
    // Below 2^22 the nearest whole number by adding and taking off 1.5 x 2^23 (whose neighbours are
    // whole numbers apart): rint's value, without its call.
    const float r = a < 4194304.0f ? (d + 12582912.0f) - 12582912.0f : std::rint(d);
    return std::fabs(d - r) <= tolerance;
}

// The number of operators (centring copies included) that map x onto itself or a whole-cell image:
// the order of the site's stabiliser in the group modulo whole cells. Most operators fail on their
// first row.
int stabiliser_order(const Vec3f& x, const SpaceGroup_Type& g) {
    const int n = op_count(g);
    int fixed = 0;
    for (int k = 0; k < n; ++k) {
        const Sym_Oper_Type& op = g.Ops[static_cast<std::size_t>(k)];
        bool on = true;
        for (int i = 0; i < 3 && on; ++i) {
            const auto& R = op.Rotation[static_cast<std::size_t>(i)];
            const float y = float(R[0]) * x[0] + float(R[1]) * x[1] + float(R[2]) * x[2] + op.Translation[static_cast<std::size_t>(i)];
            on = whole_within(y - x[static_cast<std::size_t>(i)], Count_Tolerance);
        }
        if (on) ++fixed;
    }
    return fixed;
}

} // namespace

bool Is_Lattice_Vector(const Vec3f& v, std::string_view letter) { return Is_Lattice_Vector(v, letter, Work_State); }

bool Is_Lattice_Vector(const Vec3f& v, std::string_view letter, const Symmetry_Work_State& State) {
    if (integral(v)) return true;
    const std::string_view l = Tessera::trim_view(letter);
    if (l.size() != 1) return false;
    if (l[0] == 'Z') {
        const int n = std::min(State.Work_Lattice_Count, Max_Lattice_Points);
        for (int k = 1; k < n; ++k)
            if (integral(minus(v, State.Work_Centring_Vectors[static_cast<std::size_t>(k)]))) return true;
        return false;
    }
    const std::span<const Vec3f> table = Centring_Table_Of(l[0]);
    for (std::size_t k = 1; k < table.size(); ++k)
        if (integral(minus(v, table[k]))) return true;
    return false;
}

bool Is_Lattice_Vector(const Vec3f& v, const SpaceGroup_Type& group) {
    if (integral(v)) return true;
    const int n = std::min<int>(group.Lattice_Count, static_cast<int>(group.Centring_Vectors.size()));
    for (int k = 1; k < n; ++k)
        if (integral(minus(v, group.Centring_Vectors[static_cast<std::size_t>(k)]))) return true;
    return false;
}

// A group's orbit modulo whole cells has Multiplicity / |stabiliser| points: one pass over the
// operators. A fixed list need not be a group, and a count that does not divide marks a record that is
// none: those are counted image by image.
int Site_Multiplicity(const Vec3f& x, const SpaceGroup_Type& group) {
    // The library tolerance is left at its default, as callers expect; it is written only when it differs.
    if (TSML_Maths::Global_Tolerance != 1.0E-5f) TSML_Maths::Set_Default_Tolerance();
    const int n = op_count(group);
    if (n < 2) return group.Lattice_Count;
    if (!Tessera::fixed_equal(group.Setting_Choice.view(), "Fixed") && group.Lattice_Count >= 1) {
        const int fixed = stabiliser_order(x, group);
        if (fixed >= 1 && n % fixed == 0 && (n / fixed) % group.Lattice_Count == 0) return n / fixed;
    }
    return distinct_images(x, group) * group.Lattice_Count;
}

float Site_Occupancy_Fraction(const Vec3f& x, const SpaceGroup_Type& group) {
    const float m = static_cast<float>(Site_Multiplicity(x, group));
    return m / static_cast<float>(group.Multiplicity);
}

void Orbit_Of_Point(const Vec3f& x, const SpaceGroup_Type& group, int& count, std::vector<Vec3f>& orbit,
                    std::vector<int>* Op_Numbers, bool Lattice, bool Centring, bool No_Reduction) {
    const int n = op_count(group);
    const std::size_t room = static_cast<std::size_t>(std::max(n, 1));
    orbit.assign(room, Vec3f{});
    if (Op_Numbers) Op_Numbers->assign(room, 0);
    orbit[0] = x;
    if (Op_Numbers) (*Op_Numbers)[0] = 1;
    count = 1;
    for (int k = 1; k < n; ++k) {
        Vec3f y = Transform_Point(group.Ops[static_cast<std::size_t>(k)], x);
        if (!No_Reduction) y = fold(y);
        bool seen = false;
        for (int j = 0; j < count && !seen; ++j) {
            const Vec3f d = minus(orbit[static_cast<std::size_t>(j)], y);
            // Without the lattice switch the comparison letter is P: whole translations only.
            seen = Lattice ? Is_Lattice_Vector(d, group) : integral(d);
        }
        if (seen) continue;
        orbit[static_cast<std::size_t>(count)] = y;
        if (Op_Numbers) (*Op_Numbers)[static_cast<std::size_t>(count)] = k + 1;
        ++count;
    }
    if (Centring)
        for (int j = 0; j < count; ++j)
            for (float& c : orbit[static_cast<std::size_t>(j)])
                if (c >= 0.5f) c -= 1.0f;
}

void Orbit_Of_Point_Ops(const Vec3f& x, const SpaceGroup_Type& group, std::span<const int> Operator_List,
                        int& count, std::vector<Vec3f>& orbit, std::vector<int>& classes, bool Primitive) {
    const int n = op_count(group);
    auto same = [&](const Vec3f& a, const Vec3f& b) {
        const Vec3f d = minus(a, b);
        return Primitive ? integral(d) : Is_Lattice_Vector(d, group);
    };
    const std::size_t room = static_cast<std::size_t>(std::max(n, 1));
    orbit.assign(room, Vec3f{});
    classes.assign(room, 0);
    orbit[0] = x;
    count = 1;
    for (int k = 1; k < n; ++k) {
        const Vec3f y = fold(Transform_Point(group.Ops[static_cast<std::size_t>(k)], x));
        bool seen = false;
        for (int j = 0; j < count && !seen; ++j) seen = same(orbit[static_cast<std::size_t>(j)], y);
        if (!seen) orbit[static_cast<std::size_t>(count++)] = y;
    }
    // The subgroup's operators: up to the first 0, never more than Multiplicity, only existing ones.
    std::vector<int> list;
    for (std::size_t i = 0; i < Operator_List.size() && static_cast<int>(i) < n; ++i) {
        if (Operator_List[i] == 0) break;
        if (Operator_List[i] >= 1 && Operator_List[i] <= n) list.push_back(Operator_List[i]);
    }
    int c = 1;
    for (int j = 0; j < count; ++j) {
        if (classes[static_cast<std::size_t>(j)] != 0) continue;
        for (const int op : list) {
            const Vec3f y =
                fold(Transform_Point(group.Ops[static_cast<std::size_t>(op - 1)], orbit[static_cast<std::size_t>(j)]));
            for (int i = 0; i < count; ++i)
                if (classes[static_cast<std::size_t>(i)] == 0 && same(orbit[static_cast<std::size_t>(i)], y)) {
                    classes[static_cast<std::size_t>(i)] = c;
                    break;
                }
        }
        ++c;
    }
}

void Site_Stabilizer(const Vec3f& x, const SpaceGroup_Type& group, int& count, std::vector<int>& Operators,
                     std::vector<Vec3f>& Translations) {
    const int n = op_count(group);
    const std::size_t room = static_cast<std::size_t>(std::max(n, 1));
    Operators.assign(room, 0);
    Translations.assign(room, Vec3f{});
    Operators[0] = 1;
    count = 1;
    // Each image once; the translations then only shift the comparison.
    std::vector<Vec3f> images(room);
    for (int op = 1; op < n; ++op) images[static_cast<std::size_t>(op)] = Transform_Point(group.Ops[static_cast<std::size_t>(op)], x);
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            for (int k = -1; k <= 1; ++k) {
                const Vec3f l{static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)};
                for (int op = 1; op < n; ++op) {
                    const Vec3f& y = images[static_cast<std::size_t>(op)];
                    const float s = std::fabs(y[0] - x[0] + l[0]) + std::fabs(y[1] - x[1] + l[1]) +
                                    std::fabs(y[2] - x[2] + l[2]);
                    // Each operator fixes x for one translation at most, so the arrays never overflow;
                    // the guard only keeps a degenerate record from writing past them.
                    if (s <= 0.0004f && count < static_cast<int>(room)) {
                        Operators[static_cast<std::size_t>(count)] = op + 1;
                        Translations[static_cast<std::size_t>(count)] = l;
                        ++count;
                    }
                }
            }
}

void Lattice_Letter_Of_Vectors(int count, std::span<const Vec3f> vectors, char& letter) {
    if (count >= 4) {
        letter = 'Z';
        return;
    }
    const int n = std::min<int>(count, static_cast<int>(vectors.size()));
    if (n <= 0) {
        letter = 'P';
        return;
    }
    std::array<bool, 5> mark{}; // A B C I R
    for (int k = 0; k < n; ++k) {
        std::array<int, 3> v{};
        for (int i = 0; i < 3; ++i)
            if (!Tessera::nint32_checked(12.0 * vectors[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)],
                                         v[static_cast<std::size_t>(i)])) {
                letter = 'Z';
                return;
            }
        const auto row = std::find(Centring_Twelfths.begin(), Centring_Twelfths.end(), v);
        if (row == Centring_Twelfths.end()) {
            letter = 'Z';
            return;
        }
        mark[static_cast<std::size_t>(std::min<std::ptrdiff_t>(row - Centring_Twelfths.begin(), 4))] = true;
    }
    if (int(mark[0]) + int(mark[1]) + int(mark[2]) >= 2) {
        letter = 'F';
        return;
    }
    letter = 'P';
    static constexpr char letters[] = "ABCIR";
    for (std::size_t i = 0; i < 5; ++i)
        if (mark[i]) letter = letters[i];
}

} // namespace TSML_Symmetry
