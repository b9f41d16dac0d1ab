// Time-variable counting reader: title, three skipped lines, the limits, then (time, count) pairs five to
// a line; counts are scaled to the mean time and the scaled count is the variance.
#include "pattern/variable_counting.hpp"

#include <cmath>
#include <vector>

#include "math/measured_variances.hpp"
#include "reader_input.hpp"

namespace TSML_Diffraction_Patterns {

using namespace reader_input;

void Read_Pattern_Time_Variable(std::istream& unit, Diffraction_Pattern& pattern) {
    Reset_Pattern_Error();
    zero_conditions(pattern);
    Line_Cursor lines(unit);
    const char* const error = " Error in  Intensity file, check your instr parameter!";
    std::string_view line;
    if (!need_line(lines, line, 180, error)) return;
    set_text(pattern.title, line);
    for (int i = 0; i < 3; ++i)
        if (!need_line(lines, line, 0, error)) return;
    float lim[3] = {0, 0, 0};
    Read_Result r = free_values(lines, lim);
    if (r != Read_Result::Ok) {
        read_failure(r, lines, error);
        return;
    }
    if (!allocate_range(pattern, lim, 1.5f, error, lines.line_number())) return;
    const int n = pattern.npts;
    const int first_data_line = lines.line_number() + 1;
    std::vector<float> time(static_cast<std::size_t>(n), 0.0f);
    static const Tessera::Read_Format_Plan plan("(5(F6.0,F10.0))");
    r = fixed_points(lines, n, 5, plan, [&](int first, int cnt, std::vector<Tessera::Read_Target>& t) {
        for (int i = first; i < first + cnt; ++i) {
            t.emplace_back(&time[static_cast<std::size_t>(i)]);
            t.emplace_back(&pattern.y[static_cast<std::size_t>(i)]);
        }
    });
    if (r != Read_Result::Ok) {
        read_failure(r, lines, error);
        return;
    }
    float fsum = 0.0f;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (time[k] < 1.0e-6f) {
            fail(" Zero time in *.DAT ", first_data_line + i / 5);
            return;
        }
        pattern.x[k] = pattern.xmin + static_cast<float>(i) * pattern.step;
        fsum += time[k];
    }
    const float mean = fsum / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // N counts in t scaled to the mean time T: y = N T/t, of variance N (T/t)^2.
        const float f = mean / time[k];
        pattern.sigma[k] = f * f * TSML_Maths::Count_Variance(pattern.y[k]);
        pattern.y[k] = f * pattern.y[k];
    }
    Set_Intensity_Limits(pattern);
}

} // namespace TSML_Diffraction_Patterns
