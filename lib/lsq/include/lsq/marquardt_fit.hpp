// The classical Marquardt fit: a fixed number of cycles, each building the curvature matrix from the
// model's analytic derivatives and trying damped steps with a Marquardt lambda; every cycle is listed,
// a last pass gives the standard deviations and the results listing closes the fit. Two forms: packed
// free values with observations as arrays, or the whole parameter record with a Fit_Data_Type.
// Lines meant for the screen go to the screen stream when one is given, or into the text list instead;
// the listing stream receives its lines either way.
// Error state: sets Err_Lsq on a singular matrix and on improper input; never resets it.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "lsq/fit_records.hpp"

namespace TSML_Optimization_LSQ {

// The observations of the second form; the vectors hold at least obs_count values.
struct Fit_Data_Type {
    int obs_count = 0;
    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> weights;
    std::vector<float> ycalc;
};

// Model value at x of observation i (1-based) for the packed free values a; derivatives, when not empty,
// receives d ycalc / d a(k) for every free parameter.
using Marquardt_Model =
    Function_Ref<void(int i, float x, float& ycalc, std::span<const float> a, std::span<float> derivatives)>;
// The same for the values held in the record; with derivatives true the routine stores d ycalc / d values(j)
// in aux_values(j) of the record it is given.
using Marquardt_Model_Alt =
    Function_Ref<void(int i, float x, float& ycalc, Fit_Parameters_Type& parameters, bool derivatives)>;

// n observations; codes number the free parameters 1, 2, ... in list order. A text list, when given, has
// its elements blanked and receives the screen lines from the first element on (growing if it must).
// More free parameters than the capacity, codes outside it, or no degrees of freedom are refused with a
// message on the listing stream and in Err_Lsq (Chi2 1.0E35, or infinite without degrees of freedom).
void Marquardt_Fit(Marquardt_Model model, std::span<const float> x, std::span<const float> y,
                   std::span<float> weights, std::span<float> ycalc, int n, Fit_Conditions_Type& conditions,
                   Fit_Parameters_Type& parameters, std::ostream& lun, float& chi2,
                   std::vector<std::string>* text_list = nullptr, std::ostream* screen = nullptr);
void Marquardt_Fit_Alt(Marquardt_Model_Alt model, Fit_Data_Type& data, Fit_Conditions_Type& conditions,
                       Fit_Parameters_Type& parameters, std::ostream& lun, float& chi2,
                       std::vector<std::string>* text_list = nullptr, std::ostream* screen = nullptr);

// The table of one cycle: start values, shifts (Par_Shifts), new values (Par_Values), sigmas, shift/sigma.
void Marquardt_Cycle_Output(int cycle, std::ostream& lun, float chi2, const Fit_Parameters_Type& parameters);

} // namespace TSML_Optimization_LSQ
