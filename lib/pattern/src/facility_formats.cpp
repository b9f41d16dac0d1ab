// Readers of the older facility intensity files: old RK1 (limits and counter/intensity pairs), HRPT/DMC
// (title, limits, intensity block and an optional sigma block) and NLS (alternating lines of ten
// intensities and ten sigmas).
#include "pattern/facility_formats.hpp"

#include <cmath>
#include <vector>

#include "math/measured_variances.hpp"
#include "reader_input.hpp"

namespace TSML_Diffraction_Patterns {

using namespace reader_input;

namespace {

const char* const Instr_Error = " Error in Intensity file, check your instr parameter!";
const char* const Points_Error = " Error in Intensity file, Number of points negative or zero!";

} // namespace

void Read_Pattern_Old_RK1(std::istream& unit, Diffraction_Pattern& pattern) {
    Reset_Pattern_Error();
    Line_Cursor lines(unit);
    float lim[3] = {0, 0, 0};
    Read_Result r = free_values(lines, lim);
    if (r != Read_Result::Ok) {
        read_failure(r, lines, Instr_Error);
        return;
    }
    set_text(pattern.title, " No title: data format -> old RK1");
    zero_conditions(pattern);
    if (!allocate_range(pattern, lim, 1.5f, Points_Error, lines.line_number())) return;
    const int n = pattern.npts;
    std::vector<int> counters(static_cast<std::size_t>(n), 0);
    static const Tessera::Read_Format_Plan plan("(10(I2,F6.0))");
    r = fixed_points(lines, n, 10, plan, [&](int first, int count, std::vector<Tessera::Read_Target>& t) {
        for (int i = first; i < first + count; ++i) {
            t.emplace_back(&counters[static_cast<std::size_t>(i)]);
            t.emplace_back(&pattern.y[static_cast<std::size_t>(i)]);
        }
    });
    if (r != Read_Result::Ok) {
        read_failure(r, lines, Instr_Error);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const int c = counters[static_cast<std::size_t>(i)] == 0 ? 1 : counters[static_cast<std::size_t>(i)];
        pattern.sigma[static_cast<std::size_t>(i)] = TSML_Maths::Count_Variance(pattern.y[static_cast<std::size_t>(i)]) /
                                                     static_cast<float>(c);
    }
    constant_abscissae(pattern);
    Set_Intensity_Limits(pattern);
}

void Read_Pattern_Hrpt(std::istream& unit, Diffraction_Pattern& pattern) {
    Reset_Pattern_Error();
    Line_Cursor lines(unit);
    std::string_view line;
    if (!lines.next(line, 180)) {
        fail(" Error in Intensity file (first line), check your instr parameter!");
        return;
    }
    set_text(pattern.title, line);
    zero_conditions(pattern);
    if (!lines.next(line, 180)) {
        fail(" Error in Intensity file (second line), check your instr parameter!");
        return;
    }
    float lim[3] = {0, 0, 0};
    Read_Result r = free_values(lines, lim);
    if (r != Read_Result::Ok) {
        read_failure(r, lines, " Error reading 2theta_min,step,2theta_max (third line), check your instr parameter!");
        return;
    }
    if (!allocate_range(pattern, lim, 1.005f, " Number of points too low! check your instr parameter!",
                        lines.line_number(), 20))
        return;
    const int n = pattern.npts;
    static const Tessera::Read_Format_Plan plan("(10F8.0)");
    auto into = [](std::vector<float>& a) {
        return [&a](int first, int count, std::vector<Tessera::Read_Target>& t) {
            for (int i = first; i < first + count; ++i) t.emplace_back(&a[static_cast<std::size_t>(i)]);
        };
    };
    r = fixed_points(lines, n, 10, plan, into(pattern.y));
    bool sigmas = false;
    if (r == Read_Result::Ok) {
        // The sigma block is there when one more line reads as ten values.
        if (lines.next(line)) {
            float probe[10];
            std::vector<Tessera::Read_Target> t;
            for (float& v : probe) t.emplace_back(&v);
            if (fixed_record(line, plan, t) == Read_Result::Ok) {
                lines.back();
                sigmas = true;
            }
        }
    } else if (r != Read_Result::End) {
        read_failure(r, lines, " Error in Intensity file (intensities), check your instr parameter!");
        return;
    }
    if (sigmas) {
        r = fixed_points(lines, n, 10, plan, into(pattern.sigma));
        if (r != Read_Result::Ok) {
            read_failure(r, lines, " Error in Intensity file (sigmas), check your instr parameter!");
            return;
        }
        for (float& s : pattern.sigma) s = s * s;
    } else {
        // Counting statistics.
        for (int i = 0; i < n; ++i)
            pattern.sigma[static_cast<std::size_t>(i)] = TSML_Maths::Count_Variance(pattern.y[static_cast<std::size_t>(i)]);
    }
    constant_abscissae(pattern);
    Set_Intensity_Limits(pattern);
}

void Read_Pattern_Nls(std::istream& unit, Diffraction_Pattern& pattern) {
    Reset_Pattern_Error();
    zero_conditions(pattern);
    Line_Cursor lines(unit);
    const char* const limits_error = " Error in  Intensity file, check your instr parameter!";
    std::string_view line;
    bool first = true;
    do {
        if (!need_line(lines, line, 132, limits_error)) return;
        line = left_trim(line);
        if (first) set_text(pattern.title, line);
        first = false;
    } while (starts_with(line, "!"));
    float lim[3] = {0, 0, 0};
    Read_Result r = free_values(line, lim);
    if (r != Read_Result::Ok) {
        read_failure(r, lines, limits_error);
        return;
    }
    if (!allocate_range(pattern, lim, 1.5f, Points_Error, lines.line_number())) return;
    const int n = pattern.npts;
    static const Tessera::Read_Format_Plan plan("(10F8.0)");
    std::vector<Tessera::Read_Target> t;
    for (int b = 0; b < n; b += 10) {
        const int count = n - b < 10 ? n - b : 10;
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<float>& a = pass == 0 ? pattern.y : pattern.sigma;
            t.clear();
            for (int i = b; i < b + count; ++i) t.emplace_back(&a[static_cast<std::size_t>(i)]);
            r = lines.next(line, 132) ? fixed_record(line, plan, t) : Read_Result::End;
            if (r != Read_Result::Ok) {
                read_failure(r, lines, pass == 0 ? " Error in (NLS) Intensity file, check your instr parameter!1"
                                                 : " Error in (NLS) Intensity file, check your instr parameter!2");
                return;
            }
        }
    }
    for (float& s : pattern.sigma) s = s * s; // a sigma of 0 is filled after the read
    constant_abscissae(pattern);
    Set_Intensity_Limits(pattern);
}

} // namespace TSML_Diffraction_Patterns
