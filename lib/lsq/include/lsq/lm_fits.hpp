// Levenberg-Marquardt fits around the module's MINPACK port in 4-byte reals: with the model's Jacobian
// (LM_Der), the same on a plain free vector with Tikhonov-regularised standard deviations
// (LM_Der_Tikhonov), and with a forward-difference Jacobian (LM_Numeric_Fit). The drivers never print
// (LM_Numeric_Fit's diagnostic matrices go to the stream it is given); they return a one-line message
// and the converged flag, and leave the curvature and correlation matrices of the fit in Lsq_State for
// the listings.
// Error state: sets Err_Lsq on a singular final curvature matrix or a free parameter that moves no
// residual, and never resets it.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

#include "lsq/fit_records.hpp"

namespace TSML_Optimization_LSQ {

// Reduced Chi2 of the final residuals: |f|^2 / max(1, m - n), or |f| itself when |f| >= 1.0E15
// (1.0E35 on improper input: no free parameter, more free parameters than points or than the capacity,
// a negative tolerance, or codes that do not number the free parameters). option is accepted and ignored.
// residuals, when not empty, receives the final residual vector.
void LM_Der(Residual_Jacobian_Routine model, int m, Fit_Conditions_Type& conditions, Fit_Parameters_Type& parameters,
            float& chi2, bool option, std::string& message, std::span<float> residuals = {});

// x holds the free_count free values (start in, final out); every element of sx is cleared and the first
// free_count receive the standard deviations, scaled by sqrt(chi2) when chi2 exceeds 1.
// max_evaluations below 5n is raised to 100(n + 1), in the record as well.
void LM_Der_Tikhonov(Residual_Jacobian_Routine model, int m, Fit_Conditions_Type& conditions, std::span<float> x,
                     std::span<float> sx, float& chi2, bool option, std::string& message,
                     std::span<float> residuals = {});

// max_evaluations below 5n is raised to 200(n + 1), in the record as well. unit, when given, receives the
// diagnostic listing of the pseudo-Jacobian, the curvature diagonal and the inverse.
void LM_Numeric_Fit(Residual_Routine model, int m, Fit_Conditions_Type& conditions, Fit_Parameters_Type& parameters,
                    float& chi2, std::string& message, std::span<float> residuals = {}, std::ostream* unit = nullptr);

} // namespace TSML_Optimization_LSQ
