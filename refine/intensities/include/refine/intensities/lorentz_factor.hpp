// The Lorentz, polarization and absorption factor of a powder reflection: the factor between its
// squared structure factor and its integrated intensity before scale, multiplicity and preferred
// orientation, for every pattern kind and geometry code, with the pattern's empirical correction.
#pragma once

#include <array>
#include <span>

namespace refine {

struct Engine_State;

// The items of pattern c that the factor reads.
struct Lp_Pattern_Items {
    int Uni = 0;     // 0 two-theta, 1 time of flight, 2 energy; other values as two-theta
    int Job = 0;     // 0 and 2: X-rays
    int Ilo = 0;     // geometry and Lorentz code
    int Iabscor = 0; // absorption model of Ilo 0, 3, -2
    int Ins = 0;     // data format (4: synchrotron)
    int Cor = 0;     // 1: the pattern has an intensity-correction table
    float PSD = 0, Sent0 = 0; // degrees
    std::array<float, 2> muR{}; // per wavelength
    float Cthm = 0, Rpolarz = 0;
    float Tof_2Theta = 0; // 2 sin(theta) of a time-of-flight bank (the ninth global parameter)
    std::span<const float> Corr_X, Corr_Val; // the correction table (Cor = 1), ascending positions
    std::span<const float> Corr_Poly;        // C1..Cn of the correction polynomial, when there is one
    std::span<const float> RMua;             // absorption thickness of each phase's layer, phase 1 first
};

// L for a reflection of phase (1-based) at wavelength w (1 or 2): x1 is sin^2(theta) for two-theta
// patterns and d otherwise, position the reflection's position in the pattern's variable.
float Lorentz_Polarization_Factor(const Lp_Pattern_Items& c, int phase, float x1, float sin_theta,
                                  float cos_theta, float position, int w);

// The items of pattern p as the state holds them (Glb_Par(9), 2 sin(theta) of the bank, is the
// time-of-flight factor; Rmua of phases 1 .. NPHASE). The correction table and polynomial are left to the caller, which loads them.
Lp_Pattern_Items Lp_Items_Of(const Engine_State& st, int p);

// The intensity factor (REFS column 3) of every reflection of powder pattern n made again at the
// phase's current cell: column 4 holds the d it was made at (sin^2(theta) for a two-theta reflection
// not yet stepped), the factor takes the ratio of L at the two, and column 4 is left holding the
// current d. The cycles call it for each pattern before the pass, so that d^4 (time of flight), d^2
// (energy) and the Lorentz-polarization factor follow a refined cell.
void Refresh_Intensity_Factors(Engine_State& st, int n);

} // namespace refine
