// Equivalent positions of the atoms in the conventional cell, with their listing.
#include "atoms/atom_positions.hpp"

#include <cmath>

#include "cell/vector3.hpp"
#include "math/fortran_format.hpp"
#include "group_operators.hpp"

namespace TSML_Atoms {

namespace {

// Prints one position twice on a line, as fractional coordinates and then as Cartesian ones
// obtained with the cell's orthogonalisation matrix.
void position_line(std::ostream& out, const FixedText<20>& label, const Vec3& x, const Cell_Type& cell) {
    using Tessera::fmt_F;
    const Vec3 xc = TSML_Math3D::Matrix_Times_Vector(cell.Cr_Orth_cel, x);
    out << "       " << label.view() << "  ";
    for (float v : x) out << fmt_F(v, 10, 5);
    out << "  ";
    for (float v : xc) out << fmt_F(v, 10, 5);
    out << '\n';
}

} // namespace

// Rebuilds the whole position list, one record per source atom whether active or not, and writes
// the listing along the way when a stream is given. The source atoms are not changed.
void Write_Equiv_Atom_Positions(const TSML_Symmetry::SpaceGroup_Type& group, const Cell_Type& cell,
                                const Atom_List_Type& source, Atom_Positions_List_Type& positions,
                                std::ostream* out) {
    using TSML_Atoms_Detail::Fold;
    const int n = Atom_Count(source);
    positions.Atoms.clear();
    positions.Atoms.shrink_to_fit();
    positions.N_Atoms = 0;
    positions.Atoms.resize(static_cast<std::size_t>(n));
    positions.N_Atoms = n;
    if (out) {
        *out << "\n     LIST OF ATOMS INSIDE THE CONVENTIONAL UNIT CELL \n"
                "     =============================================== \n\n";
    }
    // An empty list still gets the heading and the closing blank lines, so the listing keeps its
    // frame.
    if (n == 0) {
        if (out) *out << "\n\n";
        return;
    }
    // The loop limit respects both the stated multiplicity and the operators actually stored, so a
    // group record with too few operators is not read past its end. A limit of 0 or 1 leaves just
    // the folded input position.
    const int m = std::max(0, std::min(group.Multiplicity, static_cast<int>(group.Ops.size())));
    for (int i = 0; i < n; ++i) {
        const Atom_Type& a = source.Atoms[i];
        Atom_Positions_Type& p = positions.Atoms[i];
        p.Chem_Symbol = a.Chem_Symbol.view();
        std::vector<Vec3> xs{Fold(a.X)};
        std::vector<FixedText<20>> labels{Numbered_Label(a.Label.view(), 1)};
        if (out) {
            *out << "\n => Equivalent positions of atom: " << a.Label.view() << '\n';
            *out << "                                    x         y         z          Xc        Yc        Zc\n";
            position_line(*out, labels[0], xs[0], cell);
        }
        for (int j = 2; j <= m; ++j) {
            const Vec3 x = Fold(TSML_Symmetry::Transform_Point(group.Ops[j - 1], xs[0]));
            bool seen = false;
            // The test adds the three absolute differences, so it is not a limit per axis:
            // (0.0005, 0.0005, 0.0005) sums to 0.0015 and is a repeat, while (0.001, 0.001,
            // 0.0005) sums to 0.0025 and counts as a new position.
            for (const Vec3& q : xs)
                if (const Vec3 d = TSML_Atoms_Detail::Cell_Difference(q, x);
                    std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2]) < 0.002f) {
                    seen = true;
                    break;
                }
            if (seen) continue;
            xs.push_back(x);
            // The position is appended first, so its number equals the new size and labels stay
            // parallel to positions.
            labels.push_back(Numbered_Label(a.Label.view(), static_cast<int>(xs.size())));
            if (out) position_line(*out, labels.back(), x, cell);
        }
        // The count has to be taken before the vector is moved into the record.
        p.N_Pos = static_cast<int>(xs.size());
        p.X = std::move(xs);
        p.Labels = std::move(labels);
    }
    if (out) *out << "\n\n";
}

} // namespace TSML_Atoms
