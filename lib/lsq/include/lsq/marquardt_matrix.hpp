// One cycle of the classical Marquardt fit: the curvature matrix and gradient from the model's
// derivatives, then damped steps with lambda raised tenfold after every step that does not lower Chi2.
// Chi2 divides by max(1, n - p). A Chi2 that is not a number counts as a rise.
// Error state: sets Err_Lsq on a singular matrix (failure code 2); never resets it.
#pragma once

#include <span>

#include "lsq/fit_records.hpp"
#include "lsq/marquardt_fit.hpp"

namespace TSML_Optimization_LSQ {

// p = free_count free values a (replaced by the accepted ones), standard deviations sa; ifail 0 success,
// 1 no trial lowered Chi2, 2 singular matrix. Lambda below 1.0E-20 makes no step: the call rebuilds the
// matrices at a and returns their Chi2 and standard deviations.
void Marquardt_Normal_Matrix(Marquardt_Model model, std::span<const float> x, std::span<const float> y,
                             std::span<float> weights, int n, const Fit_Conditions_Type& conditions,
                             std::span<float> a, std::span<float> sa, float& lambda, std::span<float> ycalc,
                             float& chi2, int& ifail, int& trials);
// The same on the record: accepted values go to Par_Values (shifts to Par_Shifts), not into the record;
// sigmas of the free parameters are written when the trial was accepted.
void Marquardt_Normal_Matrix_Alt(Marquardt_Model_Alt model, Fit_Data_Type& data, const Fit_Conditions_Type& conditions,
                                 Fit_Parameters_Type& parameters, float& lambda, float& chi2, int& ifail, int& trials);

} // namespace TSML_Optimization_LSQ
