// The statistics every fit lists, one rule each for every program: the reduced chi-square and its divisor,
// the profile agreement factors Rp, Rwp and Rexp, and the factor that turns the inverse of a weighted
// normal matrix into the covariance of the parameters.
#pragma once

#include <algorithm>
#include <cmath>

namespace Tessera {

// Reduced chi-square of a fit: the weighted sum of squared residuals over every fitted observation, over
// the observations less the free parameters (at least 1). weight_sum is the sum over the observations of
// the relative weight of each one's set (a pattern's share); the chi-square is that of weights rescaled
// to a mean of 1, so n sets of weight 1/n give the plain sum over all points.
// The divisor of that chi-square: observations less free parameters, at least 1.
inline long long Fit_Degrees_Of_Freedom(long long observations, long long free_parameters) {
    const long long dof = observations - free_parameters;
    return dof > 1 ? dof : 1;
}
inline double Fit_Reduced_Chi2(double weighted_sum, long long observations, long long free_parameters,
                               double weight_sum) {
    const double mean = observations > 0 && weight_sum > 0.0 ? weight_sum / double(observations) : 1.0;
    return weighted_sum / double(Fit_Degrees_Of_Freedom(observations, free_parameters)) / mean;
}
inline double Fit_Reduced_Chi2(double weighted_sum, long long observations, long long free_parameters) {
    return Fit_Reduced_Chi2(weighted_sum, observations, free_parameters, double(observations));
}

// The agreement factors of a profile, in percent, from the sums of its fitted points: Rp = sum|yo - yc| /
// sum yo, Rwp = sqrt(sum w (yo - yc)^2 / sum w yo^2) and Rexp = sqrt((N - P) / sum w yo^2) over the same
// degrees of freedom as the reduced chi-square, so (Rwp / Rexp)^2 is that chi-square. A zero or non-finite
// quotient gives 0: no factor is ever inf or NaN.
inline double Agreement_Percent(double numerator, double denominator) {
    if (denominator == 0.0) return 0.0;
    const double q = numerator / denominator;
    return std::isfinite(q) ? 100.0 * q : 0.0;
}
inline double Agreement_Root_Percent(double numerator, double denominator) {
    const double q = Agreement_Percent(numerator, denominator) / 100.0;
    return q > 0.0 ? 100.0 * std::sqrt(q) : 0.0;
}
inline double Profile_R(double sum_abs_difference, double sum_observed) {
    return Agreement_Percent(sum_abs_difference, sum_observed);
}
inline double Weighted_Profile_R(double weighted_sum, double weighted_observed_squares) {
    return Agreement_Root_Percent(weighted_sum, weighted_observed_squares);
}
inline double Expected_R(long long observations, long long free_parameters, double weighted_observed_squares) {
    return Agreement_Root_Percent(double(Fit_Degrees_Of_Freedom(observations, free_parameters)),
                                  weighted_observed_squares);
}

// The factor of the inverse normal matrix: the reduced chi-square, never below 1 (weights that overstate
// the errors do not shrink the su below what the weights alone give), times the mean relative weight the
// equations were built with (not positive: not known, taken as 1).
// Unit weights carry no error scale: their reduced chi-square is the residual variance itself and is
// taken as it is (a change of the data's unit then moves the su with the values).
inline double Covariance_Scale(double reduced_chi2, double mean_weight = 1.0, bool unit_weights = false) {
    return (mean_weight > 0.0 ? mean_weight : 1.0) * (unit_weights ? reduced_chi2 : std::max(1.0, reduced_chi2));
}

} // namespace Tessera
