// Listings of a Levenberg-Marquardt fit on a caller's stream: the correlations above corrmax, the final
// parameter list with standard deviations and the final Chi2; the Marquardt form adds R factors, the
// final lambda and optionally the file of observed and calculated points. They read the matrices the
// last fit of the thread left in Lsq_State and turn Correl into per cent once per fit, so a second
// listing of the same fit prints the same correlations.
// Error state: nothing here sets or resets an error state.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>

#include "lsq/fit_records.hpp"

namespace TSML_Optimization_LSQ {

// After LM_Der or LM_Numeric_Fit.
void Write_LSQ_Results(float chi2, std::ostream& unit, const Fit_Conditions_Type& conditions,
                       const Fit_Parameters_Type& parameters);

// A row of the final list: a value the caller's model refines (an item that takes a parameter with a
// multiplier: its own value and the parameter's deviation times the multiplier's size) and the number of
// the parameter behind it.
struct Final_List_Row {
    std::string name;
    int number = 0;
    float value = 0.0f, sigma = 0.0f;
};
// Write_LSQ_Results listing the caller's rows in place of the parameters.
void Write_LSQ_Results(float chi2, std::ostream& unit, const Fit_Conditions_Type& conditions,
                       std::span<const Final_List_Row> rows);

// After LM_Der: R factors from yobs, ycalc and the weights w (1/sigma^2), the lambda and the listing of
// Write_LSQ_Results. fit_file, when given, receives the points (x, yobs, ycalc, 1/sqrt(w)); callers name
// it LM_fit.xy, written whole through the checked writer. False when it could not be written: its
// message then closes the listing (which is otherwise complete), and an older file stays as it was.
bool Write_Marquardt_Results(float chi2, float flambda, int m, std::span<const float> x, std::span<const float> yobs,
                             std::span<const float> ycalc, std::span<const float> w, std::ostream& unit,
                             const Fit_Conditions_Type& conditions, const Fit_Parameters_Type& parameters,
                             const std::filesystem::path* fit_file = nullptr);

// After LM_Der_Tikhonov (whose Correl holds correlations): names are the caller's, one per free value.
void Write_LSQ_Results_SVD(float chi2, std::ostream& unit, const Fit_Conditions_Type& conditions,
                           std::span<const float> x, std::span<const float> sx, std::span<const std::string> names);

} // namespace TSML_Optimization_LSQ
