// The matrix-vector products the producers and listers share, in single precision.
#pragma once

#include "cell/vector3.hpp"

namespace Orbika {

inline TSML_Math3D::Vec3 times(const TSML_Math3D::Mat3& m, const TSML_Math3D::Vec3& v) {
    return TSML_Math3D::Matrix_Times_Vector(m, v);
}
inline TSML_Math3D::Vec3 times(const TSML_Math3D::Mat3& m, float h, float k, float l) { return times(m, {h, k, l}); }
// m^T v.
inline TSML_Math3D::Vec3 times_transposed(const TSML_Math3D::Mat3& m, const TSML_Math3D::Vec3& v) {
    return TSML_Math3D::Matrix_Times_Vector(TSML_Math3D::Transpose(m), v);
}

} // namespace Orbika
