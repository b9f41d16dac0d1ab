// Small 3D linear algebra: vector products, 3x3 determinants and inverses, skew and outer-product
// matrices, axis rotations, the plane through three points and the Jacobi diagonalisation of a
// symmetric 3x3 matrix. Matrices are indexed [row][column] and act on column vectors.
// Error state: Invert_Matrix3, Jacobi_Eigen3 reset Err_Math3D at entry; the other functions here leave it alone.
#pragma once

#include <array>
#include <complex>
#include <concepts>

#include "cell/math3d_state.hpp"

namespace TSML_Math3D {

template <class T> using Vector3 = std::array<T, 3>;
template <class T> using Matrix3 = std::array<std::array<T, 3>, 3>;

using Vec3 = Vector3<float>;
using Vec3d = Vector3<double>;
using Vec3i = Vector3<int>;
using Mat3 = Matrix3<float>;
using Mat3d = Matrix3<double>;
using Mat3i = Matrix3<int>;

template <class T>
concept Real_Or_Complex = std::same_as<T, float> || std::same_as<T, double> ||
                          std::same_as<T, std::complex<float>> || std::same_as<T, std::complex<double>>;
template <class T>
concept Element3 = Real_Or_Complex<T> || std::same_as<T, int>;

inline constexpr Mat3 Identity3{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};

// a x b; complex variants use plain products (no conjugation).
template <Real_Or_Complex T> Vector3<T> Cross_Product_R(const Vector3<T>& a, const Vector3<T>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Integer a x b; wraps (never traps) when the products leave 32 bits.
Vec3i Cross_Product_I(const Vec3i& a, const Vec3i& b);

// a . (b x c)
float Triple_Product_R(const Vec3& a, const Vec3& b, const Vec3& c);
int Triple_Product_I(const Vec3i& a, const Vec3i& b, const Vec3i& c);

// Rows (0, vz, -vy), (-vz, 0, vx), (vy, -vx, 0): Skew_Matrix(v) . x = x cross v.
template <Element3 T> Matrix3<T> Skew_Matrix(const Vector3<T>& v) {
    const T z{};
    return {{{z, v[2], -v[1]}, {-v[2], z, v[0]}, {v[1], -v[0], z}}};
}
// M(i,j) = v(i) w(j)
template <Element3 T> Matrix3<T> Outer_Product(const Vector3<T>& v, const Vector3<T>& w) {
    Matrix3<T> m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = v[i] * w[j];
    return m;
}

// Expansion along the first column. The integer form wraps instead of overflowing.
int Determinant_I3(const Mat3i& m);
float Determinant_R3(const Mat3& m);

// Adjugate over the determinant; the zero matrix when |det| is not above the smallest normal number.
Mat3 Inverse_Matrix3(const Mat3& a);
Mat3d Inverse_Matrix3(const Mat3d& a);

// Resets Err_Math3D. ifail = 1 and "Singular Matrix: inversion imposible" when |det| < 1.0E-20;
// b then holds the undivided adjugate.
void Invert_Matrix3(const Mat3& a, Mat3& b, int& ifail);

// Right-hand rotations about the Cartesian axes, angle in degrees.
Vec3 Rotate_Vector_X(const Vec3& v, float angle);
Vec3 Rotate_Vector_Y(const Vec3& v, float angle);
Vec3 Rotate_Vector_Z(const Vec3& v, float angle);

// |M . v|: with M = Cr_Orth_cel the length in angstrom of a fractional vector.
float Cartesian_Length(const Mat3& m, const Vec3& v);

// A x + B y + C z + D = 0 through the three points, (A, B, C) a unit normal.
// Collinear or coincident points give A = B = C = D = 0.
void Plane_From_Three_Points(const Vec3& p1, const Vec3& p2, const Vec3& p3, float& a, float& b, float& c, float& d);

// Jacobi sweeps on the upper triangle of a (diagonal included). Eigenvalues come in diagonal order,
// unsorted; the columns of v are the eigenvectors. Resets Err_Math3D; after 50 sweeps without
// convergence sets " Convergence not reached in diagonalization " and keeps the last sweep's state.
void Jacobi_Eigen3(const Mat3& a, Vec3& eigenvalues, Mat3& v);

// Small helpers used throughout the module.
template <class T> Vector3<T> Matrix_Times_Vector(const Matrix3<T>& m, const Vector3<T>& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}
template <class T> Matrix3<T> Matrix_Product(const Matrix3<T>& a, const Matrix3<T>& b) {
    Matrix3<T> c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return c;
}
template <class T> Matrix3<T> Transpose(const Matrix3<T>& a) {
    Matrix3<T> t{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[i][j] = a[j][i];
    return t;
}
template <class T> T Dot_Product(const Vector3<T>& a, const Vector3<T>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace TSML_Math3D
