// Measures of points, single precision unless a variant says otherwise.
#include "atoms/geometry_points.hpp"
#include "math/first_order.hpp"

#include <algorithm>
#include <cmath>

#include "cell/vector3.hpp"
#include "math/trigonometry.hpp"

namespace TSML_Geometry {

namespace {

// Computes distances, angles and torsions of points, and the uncertainties of distances and
// angles. Plain measures work directly on the coordinates, passing through Cr_Orth_cel where these
// are fractions of the cell. For an uncertainty, Distance_Gradient or Angle_Gradient gives
// derivatives by point and by cell parameter, Gather_Gradient merges those of points that belong
// to one atom, and geometry_terms numbers them for the first-order propagation, with
// geometry_covariance decoding the same numbers. Distance_Sigma and Angle_Sigma run this whole
// chain from plain standard deviations.
Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 cross(const Vec3& a, const Vec3& b) { return TSML_Math3D::Cross_Product_R(a, b); }
float dot(const Vec3& a, const Vec3& b) { return TSML_Math3D::Dot_Product(a, b); }
float norm(const Vec3& a) { return std::sqrt(dot(a, a)); }
Vec3 mul(const Mat3& m, const Vec3& v) { return TSML_Math3D::Matrix_Times_Vector(m, v); }

} // namespace

float Torsion_Angle_Vectors(const Vec3& b1, const Vec3& b2, const Vec3& b3) {
    // The torsion is measured between the normals of the planes (b1, b2) and (b2, b3).
    const Vec3 m1 = cross(b1, b2);
    const Vec3 m2 = cross(b2, b3);
    const Vec3 w = cross(m1, m2);
    const float s = dot(w, b2) < 0.0f ? -1.0f : 1.0f;
    const float l1 = norm(m1), l2 = norm(m2);
    // A normal vanishes when two successive vectors are parallel or one is zero, and the torsion
    // is then undefined. The 0 returned looks the same as that of a true eclipsed arrangement.
    if (l1 < 1.0E-5f || l2 < 1.0E-5f) return 0.0f;
    const float c = dot(m1, m2) / l1 / l2;
    return -(s * TSML_Maths::Acos_Deg(c));
}

// The points are used as they stand, with no cell, so they must be Cartesian.
float Torsion_Angle(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4) {
    return Torsion_Angle_Vectors(sub(p2, p1), sub(p3, p2), sub(p4, p3));
}

float Angle_Mod(float x) {
    // Adding 6 pi keeps the argument of fmod positive for x down to -6 pi, which the folding
    // relies on. For x = -4 the sum 14.850 leaves 2.283; for x = 4 the remainder 4 exceeds pi and
    // becomes -2.283.
    const double y = std::fmod(double(x) + 18.84955592153876, 6.283185307179586);
    const float yf = float(y);
    if (double(yf) > 3.141592653589793) return float(double(yf) - 6.283185307179586);
    return yf;
}

std::vector<float> Angle_Mod(std::span<const float> x) {
    std::vector<float> r(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) r[i] = Angle_Mod(x[i]);
    return r;
}

// The angle in degrees between u and v over their common length n; g is a metric stored row by
// row, n entries to a row.
float Vector_Angle(std::span<const float> u, std::span<const float> v, std::span<const float> g) {
    const std::size_t n = std::min(u.size(), v.size());
    auto gdot = [&](std::span<const float> a, std::span<const float> b) {
        float s = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            float gb = 0.0f;
            for (std::size_t j = 0; j < n; ++j) gb += g[i * n + j] * b[j];
            s += a[i] * gb;
        }
        return s;
    };
    auto pdot = [&](std::span<const float> a, std::span<const float> b) {
        float s = 0.0f;
        for (std::size_t i = 0; i < n; ++i) s += a[i] * b[i];
        return s;
    };
    // A metric with too few entries is ignored, not reported: three-component vectors need 9
    // values, and with 6 the angle is that of orthonormal axes.
    const bool metric = g.size() >= n * n && !g.empty();
    const float nu = std::sqrt(metric ? gdot(u, u) : pdot(u, u));
    const float nv = std::sqrt(metric ? gdot(v, v) : pdot(v, v));
    // Written as a negated comparison so that a NaN length, as from a metric giving a negative
    // square, also returns 0.
    if (!(nu >= 1.0E-5f) || !(nv >= 1.0E-5f)) return 0.0f;
    return TSML_Maths::Acos_Deg((metric ? gdot(u, v) : pdot(u, v)) / nu / nv);
}

float Vector_Angle(std::span<const int> u, std::span<const int> v, std::span<const float> g) {
    // Integers convert to float exactly up to 16777216 in size.
    std::vector<float> fu(u.begin(), u.end()), fv(v.begin(), v.end());
    return Vector_Angle(std::span<const float>(fu), std::span<const float>(fv), g);
}

float Vector_Angle(const Vec3& u, const Vec3& v, const Mat3& g) {
    // Row by row, to match the g[i * n + j] indexing of the span overload.
    const std::array<float, 9> flat{g[0][0], g[0][1], g[0][2], g[1][0], g[1][1], g[1][2], g[2][0], g[2][1], g[2][2]};
    return Vector_Angle(std::span<const float>(u), std::span<const float>(v), std::span<const float>(flat));
}

float Fold_Coordinate(float x) {
    // Adding 10 makes the result land in 0 to 1 for x from -10 up: -0.25 gives 9.75 and then 0.75,
    // but -10.5 gives -0.5. Floats near 10 are about 1e-6 apart, so finer digits of x are lost.
    const float y = x + 10.0f;
    return y - std::trunc(y);
}

std::vector<float> Fold_Coordinate(std::span<const float> x) {
    std::vector<float> r(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) r[i] = Fold_Coordinate(x[i]);
    return r;
}

// Takes fractional coordinates and applies no lattice translation: x of 0.05 and 0.95 are 0.9 of
// the axis apart, not 0.1.
float Cell_Distance(const Vec3& x0, const Vec3& x1, const Cell_Type& cell) {
    return norm(mul(cell.Cr_Orth_cel, sub(x1, x0)));
}

// Coordinates and sums are double here, but the matrix entries keep their single precision.
double Cell_Distance(const Vec3d& x0, const Vec3d& x1, const Cell_Type& cell) {
    const Vec3d d{x1[0] - x0[0], x1[1] - x0[1], x1[2] - x0[2]};
    double s = 0.0;
    for (int i = 0; i < 3; ++i) {
        double c = 0.0;
        for (int j = 0; j < 3; ++j) c += double(cell.Cr_Orth_cel[i][j]) * d[j];
        s += c * c;
    }
    return std::sqrt(s);
}

float Points_Distance(const Vec3& p1, const Vec3& p2, std::string_view code) {
    // An empty code means Cartesian; an unknown letter returns 0, just like coincident points.
    const char c = code.empty() ? 'C' : code[0];
    if (c == 'C' || c == 'c') return norm(sub(p2, p1));
    if (c == 'S' || c == 's') {
        // Spherical points are radius, angle from z, and azimuth, in degrees: (1, 90, 0) becomes
        // (1, 0, 0) and (1, 90, 90) becomes (0, 1, 0), 1.414 apart.
        auto cart = [](const Vec3& p) {
            using TSML_Maths::Cos_Deg;
            using TSML_Maths::Sin_Deg;
            return Vec3{p[0] * Sin_Deg(p[1]) * Cos_Deg(p[2]), p[0] * Sin_Deg(p[1]) * Sin_Deg(p[2]),
                        p[0] * Cos_Deg(p[1])};
        };
        return norm(sub(cart(p2), cart(p1)));
    }
    return 0.0f;
}

namespace {

using Vec3x = std::array<double, 3>;

Vec3x apply(const Mat3& m, const Vec3x& v) {
    Vec3x r{};
    for (int i = 0; i < 3; ++i) r[i] = double(m[i][0]) * v[0] + double(m[i][1]) * v[1] + double(m[i][2]) * v[2];
    return r;
}
// The transpose carries a derivative by Cartesian components back to one by fractional
// coordinates.
Vec3x apply_t(const Mat3& m, const Vec3x& v) {
    Vec3x r{};
    for (int i = 0; i < 3; ++i) r[i] = double(m[0][i]) * v[0] + double(m[1][i]) * v[1] + double(m[2][i]) * v[2];
    return r;
}
double dotx(const Vec3x& a, const Vec3x& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3x diff(const Vec3& a, const Vec3& b) { return {double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]}; }

// Cell derivatives per angstrom and per degree from those of the frame matrix (per radian for angles).
double per_unit(int k, double d) { return k < 3 ? d : d * TSML_Maths::Deg_To_Rad; }

} // namespace

Geometry_Gradient Distance_Gradient(const Cell_Type& cell, const Deriv_Orth_Type& deriv, const Vec3& x0, const Vec3& x1) {
    Geometry_Gradient g;
    const Vec3x d = diff(x1, x0);
    const Vec3x c = apply(cell.Cr_Orth_cel, d);
    const double dis = std::sqrt(dotx(c, c));
    g.value = dis;
    // The derivatives divide by the distance, so coincident points return before they are set.
    if (!(dis > 0.0)) return g;
    // In a cubic cell of 10 angstroms with d = (0.1, 0, 0), c is (1, 0, 0) and the distance 1, so
    // the derivative by x of the second point is 10 and by the a axis 0.1.
    const Vec3x gx = apply_t(cell.Cr_Orth_cel, c);
    for (int i = 0; i < 3; ++i) {
        g.point[1][i] = gx[i] / dis;
        g.point[0][i] = -gx[i] / dis;
    }
    for (int k = 0; k < 6; ++k) g.cell[k] = per_unit(k, dotx(apply(deriv[k], d), c) / dis);
    return g;
}

// The vertex is xo; the entries of g.point follow the argument order xa, xo, xb, which the ends
// given to Gather_Gradient must share.
Geometry_Gradient Angle_Gradient(const Cell_Type& cell, const Deriv_Orth_Type& deriv, const Vec3& xa, const Vec3& xo,
                                 const Vec3& xb) {
    Geometry_Gradient g;
    const Vec3x da = diff(xa, xo), db = diff(xb, xo);
    const Vec3x u = apply(cell.Cr_Orth_cel, da), w = apply(cell.Cr_Orth_cel, db);
    const double lu = std::sqrt(dotx(u, u)), lw = std::sqrt(dotx(w, w));
    if (!(lu > 0.0) || !(lw > 0.0)) return g;
    // Rounding can push the cosine of collinear points just past 1, where acos gives NaN.
    const double cs = std::clamp(dotx(u, w) / (lu * lw), -1.0, 1.0);
    const double sn = std::sqrt(1.0 - cs * cs);
    g.value = std::acos(cs) * TSML_Maths::Rad_To_Deg;
    // At 0 or 180 degrees the derivative would divide by zero, so only the value is set.
    if (!(sn > 1.0e-9)) return g;
    // d theta / du = -(w/(|u||w|) - cos u/|u|^2) / sin, and alike for w; then back to fractions.
    Vec3x tu{}, tw{};
    for (int i = 0; i < 3; ++i) {
        tu[i] = -(w[i] / (lu * lw) - cs * u[i] / (lu * lu)) / sn * TSML_Maths::Rad_To_Deg;
        tw[i] = -(u[i] / (lu * lw) - cs * w[i] / (lw * lw)) / sn * TSML_Maths::Rad_To_Deg;
    }
    const Vec3x ga = apply_t(cell.Cr_Orth_cel, tu), gb = apply_t(cell.Cr_Orth_cel, tw);
    for (int i = 0; i < 3; ++i) {
        g.point[0][i] = ga[i];
        g.point[2][i] = gb[i];
        // Shifting all three points together leaves the angle unchanged, so the three derivatives
        // must sum to zero.
        g.point[1][i] = -ga[i] - gb[i];
    }
    for (int k = 0; k < 6; ++k)
        g.cell[k] = per_unit(k, dotx(tu, apply(deriv[k], da)) + dotx(tw, apply(deriv[k], db)));
    return g;
}

Gathered_Gradient Gather_Gradient(const Geometry_Gradient& g, std::span<const Geometry_End> ends) {
    Gathered_Gradient p;
    for (std::size_t e = 0; e < ends.size() && e < g.point.size(); ++e) {
        Vec3d r{};
        const Vec3d& gz = g.point[e];
        // An end is its atom moved by R, so the chain rule applies the transpose of R; a null
        // rotation stands for the identity.
        if (!ends[e].rotation) {
            r = gz;
        } else {
            const auto& R = *ends[e].rotation;
            for (int i = 0; i < 3; ++i) r[i] = R[0][i] * gz[0] + R[1][i] * gz[1] + R[2][i] * gz[2];
        }
        // Ends of the same atom share one entry and add up. For a distance to the atom's own
        // inversion image, -g and the rotated -g give -2g; for a pure lattice translation g and -g
        // cancel, as that distance depends on the cell alone.
        int m = 0;
        while (m < p.n && p.atom[m] != ends[e].atom) ++m;
        if (m == p.n) {
            p.atom[p.n++] = ends[e].atom;
            p.gx[m] = {};
        }
        for (int i = 0; i < 3; ++i) p.gx[m][i] += r[i];
    }
    for (int k = 0; k < 6; ++k) p.cell[k] = g.cell[k];
    return p;
}

namespace {

// The gathered gradient as terms of the one propagation: coordinate i of atom a numbered 3 a + i, cell
// parameter k numbered -1 - k.
Tessera::Linear_Terms geometry_terms(const Gathered_Gradient& p) {
    Tessera::Linear_Terms t;
    // Atom 2, coordinate 1 gets number 7, and the cell parameters get -1 to -6. Atom indices must
    // not be negative, or the two ranges would mix.
    for (int a = 0; a < p.n; ++a)
        for (int i = 0; i < 3; ++i) t.add(3 * p.atom[std::size_t(a)] + i, p.gx[std::size_t(a)][std::size_t(i)]);
    for (int k = 0; k < 6; ++k) t.add(-1 - k, p.cell[std::size_t(k)]);
    return t;
}

std::function<double(int, int)> geometry_covariance(const std::function<double(int, int, int, int)>& coordinate_covariance,
                                                    const std::array<std::array<double, 6>, 6>& cell_covariance) {
    // Captures both arguments by reference, so the returned function must not outlive them.
    return [&](int k, int l) {
        if (k < 0 && l < 0) return cell_covariance[std::size_t(-1 - k)][std::size_t(-1 - l)];
        // Coordinates and cell parameters are taken as uncorrelated.
        if (k < 0 || l < 0) return 0.0;
        return coordinate_covariance(k / 3, k % 3, l / 3, l % 3);
    };
}

} // namespace

double Geometry_Covariance(const Gathered_Gradient& p, const Gathered_Gradient& q,
                           const std::function<double(int, int, int, int)>& coordinate_covariance,
                           const std::array<std::array<double, 6>, 6>& cell_covariance, double& size) {
    return Tessera::First_Order_Covariance(geometry_terms(p), geometry_terms(q),
                                           geometry_covariance(coordinate_covariance, cell_covariance), &size);
}

float Geometry_Sigma(const Geometry_Gradient& g, std::span<const Geometry_End> ends,
                     const std::function<double(int, int, int, int)>& coordinate_covariance,
                     const std::array<std::array<double, 6>, 6>& cell_covariance) {
    // A value the symmetry fixes leaves only the rounding of its cancelling terms, which is no uncertainty.
    return float(Tessera::First_Order_Sigma(geometry_terms(Gather_Gradient(g, ends)),
                                            geometry_covariance(coordinate_covariance, cell_covariance)));
}

namespace {

// The su of g for ends with the deviations given per end (the first end of an atom gives its atom's),
// different atoms when ends is empty, and the cell's own deviations.
float sigma_of_ends(const Cell_Type& cell, const Geometry_Gradient& g, std::span<const Vec3* const> sig,
                    std::span<const Geometry_End> ends) {
    std::array<Geometry_End, 3> own{};
    for (std::size_t e = 0; e < own.size(); ++e) own[e].atom = int(e);
    // Without ends each point counts as an atom of its own, numbered 0, 1, 2.
    const std::span<const Geometry_End> used = ends.empty() ? std::span<const Geometry_End>(own.data(), sig.size()) : ends;
    const auto deviation = [&](int atom, int i) {
        for (std::size_t e = 0; e < used.size() && e < sig.size(); ++e)
            if (used[e].atom == atom) return double((*sig[e])[i]);
        return 0.0;
    };
    const auto covariance = [&](int a, int i, int b, int j) {
        // Only variances enter: different atoms, and different coordinates of one atom, have zero
        // covariance.
        return a == b && i == j ? std::pow(deviation(a, i), 2) : 0.0;
    };
    std::array<std::array<double, 6>, 6> cc{};
    // The angle deviations are in degrees, matching the per-degree derivatives of per_unit.
    for (int k = 0; k < 6; ++k) cc[k][k] = std::pow(double(k < 3 ? cell.Lengths_Sigma[k] : cell.Angles_Sigma[k - 3]), 2);
    return Geometry_Sigma(g, used, covariance, cc);
}

} // namespace

void Distance_Sigma(const Cell_Type& cell, const Deriv_Orth_Type& deriv, const Vec3& x0, const Vec3& x1,
                    const Vec3& s0, const Vec3& s1, float& dis, float& s, std::span<const Geometry_End> ends) {
    const Geometry_Gradient g = Distance_Gradient(cell, deriv, x0, x1);
    dis = float(g.value);
    s = 0.0f;
    if (!(g.value > 0.0)) return; // coincident points: no defined uncertainty
    const std::array<const Vec3*, 2> sig{&s0, &s1};
    // Fewer than two ends are disregarded and the points treated as different atoms; extra ends
    // are cut off.
    s = sigma_of_ends(cell, g, sig, ends.size() >= 2 ? ends.first(2) : std::span<const Geometry_End>{});
}

void Angle_Sigma(const Cell_Type& cell, const Deriv_Orth_Type& deriv, const Vec3& xa, const Vec3& xo,
                 const Vec3& xb, const Vec3& sa, const Vec3& so, const Vec3& sb, float& ang, float& s,
                 std::span<const Geometry_End> ends) {
    Reset_Geometry_Error();
    ang = 0.0f;
    s = 0.0f;
    const float r1 = Cell_Distance(xa, xo, cell), r2 = Cell_Distance(xb, xo, cell), r3 = Cell_Distance(xa, xb, cell);
    // The ends xa and xb must also lie apart. The negated tests catch NaN distances too, and a
    // refusal leaves ang and s at 0.
    if (!(r1 > 1.0E-4f) || !(r2 > 1.0E-4f) || !(r3 > 1.0E-4f)) {
        Err_Geometry.set("Some of the distances between atoms are zero! ");
        return;
    }
    const Geometry_Gradient g = Angle_Gradient(cell, deriv, xa, xo, xb);
    ang = float(g.value);
    const std::array<const Vec3*, 3> sig{&sa, &so, &sb};
    s = sigma_of_ends(cell, g, sig, ends.size() >= 3 ? ends.first(3) : std::span<const Geometry_End>{});
}

} // namespace TSML_Geometry
