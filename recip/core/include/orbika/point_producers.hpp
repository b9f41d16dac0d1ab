// Two of the producers of the 3D point list: the nodes of the electron-diffraction nets inside the
// resolution sphere, and the scattering vectors of diffractometer angle records brought back into the
// crystal's frame. Neither touches the observed reflection list. Coordinates in single precision.
#pragma once

#include <ostream>
#include <vector>

#include "orbika/records.hpp"

namespace Orbika {

// Every node of each active net with 1/d <= 1/d_min (origin excluded), turned about x by the plane's
// reference angle; value 10 k for plane k; i_u1, i_u2 of every plane set (0 for none). Index windows from
// the net's angle, so oblique nets are complete. active from limits before the optional view turn rot.
// Writes " => D_min=" F8.3 "   N_refobs=" I6 to out. Fails for d_min <= 0 or a net needing more than
// 20 million nodes.
Orbika_Status Gen_Cartesian_ED(ED_Plane_Set& set, float d_min, const Xyz_Limits& limits, Point_List& points,
                               std::ostream& out, const Mat3* rot = nullptr);

// Scattering vector of one record under a geometry code (0 bisecting, 1 4C+0D, 2 4C+2D, 3 NB+0D, 4 NB+2D,
// 5 none: zero); false for code 5 and unknown codes (z_vec then left as it was for unknown codes).
bool Angle_Zvec(Angle_Refl_Type& r, int geometry, float wavelength, float det_distance);

// z_vec of every record and the point list from them (value 100, d = 1/|z|); code-5 points inactive.
void Reflec_Ang_3D(std::vector<Angle_Refl_Type>& records, int geometry, float wavelength, float det_distance,
                   const Xyz_Limits& limits, Point_List& points, const Mat3* rot = nullptr);

} // namespace Orbika
