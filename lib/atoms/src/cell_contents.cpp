// Cell contents record: allocation, conversions, the fill with equivalent positions and label pairs.
#include "atoms/cell_contents.hpp"

#include <cmath>

#include "math/checked.hpp"
#include "math/fortran_format.hpp"
#include "group_operators.hpp"
#include "symmetry/orbits.hpp"

namespace TSML_Atoms {

namespace {

// Brings the per-atom arrays to at least n entries. Arrays are never shortened and existing values
// stay; new entries are zero or blank. The neighbour and distance tables are not resized here.
void grow_atoms(Cell_Contents_Type& c, int n) {
    const auto size = static_cast<std::size_t>(std::max(n, 0));
    if (c.Labels.size() < size) c.Labels.resize(size);
    if (c.X.size() < size) c.X.resize(size, Vec3{});
    if (c.Charge.size() < size) c.Charge.resize(size, 0.0f);
    if (c.Moment.size() < size) c.Moment.resize(size, 0.0f);
    if (c.Free_Var.size() < size) c.Free_Var.resize(size, std::array<float, 10>{});
    if (c.N_Neigh.size() < size) c.N_Neigh.resize(size, 0);
}

// With an underscore the whole part before it is returned, whatever its length; without one, the
// first four characters. Fe1_2 gives Fe1 and Carbon gives Carb.
std::string name_before_underscore(std::string_view label) {
    const std::size_t u = label.find('_');
    if (u == std::string_view::npos) return std::string(label.substr(0, std::min<std::size_t>(4, label.size())));
    return std::string(label.substr(0, u));
}

void contents_line(std::ostream& out, const Cell_Contents_Type& c, int k) {
    using Tessera::fmt_F;
    out << "       " << c.Labels[k].view().substr(0, 5) << "  ";
    for (float v : c.X[k]) out << fmt_F(v, 10, 5);
    out << "   M = " << fmt_F(c.Moment[k], 6, 3) << " Q = " << fmt_F(c.Charge[k], 6, 3) << '\n';
}

} // namespace

// Sizes and blanks the record for n_atoms times n_ops positions, with room for a number of
// neighbours per position that grows with the cube of d_max. Earlier contents are lost.
void Allocate_Cell_Contents(int n_atoms, int n_ops, float d_max, Cell_Contents_Type& contents) {
    const long long nn = static_cast<long long>(n_atoms) * static_cast<long long>(n_ops);
    // The product is formed in 64 bits and limited to the range from 0 to 2^30 before it is
    // narrowed, so large or negative arguments cannot wrap around.
    const int n = static_cast<int>(std::max(0LL, std::min<long long>(nn, 1LL << 30)));
    const float r = d_max / 1.1f;
    int cap = Tessera::nint32(0.74048f * r * r * r);
    // The neighbour capacity is never below the number of positions. A d_max of 4.4 gives r = 4
    // and 0.74048 * 64, rounded to 47; with 16 positions 47 stands, with 100 it becomes 100.
    cap = std::max(cap, n);
    const auto sn = static_cast<std::size_t>(n), sc = static_cast<std::size_t>(std::max(cap, 0));
    contents.Labels.assign(sn, FixedText<20>{});
    contents.X.assign(sn, Vec3{});
    contents.Charge.assign(sn, 0.0f);
    contents.Moment.assign(sn, 0.0f);
    contents.Free_Var.assign(sn, std::array<float, 10>{});
    contents.N_Neigh.assign(sn, 0);
    contents.Neigh_Index.assign(sc * sn, 0);
    contents.Neigh_Dist.assign(sc * sn, 0.0f);
    contents.Neigh_Trans.assign(sc * sn, Vec3{});
    contents.Dist.assign(sn * sc, 0.0f);
    contents.Dist_Labels.assign(sn * sc, FixedText<20>{});
    contents.Neigh_Capacity = cap;
    // At this point the count is the number of blank entries; Fill_Cell_Contents replaces it with
    // the number of positions it stores.
    contents.N_Atoms = n;
    contents.N_Dist = 0;
}

// Only the arrays are emptied. N_Atoms, N_Dist and Neigh_Capacity keep their values, so they must
// not be used as array bounds afterwards.
void Free_Cell_Contents(Cell_Contents_Type& c) {
    c.Labels = {};
    c.X = {};
    c.Charge = {};
    c.Moment = {};
    c.Free_Var = {};
    c.N_Neigh = {};
    c.Neigh_Index = {};
    c.Neigh_Dist = {};
    c.Neigh_Trans = {};
    c.Dist = {};
    c.Dist_Labels = {};
}

void Cell_Contents_To_Atom_List(const Cell_Contents_Type& contents, Atom_List_Type& list) {
    // The stated count is limited by the capacity as well, which covers a record whose arrays are
    // shorter than N_Atoms.
    const int n = std::max(0, std::min(contents.N_Atoms, Contents_Capacity(contents)));
    // The atom array grows when needed but is not cut, so entries past N_Atoms may remain from
    // earlier use. Fields not assigned in the loop, such as the displacement tensor, also keep
    // what they held.
    if (static_cast<int>(list.Atoms.size()) < n) {
        list.Atoms.resize(static_cast<std::size_t>(n));
        list.allocated = true;
    }
    list.N_Atoms = n;
    for (int i = 0; i < n; ++i) {
        Atom_Type& a = list.Atoms[i];
        a.Label = contents.Labels[i].view();
        a.Chem_Symbol = contents.Labels[i].view().substr(0, 2);
        a.X = contents.X[i];
        a.Occ = 1.0f;
        a.Biso = 0.0f;
        a.Mult = 1;
        a.Z = 0;
        for (int v = 0; v < 10; ++v) a.Var[v] = contents.Free_Var[i][v];
        a.Charge = contents.Charge[i];
        a.Moment = contents.Moment[i];
    }
}

// Carries over labels, positions and free variables. Charge and Moment are not written: they keep
// their earlier values, or zero in entries that had to be added.
void Atom_List_To_Cell_Contents(const Atom_List_Type& list, Cell_Contents_Type& contents) {
    const int n = Atom_Count(list);
    grow_atoms(contents, n);
    contents.N_Atoms = n;
    for (int i = 0; i < n; ++i) {
        const Atom_Type& a = list.Atoms[i];
        contents.Labels[i] = a.Label.view();
        contents.X[i] = a.X;
        for (int v = 0; v < 10; ++v) contents.Free_Var[i][v] = a.Var[v];
    }
}

// Fills the contents with the distinct equivalent positions of every counted atom, active or not.
// It also changes the source list, whose Mult fields receive the number of positions found.
void Fill_Cell_Contents(std::ostream& out, bool print, bool conventional, const TSML_Symmetry::SpaceGroup_Type& group,
                        Atom_List_Type& list, Cell_Contents_Type& contents) {
    using TSML_Atoms_Detail::Fold;
    const int m = std::max(1, TSML_Atoms_Detail::Operators_To_Use(group, conventional));
    if (print) {
        if (conventional)
            out << "\n     LIST OF ATOMS INSIDE THE CONVENTIONAL UNIT CELL \n"
                   "     =============================================== \n\n";
        else
            out << "\n     LIST OF ATOMS CONTAINED IN A PRIMITIVE CELL \n"
                   "     =========================================== \n\n";
    }
    int k = 0;
    const int n = Atom_Count(list);
    // Appends one position at index k and advances k, which the lambda shares with the loops;
    // right after a call the new entry is k - 1. It may reallocate the arrays, so no reference
    // into them may be held across a call.
    auto store = [&](const Atom_Type& a, const Vec3& x, int number) {
        grow_atoms(contents, k + 1);
        contents.X[k] = x;
        contents.Charge[k] = a.Charge;
        contents.Moment[k] = a.Moment;
        contents.Labels[k] = Numbered_Label(a.Label.view(), number);
        ++k;
    };
    for (int i = 0; i < n; ++i) {
        Atom_Type& a = list.Atoms[i];
        const Vec3 x1 = a.X;
        const int first = k;
        // The atom's own position is stored as given, without folding; only the images made below
        // are folded.
        store(a, x1, 1);
        int count = 1;
        if (print) {
            out << "\n => Equivalent positions of atom: " << a.Label.view().substr(0, 5) << '\n';
            contents_line(out, contents, first);
        }
        for (int j = 2; j <= m && j <= static_cast<int>(group.Ops.size()); ++j) {
            const Vec3 x = Fold(TSML_Symmetry::Transform_Point(group.Ops[j - 1], x1));
            bool seen = false;
            // The search covers just the positions of the current atom, so two atoms at the same
            // place both stay. Positions count as equal when Is_Lattice_Vector accepts their
            // difference for this group.
            for (int p = first; p < k; ++p) {
                const Vec3& q = contents.X[p];
                if (TSML_Symmetry::Is_Lattice_Vector(Vec3{q[0] - x[0], q[1] - x[1], q[2] - x[2]}, group)) {
                    seen = true;
                    break;
                }
            }
            if (seen) continue;
            ++count;
            store(a, x, count);
            if (print) contents_line(out, contents, k - 1);
        }
        // With eight operators and a position that two of them leave in place, four positions are
        // found, labelled _1 to _4, and Mult becomes 4.
        a.Mult = count;
    }
    // The arrays may be longer than this from earlier use, so the count and not the array size
    // marks the end of the valid positions.
    contents.N_Atoms = k;
    if (print) out << "\n\n";
}

// Builds the eight-character key that Labels_Match_Pair splits again, four characters per name:
// Fe1_2 and O2_1 give "Fe1 O2  ".
std::string Label_Pair_Text(std::string_view label_1, std::string_view label_2) {
    return Tessera::fixed(name_before_underscore(label_1), 4) + Tessera::fixed(name_before_underscore(label_2), 4);
}

// Accepts the two labels in either order. Each name before the underscore, cut to four characters,
// has to be the beginning of its half of the pair: Fe_1 and O_3 match "Fe1 O2  ", but Fe1_1 does
// not match a half that holds only Fe.
bool Labels_Match_Pair(std::string_view label_1, std::string_view label_2, std::string_view pair) {
    const std::size_t u1 = label_1.find('_'), u2 = label_2.find('_');
    // Both labels must carry an underscore, so labels that have not been numbered never match.
    if (u1 == std::string_view::npos || u2 == std::string_view::npos) return false;
    const std::string p1(label_1.substr(0, std::min<std::size_t>(u1, 4)));
    const std::string p2(label_2.substr(0, std::min<std::size_t>(u2, 4)));
    // Padding to eight characters lets both halves be taken from a short pair text. The views
    // below point into this string, so it must live until the return.
    const std::string padded = Tessera::fixed(pair, 8);
    const std::string_view first = std::string_view(padded).substr(0, 4), second = std::string_view(padded).substr(4, 4);
    auto match = [](const std::string& part, std::string_view name) { return name.substr(0, part.size()) == part; };
    return (match(p1, first) && match(p2, second)) || (match(p1, second) && match(p2, first));
}

} // namespace TSML_Atoms
