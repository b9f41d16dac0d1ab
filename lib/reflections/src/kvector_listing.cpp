// Fixed-format listing of a Group_K_Type. The numerals line shows only the entries a build filled:
// without the extended flag the -k coset is not there to show.
#include "reflections/kvector_listing.hpp"

#include <algorithm>
#include <iostream>
#include <string>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "reflections/hkl_tests.hpp"

namespace TSML_Kvectors {

namespace {

// Prints a built Group_K_Type as text: the relation of k to -k, the operator numerals, each arm of
// the star with its coset, and the little group operators. It works from the slot layout left by
// Build_Group_K, with little group operators from slot 1 up and arm representatives from 192 down.
// Operator texts and rotations come from the copy of the space group held in the group. Counts are
// clamped before they drive the loops.
std::string text_of(const SpaceGroup_Type& g, int op) {
    if (op < 1 || op > static_cast<int>(g.Op_Texts.size())) return {};
    return g.Op_Texts[static_cast<std::size_t>(op - 1)].trimmed();
}

std::string vec(const Vec3f& v) {
    return Tessera::fmt_F(v[0], 8, 4) + Tessera::fmt_F(v[1], 8, 4) + Tessera::fmt_F(v[2], 8, 4);
}

} // namespace

void Write_Group_K(const Group_K_Type& group, std::ostream* unit) {
    using Tessera::fmt_I;
    std::ostream& out = unit ? *unit : std::cout;
    const SpaceGroup_Type& g = group.G0;
    const Vec3f& k = group.Star[0];
    const std::string L(g.Lattice_Letter.view());

    out << "\n      PROPAGATION VECTOR GROUP INFORMATION\n";
    out << "      ====================================\n\n";
    out << " => The input propagation vector is: K=(" << vec(k) << " )\n";
    if (group.Minus_K_Equivalent)
        out << " =>  K .. IS .. equivalent to -K, the extended little group is G(k) \n";
    else if (group.Minus_K_In_Star)
        out << " =>  K .. IS NOT .. equivalent to -K, the extended little group is G(k,-k) \n";
    else
        out << " => -K .. IS NOT .. in the star of k, the extended little group is G(k,-k)=G(k) \n";
    out << " => The operators following the k-vectors constitute the co-set decomposition G[Gk]\n";
    out << "    The list of equivalent k-vectors are also given on the right of operators.     \n";

    const int lc = std::clamp(group.Little_Count, 0, 48);
    int n = lc;
    // A nonzero slot just past the little group shows that the -k coset was appended. It is as
    // long as the little group, so 4 operators give 8 numerals.
    if (!group.Minus_K_Equivalent && group.Minus_K_In_Star && lc >= 1 && group.little_op(lc + 1) != 0) n = 2 * lc;
    const std::string numerals = " => Numerals of the extended little group operators:  {";
    if (n >= 2) {
        std::string line = numerals;
        for (int i = 1; i < n; ++i) line += fmt_I(group.little_op(i), 3) + ",";
        // The last numeral is written apart from the loop so that it ends with the brace instead
        // of a comma.
        line += fmt_I(group.little_op(n), 3) + " }";
        out << line << '\n';
    } else {
        out << numerals << fmt_I(group.little_op(1), 3) << "}\n";
    }
    out << " => The star of K is formed by the following " << fmt_I(group.Star_Count, 3) << " vectors:\n\n";

    int W = 0;
    const int nt = std::min(g.Multiplicity, static_cast<int>(g.Op_Texts.size()));
    // The longest operator text sets the column width, which keeps the arrows of the coset rows
    // aligned.
    for (int i = 0; i < nt; ++i) W = std::max(W, Tessera::len_trim(g.Op_Texts[static_cast<std::size_t>(i)].view()));
    const Vec3f mk{-k[0], -k[1], -k[2]};
    const int arms = std::clamp(group.Star_Count, 0, Max_Arms);
    for (int i = 1; i <= arms; ++i) {
        const std::string label = Tessera::fixed("k_" + fmt_I(i, i < 10 ? 1 : 2), 4);
        // Both alternatives are 11 characters wide, so the arm labels line up whether or not the
        // arm is equivalent to -k.
        const std::string prefix = K_Equiv(group.arm(i), mk, L) ? "  Eqv. -K: " : std::string(11, ' ');
        const int o = group.little_op(193 - i);
        out << '\n'
            << prefix << label << " = (" << vec(group.arm(i)) << " )    Op: (" << fmt_I(o, 3) << ") " << text_of(g, o)
            << '\n';
        // Row 1 of the column is the representative already printed on the arm line, so the rest
        // starts at 2. Columns are filled without gaps, and the first 0 ends the coset.
        for (int r = 2; r <= Max_Arms; ++r) {
            const int c = group.coset(r, i);
            if (c == 0) break;
            Vec3f kr{};
            // The image is recomputed from k because it may differ from the arm by a lattice
            // vector. An operator number outside Ops leaves the zero vector to be printed.
            if (c >= 1 && c <= static_cast<int>(g.Ops.size()))
                kr = TSML_Hkl_Tools::Refl_Times_Matrix_Real(k, g.Ops[static_cast<std::size_t>(c - 1)].Rotation);
            // The indent matches the arm line: 11 for the prefix, 4 for the label, 4 for the
            // opening, 24 for the vector and 6 before Op make 49.
            out << std::string(49, ' ') << "Op: (" << fmt_I(c, 3) << ") " << Tessera::fmt_A(text_of(g, c), W)
                << "  -> ( " << vec(kr) << " )\n";
        }
    }
    out << "\n => G_k has the following symmetry operators: \n\n";
    for (int m = 1; m <= lc; ++m)
        out << "    " << fmt_I(m, 3) << " SYMM(" << fmt_I(group.little_op(m), 3) << ") = "
            << text_of(g, group.little_op(m)) << '\n';
    if (!group.Minus_K_Equivalent && g.Centric_Code == 1) {
        out << "\n => The original space group is non-centrosymmetric and K is not equivalent to -K\n";
        out << "    If the vector k=-K does not appear within the arm of the K-vector, the propagation\n";
        out << "    vector k=-K should be included in applications where final vector components have \n";
        out << "    to be real values.   \n\n";
    }
}

} // namespace TSML_Kvectors
