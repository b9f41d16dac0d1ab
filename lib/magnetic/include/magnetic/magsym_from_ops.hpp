// A magnetic space group from the full list of its operators (as a magnetic CIF file lists them):
// identity first, lattice and anti-translations, magnetic type, centrosymmetry, representatives and
// the rebuilt list in the library's order. The data-base builder and the setting change use it too.
// Error state: Msg_From_Operator_List and Msg_Canonical_Order reset Err_Mag_Structures first; the rest leave it.
#pragma once

#include <span>

#include "magnetic/magnetic_records.hpp"

namespace TSML_Mag_Structures {

// True when t is a lattice vector (k = 0) or t minus list entry i (1-based, i <= n) is one
// (k = the first such i); otherwise false with k = 0.
bool Is_Known_Translation(const Vec3f& t, std::span<const Vec3f> list, int n, int& k);

// On entry multiplicity operators in the four arrays. On success the list holds the
// representatives (identity first), their inverses when centred = 2, the anti-translation copies,
// then the centring copies; num_reduced_ops counts the representatives. Failures set
// Err_Mag_Structures.
void Msg_From_Operator_List(Magnetic_Space_Group_Type& group);

// The same steps for the other builders: with keep_type the magnetic type is left as it stands,
// texts use mx,my,mz letters when mxyz is true, else the u,v,w parts.
void Msg_Canonical_Order(Magnetic_Space_Group_Type& group, bool keep_type, bool mxyz);

} // namespace TSML_Mag_Structures
