// Readers of the facility instrument intensity files RK2/RL3, RM2 and RK1/RK3/RM1/RM3: short fixed
// headers, counts with the number of detector cells summed into each point, constant steps.
#include "pattern/instrument_files.hpp"

#include <cmath>
#include <vector>

#include "math/checked.hpp"
#include "math/measured_variances.hpp"
#include "reader_input.hpp"

namespace TSML_Diffraction_Patterns {

using namespace reader_input;

namespace {

const char* const Instr_Error = " Error in Intensity file, check your instr parameter!";
const char* const Instr_Error_2 = " Error in  Intensity file, check your instr parameter!";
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
    Reset_Pattern_Error();
    Line_Cursor lines(unit);
    std::string_view l1, l2, l3, line;
    if (!lines.next(l1, 180) || !lines.next(l2, 180) || !lines.next(l3, 180)) {
        fail(Instr_Error_2, lines.line_number());
        return;
    }
    set_text(pattern.title, std::string(right_trim(l2)) + " " + std::string(right_trim(l3)));
    static const Tessera::Read_Format_Plan head("(F13.0,10X,F8.3,45X,F9.3,F9.3,F9.3,F9.3)");
    float ignored = 0.0f;
    if (!need_line(lines, line, 0, Instr_Error)) return;
    Read_Result r = fixed_record(line, head,
                                 std::vector<Tessera::Read_Target>{&pattern.monitor, &pattern.xmin, &pattern.step,
                                                                   &pattern.t_setting, &ignored, &pattern.t_sample});
    if (r != Read_Result::Ok) {
        read_failure(r, lines, Instr_Error);
        return;
    }
    static const Tessera::Read_Format_Plan count_plan("(I4)");
    int n = 0;
    if (!lines.next(line) ||
        (r = fixed_record(line, count_plan, std::vector<Tessera::Read_Target>{&n})) != Read_Result::Ok) {
        fail(Instr_Error, lines.line_number());
        return;
    }
    pattern.npts = n;
    if (n < 1) {
        fail(Points_Error, lines.line_number());
        return;
    }
    Alloc_Pattern_Arrays(pattern, n);
    if (pattern_failed()) return;
    std::vector<int> cells(static_cast<std::size_t>(n), 0);
    static const Tessera::Read_Format_Plan plan("(10(I2,F8.0))");
    r = fixed_points(lines, n, 10, plan, pair_targets(cells, pattern.y));
    if (r != Read_Result::Ok) {
        read_failure(r, lines, Instr_Error_2);
        return;
    }
    pattern.xmax = pattern.xmin + static_cast<float>(n - 1) * pattern.step;
    if (!need_line(lines, line, 0, Instr_Error)) return;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int c = cells[k] < 1 ? 1 : cells[k];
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
