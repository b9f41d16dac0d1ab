// Small helpers the model's sources share.
#pragma once

#include "math/vector_matrix.hpp"
#include "viewer/scene.hpp"

namespace viewer {

// Truncation toward zero of a box limit, kept in a range where the translation loops stay defined.
inline int Trunc(float x) {
    if(!(x > -1e4f)) return -10000;
    if(!(x < 1e4f)) return 10000;
    return int(x);
}

inline Vec3 Fold(const Vec3& p) {
    return {TSML_Maths::Fold_To_Cell(p[0]), TSML_Maths::Fold_To_Cell(p[1]), TSML_Maths::Fold_To_Cell(p[2])};
}

inline Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 Add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

} // namespace viewer
