// Readers of the older facility intensity files: old RK1 (limits and counter/intensity pairs), HRPT/DMC
// (title, limits, intensity block and an optional sigma block) and NLS (alternating lines of ten
// intensities and ten sigmas).
#include "pattern/facility_formats.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/fortran_read.hpp"
#include "math/measured_variances.hpp"
#include "pattern/free_format_files.hpp"
#include "reader_input.hpp"

namespace TSML_Diffraction_Patterns {

using namespace reader_input;

namespace {

const char* const Instr_Error = " Error in Intensity file, check your instr parameter!";
const char* const Points_Error = " Error in Intensity file, Number of points negative or zero!";

// The range (first, step, last) in free format, over as many lines as it takes; range_line is the line
// it ended on. False with the error set.
bool read_range(Line_Cursor& lines, float lim[3], int& range_line) {
    const bool ok = free_value_lines(lines, lim, 3, "range");
    range_line = lines.line_number();
    return ok;
}

// The range (first, step, last) stored, its point count int((last - first)/step + c) checked against
// min_points (few: the refusal of a smaller count) and the point limit, and the arrays allocated. False
// with the error set.
bool range_points(Diffraction_Pattern& pattern, const float lim[3], float c, int min_points, const char* few,
                  int line, int& n) {
    pattern.xmin = lim[0];
    pattern.step = lim[1];
    pattern.xmax = lim[2];
    if (!(lim[1] != 0.0f) || !std::isfinite(lim[1]) || !std::isfinite(lim[0]) || !std::isfinite(lim[2])) {
        fail("Zero or unreadable step of the range", line);
        return false;
    }
    const float count = (lim[2] - lim[0]) / lim[1] + c;
    // Far beyond any pattern: kept finite so that the count check reports it.
    n = !(count < 2.0e9f) ? (count > 0.0f ? 2000000000 : 0) : !(count > -2.0e9f) ? 0 : static_cast<int>(count);
    pattern.npts = n;
    if (n < min_points) {
        fail(few, line);
        return false;
    }
    if (!Checked_Point_Count(n, Points_Error, line)) return false;
    Alloc_Pattern_Arrays(pattern, n);
    return !pattern_failed();
}

} // namespace

void Read_Pattern_Old_RK1(std::istream& unit, Diffraction_Pattern& pattern) {
    Old_Rk1_Reading reading;
    Read_Pattern_Old_RK1_Reading(unit, pattern, reading);
}

void Read_Pattern_Old_RK1_Reading(std::istream& unit, Diffraction_Pattern& pattern, Old_Rk1_Reading& r) {
    Reset_Pattern_Error();
    Line_Cursor lines(unit);
    std::string_view line;
    float lim[3] = {0, 0, 0};
    if (!read_range(lines, lim, r.range_line)) return;
    set_text(pattern.title, " No title: data format -> old RK1");
    zero_conditions(pattern);
    int n = 0;
    if (!range_points(pattern, lim, 1.5f, 2, "Fewer than two points in the range", lines.line_number(), n)) return;
    r.counters.assign(static_cast<std::size_t>(n), 0);
    if (!read_counter_pairs(lines, r.counters, pattern.y, n, 6)) return;
    if (!counters_not_negative(r.counters, n, r.range_line + 1)) return;
    r.last_line = lines.line_number();
    r.values_after_line = counts_after(lines, n, 6);
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int cells = r.counters[k] == 0 ? 1 : r.counters[k];
        pattern.sigma[k] = TSML_Maths::Count_Variance(pattern.y[k]) / static_cast<float>(cells);
    }
    constant_abscissae(pattern);
    Set_Intensity_Limits(pattern);
}

namespace {

bool blank_line(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// n values ten to a line under plan into a, each field of 8 columns checked for blanks; with end_allowed the
// end of the file, or blank lines to it, may come before the first value of a line. The values of the
// lines read whole, or -1 with the error set.
int ten_to_a_line(Line_Cursor& lines, std::vector<float>& a, int n, const Tessera::Read_Format_Plan& plan,
                  const std::string& what, bool end_allowed, bool sigmas = false) {
    std::string_view line;
    std::vector<Tessera::Read_Target> t;
    for (int first = 0; first < n; first += 10) {
        if (!lines.next(line)) {
            if (end_allowed) return first;
            fail("End of file after " + std::to_string(first) + " of " + std::to_string(n) + " " + what,
                 lines.line_number());
            return -1;
        }
        if (blank_line(line)) {
            const int at = lines.line_number();
            bool only_blanks = true;
            std::string_view rest;
            while (only_blanks && lines.next(rest)) only_blanks = blank_line(rest);
            if (end_allowed && only_blanks) return first;
            fail("Blank line among the " + what, at);
            return -1;
        }
        const int m = std::min(10, n - first);
        // A field of blanks (a line cut short) would read as 0.
        for (int j = 0; j < m; ++j) {
            const auto at = static_cast<std::size_t>(8 * j);
            if (at >= line.size() || line.substr(at, 8).find_first_not_of(" \r") == std::string_view::npos) {
                fail("Value missing at point " + std::to_string(first + j + 1), lines.line_number());
                return -1;
            }
        }
        t.clear();
        for (int i = first; i < first + m; ++i) t.emplace_back(&a[static_cast<std::size_t>(i)]);
        const Read_Result rr = fixed_record(line, plan, t);
        if (rr == Read_Result::Non_Finite) {
            fail("Value that is not a finite number among the " + what, lines.line_number());
            return -1;
        }
        if (rr != Read_Result::Ok) {
            fail("Unreadable " + what, lines.line_number());
            return -1;
        }
        if (sigmas && !values_not_negative(a.data(), first, m, "Negative sigma", lines.line_number())) return -1;
    }
    return n;
}

void read_hrpt(std::istream& unit, Diffraction_Pattern& pattern, Hrpt_Reading& r, bool notes) {
    Reset_Pattern_Error();
    Line_Cursor lines(unit);
    std::string_view line;
    zero_conditions(pattern);
    if (!lines.next(line)) {
        fail("End of file reading the title", lines.line_number());
        return;
    }
    r.heading.emplace_back(line);
    set_text(pattern.title, line);
    if (!Heading_Tsamp(line, lines.line_number(), pattern.t_sample, r.tsamp_given)) return;
    if (!lines.next(line)) {
        fail("End of file reading the second text line", lines.line_number());
        return;
    }
    r.heading.emplace_back(line);
    float lim[3] = {0, 0, 0};
    if (!read_range(lines, lim, r.range_line)) return;
    int n = 0;
    if (!range_points(pattern, lim, 1.005f, 20, "Fewer than 20 points in the range", lines.line_number(), n)) return;
    static const Tessera::Read_Format_Plan plan("(10F8.0)");
    if (ten_to_a_line(lines, pattern.y, n, plan, "intensities", false) < 0) return;
    const int given = ten_to_a_line(lines, pattern.sigma, n, plan, "standard deviations", true, true);
    if (given < 0) return;
    if (given == n) {
        // A range short of the data leaves lines over.
        if (!nothing_after(lines, "points")) return;
    } else if (given > 0 && !notes) {
        fail(std::to_string(n - given) + " of the " + std::to_string(n) + " points have no standard deviation",
             lines.line_number());
        return;
    }
    r.with_sigma = given;
    for (int i = 0; i < n; ++i) { // no deviation in the file: counting statistics
        float& s = pattern.sigma[static_cast<std::size_t>(i)];
        s = i < given ? s * s : TSML_Maths::Count_Variance(pattern.y[static_cast<std::size_t>(i)]);
    }
    constant_abscissae(pattern);
    Set_Intensity_Limits(pattern);
}

} // namespace

void Read_Pattern_Hrpt(std::istream& unit, Diffraction_Pattern& pattern) {
    Hrpt_Reading reading;
    read_hrpt(unit, pattern, reading, false);
}

void Read_Pattern_Hrpt_Reading(std::istream& unit, Diffraction_Pattern& pattern, Hrpt_Reading& reading) {
    read_hrpt(unit, pattern, reading, true);
}

void Read_Pattern_Nls(std::istream& unit, Diffraction_Pattern& pattern) {
    Nls_Reading reading;
    Read_Pattern_Nls_Reading(unit, pattern, reading);
}

void Read_Pattern_Nls_Reading(std::istream& unit, Diffraction_Pattern& pattern, Nls_Reading& r) {
    Reset_Pattern_Error();
    zero_conditions(pattern);
    Line_Cursor lines(unit);
    std::string_view line;
    bool first = true;
    do {
        if (!lines.next(line)) {
            fail("End of file reading the range line", lines.line_number());
            return;
        }
        line = left_trim(line);
        if (first) set_text(pattern.title, line);
        first = false;
    } while (starts_with(line, "!"));
    r.range_line = lines.line_number();
    float lim[3] = {0, 0, 0};
    if (!Tessera::read_list(line, {&lim[0], &lim[1], &lim[2]}).ok()) {
        fail("Unreadable range line", lines.line_number());
        return;
    }
    int n = 0;
    if (!range_points(pattern, lim, 1.5f, 2, "Fewer than two points in the range", lines.line_number(), n)) return;
    static const Tessera::Read_Format_Plan yplan("(10F8.0)"), splan("(10F8.1)");
    std::vector<Tessera::Read_Target> t;
    for (int b = 0; b < n; b += 10) {
        const int count = std::min(10, n - b);
        for (int pass = 0; pass < 2; ++pass) {
            const std::string what = pass == 0 ? "intensities" : "standard deviations";
            if (!lines.next(line)) {
                fail("End of file reading the " + what, lines.line_number());
                return;
            }
            if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
                fail("Blank line among the " + what, lines.line_number());
                return;
            }
            // A field of blanks (a line cut short) would read as 0.
            for (int j = 0; j < count; ++j) {
                const auto at = static_cast<std::size_t>(8 * j);
                if (at >= line.size() || line.substr(at, 8).find_first_not_of(" \r") == std::string_view::npos) {
                    fail("Value missing at point " + std::to_string(b + j + 1), lines.line_number());
                    return;
                }
            }
            std::vector<float>& a = pass == 0 ? pattern.y : pattern.sigma;
            t.clear();
            for (int i = b; i < b + count; ++i) t.emplace_back(&a[static_cast<std::size_t>(i)]);
            const Read_Result rr = fixed_record(line, pass == 0 ? yplan : splan, t);
            if (rr == Read_Result::Non_Finite) {
                fail("Value that is not a finite number among the " + what, lines.line_number());
                return;
            }
            if (rr != Read_Result::Ok) {
                fail("Unreadable " + what, lines.line_number());
                return;
            }
            // Squared, a negative deviation would pass for a positive one; counts below zero are kept.
            if (pass == 1 && !values_not_negative(a.data(), b, count, "Negative sigma", lines.line_number())) return;
        }
    }
    r.last_line = lines.line_number();
    for (float& s : pattern.sigma) s = s * s; // a sigma of 0 is filled after the read
    constant_abscissae(pattern);
    Set_Intensity_Limits(pattern);
}

} // namespace TSML_Diffraction_Patterns
