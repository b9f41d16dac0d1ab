// What each powder reflection carries from the set-up into every cycle: its position in the pattern's
// variable, its widths and mixing, the time-of-flight exponentials, the intensity factor and, for a
// phase without a structure model, a first intensity. One block shared by generated and listed entries.
#pragma once

#include <array>
#include <functional>

#include "refine/intensities/lorentz_factor.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

using Vec3r = std::array<float, 3>;

// The items of pattern c the block reads: totals (instrumental plus refined) as the set-up left them.
struct Profile_Pattern_Items {
    int Uni = 0;
    int Npr = 0; // the pattern's profile code (time of flight: 9, 10, 13)
    float Z0 = 0; // total zero
    float SyCos = 0, SySin = 0;
    bool Perpendicular = false; // the cos 2theta form of the displacement term
    float Dtt1 = 0, Dtt2 = 0;   // energy: StE1, StE2
    float Ztherm = 0, Dtt1t = 0, Dtt2t = 0, Xcross = 0, Wcross = 0;
    float Tof_2Theta = 0; // the ninth global parameter
    int Res = 0;
    std::array<float, 2> Lambda{1, 1}, U{}, V{}, W{};
    float X = 0, Y = 0; // the phase's X and Y copied per pattern (profile code 7)
};

// The items of phase p in pattern c.
struct Profile_Phase_Items {
    int Npr = 0; // the phase's profile code
    int Jbt = 0;
    float IG = 0, Xi = 0, Scale = 0;
    float Ur = 0, Vr = 0, Wr = 0, Xl = 0, Xr = 0; // profile code 11
    float Sig2 = 0, Sig1 = 0, Sig0 = 0, Gam2 = 0, Gam1 = 0, Gam0 = 0, LStr = 0;
    float alph0 = 0, alph1 = 0, beta0 = 0, beta1 = 0, alph0t = 0, alph1t = 0, beta0t = 0, beta1t = 0;
    int Layer_Axis = 0;         // 0 none, 1..3 a, b, c
    float Layer_Rec_Len2 = 0;   // squared reciprocal length of the layer axis
};

// The model services the block calls; an empty one stands for a phase without that model
// (no shift, no strain, no size term, no resolution file, no structure factor, no correction).
struct Profile_Hooks {
    // Shift of reflection n in the pattern's variable; arg is tan(theta), d or 1/d by Uni.
    std::function<float(int pattern, int n, int w, const Vec3r& v, int phase, float arg, float inv_d2)> Hkl_Shift;
    std::function<float(int pattern, int n, const Vec3r& v, int phase, float inv_d2)> STRAIN;
    std::function<float(int pattern, int n, int w, const Vec3r& v, int phase, float inv_d2)> Size_Broadening;
    // Resolution look-up filling GGI, CCI, ALFI, BETI of n (the last four as the caller passes them).
    std::function<void(int pattern, int w, int n, float pos, float a, float b, float c)> Irf_Reflection_Params;
    std::function<void(int pattern, int n, float d)> Irf_Table_Index;
    // |Jbt| = 2: the preferred-orientation factor, left in CORR(n).
    std::function<void(int pattern, int n, int phase, float x)> Pref_Orient;
};

// One entry and wavelength.
struct Profile_Entry {
    int n = 0;      // index in the pattern's arrays
    int w = 1;      // wavelength number
    Vec3r v{};      // scattering vector
    float s = 0;    // sin(theta)/lambda
    float weight = 1;
    float layer_mult = 1;
    float rho = 0;  // reflection-density constant of the pattern
    int first_atom = 1;
};

// Step 1 of the block: the position. ok is false for an entry that has no Bragg angle at this
// wavelength (sin^2 theta outside [1e-10, 1)); x is the position with every shift, refs2 the sort key.
struct Entry_Position {
    bool ok = false;
    float x = 0, refs2 = 0;
    float d = 0, sin2 = 0, tan2 = 0, tant = 0, sint = 0, cost = 0, cos2 = 0;
    float f = 1; // crossover fraction (Npr 10)
};

Entry_Position Reflection_Position(int pattern, int phase, const Profile_Pattern_Items& c, const Profile_Entry& e,
                                   const Profile_Hooks& hooks);

// Steps 3 to 11 for a kept entry: every array of reflection e.n of pattern. Returns false when the
// intensity estimate met a zero denominator (taken as 1).
bool Store_Profile_Quantities(Engine_State& st, int pattern, int phase, const Profile_Pattern_Items& c,
                              const Profile_Phase_Items& ph, const Lp_Pattern_Items& lp, const Profile_Entry& e,
                              const Entry_Position& pos, const Profile_Hooks& hooks);

// The items as the state holds them (profile slots of the phase in the pattern, global slots and the
// resolution values of the pattern).
Profile_Pattern_Items Profile_Pattern_Items_Of(const Engine_State& st, int pattern, int phase);
Profile_Phase_Items Profile_Phase_Items_Of(const Engine_State& st, int pattern, int phase);

// The point of the pattern nearest to x, always inside 1 .. NPTS.
int Nearest_Point(const Engine_State& st, int pattern, float x);

} // namespace refine
