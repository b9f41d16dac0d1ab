/*
 * Builds tab-separated text lines for a profile listing, one form for a point with four values and
 * one for a reflection with its indices. Smallest_Variance can supply the second argument of
 * Profile_Decimals, whose result suits the decimals parameter of Append_Profile_Point. The append
 * functions extend the caller's string and add no line end.
 */
#include "math/profile_lines.hpp"
#include "math/value_sigma.hpp"

#include <algorithm>
#include <cmath>

#include "math/fortran_format.hpp"

namespace Tessera {

int Profile_Decimals(float y_max, float smallest_variance) {
    const float M = y_max;
    // The peak sets the least number of decimals and the variance can only raise it, to 9 at most.
    // A y_max of 500 starts at 3.
    int N = M < 100.0f ? 4 : M < 1000.0f ? 3 : M < 10000.0f ? 2 : M < 100000.0f ? 1 : 0;
    // The smallest sigma shown as 100 units or more of the last decimal.
    if (smallest_variance > 0.0f && std::isfinite(smallest_variance))
        N = std::clamp(TSML_Text_Tools::Su_Decimals(std::sqrt(smallest_variance), 100.0f), N, 9);
    return N;
}

float Smallest_Variance(std::span<const float> variances) {
    // Zero means that nothing is found yet. It is also the answer when no variance is positive and
    // finite, which Profile_Decimals ignores.
    float m = 0.0f;
    for (const float v : variances)
        if (v > 0.0f && std::isfinite(v) && (m == 0.0f || v < m)) m = v;
    return m;
}

int Profile_Tick_Step(float y_max) {
    const float t = y_max / 16.0f;
    if (!std::isfinite(t)) return 0;
    // Truncates toward zero, so 100 gives 6 (from 6.25). The bounds keep the cast within int.
    return t > 0.0f ? static_cast<int>(std::min(t, 1.0e6f)) : static_cast<int>(std::max(t, -1.0e6f));
}

void Append_Profile_Point(std::string& line, float x, const std::array<float, 4>& values, int decimals) {
    append_F(line, x, 12, 4);
    for (const float v : values) {
        line += '\t';
        const std::size_t at = line.size();
        append_F(line, v, 8, decimals);
        // Asterisks mark a value too wide for 8 columns. The field is cut back to its start and
        // written again with width 0, which takes the columns it needs.
        if (line.find('*', at) != std::string::npos) {
            line.resize(at);
            append_F(line, v, 0, decimals);
        }
    }
}

void Append_Profile_Reflection(std::string& line, float position, bool blank_fields, int offset,
                               const std::array<int, 3>& hkl, int code_1, int code_2) {
    append_F(line, position, 12, 4);
    if (blank_fields)
        for (int k = 0; k < 4; ++k) line += "\t        ";
    line += '\t';
    append_I(line, offset, 8);
    line += "\t(";
    for (const int h : hkl) append_I(line, h, 3);
    line += ")\t";
    append_I(line, code_1, 3);
    append_I(line, code_2, 3);
}

} // namespace Tessera
