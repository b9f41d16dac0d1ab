// UDF and XRDML readers. Both compute every abscissa from the first, the last and the step; the files
// hold only counts, whose magnitudes become the variances.
#include "pattern/udf_xrdml_files.hpp"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/measured_variances.hpp"
#include "math/number_scanning.hpp"
#include "reader_input.hpp"

namespace TSML_Diffraction_Patterns {

using namespace reader_input;

namespace {

// The count check against Ok folds the three failures into one false: text that does not read,
// text that ends too soon and an infinite or NaN value. An empty view, as tag_value gives for a
// missing tag, therefore counts as unreadable.
bool one_value(std::string_view text, float& v) { return free_values(text, std::span<float>(&v, 1)) == Read_Result::Ok; }

// The value between the end of the opening tag and the closing tag on the same line; empty when either
// is missing.
std::string_view tag_value(std::string_view line, std::string_view open, std::string_view close) {
    // The closing tag is looked for only from the end of the opening one, so one standing earlier
    // on the line cannot match. The two early returns give a view whose data() is null, while an
    // element with nothing between its tags gives an empty view that points into the line. The
    // XRDML reader relies on that difference for its counts.
    const auto a = line.find(open);
    if (a == std::string_view::npos) return {};
    const auto b = a + open.size();
    const auto c = line.find(close, b);
    if (c == std::string_view::npos) return {};
    return line.substr(b, c - b);
}

bool contains(std::string_view line, std::string_view tag) { return line.find(tag) != std::string_view::npos; }

// The counts of a scan's text: words separated by XML's blanks (blank, tab), each a number by the
// number-word rule (a count written 12.0 is a count).
Read_Result count_words(std::string_view text, std::vector<float>& out) {
    // The carriage return counts as a blank too, so one left inside the text does not become part
    // of a number.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    for (std::size_t i = 0;;) {
        while (i < text.size() && blank(text[i])) ++i;
        // The only good way out of the loop. Text that is empty or all blanks gives Ok with
        // nothing appended, so callers have to check the number of counts themselves.
        if (i >= text.size()) return Read_Result::Ok;
        std::size_t j = i;
        while (j < text.size() && !blank(text[j])) ++j;
        float v = 0.0f;
        const std::string_view w = text.substr(i, j - i);
        switch (TSML_Text_Tools::Read_Number_Word(w, v)) {
        case TSML_Text_Tools::Number_Word::number: break;
        // A number too large for a float is reported like an infinity, not as unreadable text.
        case TSML_Text_Tools::Number_Word::beyond_single: return Read_Result::Non_Finite;
        // A word that is no number is compared without its sign and in lower case, so that the
        // message can tell the two cases apart: "-INF" becomes "inf" and gives Non_Finite, "12a"
        // gives Bad. The word holds at least one character here, so w[0] exists.
        case TSML_Text_Tools::Number_Word::not_a_number: {
            std::string u;
            for (const char c : w.substr(w[0] == '+' || w[0] == '-' ? 1 : 0)) u += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return u == "nan" || u == "inf" || u == "infinity" ? Read_Result::Non_Finite : Read_Result::Bad;
        }
        }
        out.push_back(v);
        i = j;
    }
}

} // namespace

// Works in a fixed order: the heading up to RawScan gives the limits, the step and the number of
// points, then the arrays are allocated, and only then are the counts read straight into them.
// Each failure sets the module's error and returns, leaving the pattern partly filled, so the
// caller has to look at the error before using it.
void Read_Pattern_Udf(std::istream& unit, Diffraction_Pattern& pattern, Export_Reading* reading_out) {
    Export_Reading own;
    // Without a reading from the caller the entries go to a local one, so the code below needs no
    // null test.
    Export_Reading& reading = reading_out ? *reading_out : own;
    reading = Export_Reading{};
    Reset_Pattern_Error();
    pattern.aux_real = pattern.monitor = pattern.t_sample = pattern.t_setting = 0.0f;
    pattern.constant_step = true;
    Line_Cursor lines(unit);
    using Item = Export_Heading_Line::Item;
    std::string_view line;
    bool first = true, range = false, counted = false;
    int npts = 0;
    for (;;) {
        if (!lines.next(line, 132)) {
            fail(" End of file before RawScan", lines.line_number());
            return;
        }
        // The first line becomes the title whatever it holds. It still goes through the keyword
        // tests below, so a keyword there takes effect as well.
        if (first) set_text(pattern.title, line);
        first = false;
        if (starts_with(line, "RawScan")) break;
        // The value stands between the keyword's comma and the ",/" that ends every heading line.
        const int L = Tessera::len_trim(line);
        // Takes the text from just after the keyword to two characters before the trimmed end. For
        // "ScanStepSize,0.02,/" the keyword with its comma has 13 characters and L is 19, so
        // columns 14 to 17 give "0.02".
        auto value = [&](std::string_view key) { return columns(line, static_cast<int>(key.size()) + 1, L - 2); };
        Export_Heading_Line h;
        bool ok = true;
        if (starts_with(line, "SampleIdent,")) {
            h.item = Item::title;
            // The keyword with its comma fills columns 1 to 12, so the text starts in column 13.
            h.text = Tessera::trim(std::string(columns(line, 13, 132)));
        } else if (starts_with(line, "LabdaAlpha1,")) {
            h.item = Item::alpha1;
            ok = one_value(value("LabdaAlpha1,"), h.a);
            pattern.instrument_constants[0] = h.a;
        } else if (starts_with(line, "LabdaAlpha2,")) {
            h.item = Item::alpha2;
            ok = one_value(value("LabdaAlpha2,"), h.a);
            pattern.instrument_constants[1] = h.a;
        } else if (starts_with(line, "RatioAlpha21,")) {
            h.item = Item::ratio;
            ok = one_value(value("RatioAlpha21,"), h.a);
            pattern.instrument_constants[2] = h.a;
        } else if (starts_with(line, "DataAngleRange,")) {
            h.item = Item::range;
            const std::string_view v = value("DataAngleRange,");
            // Splits at the first comma: "10.0,90.0" gives a = 10 and b = 90. Without a comma the
            // tests stop at once and the line is refused below.
            const auto c = v.find(',');
            ok = c != std::string_view::npos && one_value(v.substr(0, c), h.a) && one_value(v.substr(c + 1), h.b);
            pattern.xmin = h.a;
            pattern.xmax = h.b;
            range = ok;
        } else if (starts_with(line, "ScanStepSize,")) {
            h.item = Item::step;
            ok = one_value(value("ScanStepSize,"), h.a);
            if (ok) {
                // The number of points is computed on this line from xmin and xmax, so both must
                // have been read already.
                if (!range) {
                    fail(" ScanStepSize line before the DataAngleRange line", lines.line_number());
                    return;
                }
                const float s = h.a;
                // Tested before the division that follows.
                if (s == 0.0f) {
                    fail(" Zero or unreadable step of the range", lines.line_number());
                    return;
                }
                pattern.step = s;
                // One of the 1.2 stands for the first point, and the 0.2 absorbs a quotient that
                // rounding leaves just under a whole number. From 10 to 90 in steps of 0.02 there
                // are 4000 steps; 4000 + 1.2 gives 4001 points, and so does 3999.99 + 1.2.
                if (!range_count((pattern.xmax - pattern.xmin) / s + 1.2f, s, " Fewer than two points in the range", npts,
                                 lines.line_number()))
                    return;
                // range_count refuses only counts below 1, so a single point has to be caught
                // here.
                if (npts < 2) {
                    fail(" Fewer than two points in the range", lines.line_number());
                    return;
                }
                h.count = npts;
                counted = true;
            }
        } else {
            // Other heading lines are passed over and leave no entry in the reading.
            continue;
        }
        // One check serves every keyword above. Values may already have been stored in the pattern
        // by then, but the error makes the whole read fail.
        if (!ok) {
            fail(" Unreadable value of a heading line", lines.line_number());
            return;
        }
        reading.heading.push_back(std::move(h));
    }
    // Without a step line npts is still 0 and there would be nothing to allocate.
    if (!counted) {
        fail(" No ScanStepSize line before RawScan", lines.line_number());
        return;
    }
    // Must come before the counts are read, since the read targets are addresses of elements of
    // pattern.y.
    Alloc_Pattern_Arrays(pattern, npts);
    if (pattern_failed()) return;
    // Eight fields of eight columns with one column skipped between them, 71 columns in all. Being
    // static, the plan is built once and shared by later calls.
    static const Tessera::Read_Format_Plan plan("(7(F8.0,1X),F8.0)");
    int done = 0;
    const int first_line = lines.line_number() + 1; // eight counts a line from the line after RawScan
    const Read_Result r = fixed_points(
        lines, npts, 8, plan,
        [&](int f, int count, std::vector<Tessera::Read_Target>& t) {
            for (int i = f; i < f + count; ++i) t.emplace_back(&pattern.y[static_cast<std::size_t>(i)]);
        },
        &done);
    // The counts of the lines read whole are checked before the read's own failure is reported, so
    // a negative count wins over a damaged line further down. Index 17 lies on first_line + 2,
    // since 17 / 8 is 2.
    for (int i = 0; i < done; ++i)
        if (!count_not_negative(pattern.y[static_cast<std::size_t>(i)], first_line + i / 8)) return;
    if (r != Read_Result::Ok) {
        // Only the end of the file names how far the read got. With 4001 points and the last line
        // missing, it says 4000 of 4001.
        fail(r == Read_Result::End ? " End of file after " + std::to_string(done) + " of " + std::to_string(npts) + " intensities"
             : r == Read_Result::Non_Finite ? std::string(" Value that is not a finite number among the intensities")
                                            : std::string(" Unreadable intensities"),
             lines.line_number());
        return;
    }
    // sigma holds the variance of each count, not its square root.
    for (int i = 0; i < npts; ++i)
        pattern.sigma[static_cast<std::size_t>(i)] = TSML_Maths::Count_Variance(pattern.y[static_cast<std::size_t>(i)]);
    constant_abscissae(pattern);
    Set_Intensity_Limits(pattern);
}

// Reads the lines twice: once to count the scans of the first measurement, then from the top for
// wavelengths, positions and counts. The second pass only moves forward, so the elements have to
// follow in that order.
void Read_Pattern_Xrdml(std::istream& unit, Diffraction_Pattern& pattern) {
    Reset_Pattern_Error();
    pattern.aux_real = pattern.monitor = pattern.t_sample = pattern.t_setting = 0.0f;
    pattern.constant_step = true;
    Line_Cursor lines(unit);
    // Both tags are compared as literal text, so another order of attributes or other spacing does
    // not match.
    constexpr std::string_view counts_tag = "<intensities unit=\"counts\">";
    constexpr std::string_view axis_tag = "<positions axis=\"2Theta\" unit=\"deg\">";
    std::string_view line;
    // First pass: the number of scans of the measurement.
    int scans = 0;
    while (lines.next(line)) {
        if (contains(line, "</xrdMeasurement>")) break;
        if (contains(line, counts_tag)) ++scans;
    }
    // The second pass has to start at the top again, because the wavelengths stand before the
    // lines of counts.
    lines.rewind();
    // The wavelengths are the file's own account of the tube; the control file or job gives the ones
    // used, so a file without them reads, but one that holds a value that does not read is damaged.
    const struct {
        // Each entry points at the pattern's own field, so a value that reads is stored in place
        // by the loop below.
        std::string_view open, close;
        float* value;
    } waves[] = {{"<kAlpha1 unit=\"Angstrom\">", "</kAlpha1>", &pattern.instrument_constants[0]},
                 {"<kAlpha2 unit=\"Angstrom\">", "</kAlpha2>", &pattern.instrument_constants[1]},
                 {"<kBeta unit=\"Angstrom\">", "</kBeta>", &pattern.k_beta},
                 {"<ratioKAlpha2KAlpha1>", "</ratioKAlpha2KAlpha1>", &pattern.instrument_constants[2]}};
    bool axis = false;
    while (!axis && lines.next(line)) {
        // The search for wavelengths ends with this line, and the line itself is no longer
        // examined for them.
        axis = contains(line, axis_tag);
        for (const auto& w : waves)
            if (!axis && contains(line, w.open) && !one_value(tag_value(line, w.open, w.close), *w.value)) {
                fail(" Unreadable wavelength or ratio", lines.line_number());
                return;
            }
    }
    if (!axis) {
        fail(" End of file before the 2Theta positions", lines.line_number());
        return;
    }
    // Searches on from the line after the last one read. Called after the axis line, it finds the
    // positions that follow the 2Theta tag and not those of an axis listed before it. The start
    // has to stand on an earlier line than the end.
    auto position = [&](std::string_view open, std::string_view close, const char* what, float& v) {
        while (lines.next(line))
            if (contains(line, open)) {
                if (one_value(tag_value(line, open, close), v)) return true;
                fail(std::string(" Unreadable ") + what, lines.line_number());
                return false;
            }
        fail(std::string(" End of file before the ") + what, lines.line_number());
        return false;
    };
    if (!position("<startPosition>", "</startPosition>", "start position", pattern.xmin)) return;
    if (!position("<endPosition>", "</endPosition>", "end position", pattern.xmax)) return;
    if (scans < 1) {
        fail(" No <intensities unit=\"counts\"> line in the measurement", lines.line_number());
        return;
    }
    // The scans, each added point by point to the sum: all of the first one's length.
    std::vector<float> counts;
    for (int s = 1; s <= scans; ++s) {
        bool found = false;
        while (!found && lines.next(line)) found = contains(line, counts_tag);
        // The first pass counted from the top, but this search begins after the end position. A
        // scan line standing before it was counted and is not found again, which ends here.
        if (!found) {
            fail(" End of file before the intensities of scan " + std::to_string(s), lines.line_number());
            return;
        }
        std::string_view text = tag_value(line, counts_tag, "</intensities>");
        // A null pointer means that the closing tag is not on this line, so the rest of the line
        // is taken. An element closed with nothing in it keeps its empty view and gives zero
        // counts.
        if (text.data() == nullptr) text = line.substr(line.find(counts_tag) + counts_tag.size()); // to the line's end
        counts.clear();
        if (const Read_Result r = count_words(text, counts); r != Read_Result::Ok) {
            fail(r == Read_Result::Non_Finite ? " Value that is not a finite number among the intensities"
                                              : " Unreadable intensities",
                 lines.line_number());
            return;
        }
        for (const float c : counts)
            if (!count_not_negative(c, lines.line_number())) return;
        const int n = static_cast<int>(counts.size());
        // The first scan sets the length and allocates the arrays; each later one must match it.
        if (s == 1) {
            if (n < 2) {
                fail(" Fewer than two counts in the first scan", lines.line_number());
                return;
            }
            int npts = 0;
            // Checks the count against the module's limit before any memory is taken for the
            // pattern.
            if (!checked_count(n, " Fewer than two counts in the first scan", npts, lines.line_number())) return;
            Alloc_Pattern_Arrays(pattern, npts);
            if (pattern_failed()) return;
        } else if (n != pattern.npts) {
            fail(" Scan " + std::to_string(s) + " holds " + std::to_string(n) + " counts, the first " +
                     std::to_string(pattern.npts) + ": scans are added point by point",
                 lines.line_number());
            return;
        }
        // Adds onto what y holds, so it has to be zero after the allocation. Two scans with 100
        // and 120 at a point give 220.
        for (int i = 0; i < n; ++i) pattern.y[static_cast<std::size_t>(i)] += counts[static_cast<std::size_t>(i)];
    }
    const int npts = pattern.npts;
    // The step follows from the positions and the number of counts: 10 to 90 with 4001 counts
    // gives 0.02. The first scan has at least two counts, so the divisor is not zero.
    pattern.step = (pattern.xmax - pattern.xmin) / static_cast<float>(npts - 1);
    for (int i = 0; i < npts; ++i) {
        const auto k = static_cast<std::size_t>(i);
        pattern.x[k] = pattern.xmin + static_cast<float>(i) * pattern.step;
        // Taken from the finished sum, so it has to wait until the last scan has been added.
        pattern.sigma[k] = TSML_Maths::Count_Variance(pattern.y[k]);
    }
    Set_Intensity_Limits(pattern);
}

} // namespace TSML_Diffraction_Patterns
