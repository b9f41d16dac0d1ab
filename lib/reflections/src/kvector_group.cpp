// Building the group of a propagation vector. Only the rotations of G0 act on k; the operators
// visited are the reduced set and, for a centric group, its products with the inversion.
#include "reflections/kvector_group.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/tolerance.hpp"
#include "reflections/hkl_tests.hpp"
#include "symmetry/construction.hpp"

namespace TSML_Kvectors {

namespace {

// Splits the operators of a space group by what they do to a propagation vector k. Operators
// giving a vector equivalent to k form the little group; the others are sorted into cosets, one
// for each arm of the star. Equivalence means differing by a lattice vector, which depends on the
// centring letter. Build_Group_K fills the Group_K_Type that K_Equiv_In_Gk and
// Group_K_To_SpaceGroup then read, so it has to run first. Operator numbers are 1-based
// throughout, and 0 marks an empty slot.
bool lattice_vector(const Vec3f& H, std::string_view lattice) {
    if (!TSML_Maths::Is_Integral(std::span<const float>(H.data(), 3))) return false;
    const long h1 = std::lround(H[0]), h2 = std::lround(H[1]), h3 = std::lround(H[2]);
    const char c = lattice.empty() ? ' ' : lattice[0];
    switch (c) {
    case 'P': case 'p': return true;
    case 'A': case 'a': return (h2 + h3) % 2 == 0;
    case 'B': case 'b': return (h1 + h3) % 2 == 0;
    case 'C': case 'c': return (h1 + h2) % 2 == 0;
    case 'I': case 'i': return (h1 + h2 + h3) % 2 == 0;
    // For example (-1,1,1) gives 1 + 1 + 1 = 3 and passes, while (1,0,0) gives -1 and fails.
    case 'R': case 'r': return (h2 + h3 - h1) % 3 == 0;
    case 'F': case 'f': return (h1 + h2) % 2 == 0 && (h1 + h3) % 2 == 0 && (h2 + h3) % 2 == 0;
    // An unknown or empty lattice letter makes no vector a lattice vector, so even identical
    // k-vectors then compare as not equivalent.
    default: return false;
    }
}

// There is no range check here, so callers must keep op between 1 and the size of Ops.
Vec3f times(const Vec3f& k, const SpaceGroup_Type& g, int op) {
    return TSML_Hkl_Tools::Refl_Times_Matrix_Real(k, g.Ops[static_cast<std::size_t>(op - 1)].Rotation);
}

std::string text_of(const SpaceGroup_Type& g, int op) {
    if (op < 1 || op > static_cast<int>(g.Op_Texts.size())) return {};
    return g.Op_Texts[static_cast<std::size_t>(op - 1)].trimmed();
}

} // namespace

bool K_Equiv(const Vec3f& h, const Vec3f& k, std::string_view lattice) {
    return lattice_vector({h[0] - k[0], h[1] - k[1], h[2] - k[2]}, lattice);
}

bool K_Equiv_Minus_K(const Vec3f& k, std::string_view lattice) {
    // k and -k differ by 2k. For k = (1/2,0,0) that is (1,0,0), a lattice vector for P but not for
    // I.
    return lattice_vector({2.0f * k[0], 2.0f * k[1], 2.0f * k[2]}, lattice);
}

void Build_Group_K(const Vec3f& k, const SpaceGroup_Type& G0, Group_K_Type& group, std::optional<bool> extended) {
    // This overload uses the shared Coset_Fill as its counters, so each call overwrites what the
    // previous one left there.
    Build_Group_K(Coset_Fill, k, G0, group, extended);
}

void Build_Group_K(Coset_Fill_Type& coset_fill, const Vec3f& k, const SpaceGroup_Type& G0, Group_K_Type& group,
                   std::optional<bool> extended) {
    // The result is overwritten before the inputs are read, so k and G0 must not refer to parts of
    // group.
    group = Group_K_Type{};
    // Each counter holds the last filled row of its coset column. It starts at 1 because row 1
    // belongs to the operator that created the arm.
    coset_fill.fill(1);
    group.G0 = G0;
    group.little_op(1) = 1;
    // The little_op table is filled from both ends: little group operators upwards from 1, arm
    // representatives downwards from 192. Arm s sits at 193 - s, so the identity stands for arm 1
    // here.
    group.little_op(192) = 1;
    group.Little_Count = 1;
    group.Star_Count = 1;
    group.Star[0] = k;
    group.Minus_K_Equivalent = true;
    const std::string L(G0.Lattice_Letter.view());
    const Vec3f mk{-k[0], -k[1], -k[2]};
    const int held = static_cast<int>(G0.Ops.size());
    const int nop = std::clamp(G0.Reduced_Op_Count, 0, 24);
    int N = 0;
    if (G0.Centric_Code == 1) {
        group.Minus_K_In_Star = false;
        N = std::min(nop, held);
        // Without an inversion to rely on, -k belongs to the star only if one of the reduced
        // rotations produces it.
        for (int i = 1; i <= N; ++i)
            if (K_Equiv(times(k, G0, i), mk, L)) group.Minus_K_In_Star = true;
        if (!group.Minus_K_In_Star) group.Minus_K_Equivalent = false;
    } else {
        group.Minus_K_In_Star = true;
        N = std::min(2 * nop, held);
        // Operator nop + 1, the first of the second half, is taken as the inversion itself, so its
        // image of k is -k. The order of Ops matters here.
        if (nop + 1 <= held && !K_Equiv(times(k, G0, nop + 1), k, L)) group.Minus_K_Equivalent = false;
    }
    for (int i = 2; i <= N; ++i) {
        const Vec3f h = times(k, G0, i);
        if (K_Equiv(h, k, L)) {
            ++group.Little_Count;
            group.little_op(group.Little_Count) = i;
            group.coset(group.Little_Count, 1) = i;
            continue;
        }
        bool found = false;
        for (int j = 1; j <= group.Star_Count; ++j)
            if (K_Equiv(h, group.arm(j), L)) {
                // The operator leads to an arm already known, so it goes in the next free row of
                // that arm's column.
                int& fill = coset_fill[static_cast<std::size_t>(j - 1)];
                ++fill;
                group.coset(fill, j) = i;
                found = true;
                break;
            }
        if (found) continue;
        // No arm matched, so this image opens one. The second arm, for example, stores its
        // operator at little_op(191) and in row 1 of column 2.
        const int s = ++group.Star_Count;
        group.Star[static_cast<std::size_t>(s - 1)] = h;
        group.little_op(193 - s) = i;
        group.coset(1, s) = i;
    }
    // Giving extended is what enables this step, whatever its value. The coset that takes k to -k
    // is appended behind the little group, so 4 little operators in slots 1 to 4 are followed by
    // the coset from slot 5.
    if (extended && !group.Minus_K_Equivalent && group.Minus_K_In_Star) {
        for (int j = 2; j <= group.Star_Count; ++j) {
            if (!K_Equiv(group.arm(j), mk, L)) continue;
            for (int r = 1; r <= Max_Arms && group.coset(r, j) != 0; ++r)
                group.little_op(group.Little_Count + r) = group.coset(r, j);
            break;
        }
    }
}

bool K_Equiv_In_Gk(const Vec3f& h, const Vec3f& k, const Group_K_Type& group, std::optional<bool> friedel) {
    // The opposite sign counts only if friedel is true, k is equivalent to -k and the centric code
    // is not 2.
    const bool minus = friedel.value_or(false) && group.G0.Centric_Code != 2 && group.Minus_K_Equivalent;
    const int n = std::min(group.Little_Count, 48);
    for (int i = 1; i <= n; ++i) {
        const int op = group.little_op(i);
        if (op < 1 || op > static_cast<int>(group.G0.Ops.size())) continue;
        const Vec3f hp = times(h, group.G0, op);
        // The comparison is direct, with no lattice vector allowed between the two, unlike
        // K_Equiv.
        if (TSML_Hkl_Tools::Refl_Same_Real(hp, k)) return true;
        if (minus && TSML_Hkl_Tools::Refl_Same_Real({-hp[0], -hp[1], -hp[2]}, k)) return true;
    }
    return false;
}

void Group_K_To_SpaceGroup(const Group_K_Type& group, SpaceGroup_Type& result, std::optional<bool> extended) {
    TSML_Symmetry::Reset_SpaceGroup(result);
    std::vector<std::string> texts;
    const int n = std::min(group.Little_Count, 48);
    // Starts at 2 because slot 1 holds the identity, which adds nothing as a generator.
    for (int i = 2; i <= n; ++i) texts.push_back(text_of(group.G0, group.little_op(i)));
    if (extended && !group.Minus_K_Equivalent)
        for (int i = n + 1; i <= 2 * n; ++i)
            if (group.little_op(i) != 0) texts.push_back(text_of(group.G0, group.little_op(i)));
    const char L = group.G0.Lattice_Letter[0];
    switch (L) {
    case 'A': texts.push_back("x,y+1/2,z+1/2"); break;
    case 'B': texts.push_back("x+1/2,y,z+1/2"); break;
    case 'C': texts.push_back("x+1/2,y+1/2,z"); break;
    case 'I': texts.push_back("x+1/2,y+1/2,z+1/2"); break;
    // Two translations are enough for F: their sum gives the third, (0,1/2,1/2), modulo whole
    // cells. In the same way the single R translation yields the other one when doubled.
    case 'F': texts.push_back("x+1/2,y+1/2,z"); texts.push_back("x+1/2,y,z+1/2"); break;
    case 'R': texts.push_back("x+2/3,y+1/3,z+1/3"); break;
    default: break;
    }
    // text_of returns an empty string for an operator number without a text, and such entries must
    // not reach the generator list.
    std::erase_if(texts, [](const std::string& t) { return t.empty(); });
    if (texts.empty()) texts.push_back("x,y,z"); // the trivial group still needs one generator
    TSML_Symmetry::Set_SpaceGroup(" ", result, std::span<const std::string>(texts), static_cast<int>(texts.size()),
                                  std::string_view("GEN"));
}

} // namespace TSML_Kvectors
