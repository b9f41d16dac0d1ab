// 3D vector and matrix operations of the 3D-maths module.
#include "cell/vector3.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "trig_detail.hpp"

namespace TSML_Math3D {

namespace {
using i64 = std::int64_t;
// Conversion to int wraps modulo 2^32 (defined since C++20); operator matrices never get there.
int wrap(i64 x) { return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(x))); }
// Signed overflow is undefined in C++, so the operation runs on unsigned values and wraps. The low
// 32 bits that wrap() keeps are therefore still those of the exact result.
i64 mul(i64 a, i64 b) { return static_cast<i64>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b)); }
i64 sub(i64 a, i64 b) { return static_cast<i64>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)); }
i64 add(i64 a, i64 b) { return static_cast<i64>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b)); }

// Transposed cofactors: b[j][i] belongs to a[i][j], so a times b is det(a) times the identity.
// There is no division, so singular input is fine here.
template <class T> Matrix3<T> adjugate(const Matrix3<T>& a) {
    Matrix3<T> b{};
    b[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    b[1][0] = -(a[1][0] * a[2][2] - a[1][2] * a[2][0]);
    b[2][0] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    b[0][1] = -(a[0][1] * a[2][2] - a[0][2] * a[2][1]);
    b[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    b[2][1] = -(a[0][0] * a[2][1] - a[0][1] * a[2][0]);
    b[0][2] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    b[1][2] = -(a[0][0] * a[1][2] - a[0][2] * a[1][0]);
    b[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    return b;
}
// First-row expansion with the cofactors of the adjugate.
template <class T> T det_first_row(const Matrix3<T>& a, const Matrix3<T>& adj) {
    return a[0][0] * adj[0][0] + a[0][1] * adj[1][0] + a[0][2] * adj[2][0];
}
// Reports failure only through an all-zero result. The threshold is the smallest normal value of
// T, so for float it accepts far smaller determinants than Invert_Matrix3 does.
template <class T> Matrix3<T> inverse_or_zero(const Matrix3<T>& a) {
    Matrix3<T> b = adjugate(a);
    T det = det_first_row(a, b);
    if (!(std::abs(det) > std::numeric_limits<T>::min())) return Matrix3<T>{};
    for (auto& row : b)
        for (T& x : row) x /= det;
    return b;
}
} // namespace

Vec3i Cross_Product_I(const Vec3i& a, const Vec3i& b) {
    return {wrap(sub(mul(a[1], b[2]), mul(a[2], b[1]))), wrap(sub(mul(a[2], b[0]), mul(a[0], b[2]))),
            wrap(sub(mul(a[0], b[1]), mul(a[1], b[0])))};
}

float Triple_Product_R(const Vec3& a, const Vec3& b, const Vec3& c) {
    return Dot_Product(a, Cross_Product_R(b, c));
}

// The cross product is already reduced to int, yet the result still matches the exact value modulo
// 2^32, because wrapping carries through sums and products.
int Triple_Product_I(const Vec3i& a, const Vec3i& b, const Vec3i& c) {
    Vec3i bc = Cross_Product_I(b, c);
    return wrap(add(add(mul(a[0], bc[0]), mul(a[1], bc[1])), mul(a[2], bc[2])));
}

// Expansion down the first column, with the signs absorbed by the order of the factors in each
// difference.
int Determinant_I3(const Mat3i& m) {
    i64 t1 = mul(m[0][0], sub(mul(m[1][1], m[2][2]), mul(m[2][1], m[1][2])));
    i64 t2 = mul(m[1][0], sub(mul(m[2][1], m[0][2]), mul(m[2][2], m[0][1])));
    i64 t3 = mul(m[2][0], sub(mul(m[0][1], m[1][2]), mul(m[0][2], m[1][1])));
    return wrap(add(add(t1, t2), t3));
}

float Determinant_R3(const Mat3& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) + m[1][0] * (m[2][1] * m[0][2] - m[2][2] * m[0][1]) +
           m[2][0] * (m[0][1] * m[1][2] - m[0][2] * m[1][1]);
}

Mat3 Inverse_Matrix3(const Mat3& a) { return inverse_or_zero(a); }
Mat3d Inverse_Matrix3(const Mat3d& a) { return inverse_or_zero(a); }

// a and b must be different matrices, since the first row of a is read again after b is written.
// When ifail is 1, b holds the undivided adjugate, not an inverse.
void Invert_Matrix3(const Mat3& a, Mat3& b, int& ifail) {
    Reset_Math3D_Error();
    ifail = 0;
    b = adjugate(a);
    float det = det_first_row(a, b);
    // NaN entries count as singular too.
    if (!(std::abs(det) >= 1.0E-20f)) {
        ifail = 1;
        Err_Math3D.set("Singular Matrix: inversion imposible");
        return;
    }
    for (auto& row : b)
        for (float& x : row) x /= det;
}

// Angles are in degrees and positive turns are right-handed: 90 takes (0, 1, 0) to (0, 0, 1).
Vec3 Rotate_Vector_X(const Vec3& v, float angle) {
    float c = TSML_Cell_Detail::Cos_Deg(angle), s = TSML_Cell_Detail::Sin_Deg(angle);
    return {v[0], v[1] * c - v[2] * s, v[1] * s + v[2] * c};
}
// Here the sine signs are the other way round, so 90 takes (0, 0, 1) to (1, 0, 0).
Vec3 Rotate_Vector_Y(const Vec3& v, float angle) {
    float c = TSML_Cell_Detail::Cos_Deg(angle), s = TSML_Cell_Detail::Sin_Deg(angle);
    return {v[0] * c + v[2] * s, v[1], -v[0] * s + v[2] * c};
}
Vec3 Rotate_Vector_Z(const Vec3& v, float angle) {
    float c = TSML_Cell_Detail::Cos_Deg(angle), s = TSML_Cell_Detail::Sin_Deg(angle);
    return {v[0] * c - v[1] * s, v[0] * s + v[1] * c, v[2]};
}

float Cartesian_Length(const Mat3& m, const Vec3& v) {
    return TSML_Cell_Detail::Euclidean_Norm(Matrix_Times_Vector(m, v));
}

// Gives a*x + b*y + c*z + d = 0 with a unit normal whose direction follows the order of the
// points. (0,0,2), (1,0,2), (0,1,2) yield the normal (0, 0, 1) and d = -2; swapping the last two
// points flips all signs.
void Plane_From_Three_Points(const Vec3& p1, const Vec3& p2, const Vec3& p3, float& a, float& b, float& c, float& d) {
    Vec3 u{p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    Vec3 w{p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
    Vec3 n = Cross_Product_R(u, w);
    float len = TSML_Cell_Detail::Euclidean_Norm(n);
    // Coincident or collinear points have a zero cross product and so define no plane; four zeros
    // signal this, as they do for a non-finite length.
    if (!(len > 0.0f) || !std::isfinite(len)) {
        a = b = c = d = 0.0f;
        return;
    }
    a = n[0] / len;
    b = n[1] / len;
    c = n[2] / len;
    d = -(a * p2[0] + b * p2[1] + c * p2[2]);
}

// Cyclic Jacobi diagonalization. Column k of v is the eigenvector for eigenvalues[k], and the
// pairs are not sorted. a is copied before v is written.
void Jacobi_Eigen3(const Mat3& a, Vec3& eigenvalues, Mat3& v) {
    Reset_Math3D_Error();
    Mat3 w{};
    // Reads only the diagonal and upper triangle of a and mirrors them, so the working matrix is
    // symmetric whatever the lower triangle holds.
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) w[i][j] = w[j][i] = a[i][j];
    v = Identity3;
    // Each rotation moves off-diagonal weight onto the diagonal, so this sum of squares grows
    // until the matrix is diagonal. Its relative growth per sweep is the convergence measure.
    float h = w[0][0] * w[0][0] + w[1][1] * w[1][1] + w[2][2] * w[2][2];
    static constexpr int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int sweep = 0; sweep < 50; ++sweep) {
        for (const auto& pr : pairs) {
            const int l = pr[0], m = pr[1];
            float t = w[l][l] - w[m][m];
            float c, s;
            if (std::abs(t) <= 1.0E-7f) {
                // Equal diagonal elements call for a 45 degree rotation, and t could not serve as
                // a divisor. This also runs when the off-diagonal element is already zero, so the
                // identity matrix returns mixed but still orthonormal eigenvectors.
                c = s = 0.70710677f;
            } else if (std::abs(w[l][m]) <= 1.0E-7f) {
                w[l][m] = w[m][l] = 0.0f;
                continue;
            } else {
                // d carries the sign of t, so the larger diagonal element stays in place. With
                // diagonal 5 and 2 and off-diagonal 2: t = 3, d = 4, ww = 5, c = 0.894, s = 0.447,
                // and the new diagonal is 6 and 1.
                float d = 2.0f * w[l][m] * std::abs(t) / t;
                float ww = std::sqrt(t * t + d * d);
                c = std::sqrt((std::abs(t) / ww + 1.0f) / 2.0f);
                s = d / (2.0f * ww * c);
            }
            // V <- V R
            for (int i = 0; i < 3; ++i) {
                float vl = v[i][l], vm = v[i][m];
                v[i][l] = c * vl + s * vm;
                v[i][m] = s * vl - c * vm;
            }
            // W <- R W R, R the identity except R(l,l) = c, R(l,m) = R(m,l) = s, R(m,m) = -c
            const int o = 3 - l - m;
            // The old entries are saved first because each update below needs values that another
            // one overwrites.
            float wll = w[l][l], wmm = w[m][m], wlm = w[l][m];
            float wlo = w[l][o], wmo = w[m][o];
            w[l][l] = c * c * wll + 2.0f * c * s * wlm + s * s * wmm;
            w[m][m] = s * s * wll - 2.0f * c * s * wlm + c * c * wmm;
            w[l][o] = w[o][l] = c * wlo + s * wmo;
            w[m][o] = w[o][m] = s * wlo - c * wmo;
            w[l][m] = w[m][l] = 0.0f;
        }
        // Stored after every sweep, so the latest estimates are available even if convergence
        // fails.
        eigenvalues = {w[0][0], w[1][1], w[2][2]};
        float o = w[0][0] * w[0][0] + w[1][1] * w[1][1] + w[2][2] * w[2][2];
        // 0/0 of the zero matrix never passes, as intended.
        if (1.0f - h / o <= 1.0E-7f) return;
        h = o;
    }
    // Reached after 50 sweeps without passing the test, which includes the zero matrix.
    // eigenvalues and v then hold the state of the last sweep.
    Err_Math3D.set(" Convergence not reached in diagonalization ");
}

} // namespace TSML_Math3D
