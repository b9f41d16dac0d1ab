// The Cartesian frame of reciprocal space fixed by two reciprocal vectors U1, U2 of a cell: x along U1, y in
// their plane towards U2, z along U1 x U2; 1/angstrom, no 2 pi. The frame matrix is an isometry of the
// reciprocal metric (T^T T = GR) for every cell.
#pragma once

#include <span>

#include "orbika/records.hpp"

namespace Orbika {

// T with x = T h. max_radius, when given, receives 0.7 |U1|. False (T zero) for a zero or parallel pair
// or a non-finite result.
bool Get_Recip_To_Cart(const Vec3& u1, const Vec3& u2, const Cell_Type& cell, Mat3& T, float* max_radius = nullptr);

// The reciprocal axes of the first cells.size() cells (at most 3), each in its own frame with x along its
// a*; cart_to_hkl the inverse frame of the first; axes_rot a copy of axes.
void Recip_Cell_3D(std::span<const Cell_Type> cells, Cell_Axes& axes);

} // namespace Orbika
