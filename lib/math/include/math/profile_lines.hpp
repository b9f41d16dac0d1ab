// The point and reflection lines of a calculated-profile file (.prf), one rule for every program that
// writes one: the values as they are (never a power of ten taken off), with the decimals that resolve a
// hundredth of the smallest sigma, and a value wider than its field widening it (the fields are
// tab-separated, so the plotting program reads any width).
// Error state: nothing here touches an error state.
#pragma once

#include <array>
#include <span>
#include <string>

namespace Tessera {

// Decimals of the intensity fields: those an eight-column field of the largest value holds (4 below 100,
// one fewer a decade, 0 from 1e5), raised to resolve a hundredth of the smallest sigma (from the smallest
// variance above zero, when there is one), at most 9.
int Profile_Decimals(float y_max, float smallest_variance);

// The smallest finite variance above zero, 0 when none is.
float Smallest_Variance(std::span<const float> variances);

// The offset between the tick rows of successive phases: a sixteenth of the largest value, at most 1e6, so
// that the rows of sixteen phases stay within their eight-column field (and the int) for any pattern.
int Profile_Tick_Step(float y_max);

// "(f12.4,4(a,f8.N))" appended to line: the abscissa, then Yobs, Ycal, the difference and the background,
// each after a tab; a value the field cannot hold is written in the width it needs.
void Append_Profile_Point(std::string& line, float x, const std::array<float, 4>& values, int decimals);

// "(f12.4,9a,i8,a,3i3,a,2i3)" appended to line: the position, four blank fields (left out when the line
// follows a point on the same line), the plot offset, "(h k l)" and the two codes.
void Append_Profile_Reflection(std::string& line, float position, bool blank_fields, int offset,
                               const std::array<int, 3>& hkl, int code_1, int code_2);

} // namespace Tessera
