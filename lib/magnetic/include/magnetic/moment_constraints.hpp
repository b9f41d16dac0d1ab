// Symmetry constraints on the magnetic moment of an atom on a special position: the site's magnetic
// stabiliser, and the moment and refinement codes rewritten so that the moment is invariant under it.
// Error state: sets Err_Mag_Structures on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <ostream>
#include <vector>

#include "magnetic/magnetic_records.hpp"

namespace TSML_Mag_Structures {

// Stabiliser entries: operator numbers (1-based, entry 1 the identity) with lattice translations.
struct Site_Stabilizer {
    int num_stab = 0;
    std::vector<int> stab_ops;
    std::vector<Vec3f> stab_trans;
};

// The operators k of group with R_k x + t_k = x for an integer vector t_k (x as given), identity first,
// the others ordered by translation and then operator number.
void Magnetic_Site_Stabilizer(const Vec3f& x, const Magnetic_Space_Group_Type& group, Site_Stabilizer& stab);

// Rewrites moment and codes (code c: parameter trunc(|c|/10), multiplier c mod 10) so that the moment
// lies in the subspace the stabiliser leaves invariant: components zeroed, equal, opposite or in an
// integer ratio. New parameter numbers raise last_parameter. Without stab the stabiliser is searched.
// A relation that codes cannot express (three components bound by one plane, or a ratio that is not
// an integer of 1-9) sets Err_Mag_Structures and leaves moment and codes unchanged. With a unit, the
// stabiliser, codes and test moment are listed on it.
void Magnetic_Moment_Codes(const Vec3f& x, Vec3f& moment, const Magnetic_Space_Group_Type& group,
                           int& last_parameter, Vec3f& codes, const Site_Stabilizer* stab = nullptr,
                           std::ostream* unit = nullptr);

} // namespace TSML_Mag_Structures
