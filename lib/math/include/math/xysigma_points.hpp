// The one rule for the points of an X,Y,sigma file, for every reader of the format (the refinement
// engine's and the pattern library's): what a data line gives, which variance a point takes with or
// without its sigma field, and the variance of a point interpolated onto a constant step.
// Error state: nothing here touches an error state.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "math/measured_variances.hpp"

namespace TSML_Maths {

// Words of a data line before any remark ("!"), blanks, tabs, commas and carriage returns separating
// them: 2 for a point without its sigma field, 3 with it.
inline int XYSigma_Words(std::string_view line) {
    int n = 0;
    bool in_word = false;
    for (const char c : line) {
        if (c == '!') break;
        const bool sep = c == ' ' || c == '\t' || c == ',' || c == '\r';
        if (!sep && !in_word) ++n;
        in_word = !sep;
    }
    return n;
}

// What no reader may take from a data line: one word alone (an abscissa that lost its count: "Point
// without its count") or an abscissa not above the one before ("Abscissa not increasing (60.0000 after
// 60.0250)"). The reason, or "" for a line to read; before is the previous point's abscissa when there is one.
std::string XYSigma_Line_Fault(std::string_view line);
std::string Abscissa_Order_Fault(const float* before, float x);
// A scattering angle 2theta outside 0 to 180 degrees: the reason, or "".
std::string Two_Theta_Fault(float x);

enum class XYSigma_Verdict {
    point,          // a point, its variance given
    skipped,        // a line "0 0 0": no point, and the read goes on
    negative_sigma, // refused
};

// The point of the values of one line, y and sigma multiplied by y_scale: a line with its sigma field takes
// that sigma's square (0 for a sigma of 0, which the reader fills from the neighbours once all are read),
// one without holds a count and takes its variance (Count_Variance).
inline XYSigma_Verdict XYSigma_Point(float x, float y, float sigma, bool has_sigma, float y_scale, float& variance) {
    variance = 0.0f;
    // A sigma field the scanner split off a word ("5-3") counts too.
    if (sigma < 0.0f) return XYSigma_Verdict::negative_sigma;
    const float s = has_sigma ? sigma : 0.0f;
    if (x < 1.0e-5f && x > -1.0e-5f && y < 1.0e-5f && s < 1.0e-5f) return XYSigma_Verdict::skipped;
    variance = has_sigma ? (y_scale * s) * (y_scale * s) : Count_Variance(y_scale * y);
    return XYSigma_Verdict::point;
}

// The variance of a point interpolated between two points of variances left and right: the spline's value,
// but where the spline swings far below them (to 0 or below, a weight without bound) no lower than half
// the smaller of theirs.
inline float Interpolated_Variance(float spline_value, float left, float right) {
    return std::max(0.5f * std::min(left, right), spline_value);
}

} // namespace TSML_Maths
