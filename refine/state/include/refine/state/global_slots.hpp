// Slot names of the global parameters of a pattern: Glb_Par(k, pattern), with Glb_Mult and Glb_Code
// indexed by the same k. Slots 2 and 3 hold the asymmetry of a constant-wavelength pattern, the
// TOF conversion constants or the energy-dispersive ones; each meaning has its own name.
#pragma once

namespace refine::Glb {

inline constexpr int Zero = 1;
inline constexpr int SyCos = 2, SySin = 3;                                    // constant wavelength
inline constexpr int Dtt1 = 2, Dtt2 = 3;                                      // time of flight
inline constexpr int StE1 = 2, StE2 = 3;                                      // energy dispersive
inline constexpr int Zerot = 4, Dtt1t = 5, Dtt2t = 6, Xcross = 7, Wcross = 8; // thermal TOF (Npr 10)
inline constexpr int Lambda = 9;                                              // constant wavelength
inline constexpr int Bank_Sin_Theta = 9;         // time of flight: 2 sin(theta) of the bank, never refined
inline constexpr int P0 = 10, Cp = 11, Tau = 12; // microabsorption
inline constexpr int Lambda_Rat = 13;
// Background coefficient or point height j (0-based, the listing's Bck_j) at Background_First + j.
inline constexpr int Background_First = 14;
// The same coefficient counted from 1: j at Background_Base + j.
inline constexpr int Background_Base = Background_First - 1;
// A background read from a file (Nba 1): its scale, an added constant, a stretch and a shift of the abscissa.
inline constexpr int Bkg_File_Scale = 14, Bkg_File_Offset = 15, Bkg_File_Stretch = 16, Bkg_File_Shift = 17;
// The polynomial background with Nba -1: term k (1..6) of sin(Qr)/(Qr), its amplitude at
// Bkg_Sinc_Amp_Base + k and its distance r at Bkg_Sinc_Dist_Base + k.
inline constexpr int Bkg_Sinc_Amp_Base = 25, Bkg_Sinc_Dist_Base = 31;
// Coefficient of additional background profile j (1-based, up to Bkg_Profile_Count) at Bkg_Profile_Base + j.
inline constexpr int Bkg_Profile_Base = 290, Bkg_Profile_Count = 10;

// Single-crystal and Laue patterns (Uni 10).
namespace Laue {
inline constexpr int Det_Eff_First = 1; // slot 1: synchrotron rho for X-rays
inline constexpr int Abs_First = 13;
// Absorption model 1: coefficients A..D, then Chebyshev coefficient k (1..12) of the first variable at
// Abs_Cheb1_Base + k and of the second at Abs_Cheb2_Base + k.
inline constexpr int Abs_A = 13, Abs_B = 14, Abs_C = 15, Abs_D = 16;
inline constexpr int Abs_Cheb1_Base = 16, Abs_Cheb2_Base = 28, Abs_Cheb_Count = 12;
// Flux of histogram point j, or Chebyshev spectrum coefficient j, at Flux_Base + j.
inline constexpr int Flux_Base = 40;
} // namespace Laue

} // namespace refine::Glb
