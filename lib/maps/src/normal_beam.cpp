// Normal-beam, lifting-detector and Laue geometry.
#include "maps/normal_beam.hpp"

#include <cmath>

#include "degree_trigonometry.hpp"

namespace TSML_Diffractometer {


namespace {
// Converts between scattering vectors z and diffractometer angles, in degrees, for normal-beam,
// fixed-nu, bisecting and Laue settings. Going forward, Lab_Zvec builds z in the laboratory frame
// and the Zvec routines turn it back through omega, then chi and phi. Going backward, the routines
// first test whether z can reach the Ewald sphere and the detector, and report failure through
// status codes whose meaning differs from routine to routine. No state is kept between calls.
float sgn(float x) { return x < 0.0f ? -1.0f : 1.0f; }
} // namespace

void Lab_Zvec(float wave, float gamma, float nu, Vec3& z) {
    const float cn = Cos_Deg(nu);
    // The beam runs along y, so the 1 taken off the second component is the incident beam. With
    // wave 1, gamma 60 and nu 0, z = (0.866, -0.5, 0).
    z = {Sin_Deg(gamma) * cn / wave, (Cos_Deg(gamma) * cn - 1.0f) / wave, Sin_Deg(nu) / wave};
}
void Normal_Beam_Zvec(float wave, float gamma, float omega, float chi, float phi, Vec3& z) {
    Vec3 t;
    Lab_To_Omega_Frame({Sin_Deg(gamma) / wave, (Cos_Deg(gamma) - 1.0f) / wave, 0.0f}, omega, t);
    Rotate_By_Chi_Phi(t, chi, phi, z);
}
void Normal_Beam_Zvec_Nu(float wave, float gamma, float omega, float nu, Vec3& z) {
    Vec3 l;
    Lab_Zvec(wave, gamma, nu, l);
    Lab_To_Omega_Frame(l, omega, z);
}
void Normal_Beam_Zvec_Nu_Phi(float wave, float chi, float phi, float gamma, float omega, float nu, Vec3& z) {
    Vec3 t;
    Normal_Beam_Zvec_Nu(wave, gamma, omega, nu, t);
    Rotate_By_Chi_Phi(t, chi, phi, z);
}

// Solves for the omega that turns z onto the Ewald sphere. The angles are zeroed first, so every
// failing return leaves them at 0. Status 1 is a vanishing z, 2 a z longer than 2/wave, -1 a z
// along the omega axis, -2 a z that no omega brings onto the sphere, and 3 an unreachable nu or
// gamma.
void Normal_Beam_Angles(float wave, const Vec3& z, float& gamma, float& omega, float& nu, int& status) {
    gamma = omega = nu = 0.0f;
    const float zn = Norm(z);
    if (zn <= 0.0001f) {
        status = 1;
        return;
    }
    if (std::fabs(wave * zn / 2.0f) > 1.0f) {
        status = 2;
        return;
    }
    status = 0;
    const float theta = Asin_Deg(wave * zn / 2.0f);
    const float r = std::sqrt(z[0] * z[0] + z[1] * z[1]);
    if (r <= 1e-10f) {
        status = -1;
        return;
    }
    const float st = Sin_Deg(theta);
    // Diffraction needs a laboratory y of -2 sin^2(theta)/wave. Omega keeps r, the horizontal
    // length, so x is the sine of the angle needed and cannot exceed 1. With wave 1 and z = (1, 0,
    // 0), theta is 30 and x = 0.5.
    const float x = 2.0f * st * st / (r * wave);
    if (x > 1.0f) {
        status = -2;
        return;
    }
    // an elevation beyond 90 degrees, or no gamma for it, cannot be reached
    const float sn = wave * z[2];
    if (std::fabs(sn) > 1.0f) {
        status = 3;
        return;
    }
    const float cnu = Cos_Deg(Asin_Deg(sn));
    const float cg = Cos_Deg(2.0f * theta) / cnu;
    // Written as a negated test so that a NaN from a division by a zero cosine is refused too.
    if (!(std::fabs(cg) <= 1.0f)) {
        status = 3;
        return;
    }
    float om = -Asin_Deg(x) - Atan2_Deg(z[1], -z[0]);
    Vec3 w;
    Omega_To_Lab_Frame(z, om, w);
    // The arcsine has two solutions, mirrored in the laboratory y axis. Gamma comes from an
    // arccosine and is never negative, so the one with positive laboratory x is needed. For z =
    // (1, 0, 0) and wave 1, om starts at -210 with w = (-0.866, -0.5, 0), and the step of -120
    // gives -330, the same as 30.
    if (w[0] <= 0.0f) om = om - 2.0f * Atan2_Deg(-w[0], -w[1]);
    omega = Half_Turn(om);
    nu = Asin_Deg(sn);
    gamma = Acos_Deg(cg);
}

void Normal_Beam_Angles_Chi_Phi(float wave, const Vec3& z, float chi, float phi, float& gamma, float& omega, float& nu,
                                int& status) {
    Vec3 t;
    Phi_To_Omega_Frame(z, chi, phi, t);
    Normal_Beam_Angles(wave, t, gamma, omega, nu, status);
}

// A side of 0 is changed to 1 in the caller's variable, and a missing vertical_sense counts as 1.
// The codes are not those of Normal_Beam_Angles: here 4 is a vanishing vector and 1 one beyond
// 2/wave.
void Normal_Beam_Angles_From_Hkl(float wave, const Mat3& ub, const Vec3& h, int& side, std::array<float, 4>& angles,
                                 int& status, const std::array<float, 3>* offsets, std::optional<int> vertical_sense) {
    angles = {0.0f, 0.0f, 0.0f, 0.0f};
    const float a = vertical_sense ? static_cast<float>(*vertical_sense) : 1.0f;
    if (side == 0) side = 1;
    const float sg = static_cast<float>(side);
    const Vec3 v = Mat_Vec(ub, h);
    const float rho2 = v[0] * v[0] + v[1] * v[1];
    const float vn = Norm(v);
    if (vn < 1e-6f) {
        status = 4;
        return;
    }
    if (std::fabs(wave * vn / 2.0f) > 1.0f) {
        status = 1;
        return;
    }
    status = 0;
    const float theta = Asin_Deg(wave * vn / 2.0f);
    const float m = v[2] * a * wave;
    if (std::fabs(m) > 1.0f || rho2 < 1e-5f) {
        status = 2;
        return;
    }
    const float E = std::sqrt(1.0f - m * m);
    // Cosine of gamma, from the horizontal triangle with sides 1 and E = cos(nu) and third side
    // wave * sqrt(rho2). With wave 1 and v = (1, 0, 0), E = 1 and b = 0.5, so gamma is 60.
    const float b = (1.0f - wave * wave * rho2 + E * E) / (2.0f * E);
    if (std::fabs(b) > 1.0f) {
        status = 3;
        return;
    }
    const float G = sg * sg * E * std::sqrt(1.0f - b * b);
    const float P = 1.0f - E * b;
    const float A = v[0] * G - v[1] * P;
    const float B = (v[1] * G + v[0] * P) * sg;
    // Order is gamma, omega, nu, theta; the offsets below reach the first three and leave theta
    // alone.
    angles = {sg * Acos_Deg(b), Atan2_Deg(B, A), Asin_Deg(m), sg * theta};
    if (offsets)
        for (int k = 0; k < 3; ++k) angles[static_cast<std::size_t>(k)] += (*offsets)[static_cast<std::size_t>(k)];
}

// The second argument is ignored, as the bisecting condition already ties omega to two_theta.
// Results are stored after the last check, so a failure leaves zeros. With two_theta 60 and chi =
// phi = 0 it gives gamma 60, nu 0 and omega 30.
void Bisecting_To_Normal_Beam(float two_theta, float, float chi, float phi, float& gamma, float& omega, float& nu,
                              int& status) {
    gamma = omega = nu = 0.0f;
    const float s = Sin_Deg(two_theta / 2.0f);
    status = 0;
    const float x = 2.0f * s * Sin_Deg(chi);
    if (std::fabs(x) > 1.0f) {
        status = 1;
        return;
    }
    const float n = std::fabs(Asin_Deg(x)) * sgn(chi);
    const float c = Cos_Deg(two_theta) / Cos_Deg(n);
    if (std::fabs(c) > 1.0f) {
        status = 2;
        return;
    }
    const float g = Acos_Deg(c) * sgn(two_theta);
    const float sn = Sin_Deg(n);
    const float y = 2.0f * s * s / std::sqrt(4.0f * s * s - sn * sn);
    // A two_theta of 0 makes y 0/0; the negated test turns that NaN into status 3.
    if (!(std::fabs(y) <= 1.0f)) {
        status = 3;
        return;
    }
    nu = n;
    gamma = g;
    omega = phi - (Acos_Deg(y) - 90.0f) * sgn(two_theta);
}

// Inverse of the conversion above: gamma 60, omega 30, nu 0 give back two_theta 60, chi 0, phi 0.
// Gamma and nu must not both be zero, since chi and phi are undefined in the straight beam.
void Normal_Beam_To_Bisecting(float gamma, float omega, float nu, float& two_theta, float& theta, float& chi,
                              float& phi) {
    const float t = Acos_Deg(Cos_Deg(gamma) * Cos_Deg(nu));
    two_theta = sgn(gamma) * t;
    theta = two_theta / 2.0f;
    const float st = Sin_Deg(theta), sn = Sin_Deg(nu);
    chi = std::fabs(Asin_Deg(sn / (2.0f * st)));
    if (nu < 0.0f) chi = -chi;
    const float y = 2.0f * st * st / std::sqrt(4.0f * st * st - sn * sn);
    phi = (Acos_Deg(y) - 90.0f) * sgn(gamma) + omega;
}

void Angles_Fixed_Nu(float wave, const Vec3& z, float nu, float& chi, float& phi, float& gamma, float& omega,
                     int& status) {
    float e;
    if (z[0] != 0.0f || z[1] != 0.0f) {
        phi = Atan2_Deg(z[1], z[0]);
        e = Atan2_Deg(z[2], std::sqrt(z[0] * z[0] + z[1] * z[1]));
    } else {
        phi = 0.0f;
        e = z[2] >= 0.0f ? 90.0f : -90.0f;
    }
    // Phi is already set by now, so a failure has to clear it along with the others.
    auto fail = [&](int s) {
        status = s;
        chi = phi = gamma = omega = 0.0f;
    };
    const float zn = Norm(z);
    if (zn <= 0.0001f) return fail(1);
    if (std::fabs(wave * zn / 2.0f) > 1.0f) return fail(2);
    status = 0;
    const float theta = Asin_Deg(wave * zn / 2.0f);
    const float cn = Cos_Deg(nu);
    if (std::fabs(cn) > 0.0001f) {
        const float x = Cos_Deg(2.0f * theta) / cn;
        if (std::fabs(x) > 1.0f) return fail(-2);
        gamma = Acos_Deg(x);
        Vec3 q;
        Lab_Zvec(wave, gamma, nu, q);
        omega = Atan2_Deg(-q[1], q[0]);
        // Chi moves z from its own elevation e to the elevation that the diffracted beam at this
        // nu requires.
        chi = Half_Turn(e - Asin_Deg(Sin_Deg(nu) / (2.0f * Sin_Deg(theta))));
        return;
    }
    // With nu at 90 or -90, cos(2 theta) = cos(gamma) cos(nu) is 0, so only a theta of 45 can
    // diffract.
    if (theta > 44.99f && theta < 45.01f) {
        gamma = omega = 90.0f;
        chi = Half_Turn(e - 45.0f * (nu >= 0.0f ? 1.0f : -1.0f));
        return;
    }
    fail(-1);
}

void Laue_Angles_From_Zvec(const Vec3& z, float& wave, float& gamma, float& nu, int& status) {
    const float q = z[0] * z[0] + z[1] * z[1] + z[2] * z[2];
    if (-2.0f * z[1] <= 0.0f || q <= 0.0f) {
        wave = gamma = nu = 0.0f;
        status = 1;
        return;
    }
    // Elastic scattering makes |z|^2 equal to -2 z[1]/wave, which is why z[1] must be negative.
    // For z = (0.866, -0.5, 0) the wave is 1 and gamma 60.
    wave = -2.0f * z[1] / q;
    const float t = wave * z[2];
    if (std::fabs(t) > 1.0f) {
        gamma = nu = 0.0f;
        status = 1;
        return;
    }
    // A beam straight up or down has no gamma; 0 is given, and the division by c = 0 is avoided.
    if (std::fabs(t) == 1.0f) {
        nu = t > 0.0f ? 90.0f : -90.0f;
        gamma = 0.0f;
        return;
    }
    const float c = std::sqrt(1.0f - t * t);
    if (std::fabs(wave * z[0] / c) > 1.0f) {
        gamma = nu = 0.0f;
        status = 1;
        return;
    }
    nu = Asin_Deg(t);
    gamma = Atan2_Deg(wave * z[0] / c, (1.0f + wave * z[1]) / c);
}

} // namespace TSML_Diffractometer
