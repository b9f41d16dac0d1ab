// The integrated-intensity calculation of a least-squares cycle: for every reflection of every phase
// that takes part in a pattern of integrated data, the kernel value, its scale and extinction, the
// half-wavelength partner and the observation groups, and each accepted observation added to the
// normal equations.
#pragma once

#include <vector>

#include "refine/sfac/sfac_dispatch.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Adds weighted derivative rows to the upper triangle of a normal matrix in blocks of rows, so that an
// observation costs O(npar) until the block is full; the caller's vectors are never reallocated.
class Normal_Block {
public:
    static constexpr int Rows = 32;
    void reset(int npar);
    // t = w * B(1..npar) (B 1-based, B[0] unused), added as t B^T at the next flush.
    void add(const float* B, float w);
    // Adds the pending rows to RJAC(l, m), l <= m (column-major, leading dimension ld, 1-based as
    // RJAC(1, 1) at rjac[0]).
    void flush(float* rjac, int ld);

private:
    int npar_ = 0, rows_ = 0;
    std::vector<float> T_, B_; // (Rows, npar): row b of parameter l at l * Rows + b
};

// The weight of an accepted observation (one rule for the cycle, the simulation sums and the report):
// Fo and C the observed and calculated values, sigma, s = sin(theta)/lambda, with the phase and
// pattern's weighting items. q receives the factor of the WGHT scheme.
float Integrated_Variance(const Engine_State& st, int n, int ph, float Fo, float C, float sigma, float s, float& q);
// The same before the floor of 1e-10: the pattern's scheme, rescaled by the phase's last chi2 when
// Rmuc > 0.9 and that chi2 > 0.1.
float Scheme_Variance(const Engine_State& st, int n, int ph, float Fo, float C, float sigma, float s, float& q);

// The calculation of pattern n (npar refined parameters): FF, CORR of the slots, VX and RJAC.
void Intensity_Calc(Engine_State& st, int n, int npar, const Sfac_Kernels& kernels = Engine_Sfac_Kernels());
// The same for runs in which some phase has magnetic domains.
void Intensity_Calc_Domains(Engine_State& st, int n, int npar, const Sfac_Kernels& kernels = Engine_Sfac_Kernels());

// The kernel value of slot j of phase ph in pattern n for scattering vector x and integer indices hkl
// (derivatives added to deriv when not null); the magnetic part goes to the pattern's top points.
float Integrated_Kernel(Engine_State& st, int n, int ph, int j, const std::array<int, 3>& hkl,
                        const std::array<float, 3>& x, float s2, float* deriv, const Sfac_Kernels& kernels);

} // namespace refine
