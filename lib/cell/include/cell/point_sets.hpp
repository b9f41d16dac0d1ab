// Centres of a set of Cartesian points (barycentre, and the centroid: circumcentre of three points
// or centre of the least-squares sphere through more) and the volume of a convex polyhedron.
// Each resets Err_Math3D first and reports failure there.
// Error state: every function here resets Err_Math3D at entry.
#pragma once

#include <optional>

#include "cell/vector3.hpp"
#include "math/matrix_view.hpp"

namespace TSML_Math3D {

using Points_View = Tessera::MatrixView<const float>;

// Rows layout: point i in row i (0-based), x, y, z in columns 0..2. n is limited to the rows held.
// With sigma given, sigma_bary receives the mean absolute standard deviation per coordinate;
// otherwise (0, 0, 0).
void Barycentre_Of_Points(int n, Points_View points, Vec3& bary, std::optional<Points_View> sigma = std::nullopt,
                          Vec3* sigma_bary = nullptr);

// Columns layout: point i in column i. n = 3: the circumcentre; n > 3: the centre of the algebraic
// least-squares sphere. Both outputs are (0, 0, 0) on failure.
void Centroid_Of_Points(int n, Points_View points, Vec3& centroid, Vec3& bary);

// Columns layout; the centre must lie inside (or on a face of) the convex polyhedron. Faces may be
// triangles or quadrilaterals. 0 and an error for fewer than 4 vertices.
float Volume_Of_Polyhedron(int n, Points_View vertices, const Vec3& centre);

} // namespace TSML_Math3D
