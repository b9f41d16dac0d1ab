// The one rule for the variances of measured points. A value is used as read, its variance is the file's
// (or the counts' where the file holds counts); only a variance that is not above zero, which would give
// the point an infinite weight, is replaced, and then by what its neighbours measured, so that the
// replacement scales with the data (no constant in counts).
// Error state: nothing here touches an error state.
#pragma once

#include <span>

namespace TSML_Maths {

// The variance of a count as a file of counts holds it: the count. One of zero or below (a subtracted
// background, a zero count) has none of its own: 0, for Fill_Zero_Variances.
inline float Count_Variance(float y) { return y > 0.0f ? y : 0.0f; }

// Each variance of `var` that is not above zero (a zero count, a sigma of 0) takes the mean of the
// variances of the nearest points on either side whose variance is above zero (the one side at an end
// of the pattern). Returns the number of variances replaced, or -1 (nothing changed) when no variance
// is above zero. NaN counts as not above zero.
int Fill_Zero_Variances(std::span<float> var);

} // namespace TSML_Maths
