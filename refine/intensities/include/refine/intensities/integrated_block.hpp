// Where the integrated data of a phase live in a pattern's reflection arrays (slots MaxREFLX downwards,
// phase 1 highest, scratch slots of the half-wavelength partners below them), the scale of a
// reflection's scale group or domain, and the half-wavelength switch of a phase.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <cmath>

#include "refine/state/engine_state.hpp"

namespace refine {

struct Integrated_Block {
    int top = 0, bottom = 0; // slots of the phase, visited from top down to bottom (bottom > top: empty)
    int count = 0;           // Nref_Total of the phase
    int S = 0;               // Nref_Total of the earlier phases of the pattern
    int Ntot = 0;            // Nref_Total of every phase of the pattern
    int G = 0;               // Phase_Nref of every phase of the pattern (the ordinary block)
};
Integrated_Block Integrated_Block_Of(const Engine_State& st, int n, int ph);

// Profile slot of the scale factor of group |code| (0 and 1: slot 1; 6: 12; 7..21: 20..34; 22..24: 36..38).
int Scale_Group_Slot(int code);

// Domain fractions pop(0..24) of a phase with N_Domains N in pattern n: pop(d) = slot of code d + 1
// for d < N, pop(N) = 1 - the others, pop(0) = 0.
std::array<float, 25> Domain_Fractions(const Engine_State& st, int n, int ph);

// The scale of a reflection of scale group (or domain) |code|: Sc_k, or Sc1 x pop(k) with domains.
float Reflection_Scale(const Engine_State& st, int n, int ph, int code, const std::array<float, 25>& pop);

// sigma(|F|) of a Fourier or MEM coefficient from |Fo| and sigma(Fo^2) on the same scale:
// sigma(F^2) / (2 |F|), and sqrt(sigma(F^2)) where that is smaller (F near or at 0).
inline float Coefficient_Sigma(float fo, float sigma_f2) {
    if (!(sigma_f2 > 0.0f)) return 0.0f;
    const float limit = std::sqrt(sigma_f2);
    return fo > 0.0f ? std::min(sigma_f2 / (2.0f * fo), limit) : limit;
}

// What a Fourier coefficient of reflection r in pattern p carries: the Friedel mean R = F(h) - Fpp_Part,
// the transform of the real part of the scattering density, whose map keeps the group's symmetry (the
// synthesis takes F(-h) = R(h)*), on ASFA's scale, its phase in radians (PHASEN where there is no f''
// part) and share = |R| / sqrt(|R|^2 + |f'' part|^2), the factor that takes a modulus of the mean
// intensity over h and -h to the mean's.
struct Friedel_Mean_Coefficient {
    float A = 0.0f, B = 0.0f, phase = 0.0f, share = 1.0f;
};
Friedel_Mean_Coefficient Friedel_Mean(const Engine_State& st, int r, int p);

// The numbers of a Fourier coefficient line of integrated intensities for |fou| 1 to 5 (empty otherwise):
// 1 h k l Fc phi Fo sigma, 2 h k l Fo sigma, 3 h k l A B Fo sin(theta)/lambda, 4 h k l Fo Fc phi,
// 5 h k l Fc phi Fo sigma sin(theta)/lambda; phi in degrees.
std::string Integrated_Fourier_Line(int fou, const std::array<int, 3>& h, float Fc, float phi, float Fo, float sF,
                                    float A, float B, float stl);

// Whether the x-Lambda/2 contamination (profile slot Prof::Half_Wave) is active.
bool Half_Wave_Active(const Engine_State& st, int n, int ph);

// Scattering vector of slot j: the indices plus the propagation vector IHKL(j, n) of the phase.
std::array<float, 3> Slot_Vector(const Engine_State& st, int n, int ph, int j, std::array<int, 3>& hkl);

// (sin theta / lambda)^2 from the six metric coefficients A..F of the phase in the pattern (slots 6..11).
float Metric_Stl2(const Engine_State& st, int n, int ph, const std::array<float, 3>& x);

// The IHKL word of reflection hkl of a phase given by its magnetic group: 2 nuclear and magnetic,
// 1 magnetic only (nuclear absent), 0 nuclear only.
int Magnetic_Group_Word(const Engine_State& st, int ph, const std::array<int, 3>& hkl);

// Scratch slot q of the half-wavelength partner h2 = 2h of slot j of phase ph: its vector number (for
// a magnetic-group phase the group's word of h2), code, correction terms and sin(theta)/lambda (twice
// that of j); no partner of its own.
void Prepare_Partner_Slot(Engine_State& st, int n, int ph, int j, int q, const std::array<int, 3>& h2);

// A flipping-ratio phase: |Jbt| 10 with Itypdata 2.
bool Flipping_Phase(const Engine_State& st, int n, int ph);

// The phase takes part in the pattern's integrated calculation: |Irf| 4, or a simulation run.
bool Integrated_Phase(const Engine_State& st, int n, int ph);

} // namespace refine
