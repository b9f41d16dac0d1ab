// Column names of the reflection table REFS(r, c, pattern).
#pragma once

namespace refine::Refs {

// Powder patterns.
inline constexpr int Fwhm = 1;
inline constexpr int Position = 2;  // without zero and shift terms; the sort key
inline constexpr int Intensity = 3; // multiplicity times Lorentz-polarisation factor
inline constexpr int Sin2_Or_D =
    4; // sin^2(theta) after the set-up, d after the first reflection step and for TOF/ED
inline constexpr int Tof_Alpha = 5, Tof_Beta = 6;
// Integrated data.
inline constexpr int Correction_First = 1, Correction_Count = 3; // extinction and correction terms
// The extinction factor and the two coefficients of the Becker-Coppens mosaic forms.
inline constexpr int Ext_Factor = 1, Ext_A = 2, Ext_B = 3;
inline constexpr int Laue_Lorentz = 3;                           // Laue: 4 (d/lambda)^2
inline constexpr int Stl = 4;                                    // sin(theta)/lambda
inline constexpr int Own_Lambda = 5;                             // Laue
inline constexpr int Re_Fn = 5, Im_Fn = 6;
inline constexpr int Own_Absorption = 6; // with the reflection's own wavelength (Jtyp -1)

} // namespace refine::Refs
