// The frame matrix of two reciprocal vectors and the reciprocal axes of the cells in 3D.
#include "orbika/recip_frame.hpp"

#include <algorithm>
#include <cmath>

#include "cell/crystal_cell.hpp"
#include "cell/vector3.hpp"

namespace Orbika {

namespace {

using Vec3d = std::array<double, 3>;

using TSML_Crystal_Metrics::Metric_Product;

// The third-vector candidates, in the order they are tried.
constexpr std::array<std::array<float, 3>, 16> third_vectors{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0},
                                                              {1, 0, 1}, {0, 1, 1}, {-1, 1, 0}, {-1, 0, 1},
                                                              {0, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {1, -1, 1},
                                                              {1, 1, -1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}}};

double triple(const Vec3& a, const Vec3& b, const Vec3& c) {
    return static_cast<double>(a[0]) * (static_cast<double>(b[1]) * c[2] - static_cast<double>(b[2]) * c[1]) -
           static_cast<double>(a[1]) * (static_cast<double>(b[0]) * c[2] - static_cast<double>(b[2]) * c[0]) +
           static_cast<double>(a[2]) * (static_cast<double>(b[0]) * c[1] - static_cast<double>(b[1]) * c[0]);
}

} // namespace

bool Get_Recip_To_Cart(const Vec3& u1, const Vec3& u2, const Cell_Type& cell, Mat3& T, float* max_radius) {
    T = Mat3{};
    const Mat3& G = cell.GR;
    const double a = std::sqrt(std::max(0.0, Metric_Product(u1, u1, G)));
    const double b = std::sqrt(std::max(0.0, Metric_Product(u2, u2, G)));
    if (max_radius) *max_radius = static_cast<float>(0.7 * a);
    if (!(a > 0.0) || !(b > 0.0)) return false;
    const double cos_g = Metric_Product(u1, u2, G) / (a * b);
    const double sin_g = std::sqrt(std::max(0.0, 1.0 - std::min(1.0, cos_g * cos_g)));
    if (!(sin_g > 1.0e-7)) return false;

    // The first candidate with |t| > 0.1, on the side of U1 x U2; for short fractional vectors, where
    // none qualifies, the candidate of largest |t|, so that the frame stays right-handed.
    Vec3 W{};
    double t = 0.0, best = 0.0;
    for (const auto& c : third_vectors) {
        const double tc = triple(u1, u2, c);
        if (std::fabs(tc) > best) {
            best = std::fabs(tc);
            W = tc > 0.0 ? c : Vec3{-c[0], -c[1], -c[2]};
            t = best;
        }
        if (std::fabs(tc) > 0.1) break;
    }
    const double c = std::sqrt(std::max(0.0, Metric_Product(W, W, G)));
    if (!(c > 0.0) || !(t > 0.0)) return false;
    const double cos_b = Metric_Product(u1, W, G) / (a * c);
    // The image of W: x from its projection on U1, y signed from the metric, z from the volume.
    const double det_g = G[0][0] * (G[1][1] * G[2][2] - G[1][2] * G[2][1]) -
                         G[0][1] * (G[1][0] * G[2][2] - G[1][2] * G[2][0]) +
                         G[0][2] * (G[1][0] * G[2][1] - G[1][1] * G[2][0]);
    const double vr = std::sqrt(std::max(0.0, det_g));
    const double F[3][3] = {{a, 0.0, 0.0},
                            {b * cos_g, b * sin_g, 0.0},
                            {c * cos_b, (Metric_Product(W, u2, G) / b - c * cos_b * cos_g) / sin_g, t * vr / (a * b * sin_g)}};
    // T = F^T (B^-1)^T, B with rows U1, U2, W.
    const double B[3][3] = {{u1[0], u1[1], u1[2]}, {u2[0], u2[1], u2[2]}, {W[0], W[1], W[2]}};
    const double det = B[0][0] * (B[1][1] * B[2][2] - B[1][2] * B[2][1]) -
                       B[0][1] * (B[1][0] * B[2][2] - B[1][2] * B[2][0]) +
                       B[0][2] * (B[1][0] * B[2][1] - B[1][1] * B[2][0]);
    if (!(std::fabs(det) > 1.0e-30)) return false;
    double Bi[3][3]; // inverse of B
    Bi[0][0] = (B[1][1] * B[2][2] - B[1][2] * B[2][1]) / det;
    Bi[0][1] = (B[0][2] * B[2][1] - B[0][1] * B[2][2]) / det;
    Bi[0][2] = (B[0][1] * B[1][2] - B[0][2] * B[1][1]) / det;
    Bi[1][0] = (B[1][2] * B[2][0] - B[1][0] * B[2][2]) / det;
    Bi[1][1] = (B[0][0] * B[2][2] - B[0][2] * B[2][0]) / det;
    Bi[1][2] = (B[0][2] * B[1][0] - B[0][0] * B[1][2]) / det;
    Bi[2][0] = (B[1][0] * B[2][1] - B[1][1] * B[2][0]) / det;
    Bi[2][1] = (B[0][1] * B[2][0] - B[0][0] * B[2][1]) / det;
    Bi[2][2] = (B[0][0] * B[1][1] - B[0][1] * B[1][0]) / det;
    // T(i, j) = sum_k F(k, i) Bi(j, k).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k) s += F[k][i] * Bi[j][k];
            if (!std::isfinite(s)) { T = Mat3{}; return false; }
            T[i][j] = static_cast<float>(s);
        }
    return true;
}

void Recip_Cell_3D(std::span<const Cell_Type> cells, Cell_Axes& axes) {
    const std::size_t n = std::min<std::size_t>(cells.size(), 3);
    Mat3 first = TSML_Math3D::Identity3;
    for (std::size_t r = 0; r < n; ++r) {
        Mat3 T;
        Get_Recip_To_Cart({1, 0, 0}, {0, 1, 0}, cells[r], T, &axes.max_radius);
        axes.axes[r][0] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) axes.axes[r][static_cast<std::size_t>(k) + 1] = {T[0][k], T[1][k], T[2][k]};
        if (r == 0) first = T;
    }
    if (n > 0) axes.cart_to_hkl = TSML_Math3D::Inverse_Matrix3(first);
    axes.axes_rot = axes.axes;
}

} // namespace Orbika
