// Slot names of the profile parameters of a phase in a pattern: Prof_Par(phase, k, pattern), with
// Prof_Mult and Prof_Code indexed by the same k. One slot holds different quantities for constant
// wavelength, time of flight and integrated data; each meaning gets its own name.
#pragma once

#include <array>

namespace refine::Prof {

inline constexpr int Scale = 1;
inline constexpr int Bov = 2;
// Constant wavelength: Caglioti U, V, W; time of flight: sigma-2, sigma-1, sigma-0.
inline constexpr int U = 3, V = 4, W = 5;
inline constexpr int Sig2 = 3, Sig1 = 4, Sig0 = 5;
// Metric coefficients A..F of 1/d^2 (a, b, c, alpha, beta, gamma while the cell line is read).
inline constexpr int Metric_A = 6, Metric_B = 7, Metric_C = 8, Metric_D = 9, Metric_E = 10, Metric_F = 11;
inline constexpr int Metric_Count = 6;
inline constexpr int Pref1 = 12, Pref2 = 13;
inline constexpr int Asy1 = 14, X = 15, Y = 16, Shape1 = 17, Str1 = 18, Str2 = 19, Str3 = 20;
inline constexpr int Alpha0 = 14, X_Tof = 15, Y_Tof = 16, Extinc = 17; // time of flight
// Anisotropic strain coefficient j (1-based) at Strain_First + j - 1; the last is the Lorentzian strain.
inline constexpr int Strain_First = 18, LorStr = 33;
inline constexpr int GauSiz = 34, Z1 = 34;
inline constexpr int Asy2 = 35, Asy3 = 36, Asy4 = 37;
inline constexpr int Beta0 = 35, Alpha1 = 36, Beta1 = 37; // time of flight
inline constexpr int Kappa = 37;                          // time of flight, moderator pseudo-Voigt
inline constexpr int Shift1 = 38, Shift2 = 39, Shift3 = 40;
inline constexpr int S_L = 41, D_L = 42;
inline constexpr int Shp1 = 41, Shp2 = 42;         // split pseudo-Voigt (Npr 11)
inline constexpr int Tof_Abs1 = 41, Tof_Abs2 = 42; // time of flight: absorption
// Second wavelength (UVW2_Flag).
inline constexpr int U2 = 43, V2 = 44, W2 = 45;
// Right half of a split profile; time of flight: gamma-2, gamma-1, gamma-0, Lorentzian strain and size.
inline constexpr int Ur = 46, Vr = 47, Wr = 48, Etar0 = 49, Xr = 50;
inline constexpr int Gam2 = 46, Gam1 = 47, Gam0 = 48, LStr_Tof = 49, LSiz_Tof = 50;
inline constexpr int LorSiz = 51, Z0 = 51;
// Selective size parameter j at Size_Base + j (j = 1 is LorSiz).
inline constexpr int Size_Base = 50;
inline constexpr int Alph0t = 60, Beta0t = 61, Alph1t = 62, Beta1t = 63; // time of flight, thermal
// Shift-condition parameter i (1-based) at Shift_Cond_Base + i, or the anisotropic shifts.
inline constexpr int Shift_Cond_Base = 63, Shift_Cond_Last = 84;
// March-Dollase axis n: its parameter at 2n + MD_Base, its fraction at 2n + MD_Base + 1.
inline constexpr int MD_Base = 83, MD_Last = 94;
inline constexpr int Zero_Ph = 95, SyCos_Ph = 96, SySin_Ph = 97; // when Ph_Shift is not 0
// Further parameter k (1-based) at Further_Base + k; special-reflection classes follow FURTH_LAST.
inline constexpr int Further_Base = 97;
// TLS group g: its T, L and S entries from Further_Base + Tls_Group_Slots * (g - 1) + Tls_T, Tls_L, Tls_S.
inline constexpr int Tls_Group_Slots = 21, Tls_T = 1, Tls_L = 7, Tls_S = 13;

// Integrated data: scale factors or domain fractions, extinction, half-wavelength fraction.
inline constexpr int Ext_First = 13, Ext_Count = 7;
inline constexpr int Ext1 = 13, Ext2 = 14, Ext3 = 15, Ext4 = 16, Ext5 = 17, Ext6 = 18, Ext7 = 19;
// Scale factors 2..6 of the first lines (further groups: Scale_Group_Slot).
inline constexpr int Sc2 = 2, Sc3 = 3, Sc4 = 4, Sc5 = 5, Sc6 = 12;
inline constexpr int Sc22 = 36, Sc23 = 37, Sc24 = 38; // past the half-wavelength slot
// Scale factor j (1..24) at Scale_Slots[j - 1]. With domains Scale_Slots[0] keeps the scale and domain
// fraction j (1..23) sits at Scale_Slots[j].
inline constexpr std::array<int, 24> Scale_Slots = {Scale, Sc2, Sc3, Sc4, Sc5, Sc6,  20,   21,
                                                    22,    23,  24,  25,  26,  27,   28,   29,
                                                    30,    31,  32,  33,  34,  Sc22, Sc23, Sc24};
inline constexpr int Half_Wave = 35;
inline constexpr int Chir_Frac = 39;

} // namespace refine::Prof
