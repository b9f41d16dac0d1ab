// The X,Y,sigma reader, the one of the format: a counting pass for the storage, the heading of the XYDATA,
// comment-line or G(r) form, then one point per data line (the free-format line scanner's rules, the
// points by the format's one rule), and the optional interpolation of an XYDATA file onto a constant step.
// Sums and the interpolation run in single precision, as the refinement has always had them.
#include "pattern/xysigma_files.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <cmath>
#include <string_view>
#include <vector>

#include "math/checked.hpp"
#include "math/findfmt.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/free_values.hpp"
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

enum class Field_Result { ok, scan_error, read_error, not_finite };

// x, y, sigma, ycalc of one data line: plain numbers directly, anything else through the scanner and the
// format it builds, so that both paths give the same values and the same failures.
Field_Result read_fields(std::string& line, std::array<float, 4>& v, bool ycalc, std::string& fmt,
                         std::string& last_fmt, Tessera::Read_Format_Plan& plan) {
    int count = 0;
    if (detail::plain_fields(line, std::span<float>(v.data(), ycalc ? 4 : 3), count)) {
        for (int k = count; k < 4; ++k) v[static_cast<std::size_t>(k)] = 0.0f;
        return Field_Result::ok;
    }
    TSML_Text_Tools::FindFMT(0, line, ycalc ? "ffff" : "fff", fmt);
    if (TSML_Text_Tools::FindFMT_Status.Err_Code != 0) return Field_Result::scan_error;
    if (fmt != last_fmt) {
        plan = Tessera::Prepare_Read_Format(Tessera::trim_view(fmt));
        last_fmt = fmt;
    }
    v = {0.0f, 0.0f, 0.0f, 0.0f};
    const auto st = Tessera::read_format(line, plan, {&v[0], &v[1], &v[2], &v[3]});
    return st.ok() ? Field_Result::ok : st.not_finite ? Field_Result::not_finite : Field_Result::read_error;
}

bool blank_or_comment(std::string_view rec) {
    const auto i = rec.find_first_not_of(" \t");
    return i == std::string_view::npos || rec[i] == '!' || rec[i] == '#';
}

// Whether a line taken as a heading or comment holds two or three numbers and nothing else, as a point does.
bool reads_as_point(std::string_view rec) {
    float v[4];
    const int n = TSML_Text_Tools::Free_Format_Values(rec, v, 4);
    return n == 2 || n == 3;
}

// A line of two or three fields, all numbers but one: a point with a damaged field, not a comment.
bool damaged_point(std::string_view rec) {
    int words = 0, numbers = 0;
    std::size_t i = 0;
    while (i < rec.size() && rec[i] != '!') {
        if (rec[i] == ' ' || rec[i] == ',' || rec[i] == '\r') {
            ++i;
            continue;
        }
        const std::size_t j = std::min(rec.find_first_of(" ,\r!", i), rec.size());
        float v = 0.0f;
        ++words;
        if (Tessera::read_list(rec.substr(i, j - i), {&v}).ok()) ++numbers;
        i = j;
    }
    return (words == 2 || words == 3) && numbers == words - 1;
}

// The state of one read: where the lines come from, what goes back to the caller.
struct Reader {
    Line_Source src;
    XYSigma_Reading& r;
    Diffraction_Pattern& pat;
    std::string* header;
    float fac_x = 1.0f, fac_y = 1.0f, step = 0.0f;

    void list(std::string text, bool note = false) { r.listing.push_back({std::move(text), note}); }
    bool fail(const std::string& why, int line) {
        Set_Pattern_Error(why, line);
        return false;
    }
    bool fail(const std::string& why) { return fail(why, src.number); }
    // A heading line that must be there.
    bool need(std::string& raw, const char* what) {
        if (src.next(raw)) return true;
        return fail(std::string("End of file reading ") + what);
    }
    // Heading or comment lines that read as points: the first points of a file without its heading lines,
    // passed over. A caller that takes the reader's notes is told so; one that takes none gets a refusal, so
    // that no point is lost without a word.
    bool notes_heard = false;
    bool no_points_lost(int points, int lines) {
        if (points == 0) return true;
        const std::string what = std::to_string(points) + " of the " + std::to_string(lines) + " lines taken as heading";
        if (!notes_heard) return fail(what + " read as points, which would not be used: the heading must come first");
        list(" => " + what + " in data file " + r.file_name + " read as points; they are not used", true);
        return true;
    }
    bool interpolation_line(const std::string& raw);
    bool heading(std::string& pending);
    bool comments(const std::string& first);
};

// The "INTER" line, read through the field scanner so that a bad field is reported at its column.
bool Reader::interpolation_line(const std::string& raw) {
    std::string line = raw, fmt(512, ' ');
    TSML_Text_Tools::Init_FindFMT(r.first_line + src.number - 1);
    TSML_Text_Tools::FindFMT(0, line, "5ffif", fmt);
    if (TSML_Text_Tools::FindFMT_Status.Err_Code != 0) {
        r.scan_error = true;
        return fail("Unreadable interpolation line");
    }
    std::string key(5, ' ');
    if (!Tessera::read_format(line, Tessera::trim(fmt), {&key, &fac_x, &fac_y, &r.inter_code, &step}).ok())
        return fail("Unreadable interpolation line");
    if (!Checked_Finite({fac_x, fac_y, step}, src.number)) return false;
    if (!(fac_x > 0.0f)) fac_x = 1.0f;
    if (!(fac_y > 0.0f)) fac_y = 1.0f;
    list(" -> Input X-values multiplied internally by " + Tessera::fmt_F(fac_x, 12, 4));
    list(" -> Input Y & Sigma-values multiplied internally by " + Tessera::fmt_F(fac_y, 12, 4));
    if (r.inter_code < 0 || r.inter_code > 2)
        return fail("Unknown interpolation code " + std::to_string(r.inter_code) + " (0, 1 or 2)");
    if (r.inter_code != 0 && !(step > 0.0f))
        return fail("Interpolation step " + Tessera::trim_both(Tessera::fmt_G(step, 14, 6)) + " not positive");
    return true;
}

// The five lines after XYDATA, then the lines up to the first that starts with two numbers (given back
// as pending).
bool Reader::heading(std::string& pending) {
    std::string raw;
    list(" => Heading of input data file X,Y,sigma");
    int points = 0;
    for (int i = 2; i <= 6; ++i) {
        if (!need(raw, "the heading")) return false;
        const std::string rec = record_of(raw);
        append_header(header, rec);
        list(" -> " + Tessera::trim(raw));
        if (reads_as_point(raw)) ++points;
        take_keywords(pat, rec, false);
        if (raw.compare(0, 5, "INTER") == 0) {
            if (!interpolation_line(raw)) return false;
        } else if (raw.compare(0, 4, "TEMP") == 0) {
            float t = 0.0f;
            if (!Tessera::read_list(substr(raw, 5, 80), {&t}).ok())
                return fail("Unreadable temperature");
            pat.t_sample = pat.t_setting = t;
            r.temp_given = true;
        }
    }
    if (!no_points_lost(points, 5)) return false;
    for (;;) {
        if (!need(raw, "the lines before the data")) return false;
        std::string a = raw;
        std::replace(a.begin(), a.end(), '\t', ' ');
        a = Tessera::trim(Tessera::adjustl(a));
        if (a == "!" || a == "#") continue;
        float v1 = 0.0f, v2 = 0.0f;
        if (Tessera::read_list(a, {&v1, &v2}).ok()) break;
        // Passing it over would lose the first point in silence.
        if (damaged_point(a)) return fail("Unreadable point");
        append_header(header, record_of(raw));
    }
    pending = raw;
    return true;
}

// Six comment lines (the first given), TSAMP and the keywords read from them.
bool Reader::comments(const std::string& first) {
    list(" -> No recognizable heading in input data file X,Y,sigma");
    list("    First 6 lines are considered as COMMENTS (except for TSAMP keyword)");
    list(" -> COMMENT: " + Tessera::trim(first));
    int points = reads_as_point(first) ? 1 : 0;
    std::string raw;
    for (int i = 2; i <= 6; ++i) {
        if (!need(raw, "the comment lines")) return false;
        const std::string rec = record_of(raw);
        append_header(header, rec);
        take_keywords(pat, rec, true);
        if (!Heading_Tsamp(raw, src.number, pat.t_sample, r.tsamp_given)) return false;
        list(" -> COMMENT: " + Tessera::trim(raw));
        if (reads_as_point(raw)) ++points;
    }
    // A file of points alone would lose its first six.
    if (points == 6)
        return fail("The six lines taken as comments (a file without the XYDATA heading) read as points: "
                    "six comment lines or the heading must come first");
    return no_points_lost(points, 6);
}

} // namespace

void Read_Pattern_XYSigma(std::istream& unit, Diffraction_Pattern& pat, bool gr, std::string* header,
                          XYSigma_Reading* reading) {
    Reset_Pattern_Error();
    XYSigma_Reading own;
    XYSigma_Reading& r = reading ? *reading : own;
    r.listing.clear();
    r.tsamp_given = r.temp_given = r.counts = r.scan_error = false;
    r.inter_code = 0;
    r.wanted = 0;
    pat.aux_real = pat.monitor = pat.t_sample = pat.t_setting = 0.0f;
    pat.filled_variances = 0;
    pat.scattering_variable.clear();
    if (header) header->clear();
    const bool ycalc = r.ycalc || gr;

    // Counting pass: the lines after the last "#L r(A)" line, or all of them.
    const auto start = unit.tellg();
    Reader rd{Line_Source{unit}, r, pat, header};
    rd.notes_heard = reading != nullptr;
    auto& src = rd.src;
    std::string raw;
    long long n = 0;
    int header_lines = 1;
    while (src.next(raw)) {
        ++n;
        if (const std::size_t at = raw.find("#L r(A)"); gr && at != std::string::npos && at + 7 <= Record) {
            header_lines = static_cast<int>(std::min<long long>(n, 1 << 30));
            n = 0;
        }
    }
    unit.clear();
    unit.seekg(start);
    src.number = 0;

    std::string pending; // the first data line, read with the heading
    bool have_pending = false;
    if (gr) {
        if (!Checked_Point_Count(static_cast<double>(n),
                                 " Error in Intensity/Profile file, Number of points negative or zero!"))
            return;
        for (int k = 0; k < header_lines && src.next(raw); ++k) {
            const std::string rec = record_of(raw);
            append_header(header, rec);
            if (int p = index(rec, "title="); p > 0) pat.title = after(rec, p, 6, 0);
        }
        pat.legend_x = "Distance R(Angstroms)";
        pat.legend_y = "G(R)x1000";
        pat.scattering_variable = "Distance";
    } else {
        if (!rd.need(raw, "the first line")) return;
        pat.title = record_of(raw);
        if (raw.compare(0, 6, "XYDATA") == 0) {
            if (!rd.heading(pending)) return;
            have_pending = true;
            --src.number;
        } else if (!rd.comments(raw)) {
            return;
        }
        if (r.inter_code == 1)
            rd.list(" -> Internal interpolation for constant STEP =" + Tessera::fmt_F(rd.step, 9, 5));
        if (r.inter_code == 2) rd.list(" -> XY-DATA are supplied with constant STEP =" + Tessera::fmt_F(rd.step, 9, 5));
        pat.constant_step = r.inter_code != 0;
    }

    Alloc_Pattern_Arrays(pat, static_cast<int>(std::max<long long>(n, 1)));
    if (Err_Pattern.Err_Flag) return;

    const float sx = rd.fac_x, sy = gr ? 1.0f : rd.fac_y;
    int i = 0, with_sigma = 0, zero_sigma = 0, no_sigma = 0;
    float s = 0.0f; // the sum of the spacings, for the mean step
    std::array<float, 4> v{};
    std::string fmt(256, ' '), last_fmt;
    Tessera::Read_Format_Plan plan;
    std::string line;
    TSML_Text_Tools::Init_FindFMT();
    for (;;) {
        if (have_pending) {
            line = pending;
            have_pending = false;
            ++src.number;
        } else if (!src.next(line)) {
            break;
        }
        const int line_no = src.number;
        if (blank_or_comment(line)) continue;
        std::replace(line.begin(), line.end(), '\t', ' '); // a tab separates fields as a blank does
        auto refuse = [&](const std::string& why) {
            pat.npts = i;
            Set_Pattern_Error(why, line_no);
        };
        if (const std::string why = TSML_Maths::XYSigma_Line_Fault(line); !why.empty()) return refuse(why);
        TSML_Text_Tools::FindFMT_Status.Line_Count = r.first_line + line_no - 1;
        switch (read_fields(line, v, ycalc, fmt, last_fmt, plan)) {
        case Field_Result::scan_error: r.scan_error = true; return refuse("Unreadable point");
        case Field_Result::read_error: return refuse("Unreadable point");
        case Field_Result::not_finite: return refuse("Count or sigma that is not a finite number");
        case Field_Result::ok: break;
        }
        float xv = v[0], yv = v[1], sv = v[2], cv = ycalc ? v[3] : 0.0f;
        float var = 0.0f;
        bool has_sigma = false;
        if (gr) {
            sv = v[3], cv = 0.0f;
            var = sv * sv;
            has_sigma = true;
        } else {
            // A line without its sigma holds a count, a negative sigma is refused, a line "0 0 0" is passed over.
            has_sigma = TSML_Maths::XYSigma_Words(line) >= 3;
            const auto verdict = TSML_Maths::XYSigma_Point(xv, yv, sv, has_sigma, sy, var);
            if (verdict == TSML_Maths::XYSigma_Verdict::negative_sigma) return refuse("Negative sigma");
            if ((r.x_low > 1.0f && xv < r.x_low) || (r.x_high > 1.0f && xv > r.x_high)) continue;
            if (verdict == TSML_Maths::XYSigma_Verdict::skipped) continue;
        }
        const float xs = sx * xv;
        if (i > 0 && r.inter_code != 0 && !(xs > pat.x[i - 1]))
            return refuse("Abscissae not increasing for the interpolation");
        if (const std::string why = TSML_Maths::Abscissa_Order_Fault(i > 0 ? &pat.x[i - 1] : nullptr, xs); !why.empty())
            return refuse(why);
        if (r.two_theta)
            if (const std::string why = TSML_Maths::Two_Theta_Fault(xs); !why.empty()) return refuse(why);
        pat.x[i] = xs;
        pat.y[i] = sy * yv;
        pat.ycalc[i] = sy * cv;
        pat.sigma[i] = var; // a sigma of 0 is filled once all are read
        if (has_sigma && var > 0.0f) ++with_sigma;
        else if (has_sigma) ++zero_sigma;
        else ++no_sigma;
        if (i > 0) s += pat.x[i] - pat.x[i - 1];
        ++i;
    }
    pat.npts = i;
    if (i < 2) {
        Set_Pattern_Error("Fewer than two points read", src.number);
        return;
    }
    pat.xmin = pat.x[0];
    pat.xmax = pat.x[static_cast<std::size_t>(i - 1)];
    const auto sig = std::span<float>(pat.sigma.data(), static_cast<std::size_t>(i));
    r.counts = with_sigma == 0;
    if (r.counts) { // a file of counts
        for (int k = 0; k < i; ++k) pat.sigma[k] = TSML_Maths::Count_Variance(pat.y[k]);
    } else {
        const auto note = [&](int m, const char* what) {
            rd.list(" => " + std::to_string(m) + " of the " + std::to_string(i) + " points of data file " + r.file_name +
                        what,
                    true);
        };
        if (no_sigma > 0) note(no_sigma, " have no sigma: their variance is their count");
        // A sigma of 0 among points with theirs: the variance of its nearest neighbours, in the data's own
        // scale (its count could be a normalised value).
        if (zero_sigma > 0) {
            pat.filled_variances = std::max(0, TSML_Maths::Fill_Zero_Variances(sig));
            note(zero_sigma, " have sigma 0: each takes the variance of its nearest neighbours");
        }
    }

    if (gr || r.inter_code == 0) {
        pat.step = s / static_cast<float>(i - 1);
        if (!(pat.step != 0.0f)) Set_Pattern_Error("Zero mean step between the points", src.number);
        if (!Err_Pattern.Err_Flag) Set_Intensity_Limits(pat);
        return;
    }
    // Natural cubic splines through the points read, sampled on the constant step: the values as the
    // spline gives them, the variance by the format's interpolation rule.
    const float xmin = pat.xmin;
    const int m = Tessera::trunc32((pat.xmax - xmin) / rd.step + 1.05f);
    if (m < 2) {
        Set_Pattern_Error("Fewer than two points on the interpolation step", src.number);
        return;
    }
    if (r.max_points > 0 && m > r.max_points) {
        r.wanted = m;
        return;
    }
    if (!Checked_Point_Count(static_cast<double>(m), " Error in Intensity/Profile file, Number of points negative or zero!",
                             src.number))
        return;
    const std::vector<float> x0(pat.x.begin(), pat.x.begin() + i), y0(pat.y.begin(), pat.y.begin() + i),
        s0(pat.sigma.begin(), pat.sigma.begin() + i);
    if (m > static_cast<int>(pat.x.size())) {
        Alloc_Pattern_Arrays(pat, m);
        if (Err_Pattern.Err_Flag) return;
    }
    std::vector<float> y2(static_cast<std::size_t>(i)), s2(static_cast<std::size_t>(i));
    constexpr float free_end = 9.9e32f;
    TSML_Maths::Spline_Setup(x0, y0, i, free_end, free_end, y2);
    TSML_Maths::Spline_Setup(x0, s0, i, free_end, free_end, s2);
    for (int j = 1; j <= m; ++j) {
        const float xj = xmin + static_cast<float>(j - 1) * rd.step;
        const auto hi = std::clamp<std::ptrdiff_t>(std::upper_bound(x0.begin(), x0.end(), xj) - x0.begin(), 1, i - 1);
        const auto u = static_cast<std::size_t>(j - 1);
        pat.y[u] = TSML_Maths::Spline_Value(x0, y0, y2, i, xj);
        pat.sigma[u] = TSML_Maths::Interpolated_Variance(TSML_Maths::Spline_Value(x0, s0, s2, i, xj),
                                                         s0[std::size_t(hi - 1)], s0[std::size_t(hi)]);
        pat.ycalc[u] = 0.0f;
        pat.x[u] = xj;
    }
    pat.npts = m;
    pat.step = rd.step;
    pat.xmax = xmin + static_cast<float>(m - 1) * rd.step;
    Set_Intensity_Limits(pat);
}

} // namespace TSML_Diffraction_Patterns
