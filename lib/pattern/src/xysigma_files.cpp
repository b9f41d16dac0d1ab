// The XYSigma reader: a counting pass for the storage, the header of the plain, XYDATA or G(r) form, then
// one point per data line (the free-format line scanner's rules, the points by the format's one rule), and
// the optional interpolation of an XYDATA file onto a constant step.
#include "pattern/xysigma_files.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "math/findfmt.hpp"
#include "math/fortran_read.hpp"
#include "math/measured_variances.hpp"
#include "math/splines.hpp"
#include "math/xysigma_points.hpp"
#include "pattern_scan.hpp"

namespace TSML_Diffraction_Patterns {

using Tessera::index;
using Tessera::substr;

namespace {

constexpr std::size_t Record = 180;

struct Line_Source {
    std::istream& in;
    int number = 0; // lines consumed
    // The next line whole (a final carriage return dropped); false at end of file.
    bool next(std::string& raw) {
        if (!std::getline(in, raw)) return false;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        ++number;
        return true;
    }
};

std::string record_of(const std::string& raw) {
    std::string r = raw.substr(0, std::min(raw.size(), Record));
    r.resize(Record, ' ');
    return r;
}

// The text after the keyword (skip characters beyond its end) to the end of the record.
std::string after(const std::string& rec, int pos, std::size_t keyword_len, int skip) {
    return std::string(substr(rec, pos + static_cast<int>(keyword_len) + skip, static_cast<int>(Record)));
}

void append_header(std::string* header, const std::string& rec) {
    if (!header) return;
    header->append(Tessera::trim_view(rec));
    header->push_back('\0');
}

// The four keywords of the plain form; with first_only, only the first found in their order counts.
bool take_keywords(Diffraction_Pattern& pat, const std::string& rec, bool first_only) {
    bool any = false;
    if (int p = index(rec, "TITLE"); p > 0) {
        pat.title = after(rec, p, 5, 0);
        any = true;
        if (first_only) return true;
    }
    if (int p = index(rec, "Scattering variable:"); p > 0) {
        pat.scattering_variable = after(rec, p, 20, 0);
        any = true;
        if (first_only) return true;
    }
    if (int p = index(rec, "Legend_X"); p > 0) {
        pat.legend_x = after(rec, p, 8, 1);
        any = true;
        if (first_only) return true;
    }
    if (int p = index(rec, "Legend_Y"); p > 0) {
        pat.legend_y = after(rec, p, 8, 1);
        any = true;
    }
    return any;
}

// A data line as the free-format scanner takes it: leading blanks gone; blank and comment lines skipped.
bool is_data_candidate(std::string& line) {
    const std::size_t b = line.find_first_not_of(' ');
    if (b == std::string::npos) return false;
    if (b > 0) line.erase(0, b);
    return line[0] != '!' && line[0] != '#';
}

enum class Field_Result { ok, scan_error, read_error };

// x, y, sigma, ycalc of one data line: plain numbers directly, anything else through the scanner and the
// format it builds, so that both paths give the same values and the same failures.
Field_Result read_fields(std::string& line, std::array<float, 4>& v, std::string& fmt, std::string& last_fmt,
                         Tessera::Read_Format_Plan& plan) {
    int count = 0;
    if (detail::plain_fields(line, v, count)) {
        for (int k = count; k < 4; ++k) v[static_cast<std::size_t>(k)] = 0.0f;
        return Field_Result::ok;
    }
    TSML_Text_Tools::FindFMT(0, line, "ffff", fmt);
    if (TSML_Text_Tools::FindFMT_Status.Err_Code != 0) return Field_Result::scan_error;
    if (fmt != last_fmt) {
        plan = Tessera::Prepare_Read_Format(Tessera::trim_view(fmt));
        last_fmt = fmt;
    }
    v = {0.0f, 0.0f, 0.0f, 0.0f};
    const auto st = Tessera::read_format(line, plan, {&v[0], &v[1], &v[2], &v[3]});
    return st.ok() ? Field_Result::ok : Field_Result::read_error;
}

bool two_numbers(const std::string& rec) {
    float a = 0.0f, b = 0.0f;
    return Tessera::read_list(rec, {&a, &b}).ok();
}

} // namespace

void Read_Pattern_XYSigma(std::istream& unit, Diffraction_Pattern& pat, bool gr, std::string* header) {
    Reset_Pattern_Error();
    pat.aux_real = pat.monitor = pat.t_sample = pat.t_setting = 0.0f;
    pat.scattering_variable.clear();
    float sx = 1.0f, sy = 1.0f, inter_step = 0.0f;
    int inter_mode = 0;
    int header_lines = 1;
    if (header) header->clear();

    // Counting pass: the lines after the last "#L r(A)" line, or all of them.
    const auto start = unit.tellg();
    Line_Source src{unit};
    std::string raw;
    long long n = 0;
    while (src.next(raw)) {
        ++n;
        if (const std::size_t at = raw.find("#L r(A)"); at != std::string::npos && at + 7 <= Record) {
            header_lines = static_cast<int>(std::min<long long>(n, 1 << 30));
            n = 0;
        }
    }
    if (!Checked_Point_Count(static_cast<double>(n),
                             " Error in Intensity/Profile file, Number of points negative or zero!"))
        return;
    unit.clear();
    unit.seekg(start);
    src.number = 0;

    std::string pending; // a plain-form data line read with the header
    bool have_pending = false;
    if (gr) {
        for (int k = 0; k < header_lines && src.next(raw); ++k) {
            const std::string rec = record_of(raw);
            append_header(header, rec);
            if (int p = index(rec, "title="); p > 0) pat.title = after(rec, p, 6, 0);
        }
        pat.legend_x = "Distance R(Angstroms)";
        pat.legend_y = "G(R)x1000";
        pat.scattering_variable = "Distance";
        TSML_Text_Tools::Init_FindFMT(header_lines);
    } else {
        src.next(raw);
        std::string rec = record_of(raw);
        pat.title = rec;
        if (rec.compare(0, 6, "XYDATA") != 0) {
            for (;;) {
                if (!src.next(raw)) {
                    Set_Pattern_Error(" Error reading a profile DATA file of XYSigma format", src.number);
                    return;
                }
                rec = record_of(raw);
                // The first data line is not part of the header.
                if (!take_keywords(pat, rec, true) && rec[0] != '!' && rec[0] != '#' && two_numbers(rec)) {
                    pending = raw;
                    have_pending = true;
                    --src.number;
                    break;
                }
                append_header(header, rec);
            }
            TSML_Text_Tools::Init_FindFMT(src.number);
        } else {
            int counted = 0;
            header_lines = 1;
            while (counted < 5) {
                if (!src.next(raw)) {
                    Set_Pattern_Error(" Error reading a profile DATA file of XYSigma format", src.number);
                    return;
                }
                ++header_lines;
                rec = record_of(raw);
                append_header(header, rec);
                if (rec[0] != '#') ++counted;
                take_keywords(pat, rec, false);
                if (rec.compare(0, 5, "INTER") == 0) {
                    TSML_Text_Tools::Init_FindFMT(header_lines - 2);
                    std::string line = rec, fmt(80, ' ');
                    TSML_Text_Tools::FindFMT(0, line, "5ffif", fmt);
                    std::string word(5, ' ');
                    float a = 0.0f, b = 0.0f, c = 0.0f;
                    int m = 0;
                    if (TSML_Text_Tools::FindFMT_Status.Err_Code != 0 ||
                        !Tessera::read_format(line, Tessera::trim_view(fmt), {&word, &a, &b, &m, &c}).ok()) {
                        Set_Pattern_Error(" Error reading", src.number);
                        return;
                    }
                    if (!Checked_Finite({a, b, c}, src.number)) return;
                    sx = a > 0.0f ? a : 1.0f;
                    sy = b > 0.0f ? b : 1.0f;
                    inter_mode = m;
                    inter_step = c;
                }
                if (rec.compare(0, 4, "TEMP") == 0) {
                    float t = 0.0f;
                    if (!Tessera::read_list(substr(rec, 5, 80), {&t}).ok() || !std::isfinite(t)) t = 0.0f;
                    pat.t_sample = pat.t_setting = t;
                }
            }
            TSML_Text_Tools::Init_FindFMT(header_lines);
        }
        if (inter_mode == 0) pat.constant_step = false;
        else if (inter_mode == 1 || inter_mode == 2) pat.constant_step = true;
    }

    Alloc_Pattern_Arrays(pat, static_cast<int>(n));
    if (Err_Pattern.Err_Flag) return;

    int i = 0;
    int with_sigma = 0;
    std::array<float, 4> v{};
    std::string fmt(256, ' '), last_fmt;
    Tessera::Read_Format_Plan plan;
    std::string line;
    while (i < n) {
        int line_no = 0;
        if (have_pending) {
            line = pending;
            have_pending = false;
            ++src.number;
        } else if (!src.next(line)) {
            break;
        }
        line_no = src.number;
        if (!is_data_candidate(line)) continue;
        // The engine's refusals too: the one rule of the format.
        if (const std::string why = TSML_Maths::XYSigma_Line_Fault(line); !why.empty()) {
            pat.npts = i;
            Set_Pattern_Error(" Error in Intensity file: " + why, line_no);
            return;
        }
        switch (read_fields(line, v, fmt, last_fmt, plan)) {
        case Field_Result::scan_error:
            pat.npts = i;
            Set_Pattern_Error(" Error reading X,Y, Sigma Ycalc in profile DATA file", line_no);
            return;
        case Field_Result::read_error:
            pat.npts = i;
            Set_Pattern_Error(" Error in Intensity file, check your instr parameter!", line_no);
            return;
        case Field_Result::ok:
            break;
        }
        if (!Checked_Finite({v[0], v[1], v[2], v[3]}, line_no)) {
            pat.npts = i;
            return;
        }
        float xv = v[0], yv = v[1], sv = v[2], cv = v[3];
        float var = 0.0f;
        if (gr) {
            sv = v[3], cv = 0.0f;
            var = (sy * sv) * (sy * sv);
        } else {
            // The format's rule, the engine's too: a line without its sigma holds a count, a negative sigma
            // is refused, a line "0 0 0" is passed over.
            const int words = TSML_Maths::XYSigma_Words(line);
            const auto verdict = TSML_Maths::XYSigma_Point(xv, yv, sv, words >= 3, sy, var);
            if (verdict == TSML_Maths::XYSigma_Verdict::negative_sigma) {
                pat.npts = i;
                Set_Pattern_Error(" Error in Intensity file: negative sigma at line " + std::to_string(line_no), line_no);
                return;
            }
            if (verdict == TSML_Maths::XYSigma_Verdict::skipped) continue;
            if (words >= 3 && var > 0.0f) ++with_sigma;
        }
        if (const std::string why = TSML_Maths::Abscissa_Order_Fault(i > 0 ? &pat.x[i - 1] : nullptr, sx * xv);
            !why.empty()) {
            pat.npts = i;
            Set_Pattern_Error(" Error in Intensity file: " + why, line_no);
            return;
        }
        pat.x[i] = sx * xv;
        pat.y[i] = sy * yv;
        pat.ycalc[i] = sy * cv;
        pat.sigma[i] = var; // a sigma of 0 is filled after the read
        ++i;
    }
    pat.npts = i;
    if (i < 1) {
        Set_Pattern_Error(" Error in Intensity/Profile file, Number of points negative or zero!", src.number);
        return;
    }
    pat.xmin = pat.x[0];
    pat.xmax = pat.x[static_cast<std::size_t>(i - 1)];
    // No sigma above zero: a file of counts (G(r) files keep theirs).
    bool counts = with_sigma == 0;
    for (int k = 0; gr && k < i && counts; ++k) counts = !(pat.sigma[k] > 0.0f);
    if (counts)
        for (int k = 0; k < i; ++k) pat.sigma[k] = TSML_Maths::Count_Variance(pat.y[k]);

    const bool interpolate = !gr && inter_mode != 0 && inter_mode != 2 && i > 1;
    if (i == 1) {
        pat.step = 0.0f; // one point has no spacing
    } else if (!interpolate) {
        pat.step = (pat.x[i - 1] - pat.x[0]) / static_cast<float>(i - 1);
    } else {
        if (!Checked_Step(inter_step, " Error in Intensity/Profile file, Number of points negative or zero!",
                          src.number))
            return;
        const double m = std::trunc((static_cast<double>(pat.xmax) - pat.xmin) / inter_step + 1.05);
        int count = i;
        if (m <= static_cast<double>(n)) {
            if (!Checked_Point_Count(m, " Error in Intensity/Profile file, Number of points negative or zero!",
                                     src.number))
                return;
            pat.step = inter_step;
            count = static_cast<int>(m);
        } else {
            pat.step = (pat.xmax - pat.xmin) / static_cast<float>(i - 1);
        }
        const std::vector<float> x0(pat.x.begin(), pat.x.begin() + i), y0(pat.y.begin(), pat.y.begin() + i),
            s0(pat.sigma.begin(), pat.sigma.begin() + i);
        std::vector<float> y2(static_cast<std::size_t>(i)), s2(static_cast<std::size_t>(i));
        TSML_Maths::Spline_Setup(x0, y0, i, 9.9e32f, 9.9e32f, y2);
        TSML_Maths::Spline_Setup(x0, s0, i, 9.9e32f, 9.9e32f, s2);
        for (int k = 0; k < count; ++k) {
            const float xk = pat.xmin + static_cast<float>(k) * pat.step;
            pat.y[k] = TSML_Maths::Spline_Value(x0, y0, y2, i, xk);
            const auto hi = std::clamp<std::ptrdiff_t>(std::upper_bound(x0.begin(), x0.end(), xk) - x0.begin(), 1, i - 1);
            pat.sigma[k] = TSML_Maths::Interpolated_Variance(TSML_Maths::Spline_Value(x0, s0, s2, i, xk),
                                                             s0[std::size_t(hi - 1)], s0[std::size_t(hi)]);
            pat.x[k] = xk;
        }
        pat.npts = count;
        pat.xmax = pat.xmin + static_cast<float>(count - 1) * pat.step;
    }
    Set_Intensity_Limits(pat);
}

} // namespace TSML_Diffraction_Patterns
