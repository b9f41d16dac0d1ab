// Euler and diffractometer angles of an orthogonal matrix.
#include "atoms/diffractometer_angles.hpp"

#include <algorithm>
#include <cmath>

#include "math/trigonometry.hpp"

namespace TSML_Geometry {

namespace {

// Adds up the nine absolute deviations of the products of columns i and j from the identity, so
// the tolerance bounds their sum and not one element.
bool orthogonal(const Mat3& m) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const float p = m[0][i] * m[0][j] + m[1][i] * m[1][j] + m[2][i] * m[2][j];
            sum += std::fabs(p - (i == j ? 1.0f : 0.0f));
        }
    return sum <= 5.0E-5f; // NaN fails too
}
// Within the orthogonality tolerance an element may lie just outside [-1, 1].
float acos_clamped(float x) { return std::acos(std::clamp(x, -1.0f, 1.0f)); }
// Looks at the first character of code alone; an empty code or another letter leaves the angles in
// radians.
void to_degrees(std::string_view code, float& a, float& b, float& c) {
    if (code.empty() || (code[0] != 'D' && code[0] != 'd')) return;
    a = float(double(a) * TSML_Maths::Rad_To_Deg);
    b = float(double(b) * TSML_Maths::Rad_To_Deg);
    c = float(double(c) * TSML_Maths::Rad_To_Deg);
}
constexpr float Pi = 3.1415927f;

} // namespace

// Takes theta from the corner element and the other two angles from the last column and last row.
// A matrix that fails the test sets the error and leaves all three outputs as the caller passed
// them.
void Get_PhiTheChi(const Mat3& m, float& phi, float& theta, float& chi, std::string_view code) {
    if (!orthogonal(m)) {
        Err_Geometry.set(" Error in Get_PhiTheChi ... the input matrix is not orthogonal! ");
        return;
    }
    // With theta at 0 the last row and column nearly vanish and atan2 would return the angle of
    // rounding noise. Phi and chi then turn about one axis, so phi is fixed at 0.
    if (std::fabs(m[2][2] - 1.0f) < 1.0E-5f) {
        phi = 0.0f;
        theta = 0.0f;
        chi = acos_clamped(m[0][0]);
    } else if (std::fabs(m[2][2] + 1.0f) < 1.0E-5f) {
        phi = 0.0f;
        theta = Pi;
        chi = acos_clamped(-m[0][0]);
    } else {
        // Both arguments carry the factor sin(theta), which is positive here and cancels in atan2.
        phi = std::atan2(m[1][2], m[0][2]);
        theta = acos_clamped(m[2][2]);
        chi = std::atan2(m[2][1], -m[2][0]);
    }
    to_degrees(code, phi, theta, chi);
}

void Get_OmegaChiPhi(const Mat3& m, float& omega, float& chi, float& phi, std::string_view code) {
    if (!orthogonal(m)) {
        Err_Geometry.set(" Error in Get_OmegaChiPhi ... the input matrix is not orthogonal! ");
        return;
    }
    if (std::fabs(m[2][2] - 1.0f) < 1.0E-5f) {
        omega = 0.0f;
        chi = 0.0f;
        phi = std::atan2(m[0][1], m[0][0]);
    } else if (std::fabs(m[2][2] + 1.0f) < 1.0E-5f) {
        omega = 0.0f;
        chi = Pi;
        phi = std::atan2(-m[0][1], m[0][0]);
    } else {
        omega = std::atan2(-m[1][2], m[0][2]);
        // The root is never negative, so chi lies between 0 and Pi, and atan2 needs no clamping.
        chi = std::atan2(std::sqrt(m[2][0] * m[2][0] + m[2][1] * m[2][1]), m[2][2]);
        phi = std::atan2(-m[2][1], -m[2][0]);
    }
    to_degrees(code, omega, chi, phi);
}

} // namespace TSML_Geometry
