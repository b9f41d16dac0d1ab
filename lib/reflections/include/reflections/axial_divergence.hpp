// Asymmetric profile of axial divergence (Finger, Cox and Jephcoat): the pseudo-Voigt convoluted
// with the axial weight function by Gauss-Legendre quadrature, with derivatives for least squares.
// The geometry of the last peak is shown in an Asym_Cache_Type: the caller's own in the forms that
// take one, else the calling thread's Asym_Cache.
// Error state: sets Err_Peak_Shapes on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <array>
#include <span>
#include <vector>

#include "reflections/peak_shapes.hpp"

namespace TSML_Peak_Shapes {

inline constexpr std::array<int, 14> Gl_Point_Counts = {6, 10, 20, 40, 60, 80, 100, 150, 200, 300, 400, 600, 800, 1000};
// Offsets of each rule's half in the tables: rule k holds entries Gl_First_Entry[k] .. + n/2 - 1.
inline constexpr std::array<int, 14> Gl_First_Entry = {0, 3, 8, 18, 38, 68, 108, 158, 233, 333, 483, 683, 983, 1383};
inline constexpr int Gl_Table_Size = 1883;

// Positive abscissae (ascending) and their weights (summing to 1 over each half rule), each rule
// built once on its first use and never written again.
struct Gl_Profile_Tables {
    std::array<float, Gl_Table_Size> Abscissae{};
    std::array<float, Gl_Table_Size> Weights{};
};
// The tables with every rule built; Profile_Rule(k) builds rule k (0..13) only.
const Gl_Profile_Tables& Profile_Tables();
const Gl_Profile_Tables& Profile_Rule(int k);
// Entry e of one table, built on the first read (not at program start).
struct Gl_Table_Entries {
    std::array<float, Gl_Table_Size> Gl_Profile_Tables::*table;
    float operator[](std::size_t e) const { return (Profile_Tables().*table)[e]; }
};
inline constexpr Gl_Table_Entries Gl_Abscissae{&Gl_Profile_Tables::Abscissae};
inline constexpr Gl_Table_Entries Gl_Weights{&Gl_Profile_Tables::Weights};
// The tables exist whenever they are read.
inline constexpr bool Profile_Tables_Ready = true;

// Geometry of the peak computed last. The profile itself is summed from per-peak tables of the
// calling thread (nodes, weights, the terms of the ratio derivatives), built once per peak (2theta0,
// S_L, D_L, FWHM and the sum/difference decision, matched exactly).
struct Asym_Cache_Type {
    bool Filled = false;
    float Last_Two_Theta0 = 0, Last_S_L = 0, Last_D_L = 0;
    bool Last_Transformed = false;
    float Cos_Two_Theta0 = 0;
    float S = 0, D = 0, A = 0;
    float Two_Theta_Infl = 0, Cos_Infl = 0, Two_Theta_Min = 0;
    int Rule_Points = 0, Half_Points = 0, First_Entry = 0;
    float N = 0, Q_S = 0, Q_D = 0;
    float Two_Theta_Min_Slope = 0;  // dTwo_Theta_Min/dA, degrees
};
// The cache of the forms without a cache argument, one per thread.
inline thread_local Asym_Cache_Type Asym_Cache;

// Kept for callers that prepared the tables before the profiles: each rule is now built (in double
// precision, stored as floats) when a profile first needs it, so this does nothing.
void Init_Profile_Tables();

// Closed-form pieces of the normalisation; angles in radians.
float Asym_Angle_Integral(float two_psi, float two_theta0);
float Asym_Log_Term(float two_psi);

// Profile at tth of the peak at tth0 (degrees) with derivatives. The plain pseudo-Voigt (zero
// ratio derivatives) is used without asymmetry, within 0.4 degrees of 90, for |S_L| + |D_L| below
// 1e-5 and when the working D is not positive. gamma must be positive (else Err_Peak_Shapes).
void Asym_Axial_PseudoVoigt(float eta, float gamma, float S_L, float D_L, float tth, float tth0,
                            float& dprdt, float& dprdg, float& dprde, float& dprds, float& dprdd,
                            float& profval, bool use_asym, bool use_hps);
void Asym_Axial_PseudoVoigt(Asym_Cache_Type& cache, float eta, float gamma, float S_L, float D_L, float tth,
                            float tth0, float& dprdt, float& dprdg, float& dprde, float& dprds, float& dprdd,
                            float& profval, bool use_asym, bool use_hps);

// The profile value alone of Asym_Axial_PseudoVoigt (the same bits), for callers that need no
// derivatives; the thread's Asym_Cache shows the geometry.
float Asym_Axial_PseudoVoigt_Value(float eta, float gamma, float S_L, float D_L, float tth, float tth0, bool use_asym,
                                   bool use_hps);

// The asymmetric branch as the direct Gauss-Legendre sum at the point without the per-peak tables:
// the single-precision geometry of the peak, the sum over its nodes in double (the plain cases give
// zeros). The reference of the tables' condensed sums.
void Asym_Axial_PseudoVoigt_Direct(float eta, float gamma, float S_L, float D_L, float tth, float tth0,
                                   float& dprdt, float& dprdg, float& dprde, float& dprds, float& dprdd,
                                   float& profval, bool use_hps);

// The asymmetric branch evaluated in double precision throughout, without the cache (the plain
// cases give zeros): a reference against which the single-precision derivatives are checked by
// finite differences, which float rounding makes too noisy on the profile itself.
void Asym_Axial_PseudoVoigt_Double(double eta, double gamma, double S_L, double D_L, double tth, double tth0,
                                   double& dprdt, double& dprdg, double& dprde, double& dprds, double& dprdd,
                                   double& profval, bool use_hps);

// The weight function of one peak as the nodes that every point of the peak reads, made once by
// Axial_Peak_Prepare and then read by any number of threads. The forms that read it give the bits of
// Asym_Axial_PseudoVoigt and Asym_Axial_PseudoVoigt_Value for the same peak, without the search of
// the thread's tables at every point.
struct Axial_Peak {
    enum class Kind : unsigned char { Plain, Table, Bad_Width };
    Kind Form = Kind::Plain; // Plain: the symmetric pseudo-Voigt; Bad_Width: zeros (Err_Peak_Shapes set)
    float Tth0 = 0, Gamma = 0, S_L = 0, D_L = 0; // the arguments it was prepared for
    bool Use_Asym = false, Use_Hps = false;
    bool Transformed = false;
    float Sum_W = 0, Om_S = 0, Om_D = 0, Mw = 0; // the sums that do not depend on the point (Mw folded: 0)
    int Count = 0;                                // nodes, a multiple of 8 (zero weights pad)
    int Nodes = 0;                                // the nodes before the padding
    float Z_Lo = 0, Z_Hi = 0;                     // the least and the largest node offset
    // node offset from 2theta0, weight, ratio weights of the S and D terms (the node motion's and the
    // quadrature weights' part folded in), node-motion weights of the position derivative for S and D
    std::vector<float> Z, W, TS, TD, MB, MD;
    // The nodes and weights of the sums weighted by W (the profile and its position, width and eta
    // derivatives): the Gauss rule of the measure W on Z where a few nodes keep those sums, else Z and W
    // themselves; R_Count a multiple of 8 (zero weights pad)
    int R_Nodes = 0, R_Count = 0;
    std::vector<float> RZ, RW;
};
// The profile and its derivatives at one point, in the order of Asym_Axial_PseudoVoigt's outputs.
struct Axial_Point {
    float dprdt = 0, dprdg = 0, dprde = 0, dprds = 0, dprdd = 0, profval = 0;
};
// The peak's nodes for the arguments of Asym_Axial_PseudoVoigt (keeps the storage of p). A width that
// is not positive sets Err_Peak_Shapes here, once.
void Axial_Peak_Prepare(Axial_Peak& p, float gamma, float S_L, float D_L, float tth0, bool use_asym, bool use_hps);
Axial_Point Axial_Peak_Profile(const Axial_Peak& p, float eta, float tth);
float Axial_Peak_Value(const Axial_Peak& p, float eta, float tth);
// One peak at the points tth (out[i] for tth[i]), eight points to a vector: the numbers of the single
// forms. The points go in blocks of Axial_Profile_Block from the first; a point's numbers depend on
// the points of its block alone, so a call on the points from the start of a block on gives the same.
inline constexpr std::size_t Axial_Profile_Block = 8;
// Without asym_derivatives dprds and dprdd are 0 (for a caller that refines neither S_L nor D_L); the
// other fields are the same bits either way.
void Axial_Peak_Profiles(const Axial_Peak& p, float eta, std::span<const float> tth, std::span<Axial_Point> out,
                         bool asym_derivatives = true);
// The numbers of Axial_Peak_Profiles field by field: field f at tth[i] in out[f * stride + i], f in the
// order of Axial_Point (dprdt, dprdg, dprde, dprds, dprdd, profval), stride at least tth.size(); for a
// caller that reads a field over many points.
void Axial_Peak_Profile_Fields(const Axial_Peak& p, float eta, std::span<const float> tth, float* out,
                               std::size_t stride, bool asym_derivatives = true);
void Axial_Peak_Values(const Axial_Peak& p, float eta, std::span<const float> tth, std::span<float> out);

// Profile values at every abscissa of tth into out (which must be at least as long).
void Asym_Axial_Profile_Points(std::span<const float> tth, std::span<float> out, float tth0, float eta,
                               float gamma, float S_L, float D_L);
void Asym_Axial_Profile_Points(Asym_Cache_Type& cache, std::span<const float> tth, std::span<float> out, float tth0,
                               float eta, float gamma, float S_L, float D_L);

} // namespace TSML_Peak_Shapes
