// CSV and JCP export readers. Both keep the wavelengths and their ratio in instrument_constants and the
// magnitudes of the intensities as variances; neither stores a value beyond the points declared.
#include "pattern/csv_jcp_files.hpp"

#include <cmath>

#include "math/fixed_text.hpp"
#include "math/measured_variances.hpp"
#include "math/xysigma_points.hpp"
#include "reader_input.hpp"

namespace TSML_Diffraction_Patterns {

using namespace reader_input;

namespace {

// Both readers call this before their first line. It clears the error left by an earlier read and
// the conditions that no heading line here sets. The wavelengths, limits and step are not touched,
// so they keep what the caller's pattern held until their own heading line is read.
void start_export(Diffraction_Pattern& p) {
    Reset_Pattern_Error();
    p.constant_step = false;
    p.aux_real = p.monitor = p.t_sample = p.t_setting = 0.0f;
}

// Treats the float as a span of one. Every result but Ok becomes false, so a non-finite heading
// value is reported as unreadable, just like a malformed one.
bool one_value(std::string_view text, float& v) { return free_values(text, std::span<float>(&v, 1)) == Read_Result::Ok; }

} // namespace

// Works in two phases: heading lines in any order up to the section line, then one row per
// announced point. Any failure returns at once with the error set and the pattern partly filled,
// so callers must look at the error before using it.
void Read_Pattern_Csv(std::istream& unit, Diffraction_Pattern& pattern, Export_Reading* reading_out) {
    Export_Reading own;
    // A null reading_out falls back to the local object, so the headings can be recorded below
    // without testing the pointer.
    Export_Reading& reading = reading_out ? *reading_out : own;
    // Empties an object reused from an earlier read; the headings are appended and would otherwise
    // follow the old ones.
    reading = Export_Reading{};
    start_export(pattern);
    Line_Cursor lines(unit);
    using Item = Export_Heading_Line::Item;
    std::string_view line;
    int npts = 0;
    for (;;) {
        if (!lines.next(line, 180)) {
            fail(" End of file before [Scan points]", lines.line_number());
            return;
        }
        if (starts_with(line, "[Scan points]")) break;
        Export_Heading_Line h;
        bool ok = true;
        if (starts_with(line, "Title 1")) {
            h.item = Item::title;
            set_text(pattern.title, columns(line, 8, 180));
            h.text = Tessera::trim(std::string(columns(line, 8, 132)));
        } else if (starts_with(line, "K-Alpha1 wavelength")) {
            h.item = Item::alpha1;
            // Columns count from 1 with both ends included: the key fills 19 columns, the
            // separator is column 20 and the number starts at 21. The other numeric keys skip one
            // separator in the same way.
            ok = one_value(columns(line, 21, 180), h.a);
            pattern.instrument_constants[0] = h.a;
        } else if (starts_with(line, "K-Alpha2 wavelength")) {
            h.item = Item::alpha2;
            ok = one_value(columns(line, 21, 180), h.a);
            pattern.instrument_constants[1] = h.a;
        } else if (starts_with(line, "Ratio K-Alpha2/K-Alpha1")) {
            h.item = Item::ratio;
            ok = one_value(columns(line, 25, 180), h.a);
            pattern.instrument_constants[2] = h.a;
        } else if (starts_with(line, "Data angle range")) {
            h.item = Item::range;
            float r[2] = {0, 0};
            ok = free_values(columns(line, 18, 180), r) == Read_Result::Ok;
            h.a = pattern.xmin = r[0];
            h.b = pattern.xmax = r[1];
        } else if (starts_with(line, "Scan step size")) {
            h.item = Item::step;
            ok = one_value(columns(line, 16, 180), h.a);
            pattern.step = h.a;
        } else if (starts_with(line, "No. of points")) {
            h.item = Item::points;
            float n = 0.0f;
            ok = one_value(columns(line, 15, 180), n);
            // Far beyond any pattern: kept finite so that the count check refuses it.
            h.count = npts = !(n < 2.0e9f) ? 2000000000 : !(n > -2.0e9f) ? 0 : static_cast<int>(n);
        } else {
            // Unknown lines leave here, before the ok test and the recording, so they neither fail
            // the read nor appear in reading.heading.
            continue;
        }
        if (!ok) {
            fail(" Unreadable value of a heading line", lines.line_number());
            return;
        }
        // Recorded only after its value was read, so the heading list never holds the line that
        // stopped the read.
        reading.heading.push_back(std::move(h));
    }
    // The count is judged at the section line because the points line may be absent; npts is then
    // still 0 and is refused here.
    const int points_line = lines.line_number();
    if (npts < 2) {
        fail(" Fewer than two points announced (No. of points)", points_line);
        return;
    }
    // Must come before the allocation, so that a count clamped to 2000000000 is refused rather
    // than allocated.
    if (!checked_count(npts, " Fewer than two points announced (No. of points)", npts, points_line)) return;
    if (!lines.next(line, 180)) { // the column headings
        fail(" End of file after 0 of " + std::to_string(npts) + " points", lines.line_number());
        return;
    }
    Alloc_Pattern_Arrays(pattern, npts);
    if (pattern_failed()) return;
    // Exactly the points announced, an angle and a count a row (a comma or blanks between them).
    for (int i = 0; i < npts; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!lines.next(line, 180)) {
            fail(" End of file after " + std::to_string(i) + " of " + std::to_string(npts) + " points", lines.line_number());
            return;
        }
        float v[2] = {0, 0};
        Read_Result r = Read_Result::Ok;
        // With a comma each side must yield its own value: "10.02, 153" gives 10.02 and 153. The
        // right side is read only if the left was good, so the first fault is the one reported.
        const auto comma = line.find(',');
        if (comma != std::string_view::npos) {
            r = free_values(line.substr(0, comma), std::span<float>(v, 1));
            if (r == Read_Result::Ok) r = free_values(line.substr(comma + 1), std::span<float>(v + 1, 1));
        } else {
            r = free_values(line, v);
        }
        if (r != Read_Result::Ok) {
            fail(r == Read_Result::Non_Finite ? " Value that is not a finite number among the points" : " Unreadable point",
                 lines.line_number());
            return;
        }
        // The first row has no predecessor and passes null, which also keeps k - 1 from wrapping
        // at 0. An abscissa is stored only after this check, so each row is compared with one
        // already accepted.
        if (const std::string why = TSML_Maths::Abscissa_Order_Fault(i > 0 ? &pattern.x[k - 1] : nullptr, v[0]);
            !why.empty()) {
            fail(" " + why, lines.line_number());
            return;
        }
        if (!count_not_negative(v[1], lines.line_number())) return;
        pattern.x[k] = v[0];
        pattern.y[k] = v[1];
        pattern.sigma[k] = TSML_Maths::Count_Variance(v[1]);
    }
    Set_Intensity_Limits(pattern);
}

// The data block is read inside the heading loop, so headings may also follow it. The variances
// wait until the end line has been reached.
void Read_Pattern_Jcp(std::istream& unit, Diffraction_Pattern& pattern, Export_Reading* reading_out) {
    Export_Reading own;
    Export_Reading& reading = reading_out ? *reading_out : own;
    reading = Export_Reading{};
    start_export(pattern);
    Line_Cursor lines(unit);
    using Item = Export_Heading_Line::Item;
    // The abscissa takes columns 1 to 9, column 10 is skipped, and five counts of 11 columns each
    // start at column 11. The blank check further down relies on the same layout.
    static const Tessera::Read_Format_Plan plan("(F9.3,1X,5F11.3)");
    std::string_view line;
    int npts = 0;
    bool have_count = false, have_step = false, have_data = false, first = true;
    for (;;) {
        if (!lines.next(line, 132)) {
            fail(" End of file before ## END=", lines.line_number());
            return;
        }
        // The pattern title is the whole first line, whatever it holds; a title heading only goes
        // into the reading.
        if (first) set_text(pattern.title, line);
        first = false;
        if (starts_with(line, "## END=")) break;
        Export_Heading_Line h;
        bool ok = true;
        if (starts_with(line, "## TITLE=")) {
            h.item = Item::title;
            h.text = Tessera::trim(std::string(columns(line, 10, 132)));
        } else if (starts_with(line, "##$WAVELENGTH ALPHA1=")) {
            h.item = Item::alpha1;
            ok = one_value(columns(line, 22, 132), h.a);
            pattern.instrument_constants[0] = h.a;
        } else if (starts_with(line, "##$WAVELENGTH ALPHA2=")) {
            h.item = Item::alpha2;
            ok = one_value(columns(line, 22, 132), h.a);
            pattern.instrument_constants[1] = h.a;
        } else if (starts_with(line, "##$INTENSITY RATIO ALPHA2/ALPHA1=")) {
            h.item = Item::ratio;
            ok = one_value(columns(line, 34, 132), h.a);
            pattern.instrument_constants[2] = h.a;
        } else if (starts_with(line, "## FIRSTX=")) {
            h.item = Item::first;
            ok = one_value(columns(line, 11, 132), h.a);
            pattern.xmin = h.a;
        } else if (starts_with(line, "## LASTX=") && columns(line, 10, 10) == " ") {
            // Column 10 must be blank for the line to count; otherwise it falls through to the
            // unknown lines and is ignored.
            h.item = Item::last;
            ok = one_value(columns(line, 11, 132), h.a);
            pattern.xmax = h.a;
        } else if (starts_with(line, "## DELTAX=")) {
            h.item = Item::step;
            ok = one_value(columns(line, 11, 132), h.a);
            pattern.step = h.a;
            have_step = ok;
        } else if (starts_with(line, "## NPOINTS=")) {
            h.item = Item::points;
            float n = 0.0f;
            ok = one_value(columns(line, 12, 132), n);
            // Far beyond any pattern: kept finite so that the count check refuses it.
            h.count = npts = !(n < 2.0e9f) ? 2000000000 : !(n > -2.0e9f) ? 0 : static_cast<int>(n);
            have_count = ok;
        } else if (starts_with(line, "## XYDATA= X++<Y..Y>")) {
            // The count sizes the arrays and the step builds the abscissae, so both must be known
            // before the data. If both are missing, the points line is the one named.
            if (!have_count || !have_step) {
                fail(have_count ? " No DELTAX line before XYDATA" : " No NPOINTS line before XYDATA", lines.line_number());
                return;
            }
            if (npts < 2) {
                fail(" Fewer than two points announced (NPOINTS)", lines.line_number());
                return;
            }
            if (!checked_count(npts, " Fewer than two points announced (NPOINTS)", npts, lines.line_number())) return;
            Alloc_Pattern_Arrays(pattern, npts);
            if (pattern_failed()) return;
            have_data = true;
            // Five counts a line after the line's abscissa, exactly the points announced; the abscissae
            // step from each line's own first one.
            for (int j = 0; j < npts; j += 5) {
                // A line starting with ## here means the block stopped short of the announced
                // points; without this test it would be taken for data.
                if (!lines.next(line, 132) || starts_with(line, "##")) {
                    fail(" End of the data after " + std::to_string(j) + " of " + std::to_string(npts) + " points",
                         lines.line_number());
                    return;
                }
                // The last line may be short: with 12 points, j = 10 leaves m = 2, and only two
                // count fields are checked and read.
                const int m = npts - j < 5 ? npts - j : 5;
                // A count field of blanks would read as 0: a point that lost its count.
                for (int k = 0; k < m; ++k)
                    if (right_trim(columns(line, 11 + 11 * k, 21 + 11 * k)).empty()) {
                        // Points are numbered from 1: the third field of the second line has j = 5
                        // and k = 2, so point 8 is reported.
                        fail(" Count missing at point " + std::to_string(j + k + 1), lines.line_number());
                        return;
                    }
                float x0 = 0.0f, v[5] = {0, 0, 0, 0, 0};
                // The targets follow the order of the format, abscissa first and then m counts.
                // They point at this line's locals, so the list is rebuilt for each line.
                std::vector<Tessera::Read_Target> t{&x0};
                for (int k = 0; k < m; ++k) t.emplace_back(&v[k]);
                if (const Read_Result r = fixed_record(line, plan, t); r != Read_Result::Ok) {
                    fail(r == Read_Result::Non_Finite ? " Value that is not a finite number among the intensities"
                                                      : " Unreadable data line",
                         lines.line_number());
                    return;
                }
                // All counts of the line are checked before any is stored.
                for (int k = 0; k < m; ++k)
                    if (!count_not_negative(v[k], lines.line_number())) return;
                for (int k = 0; k < m; ++k) {
                    pattern.y[static_cast<std::size_t>(j + k)] = v[k];
                    // Multiplying from the line's own abscissa keeps rounding from building up
                    // across lines: x0 = 10.1 and step 0.02 give 10.16 at k = 3.
                    pattern.x[static_cast<std::size_t>(j + k)] = x0 + static_cast<float>(k) * pattern.step;
                }
            }
            // Skips the recording below, since the data block is not a heading.
            continue;
        } else {
            continue;
        }
        if (!ok) {
            fail(" Unreadable value of a heading line", lines.line_number());
            return;
        }
        reading.heading.push_back(std::move(h));
    }
    // An end line can arrive without any data block, and the arrays would then not have been
    // allocated by this read.
    if (!have_data) {
        fail(" No XYDATA part", lines.line_number());
        return;
    }
    // Uses the pattern's own count because the local npts changes if another points line follows
    // the data.
    for (int k = 0; k < pattern.npts; ++k)
        pattern.sigma[static_cast<std::size_t>(k)] = TSML_Maths::Count_Variance(pattern.y[static_cast<std::size_t>(k)]);
    Set_Intensity_Limits(pattern);
}

} // namespace TSML_Diffraction_Patterns
