// Readers of the facility instrument intensity files RK2/RL3, RM2 and RK1/RK3/RM1/RM3: short fixed
// headers, counts with the number of detector cells summed into each point, constant steps.
#include "pattern/instrument_files.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/checked.hpp"
#include "math/fortran_read.hpp"
#include "math/measured_variances.hpp"
#include "reader_input.hpp"

namespace TSML_Diffraction_Patterns {

using namespace reader_input;

namespace {

// Shared by the three readers: RK2 and RM2 pass it for the announced count, RK1 for the buffers it
// grows line by line.
const char* const Points_Error = " Error in Intensity file, Number of points negative or zero!";

} // namespace

// Runs the full reader with a local reading that is dropped on return, so a caller keeps only what
// went into the pattern.
void Read_Pattern_RK2(std::istream& unit, Diffraction_Pattern& pattern) {
    Rk2_Reading reading;
    Read_Pattern_RK2_Reading(unit, pattern, reading);
}

// Reads in file order: set count, title, run numbers, scan line, point count, counter/count pairs,
// bank line. The first line that is absent or refused ends the read through fail, leaving in
// pattern and r whatever was stored up to then. Heading lines are appended to r.heading, so r
// should come in empty.
void Read_Pattern_RK2_Reading(std::istream& unit, Diffraction_Pattern& pattern, Rk2_Reading& r) {
    Reset_Pattern_Error();
    Line_Cursor lines(unit);
    std::string_view line;
    // Each call replaces the shared `line`, so whatever is needed from the present line must be
    // taken before the next call.
    const auto next = [&](const char* what) {
        if (lines.next(line)) return true;
        fail(std::string("End of file reading the ") + what, lines.line_number());
        return false;
    };
    const auto unreadable = [&](const char* what) { fail(std::string("Unreadable ") + what, lines.line_number()); };
    // The scan line holds the two monitors in columns 1-13 and 14-22, skips column 23, then has
    // ten values of eight columns, each followed by one skipped column. Under F8.3 a field written
    // without a point has three implied decimals: 12345 reads as 12.345.
    static const Tessera::Read_Format_Plan sets_plan("(I5)"), scan_plan("(F13.0,F9.0,1X,10(F8.3,1X))"),
        count_plan("(I4)"), bank_plan("(I10)");
    if (!next("set count")) return;
    r.heading.emplace_back(line);
    if (fixed_record(line, sets_plan, std::vector<Tessera::Read_Target>{&r.sets}) != Read_Result::Ok)
        return unreadable("set count");
    if (!next("title line")) return;
    r.heading.emplace_back(line);
    // Copied to its own string because the next call puts the run-number line into `line`, and the
    // pattern title joins the two with a blank.
    const std::string title(right_trim(line));
    if (!next("run-number line")) return;
    r.heading.emplace_back(line);
    set_text(pattern.title, title + " " + std::string(right_trim(line)));
    float runs[2] = {0.0f, 0.0f};
    const Read_Result rr = free_values(line, runs);
    if (rr != Read_Result::Ok) return unreadable("run-number line (two integers)");
    // The numbers are read as reals and must be whole before they are cast: 12.5 differs from its
    // truncated 12 and is refused. The bound of 2.0e9 keeps the casts below within the range of
    // int, and its negated form also refuses a NaN.
    for (float x : runs)
        if (!(std::fabs(x) < 2.0e9f) || x != std::trunc(x)) {
            fail("Run number not an integer", lines.line_number());
            return;
        }
    r.first_run = static_cast<int>(runs[0]);
    r.run = static_cast<int>(runs[1]);
    if (!next("scan line")) return;
    r.heading.emplace_back(line);
    {
        // The targets must stand in the order of the plan's fields: both monitors, then the scan
        // values. They point into r, so a line that is read fills it directly.
        std::vector<Tessera::Read_Target> t{&r.monitors[0], &r.monitors[1]};
        for (float& v : r.scan) t.emplace_back(&v);
        const Read_Result sr = fixed_record(line, scan_plan, t);
        if (sr == Read_Result::Non_Finite) {
            fail("Value that is not a finite number in the scan line", lines.line_number());
            return;
        }
        if (sr != Read_Result::Ok) return unreadable("scan line");
    }
    pattern.monitor = r.monitors[0];
    // The pattern takes four of the scan values: the first is the start, the seventh the step, the
    // eighth and tenth the two temperatures. The others stay in r.scan.
    pattern.xmin = r.scan[0];
    pattern.step = r.scan[6];
    pattern.t_setting = r.scan[7];
    pattern.t_sample = r.scan[9];
    if (!next("point-count line")) return;
    r.heading.emplace_back(line);
    int n = 0;
    if (fixed_record(line, count_plan, std::vector<Tessera::Read_Target>{&n}) != Read_Result::Ok)
        return unreadable("point-count line");
    // The count takes the first four columns and the rest of the line is kept as text. The size
    // test matters because substr(4) throws on a line shorter than four characters.
    r.count_text = std::string(line.size() > 4 ? line.substr(4) : std::string_view());
    pattern.npts = n;
    if (!Checked_Point_Count(n, Points_Error, lines.line_number())) return;
    if (n < 2) {
        fail("Fewer than two points announced", lines.line_number());
        return;
    }
    Alloc_Pattern_Arrays(pattern, n);
    if (pattern_failed()) return;
    r.counters.assign(static_cast<std::size_t>(n), 0);
    if (!read_counter_pairs(lines, r.counters, pattern.y, n, 8)) return;
    // The bank line is required: a file that ends right after its counts is refused here, before
    // xmax, the variances and the abscissae are set.
    if (!next("bank line after the data")) return;
    if (fixed_record(line, bank_plan, std::vector<Tessera::Read_Target>{&r.bank}) != Read_Result::Ok)
        return unreadable("bank line after the data");
    pattern.xmax = pattern.xmin + static_cast<float>(n - 1) * pattern.step;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // A counter below 1 is taken as one cell, which keeps the division below away from zero. A
        // point summed over 4 cells gets a quarter of the variance of its count.
        const int c = r.counters[k] < 1 ? 1 : r.counters[k];
        pattern.sigma[k] = TSML_Maths::Count_Variance(pattern.y[k]) / static_cast<float>(c);
    }
    constant_abscissae(pattern);
    Set_Intensity_Limits(pattern);
}

void Read_Pattern_RM2(std::istream& unit, Diffraction_Pattern& pattern) {
    Rm2_Reading reading;
    Read_Pattern_RM2_Reading(unit, pattern, reading);
}

// Expects three heading lines, optional comment lines, the point line, the range, the intensities
// and, if r.isig is not 0, the standard deviations. The count is given twice, directly and through
// the range, and both must agree before anything is allocated. Sigma ends up holding variances in
// either branch.
void Read_Pattern_RM2_Reading(std::istream& unit, Diffraction_Pattern& pattern, Rm2_Reading& r) {
    Reset_Pattern_Error();
    Line_Cursor lines(unit);
    zero_conditions(pattern);
    std::string_view line;
    for (int i = 0; i < 3; ++i) {
        if (!lines.next(line)) {
            fail("End of file reading the heading", lines.line_number());
            return;
        }
        r.heading.emplace_back(line);
    }
    // This is the file's first line only if r.heading was empty on entry, as it is when called
    // from the wrapper above.
    set_text(pattern.title, r.heading[0]);
    // Comment lines ("!" after any blanks) before the point line.
    for (;;) {
        if (!lines.next(line)) {
            fail("End of file reading the point line", lines.line_number());
            return;
        }
        // The first line that is no comment ends the loop and stays in `line`, where the list read
        // below picks it up; reading another line here would lose the point line.
        if (!starts_with(left_trim(line), "!")) break;
        r.heading.emplace_back(left_trim(line));
    }
    // Npoints TSample TSetting Variance Norm-Monitor Monitor, list-directed on the one line.
    int n = 0;
    if (!Tessera::read_list(line, {&n, &pattern.t_sample, &pattern.t_setting, &r.isig, &r.monitors[0],
                                          &r.monitors[1]}, Tessera::Reals::finite)
             .ok()) {
        fail("Unreadable point line", lines.line_number());
        return;
    }
    r.point_line = lines.line_number();
    // The announced count and its line number are kept in r, so that later messages can name the
    // point line although the cursor has moved on.
    r.announced = n;
    pattern.monitor = r.monitors[0];
    float lim[3] = {0, 0, 0};
    if (!free_value_lines(lines, lim, 3, "range")) return;
    r.range_line = lines.line_number();
    pattern.xmin = lim[0];
    pattern.step = lim[1];
    pattern.xmax = lim[2]; // as written
    // A zero step would divide by zero in the count below. A negative step is accepted when the
    // limits run downwards too: 10 to 5 by -0.5 gives 10 + 1.5 = 11.5, hence 11 points.
    if (!(lim[1] != 0.0f) || !std::isfinite(lim[1]) || !std::isfinite(lim[0]) || !std::isfinite(lim[2])) {
        fail("Zero or unreadable step of the range", r.range_line);
        return;
    }
    pattern.npts = n;
    if (n < 2) {
        fail("Fewer than two points in the point line", r.point_line);
        return;
    }
    // The point line and the range describe one scan: a count that disagrees would read intensities as
    // deviations or the reverse.
    const float c = (lim[2] - lim[0]) / lim[1] + 1.5f;
    // Of the 1.5 added above, 1 counts the starting point and 0.5 turns the truncating cast into
    // rounding: 10 to 20 by 0.05 gives 201.5, hence 201. Values beyond 2.0e9 are replaced before
    // the cast, which would be undefined for them: large positive ones become 2000000000, large
    // negative ones and NaN become 0.
    const int in_range = !(c < 2.0e9f) ? (c > 0.0f ? 2000000000 : 0) : !(c > -2.0e9f) ? 0 : static_cast<int>(c);
    if (in_range != n) {
        fail("The point line gives " + std::to_string(n) + " points, the range " + std::to_string(in_range),
             r.range_line);
        return;
    }
    if (!Checked_Point_Count(n, Points_Error, r.range_line)) return;
    Alloc_Pattern_Arrays(pattern, n);
    if (pattern_failed()) return;
    if (!free_value_lines(lines, pattern.y.data(), n, "intensities")) return;
    if (r.isig != 0) {
        // A negative deviation squared would pass for a positive one; counts below zero are kept (they may be
        // background-subtracted data).
        if (!free_value_lines(lines, pattern.sigma.data(), n, "standard deviations", "Negative sigma")) return;
        if (!nothing_after(lines, "standard deviations")) return;
        for (float& s : pattern.sigma) s = s * s; // a sigma of 0 is filled after the read
    } else {
        if (!nothing_after(lines, "intensities")) return;
        // Counts normalised from the second monitor to the first have their variance scaled by the
        // same ratio: 1000 and 500 double it. Unless both monitors exceed 1 the factor is 1, which
        // also rules out a division by zero.
        const float f = r.monitors[0] > 1.0f && r.monitors[1] > 1.0f ? r.monitors[0] / r.monitors[1] : 1.0f;
        for (int i = 0; i < n; ++i)
            pattern.sigma[static_cast<std::size_t>(i)] = f * TSML_Maths::Count_Variance(pattern.y[static_cast<std::size_t>(i)]);
    }
    constant_abscissae(pattern);
    Set_Intensity_Limits(pattern);
}

void Read_Pattern_RK1(std::istream& unit, Diffraction_Pattern& pattern) {
    Rk1_Reading reading;
    Read_Pattern_RK1_Reading(unit, pattern, reading);
}

// No count is announced in this format. Lines of ten counter/count pairs are gathered in growing
// buffers until a line whose first count is -1000, or until the lines of 180 degrees are used up.
// The pattern is allocated only afterwards, when the number of points to keep is known.
void Read_Pattern_RK1_Reading(std::istream& unit, Diffraction_Pattern& pattern, Rk1_Reading& r) {
    Reset_Pattern_Error();
    Line_Cursor lines(unit);
    std::string_view line;
    zero_conditions(pattern);
    if (!lines.next(line)) {
        fail("End of file reading the title", lines.line_number());
        return;
    }
    set_text(pattern.title, line);
    bool tsamp_given = false;
    if (!Heading_Tsamp(line, lines.line_number(), pattern.t_sample, tsamp_given)) return;
    r.heading.emplace_back(line);
    static const Tessera::Read_Format_Plan step_plan("(16X,F8.3)"), xmin_plan("(F8.3)"), mon_plan("(2F8.0)");
    struct Field {
        const Tessera::Read_Format_Plan& plan;
        std::vector<Tessera::Read_Target> targets;
        const char* what;
    } fields[] = {{step_plan, {&pattern.step}, "step"},
                  {xmin_plan, {&pattern.xmin}, "first abscissa"},
                  {mon_plan, {&r.monitors[0], &r.monitors[1]}, "monitors"}};
    for (const Field& f : fields) {
        if (!lines.next(line)) {
            fail(std::string("End of file reading the ") + f.what, lines.line_number());
            return;
        }
        const Read_Result rr = fixed_record(line, f.plan, f.targets);
        if (rr == Read_Result::Non_Finite) {
            fail(std::string("Value that is not a finite number in the ") + f.what, lines.line_number());
            return;
        }
        if (rr != Read_Result::Ok) {
            fail(std::string("Unreadable ") + f.what, lines.line_number());
            return;
        }
        r.heading.emplace_back(line);
    }
    pattern.monitor = r.monitors[0];
    // Scales the variances below: monitors of 2000 and 1000 double them. A second monitor under 1
    // gives the factor 1 instead of a division by zero or by a tiny number.
    const float g = r.monitors[1] >= 1.0f ? r.monitors[0] / r.monitors[1] : 1.0f;
    // At most the lines of 180 degrees at ten points a line.
    if (!(pattern.step > 0.0f) || pattern.step > 36.0f) {
        // The line number is fixed at 2, where the step stands, because the cursor has already
        // reached the monitor line.
        fail("Step not within 0 to 36 degrees", 2);
        return;
    }
    // 180 degrees over the step, at ten points a line: a step of 0.05 allows 360 lines. The
    // largest step let through, 36, gives 0.5, which lround takes to 1, so at least one line is
    // read.
    const long allowed = std::lround(18.0f / pattern.step);
    static const Tessera::Read_Format_Plan plan("(10(I2,F6.0))");
    std::vector<int> cells;
    std::vector<float> counts;
    std::vector<Tessera::Read_Target> t;
    // A line that lost counts (cut short, blank) is refused unless it is the line before the end line,
    // whose points are not kept.
    int short_line = 0;
    std::string short_why;
    long lines_read = 0;
    bool marker = false;
    while (lines_read < allowed) {
        if (!lines.next(line)) {
            fail("End of file reading the counts", lines.line_number());
            return;
        }
        ++lines_read;
        const std::size_t first = counts.size();
        int room = 0;
        // Only the refusal matters here, room is not used further: the check stops the buffers
        // from growing past the permitted number of points when a small step allows very many
        // lines.
        if (!checked_count(static_cast<double>(first) + 10.0, Points_Error, room, lines.line_number())) return;
        cells.resize(first + 10, 0);
        counts.resize(first + 10, 0.0f);
        // The targets are rebuilt for each line and only after both resizes, since a resize may
        // move the buffers and leave earlier pointers dangling.
        t.clear();
        for (std::size_t i = first; i < first + 10; ++i) {
            t.emplace_back(&cells[i]);
            t.emplace_back(&counts[i]);
        }
        const Read_Result rr = fixed_record(line, plan, t);
        if (rr == Read_Result::Non_Finite) {
            fail("Value that is not a finite number among the counts", lines.line_number());
            return;
        }
        if (rr != Read_Result::Ok) {
            fail("Unreadable counts", lines.line_number());
            return;
        }
        // Tested before the pending short line is reported, which is what forgives a short line
        // directly before the end line. The end line's own ten values stay in the buffers but fall
        // beyond the n points copied later.
        if (std::fabs(counts[first] + 1000.0f) < 0.001f) {
            marker = true;
            break;
        }
        // Another data line follows the short one, so the short line's points would be kept: the
        // refusal gives the number and reason noted for that earlier line.
        if (short_line > 0) {
            fail(short_why, short_line);
            return;
        }
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
            short_line = lines.line_number();
            short_why = "Blank line among the counts";
        } else {
            // Count j starts at 0-based column 8j + 2, after its two-column counter: j = 3 looks
            // at columns 27-32. On the third line first is 20, so a gap there is reported as point
            // 24. The loop ends at the first gap.
            for (int j = 0; j < 10 && short_line == 0; ++j) {
                const auto at = static_cast<std::size_t>(8 * j + 2);
                if (at >= line.size() || line.substr(at, 6).find_first_not_of(" \r") == std::string_view::npos) {
                    short_line = lines.line_number();
                    short_why = "Count missing at point " + std::to_string(first + static_cast<std::size_t>(j) + 1);
                }
            }
        }
    }
    r.last_line = lines.line_number();
    // Entered only when all allowed lines were read without meeting the end line. The end of the
    // file is accepted here, unlike in the loop above.
    while (!marker && lines.next(line)) {
        // After the lines of 180 degrees only the end line or blank lines: anything else would be dropped.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        float c[2] = {0.0f, 0.0f};
        static const Tessera::Read_Format_Plan first_pair("(F2.0,F6.0)");
        if (fixed_record(line, first_pair, std::vector<Tessera::Read_Target>{&c[0], &c[1]}) != Read_Result::Ok ||
            !(std::fabs(c[1] + 1000.0f) < 0.001f)) {
            fail("Data after the " + std::to_string(allowed) + " lines of 180 degrees", lines.line_number());
            return;
        }
        break;
    }
    // The ten points of the line before the end line are not kept.
    const long data_lines = marker ? lines_read - 1 : lines_read;
    // With 25 data lines and an end line, lines_read is 26, data_lines 25 and n 240. An end line
    // that comes first gives -10, which the test below refuses before it can serve as a size.
    const int n = static_cast<int>(10 * data_lines - 10);
    pattern.npts = n;
    if (n < 2) {
        fail("Fewer than two points before the end line", r.last_line);
        return;
    }
    Alloc_Pattern_Arrays(pattern, n);
    if (pattern_failed()) return;
    r.counters.assign(cells.begin(), cells.begin() + n);
    if (!counters_not_negative(r.counters, n, 5)) return; // the data lines from line 5, none blank
    std::copy_n(counts.begin(), n, pattern.y.begin());
    pattern.xmax = pattern.xmin + static_cast<float>(n - 1) * pattern.step;
    for (int i = 0; i < n; ++i) {
        const auto j = static_cast<std::size_t>(i);
        // A counter of 0 stands for one cell, so the division below is defined.
        const int c = r.counters[j] == 0 ? 1 : r.counters[j];
        pattern.sigma[j] = TSML_Maths::Count_Variance(pattern.y[j]) * g / static_cast<float>(c);
    }
    constant_abscissae(pattern);
    Set_Intensity_Limits(pattern);
}

} // namespace TSML_Diffraction_Patterns
