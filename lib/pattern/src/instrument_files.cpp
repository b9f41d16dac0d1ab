// Readers of the facility instrument intensity files RK2/RL3, RM2 and RK1/RK3/RM1/RM3: short fixed
// headers, counts with the number of detector cells summed into each point, constant steps.
#include "pattern/instrument_files.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/checked.hpp"
#include "math/measured_variances.hpp"
#include "reader_input.hpp"

namespace TSML_Diffraction_Patterns {

using namespace reader_input;

namespace {

const char* const Instr_Error = " Error in Intensity file, check your instr parameter!";
const char* const Points_Error = " Error in Intensity file, Number of points negative or zero!";

// Cell and count pairs into cells and y, per_line to a line.
auto pair_targets(std::vector<int>& cells, std::vector<float>& y) {
    return [&cells, &y](int first, int count, std::vector<Tessera::Read_Target>& t) {
        for (int i = first; i < first + count; ++i) {
            t.emplace_back(&cells[static_cast<std::size_t>(i)]);
            t.emplace_back(&y[static_cast<std::size_t>(i)]);
        }
    };
}

} // namespace

void Read_Pattern_RK2(std::istream& unit, Diffraction_Pattern& pattern) {
    Rk2_Reading reading;
    Read_Pattern_RK2_Reading(unit, pattern, reading);
}

void Read_Pattern_RK2_Reading(std::istream& unit, Diffraction_Pattern& pattern, Rk2_Reading& r) {
    Reset_Pattern_Error();
    Line_Cursor lines(unit);
    std::string_view line;
    const auto next = [&](const char* what) {
        if (lines.next(line)) return true;
        fail(std::string("End of file reading the ") + what, lines.line_number());
        return false;
    };
    const auto unreadable = [&](const char* what) { fail(std::string("Unreadable ") + what, lines.line_number()); };
    static const Tessera::Read_Format_Plan sets_plan("(I5)"), scan_plan("(F13.0,F9.0,1X,10(F8.3,1X))"),
        count_plan("(I4)"), bank_plan("(I10)");
    if (!next("set count")) return;
    r.heading.emplace_back(line);
    if (fixed_record(line, sets_plan, std::vector<Tessera::Read_Target>{&r.sets}) != Read_Result::Ok)
        return unreadable("set count");
    if (!next("title line")) return;
    r.heading.emplace_back(line);
    const std::string title(right_trim(line));
    if (!next("run-number line")) return;
    r.heading.emplace_back(line);
    set_text(pattern.title, title + " " + std::string(right_trim(line)));
    float runs[2] = {0.0f, 0.0f};
    const Read_Result rr = free_values(line, runs);
    if (rr != Read_Result::Ok) return unreadable("run-number line (two integers)");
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
    pattern.xmin = r.scan[0];
    pattern.step = r.scan[6];
    pattern.t_setting = r.scan[7];
    pattern.t_sample = r.scan[9];
    if (!next("point-count line")) return;
    r.heading.emplace_back(line);
    int n = 0;
    if (fixed_record(line, count_plan, std::vector<Tessera::Read_Target>{&n}) != Read_Result::Ok)
        return unreadable("point-count line");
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
    if (!next("bank line after the data")) return;
    if (fixed_record(line, bank_plan, std::vector<Tessera::Read_Target>{&r.bank}) != Read_Result::Ok)
        return unreadable("bank line after the data");
    pattern.xmax = pattern.xmin + static_cast<float>(n - 1) * pattern.step;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int c = r.counters[k] < 1 ? 1 : r.counters[k];
        pattern.sigma[k] = TSML_Maths::Count_Variance(pattern.y[k]) / static_cast<float>(c);
    }
    constant_abscissae(pattern);
    Set_Intensity_Limits(pattern);
}

void Read_Pattern_RM2(std::istream& unit, Diffraction_Pattern& pattern) {
    Reset_Pattern_Error();
    Line_Cursor lines(unit);
    const char* const error = " Error in Intensity file, check your instr parameter! ";
    std::string_view line;
    if (!need_line(lines, line, 180, error)) return;
    set_text(pattern.title, line);
    if (!lines.next(line) || !lines.next(line)) {
        fail(error, lines.line_number());
        return;
    }
    do {
        if (!need_line(lines, line, 0, error)) return;
    } while (starts_with(line, "!"));
    lines.back();
    // Npoints TSample TSetting Variance Norm-Monitor Monitor
    float head[6] = {0, 0, 0, 0, 0, 0};
    Read_Result r = free_values(lines, head);
    if (r != Read_Result::Ok || head[0] != std::trunc(head[0]) || head[3] != std::trunc(head[3])) {
        read_failure(r, lines, error);
        return;
    }
    int n = 0;
    pattern.t_sample = head[1];
    pattern.t_setting = head[2];
    pattern.monitor = head[4];
    if (!checked_count(head[0], Points_Error, n, lines.line_number())) return;
    pattern.npts = n;
    const bool given_sigmas = head[3] != 0.0f;
    const float norm = head[4], measured = head[5];
    Alloc_Pattern_Arrays(pattern, n);
    if (pattern_failed()) return;
    float lim[3] = {0, 0, 0};
    if ((r = free_values(lines, lim)) != Read_Result::Ok) {
        read_failure(r, lines, error);
        return;
    }
    pattern.xmin = lim[0];
    pattern.step = lim[1];
    pattern.xmax = lim[2];
    if ((r = free_values(lines, std::span<float>(pattern.y.data(), static_cast<std::size_t>(n)))) !=
        Read_Result::Ok) {
        read_failure(r, lines, error);
        return;
    }
    if (given_sigmas) {
        if ((r = free_values(lines, std::span<float>(pattern.sigma.data(), static_cast<std::size_t>(n)))) !=
            Read_Result::Ok) {
            read_failure(r, lines, error);
            return;
        }
        for (int i = 0; i < n; ++i) {
            float& s = pattern.sigma[static_cast<std::size_t>(i)];
            s = s * s; // a sigma of 0 is filled after the read
        }
    } else {
        const float f = norm > 1.0f && measured > 1.0f ? norm / measured : 1.0f;
        for (int i = 0; i < n; ++i)
            pattern.sigma[static_cast<std::size_t>(i)] = f * TSML_Maths::Count_Variance(pattern.y[static_cast<std::size_t>(i)]);
    }
    constant_abscissae(pattern);
    Set_Intensity_Limits(pattern);
}

void Read_Pattern_RK1(std::istream& unit, Diffraction_Pattern& pattern) {
    Reset_Pattern_Error();
    Line_Cursor lines(unit);
    std::string_view line;
    if (!need_line(lines, line, 180, Instr_Error)) return;
    set_text(pattern.title, line);
    pattern.t_sample = pattern.t_setting = pattern.aux_real = pattern.monitor = 0.0f;
    static const Tessera::Read_Format_Plan step_plan("(16X,F8.3)"), xmin_plan("(F8.3)"), mon_plan("(2F8.0)");
    float m1 = 0.0f, m2 = 0.0f;
    Read_Result r = Read_Result::End;
    if (!lines.next(line) ||
        (r = fixed_record(line, step_plan, std::vector<Tessera::Read_Target>{&pattern.step})) != Read_Result::Ok ||
        !lines.next(line) ||
        (r = fixed_record(line, xmin_plan, std::vector<Tessera::Read_Target>{&pattern.xmin})) != Read_Result::Ok ||
        !lines.next(line) ||
        (r = fixed_record(line, mon_plan, std::vector<Tessera::Read_Target>{&m1, &m2})) != Read_Result::Ok) {
        read_failure(r, lines, Instr_Error);
        return;
    }
    pattern.monitor = m1;
    const float g = m2 >= 1.0f ? m1 / m2 : 1.0f;
    // Allowed lines: room for a scan of 180 degrees.
    int room = 0;
    if (!Checked_Step(pattern.step, Points_Error, 2) ||
        !checked_count(10.0 * std::round(18.0f / pattern.step), Points_Error, room, 2))
        return;
    const int allowed = room / 10;
    Alloc_Pattern_Arrays(pattern, room);
    if (pattern_failed()) return;
    std::vector<int> cells(static_cast<std::size_t>(room), 0);
    static const Tessera::Read_Format_Plan plan("(10(I2,F6.0))");
    int lines_read = 0;
    bool marker = false;
    std::vector<Tessera::Read_Target> t;
    while (lines_read < allowed) {
        if (!need_line(lines, line, 0, Instr_Error)) return;
        t.clear();
        pair_targets(cells, pattern.y)(lines_read * 10, 10, t);
        if ((r = fixed_record(line, plan, t)) != Read_Result::Ok) {
            read_failure(r, lines, Instr_Error);
            return;
        }
        ++lines_read;
        if (std::fabs(pattern.y[static_cast<std::size_t>((lines_read - 1) * 10)] + 1000.0f) < 0.001f) {
            marker = true;
            break;
        }
    }
    // The ten points of the line before the marker are not kept.
    const int n = marker ? 10 * (lines_read - 1) - 10 : 10 * allowed - 10;
    if (n < 1) {
        pattern.npts = n;
        fail(Points_Error, lines.line_number());
        return;
    }
    shrink_arrays(pattern, n);
    pattern.xmax = pattern.xmin + static_cast<float>(n - 1) * pattern.step;
    for (int i = 0; i < n; ++i) {
        const auto j = static_cast<std::size_t>(i);
        const int c = cells[j] == 0 ? 1 : cells[j];
        pattern.sigma[j] = TSML_Maths::Count_Variance(pattern.y[j]) * g / static_cast<float>(c);
    }
    constant_abscissae(pattern);
    Set_Intensity_Limits(pattern);
}

} // namespace TSML_Diffraction_Patterns
