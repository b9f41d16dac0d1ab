// The normalised peak shape of one reflection at one point (Profile_Value) for every profile code of
// the engine, with the Pearson VII coefficients, the numerical profile table and the small
// pseudo-Voigt and Gaussian-asymmetry helpers the pattern calculations use around it.
#pragma once

#include <array>
#include <ostream>

#include "reflections/peak_shapes.hpp"
#include "refine/state/engine_array.hpp"
#include "refine/state/messages.hpp"

namespace refine {

struct Run_Records;

// Constants of the shapes: normalisations and exponents in units of the FWHM.
inline constexpr float PV_Gauss_Norm = TSML_Peak_Shapes::cGauss; // 2 sqrt(ln 2 / pi)
inline constexpr float PV_Gauss_Exp = 2.7725887f;                // 4 ln 2
inline constexpr float PV_Lor_Norm = TSML_Peak_Shapes::cLor;     // 2 / pi
inline constexpr float Mod_Lor_Norm = 0.81944966f;    // code 2
inline constexpr float Mod_Lor_Exp = 1.6568543f;      // 4 (sqrt 2 - 1)
inline constexpr float Int_Lor_Norm = 0.76642096f;    // code 3
inline constexpr float Int_Lor_Exp = 2.3496041f;      // 4 (2^(2/3) - 1)

// One reflection's peak as the pattern calculations hand it to Profile_Value, and the derivatives
// it hands back. The caller fills what the profile code needs before each call.
struct Peak_Profile_State {
    int Phase_Now = 1;
    bool Asym_On = false;     // the asymmetry correction applies to this peak
    int Asym_Option = 0;      // passed to the axial-divergence profile
    bool Value_Only = false;  // codes 7, 12: the caller reads omega alone (the derivative fields stay 0)
    float Delta = 0;          // point position - peak position
    float Fwhm = 0;           // H; the low-angle half of the split pseudo-Voigt
    float Fwhm_Right = 0;     // the high-angle half of the split pseudo-Voigt
    float Shape_Now = 0;      // eta, the Pearson VII exponent m, or the low-angle eta of code 11
    float Shape_Right_Now = 0; // the high-angle eta of code 11
    float Slope_Term = 0;     // output: -d ln Omega / dq
    float Sat_Weight_Low = 0, Sat_Weight_High = 0, Sat_Offset = 0; // code 4
    float Peak_S_L = 0, Peak_D_L = 0;                               // codes 7, 12
    float Point_Pos = 0, Peak_Pos = 0;                              // codes 7, 12
    float dOmega_dPos = 0, dOmega_dH = 0, dOmega_dEta = 0, dOmega_dSL = 0, dOmega_dDL = 0; // codes 7, 12
    float Tof_Alpha = 0, Tof_Beta = 0, Tof_Fwhm = 0, Tof_Eta = 0;   // codes 9, 10, 13
    float Tof_Kappa = 0, Tof_D = 0;                                 // code 13
    float Tof_Lambda_Factor = 0; // code 13: the pattern's factor that turns a d-spacing into a wavelength
    bool Tof_Lorentzian = false; // codes 9, 10, 13: the Lorentzian part of the time-of-flight shapes is on
};

// The Pearson VII coefficients of one phase in one pattern (Pearson_VII fills them).
struct Pearson_Coeffs {
    float Norm = 0;       // c = 2 w e / sqrt(pi)
    float Four_M_E2 = 0;  // 4 m e^2
    float Four_E2 = 0;    // 4 e^2
    float R_Term = 0;     // 4 ln 2 2^(1/m) / m
    float Dlnc_Dm = 0;    // d ln c / dm
    bool operator==(const Pearson_Coeffs&) const = default;
};

// The numerical profile of code 8: profiles tabulated at up to 25 angles, each at up to 150 abscissae
// in units of the FWHM and normalised to unit area in them.
struct Numerical_Profile {
    static constexpr int Max_Points = 150;
    static constexpr int Max_Angles = 25;
    int Npoints = 0;
    int Nangles = 0;
    std::array<float, Max_Angles> Angles{};
    std::array<float, Max_Points> X{};
    Array2<float> Y{{Max_Points, Max_Angles}};        // Y(i, j): abscissa i, angle j
    Array2<float> Y_Second{{Max_Points, Max_Angles}}; // read beside Y, not used by the profile
    // The table the set-up read for the run (nothing when it read none).
    void load(const Run_Records& rec);
};

// Shape working values of every phase and pattern: what the calculating steps keep between
// reflections (the Pearson VII coefficients) and the numerical profile of the run.
struct Profile_Work {
    Array2<Pearson_Coeffs> Pearson; // (phase, pattern)
    Numerical_Profile Num_Profile;
    void size(int nphases, int npatterns) { Pearson.allocate({nphases, npatterns}); }
};

// Omega of code npr at q = (Delta/H)^2 for pattern n; peak_pos is read by code 8 only. Writes
// ps.Slope_Term (0 unless the code has one) and, for codes 7 and 12, the five derivative fields.
// A code outside 0..13 stops through the message interface (" Illegal profile function request").
float Profile_Value(const Profile_Work& w, Peak_Profile_State& ps, int n, int npr, float q, float peak_pos,
                    const Message_Interface& msg);

// The Pearson VII coefficients of exponent m. m below 0.6 writes the listing line to out and stops.
Pearson_Coeffs Pearson_VII_Coeffs(float m, std::ostream& out, const Message_Interface& msg);
// Fills w.Pearson(phase, n) from m = ps.Shape_Now.
void Pearson_VII(Profile_Work& w, const Peak_Profile_State& ps, int n, std::ostream& out,
                 const Message_Interface& msg);

// G = exp(-x^2), Fa = 2 x G, Fb = (4 x^2 - 3) Fa: the terms of the Gaussian asymmetry correction.
float Exp_Gauss_Terms(float x, float& Fa, float& Fb);
// The Gaussian asymmetry factor of a profile value at x = (point - peak) / FWHM, as the R-factor walk and
// the final pass take it: 1 less (a1 Fa + a2 Fb) / tan1, then less (a3 Fa + a4 Fb) / tan2 (each left out
// for a tangent within 1e-6 of 0), at least 1e-4. The cycle's form with its derivative, whose sums run
// in another order, is Gauss_Asymmetry_Factor.
float Gauss_Asymmetry_Correction(float x, float tan1, float tan2, float a1, float a2, float a3, float a4);

// The pseudo-Voigt family at q = x^2 (x in units of the FWHM).
float PV_Value(float eta, float q);
float PV_Slope(float eta, float q); // -d PV_Value / dq
float PV_Eta_Derivative(float q);
float PV_Unit_Height(float eta, float q);
float PV_Unit_Height_Eta_Derivative(float q);

} // namespace refine
