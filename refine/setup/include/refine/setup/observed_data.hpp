// The observed points of each profile pattern: read from the data file with the pattern's intensity
// corrections and weights, or made from the range for a calculation job; the range report, the
// sample temperature of an external file and the two limits that depend on the point count.
#pragma once

#include <cstdint>
#include <string>

#include "refine/setup/setup_context.hpp"

namespace refine {

// The intensity-correction file of pattern k (Cor not 0) into Corr_Count, Corr_Type, Corr_Form,
// Corr_X and Corr_Val. A file that cannot be opened or read stops the run.
void Read_Correction_File(Engine_State& st, Setup_Context& cx, int k);

// The one rule for the point limit: above MaxPOINT two listing lines and the stop " Too many data points ".
void Check_Point_Limit(Engine_State& st, std::int64_t npts);

// Points of pattern k (stage 17, after the instrument lines): reading or generating, corrections,
// weights, reports, the point limit and the Fourier-filtering size.
void Setup_Observed_Data(Engine_State& st, Setup_Context& cx, int k);

// The correction factor of a Cor 2, kind 2 pattern at abscissa x and the term its coefficients'
// deviations add to the variance (before division by the intensity).
struct Correction_Value {
    double c = 1.0;
    double s2 = 0.0;
};
Correction_Value Intensity_Correction(const Pattern_Store& P, int k, double x);

} // namespace refine
