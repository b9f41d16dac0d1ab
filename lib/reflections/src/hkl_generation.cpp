// Reflection list generation. The unique scan tests s first, then the asymmetric unit, and only
// then the absence and the multiplicity, so that high-symmetry groups visit few operators per triple.
#include "reflections/hkl_generation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "math/sorting.hpp"
#include "reflections/hkl_tests.hpp"
#include "reflections/reciprocal_asu.hpp"

using TSML_Symmetry::Rot3;

namespace TSML_Hkl_Tools {

namespace {

// What both scans produce, before the public functions copy it into their own reflection types.
// Keeping s here lets the sort work without computing it again.
struct Entry {
    Hkl3 h;
    int mult;
    float s;
};

// A box edge beyond this is a caller error (an infinite or absurd limit), not a scan to run.
constexpr int Max_Index = 100000;

// Puts the two limits in ascending order and, for a mode starting with r or R, converts spacings
// to s = 1/(2d), which swaps their roles: spacings 1 and 2 give smin = 0.25 and smax = 0.5. Any
// other mode, an empty one included, takes the values as s. A spacing of 0 makes smax infinite,
// for which Refl_Index_Maxima returns zeros and the list comes out empty.
void s_range(float v1, float v2, std::string_view mode, float& smin, float& smax) {
    float lo = std::min(v1, v2), hi = std::max(v1, v2);
    if (!mode.empty() && (mode[0] == 'r' || mode[0] == 'R')) {
        smin = 1.0f / (2.0f * hi);
        smax = 1.0f / (2.0f * lo);
    } else {
        smin = lo;
        smax = hi;
    }
}

// Refl_Is_Absent with the lattice's centring vectors tested first, then the operators grouped by
// rotation, those whose translation is a lattice vector left out (they never extinguish a reflection
// the centring leaves) and one translation kept per lattice coset: the same answer, with h R = h tested
// once per rotation, and no rotation at all for a centred symmorphic group.
struct Absence_Check {
    // Must be filled before the operators are looked at, since lattice_vector reads it.
    std::vector<Vec3f> centring; // the non-null centring vectors
    std::vector<std::pair<Rot3, std::vector<Vec3f>>> by_rotation;

    static bool whole(float x) { return std::fabs(x - std::round(x)) <= Refl_Tolerance; }
    // True for whole-number translations and for those that differ from a centring vector by whole
    // numbers. With the centring (1/2, 1/2, 0), the translation (-1/2, 1/2, 0) counts, because the
    // difference is (-1, 0, 0).
    bool lattice_vector(const Vec3f& t) const {
        if (whole(t[0]) && whole(t[1]) && whole(t[2])) return true;
        for (const Vec3f& c : centring)
            if (whole(t[0] - c[0]) && whole(t[1] - c[1]) && whole(t[2] - c[2])) return true;
        return false;
    }

    explicit Absence_Check(const SpaceGroup_Type& g) {
        for (const Vec3f& c : g.Centring_Vectors)
            if (!(whole(c[0]) && whole(c[1]) && whole(c[2]))) centring.push_back(c);
        // Bounded by the operators really stored, and by zero, so a multiplicity that disagrees
        // with the vector cannot index outside it.
        const int n = std::max(0, std::min(g.Multiplicity, static_cast<int>(g.Ops.size())));
        for (int i = 0; i < n; ++i) {
            const auto& op = g.Ops[static_cast<std::size_t>(i)];
            const Vec3f& t = op.Translation;
            if (lattice_vector(t)) continue;
            auto it = std::find_if(by_rotation.begin(), by_rotation.end(),
                                   [&](const auto& e) { return e.first == op.Rotation; });
            if (it == by_rotation.end()) {
                by_rotation.push_back({op.Rotation, {t}});
            } else if (std::none_of(it->second.begin(), it->second.end(), [&](const Vec3f& u) {
                           // Two translations of one rotation that differ by a lattice vector give
                           // the same verdict for any reflection the centring leaves, so the first
                           // is enough.
                           return lattice_vector({t[0] - u[0], t[1] - u[1], t[2] - u[2]});
                       })) {
                it->second.push_back(t);
            }
        }
    }
    // The phase shift h.t, in turns, must be a whole number for the reflection to survive. With t
    // = (0, 0, 1/2) and l = 3 it is 1.5, half a turn off, and the reflection is extinguished.
    static bool extinguishes(const Vec3f& t, float fh, float fk, float fl) {
        const float p = t[0] * fh + t[1] * fk + t[2] * fl;
        return std::fabs(p - std::round(p)) > Refl_Tolerance;
    }
    // The centring test has to come first: the constructor dropped translations on the ground that
    // centring has already been checked.
    bool absent(const Hkl3& h) const {
        const float fh = static_cast<float>(h[0]), fk = static_cast<float>(h[1]), fl = static_cast<float>(h[2]);
        for (const Vec3f& c : centring)
            if (extinguishes(c, fh, fk, fl)) return true;
        for (const auto& [R, ts] : by_rotation) {
            // Only an operator that maps h onto itself can cancel it. For a c glide normal to b, 1
            // 0 3 is unchanged and has h.t = 1.5, so it is absent; 1 1 3 becomes 1 -1 3 and is not
            // tested.
            if (Refl_Times_Matrix(h, R) != h) continue;
            for (const Vec3f& t : ts)
                if (extinguishes(t, fh, fk, fl)) return true;
        }
        return false;
    }
};

// Refl_Multiplicity by the stabiliser of h: its images under the reduced rotations (h and -h as one
// where Friedel pairs merge) are as many as the rotations over those that keep h (or turn it into -h),
// when the rotations, with their negatives where pairs merge, are a group whose first is the identity,
// as every built record's are. Otherwise Refl_Multiplicity itself.
struct Multiplicity_Count {
    std::vector<Rot3> rot;
    // The flag pairs means that h and -h count as one class; closed means that the shortcut in
    // "of" may be used. Both are fixed by the constructor.
    bool pairs = false, closed = false;

    static Rot3 product(const Rot3& a, const Rot3& b) {
        Rot3 c{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
        return c;
    }
    static Rot3 negated(const Rot3& a) {
        Rot3 c{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) c[i][j] = -a[i][j];
        return c;
    }

    // Each early return leaves closed false, which sends every later count to Refl_Multiplicity.
    // The friedel value must be the one later passed to "of", because pairs is not worked out
    // again there.
    Multiplicity_Count(const SpaceGroup_Type& g, bool friedel) {
        pairs = friedel || g.Centric_Code == 0 || g.Centric_Code == 2;
        const int n = std::max(0, std::min(g.Reduced_Op_Count, static_cast<int>(g.Ops.size())));
        for (int i = 0; i < n; ++i) rot.push_back(g.Ops[static_cast<std::size_t>(i)].Rotation);
        if (rot.empty() || rot.front() != TSML_Symmetry::Identity_Rotation) return;
        std::vector<Rot3> all = rot;
        if (pairs)
            for (const Rot3& r : rot) all.push_back(negated(r));
        // Rotations of a crystallographic group have entries -1, 0, 1: nine base-3 digits, one bit each.
        auto key = [](const Rot3& r) {
            // Reads the nine entries as base-3 digits after adding 1, so keys run from 0 to 19682
            // and differ for different matrices. The identity has digits 2 1 1 1 2 1 1 1 2 and key
            // 16484. An entry outside -1 to 1 gives -1, which both callers take as a refusal.
            int k = 0;
            for (const auto& row : r)
                for (int v : row) {
                    if (v < -1 || v > 1) return -1;
                    k = 3 * k + v + 1;
                }
            return k;
        };
        std::vector<bool> seen(19683, false);
        for (const Rot3& r : all) {
            const int k = key(r);
            // With pairs on, a repeat also arises when the list holds both a rotation and its
            // negative. The count by stabiliser would then be wrong, so the shortcut is given up.
            if (k < 0 || seen[std::size_t(k)]) return; // not such a rotation, or a repeat
            seen[std::size_t(k)] = true;
        }
        // Multiplies every pair and looks the product up. A finite set of invertible matrices
        // closed under the product is a group, which the division in "of" depends on.
        for (const Rot3& a : all)
            for (const Rot3& b : all) {
                const int k = key(product(a, b));
                if (k < 0 || !seen[std::size_t(k)]) return;
            }
        closed = true;
    }

    // Take the 24 proper rotations of m-3m with pairs on. For 1 0 0, four keep it and four reverse
    // it, so keep is 8, there are 24 / 8 = 3 images up to sign, and the result is 6. For 1 1 1,
    // keep is 3 + 3 and the result is 8.
    int of(const Hkl3& h, const SpaceGroup_Type& g, bool friedel) const {
        if (!closed) return Refl_Multiplicity(h, g, friedel);
        int keep = 0;
        const int minus = pairs ? 1 : 0;
        for (const Rot3& r : rot) {
            // h R, compared without branches (the outcome follows no pattern the predictor learns).
            const int k0 = h[0] * r[0][0] + h[1] * r[1][0] + h[2] * r[2][0];
            const int k1 = h[0] * r[0][1] + h[1] * r[1][1] + h[2] * r[2][1];
            const int k2 = h[0] * r[0][2] + h[1] * r[1][2] + h[2] * r[2][2];
            const int same = int(k0 == h[0]) & int(k1 == h[1]) & int(k2 == h[2]);
            const int opposite = int(k0 == -h[0]) & int(k1 == -h[1]) & int(k2 == -h[2]);
            // The bitwise or adds at most 1 per rotation, and minus masks out the reversed case
            // when h and -h are counted apart.
            keep += same | (minus & opposite);
        }
        const int images = static_cast<int>(rot.size()) / std::max(keep, 1);
        return pairs ? 2 * images : images;
    }
};

// The unique scan: at most capacity entries in scan order (h outermost, l innermost).
std::vector<Entry> unique_scan(const Cell_Type& cell, const SpaceGroup_Type& group, bool friedel, float smin,
                               float smax, std::int64_t capacity) {
    std::vector<Entry> out;
    if (capacity <= 0) return out;
    const auto mx = Refl_Index_Maxima(cell, smax);
    std::array<int, 3> mn{-mx[0], -mx[1], 0};
    const Asu_Class cls = Select_Asu_Class(group);
    const Absence_Check absence(group);
    const Multiplicity_Count multiplicity(group, friedel);
    // Without Friedel merging, -h may need an entry of its own, so the whole box is scanned.
    // Groups on rhombohedral axes get the whole box as well.
    if (!friedel || On_Rhombohedral_Axes(group)) {
        mn = {-mx[0], -mx[1], -mx[2]};
    } else {
        // Lower limits that cut the box for each class. They must still enclose the unit used by
        // Refl_In_Asu: a representative outside them would be missing from the list, with nothing
        // to signal it.
        switch (cls) {
        case Asu_Class::Triclinic: mn = {-mx[0], -mx[1], 0}; break;
        case Asu_Class::Mono_B:
        case Asu_Class::Mono_C: mn = {-mx[0], 0, 0}; break;
        case Asu_Class::Mono_A: mn = {0, -mx[1], 0}; break;
        case Asu_Class::Trig_3: mn = {0, -mx[1], 0}; break;
        case Asu_Class::Trig_31m: mn = {0, 0, -mx[2]}; break;
        case Asu_Class::None: mn = {-mx[0], -mx[1], 0}; break;
        default: mn = {0, 0, 0}; break;
        }
    }
    // Where the Laue class orders the indices of its unit (h >= k, and k >= l or h, k >= l in the cubic
    // classes) the triples outside that wedge, which the unit test refuses, are not visited: the same
    // list in the same order, for a sixth of the octant in m-3m.
    const bool wedge = friedel && !On_Rhombohedral_Axes(group);
    const bool k_to_h = wedge && (cls == Asu_Class::Cubic_m3m || cls == Asu_Class::Tetra_4mmm ||
                                  cls == Asu_Class::Hexa_6mmm);
    for (int h = mn[0]; h <= mx[0]; ++h)
        for (int k = mn[1]; k <= (k_to_h ? std::min(h, mx[1]) : mx[1]); ++k) {
            int l_hi = mx[2];
            // For h = 3 and k = 2 in m-3m, l stops at 2; in m-3 the stop is the smaller of h and
            // k. The box limit still applies through the outer min.
            if (wedge && cls == Asu_Class::Cubic_m3m) l_hi = std::min(l_hi, k);
            if (wedge && cls == Asu_Class::Cubic_m3) l_hi = std::min(l_hi, std::min(h, k));
            for (int l = mn[2]; l <= l_hi; ++l) {
                if (h == 0 && k == 0 && l == 0) continue;
                const Hkl3 t{h, k, l};
                const float s = Refl_Sin_Theta_Lambda(t, cell);
                // Written as a negated "inside" test so that a NaN s is rejected as well.
                if (!(s >= smin && s <= smax)) continue;
                const Hkl3 a = Refl_In_Asu(t, group);
                if (a != t) {
                    // Reached when t is not its own representative. It is kept only without
                    // Friedel merging, when the representative is exactly -t and the group does
                    // not relate the two: then both members of the pair are listed.
                    if (friedel || a != Hkl3{-h, -k, -l} || Refl_Equivalent(t, a, group, false)) continue;
                }
                if (absence.absent(t)) continue;
                // Tested before the push, so a full list ends the scan at the next accepted
                // triple. What remains is the first entries in scan order, not those with the
                // lowest s.
                if (static_cast<std::int64_t>(out.size()) + 1 > capacity) return out;
                out.push_back({t, multiplicity.of(t, group, friedel), s});
            }
        }
    return out;
}

// 1-based permutation ordering the entries by s, or the identity.
std::vector<int> permutation(const std::vector<Entry>& e, std::optional<bool> no_sort) {
    const int n = static_cast<int>(e.size());
    std::vector<int> p(e.size());
    for (int i = 0; i < n; ++i) p[static_cast<std::size_t>(i)] = i + 1;
    // An empty list returns here too, so SORT is not called with nothing to sort.
    if (no_sort.value_or(false) || n == 0) return p;
    std::vector<float> s(e.size());
    for (std::size_t i = 0; i < e.size(); ++i) s[i] = e[i].s;
    TSML_Maths::SORT(std::span<const float>(s), n, std::span<int>(p));
    return p;
}

// The capacity cuts the scan before the sort, so a list that was too small is ordered but may lack
// low-s reflections.
std::vector<Entry> sorted_unique(const Cell_Type& cell, const SpaceGroup_Type& group, bool friedel, float v1,
                                 float v2, std::string_view mode, std::int64_t capacity, std::optional<bool> no_sort) {
    float smin = 0.0f, smax = 0.0f;
    s_range(v1, v2, mode, smin, smax);
    std::vector<Entry> e = unique_scan(cell, group, friedel, smin, smax, capacity);
    const std::vector<int> p = permutation(e, no_sort);
    std::vector<Entry> out;
    out.reserve(e.size());
    for (int i : p) out.push_back(e[static_cast<std::size_t>(i - 1)]);
    return out;
}

std::vector<Entry> complete_scan(const Cell_Type& cell, const SpaceGroup_Type& group, float smin, float smax,
                                 std::int64_t capacity, std::optional<Loop_Order> order,
                                 std::optional<Index_Limits> limits) {
    std::vector<Entry> out;
    const auto mx = Refl_Index_Maxima(cell, smax);
    std::array<int, 3> lo{-mx[0], -mx[1], -mx[2]}, hi = mx;
    if (limits) {
        for (int i = 0; i < 3; ++i) {
            // The six limits are the three lower ones followed by the three upper ones. They
            // replace the box derived from smax, but the s range still filters. A lower limit
            // above its upper one leaves that loop empty.
            lo[i] = std::clamp((*limits)[i], -Max_Index, Max_Index);
            hi[i] = std::clamp((*limits)[i + 3], -Max_Index, Max_Index);
        }
    }
    // Lists the axes from fastest to slowest. The default 3, 2, 1 runs l innermost and h
    // outermost; 1, 2, 3 would do the reverse.
    Loop_Order o{3, 2, 1};
    if (order) {
        Loop_Order q = *order;
        // Sorting a copy is the permutation test: 2, 1, 3 sorts to 1, 2, 3 and is accepted, 1, 1,
        // 3 does not and is ignored.
        std::sort(q.begin(), q.end());
        if (q == Loop_Order{1, 2, 3}) o = *order; // anything else is no permutation: keep the default
    }
    const int outer = o[2] - 1, middle = o[1] - 1, inner = o[0] - 1;
    const Absence_Check absence(group);
    if (capacity <= 0) return out;
    Hkl3 t{};
    for (int a = lo[outer]; a <= hi[outer]; ++a) {
        t[outer] = a;
        for (int b = lo[middle]; b <= hi[middle]; ++b) {
            t[middle] = b;
            for (int c = lo[inner]; c <= hi[inner]; ++c) {
                t[inner] = c;
                if (t[0] == 0 && t[1] == 0 && t[2] == 0) continue;
                const float s = Refl_Sin_Theta_Lambda(t, cell);
                if (!(s >= smin && s <= smax)) continue;
                if (absence.absent(t)) continue;
                if (static_cast<std::int64_t>(out.size()) + 1 > capacity) return out;
                // The complete list holds h and -h separately, so the multiplicity is asked for
                // without Friedel merging.
                out.push_back({t, Refl_Multiplicity(t, group, false), s});
            }
        }
    }
    return out;
}

void fill_list(Hkl_Sf_List_Type& list, const std::vector<Entry>& e) {
    // Starting from a fresh list resets every field that is not set below.
    list = Hkl_Sf_List_Type{};
    list.Count = static_cast<int>(e.size());
    list.Reflections.resize(e.size());
    for (std::size_t i = 0; i < e.size(); ++i) {
        list.Reflections[i].Hkl = e[i].h;
        list.Reflections[i].Mult = e[i].mult;
        list.Reflections[i].S = e[i].s;
    }
}

// Transforms h as a row vector, h R, and shifts the phase by -360 h.t degrees. All reads of h come
// before new_h is written, so the caller may pass the same object for both.
template <class V> void apply_op(const V& h, float phase, const Sym_Oper_Type& op, V& new_h, float& new_phase) {
    const auto& R = op.Rotation;
    const auto& t = op.Translation;
    V r{};
    for (int j = 0; j < 3; ++j) r[j] = h[0] * R[0][j] + h[1] * R[1][j] + h[2] * R[2][j];
    const float ht = t[0] * static_cast<float>(h[0]) + t[1] * static_cast<float>(h[1]) + t[2] * static_cast<float>(h[2]);
    // The ten added turns are there because fmod keeps the sign of its first argument; the result
    // lies from 0 up to 360 as long as phase - 360 h.t is not below -3600. Phase 30 with h.t = 0.5
    // gives 3450, then 210.
    new_phase = std::fmod(phase - 360.0f * ht + 3600.0f, 360.0f);
    new_h = r;
}

} // namespace

// An index cannot exceed twice its cell length times smax; the added 1 is a margin against
// rounding. A length of 10 with smax 0.5 gives 11.
std::array<int, 3> Refl_Index_Maxima(const Cell_Type& cell, float smax) {
    std::array<int, 3> m{};
    for (int i = 0; i < 3; ++i) {
        const float x = 2.0f * cell.Lengths[i] * smax + 1.0f;
        // The clamp must come before the cast, because converting a float too large for int is
        // undefined. An infinite or NaN value gives 0.
        m[i] = std::isfinite(x) ? static_cast<int>(std::clamp(std::round(x), float(-Max_Index), float(Max_Index))) : 0;
    }
    return m;
}

// Takes the limits as s in either order, without a mode, and returns the entries in scan order.
std::vector<Hkl_Type> Refl_Unique_List(const Cell_Type& cell, const SpaceGroup_Type& group, bool friedel, float value1,
                                       float value2, std::int64_t capacity) {
    const std::vector<Entry> e =
        unique_scan(cell, group, friedel, std::min(value1, value2), std::max(value1, value2), capacity);
    std::vector<Hkl_Type> list;
    list.reserve(e.size());
    for (const Entry& x : e) list.push_back(Hkl_Type{x.h, x.mult, x.s, 0});
    return list;
}

void Refl_Unique_Array(const Cell_Type& cell, const SpaceGroup_Type& group, bool friedel, float value1,
                       float value2, int& count, std::span<Hkl_Type> reflections) {
    // Clears the whole span, so elements past the count hold default values. The span's size is
    // the capacity of the scan, which guarantees that the final copy fits.
    std::fill(reflections.begin(), reflections.end(), Hkl_Type{});
    const std::vector<Hkl_Type> list =
        Refl_Unique_List(cell, group, friedel, value1, value2, static_cast<std::int64_t>(reflections.size()));
    count = static_cast<int>(list.size());
    std::copy(list.begin(), list.end(), reflections.begin());
}

void Refl_Unique_Sorted(const Cell_Type& cell, const SpaceGroup_Type& group, bool friedel, float value1,
                        float value2, std::string_view mode, int& count, std::span<Hkl_Type> reflections,
                        std::optional<bool> no_sort) {
    std::fill(reflections.begin(), reflections.end(), Hkl_Type{});
    const std::vector<Entry> e = sorted_unique(cell, group, friedel, value1, value2, mode,
                                               static_cast<std::int64_t>(reflections.size()), no_sort);
    count = static_cast<int>(e.size());
    for (std::size_t i = 0; i < e.size(); ++i) reflections[i] = Hkl_Type{e[i].h, e[i].mult, e[i].s, 0};
}

// Only three fields of the first count elements are written. Other fields, and elements past the
// count, keep what the caller had there, unlike in Refl_Unique_Sorted.
void Refl_Unique_Sorted_Sf(const Cell_Type& cell, const SpaceGroup_Type& group, bool friedel, float value1,
                           float value2, std::string_view mode, int& count, std::span<Hkl_Sf_Type> reflections,
                           std::optional<bool> no_sort) {
    const std::vector<Entry> e = sorted_unique(cell, group, friedel, value1, value2, mode,
                                               static_cast<std::int64_t>(reflections.size()), no_sort);
    count = static_cast<int>(e.size());
    for (std::size_t i = 0; i < e.size(); ++i) {
        reflections[i].Hkl = e[i].h;
        reflections[i].Mult = e[i].mult;
        reflections[i].S = e[i].s;
    }
}

// A max_count of zero or less gives an empty list.
void Refl_Unique_Sf_List(const Cell_Type& cell, const SpaceGroup_Type& group, bool friedel, float value1,
                         float value2, std::string_view mode, int max_count, Hkl_Sf_List_Type& list,
                         std::optional<bool> no_sort) {
    list = Hkl_Sf_List_Type{};
    fill_list(list, sorted_unique(cell, group, friedel, value1, value2, mode, max_count, no_sort));
}

// The two limits are used as given and not put in order: smin above smax yields a count of 0.
void Refl_Array_Limits(const Cell_Type& cell, const SpaceGroup_Type& group, float smin, float smax, int& count,
                       std::span<Hkl_Type> reflections, std::optional<Loop_Order> order,
                       std::optional<Index_Limits> limits) {
    std::fill(reflections.begin(), reflections.end(), Hkl_Type{});
    const std::vector<Entry> e =
        complete_scan(cell, group, smin, smax, static_cast<std::int64_t>(reflections.size()), order, limits);
    count = static_cast<int>(e.size());
    for (std::size_t i = 0; i < e.size(); ++i) reflections[i] = Hkl_Type{e[i].h, e[i].mult, e[i].s, 0};
}

void Refl_Sf_List_Limits(const Cell_Type& cell, const SpaceGroup_Type& group, float smin, float smax, int& count,
                         Hkl_Sf_List_Type& list, std::optional<Loop_Order> order,
                         std::optional<Index_Limits> limits) {
    list = Hkl_Sf_List_Type{};
    const auto mx = Refl_Index_Maxima(cell, smax);
    // Room for the whole index box, so the capacity does not cut the scan short: maxima 2, 3 and 4
    // give 5 * 7 * 9 = 315. The 64-bit type holds the product even at the largest maxima, and the
    // cap keeps the count within int.
    std::int64_t capacity = 1;
    for (int m : mx) capacity *= 2LL * m + 1;
    capacity = std::min<std::int64_t>(capacity, 2147483647LL);
    fill_list(list, complete_scan(cell, group, smin, smax, capacity, order, limits));
    count = list.Count;
}

void Refl_Apply_Op(const Hkl3& h, float phase, const Sym_Oper_Type& op, Hkl3& new_h, float& new_phase) {
    apply_op(h, phase, op, new_h, new_phase);
}

void Refl_Apply_Op_Real(const Vec3f& h, float phase, const Sym_Oper_Type& op, Vec3f& new_h, float& new_phase) {
    apply_op(h, phase, op, new_h, new_phase);
}

} // namespace TSML_Hkl_Tools
