// Cartesian forms of direct and reciprocal crystal vectors of a cell, and the rotation matrix
// about an axis given in crystal or Cartesian components.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <string_view>

#include "cell/crystal_cell.hpp"

namespace TSML_Crystal_Metrics {

// Space codes (trailing blanks ignored, case as listed): "d"/"D" direct components in the cell's
// frame, "r"/"R" reciprocal components in the cell's frame, "bl"/"BL" reciprocal components in the
// Busing-Levy frame, "bld"/"BLD" direct components in the Busing-Levy frame. Any other code gives
// the zero vector.
Vec3 Crystal_Vector_to_Cartesian(std::string_view code, const Vec3& v, const Cell_Type& cell);
// The same divided by its length; a zero vector is returned unchanged.
Vec3 Crystal_Vector_to_Cartesian_Unit(std::string_view code, const Vec3& v, const Cell_Type& cell);

// Right-hand rotation by angle (degrees) about axis, acting on Cartesian vectors. With a cell the
// axis is in direct crystal components; a zero axis means z.
Mat3 Rotation_About_Axis(const Vec3& axis, float angle, const Cell_Type* cell = nullptr);

} // namespace TSML_Crystal_Metrics
