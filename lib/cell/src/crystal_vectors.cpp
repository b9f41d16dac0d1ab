// Crystal vectors in Cartesian frames and rotations about an axis.
#include "cell/crystal_vectors.hpp"

#include <cmath>

#include "math/fixed_text.hpp"
#include "trig_detail.hpp"

namespace TSML_Crystal_Metrics {

using TSML_Math3D::Matrix_Times_Vector;

// Codes "d" and "r" give results in the frame of Cr_Orth_cel, "bl" and "bld" in that of BL_M. An
// unknown code yields the zero vector and sets no error.
Vec3 Crystal_Vector_to_Cartesian(std::string_view code, const Vec3& v, const Cell_Type& cell) {
    const std::string c = Tessera::trim(code);
    if (c == "d" || c == "D") return Matrix_Times_Vector(cell.Cr_Orth_cel, v);
    // GR turns reciprocal components into direct ones, which Cr_Orth_cel can then take.
    if (c == "r" || c == "R") return Matrix_Times_Vector(cell.Cr_Orth_cel, Matrix_Times_Vector(cell.GR, v));
    if (c == "bl" || c == "BL") return Matrix_Times_Vector(cell.BL_M, v);
    // The reverse step: GD turns direct components into reciprocal ones for BL_M.
    if (c == "bld" || c == "BLD") return Matrix_Times_Vector(cell.BL_M, Matrix_Times_Vector(cell.GD, v));
    return {0.0f, 0.0f, 0.0f};
}

Vec3 Crystal_Vector_to_Cartesian_Unit(std::string_view code, const Vec3& v, const Cell_Type& cell) {
    Vec3 x = Crystal_Vector_to_Cartesian(code, v, cell);
    const float len = TSML_Cell_Detail::Euclidean_Norm(x);
    // A zero vector, as from an unknown code, is returned unscaled.
    if (len > 0.0f)
        for (float& e : x) e /= len;
    return x;
}

// With a null cell the axis is taken as already Cartesian.
Mat3 Rotation_About_Axis(const Vec3& axis, float angle, const Cell_Type* cell) {
    Vec3 u = cell ? Matrix_Times_Vector(cell->Cr_Orth_cel, axis) : axis;
    const float len = TSML_Cell_Detail::Euclidean_Norm(u);
    // An axis with no usable length falls back to z.
    if (len < 1.1754944E-38f) {
        u = {0.0f, 0.0f, 1.0f};
    } else {
        for (float& e : u) e /= len;
    }
    const float c = TSML_Cell_Detail::Cos_Deg(angle), s = TSML_Cell_Detail::Sin_Deg(angle), t = 1.0f - c;
    const float x = u[0], y = u[1], z = u[2];
    // Acts on column vectors: 90 degrees about z gives first row (0, -1, 0) and turns x into y.
    return {{{x * x * t + c, x * y * t - z * s, x * z * t + y * s},
             {x * y * t + z * s, y * y * t + c, y * z * t - x * s},
             {x * z * t - y * s, y * z * t + x * s, z * z * t + c}}};
}

} // namespace TSML_Crystal_Metrics
