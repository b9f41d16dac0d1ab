// Scattering vectors from diffractometer angles as 3D points. Codes 1 and 3 are the library's normal-beam
// vectors; codes 0 and 2 turn the scattered beam the other way (x = -sin gamma), a half-turn about y from
// code 1. Code 4 is the flat detector on a lifted arm: with the spot at the centre it equals code 3.
#include <cmath>

#include "atoms/rotations.hpp"
#include "maps/diffractometer_frames.hpp"
#include "maps/normal_beam.hpp"
#include "orbika/point_producers.hpp"
#include "vector_ops.hpp"

namespace Orbika {

namespace {


// Q^T z with Q = Rz(omega) Ry(chi) Rz(phi).
Vec3 undo_circles(const Vec3& z, float omega, float chi, float phi) {
    using namespace TSML_Geometry;
    return times_transposed(Matrix_Rot_Z(phi, "D"), times_transposed(Matrix_Rot_Y(chi, "D"), times_transposed(Matrix_Rot_Z(omega, "D"), z)));
}

} // namespace

bool Angle_Zvec(Angle_Refl_Type& r, int geometry, float wavelength, float det_distance) {
    using namespace TSML_Geometry;
    const float lam = wavelength;
    switch (geometry) {
    case 0: {
        const Vec3 s = times(Matrix_Rot_Z(2.0f * r.omega, "D"), {0.0f, 1.0f, 0.0f});
        r.z_vec = undo_circles({s[0] / lam, (s[1] - 1.0f) / lam, s[2] / lam}, r.omega, r.chi, r.phi);
        return true;
    }
    case 1: TSML_Diffractometer::Normal_Beam_Zvec(lam, r.gamma, r.omega, r.chi, r.phi, r.z_vec); return true;
    case 2: {
        Vec3 p{r.x_pix, det_distance, r.z_pix};
        const float n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        p = {p[0] / n, p[1] / n, p[2] / n};
        const Vec3 s = times(Matrix_Rot_Z(r.gamma, "D"), p);
        r.z_vec = undo_circles({s[0] / lam, (s[1] - 1.0f) / lam, s[2] / lam}, r.omega, r.chi, r.phi);
        return true;
    }
    case 3: TSML_Diffractometer::Normal_Beam_Zvec_Nu(lam, r.gamma, r.omega, r.nu, r.z_vec); return true;
    case 4: {
        Vec3 p{r.x_pix, det_distance, r.z_pix};
        const float n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        p = {p[0] / n, p[1] / n, p[2] / n};
        // Lifted by nu about x, then turned by gamma about z with x going to +sin gamma.
        const Vec3 s = times(Matrix_Rot_Z(-r.gamma, "D"), times(Matrix_Rot_X(r.nu, "D"), p));
        TSML_Diffractometer::Lab_To_Omega_Frame({s[0] / lam, (s[1] - 1.0f) / lam, s[2] / lam}, r.omega, r.z_vec);
        return true;
    }
    case 5: r.z_vec = {0.0f, 0.0f, 0.0f}; return false;
    default: return false;
    }
}

void Reflec_Ang_3D(std::vector<Angle_Refl_Type>& records, int geometry, float wavelength, float det_distance,
                   const Xyz_Limits& limits, Point_List& points, const Mat3* rot) {
    points.resize(records.size());
    for (std::size_t r = 0; r < records.size(); ++r) {
        const bool used = Angle_Zvec(records[r], geometry, wavelength, det_distance);
        const Vec3& z = records[r].z_vec;
        bool in = used;
        for (int c = 0; c < 3; ++c)
            if (z[c] < limits[c][0] || z[c] > limits[c][1]) in = false;
        points.active[r] = in;
        const float len = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
        const Vec3 w = rot ? times(*rot, z) : z;
        points.points[r] = {w[0], w[1], w[2], 100.0f, 1.0f / len};
    }
}

} // namespace Orbika
