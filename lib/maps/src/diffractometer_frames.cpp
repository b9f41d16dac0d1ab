// Frames, rotations and four-circle angles.
#include "maps/diffractometer_frames.hpp"

#include <cmath>

#include "degree_trigonometry.hpp"
#include "numors/instrument_definition.hpp"
#include "numors/orientation.hpp"

namespace TSML_Diffractometer {


// Moves vectors between the phi, omega and laboratory frames of a four-circle diffractometer and
// converts between scattering vectors and setting angles. Small matrix helpers build the chi and
// phi steps, and the omega step is applied on top of them to reach the laboratory frame.
// Zvec_From_Angles goes from angles to a vector, while Bisecting_Angles goes back. Angles are in
// degrees, scattering vectors have length 1/d, and failures come back through status.
// Angles_From_Hkl may also read the current instrument, wavelength and UB matrix from TSML_Numors.
Mat3 Phi_Matrix(float a) {
    float c = Cos_Deg(a), s = Sin_Deg(a);
    return {{{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}}};
}
Mat3 Chi_Matrix(float a) {
    float c = Cos_Deg(a), s = Sin_Deg(a);
    return {{{c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, c}}};
}
Mat3 Psi_Matrix(float a) {
    float c = Cos_Deg(a), s = Sin_Deg(a);
    return {{{1.0f, 0.0f, 0.0f}, {0.0f, c, -s}, {0.0f, s, c}}};
}

Mat3 Mat_Mul(const Mat3& a, const Mat3& b) {
    Mat3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return c;
}
Mat3 Transpose(const Mat3& a) {
    Mat3 t{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[i][j] = a[j][i];
    return t;
}
Vec3 Mat_Vec(const Mat3& a, const Vec3& v) {
    return {a[0][0] * v[0] + a[0][1] * v[1] + a[0][2] * v[2], a[1][0] * v[0] + a[1][1] * v[1] + a[1][2] * v[2],
            a[2][0] * v[0] + a[2][1] * v[1] + a[2][2] * v[2]};
}
float Norm(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void Phi_To_Omega_Frame(const Vec3& v, float chi, float phi, Vec3& out) {
    out = Mat_Vec(Chi_Matrix(chi), Mat_Vec(Phi_Matrix(phi), v));
}
// Undoes Phi_To_Omega_Frame: the transpose of a rotation is its inverse, and the order is
// reversed, so chi comes off before phi.
void Rotate_By_Chi_Phi(const Vec3& v, float chi, float phi, Vec3& out) {
    out = Mat_Vec(Transpose(Phi_Matrix(phi)), Mat_Vec(Transpose(Chi_Matrix(chi)), v));
}
void Omega_To_Lab_Frame(const Vec3& v, float omega, Vec3& out) {
    float c = Cos_Deg(omega), s = Sin_Deg(omega);
    // Same as applying Phi_Matrix(omega): at omega 90 the vector (1, 0, 0) becomes (0, -1, 0).
    // Lab_To_Omega_Frame flips the sign of s, so the two must change together.
    out = {v[0] * c + v[1] * s, -v[0] * s + v[1] * c, v[2]};
}
void Lab_To_Omega_Frame(const Vec3& v, float omega, Vec3& out) {
    float c = Cos_Deg(omega), s = Sin_Deg(omega);
    out = {v[0] * c - v[1] * s, v[0] * s + v[1] * c, v[2]};
}
void Phi_Frame_To_Lab(const Vec3& v, float omega, float chi, float phi, Vec3& out) {
    Vec3 t;
    Phi_To_Omega_Frame(v, chi, phi, t);
    Omega_To_Lab_Frame(t, omega, out);
}
void Lab_To_Phi_Frame(const Vec3& v, float omega, float chi, float phi, Vec3& out) {
    Vec3 t;
    Lab_To_Omega_Frame(v, omega, t);
    Rotate_By_Chi_Phi(t, chi, phi, out);
}

// Both ends are kept: 180 and -180 return unchanged, and 540 comes back as 180. Half_Turn treats
// the ends differently.
float Angle_In_Range(float a) {
    while (a > 180.0f) a -= 360.0f;
    while (a < -180.0f) a += 360.0f;
    return a;
}

// Removes whole turns in one step. The half-turn shift follows the sign of v because trunc rounds
// toward zero: 190 gives trunc(370/360) = 1 and so -170. Exactly 180 becomes -180, and -180
// becomes 180.
float Half_Turn(float v) {
    if (v >= 0.0f) return v - 360.0f * std::trunc((v + 180.0f) / 360.0f);
    return v - 360.0f * std::trunc((v - 180.0f) / 360.0f);
}

void Normalise_Vector(Vec3& v, int& status) {
    float q = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // The negated test also catches a NaN. The vector is left as it was.
    if (!(q > 0.0f)) {
        status = -1;
        return;
    }
    float n = std::sqrt(q);
    for (float& x : v) x /= n;
    status = 0;
}

// Keeps the direction of a, replaces b by its unit part perpendicular to a, and puts a, b and
// their normal in the columns of m. With a = (2, 0, 0) and b = (1, 1, 0), b becomes (0, 1, 0) and
// m is the identity. On failure b and m are untouched, but a may already be normalised.
void Orthonormal_Triple(Vec3& a, Vec3& b, Mat3& m, int& status) {
    Normalise_Vector(a, status);
    Vec3 t = TSML_Math3D::Cross_Product_R(a, b);
    Normalise_Vector(t, status);
    Vec3 u = TSML_Math3D::Cross_Product_R(t, a);
    Normalise_Vector(u, status);
    // Each Normalise_Vector call overwrites status, so the lengths of a and t are tested here as
    // well.
    if (status != 0 || !(Norm(a) > 0.0f) || !(Norm(t) > 0.0f)) {
        status = -1;
        return;
    }
    b = u;
    for (int i = 0; i < 3; ++i) {
        m[i][0] = a[i];
        m[i][1] = b[i];
        m[i][2] = t[i];
    }
}

void Zvec_From_Angles(float wave, float two_theta, float omega, float chi, float phi, Vec3& z) {
    const float th = two_theta / 2.0f;
    const float ds = 2.0f * Sin_Deg(th) / wave;
    // Offset of omega from the bisecting position. At zero the sa terms vanish and z points along
    // (cp*cc, sp*cc, sc); at any offset its length stays ds.
    const float a = omega - th;
    const float cp = Cos_Deg(phi), sp = Sin_Deg(phi), cc = Cos_Deg(chi), sc = Sin_Deg(chi), ca = Cos_Deg(a),
                sa = Sin_Deg(a);
    z = {ds * (cp * cc * ca - sp * sa), ds * (sp * cc * ca + cp * sa), ds * sc * ca};
}

void Dspacing_From_Zvec(float wave, const Vec3& z, float& d, float& theta, int& status) {
    const float n = Norm(z);
    if (n <= 0.0001f) {
        status = 1;
        d = theta = 0.0f;
        return;
    }
    d = 1.0f / n;
    const float s = wave * n / 2.0f;
    if (std::fabs(s) <= 1.0f) {
        status = 0;
        theta = Asin_Deg(s);
    } else {
        // Beyond the reach of this wavelength: wave 1.5 with n = 2 gives s = 1.5. Unlike status 1,
        // d is still valid here (0.5).
        status = 2;
        theta = 0.0f;
    }
}

void Chi_Phi_From_Zvec(const Vec3& z, float& chi, float& phi) {
    if (z[0] != 0.0f || z[1] != 0.0f) {
        phi = Atan2_Deg(z[1], z[0]);
        chi = Atan2_Deg(z[2], std::sqrt(z[0] * z[0] + z[1] * z[1]));
    } else {
        // Along the chi axis pole phi is undetermined, so it is set to 0. A zero vector also lands
        // here and gets chi 90.
        phi = 0.0f;
        chi = z[2] >= 0.0f ? 90.0f : -90.0f;
    }
}

void Bisecting_Angles(float wave, const Vec3& z, float& two_theta, float& omega, float& chi, float& phi, int& status) {
    float c, p;
    Chi_Phi_From_Zvec(z, c, p);
    const float n = Norm(z);
    const float s = wave * n / 2.0f;
    if (n <= 0.0001f || std::fabs(s) > 1.0f) {
        status = n <= 0.0001f ? 1 : 2;
        two_theta = omega = chi = phi = 0.0f;
        return;
    }
    status = 0;
    omega = Asin_Deg(s);
    two_theta = 2.0f * omega;
    chi = c;
    phi = p;
}

void Angles_From_Hkl(const Vec3& h, float& two_theta, float& omega, float& chi, float& phi, int& status,
                     std::optional<float> wave_in, const Mat3* ub_in, std::optional<int> mode_in) {
    float wave, tt_lo, tt_hi, chi_hi;
    Mat3 ub;
    int mode;
    // The passed values are used as a set, only when all three are present. Otherwise wavelength,
    // UB and limits come from the current instrument, and only mode_in still overrides.
    if (wave_in && ub_in && mode_in) {
        wave = *wave_in;
        ub = *ub_in;
        mode = *mode_in;
        tt_lo = 0.0f;
        tt_hi = 180.0f;
        chi_hi = mode == 2 ? 200.0f : 170.0f;
    } else {
        const auto& ins = TSML_Numors::Current_Instrm;
        wave = TSML_Numors::Current_Wave;
        ub = TSML_Numors::Current_UB;
        mode = mode_in ? *mode_in : ins.Geom_Code;
        tt_lo = ins.Ang_Limits[0][0];
        tt_hi = ins.Ang_Limits[0][1];
        chi_hi = ins.Ang_Limits[2][1];
    }
    const Vec3 w = Mat_Vec(ub, h);
    const float r = std::sqrt(w[0] * w[0] + w[1] * w[1]);
    const float s = wave / 2.0f * Norm(w);
    // This exit leaves the four angles untouched, whereas the two_theta limit check below exits
    // with omega and two_theta already set. Both give status 1.
    if (std::fabs(s) > 1.0f) {
        status = 1;
        return;
    }
    status = 0;
    const float theta = Asin_Deg(s);
    omega = theta;
    two_theta = 2.0f * theta;
    if (two_theta < tt_lo || two_theta > tt_hi) {
        status = 1;
        return;
    }
    switch (mode) {
    case 1:
    case 2: {
        float p = Atan2_Deg(w[1], w[0]);
        float c = Atan2_Deg(w[2], r);
        if (mode == 2) {
            // The same z reached from the other side: phi 20, chi 30 becomes phi 200, chi 150, and
            // phi is then folded to -160.
            p += 180.0f;
            c = 180.0f - c;
        }
        if (p > 180.0f) p -= 360.0f;
        else if (p < -180.0f) p += 360.0f;
        if (c > 180.0f) c -= 360.0f;
        else if (c < -180.0f) c += 360.0f;
        // Chi limits may pass 180. With chi_hi 200, a folded chi of -170 lies below -160 and is
        // returned as 190, inside the limit; -150 stays.
        if (chi_hi > 180.0f && c >= -180.0f && c < chi_hi - 360.0f) c += 360.0f;
        phi = p;
        chi = c;
        break;
    }
    case 3:
        // theta + 90 + atan2(w3, r): the value that puts z in diffraction position with chi at -90
        chi = -90.0f;
        phi = -Atan2_Deg(w[0], w[1]);
        omega = theta + 90.0f + Atan2_Deg(w[2], r);
        break;
    case 4:
        chi = 90.0f;
        // The chi = 90 counterpart of mode 3. For z along +y, phi is 180 and omega is theta - 90,
        // where mode 3 gives phi 0 and omega theta + 90.
        phi = Atan2_Deg(w[0], -w[1]);
        omega = theta + Atan2_Deg(-r, w[2]);
        break;
    default: break;
    }
}

} // namespace TSML_Diffractometer
