// Expansion of an atom list to the unit cell.
#include "atoms/atom_expansion.hpp"

#include <cmath>
#include <new>
#include <span>
#include <vector>

#include "math/tolerance.hpp"
#include "group_operators.hpp"

namespace TSML_Atoms {

namespace {

// Two folded images within Global_Tolerance of each other modulo a lattice translation.
bool same_site(const Vec3& a, const Vec3& b) {
    const Vec3 d = TSML_Atoms_Detail::Cell_Difference(a, b);
    return std::fabs(d[0]) <= TSML_Maths::Global_Tolerance && std::fabs(d[1]) <= TSML_Maths::Global_Tolerance &&
           std::fabs(d[2]) <= TSML_Maths::Global_Tolerance;
}

} // namespace

// Each active atom enters the result once per distinct site of its orbit, and inactive atoms are
// dropped. An operator that lands on a site already found adds the atom's occupancy there instead
// of a new entry: with four operators, Occ 0.25 and a position that two of them leave in place,
// the result holds two sites of Occ 0.5.
void Expand_Atom_List_P1(const TSML_Symmetry::SpaceGroup_Type& group, const Atom_List_Type& source,
                         Atom_List_Type& result, bool conventional) {
    using TSML_Atoms_Detail::Fold;
    const int m = std::max(1, TSML_Atoms_Detail::Operators_To_Use(group, conventional));
    const int n_src = Atom_Count(source);
    // The source may be the result itself.
    const Atom_List_Type src = (&source == &result) ? source : Atom_List_Type{};
    // From here on the source must be read through this reference, because releasing the result
    // would otherwise empty the list being expanded when both are one object.
    const Atom_List_Type& in = (&source == &result) ? src : source;
    Deallocate_Atom_List(result);
    result.N_Atoms = 0;
    std::vector<Atom_Type> work;
    try {
        work.reserve(static_cast<std::size_t>(n_src) * static_cast<std::size_t>(m));
        std::vector<Vec3> orbit;
        for (int i = 0; i < n_src; ++i) {
            const Atom_Type& a = in.Atoms[i];
            if (!a.Active) continue;
            const Vec3 x0 = Fold(a.X);
            const std::size_t first = work.size();
            // The first entry keeps the source label and every other field; only its position is
            // folded.
            work.push_back(a);
            work.back().X = x0;
            orbit.assign(1, x0);
            for (int j = 2; j <= m && j <= static_cast<int>(group.Ops.size()); ++j) {
                const Vec3 x = Fold(TSML_Symmetry::Transform_Point(group.Ops[j - 1], x0));
                bool merged = false;
                // The orbit restarts with each atom and runs parallel to the entries from first
                // onwards, so index k serves both. Different atoms on one site are therefore never
                // merged.
                for (std::size_t k = 0; k < orbit.size(); ++k)
                    if (same_site(x, orbit[k])) {
                        work[first + k].Occ += a.Occ;
                        merged = true;
                        break;
                    }
                if (merged) continue;
                orbit.push_back(x);
                Atom_Type img = a;
                img.X = x;
                img.Active = true;
                img.Mult = 1;
                // The new site is already in the orbit, so numbering starts at 2: the first image
                // of C1 becomes C1_2.
                img.Label = Numbered_Label(a.Label.view(), static_cast<int>(orbit.size()));
                work.push_back(img);
            }
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory is not reported to the caller, who sees only an empty list.
        result.Atoms.clear();
        result.N_Atoms = 0;
        return;
    }
    result.N_Atoms = static_cast<int>(work.size());
    result.Atoms = std::move(work);
    result.allocated = true;
}

} // namespace TSML_Atoms
