// Detector geometry and pixel scattering vectors.
#include "maps/detector_geometry.hpp"

#include <cmath>

#include "maps/diffractometer_frames.hpp"
#include "degree_trigonometry.hpp"
#include "numors/instrument_definition.hpp"
#include "numors/orientation.hpp"

namespace TSML_Diffractometer {


namespace {
constexpr double Pi = 3.14159265358979323846;
}

// Fills the shared Detector_Geometry that the pixel routines below read, except Tof_Pixel_Angles,
// which has its own record, so it has to run before them. The six arguments count only together:
// if one is absent, the given ones are ignored and everything comes from Current_Instrm.
void Set_Detector_Geometry(std::optional<float> distance, std::optional<float> pitch_h, std::optional<float> pitch_v,
                           std::optional<int> pixels_h, std::optional<int> pixels_v, std::optional<int> kind) {
    auto& g = Detector_Geometry;
    if (distance && pitch_h && pitch_v && pixels_h && pixels_v && kind) {
        g.Det_Distance = *distance;
        g.Pixel_Pitch_H = *pitch_h;
        g.Pixel_Pitch_V = *pitch_v;
        g.Pixels_H = *pixels_h;
        g.Pixels_V = *pixels_v;
        g.Det_Kind = *kind;
        // Explicit values describe a detector without offsets, so offsets left by an earlier call
        // are cleared here.
        g.Det_Offset_X = g.Det_Offset_Y = g.Det_Offset_Z = 0.0f;
    } else {
        const auto& r = TSML_Numors::Current_Instrm;
        g.Det_Distance = r.Dist_Det;
        g.Pixel_Pitch_H = r.Cathode_Gap;
        g.Pixel_Pitch_V = r.Anode_Gap;
        g.Pixels_H = r.Horiz_Pixels;
        g.Pixels_V = r.Vert_Pixels;
        g.Det_Kind = r.Ipsd;
        g.Det_Offset_X = r.Det_Offsets[0];
        g.Det_Offset_Y = r.Det_Offsets[1];
        g.Det_Offset_Z = r.Det_Offsets[2];
    }
    g.Geometry_Set = true;
}

void Set_Tof_Detector_Geometry(float l0, float d, float w, float h, float ox, float oy, float oz, float t0, float k,
                               int nh, int nv) {
    // The braces fill the members by position, so this list must follow their declaration order;
    // two floats swapped there would still compile.
    Tof_Detector_Geometry = {l0, d, w, h, ox, oy, oz, t0, k, nh, nv};
}

namespace {

// gamma, nu of a pixel (pixel to angles, all three kinds); false for another kind.
bool pixel_angles(float gamma0, float j, float i, float& gamma, float& nu, float& x, float& z) {
    const auto& g = Detector_Geometry;
    // Pixels count from 0, so the centre lies at (n - 1) / 2: 256 columns give 127.5, and j = 0 at
    // a pitch of 2 gives x = 255.
    const float cH = (g.Pixels_H - 1) / 2.0f, cV = (g.Pixels_V - 1) / 2.0f;
    x = (cH - j) * g.Pixel_Pitch_H;
    const float X = g.Det_Offset_X + x;
    float y, Z;
    switch (g.Det_Kind) {
    // Curved vertically: z is an arc length on a circle of radius Det_Distance, so t is an angle
    // in radians, taken before the offsets shift the point.
    case 1: {
        z = (cV - i) * g.Pixel_Pitch_V;
        const float t = z / g.Det_Distance;
        y = g.Det_Distance * std::cos(t) + g.Det_Offset_Y;
        Z = g.Det_Distance * std::sin(t) + g.Det_Offset_Z;
        break;
    }
    case 2:
        // Here z grows with i, while in the other two kinds it falls. Pixel_To_Zvec and the
        // inverse in Detector_Pixel_Angles use the same signs, and all three places must change
        // together.
        z = (i - cV) * g.Pixel_Pitch_V;
        y = g.Det_Distance + g.Det_Offset_Y;
        Z = g.Det_Offset_Z + z;
        break;
    case 3:
        z = (cV - i) * g.Pixel_Pitch_V;
        y = g.Det_Distance + g.Det_Offset_Y;
        Z = g.Det_Offset_Z + z;
        // Curved horizontally: X is an arc on a cylinder of radius y, so X / y is the angle in
        // radians. X = 100 and y = 1000 give 0.1, which adds 5.73 degrees to gamma0.
        gamma = gamma0 + static_cast<float>(double(X) / double(y) * 180.0 / Pi);
        nu = Atan2_Deg(Z, y);
        return true;
    default: return false;
    }
    gamma = gamma0 + Atan2_Deg(X, y);
    nu = Atan2_Deg(Z, std::sqrt(X * X + y * y));
    return true;
}

} // namespace

// Gives the scattering vector in the phi-axis frame, in units of 1 / wave; z is zero whenever
// false is returned. The numor's Angles apply unless the scan type is one of the three handled,
// where frame, counted from 1, picks the column of Point_Params that overrides them.
bool Pixel_To_Zvec(int i, int j, int frame, const TSML_Numors::Numor_SXTAL_Type& numor, Vec3& z) {
    z = {0.0f, 0.0f, 0.0f};
    const auto& g = Detector_Geometry;
    const float wave = TSML_Numors::Current_Wave;
    // The negated comparisons also refuse a NaN, and they keep the divisions by wave and distance
    // below defined.
    if (g.Det_Kind < 1 || g.Det_Kind > 3 || !(wave > 0.0f) || !(g.Det_Distance > 0.0f)) return false;
    float phi = numor.Angles[0], chi = numor.Angles[1], omega = numor.Angles[2], gamma0 = numor.Angles[3];
    const auto& p = numor.Point_Params;
    const bool is_omega = numor.Scan_Type == std::string_view("omega");
    const bool is_phi = numor.Scan_Type == std::string_view("phi");
    const bool is_q = numor.Scan_Type == std::string_view("q-scan");
    if (is_omega || is_phi || is_q) {
        const int need = is_q ? 7 : 4;
        if (frame < 1 || frame > p.cols || p.rows < need) return false;
        if (is_omega) omega = p(4, frame);
        else if (is_phi) phi = p(4, frame);
        else {
            gamma0 = p(4, frame);
            omega = p(5, frame);
            chi = p(6, frame);
            phi = p(7, frame);
        }
    }
    // The rotation of a frame is formed once and kept while the angles stay (all pixels of a frame share
    // it); the laboratory vector follows from the pixel's position without forming gamma and nu.
    struct Frame_Rotation {
        // NaN compares unequal to everything, so the first call in each thread forms the matrix.
        float omega = NAN, chi = NAN, phi = NAN, gamma0 = NAN;
        Mat3 m{};
        double s0 = 0, c0 = 1;
    };
    static thread_local Frame_Rotation rot;
    // The wavelength and detector geometry are applied anew for each pixel, so they are not part
    // of this key. An angle that enters the cached values must be compared here, or a stale
    // rotation is used.
    if (!(rot.omega == omega && rot.chi == chi && rot.phi == phi && rot.gamma0 == gamma0)) {
        // Inverts lab = Omega.Chi.Phi.z by transposes in reverse order, Phi_Matrix also serving
        // the omega circle.
        rot.m = Mat_Mul(Transpose(Phi_Matrix(phi)), Mat_Mul(Transpose(Chi_Matrix(chi)), Transpose(Phi_Matrix(omega))));
        rot.omega = omega, rot.chi = chi, rot.phi = phi, rot.gamma0 = gamma0;
        rot.s0 = TSML_Maths::Sin_Deg(double(gamma0));
        rot.c0 = TSML_Maths::Cos_Deg(double(gamma0));
    }
    const float cH = (g.Pixels_H - 1) / 2.0f, cV = (g.Pixels_V - 1) / 2.0f;
    const float X = (cH - static_cast<float>(j)) * g.Pixel_Pitch_H + g.Det_Offset_X;
    double sg_cn, cg_cn, sn; // sin(gamma) cos(nu), cos(gamma) cos(nu), sin(nu)
    if (g.Det_Kind == 3) {
        const double y = double(g.Det_Distance) + g.Det_Offset_Y;
        const double Z = (cV - static_cast<float>(i)) * g.Pixel_Pitch_V + g.Det_Offset_Z;
        const double d = X / y, R = std::sqrt(y * y + Z * Z);
        const double sd = std::sin(d), cd = std::cos(d);
        sg_cn = (rot.s0 * cd + rot.c0 * sd) * y / R;
        cg_cn = (rot.c0 * cd - rot.s0 * sd) * y / R;
        sn = Z / R;
    } else {
        double y, Z;
        if (g.Det_Kind == 1) {
            const double t = (cV - static_cast<float>(i)) * g.Pixel_Pitch_V / double(g.Det_Distance);
            y = g.Det_Distance * std::cos(t) + g.Det_Offset_Y;
            Z = g.Det_Distance * std::sin(t) + g.Det_Offset_Z;
        } else {
            y = double(g.Det_Distance) + g.Det_Offset_Y;
            Z = (static_cast<float>(i) - cV) * g.Pixel_Pitch_V + g.Det_Offset_Z;
        }
        const double R = std::sqrt(double(X) * X + y * y + Z * Z);
        // With d the horizontal angle from the detector centre, sin(d) cos(nu) = X / R and cos(d)
        // cos(nu) = y / R, so the angle-sum formulas apply directly. For gamma0 = 90 and X = 0
        // this leaves sg_cn = y / R and cg_cn = 0.
        sg_cn = (rot.s0 * y + rot.c0 * X) / R;
        cg_cn = (rot.c0 * y - rot.s0 * X) / R;
        sn = Z / R;
    }
    // The 1 subtracted is the incident beam along +y, so a pixel at gamma = nu = 0 gives a zero
    // vector.
    const Vec3 lab{static_cast<float>(sg_cn / wave), static_cast<float>((cg_cn - 1.0) / wave), static_cast<float>(sn / wave)};
    z = Mat_Vec(rot.m, lab);
    return true;
}

void Detector_Pixel_Angles(int flag, float gamma0, float& gamma, float& nu, float& x, float& z, float& j, float& i,
                           int& status) {
    status = 0;
    const auto& g = Detector_Geometry;
    if (flag >= 0) {
        pixel_angles(gamma0, j, i, gamma, nu, x, z);
        return;
    }
    const float cH = (g.Pixels_H - 1) / 2.0f, cV = (g.Pixels_V - 1) / 2.0f;
    const float delta = gamma - gamma0;
    const float t = Tan_Deg(delta), n = Tan_Deg(nu);
    switch (g.Det_Kind) {
    case 1: {
        // k is Z / y. Solving D sin(t) + Det_Offset_Z = k (D cos(t) + Det_Offset_Y) for t = z / D
        // gives atan(k) plus the asin term, which vanishes without offsets.
        const double k = double(n) * std::sqrt(double(t) * t + 1.0);
        const double D = g.Det_Distance;
        z = static_cast<float>(D * (std::atan(k) + std::asin((k * g.Det_Offset_Y - g.Det_Offset_Z) / (D * std::sqrt(k * k + 1.0)))));
        x = static_cast<float>(t * (g.Det_Offset_Y + D * std::cos(z / D)) - g.Det_Offset_X);
        i = cV - z / g.Pixel_Pitch_V;
        j = cH - x / g.Pixel_Pitch_H;
        break;
    }
    case 2: {
        const float y = g.Det_Offset_Y + g.Det_Distance;
        x = t * y - g.Det_Offset_X;
        // For a flat detector nu is measured against the slant distance y / cos(delta); kind 3 has
        // the same distance y in every column and needs no such division.
        z = n * y / Cos_Deg(delta) - g.Det_Offset_Z;
        j = cH - x / g.Pixel_Pitch_H;
        i = cV + z / g.Pixel_Pitch_V;
        break;
    }
    case 3: {
        const float y = g.Det_Offset_Y + g.Det_Distance;
        z = n * y - g.Det_Offset_Z;
        x = static_cast<float>(delta * (Pi / 180.0) * y - g.Det_Offset_X);
        j = cH - x / g.Pixel_Pitch_H;
        i = cV - z / g.Pixel_Pitch_V;
        break;
    }
    default: break;
    }
    // The bounds are strict, so the outermost pixels also give -1: 256 rows accept 0 < i < 255.
    // The computed positions stay written.
    if (!(i > 0.0f && i < g.Pixels_V - 1 && j > 0.0f && j < g.Pixels_H - 1)) status = -1;
}

// With flag >= 0, gamma enters as the detector angle and leaves as the pixel's, so it must be set
// again before each call. Status is written only on failure.
void Cylinder_Pixel_Angles(int flag, float& gamma, float& nu, float& j, float& i, int& status) {
    const auto& g = Detector_Geometry;
    const float cH = (g.Pixels_H - 1) / 2.0f, cV = (g.Pixels_V - 1) / 2.0f;
    if (flag >= 0) {
        const float x = (cH - j) * g.Pixel_Pitch_H;
        const float X = g.Det_Offset_X + x;
        const float zz = (cV - i) * g.Pixel_Pitch_V;
        const float t = zz / g.Det_Distance;
        const float y = g.Det_Distance * std::cos(t) + g.Det_Offset_Y;
        const float Z = g.Det_Distance * std::sin(t) + g.Det_Offset_Z;
        gamma += Atan2_Deg(X, y);
        nu = Atan2_Deg(Z, std::sqrt(X * X + y * y));
        return;
    }
    // The inverse takes the column where X = 0, the one lying exactly at the detector's gamma;
    // gamma itself is not used.
    j = cH + g.Det_Offset_X / g.Pixel_Pitch_H;
    if (!(j > 0.0f && j < g.Pixels_H - 1)) {
        status = -1;
        return;
    }
    // Same solution as kind 1 above with X = 0, where k is tan(nu); multiplying through by cos(nu)
    // avoids the tangent.
    const double a = std::asin((g.Det_Offset_Z * Cos_Deg(nu) - g.Det_Offset_Y * Sin_Deg(nu)) / g.Det_Distance);
    i = static_cast<float>(cV - g.Det_Distance * (nu * Pi / 180.0 - a) / g.Pixel_Pitch_V);
    if (!(i > 0.0f && i < g.Pixels_V - 1)) status = -1;
}

// Here j and i count from the detector centre and may be negative, unlike the corner-based pixels
// above. Status is written only on failure.
void Tof_Pixel_Angles(int flag, float gamma0, float& wave, float& nu, float& gamma, float& x, float& z, float& j,
                      float& time, float& i, int& status) {
    const auto& g = Tof_Detector_Geometry;
    const int hh = g.NH / 2, hv = g.NV / 2;
    if (flag < 0) {
        const float delta = gamma - gamma0;
        // The tangent below has no finite value at 90 degrees, and beyond it the ray points away
        // from the detector plane.
        if (!(std::fabs(delta) < 90.0f)) {
            status = -1;
            return;
        }
        const float Y = g.D + g.Oy, t = Tan_Deg(delta), X = Y * t;
        x = X - g.Ox;
        j = x * g.NH / g.W;
        const float Z = std::sqrt(t * t + 1.0f) * Y * Tan_Deg(nu);
        z = Z - g.Oz;
        i = z * g.NV / g.H;
        if (std::fabs(j) <= hh && std::fabs(i) <= hv)
            time = ((std::sqrt(X * X + Y * Y + Z * Z) + g.L0) * wave) / g.K - g.T0;
        else status = -1;
        return;
    }
    if (!(std::fabs(j) <= hh && std::fabs(i) <= hv)) {
        status = -1;
        return;
    }
    x = j * g.W / g.NH;
    z = i * g.H / g.NV;
    const float X = g.Ox + x, Y = g.D + g.Oy, Z = g.Oz + z;
    gamma = Atan2_Deg(X, Y) + gamma0;
    nu = Atan2_Deg(Z, std::sqrt(X * X + Y * Y));
    // Time and wavelength are proportional over the whole path, L0 plus the distance to the pixel;
    // this is the exact inverse of the time formula in the branch above.
    wave = ((g.T0 + time) * g.K) / (std::sqrt(X * X + Y * Y + Z * Z) + g.L0);
}

} // namespace TSML_Diffractometer
