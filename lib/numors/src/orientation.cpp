// The current orientation matrix.
#include "numors/orientation.hpp"

#include <cmath>

#include "numors/numor_records.hpp"

namespace TSML_Numors {

using TSML_Math3D::Identity3;

bool Orientation_Is_Singular(const Mat3& m) {
    double scale = 1.0;
    for (int j = 0; j < 3; ++j) {
        double l = std::sqrt(double(m[0][j]) * m[0][j] + double(m[1][j]) * m[1][j] + double(m[2][j]) * m[2][j]);
        if (!(l > 0.0)) return true;
        scale *= l;
    }
    const double det = double(m[0][0]) * (double(m[1][1]) * m[2][2] - double(m[1][2]) * m[2][1]) -
                       double(m[0][1]) * (double(m[1][0]) * m[2][2] - double(m[1][2]) * m[2][0]) +
                       double(m[0][2]) * (double(m[1][0]) * m[2][1] - double(m[1][1]) * m[2][0]);
    return !(std::fabs(det) >= 1.0e-5 * scale);
}

namespace {
Mat3 product(const Mat3& a, const Mat3& b) {
    Mat3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return c;
}
void set_orientation(float wave, const Mat3& m, const Mat3& setting) {
    // Tested before anything is stored, so a refused matrix leaves the previous orientation in
    // force, inverse included.
    if (Orientation_Is_Singular(m)) {
        Set_Numor_Error("Singular UB or Setting Matrix");
        return;
    }
    Current_UB_Set = true;
    Current_Wave = wave;
    Current_UB = m;
    Current_UB_Inv = TSML_Math3D::Inverse_Matrix3(m);
    Current_Setting = setting;
}
} // namespace

void Set_Current_UB(float wave, const Mat3& ub) { set_orientation(wave, ub, Identity3); }
void Set_Current_UB(float wave, const Mat3& ub, const Mat3& setting) {
    set_orientation(wave, product(setting, ub), setting);
}

void Reset_Orientation_State() {
    Current_UB_Set = false;
    Current_Wave = 0.0f;
    Current_UB = Current_UB_Inv = Current_Setting = Mat3{};
}

} // namespace TSML_Numors
