// Listings of reciprocal-lattice nodes with d >= d_min: the plane through the origin spanned by U1 and U2
// (in its own frame) and the whole 3D lattice (x along a*), with the observed reflections as 3D points;
// and the index ranges of the observed list for the layer commands. Index windows come from the angle
// between the basis vectors (planes) and from the direct cell lengths (3D), so oblique cells are complete.
#pragma once

#include "orbika/records.hpp"

namespace Orbika {

// Nodes k U1 + l U2 (k outer, l inner, ascending; origin excluded). Fails with "Number of estimated
// reflections was zero!" for a zero or parallel pair, d_min <= 0 or a non-finite window, leaving the
// listing as it was.
Orbika_Status List_Reflec_Plane(const Vec3& u1, const Vec3& u2, float d_min, const Cell_Type& cell,
                                Plane_Listing& listing);

// What column 4 of an observed point holds: 0 Iobs, 1 Icalc, 2 Iobs - Icalc (the fifth further real).
enum class Intensity_Mode { Observed = 0, Calculated = 1, Difference = 2 };

// Nodes (h, k, l), h outer and l inner; then the observed entries held in refl_obs as points (all active;
// an empty list gives an empty point list). rot turns only the observed points.
Orbika_Status List_Reflec_3D(const Cell_Type& cell, float d_min, const TSML_Hkl_Tools::Hkl_Sf_List_Type& refl_obs,
                             int intensity_mode, Plane_Listing& listing, Point_List& points,
                             const Mat3* rot = nullptr);

// Index ranges of the entries held in refl_obs and the starting layers (the lower limit, or 0 when it is
// negative); all zero for an empty list.
void Reflec_Obs_Limits(const TSML_Hkl_Tools::Hkl_Sf_List_Type& refl_obs, Layer_State& layers);

} // namespace Orbika
