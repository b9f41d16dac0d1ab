// The fit of form-factor points (s, f) by the analytic form of the X-ray scattering factor, a sum of
// up to four Gaussians in s^2 and a constant: three Davidon-Fletcher-Powell steps from the start
// values 1, 2, 3, ... No run calls it; the points a control file gives are kept as read.
#pragma once

#include <array>

#include "refine/state/engine_state.hpp"

namespace refine {

// The points of the current fit: s^2 and f of points 1..npts (at most 60).
struct Gauss_Fit_Data {
    int npts = 0;
    std::array<float, 60> s2{}, f{};
};
// p(1), p(2) = a1, b1; ... p(7), p(8) = a4, b4; p(9) = c; p(10) the exponent of c, held at 0.
using Gauss_Fit_Params = std::array<float, 10>;

// The number of parameters that move for npts points: min(npts, 9).
int Gauss_Fit_Active(int npts);
// Sum of squared residuals of the model with the first m parameters (0 with no point).
float Gauss_Fit_Sum_Squares(const Gauss_Fit_Data& d, const Gauss_Fit_Params& p);
// Its gradient; entries beyond the active parameters are 0, so they never move.
void Gauss_Fit_Gradient(const Gauss_Fit_Data& d, const Gauss_Fit_Params& p, Gauss_Fit_Params& g);
// niter steps over the first npar parameters; a vanishing directional derivative, step or update
// denominator, or a negative discriminant of the cubic step, ends the steps with p as it stands.
void Minimise_DFP(const Gauss_Fit_Data& d, Gauss_Fit_Params& p, int niter, int npar);
// Points 1..npts of pattern n (Sfac_Tab_X holds s, Sfac_Tab_Y f) into the record of species j of
// pattern n: positions 1..9 the parameters, 10 their sum f(0); Z, f' and f'' untouched.
void Fit_Form_Factor_Points(Engine_State& st, int j, int npts, int n);

} // namespace refine
