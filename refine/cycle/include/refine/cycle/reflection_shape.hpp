// The peak shape of one reflection of a phase as the profile step prepares it, for the passes that
// walk the reflections outside the point loop (phase agreement factors, the final reflection pass).
#pragma once

#include <cstddef>
#include <cstdint>

#include "refine/cycle/peak_profile.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Sets the shape members of ps (phase, FWHM, shape, asymmetry of the axial divergence, the
// time-of-flight values) for reflection k of phase ph in pattern n at position tt with FWHM H, and the
// Pearson VII coefficients in w for profile 6. False when profile 6's M is below 0.6 or not finite;
// m then holds it.
bool Prepare_Reflection_Shape(const Engine_State& st, int ph, int n, int k, float tt, float H,
                              Peak_Profile_State& ps, Profile_Work& w, float& m);

// The points first..last (1-based; kr and x the pattern's columns from point 1) inside the window of a
// peak at X: not excluded (kr neither 0 nor maxr) and at most sqrt(lim) widths away, H to the left and
// right to the right of the peak. They go with their abscissae into at and xs (room for
// last - first + 1); their count.
std::size_t Window_Points(const int* kr, const float* x, int first, int last, int maxr, float X, float H,
                          float right, float lim, int* at, float* xs);

// The sums of the phase walk over m consecutive points: a point's term w = omega * width adds to T and,
// times net / yc where share is not 0 (else itself), to U; a term that is not finite adds nothing. The
// terms are those of the point-by-point sums, added in eight lanes.
void Walk_Run_Sums(const float* omega, const float* width, const float* net, const float* yc,
                   const std::int32_t* share, std::size_t m, float& T, float& U);
// y[j] += c omega[j] over m consecutive points, each rounded as the point-by-point loop rounds it.
void Walk_Run_Add(float* y, const float* omega, float c, std::size_t m);

} // namespace refine
