// Torsion angle of four fractional positions with its standard uncertainty from the positional
// deviations (cell deviations are not used). The sign is the usual (IUPAC) one, opposite to
// Torsion_Angle.
// Error state: every function here resets Err_Geometry at entry.
#pragma once

#include "atoms/geometry_points.hpp"

namespace TSML_Geometry {

// Resets Err_Geometry; on failure both outputs are 0 and the error state holds the reason.
void Torsion_Sigma(const Cell_Type& cell, const Vec3& x1, const Vec3& x2, const Vec3& x3, const Vec3& x4,
                   const Vec3& s1, const Vec3& s2, const Vec3& s3, const Vec3& s4, float& tor, float& s);

} // namespace TSML_Geometry
