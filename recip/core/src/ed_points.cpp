// The nodes of the electron-diffraction nets as 3D points.
#include <cmath>

#include "atoms/rotations.hpp"
#include "math/checked.hpp"
#include "math/fortran_format.hpp"
#include "orbika/point_producers.hpp"
#include "vector_ops.hpp"

namespace Orbika {

namespace {

// Both bounds are inclusive: a point exactly on a limit is inside.
bool outside(const Vec3& w, const Xyz_Limits& lim) {
    for (int c = 0; c < 3; ++c)
        if (w[c] < lim[c][0] || w[c] > lim[c][1]) return true;
    return false;
}


} // namespace

// Lists every net node within the sphere of radius 1/d_min. The limits remove no point; they only
// clear its active flag. The set's i_u1 and i_u2 receive positions in the list, counted from 1.
Orbika_Status Gen_Cartesian_ED(ED_Plane_Set& set, float d_min, const Xyz_Limits& limits, Point_List& points,
                               std::ostream& out, const Mat3* rot) {
    if (!(d_min > 0.0f) || !std::isfinite(d_min)) return Failure("The resolution limit D_MIN must be positive");
    const float s = 1.0f / d_min, s2 = s * s;
    // Inactive planes are reset too, so none keeps a position from an earlier list.
    for (auto& p : set.planes) p.i_u1 = p.i_u2 = 0;
    // Windows from the net's angle: a node inside the sphere has |i| <= s / (|u1| sin g).
    std::vector<std::array<int, 2>> win(set.planes.size(), {0, 0});
    double capacity = 0.0;
    for (std::size_t k = 0; k < set.planes.size(); ++k) {
        const auto& p = set.planes[k];
        if (!p.active) continue;
        // An angle near 0 or 180 degrees makes the windows huge or infinite; the test below
        // refuses that before the conversion to int. It also bounds the node total over all
        // planes.
        const double sg = std::fabs(std::sin(static_cast<double>(p.angle_u1u2) * M_PI / 180.0));
        const double bi = s / (p.u1_mod * sg), bj = s / (p.u2_mod * sg);
        if (!std::isfinite(bi) || !std::isfinite(bj) || bi > 1.0e5 || bj > 1.0e5 ||
            (capacity += (2.0 * (bi + 2) + 1) * (2.0 * (bj + 2) + 1)) > 2.0e7)
            return Failure("The electron-diffraction net of plane " + std::to_string(k + 1) +
                           " is too fine for the resolution limit");
        // With s = 2, u1 = 0.5 and a right angle, bi is 4 and the window 5. The extra step allows
        // for rounding; the sphere test drops the surplus.
        win[k] = {Tessera::nint32(bi) + 1, Tessera::nint32(bj) + 1};
    }
    // Cleared only after all planes passed, so a refused net leaves the old points in place.
    points.clear();
    for (std::size_t k = 0; k < set.planes.size(); ++k) {
        auto& p = set.planes[k];
        if (!p.active) continue;
        const float g = p.angle_u1u2 * static_cast<float>(M_PI / 180.0);
        const Vec3 e1{p.u1_mod, 0.0f, 0.0f};
        const Vec3 e2{p.u2_mod * std::cos(g), p.u2_mod * std::sin(g), 0.0f};
        const Mat3 R = TSML_Geometry::Matrix_Rot_X(p.ref_angle, "D");
        // Inactive planes count as well, so the second plane has 20 even when the first is off.
        const float value = 10.0f * static_cast<float>(k + 1);
        const int imax = win[k][0], jmax = win[k][1];
        for (int i = -imax; i <= imax; ++i) {
            for (int j = -jmax; j <= jmax; ++j) {
                // The origin would divide by zero in 1/sqrt(q2).
                if (i == 0 && j == 0) continue;
                const Vec3 v{i * e1[0] + j * e2[0], i * e1[1] + j * e2[1], 0.0f};
                const float q2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
                if (!(q2 <= s2)) continue;
                const Vec3 w = times(R, v);
                points.points.push_back({w[0], w[1], w[2], value, 1.0f / std::sqrt(q2)});
                points.active.push_back(!outside(w, limits));
                const int n = points.count();
                // Stays 0 when this node lies outside the sphere.
                if (i == 0 && j == 1) p.i_u2 = n;
                if (i == 1 && j == 0) p.i_u1 = n;
            }
        }
    }
    points.hkl.assign(points.points.size(), Vec3i{});
    if (rot)
        for (auto& pt : points.points) {
            // The active flags were set before this turn, so the limits apply to the unrotated
            // positions.
            const Vec3 w = times(*rot, {pt.x, pt.y, pt.z});
            pt.x = w[0], pt.y = w[1], pt.z = w[2];
        }
    const auto r = Tessera::write_format("(a,f8.3,a,i6)", {" => D_min=", d_min, "   N_refobs=", points.count()});
    for (const auto& rec : r.records) out << rec << '\n';
    return {};
}

} // namespace Orbika
