// Small helpers the model's sources share.
#pragma once

#include "math/vector_matrix.hpp"
#include "viewer/scene.hpp"

namespace viewer {

// Truncation toward zero of a box limit, kept within 64 cells of the origin so that a wild limit cannot
// make the translation loops run for hours (the box test still uses the limits as given).
inline constexpr int Max_Box_Cells = 64;
inline int Trunc(float x) {
    if(!(x > -Max_Box_Cells)) return -Max_Box_Cells;
    if(!(x < Max_Box_Cells)) return Max_Box_Cells;
    return int(x);
}

inline Vec3 Fold(const Vec3& p) {
    return {TSML_Maths::Fold_To_Cell(p[0]), TSML_Maths::Fold_To_Cell(p[1]), TSML_Maths::Fold_To_Cell(p[2])};
}

inline Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 Add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

} // namespace viewer
