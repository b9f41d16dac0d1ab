// Profile_Value and its helpers. Single precision throughout, as the pattern calculations call them for
// every point of every reflection; the library's axial-divergence and time-of-flight shapes serve
// codes 7, 9, 10, 12 and 13 as they are.
#include "refine/cycle/peak_profile.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "math/fortran_format.hpp"
#include "math/vector_matrix.hpp"
#include "reflections/axial_divergence.hpp"
#include "reflections/peak_shapes.hpp"
#include "reflections/tof_shapes.hpp"
#include "refine/state/records.hpp"

namespace refine {

namespace {

#include "gamma_ratio_table.inc"

// Code 8: the tabulated profile at x = Delta/H, the angle column chosen by the peak position. A peak at
// or above the last tabulated angle takes the last column alone.
float numerical_profile(const Numerical_Profile& np, float x, float peak, float& slope) {
    slope = 0.0f;
    // The count is cut to the table's capacity. With fewer than two points there is no interval to
    // interpolate in, so the value and slope are both zero.
    const int n = std::min(np.Npoints, Numerical_Profile::Max_Points);
    if (n < 2) return 0.0f;
    const int na = std::min(np.Nangles, Numerical_Profile::Max_Angles);
    int j = 1;
    float t = 0.0f;
    if (na >= 2) {
        // Bracket_Index counts from 1, so column j is Angles[j - 1] and t is the fraction of the
        // way to column j + 1. With angles 20 and 40, j = 1 and a peak at 25, t = 0.25.
        j = TSML_Maths::Bracket_Index(std::span<const float>(np.Angles.data(), na), na, peak);
        if (j < na) t = (peak - np.Angles[j - 1]) / (np.Angles[j] - np.Angles[j - 1]);
    }
    const int i = TSML_Maths::Bracket_Index(std::span<const float>(np.X.data(), n), n, x);
    // Leaving here at the last abscissa also keeps X[i] and row i + 1 below inside the table.
    if (x >= np.X[n - 1] || i >= n) return 0.0f;
    const float dx = np.X[i] - np.X[i - 1];
    float b, a;
    // When t is zero column j is read alone, because for the last angle or a single angle there is
    // no column j + 1.
    if (t != 0.0f) {
        b = (1.0f - t) * np.Y(i, j) + t * np.Y(i, j + 1);
        a = ((1.0f - t) * np.Y(i + 1, j) + t * np.Y(i + 1, j + 1) - b) / dx;
    } else {
        b = np.Y(i, j);
        a = (np.Y(i + 1, j) - b) / dx;
    }
    const float e = b + (x - np.X[i - 1]) * a;
    // below the table the first interval is extrapolated, but never to a negative intensity
    if (!(e > 0.0f)) return 0.0f;
    // The slope is minus d ln(e)/dq with q = x * x, hence the division by 2x. It stays zero near x
    // = 0 and where e is tiny, where the quotient would blow up.
    if (std::fabs(x) > 1.0E-5f && e > 1.0E-5f) slope = -a / (2.0f * x * e);
    return e;
}

} // namespace

void Numerical_Profile::load(const Run_Records& rec) {
    // Zero counts mark an absent table, for which code 8 then gives zero intensity. Otherwise each
    // count is limited by both the vector read and the fixed arrays filled here.
    Npoints = Nangles = 0;
    if (!rec.NumProf_Read) return;
    Npoints = std::clamp(std::min(rec.NumProf_Points, int(rec.NumProf_X.size())), 0, Max_Points);
    Nangles = std::clamp(std::min(rec.NumProf_Count, int(rec.NumProf_Index.size())), 0, Max_Angles);
    for (int j = 1; j <= Nangles; ++j) Angles[std::size_t(j - 1)] = float(rec.NumProf_Index[std::size_t(j - 1)]);
    for (int i = 1; i <= Npoints; ++i) {
        X[std::size_t(i - 1)] = rec.NumProf_X[std::size_t(i - 1)];
        for (int j = 1; j <= Nangles; ++j) {
            // The record is indexed angle first and this table point first, so the indices swap.
            Y(i, j) = rec.NumProf_Y(j, i);
            Y_Second(i, j) = rec.NumProf_Y2(j, i);
        }
    }
}

// Here q is (Delta/H) squared. The width is left out, so callers divide by H to get a value per
// unit of abscissa.
float PV_Value(float eta, float q) {
    return (1.0f - eta) * PV_Gauss_Norm * std::exp(-PV_Gauss_Exp * q) + eta * PV_Lor_Norm / (1.0f + 4.0f * q);
}

// Minus dPV/dq, not yet divided by the profile; codes 4 and 5 divide by their value to get the
// logarithmic form Slope_Term holds.
float PV_Slope(float eta, float q) {
    const float d = 1.0f + 4.0f * q;
    return eta * 2.546479f / (d * d) + (1.0f - eta) * 2.6046731f * std::exp(-PV_Gauss_Exp * q);
}

// The profile is linear in eta, so this derivative needs only q.
float PV_Eta_Derivative(float q) {
    return PV_Lor_Norm / (1.0f + 4.0f * q) - PV_Gauss_Norm * std::exp(-PV_Gauss_Exp * q);
}

// Scaled to 1 at q = 0 whatever eta is, so the eta derivative below vanishes at the peak.
float PV_Unit_Height(float eta, float q) {
    return (1.0f - eta) * std::exp(-PV_Gauss_Exp * q) + eta / (1.0f + 4.0f * q);
}

float PV_Unit_Height_Eta_Derivative(float q) { return 1.0f / (1.0f + 4.0f * q) - std::exp(-PV_Gauss_Exp * q); }

float Exp_Gauss_Terms(float x, float& Fa, float& Fb) {
    const float g = std::exp(-x * x);
    // Fa and Fb are odd in x: they take intensity from one side of the peak and add it to the
    // other, and are zero at the peak itself.
    Fa = 2.0f * x * g;
    Fb = (4.0f * x * x - 3.0f) * Fa;
    return g;
}

float Gauss_Asymmetry_Correction(float x, float tan1, float tan2, float a1, float a2, float a3, float a4) {
    float fa = 0.0f, fb = 0.0f;
    Exp_Gauss_Terms(x, fa, fb);
    float corr = 1.0f;
    // A vanishing tangent drops its term instead of dividing by it. With a1 = 0.1, tan1 = 0.5 and
    // the rest zero, x = 1 gives about 0.853 and x = -1 about 1.147.
    if (std::fabs(tan1) > 1.0e-6f) corr -= (a1 * fa + a2 * fb) / tan1;
    if (std::fabs(tan2) > 1.0e-6f) corr -= (a3 * fa + a4 * fb) / tan2;
    // The floor keeps the factor positive, so a large correction cannot turn the profile negative
    // or exactly zero.
    return corr <= 0.0f ? 1.0e-4f : corr;
}

// Above this exponent the shape is Gaussian to single precision.
constexpr float Pearson_Max_M = 1.0e4f;

Pearson_Coeffs Pearson_VII_Coeffs(float m, std::ostream& out, const Message_Interface& msg) {
    // The raising loop below runs about m times: an exponent past the bound is refused like one below.
    if (!(m >= 0.6f) || !(m <= Pearson_Max_M)) {
        out << " => Unacceptable M value in calculating Pearson VII function" << Tessera::list_directed(m)
            << '\n';
        Stop_Warning_Message(msg, " Pearson VII M-value unacceptable!", 1);
        return {};
    }
    // Tabulated on [0.6, 1.6), raised to m by Gamma(z+1)/Gamma(z+1/2) = [z/(z-1/2)] Gamma(z)/Gamma(z-1/2).
    const int n1 = int(m - 0.6f);
    // For m = 2.5, n1 = 1 and mp = 1.5; f is then 46 and v about 0, so entry f - 1 = 45 is used,
    // and one pass of the loop raises it to 2.5.
    const float mp = m - float(n1);
    // The extra 0.0001 stops rounding from dropping a value on a node into the interval before;
    // the cap keeps Gamma_Ratio[f] at index 51 or lower.
    const int f = std::min(int((mp - 0.6f) / 0.02f + 1.0001f), 51);
    const float v = mp - (0.58f + 0.02f * float(f));
    float w = Gamma_Ratio[f - 1] + (Gamma_Ratio[f] - Gamma_Ratio[f - 1]) * v / 0.02f;
    float wd = Gamma_Ratio_Slope[f - 1] + (Gamma_Ratio_Slope[f] - Gamma_Ratio_Slope[f - 1]) * v / 0.02f;
    for (int k = 0; k < n1; ++k) {
        const float z = float(k) + mp;
        const float d = z - 0.5f;
        // The derivative must be raised before w, since the product rule needs w from before this
        // step.
        wd = wd * z / d - 0.5f * w / (d * d);
        w = w * z / d;
    }
    const float p = std::pow(2.0f, 1.0f / m);
    // With this e2 the base 1 + 4 e2 q equals 2^(1/m) at q = 1/4, so the profile falls to half its
    // height at half a width from the peak.
    const float e2 = p - 1.0f;
    Pearson_Coeffs c;
    c.Norm = 2.0f * w * std::sqrt(e2) / 1.77245378f;
    c.Four_M_E2 = 4.0f * m * e2;
    c.Four_E2 = 4.0f * e2;
    c.R_Term = PV_Gauss_Exp * p / m;
    // The logarithmic derivative of Norm by m: the first part comes from the gamma ratio, the
    // second from sqrt(e2).
    c.Dlnc_Dm = wd / w - 0.6931472f * p / (2.0f * e2 * m * m);
    return c;
}

void Pearson_VII(Profile_Work& w, const Peak_Profile_State& ps, int n, std::ostream& out,
                 const Message_Interface& msg) {
    // This has to run before Profile_Value is called with code 6 for the phase and pattern, and
    // again whenever Shape_Now changes: that code reads these coefficients but takes the exponent
    // from Shape_Now.
    w.Pearson(ps.Phase_Now, n) = Pearson_VII_Coeffs(ps.Shape_Now, out, msg);
}

float Profile_Value(const Profile_Work& w, Peak_Profile_State& ps, int n, int npr, float q, float peak_pos,
                    const Message_Interface& msg) {
    // Slope_Term is minus d ln(profile)/dq. It is cleared first because ps is reused from point to
    // point; codes 7, 9, 10, 12 and 13 leave it zero, and 7 and 12 report through the dOmega
    // fields instead.
    ps.Slope_Term = 0.0f;
    const float H = ps.Fwhm;
    switch (npr) {
    case 0:
        ps.Slope_Term = PV_Gauss_Exp;
        return PV_Gauss_Norm * std::exp(-PV_Gauss_Exp * q) / H;
    case 1: {
        const float d = 1.0f + 4.0f * q;
        ps.Slope_Term = 4.0f / d;
        return PV_Lor_Norm / d / H;
    }
    case 2: {
        const float d = 1.0f + Mod_Lor_Exp * q;
        ps.Slope_Term = 3.3137085f / d;
        return Mod_Lor_Norm / (d * d) / H;
    }
    case 3: {
        const float d = 1.0f + Int_Lor_Exp * q;
        ps.Slope_Term = 3.5244062f / d;
        return Int_Lor_Norm / (d * std::sqrt(d)) / H;
    }
    case 4: {
        const float eta = ps.Shape_Now, s = ps.Sat_Offset, u = ps.Sat_Weight_Low, v = ps.Sat_Weight_High;
        // Two satellites of the same width and eta sit at Delta = -s and +s. The main peak keeps 1
        // - u - v, so weights 0.1 and 0.2 leave it 0.7 and the total area is unchanged.
        const float xm = (ps.Delta + s) / H, xp = (ps.Delta - s) / H;
        const float qm = xm * xm, qp = xp * xp;
        const float c = 1.0f - u - v;
        const float e = u * PV_Value(eta, qm) + c * PV_Value(eta, q) + v * PV_Value(eta, qp);
        ps.Slope_Term = (u * PV_Slope(eta, qm) + c * PV_Slope(eta, q) + v * PV_Slope(eta, qp)) / e;
        return e / H;
    }
    case 5: {
        const float p = PV_Value(ps.Shape_Now, q);
        ps.Slope_Term = PV_Slope(ps.Shape_Now, q) / p;
        return p / H;
    }
    case 6: {
        const Pearson_Coeffs& c = w.Pearson(ps.Phase_Now, n);
        const float d = 1.0f + c.Four_E2 * q;
        ps.Slope_Term = c.Four_M_E2 / d;
        return c.Norm / std::pow(d, ps.Shape_Now) / H;
    }
    case 7:
    case 12: {
        float value = 0.0f;
        // A zero, negative or non-finite width skips this shortcut and goes to the axial wrapper.
        if (!ps.Asym_On && H > 0.0f && std::isfinite(H)) {
            // What the axial wrapper does without asymmetry, without its tests.
            ps.dOmega_dSL = ps.dOmega_dDL = 0.0f;
            if (ps.Value_Only) {
                // The derivatives are zeroed so that none from an earlier point remains in ps.
                ps.dOmega_dPos = ps.dOmega_dH = ps.dOmega_dEta = 0.0f;
                return TSML_Peak_Shapes::PseudoVoigt_Value(ps.Point_Pos, ps.Peak_Pos, ps.Shape_Now, H);
            }
            TSML_Peak_Shapes::PseudoVoigt_Peak(ps.Point_Pos, ps.Peak_Pos, ps.Shape_Now, H, ps.dOmega_dPos,
                                               ps.dOmega_dH, ps.dOmega_dEta, value);
            return value;
        }
        if (ps.Value_Only) {
            ps.dOmega_dPos = ps.dOmega_dH = ps.dOmega_dEta = ps.dOmega_dSL = ps.dOmega_dDL = 0.0f;
            return TSML_Peak_Shapes::Asym_Axial_PseudoVoigt_Value(ps.Shape_Now, H, ps.Peak_S_L, ps.Peak_D_L, ps.Point_Pos,
                                                                  ps.Peak_Pos, ps.Asym_On, ps.Asym_Option != 0);
        }
        TSML_Peak_Shapes::Asym_Axial_PseudoVoigt(ps.Shape_Now, H, ps.Peak_S_L, ps.Peak_D_L, ps.Point_Pos,
                                                 ps.Peak_Pos, ps.dOmega_dPos, ps.dOmega_dH, ps.dOmega_dEta,
                                                 ps.dOmega_dSL, ps.dOmega_dDL, value, ps.Asym_On,
                                                 ps.Asym_Option != 0);
        return value;
    }
    case 8: {
        float slope = 0.0f;
        // The table is entered with the signed Delta/H rather than q, so its two sides may differ.
        const float e = numerical_profile(w.Num_Profile, ps.Delta / H, peak_pos, slope);
        ps.Slope_Term = slope;
        return e / H;
    }
    case 9:
    case 10: {
        float value = 0.0f;
        TSML_Tof_Shapes::Tof_B2B_PseudoVoigt(ps.Delta, ps.Tof_Alpha, ps.Tof_Beta, ps.Tof_Fwhm, ps.Tof_Eta, value,
                                             nullptr, ps.Tof_Lorentzian);
        return value;
    }
    case 11: {
        // Each side the pseudo-Voigt of its own width and eta (unit-area shapes, so eta means what it means in
        // code 5) over its height p at the peak, so that the halves meet; each half holds H/(2p) of area.
        const float eta = ps.Delta <= 0.0f ? ps.Shape_Now : ps.Shape_Right_Now;
        const float l = PV_Lor_Norm / (1.0f + 4.0f * q);
        const float g = PV_Gauss_Norm * std::exp(-PV_Gauss_Exp * q);
        const float e = eta * l + (1.0f - eta) * g;
        if (std::fabs(e) > 1.0E-6f)
            ps.Slope_Term = (4.0f * eta * l * l / PV_Lor_Norm + PV_Gauss_Exp * (1.0f - eta) * g) / e;
        const float pl = PV_Value(ps.Shape_Now, 0.0f), pr = PV_Value(ps.Shape_Right_Now, 0.0f);
        // With equal eta and widths 1 and 3, pl = pr = p and the area is 2/p, so the peak value is
        // p/2, that of a symmetric peak of width 2.
        const float area = 0.5f * (ps.Fwhm / pl + ps.Fwhm_Right / pr);
        return e / PV_Value(eta, 0.0f) / area;
    }
    case 13: {
        float value = 0.0f;
        TSML_Tof_Shapes::Tof_Moderator_PseudoVoigt(ps.Delta, ps.Tof_D, ps.Tof_Alpha, ps.Tof_Beta, ps.Tof_Fwhm,
                                                   ps.Tof_Eta, ps.Tof_Kappa, ps.Tof_Lambda_Factor, value, nullptr,
                                                   ps.Tof_Lorentzian);
        return value;
    }
    default:
        // An unknown code is reported and contributes nothing, with Slope_Term already zero.
        Stop_Warning_Message(msg, " Illegal profile function request", 1);
        return 0.0f;
    }
}

} // namespace refine
