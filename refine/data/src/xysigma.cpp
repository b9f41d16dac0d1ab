// X, Y, sigma files and variable counting time files.
#include "refine/data/xysigma.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "math/free_values.hpp"
#include "math/checked.hpp"
#include "math/findfmt.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/measured_variances.hpp"
#include "math/splines.hpp"
#include "math/xysigma_points.hpp"
#include "refine/data/data_file.hpp"
#include "refine/data/format_support.hpp"

namespace refine {

namespace {

using TSML_Text_Tools::FindFMT_Status;

// A header record that must be there.
void header_record(Engine_State& st, std::string& rec, const char* what) {
    if (!Read_Data_Record(st, rec)) Data_File_Error(st, std::string("End of file reading ") + what);
}

bool blank_or_comment(std::string_view rec) {
    const auto i = rec.find_first_not_of(" \t");
    return i == std::string_view::npos || rec[i] == '!' || rec[i] == '#';
}

// The first value after the keyword "TSAMP" of a text, when the keyword is there.
bool tsamp_value(std::string_view text, float& t, bool& readable) {
    const auto i = text.find("TSAMP");
    if (i == std::string_view::npos) return false;
    readable = Tessera::read_list(text.substr(i + 5), {&t}).ok();
    if (!readable) t = 0.0f;
    return true;
}

// Data lines still to come, to say how many points a file holds that the column cannot.
long long remaining_data_lines(Engine_State& st) {
    long long n = 0;
    std::string rec;
    while (Read_Data_Record(st, rec))
        if (!blank_or_comment(rec)) ++n;
    return n;
}

struct Interpolation {
    float fac_x = 1.0f, fac_y = 1.0f, step = 0.0f;
    int code = 0;
};

// The "INTER" line, read through FindFMT so that a bad field is reported at its column.
void read_interpolation_line(Engine_State& st, std::string rec, Interpolation& ip) {
    std::string fmt(512, ' ');
    TSML_Text_Tools::Init_FindFMT(st.Pat.Data_Line_Count - 1);
    TSML_Text_Tools::FindFMT(0, rec, "5ffif", fmt);
    if (FindFMT_Status.Err_Code != 0) Data_Line_Error(st);
    std::string key(5, ' ');
    if (!Tessera::read_format(rec, Tessera::trim(fmt), {&key, &ip.fac_x, &ip.fac_y, &ip.code, &ip.step}).ok())
        Data_File_Error(st, "Unreadable interpolation line");
    if (!(ip.fac_x > 0.0f)) ip.fac_x = 1.0f;
    if (!(ip.fac_y > 0.0f)) ip.fac_y = 1.0f;
    Write_Listing(" -> Input X-values multiplied internally by " + Tessera::fmt_F(ip.fac_x, 12, 4));
    Write_Listing(" -> Input Y & Sigma-values multiplied internally by " + Tessera::fmt_F(ip.fac_y, 12, 4));
    if (ip.code < 0 || ip.code > 2)
        Data_File_Error(st, "Unknown interpolation code " + std::to_string(ip.code) + " (0, 1 or 2)");
    if (ip.code != 0 && !(ip.step > 0.0f))
        Data_File_Error(st, "Interpolation step " + Tessera::trim_both(Tessera::fmt_G(ip.step, 14, 6)) +
                                " not positive");
}

// Whether a line taken as a heading or comment holds two or three numbers and nothing else, as a point does.
bool reads_as_point(std::string_view rec) {
    float v[4];
    const int n = TSML_Text_Tools::Free_Format_Values(rec, v, 4);
    return n == 2 || n == 3;
}

// Heading or comment lines that read as points: the first points of a file without its heading lines.
void note_points_taken_as_heading(Engine_State& st, int points, int lines) {
    if (points == 0) return;
    const std::string note = " => " + std::to_string(points) + " of the " + std::to_string(lines) +
                             " lines taken as heading in data file " + Data_File_Name() + " read as points; they are not used";
    Write_Listing(note);
    Write_Message_Line(st.Msg, note);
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

void read_heading(Engine_State& st, int k, Interpolation& ip) {
    std::string rec;
    Write_Listing(" => Heading of input data file X,Y,sigma");
    int points = 0;
    for (int i = 2; i <= 6; ++i) {
        header_record(st, rec, "the heading");
        Write_Listing(" -> " + Tessera::trim(rec));
        if (reads_as_point(rec)) ++points;
        if (rec.compare(0, 5, "INTER") == 0) {
            read_interpolation_line(st, rec, ip);
        } else if (rec.compare(0, 4, "TEMP") == 0) {
            float t = 0.0f;
            if (!Tessera::read_list(Tessera::substr(rec, 5, 80), {&t}).ok())
                Data_File_Error(st, "Unreadable temperature");
            st.Pat.TSAMP(k) = t;
            st.Pat.Bank_No = 1;
            st.Pat.Run_Number(k) = 1;
            if (st.Ctl.JCIL >= 1)
                Write_Rpa("DATT " + Tessera::fmt_I(1, 8) + Tessera::fmt_I(1, 4) + Tessera::fmt_F(t, 12, 2));
        }
    }
    note_points_taken_as_heading(st, points, 5);
    // Lines up to the first one that starts with two numbers; that one is the first data line.
    for (;;) {
        header_record(st, rec, "the lines before the data");
        std::replace(rec.begin(), rec.end(), '\t', ' ');
        const std::string a = Tessera::trim(Tessera::adjustl(rec));
        if (a == "!" || a == "#") continue;
        float v1 = 0.0f, v2 = 0.0f;
        if (Tessera::read_list(a, {&v1, &v2}).ok()) break;
        // Passing it over would lose the first point in silence.
        if (damaged_point(a)) Data_File_Error(st, "Unreadable point");
    }
    Unread_Data_Record(st);
}

void read_comments(Engine_State& st, int k, const std::string& first) {
    Write_Listing(" -> No recognizable heading in input data file X,Y,sigma");
    Write_Listing("    First 6 lines are considered as COMMENTS (except for TSAMP keyword)");
    Write_Listing(" -> COMMENT: " + Tessera::trim(first));
    int points = reads_as_point(first) ? 1 : 0;
    std::string rec;
    for (int i = 2; i <= 6; ++i) {
        header_record(st, rec, "the comment lines");
        float t = 0.0f;
        bool readable = false;
        if (tsamp_value(rec, t, readable)) st.Pat.TSAMP(k) = t;
        Write_Listing(" -> COMMENT: " + Tessera::trim(rec));
        if (reads_as_point(rec)) ++points;
    }
    // A file of points alone would lose its first six in silence.
    if (points == 6)
        Data_File_Error(st, "The six lines taken as comments (a file without the XYDATA heading) read as points: "
                            "six comment lines or the heading must come first");
    note_points_taken_as_heading(st, points, 6);
}

// Natural cubic splines through the points read, sampled on the constant step.
void resample(Engine_State& st, int k, const Interpolation& ip) {
    auto& p = st.Pat;
    auto& d = st.Dyn;
    const int n = p.NPTS(k);
    const float thmin = d.TXV(1, k);
    const int m = Tessera::trunc32((d.TXV(n, k) - thmin) / ip.step + 1.05f);
    if (m < 2) Data_File_Error(st, "Fewer than two points on the interpolation step");
    Check_Point_Count(st, m);
    const std::vector<float> x(&d.TXV(1, k), &d.TXV(1, k) + n);
    const std::vector<float> y(&d.Y(1, k), &d.Y(1, k) + n);
    const std::vector<float> v(&d.VAR(1, k), &d.VAR(1, k) + n);
    std::vector<float> y2(static_cast<std::size_t>(n)), v2(static_cast<std::size_t>(n));
    constexpr float free_end = 9.9e32f;
    TSML_Maths::Spline_Setup(x, y, n, free_end, free_end, y2);
    TSML_Maths::Spline_Setup(x, v, n, free_end, free_end, v2);
    // The values as the spline gives them, the variance by the format's interpolation rule.
    for (int j = 1; j <= m; ++j) {
        const float xj = thmin + static_cast<float>(j - 1) * ip.step;
        const auto hi = std::clamp<std::ptrdiff_t>(std::upper_bound(x.begin(), x.end(), xj) - x.begin(), 1, n - 1);
        d.Y(j, k) = TSML_Maths::Spline_Value(x, y, y2, n, xj);
        d.VAR(j, k) = TSML_Maths::Interpolated_Variance(TSML_Maths::Spline_Value(x, v, v2, n, xj), v[std::size_t(hi - 1)],
                                                        v[std::size_t(hi)]);
        d.TXV(j, k) = xj;
    }
    p.NPTS(k) = m;
    p.STEP(k) = ip.step;
    p.THMAX(k) = thmin + static_cast<float>(m - 1) * ip.step;
}

} // namespace

void Read_XYSigma_Data(Engine_State& st, int k) {
    auto& p = st.Pat;
    auto& d = st.Dyn;
    Interpolation ip;
    p.Const_Step(k) = 0;
    std::string rec;
    header_record(st, rec, "the first line");
    if (rec.compare(0, 6, "XYDATA") == 0)
        read_heading(st, k, ip);
    else
        read_comments(st, k, rec);
    if (ip.code == 1) Write_Listing(" -> Internal interpolation for constant STEP =" + Tessera::fmt_F(ip.step, 9, 5));
    if (ip.code == 2) Write_Listing(" -> XY-DATA are supplied with constant STEP =" + Tessera::fmt_F(ip.step, 9, 5));
    p.Const_Step(k) = ip.code == 0 ? 0 : 1;

    const int max_point = st.Dims.MaxPOINT;
    float* tx = &d.TXV(1, k);
    float* ty = &d.Y(1, k);
    float* tv = &d.VAR(1, k);
    const float low = p.Irf_Tof_Low(k), high = p.Irf_Tof_High(k);
    const bool two_theta = Two_Theta_Pattern(st, k);
    float s = 0.0f;
    int n = 0, with_sigma = 0, zero_sigma = 0, no_sigma = 0;

    // Lines of one layout are read with one call of the format reader; each keeps its line number
    // for the messages, which still come in the order of the lines.
    constexpr std::size_t batch_max = 512;
    std::vector<std::string> batch;
    std::vector<int> batch_line;
    std::vector<char> batch_sigma; // whether the line has a sigma field
    std::vector<float> values(3 * batch_max);
    std::vector<Tessera::Read_Target> targets;
    for (auto& v : values) targets.emplace_back(&v);
    Tessera::Read_Format_Plan batch_fmt; // parsed again only when the layout changes
    auto store = [&](float x, float y, float sig, bool has_sigma, std::size_t later) {
        Check_Finite_Point(st, y, sig);
        float v = 0.0f;
        const auto verdict = TSML_Maths::XYSigma_Point(x, y, sig, has_sigma, ip.fac_y, v);
        if (verdict == TSML_Maths::XYSigma_Verdict::negative_sigma) Data_File_Error(st, "Negative sigma");
        if ((low > 1.0f && x < low) || (high > 1.0f && x > high)) return;
        if (verdict == TSML_Maths::XYSigma_Verdict::skipped) return;
        if (n == max_point) Check_Point_Count(st, n + 1 + static_cast<long long>(later) + remaining_data_lines(st));
        const float xs = ip.fac_x * x;
        if (n > 0 && ip.code != 0 && !(xs > tx[n - 1]))
            Data_File_Error(st, "Abscissae not increasing for the interpolation");
        if (n > 0) Check_Abscissa_Order(st, tx[n - 1], xs);
        if (two_theta) Check_Two_Theta(st, xs);
        tx[n] = xs;
        // A value is kept as measured, however low (a subtracted background leaves counts below zero); a
        // sigma of 0 is sorted out once all are read.
        ty[n] = ip.fac_y * y;
        tv[n] = v;
        if (has_sigma && v > 0.0f) ++with_sigma;
        else if (has_sigma) ++zero_sigma;
        else ++no_sigma;
        if (n > 0) s += tx[n] - tx[n - 1];
        ++n;
    };
    auto flush = [&] {
        const std::size_t m = batch.size();
        if (m == 0) return;
        const int line_now = p.Data_Line_Count;
        const bool read = Tessera::read_format(std::span<const std::string>(batch.data(), m), batch_fmt,
                                               std::span<const Tessera::Read_Target>(targets.data(), 3 * m))
                              .ok();
        for (std::size_t i = 0; i < m; ++i) {
            p.Data_Line_Count = batch_line[i]; // the line a message names
            if (!read) {
                float one[3] = {0.0f, 0.0f, 0.0f};
                if (!Tessera::read_format(batch[i], batch_fmt, {&one[0], &one[1], &one[2]}).ok())
                    Data_File_Error(st, "Unreadable point");
                std::copy(one, one + 3, values.begin() + static_cast<std::ptrdiff_t>(3 * i));
            }
            store(values[3 * i], values[3 * i + 1], values[3 * i + 2], batch_sigma[i] != 0, m - 1 - i);
        }
        p.Data_Line_Count = line_now;
        batch.clear();
        batch_line.clear();
        batch_sigma.clear();
    };
    std::string fmt(96, ' '); // the read format of three numeric fields fits many times over
    // A line that FindFMT refuses stops the read, so the message lines stay clear from one line to the
    // next and only the line count is set again.
    TSML_Text_Tools::Init_FindFMT();
    Data_File_Tabs_Are_Blanks();
    for (;;) {
        if (!Read_Data_Record(st, rec)) break;
        if (blank_or_comment(rec)) continue;
        std::replace(rec.begin(), rec.end(), '\t', ' '); // a tab separates fields as a blank does
        if (const std::string why = TSML_Maths::XYSigma_Line_Fault(rec); !why.empty()) {
            flush();
            Data_File_Error(st, why);
        }
        FindFMT_Status.Line_Count = p.Data_Line_Count - 1;
        TSML_Text_Tools::FindFMT(0, rec, "fff", fmt);
        if (FindFMT_Status.Err_Code != 0) {
            flush(); // the points before it first, with their own refusals
            Data_Line_Error(st);
        }
        const std::string_view f = Tessera::trim_view(fmt);
        if (batch.size() == batch_max || (!batch.empty() && f != batch_fmt.text())) flush();
        if (batch.empty() && f != batch_fmt.text()) batch_fmt = Tessera::Prepare_Read_Format(f);
        batch.push_back(std::move(rec));
        batch_line.push_back(p.Data_Line_Count);
        batch_sigma.push_back(TSML_Maths::XYSigma_Words(batch.back()) >= 3 ? 1 : 0);
    }
    flush();
    if (n < 2) Data_File_Error(st, "Fewer than two points read");
    p.NPTS(k) = n;
    p.THMIN(k) = tx[0];
    p.THMAX(k) = tx[n - 1];
    if (with_sigma == 0) { // a file of counts
        std::transform(ty, ty + n, tv, Count_Variance);
        p.Cnorm(k) = 1.0f;
    } else {
        const auto note = [&](int m, const char* what) {
            const std::string line = " => " + std::to_string(m) + " of the " + std::to_string(n) + " points of data file " +
                                     Data_File_Name() + what;
            Write_Listing(line);
            Write_Message_Line(st.Msg, line);
        };
        if (no_sigma > 0) note(no_sigma, " have no sigma: their variance is their count");
        // A sigma of 0 among points with theirs: the variance of its nearest neighbours, in the data's own
        // scale (its count could be a normalised value).
        if (zero_sigma > 0) {
            TSML_Maths::Fill_Zero_Variances(std::span<float>(tv, static_cast<std::size_t>(n)));
            note(zero_sigma, " have sigma 0: each takes the variance of its nearest neighbours");
        }
        p.Cnorm(k) = Variance_Ratio(ty, tv, n);
    }
    if (ip.code == 0) {
        p.STEP(k) = s / static_cast<float>(n - 1);
        if (!(p.STEP(k) != 0.0f)) Data_File_Error(st, "Zero mean step between the points");
    } else {
        resample(st, k, ip);
    }
}

void Read_Variable_Time_Data(Engine_State& st, int k) {
    auto& p = st.Pat;
    auto& d = st.Dyn;
    Write_Listing(" -> Heading of input data:");
    Write_Listing("");
    std::string rec;
    header_record(st, rec, "the title");
    float t = 0.0f;
    bool readable = true;
    if (tsamp_value(rec, t, readable)) {
        p.TSAMP(k) = t;
        if (!readable) Data_File_Error(st, "Unreadable TSAMP value");
    }
    Write_Listing("   -> " + Tessera::trim(rec));
    for (int i = 2; i <= 4; ++i) {
        header_record(st, rec, "the comment lines");
        Write_Listing("   -> " + Tessera::trim(rec));
    }

    // The range, in free format over as many lines as it takes.
    std::vector<std::string> range;
    float thmin = 0.0f, step = 0.0f, thmax = 0.0f;
    for (;;) {
        header_record(st, rec, "the range");
        range.push_back(rec);
        const auto r = Tessera::read_list(std::span<const std::string>(range), {&thmin, &step, &thmax});
        if (r.ok()) break;
        if (r.iostat > 0) Data_File_Error(st, "Unreadable range");
    }
    if (!(step != 0.0f)) Data_File_Error(st, "Zero step");
    const int npts = Tessera::trunc32((thmax - thmin) / step + 1.5f);
    p.THMIN(k) = thmin;
    p.STEP(k) = step;
    p.THMAX(k) = thmax;
    Write_Listing("   -> THMIN,STEP,THMAX, NPTS: " + Tessera::fmt_F(thmin, 10, 4) + Tessera::fmt_F(step, 10, 4) +
                  Tessera::fmt_F(thmax, 10, 4) + Tessera::fmt_I(npts, 8));
    if (npts < 2) Data_File_Error(st, "Fewer than two points in the range");
    Check_Point_Count(st, npts);
    p.NPTS(k) = npts;

    // Five pairs of counting time (6 columns) and count (10 columns) a line.
    std::vector<float> time(static_cast<std::size_t>(npts)), count(static_cast<std::size_t>(npts));
    std::vector<Tessera::Read_Target> targets;
    for (int i = 0; i < npts; i += 5) {
        header_record(st, rec, "the counts");
        const int m = std::min(5, npts - i);
        targets.clear();
        for (int j = 0; j < m; ++j) {
            targets.emplace_back(&time[static_cast<std::size_t>(i + j)]);
            targets.emplace_back(&count[static_cast<std::size_t>(i + j)]);
        }
        if (!Tessera::read_format(rec, "(5(f6.0,f10.0))", targets).ok()) Data_File_Error(st, "Unreadable counts");
        // Text past the 80 columns of the pairs: a field that grew and moved the columns after it.
        if (rec.find_first_not_of(" \r", 80) != std::string::npos) Data_File_Error(st, "Text beyond column 80");
        // A field beyond single precision reads as its largest value: no count or time is near it.
        for (int j = i; j < i + m; ++j) {
            const float c = count[static_cast<std::size_t>(j)], t = time[static_cast<std::size_t>(j)];
            Check_Finite_Point(st, c, t);
            if (!(std::fabs(c) < 1.0e15f && std::fabs(t) < 1.0e15f)) Data_File_Error(st, "Count or time of 1E15 or more");
        }
    }
    // A range short of the data leaves lines over.
    Check_No_Data_After(st, "counts");
    float sum = 0.0f;
    for (int i = 0; i < npts; ++i) {
        if (!(time[static_cast<std::size_t>(i)] >= 1.0e-6f)) {
            Write_Listing(" => Counting time below 1.0E-6 at point " + std::to_string(i + 1) + " of data file " +
                          Data_File_Name());
            Stop_Warning_Message(st.Msg, " Zero time in *.DAT ", 1);
        }
        d.TXV(i + 1, k) = thmin + static_cast<float>(i) * step;
        sum += time[static_cast<std::size_t>(i)];
    }
    const float mean = sum / static_cast<float>(npts);
    for (int i = 0; i < npts; ++i) {
        const auto u = static_cast<std::size_t>(i);
        // N counts in t scaled to the mean time T: y = N T/t, of variance N (T/t)^2 = y T/t.
        const float f = mean / time[u];
        d.Y(i + 1, k) = f * count[u];
        d.VAR(i + 1, k) = f * f * Count_Variance(count[u]);
        d.BK(i + 1, k) = 0.0f;
    }
    Write_Listing(" => Variable time data collection, Normalizing Time: " + Tessera::fmt_F(mean, 10, 4));
}

} // namespace refine
