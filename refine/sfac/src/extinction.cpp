// Extinction and absorption formulas of integrated data, in single precision as the refinement uses
// them. Every model path that could divide by zero or take an arcsine beyond 1 takes the warning path.
#include "refine/sfac/extinction.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "math/cylinder_absorption.hpp"
#include "math/fortran_format.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

// Computes extinction and Lorentz, polarisation and absorption factors for single reflections.
// Extinction_Correction reads the extinction parameters of a phase and pattern, writes the factor
// into CORR and, for refined parameters, writes derivatives into DERIV. Reflections it cannot
// treat get the bare prefactor, and warn leaves a text in the shared work record that
// Write_Extinction_Warning prints later. Becker_Coppens_Extinction evaluates the same y(x) formula
// from explicit arguments, with its derivatives by r and g.
float BC_Gauss_A(float c) { return (0.24f * c + 0.48f) * c + 0.58f; }
float BC_Gauss_B(float c) { return 0.02f - 0.025f * c; }
float BC_Lorentz_A(float c) { return 0.025f + 0.285f * c; }
// The two branches do not meet: just above c = 0 the value is 0.0375, at c = 0 it is 0. At c =
// 0.75 it peaks at 0.15.
float BC_Lorentz_B(float c) {
    if (c > 0.0f) {
        const float t = 0.75f - c;
        return 0.15f - 0.2f * t * t;
    }
    return -0.45f * c;
}

float Powder_LP_Absorption(int jtyp, float cos2m, float k, float mur, float s2, float cos_theta) {
    // The exact transmission of a cylinder of muR mur (s2 = sin^2 theta).
    const double two_theta = 2.0 * std::asin(std::sqrt(std::clamp(double(s2), 0.0, 1.0))) * 57.29577951308232;
    const float A = float(TSML_Maths::Cylinder_Transmission_Tabulated(mur, two_theta));
    // A zero denominator leaves the transmission undivided. For s2 = 0.25 and cos_theta = 0.866
    // the denominator is 0.433, so r = 2.309 A.
    const float den = 2.0f * s2 * cos_theta;
    float r = den != 0.0f ? A / den : A;
    if (jtyp == 0 || jtyp == 2) {
        // t is cos 2theta written through sin^2 theta. With s2 = 0.25, C = 0.25, and with k = 0
        // and cos2m = 1 the factor is 1.25. A positive k replaces the cos2m form altogether.
        const float t = 1.0f - 2.0f * s2, C = t * t;
        r *= k > 0.0f ? 1.0f - k + k * C : 1.0f + cos2m * C;
    }
    return r;
}

BC_Result Becker_Coppens_Extinction(float F2, const BC_Record& rec, float r, float g, int type) {
    BC_Result out;
    // These cases return the default result untouched, because r, g and lambda_e all appear as
    // divisors below.
    if ((type != 1 && type != 2) || rec.lambda_e == 0.0f || g == 0.0f || r == 0.0f) return out;
    const float h = 1.5f * r / rec.lambda_e, l = 1.5f * g;
    float phi = 0.0f;
    if (type == 1) {
        const float m = 1.0f + h * h / (2.0f * g * g);
        phi = 1.0f / std::sqrt(m);
        // One Newton step for the inverse square root; it leaves phi unchanged when m phi^2 is
        // already 1 and otherwise trims its rounding error.
        phi = phi * (3.0f - m * phi * phi) / 2.0f;
    } else {
        phi = 1.0f / (1.0f + h / l);
    }
    const float x = (rec.q0 * F2 / 1.5f) * h * phi;
    const float bx = 1.0f + rec.B * x;
    out.y = 1.0f / std::sqrt(1.0f + 2.0f * x + rec.A * x * x / bx);
    // a carries the dependence of phi on h for either type, so that d(h phi)/dh = phi (1 - h phi
    // a). This lets both derivatives below share one form for the two distributions.
    const float a = type == 1 ? h * phi / (2.0f * g * g) : 1.0f / l;
    const float y3 = out.y * out.y * out.y;
    // dy/dx, obtained by differentiating the expression under the root; dy_dr and dy_dg are this
    // times dx/dr and dx/dg.
    const float yp = -y3 * (1.0f + rec.A * x * (1.0f + rec.B * x / 2.0f) / (bx * bx));
    out.dy_dr = yp * (x / r) * (1.0f - h * phi * a);
    out.dy_dg = yp * 1.5f * a * x * phi * h / l;
    return out;
}

namespace {

// Only stores the text and raises the flag. A later reflection overwrites the text, so the last
// one warned about is the one printed.
void warn(Engine_State& st, const std::array<float, 3>& h) {
    auto& w = st.Rec.Int_Work;
    w.Ext_Warning = " ----> WARNING!: Extinction correction fixed to 1.0 for reflection: " +
                    Tessera::fmt_F(h[0], 8, 2) + Tessera::fmt_F(h[1], 8, 2) + Tessera::fmt_F(h[2], 8, 2) +
                    "  Check cell parameters !!!";
    w.Ext_Warning_Pending = true;
}

} // namespace

void Extinction_Correction(Engine_State& st, int n, int j, int ph, const std::array<float, 3>& hvec, float stl2,
                           float lambda) {
    auto& D = st.Dyn;
    auto& PP = st.PP;
    auto code = [&](int e) { return PP.Prof_Code(ph, Prof::Ext_First + e - 1, n); };
    auto set_deriv = [&](int e, float v) {
        const int k = code(e);
        if (k > 0 && k <= D.DERIV.extent(1)) D.DERIV(k) = PP.Prof_Mult(ph, Prof::Ext_First + e - 1, n) * v;
    };
    const int jtyp = PP.Jtyp(ph, n);
    const float F = D.FF(j, n);
    // g gathers the factors that are not extinction. It multiplies y in every model and is the
    // whole correction when no model applies.
    float g = 1.0f;
    if (st.Ph.Nvk_Minus(ph) == "Y" && st.Ph.Eff_Moment(ph) != 0 && D.IHKL(j, n) != 0)
        g = float(st.Ph.Nvk(ph));
    if (jtyp == -1 && D.REFS(j, Refs::Own_Absorption, n) > 0.0f) g *= D.REFS(j, Refs::Own_Absorption, n);
    float& corr = D.CORR(j, n);
    // A null vector has no scattering angle to divide by, so it leaves before the angle is used
    // and without a warning.
    if (std::fabs(hvec[0]) + std::fabs(hvec[1]) + std::fabs(hvec[2]) <= 1.0e-5f) {
        corr = g;
        return;
    }
    if (std::abs(PP.iPow(ph, n)) >= 2) {
        // Here Ext_Factor is the finished correction and is copied as it stands; the
        // Becker-Coppens branch below reads the same slot as the factor q of x.
        corr = D.REFS(j, Refs::Ext_Factor, n);
        return;
    }
    const int model = st.Ph.Ext_Model(ph);
    if (model < 1 || model > 4) {
        corr = g;
        return;
    }
    const float s = std::sqrt(std::max(stl2, 0.0f)) * lambda;
    const float theta = std::fabs(s) <= 1.0f ? std::asin(s) : 0.0f;
    const float S2 = std::sin(2.0f * theta);
    // The finite test also catches a NaN, which would pass the comparison with 1. theta was set to
    // 0 for these reflections only to keep the arcsine in range.
    const bool beyond = std::fabs(s) > 1.0f || !std::isfinite(s);
    float E[7];
    for (int e = 1; e <= 6; ++e) E[e] = PP.Prof_Par(ph, Prof::Ext_First + e - 1, n);

    if (model == 1 || model == 4) {
        if (beyond || std::fabs(S2) < 1.0e-6f) {
            corr = g;
            warn(st, hvec);
            return;
        }
        if (model == 1) {
            if (E[1] < 0.0f) {
                // The reset is written back to the parameter store, so later reflections and
                // cycles start from the small positive value too.
                PP.Prof_Par(ph, Prof::Ext_First, n) = 1.0e-5f;
                E[1] = 1.0e-5f;
            }
            // Example: lambda = 1.5, F = 1000 and S2 = 0.5 give C = 6.75; with E[1] = 0.1, y = 1 /
            // sqrt(1.675) = 0.773.
            const float C = 0.001f * lambda * lambda * lambda * F / S2;
            const float y = 1.0f / std::sqrt(1.0f + E[1] * C);
            corr = g * y;
            // F dy/dE / y: the caller multiplies by CORR = g y, so the prefactor g stays out.
            if (code(1) > 0) set_deriv(1, -0.5f * C * y * y * F);
            return;
        }
        const float c0 = (jtyp == 0 || jtyp == 2) ? 1.0e-6f : 0.001f;
        const float Ee = c0 * lambda * lambda * lambda * F / S2 * 0.25f / stl2;
        const float h = hvec[0], k = hvec[1], l = hvec[2];
        // The order fixes which parameter belongs to which product. Reflection (1, 2, 0) gives Q =
        // E[1] + 4 E[2] + 2 E[4].
        const float m[7] = {0.0f, h * h, k * k, l * l, h * k, h * l, k * l};
        float Q = 0.0f;
        for (int e = 1; e <= 6; ++e) Q += E[e] * m[e];
        const float y = 1.0f / std::sqrt(1.0f + Q * Ee);
        corr = g * y;
        // This is dy/dQ; the factor m[e] below turns it into the derivative by one parameter.
        const float Ep = -0.5f * Ee * y * y * y;
        for (int e = 1; e <= 6; ++e)
            if (code(e) > 0 && y != 0.0f) set_deriv(e, m[e] * Ep * F / y);
        return;
    }

    // Becker-Coppens, models 2 (Gaussian) and 3 (Lorentzian).
    if (beyond || (jtyp != -1 && std::fabs(S2) < 1.0e-6f) || (jtyp == -1 && stl2 <= 0.0f)) {
        corr = g;
        warn(st, hvec);
        return;
    }
    const float P = jtyp == -1 ? 1.0f / stl2 : lambda / S2;
    const float M = 1.5f * E[1] / P;
    float U = 0.0f;
    // With E[2] practically zero U stays 0, so x = 0 and y = 1, and the return further down avoids
    // the divisions by E[2].
    const bool e2_zero = std::fabs(E[2]) < 1.0e-10f;
    if (!e2_zero) U = model == 2 ? 1.0f / std::sqrt(1.0f + M * M / (2.0f * E[2] * E[2])) : 1.0f / (1.0f + M / (1.5f * E[2]));
    const float q = D.REFS(j, Refs::Ext_Factor, n), a = D.REFS(j, Refs::Ext_A, n),
                b = D.REFS(j, Refs::Ext_B, n);
    // x divided by E[1], built without that division so that the first derivative stays finite at
    // E[1] = 0.
    const float x_over_e1 = (q * F / 1.5f) * (1.5f / P) * U;
    const float x = (q * F / 1.5f) * M * U;
    const float bx = 1.0f + b * x;
    const float y = 1.0f / std::sqrt(1.0f + 2.0f * x + a * x * x / bx);
    corr = g * y;
    if (e2_zero || (code(1) <= 0 && code(2) <= 0)) return;
    const float X = model == 2 ? M * U / (2.0f * E[2] * E[2]) : 1.0f / (1.5f * E[2]);
    // dy/dx of y = (1 + 2x + a x^2 / (1 + b x))^(-1/2); the terms are F dy/dE / y, as the Shelx-like ones.
    const float yp = -(1.0f + a * x * (1.0f + 0.5f * b * x) / (bx * bx)) * y * y * y;
    if (code(1) > 0) set_deriv(1, (F / y) * (1.0f - M * U * X) * x_over_e1 * yp);
    if (code(2) > 0) set_deriv(2, (F / y) * M * U * x * X * yp / E[2]);
}

void Write_Extinction_Warning(Engine_State& st) {
    const auto& w = st.Rec.Int_Work;
    if (w.Ext_Warning_Pending) Write_Message_Line(st.Msg, w.Ext_Warning);
}

} // namespace refine
