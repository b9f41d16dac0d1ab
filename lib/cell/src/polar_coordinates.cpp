// Cylindrical and spherical coordinates; one template serves both precisions.
#include "cell/polar_coordinates.hpp"

#include <cmath>

namespace TSML_Math3D {

namespace {
// Multiplying by To_Rad turns degrees into radians and To_Deg does the reverse. Pi is the theta of
// a vector pointing along -z, which vec_to_sph compares against.
constexpr double To_Rad = 0.017453292519943295;
constexpr double To_Deg = 57.29577951308232;
constexpr double Pi = 3.141592653589793;

// Looks at the first character alone, so "Deg" and "d" both select degrees, while an empty unit or
// any other first letter means radians.
bool degrees(std::string_view unit) { return !unit.empty() && (unit[0] == 'D' || unit[0] == 'd'); }
// The factors are applied in double and the result kept in the caller's precision.
template <class T> T to_rad(T x) { return static_cast<T>(static_cast<double>(x) * To_Rad); }
template <class T> T to_deg(T x) { return static_cast<T>(static_cast<double>(x) * To_Deg); }

// With unit "D", rho = 2, phi = 90 and z = 5 give about (0, 2, 5). The parameters are copies, so
// converting phi in place leaves the caller's value alone.
template <class T> void cyl_to_vec(T rho, T phi, T z, Vector3<T>& v, std::string_view unit) {
    if (degrees(unit)) phi = to_rad(phi);
    v = {rho * std::cos(phi), rho * std::sin(phi), z};
}

// The outputs are references written while v is still being read, so none of them may refer to a
// component of v.
template <class T> void vec_to_cyl(const Vector3<T>& v, T& rho, T& phi, T& z, std::string_view unit) {
    const T tol = static_cast<T>(Tolerance_3D);
    z = v[2];
    phi = T(0);
    // When x and y are both within the tolerance the direction is only rounding noise, so phi
    // stays 0. rho still comes from the actual components and may be slightly above 0.
    if (std::abs(v[1]) > tol || std::abs(v[0]) > tol) phi = std::atan2(v[1], v[0]);
    rho = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    if (degrees(unit)) phi = to_deg(phi);
}

template <class T> void sph_to_vec(T r, T theta, T phi, Vector3<T>& v, std::string_view unit) {
    // Both angles must be in radians before the std::sin and std::cos calls below.
    if (degrees(unit)) {
        theta = to_rad(theta);
        phi = to_rad(phi);
    }
    v = {r * std::cos(phi) * std::sin(theta), r * std::sin(phi) * std::sin(theta), r * std::cos(theta)};
}

// theta is measured from +z and phi from +x in the xy plane. For v = (0, 2, 0) in degrees, r = 2,
// c = 0, theta = 90 and phi = 90.
template <class T> void vec_to_sph(const Vector3<T>& v, T& r, T& theta, T& phi, std::string_view unit) {
    const T tol = static_cast<T>(Tolerance_3D);
    r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    theta = phi = T(0);
    // The zero vector skips the division by r and returns three zeros.
    if (r > T(0)) {
        T c = v[2] / r;
        // Rounding can push z / r slightly past 1 in magnitude, where std::acos would return NaN.
        if (std::abs(c) > T(1)) c = c > T(0) ? T(1) : T(-1);
        theta = std::acos(c);
        // On the z axis, in either direction, the azimuth is undefined and phi stays 0. The test
        // compares radians, so it has to come before the conversion to degrees.
        if (std::abs(theta) > tol && std::abs(theta - static_cast<T>(Pi)) > tol) phi = std::atan2(v[1], v[0]);
    }
    if (degrees(unit)) {
        theta = to_deg(theta);
        phi = to_deg(phi);
    }
}
} // namespace

void Cylindrical_to_Vector(float rho, float phi, float z, Vec3& v, std::string_view unit) { cyl_to_vec(rho, phi, z, v, unit); }
void Cylindrical_to_Vector(double rho, double phi, double z, Vec3d& v, std::string_view unit) { cyl_to_vec(rho, phi, z, v, unit); }
void Vector_to_Cylindrical(const Vec3& v, float& rho, float& phi, float& z, std::string_view unit) { vec_to_cyl(v, rho, phi, z, unit); }
void Vector_to_Cylindrical(const Vec3d& v, double& rho, double& phi, double& z, std::string_view unit) { vec_to_cyl(v, rho, phi, z, unit); }
void Spherical_to_Vector(float r, float theta, float phi, Vec3& v, std::string_view unit) { sph_to_vec(r, theta, phi, v, unit); }
void Spherical_to_Vector(double r, double theta, double phi, Vec3d& v, std::string_view unit) { sph_to_vec(r, theta, phi, v, unit); }
void Vector_to_Spherical(const Vec3& v, float& r, float& theta, float& phi, std::string_view unit) { vec_to_sph(v, r, theta, phi, unit); }
void Vector_to_Spherical(const Vec3d& v, double& r, double& theta, double& phi, std::string_view unit) { vec_to_sph(v, r, theta, phi, unit); }

} // namespace TSML_Math3D
