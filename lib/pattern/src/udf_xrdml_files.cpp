// UDF and XRDML readers. Both compute every abscissa from the first, the last and the step; the files
// hold only counts, whose magnitudes become the variances.
#include "pattern/udf_xrdml_files.hpp"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/measured_variances.hpp"
#include "reader_input.hpp"

namespace TSML_Diffraction_Patterns {

using namespace reader_input;

namespace {

bool one_value(std::string_view text, float& v) { return free_values(text, std::span<float>(&v, 1)) == Read_Result::Ok; }

// The value between the end of the opening tag and the closing tag on the same line; empty when either
// is missing.
std::string_view tag_value(std::string_view line, std::string_view open, std::string_view close) {
    const auto a = line.find(open);
    if (a == std::string_view::npos) return {};
    const auto b = a + open.size();
    const auto c = line.find(close, b);
    if (c == std::string_view::npos) return {};
    return line.substr(b, c - b);
}

bool contains(std::string_view line, std::string_view tag) { return line.find(tag) != std::string_view::npos; }

} // namespace

void Read_Pattern_Udf(std::istream& unit, Diffraction_Pattern& pattern) {
    Reset_Pattern_Error();
    pattern.aux_real = pattern.monitor = pattern.t_sample = pattern.t_setting = 0.0f;
    pattern.constant_step = true;
    Line_Cursor lines(unit);
    const char* const error = " Error reading a profile UDF-DATA file: end of file";
    std::string_view line;
    bool first = true, counted = false;
    int npts = 0;
    for (;;) {
        if (!need_line(lines, line, 132, error)) return;
        if (first) set_text(pattern.title, line);
        first = false;
        const int L = Tessera::len_trim(line);
        auto value = [&](int from) { return columns(line, from, L - 2); };
        bool ok = true;
        if (starts_with(line, "LabdaAlpha1,")) ok = one_value(value(23), pattern.instrument_constants[0]);
        else if (starts_with(line, "LabdaAlpha2,")) ok = one_value(value(23), pattern.instrument_constants[1]);
        else if (starts_with(line, "RatioAlpha21,")) ok = one_value(value(14), pattern.instrument_constants[2]);
        else if (starts_with(line, "DataAngleRange,")) {
            const std::string_view v = value(16);
            const auto c = v.find(',');
            float a = 0.0f, b = 0.0f;
            ok = c != std::string_view::npos && one_value(v.substr(0, c), a) && one_value(v.substr(c + 1), b);
            if (ok) {
                pattern.xmin = a;
                pattern.xmax = b;
            }
        } else if (starts_with(line, "ScanStepSize,")) {
            ok = one_value(value(14), pattern.step);
            if (ok) {
                const float s = pattern.step;
                const float n = std::fabs(s) >= 1.0e-6f ? (pattern.xmax - pattern.xmin) / s + 1.2f : 0.0f;
                if (!range_count(n, s, error, npts, lines.line_number())) return;
                counted = true;
            }
        } else if (starts_with(line, "RawScan")) {
            break;
        }
        // A header value that is empty or no number leaves no usable scan.
        if (!ok) {
            fail(" Error reading a profile UDF-DATA file: unreadable header value at line " +
                     std::to_string(lines.line_number()),
                 lines.line_number());
            return;
        }
    }
    if (!counted) {
        fail(error, lines.line_number());
        return;
    }
    Alloc_Pattern_Arrays(pattern, npts);
    if (pattern_failed()) return;
    static const Tessera::Read_Format_Plan plan("(7(F8.0,1X),F8.0)");
    const Read_Result r = fixed_points(lines, npts, 8, plan, [&](int f, int count, std::vector<Tessera::Read_Target>& t) {
        for (int i = f; i < f + count; ++i) t.emplace_back(&pattern.y[static_cast<std::size_t>(i)]);
    });
    if (r != Read_Result::Ok) {
        read_failure(r, lines, error);
        return;
    }
    for (int i = 0; i < npts; ++i)
        pattern.sigma[static_cast<std::size_t>(i)] = TSML_Maths::Count_Variance(pattern.y[static_cast<std::size_t>(i)]);
    constant_abscissae(pattern);
    Set_Intensity_Limits(pattern);
}

void Read_Pattern_Xrdml(std::istream& unit, Diffraction_Pattern& pattern) {
    Reset_Pattern_Error();
    pattern.aux_real = pattern.monitor = pattern.t_sample = pattern.t_setting = 0.0f;
    Line_Cursor lines(unit);
    const std::string prefix = " Error reading a profile XRDML-DATA file: ";
    constexpr std::string_view counts_tag = "<intensities unit=\"counts\">";
    std::string_view line;
    // First pass: the number of scans of the measurement.
    int scans = 0;
    while (lines.next(line)) {
        if (contains(line, "</xrdMeasurement>")) break;
        if (contains(line, counts_tag)) ++scans;
    }
    lines.rewind();
    auto value_of = [&](std::string_view open, std::string_view close, float& v) {
        if (one_value(tag_value(line, open, close), v)) return true;
        fail(prefix + "unreadable value at line " + std::to_string(lines.line_number()), lines.line_number());
        return false;
    };
    const std::string wavelength_eof = prefix + "end of file while trying to read Wavelength";
    for (bool done = false; !done;) {
        do {
            if (!need_line(lines, line, 0, wavelength_eof)) return;
        } while (!contains(line, "<kAlpha1 unit=\"Angstrom\">"));
        if (!value_of("<kAlpha1 unit=\"Angstrom\">", "</kAlpha1>", pattern.instrument_constants[0])) return;
        if (!need_line(lines, line, 0, wavelength_eof)) return;
        if (!contains(line, "<kAlpha2 unit=\"Angstrom\">")) continue;
        if (!value_of("<kAlpha2 unit=\"Angstrom\">", "</kAlpha2>", pattern.instrument_constants[1])) return;
        if (!need_line(lines, line, 0, wavelength_eof)) return;
        if (!contains(line, "<kBeta unit=\"Angstrom\">")) continue;
        if (!value_of("<kBeta unit=\"Angstrom\">", "</kBeta>", pattern.k_beta)) return;
        if (!need_line(lines, line, 0, wavelength_eof)) return;
        if (!contains(line, "<ratioKAlpha2KAlpha1>")) continue;
        if (!value_of("<ratioKAlpha2KAlpha1>", "</ratioKAlpha2KAlpha1>", pattern.instrument_constants[2])) return;
        done = true;
    }
    auto find = [&](std::string_view tag, const std::string& eof_text) {
        while (lines.next(line))
            if (contains(line, tag)) return true;
        fail(eof_text, lines.line_number());
        return false;
    };
    if (!find("<positions axis=\"2Theta\" unit=\"deg\">",
              prefix + "end of file while trying to read positions axis=\"2Theta\" "))
        return;
    if (!find("<startPosition>", prefix + "end of file while trying to read 2Theta_min")) return;
    if (!value_of("<startPosition>", "</startPosition>", pattern.xmin)) return;
    if (!find("<endPosition>", prefix + "end of file while trying to read <endPosition>")) return;
    if (!value_of("<endPosition>", "</endPosition>", pattern.xmax)) return;
    const std::string counts_eof = prefix + "end of file while trying to read <intensities unit=\"counts\">";
    if (scans < 1) {
        fail(counts_eof, lines.line_number());
        return;
    }
    // The scan texts, each with the line it came from.
    std::vector<std::pair<std::string_view, int>> texts;
    while (static_cast<int>(texts.size()) < scans) {
        if (!find(counts_tag, counts_eof)) return;
        std::string_view t = tag_value(line, counts_tag, "</intensities>");
        if (t.data() == nullptr) {
            // No closing tag on the line: the text runs to its end.
            t = line.substr(line.find(counts_tag) + counts_tag.size());
        }
        texts.emplace_back(left_trim(t), lines.line_number());
    }
    const std::string_view first = texts.front().first;
    long long words = 0;
    for (std::size_t i = 0; i < first.size(); ++i)
        if (first[i] != ' ' && (i == 0 || first[i - 1] == ' ')) ++words;
    if (first.size() < 2) words = 1;
    int npts = 0;
    if (!checked_count(static_cast<double>(words), " Error in Intensity file, Number of points negative or zero!", npts,
                       texts.front().second))
        return;
    Alloc_Pattern_Arrays(pattern, npts);
    if (pattern_failed()) return;
    // One point has no step.
    pattern.step = npts > 1 ? (pattern.xmax - pattern.xmin) / static_cast<float>(npts - 1) : 0.0f;
    const std::string counts_bad = prefix + "end of file while trying to read \"counts\"";
    for (const auto& [text, at] : texts) {
        std::size_t pos = 0;
        for (int i = 0; i < npts; ++i) {
            while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == ',')) ++pos;
            std::size_t end = pos;
            while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != ',') ++end;
            long long c = 0;
            const auto res = std::from_chars(text.data() + pos, text.data() + end, c);
            if (pos == end || res.ec != std::errc() || res.ptr != text.data() + end) {
                fail(counts_bad, at);
                return;
            }
            pattern.y[static_cast<std::size_t>(i)] += static_cast<float>(c);
            pos = end;
        }
    }
    for (int i = 0; i < npts; ++i) {
        const auto k = static_cast<std::size_t>(i);
        pattern.x[k] = pattern.xmin + static_cast<float>(i) * pattern.step;
        pattern.sigma[k] = TSML_Maths::Count_Variance(pattern.y[k]);
    }
    Set_Intensity_Limits(pattern);
}

} // namespace TSML_Diffraction_Patterns
