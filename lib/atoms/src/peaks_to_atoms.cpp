// Peaks to atom list.
#include "atoms/peaks_to_atoms.hpp"

#include <cmath>
#include <vector>

#include "cell/vector3.hpp"
#include "math/fortran_format.hpp"
#include "group_operators.hpp"
#include "symmetry/orbits.hpp"

namespace TSML_Atoms {

// Merges a peak list into an atom list: atoms near a peak, or near a symmetry image of one, come
// first, the other atoms follow, and peaks held by no atom are appended as new ones. The work runs
// in three stages, matching, counting the leftovers, and filling a list allocated to exactly that
// size. The input order is kept inside each group.
void Peaks_to_Atom_List(const Cell_Type& cell, const Atom_List_Type& atoms, int n_peaks, std::span<const Peak> peaks,
                        const TSML_Symmetry::SpaceGroup_Type& group, Atom_List_Type& result) {
    using TSML_Atoms_Detail::Fold;
    const Atom_List_Type in = atoms; // result may be the input list
    const int na = Atom_Count(in);
    // Both counts are clamped to what the containers hold and to zero from below, so a negative or
    // oversized count cannot index past the end.
    const int np = std::max(0, std::min(n_peaks, static_cast<int>(peaks.size())));
    const int m = std::max(0, std::min(group.Multiplicity, static_cast<int>(group.Ops.size())));
    std::vector<int> match(static_cast<std::size_t>(na), 0);
    for (int i = 0; i < na; ++i) {
        const Vec3 xa = Fold(in.Atoms[i].X);
        for (int p = 0; p < np; ++p) {
            const Vec3 xp{peaks[p][0], peaks[p][1], peaks[p][2]};
            // With no operators the loop still runs once and compares the bare peak.
            for (int j = 0; j < std::max(m, 1); ++j) {
                const Vec3 y = m > 0 ? Fold(TSML_Symmetry::Transform_Point(group.Ops[j], xp)) : Fold(xp);
                // The nearest lattice image: an atom at x = 0.002 meets a peak at x = 0.998.
                const Vec3 d = TSML_Atoms_Detail::Cell_Difference(xa, y);
                if (TSML_Math3D::Cartesian_Length(cell.Cr_Orth_cel, d) <= 0.25f) {
                    // Stored one-based, as 0 means no peak. The break leaves only the operator
                    // loop, so a later peak within the limit replaces an earlier one: near peaks 2
                    // and 5 the atom ends with 5, and peak 2 is appended below unless another atom
                    // holds it.
                    match[i] = p + 1;
                    break;
                }
            }
        }
    }
    std::vector<bool> claimed(static_cast<std::size_t>(np), false);
    for (int i = 0; i < na; ++i)
        if (match[i] > 0) claimed[match[i] - 1] = true;
    int extra = 0;
    for (int p = 0; p < np; ++p)
        if (!claimed[p]) ++extra;

    int status = 0;
    Allocate_Atom_List(na + extra, result, &status);
    // An allocation failure ends the call here, before any atom is written.
    if (status != 0) return;
    int k = 0;
    for (int i = 0; i < na; ++i)
        if (match[i] > 0) {
            result.Atoms[k] = in.Atoms[i];
            result.Atoms[k].Chem_Symbol = Tessera::fmt_I(match[i], 2);
            ++k;
        }
    for (int i = 0; i < na; ++i)
        if (match[i] == 0) result.Atoms[k++] = in.Atoms[i];
    std::vector<Vec3> orbit;
    for (int p = 0; p < np; ++p) {
        if (claimed[p]) continue;
        Atom_Type& a = result.Atoms[k];
        // The number is the place in the result, not in the peak list: with k = 6 the label is
        // "Pk_7".
        a.Label = "Pk_" + Tessera::trim_both(Tessera::fmt_I(k + 1, 4));
        a.Chem_Symbol = "**";
        a.X = {peaks[p][0], peaks[p][1], peaks[p][2]};
        a.Active = true;
        a.Occ = peaks[p][3];
        // Images distinct modulo whole translations over all operators, centred copies included.
        TSML_Symmetry::Orbit_Of_Point(Fold(a.X), group, a.Mult, orbit);
        ++k;
    }
}

} // namespace TSML_Atoms
