// Reduction of a full magnetic operator list to representatives and the canonical rebuild. The
// identity must be unprimed, a 1' in the list makes a grey group, and the centrosymmetry codes are
// the record's own (0 acentric, 1 off the origin, 2 at the origin).
#include "magnetic/magsym_from_ops.hpp"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "magsym_support.hpp"
#include "math/fortran_format.hpp"

namespace TSML_Mag_Structures {

using namespace Support;
using TSML_Symmetry::Identity_Rotation;

// True if t is a lattice vector or differs by one from a vector of the list. k is the place of the
// match counted from 1, and 0 for a lattice vector or no match, so k alone does not tell success.
// With (0.5,0.5,0) in the list, (0.5,0.5,1) differs by (0,0,1) and gives k = 1.
bool Is_Known_Translation(const Vec3f& t, std::span<const Vec3f> list, int n, int& k) {
    k = 0;
    if (Is_Integral_Vector(t)) return true;
    const int m = std::min<int>(n, static_cast<int>(list.size()));
    for (int i = 0; i < m; ++i) {
        const Vec3f d{t[0] - list[i][0], t[1] - list[i][1], t[2] - list[i][2]};
        if (Is_Integral_Vector(d)) {
            k = i + 1;
            return true;
        }
    }
    return false;
}

namespace {

constexpr float Zero_Translation = 1.0E-4f;

// Operator, magnetic part and both texts share one index, so they are always exchanged together.
void Swap_Ops(Magnetic_Space_Group_Type& g, std::size_t a, std::size_t b) {
    std::swap(g.ops[a], g.ops[b]);
    std::swap(g.mag_ops[a], g.mag_ops[b]);
    std::swap(g.op_texts[a], g.op_texts[b]);
    std::swap(g.mag_op_texts[a], g.mag_op_texts[b]);
}

// A lattice vector is known even when the list is empty; the grey-group test relies on this.
bool Known(const Vec3f& t, const std::vector<Vec3f>& list) {
    int k = 0;
    return Is_Known_Translation(t, list, static_cast<int>(list.size()), k);
}

} // namespace

// Sorts the operators, finds translations and inversions, marks those that follow from others, and
// rebuilds the list from the representatives left. The order is representatives, their inverted
// copies, anti-translated copies, centred copies. The list is changed in place, so after an error
// g may be sorted but not rebuilt.
void Msg_Canonical_Order(Magnetic_Space_Group_Type& g, bool keep_type, bool mxyz) {
    const int n = std::max(0, g.multiplicity);
    // All four arrays must hold at least n entries, since everything below indexes them without
    // further tests. An empty group is refused too.
    if (static_cast<int>(g.ops.size()) < n || static_cast<int>(g.mag_ops.size()) < n ||
        static_cast<int>(g.op_texts.size()) < n || static_cast<int>(g.mag_op_texts.size()) < n || n == 0) {
        Err_Mag_Structures.set(" The operator arrays do not hold the multiplicity of the group");
        return;
    }
    // Type 1 is the starting value; step 6 raises it when it finds primed operators.
    if (!keep_type) g.magnetic_type = 1;

    // 1. Order by |t|; a stable sort keeps the given order among equals.
    std::vector<int> order(n);
    // order holds old indexes. Because the pair search marks the later operator, sorting by
    // translation makes the one with the shorter translation the representative.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return Abs_Sum(g.ops[a].Translation) < Abs_Sum(g.ops[b].Translation); });
    {
        // The arrays are copied because the loop overwrites places it still has to read from.
        auto ops = g.ops;
        auto mops = g.mag_ops;
        auto t1 = g.op_texts;
        auto t2 = g.mag_op_texts;
        for (int i = 0; i < n; ++i) {
            g.ops[i] = ops[order[i]];
            g.mag_ops[i] = mops[order[i]];
            g.op_texts[i] = t1[order[i]];
            g.mag_op_texts[i] = t2[order[i]];
        }
    }

    // 2. The identity: unit rotation, zero translation and no time inversion.
    int id = -1;
    for (int i = 0; i < n && id < 0; ++i)
        if (g.ops[i].Rotation == Identity_Rotation && Abs_Sum(g.ops[i].Translation) < Zero_Translation &&
            Theta(g.mag_ops[i]) == 1)
            id = i;
    if (id < 0) {
        Err_Mag_Structures.set("The identity operator is not provided in the mCIF file");
        return;
    }
    if (id != 0) Swap_Ops(g, 0, static_cast<std::size_t>(id));
    // Written out exactly, so a translation residue below the tolerance does not spread to the
    // generated operators.
    g.ops[0] = {Identity_Rotation, {0.0f, 0.0f, 0.0f}};
    g.mag_ops[0] = {Identity_Rotation, 1.0f};
    g.op_texts[0] = "x,y,z";
    g.mag_op_texts[0] = "mx,my,mz";

    // 3. A primed inversion at the origin goes to position 2.
    for (int i = 1; i < n; ++i)
        if (g.ops[i].Rotation == TSML_Symmetry::Inversion_Rotation &&
            Abs_Sum(g.ops[i].Translation) < Zero_Translation && Theta(g.mag_ops[i]) < 0) {
            if (n > 1) {
                Swap_Ops(g, 1, static_cast<std::size_t>(i));
                g.ops[1] = {TSML_Symmetry::Inversion_Rotation, {0.0f, 0.0f, 0.0f}};
                // Inversion leaves an axial moment unchanged and the prime reverses it, so the
                // moment matrix is minus the unit matrix.
                g.mag_ops[1] = {TSML_Symmetry::Inversion_Rotation, -1.0f};
                g.op_texts[1] = "-x,-y,-z";
                g.mag_op_texts[1] = "-mx,-my,-mz";
            }
            break;
        }
    Err_Mag_Structures.Err_Flag = false;

    // 5. Pure translations.
    std::vector<char> marked(n, 0);
    std::vector<Vec3f> centring, anti;
    bool primed = false;
    // Starts behind the identity, so the zero translation is not collected as a centring.
    for (int i = 1; i < n; ++i) {
        if (Theta(g.mag_ops[i]) < 0) primed = true;
        if (g.ops[i].Rotation == Identity_Rotation) {
            marked[i] = 1;
            (Theta(g.mag_ops[i]) == 1 ? centring : anti).push_back(g.ops[i].Translation);
        }
    }
    // 6. Lattice fields and the magnetic type.
    g.num_centring = static_cast<int>(centring.size()) + 1;
    g.centring_vectors.assign(1, Vec3f{0.0f, 0.0f, 0.0f});
    g.centring_vectors.insert(g.centring_vectors.end(), centring.begin(), centring.end());
    const int nc = static_cast<int>(centring.size());
    const int na = static_cast<int>(anti.size());
    if (na > 0) {
        g.num_anticentring = na;
        g.anticentring_vectors = anti;
    } else {
        g.num_anticentring = 0;
        g.anticentring_vectors.clear();
    }
    if (!keep_type) {
        if (na > 0) {
            // 1' itself (an anti-translation on the lattice) makes a grey group.
            bool grey = false;
            // An anti-translation (0,0,0) is a lattice vector, so the group is grey, type 2. With
            // (0,0,0.5) alone it is type 4.
            for (const auto& a : anti)
                if (Known(a, centring)) grey = true;
            g.magnetic_type = grey ? 2 : 4;
        } else if (primed) {
            // Primed operators without a primed translation give type 3.
            g.magnetic_type = 3;
        }
    }

    // 7. Inversions.
    std::vector<int> unprimed_inv, primed_inv;
    for (int i = 1; i < n; ++i)
        if (g.ops[i].Rotation == TSML_Symmetry::Inversion_Rotation)
            (Theta(g.mag_ops[i]) == 1 ? unprimed_inv : primed_inv).push_back(i);
    // An inversion off the origin is remembered here, and one at the origin replaces it below. The
    // value is -1 or at least 1, since index 0 is the identity.
    int e = unprimed_inv.empty() ? -1 : unprimed_inv.front();
    bool at_origin = false;
    for (int i : unprimed_inv)
        if (Abs_Sum(g.ops[i].Translation) < Zero_Translation) {
            e = i;
            marked[i] = 1;
            at_origin = true;
            break;
        }
    // 8. Primed inversions off the origin that are copies.
    for (int i : primed_inv)
        if (Abs_Sum(g.ops[i].Translation) >= Zero_Translation &&
            (Known(g.ops[i].Translation, centring) || Known(g.ops[i].Translation, anti)))
            marked[i] = 1;
    // 9. Pairs of equivalent operators. The identity takes part too: in a grey group the primed
    // inversion at the origin is the product of 1' and the inversion.
    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j) {
            if (marked[j]) continue;
            const auto& ti = g.ops[i].Translation;
            const auto& tj = g.ops[j].Translation;
            if (g.ops[j].Rotation == g.ops[i].Rotation) {
                // The same rotation with translations that differ by a known vector is a copy:
                // (0,0,0.5) and (0.5,0.5,0.5) under the centring (0.5,0.5,0).
                const Vec3f d{tj[0] - ti[0], tj[1] - ti[1], tj[2] - ti[2]};
                if (Known(d, centring) || Known(d, anti)) marked[j] = 1;
            } else if (at_origin && g.ops[j].Rotation == Negated(g.ops[i].Rotation)) {
                const auto& te = g.ops[e].Translation;
                // Operator i followed by the inversion has the rotation negated and the
                // translation te - ti. So j is that product when te - ti - tj is a known
                // translation, an anti-translation if the two time inversions differ.
                const Vec3f d{te[0] - tj[0] - ti[0], te[1] - tj[1] - ti[1], te[2] - tj[2] - ti[2]};
                if (Theta(g.mag_ops[j]) == Theta(g.mag_ops[i]) ? Known(d, centring) : Known(d, anti))
                    marked[j] = 1;
            }
        }
    // 10. Representatives.
    std::vector<int> reps;
    for (int i = 0; i < n; ++i)
        if (!marked[i]) reps.push_back(i);
    const int ng = static_cast<int>(reps.size());
    const int factor = at_origin ? 2 : 1;
    // Representatives times translations times centre must give back the multiplicity: 4
    // representatives, one centring, two anti-translations and a centre give 4 * 4 * 2 = 32. Any
    // other result means the list is not consistent, and the rebuild is not attempted.
    const long long expected = static_cast<long long>(ng) * (na + nc + 1) * factor;
    if (expected != n) {
        Err_Mag_Structures.set(" Warning! Multip=" + Tessera::fmt_I(n, 4) + " Calculated Multip: " +
                               Tessera::fmt_I(expected, 4));
        return;
    }
    // 11. Rebuild.
    std::vector<Sym_Oper_Type> ops;
    std::vector<Mag_Oper_Type> mops;
    ops.reserve(n);
    mops.reserve(n);
    for (int i : reps) {
        ops.push_back(g.ops[i]);
        mops.push_back(g.mag_ops[i]);
    }
    g.num_reduced_ops = ng;
    g.centre_at = {0.0f, 0.0f, 0.0f};
    if (at_origin) {
        g.centred = 2;
        g.centrosymmetry = Centro_Text_At_Origin;
        for (int i = 0; i < ng; ++i) {
            const auto& t = ops[i].Translation;
            // The moment matrix is copied unchanged beside the negated rotation, as inversion does
            // not act on an axial vector.
            ops.push_back({Negated(ops[i].Rotation), Fold({-t[0], -t[1], -t[2]})});
            mops.push_back(mops[i]);
        }
    } else if (e > 0) {
        g.centred = 1;
        g.centrosymmetry = Centro_Text_Off_Origin;
        const auto& t = g.ops[e].Translation;
        // The inversion -x + t leaves the point t / 2 in place: t = (0.5,0,0) puts the centre at
        // (0.25,0,0).
        g.centre_at = {0.5f * t[0], 0.5f * t[1], 0.5f * t[2]};
    } else {
        g.centred = 0;
        g.centrosymmetry = Centro_Text_Acentric;
    }
    // Taken before the loops that append, so each translation acts on the base block only.
    const std::size_t base = ops.size();
    for (const auto& a : anti)
        for (std::size_t w = 0; w < base; ++w) {
            const auto& t = ops[w].Translation;
            ops.push_back({ops[w].Rotation, Fold({t[0] + a[0], t[1] + a[1], t[2] + a[2]})});
            mops.push_back({Negated(mops[w].moment_rot), -mops[w].phase});
        }
    for (const auto& c : centring)
        for (std::size_t w = 0; w < base; ++w) {
            const auto& t = ops[w].Translation;
            ops.push_back({ops[w].Rotation, Fold({t[0] + c[0], t[1] + c[1], t[2] + c[2]})});
            mops.push_back(mops[w]);
        }
    // 12. Texts (the count always matches once step 10 has passed).
    for (int i = 0; i < n; ++i) {
        g.ops[i] = ops[i];
        g.mag_ops[i] = mops[i];
        // The texts are written anew from the rebuilt matrices, and mxyz chooses the moment
        // letters.
        Set_Op_Texts(g, static_cast<std::size_t>(i), mxyz);
    }
}

// For a plain operator list the magnetic type is deduced, and the moment texts use mx,my,mz.
void Msg_From_Operator_List(Magnetic_Space_Group_Type& group) { Msg_Canonical_Order(group, false, true); }

} // namespace TSML_Mag_Structures
