// Lattice vectors of a plane and the plane's Cartesian frame, shared by the zone-plane, trapezoid and
// face-edge options of the geometry menu.
#include "plane_vectors.hpp"

#include <algorithm>
#include <cmath>

#include "cell/crystal_cell.hpp"
#include "cell/vector3.hpp"
#include "math/checked.hpp"
#include "math/integer_arith.hpp"
#include "math/trigonometry.hpp"

namespace Quorrel {

using TSML_Crystal_Metrics::Mat3;

namespace {

// The clamp at zero keeps a product that rounding has pushed slightly negative from turning the
// root into NaN.
float Norm_Under(const std::array<float, 3>& v, const Mat3& g) {
    return float(std::sqrt(std::max(0.0, TSML_Crystal_Metrics::Metric_Product(v, v, g))));
}

float Dot_Under(const std::array<float, 3>& u, const std::array<float, 3>& v, const Mat3& g) {
    return float(TSML_Crystal_Metrics::Metric_Product(u, v, g));
}

// Candidates for the third axis of the frame, tried in order. For integer u and v that are not
// parallel, one of the first three already leaves the plane, because their triple products are the
// components of u x v.
constexpr std::array<std::array<float, 3>, 16> Plane_Trial_Vectors{{{1, 0, 0},  {0, 1, 0},  {0, 0, 1},  {1, 1, 0},
                                                                    {1, 0, 1},  {0, 1, 1},  {-1, 1, 0}, {-1, 0, 1},
                                                                    {0, -1, 1}, {1, 1, 1},  {-1, 1, 1}, {1, -1, 1},
                                                                    {1, 1, -1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}}};

} // namespace

float Vector_Angle(const std::array<float, 3>& u, float, const std::array<float, 3>& v, float) {
    // In double and from the components: near 180 degrees a cosine rounded to single precision (or
    // lengths rounded so) is off by some hundredths of a degree.
    return static_cast<float>(Angle_Degrees(u, v));
}

double Angle_Degrees(const std::array<float, 3>& u, const std::array<float, 3>& v, std::optional<double> dot) {
    const double uv = dot ? *dot : double(u[0]) * v[0] + double(u[1]) * v[1] + double(u[2]) * v[2];
    const double uu = double(u[0]) * u[0] + double(u[1]) * u[1] + double(u[2]) * u[2];
    const double vv = double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2];
    // Rounding can put the quotient just outside -1..1, where acos gives NaN.
    const double c = std::clamp(uv / std::sqrt(uu * vv), -1.0, 1.0);
    return std::acos(c) * (180.0 / M_PI);
}

// Writes u, v and a third vector c as rows twice, in crystal components (fm) and in Cartesian
// coordinates (m), then solves for the matrix that carries one set into the other. u and v must be
// non-zero and not parallel, since e, f and h are divisors.
Mat3 Plane_Frame_Matrix(const std::array<float, 3>& u, const std::array<float, 3>& v,
                        const TSML_Crystal_Metrics::Cell_Type& cell, bool direct) {
    const Mat3& g = direct ? cell.GD : cell.GR;
    float e = Norm_Under(u, g), f = Norm_Under(v, g);
    float gg = Dot_Under(u, v, g) / (e * f);
    float h = std::sqrt(1.0f - std::min(1.0f, gg * gg));
    std::array<float, 3> c = Plane_Trial_Vectors[15];
    float d = 0.0f;
    for (const auto& trial : Plane_Trial_Vectors) {
        d = TSML_Math3D::Triple_Product_R(u, v, trial);
        if (d > 0.1f) {
            c = trial;
            break;
        }
        if (d < -0.1f) {
            // Reversing the trial makes u, v, c right-handed, so that c has the positive z that r
            // * s gives it. d keeps its negative sign, hence the fabs below.
            c = {-trial[0], -trial[1], -trial[2]};
            break;
        }
    }
    float r = Norm_Under(c, g);
    float t = Dot_Under(u, c, g) / (e * r);
    // Sine of the angle between c and the plane, as volume over base area and length of c. In a
    // cubic cell of edge 4 with u = (1, 0, 0) and v = (0, 1, 0), the third trial gives d = 1 and s
    // = 64 / (4 * 4 * 1 * 4) = 1.
    float s = std::fabs(d) * std::sqrt(TSML_Math3D::Determinant_R3(g)) / (e * f * h * r);
    Mat3 m{{{e, 0.0f, 0.0f}, {f * gg, f * h, 0.0f}, {r * t, r * std::sqrt(std::max(0.0f, 1.0f - t * t - s * s)), r * s}}};
    Mat3 fm{{u, v, c}};
    Mat3 fi = TSML_Math3D::Inverse_Matrix3(fm);
    // X = M^T (F^-1)^T: X(i,j) = sum_k M(k,i) F^-1(j,k).
    Mat3 x{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            float s2 = 0.0f;
            for (std::size_t k = 0; k < 3; ++k) s2 += m[k][i] * fi[j][k];
            x[i][j] = s2;
        }
    return x;
}

void Plane_Lattice_Vectors(const std::array<int, 3>& u, const std::array<int, 3>& v, float limit,
                           const TSML_Crystal_Metrics::Cell_Type& cell, Plane_Vector_List& list, bool direct) {
    // Cleared before the checks, so an early return leaves an empty list and not the previous
    // result.
    list = Plane_Vector_List{};
    std::array<float, 3> uf{float(u[0]), float(u[1]), float(u[2])}, vf{float(v[0]), float(v[1]), float(v[2])};
    if (limit <= 0.0f) return;
    Mat3 x = Plane_Frame_Matrix(uf, vf, cell, direct);
    const Mat3& g = direct ? cell.GD : cell.GR;
    // A d-spacing not below the limit means a reciprocal length not above its inverse: a limit of
    // 2 becomes a length of 0.5.
    float l = direct ? limit : 1.0f / limit;
    float nu = Norm_Under(uf, g), nv = Norm_Under(vf, g);
    if (!(nu > 0.0f) || !(nv > 0.0f)) return;
    // The loops go one step beyond these rounded quotients; the length test inside makes the real
    // cut. With l = 6 and |u| = 4, p is 2 and i runs from -3 to 3.
    int p = Tessera::nint32(l / nu), q = Tessera::nint32(l / nv);
    for (int i = -(p + 1); i <= p + 1; ++i) {
        for (int j = -(q + 1); j <= q + 1; ++j) {
            if (i == 0 && j == 0) continue;
            std::array<int, 3> w{i * u[0] + j * v[0], i * u[1] + j * v[1], i * u[2] + j * v[2]};
            // Multiples such as (2, 0, 0) repeat a direction already listed and are dropped; w and
            // -w both stay.
            if (!TSML_Maths::Is_Coprime_Vector(w)) continue;
            std::array<float, 3> wf{float(w[0]), float(w[1]), float(w[2])};
            if (Norm_Under(wf, g) > l) continue;
            std::array<float, 3> c{};
            for (std::size_t a = 0; a < 3; ++a) c[a] = x[a][0] * wf[0] + x[a][1] * wf[1] + x[a][2] * wf[2];
            // The three vectors grow together, so one index names the same lattice vector in each.
            list.Vidx.push_back(w);
            list.Vcart.push_back(c);
            list.Vlen.push_back(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]));
        }
    }
    list.Nvec = static_cast<int>(list.Vidx.size());
}

} // namespace Quorrel
