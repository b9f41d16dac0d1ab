// Azimuthal rotation and psi scans.
#include "maps/psi_scans.hpp"

#include <algorithm>
#include <cmath>

#include "atoms/diffractometer_angles.hpp"
#include "atoms/geometry_state.hpp"
#include "atoms/rotations.hpp"
#include "cell/crystal_vectors.hpp"
#include "degree_trigonometry.hpp"

namespace TSML_Diffractometer {


// Finds diffractometer settings that turn a reflection about its own scattering vector, and the
// azimuth psi of a given setting. Psi_Rotate_Setting and Psi_From_Setting share one construction:
// a triple T1 from z and a reference vector in the phi frame, a triple T2 from the same z in the
// laboratory, and the setting matrix R = T2.Psi.T1^T, solved for the angles or for psi.
// Flat_Cone_Angles calls both in turn on a zone axis. Psi_Scan_Settings takes its own path and
// relies on the shared error flag of TSML_Geometry.
void Psi_Reference_Vectors(const Vec3& h, const Mat3& ub, Vec3& u1, Vec3& u2, int& status) {
    if (std::fabs(h[0]) + std::fabs(h[1]) + std::fabs(h[2]) < 0.0001f) {
        status = -1;
        return;
    }
    status = 0;
    Vec3 r{0.0f, 0.0f, 1.0f};
    Vec3 c = TSML_Math3D::Cross_Product_R(h, r);
    // The reference is 001 unless h is parallel to it, as a parallel pair defines no azimuth. For
    // h = (0, 0, 2) the cross product vanishes and 010 is used.
    if (std::fabs(c[0]) + std::fabs(c[1]) + std::fabs(c[2]) <= 0.0001f) r = {0.0f, 1.0f, 0.0f};
    u1 = Mat_Vec(ub, r);
    u2 = {0.0f, 0.0f, 1.0f};
}

namespace {

// Steps 1 to 4 shared by the two azimuth routines: s, T1 and T2; false on a failure.
bool frames(const Vec3& h, const Vec3& z, float omega, float chi, float phi, const Mat3& ub, Vec3& s, Mat3& t1,
            Mat3& t2) {
    Phi_Frame_To_Lab(z, omega, chi, phi, s);
    Vec3 u1, u2;
    int st = 0;
    Psi_Reference_Vectors(h, ub, u1, u2, st);
    if (st != 0) return false;
    Vec3 zc = z, sc = s;
    Orthonormal_Triple(zc, u1, t1, st);
    if (st != 0) return false;
    Orthonormal_Triple(sc, u2, t2, st);
    return st == 0;
}

// Steps 5 to 7 of the rotation: the angles of R = T2.Psi.T1^T.
void setting_of(const Mat3& t1, const Mat3& t2, const Vec3& s, float psi, float& omega, float& chi, float& phi) {
    const Mat3 R = Mat_Mul(Mat_Mul(t2, Psi_Matrix(psi)), Transpose(t1));
    // R[2][2] is the cosine of chi. The square root below is never negative, so chi comes out
    // between 0 and 180.
    if (std::fabs(R[2][2]) < 1.0f) {
        omega = Atan2_Deg(-R[1][2], R[0][2]);
        chi = Atan2_Deg(std::sqrt(R[0][2] * R[0][2] + R[1][2] * R[1][2]), R[2][2]);
        phi = Atan2_Deg(-R[2][1], -R[2][0]);
    } else {
        // At chi 0 or 180, omega and phi turn about the same axis and R fixes only their sum or
        // difference. Omega is therefore chosen from the direction of s, and phi takes up the
        // rest, with its sign reversed at chi 180.
        omega = Atan2_Deg(-s[1], s[0]) + 90.0f;
        chi = R[2][2] > 0.0f ? 0.0f : 180.0f;
        const float sigma = R[2][2] >= 0.0f ? 1.0f : -1.0f;
        phi = Half_Turn((Atan2_Deg(R[0][1], R[1][1]) - omega) * sigma);
    }
}

} // namespace

// The angles passed in serve only to find the laboratory direction s, so psi is an absolute
// azimuth and not a step from the present one. On status -1 the angles keep their input values.
void Psi_Rotate_Setting(const Vec3& h, const Vec3& z, float psi, const Mat3& ub, float& omega, float& chi, float& phi,
                        int& status) {
    Vec3 s;
    Mat3 t1{}, t2{};
    if (!frames(h, z, omega, chi, phi, ub, s, t1, t2)) {
        status = -1;
        return;
    }
    setting_of(t1, t2, s, psi, omega, chi, phi);
    status = 0;
}

void Psi_From_Setting(const Vec3& h, const Vec3& z, float omega, float chi, float phi, const Mat3& ub, float& psi,
                      int& status) {
    Vec3 s;
    Mat3 t1{}, t2{};
    if (!frames(h, z, omega, chi, phi, ub, s, t1, t2)) {
        status = -1;
        return;
    }
    const Mat3 rot = Mat_Mul(Phi_Matrix(omega), Mat_Mul(Chi_Matrix(chi), Phi_Matrix(phi)));
    // Undoing both triples leaves the pure Psi matrix, a turn about the first axis, so its middle
    // row yields the angle.
    const Mat3 M = Mat_Mul(Mat_Mul(Transpose(t2), rot), t1);
    psi = Atan2_Deg(-M[1][2], M[1][1]);
    status = 0;
}

void Psi_Scan_Settings(const Vec3& z, float beta, float psi1, float psi2, int n, const Angle_Limits& limits,
                       std::span<float> psi, std::span<float> omega, std::span<float> chi, std::span<float> phi,
                       std::span<bool> in_limits, Mat3* rotation, std::ostream& msg) {
    // The shortest span bounds the work; scan points beyond it are dropped.
    const std::size_t m = std::min({psi.size(), omega.size(), chi.size(), phi.size(), in_limits.size()});
    for (std::size_t k = 0; k < m; ++k) {
        psi[k] = omega[k] = chi[k] = phi[k] = 0.0f;
        in_limits[k] = false;
    }
    // The rotation r0 brings z onto u, a direction tilted by beta from the vertical in the y-z
    // plane; each scan point then turns about u.
    const Vec3 u{0.0f, Sin_Deg(beta), Cos_Deg(beta)};
    Mat3 r0{};
    TSML_Geometry::Rotation_Between_Vectors(z, u, r0);
    if (rotation) *rotation = r0;
    if (n < 1) return;
    // Both ends are included: psi1 = 0, psi2 = 90 and n = 4 give steps of 30. A single point sits
    // at psi1.
    const float w = n > 1 ? (psi2 - psi1) / static_cast<float>(n - 1) : 0.0f;
    auto within = [&](float a, float b, float c) {
        const float v[3] = {a, b, c};
        for (int i = 0; i < 3; ++i)
            if (v[i] < limits[static_cast<std::size_t>(i)][0] || v[i] > limits[static_cast<std::size_t>(i)][1]) return false;
        return true;
    };
    for (int k = 1; k <= n && static_cast<std::size_t>(k) <= m; ++k) {
        const std::size_t e = static_cast<std::size_t>(k - 1);
        const float p = psi1 + static_cast<float>(k - 1) * w;
        const Mat3 rp = TSML_Crystal_Metrics::Rotation_About_Axis(u, p);
        const Mat3 M = Mat_Mul(rp, r0);
        float om = 0.0f, ch = 0.0f, ph = 0.0f;
        // The error flag is shared, so it is cleared to make the test below speak for this point
        // alone. A failing point keeps its zeros and in_limits false.
        TSML_Geometry::Reset_Geometry_Error();
        TSML_Geometry::Get_OmegaChiPhi(M, om, ch, ph, "D");
        if (TSML_Geometry::Err_Geometry.Err_Flag) {
            msg << TSML_Geometry::Err_Geometry.message() << '\n';
            continue;
        }
        if (within(om, ch, ph)) {
            omega[e] = om, chi[e] = ch, phi[e] = ph, psi[e] = p, in_limits[e] = true;
            continue;
        }
        // The same orientation is reached with omega and phi turned by 180 and chi reversed: (10,
        // 20, 30) equals (190, -20, 210) before folding into range. It is tried when the first
        // form breaks a limit.
        const float eo = Angle_In_Range(om + 180.0f), ec = Angle_In_Range(-ch), ep = Angle_In_Range(ph + 180.0f);
        if (within(eo, ec, ep)) {
            omega[e] = eo, chi[e] = ec, phi[e] = ep, psi[e] = p, in_limits[e] = true;
            continue;
        }
        // Neither form fits: the first is still given for information, with in_limits false and
        // psi left at 0.
        omega[e] = om, chi[e] = ch, phi[e] = ph;
    }
}

// The axis n is in direct-lattice indices and may come back reversed, even when the call fails
// later. The six angles are zeroed on failure.
void Flat_Cone_Angles(float wave, const Vec3& z, const Mat3& ub, Vec3& n, float& psi, float& chi, float& phi,
                      float& gamma, float& omega, float& nu, int& status) {
    auto fail = [&](int s) {
        status = s;
        psi = chi = phi = gamma = omega = nu = 0.0f;
    };
    const Mat3 A = TSML_Math3D::Inverse_Matrix3(Transpose(ub));
    Vec3 nh = Mat_Vec(A, n);
    int st = 0;
    Normalise_Vector(nh, st);
    if (st != 0) return fail(-1);
    // The normal must point to the same side as z, so that c, the sine of gamma, is not negative.
    if (nh[0] * z[0] + nh[1] * z[1] + nh[2] * z[2] < 0.0f) {
        for (int i = 0; i < 3; ++i) {
            nh[i] = -nh[i];
            n[i] = -n[i];
        }
    }
    const float zn = Norm(z);
    if (zn <= 0.0001f) return fail(1);
    if (std::fabs(wave * zn / 2.0f) > 1.0f) return fail(2);
    status = 0;
    const float theta = Asin_Deg(wave * zn / 2.0f);
    const float c = wave * (nh[0] * z[0] + nh[1] * z[1] + nh[2] * z[2]);
    if (c > 1.0f) return fail(-1);
    float g = Asin_Deg(c);
    // The arcsine stops at 90, but a theta above 45 needs gamma in the second quadrant: c = 0.5
    // gives 150 in place of 30.
    if (std::fabs(theta) > 45.0f) g = 180.0f - g;
    float v = 0.0f;
    // At c = 1 the cosine of gamma is 0; nu stays 0 and the division is skipped.
    if (c < 1.0f) {
        const float x = Cos_Deg(2.0f * theta) / Cos_Deg(g);
        if (std::fabs(x) > 1.0f) return fail(-2);
        v = Acos_Deg(x);
    }
    float chin, phin;
    Chi_Phi_From_Zvec(nh, chin, phin);
    float om = g, psi0 = 0.0f;
    Psi_From_Setting(n, nh, om, chin, phin, ub, psi0, st);
    if (st != 0) return fail(-1);
    Vec3 t, q;
    Phi_To_Omega_Frame(z, chin, phin, t);
    const float cv = Cos_Deg(v);
    Lab_To_Omega_Frame({Sin_Deg(g) * cv / wave, (Cos_Deg(g) * cv - 1.0f) / wave, Sin_Deg(v) / wave}, om, q);
    const float a1 = Atan2_Deg(t[2], t[1]), a2 = Atan2_Deg(q[2], q[1]);
    // With the normal along x of the omega frame, t is where z lies and q where it must lie. Both
    // have the same x component, so a turn about the normal by the difference of their y-z angles
    // joins them.
    const float p = Half_Turn(psi0 - a1 + a2);
    float o2 = om, c2 = chin, f2 = phin;
    Psi_Rotate_Setting(n, nh, p, ub, o2, c2, f2, st);
    if (st != 0) return fail(-1);
    psi = p;
    gamma = g;
    nu = v;
    omega = o2;
    chi = c2;
    phi = f2;
}

} // namespace TSML_Diffractometer
