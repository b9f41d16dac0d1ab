// Socabim UXD reader: the keyword header sets the range and the wavelengths; the first data line decides
// the layout (a separator character, or blank-separated words) for the whole data block.
#include "pattern/uxd_files.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "math/checked.hpp"
#include "math/measured_variances.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "reader_input.hpp"

namespace TSML_Diffraction_Patterns {

using namespace reader_input;

namespace {

// None lasts until a data keyword is met. The two Theta kinds have an angle before the intensities
// of a line, and the two Cps kinds hold rates instead of counts.
enum class Block { None, Counts, Cps, Theta_Counts, Theta_Cps };

// One value of the data block; false when the text does not read.
bool one_value(std::string_view text, float& v) { return free_values(text, std::span<float>(&v, 1)) == Read_Result::Ok; }

} // namespace

// Takes the first word after the "=", ended by a blank, tab, CR, comma or semicolon: "_WL1 =
// 1.5406 ; x" gives 1.5406. Nothing after the sign is blank, which the reader passes over; no sign
// at all, or a word that is no number, is unreadable, which it refuses.
Uxd_Heading Uxd_Heading_Value(std::string_view line, float& v) {
    const auto e = line.find('=');
    if (e == std::string_view::npos) return Uxd_Heading::unreadable;
    std::string_view rest = line.substr(e + 1);
    const std::size_t b = rest.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return Uxd_Heading::blank;
    rest.remove_prefix(b);
    const std::string_view word = rest.substr(0, rest.find_first_of(" \t\r,;"));
    return TSML_Text_Tools::Read_Number_Field(word, v) ? Uxd_Heading::value : Uxd_Heading::unreadable;
}

void Read_Pattern_Socabim(std::istream& unit, Diffraction_Pattern& pattern, Uxd_Reading* reading) {
    Reset_Pattern_Error();
    Uxd_Reading own;
    Uxd_Reading& r = reading ? *reading : own;
    // Only the results of an earlier read are cleared. start and step are input as well: they are
    // the caller's values for a file whose heading gives none, and go into the pattern just below.
    r.heading.clear();
    r.announced = r.announced_line = 0;
    r.start_given = r.step_given = r.tsamp_given = false;
    pattern.aux_real = pattern.monitor = pattern.t_sample = pattern.t_setting = 0.0f;
    pattern.xmin = r.start;
    pattern.step = r.step;
    Line_Cursor lines(unit);
    std::string_view line;
    Block mode = Block::None;
    float step_time = 1.0f; // count rates without a step time are taken as counted for 1 s
    while (mode == Block::None) {
        if (!lines.next(line)) {
            fail(" End of file before the data section", lines.line_number());
            return;
        }
        // Each line read by this loop is kept, the data keyword's line included, before anything
        // on it is interpreted.
        r.heading.emplace_back(line);
        if (!Heading_Tsamp(line, lines.line_number(), pattern.t_sample, r.tsamp_given)) return;
        // The setting temperature follows the sample temperature once a heading line has given
        // one.
        if (r.tsamp_given) pattern.t_setting = pattern.t_sample;
        if (starts_with(line, "_COUNTS")) mode = Block::Counts;
        else if (starts_with(line, "_CPS")) mode = Block::Cps;
        else if (starts_with(line, "_2THETACOUNTS")) mode = Block::Theta_Counts;
        else if (starts_with(line, "_2THETACPS")) mode = Block::Theta_Cps;
        // Leaves before the value keywords are tried. "_2THETACOUNTS" also starts with "_2THETA"
        // and would otherwise be taken for a start angle.
        if (mode != Block::None) break;
        float v = 0.0f;
        float* target = nullptr;
        bool* given = nullptr;
        // Three keywords set the same start angle, so the last one in the heading that holds a
        // value counts.
        if (starts_with(line, "_2THETA") || starts_with(line, "2THETA ") || starts_with(line, "_START"))
            target = &pattern.xmin, given = &r.start_given;
        else if (starts_with(line, "_STEPSIZE")) target = &pattern.step, given = &r.step_given;
        else if (starts_with(line, "_STEPTIME")) target = &step_time;
        else if (starts_with(line, "_WL1")) target = &pattern.instrument_constants[0];
        else if (starts_with(line, "_WL2")) target = &pattern.instrument_constants[1];
        else if (starts_with(line, "_WLRATIO")) target = &pattern.instrument_constants[2];
        const bool is_count = starts_with(line, "_STEPCOUNT");
        // A line with no known keyword asks for no value and stays only in the recorded heading.
        if (!target && !is_count) continue;
        const Uxd_Heading h = Uxd_Heading_Value(line, v);
        if (h == Uxd_Heading::unreadable) {
            fail(" Unreadable value of a heading line", lines.line_number());
            return;
        }
        // A keyword without a value leaves the default or the earlier value in place, and its
        // given flag is not set.
        if (h == Uxd_Heading::blank) continue;
        if (is_count) {
            // Written as a negated comparison so that NaN is caught too. The cap keeps the
            // conversion to int below in range; 3e9 becomes 2000000000.
            if (!(v < 2.0e9f)) v = 2.0e9f;
            // Anything below 1 becomes 0, which means that no number of points was announced and
            // switches off the comparison after the data.
            r.announced = v >= 1.0f ? static_cast<int>(v) : 0;
            r.announced_line = lines.line_number();
        } else {
            *target = v;
            if (given) *given = true;
        }
    }
    const bool angle = mode == Block::Theta_Counts || mode == Block::Theta_Cps;
    const bool rates = mode == Block::Cps || mode == Block::Theta_Cps;
    // A data keyword holding "=" is followed by one more heading line.
    if (line.find('=') != std::string_view::npos && !lines.next(line)) {
        fail(" End of file before the data section", lines.line_number());
        return;
    }
    // Read ahead only to find the separator; the step back below returns the line to the data
    // loop.
    if (!lines.next(line)) {
        fail(" End of file before the first data line", lines.line_number());
        return;
    }
    // Tab comes before semicolon and semicolon before comma, wherever they stand on the line.
    // "10.00;523" gives a semicolon; with none of the three, sep stays 0 and the words are split
    // at blanks.
    char sep = 0;
    for (const char c : {'\t', ';', ','})
        if (line.find(c) != std::string_view::npos) {
            sep = c;
            break;
        }
    lines.back();

    // Every value of a line is stored. The data end at the end of the file, at blank lines that end it or
    // at the next heading ("_" or ";" first); any other line that does not read is refused, as is a count
    // below zero (no detector counts so): points after it would be lost.
    std::vector<float> values;
    std::vector<std::string_view> fields;
    int blank_line = 0;
    while (lines.next(line)) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos) {
            // Only the first blank line is remembered. It becomes an error if data follow, while
            // blank lines at the end of the data do no harm.
            if (blank_line == 0) blank_line = lines.line_number();
            continue;
        }
        if (line[first] == '_' || line[first] == ';') break;
        if (blank_line != 0) {
            fail(" Blank line among the intensities", blank_line);
            return;
        }
        fields.clear();
        if (sep != 0) {
            // Each separator ends a field, so neighbouring separators give an empty field between
            // them, which is refused as unreadable instead of shifting the values after it.
            for (std::size_t i = 0;;) {
                const std::size_t j = line.find(sep, i);
                fields.push_back(line.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
                if (j == std::string_view::npos) break;
                i = j + 1;
            }
        } else {
            // Runs of blanks count as one gap here, so no empty field arises. The last word has no
            // blank after it, and the min turns "not found" into the line's end.
            for (std::size_t i = line.find_first_not_of(" \r"); i != std::string_view::npos;
                 i = line.find_first_not_of(" \r", i)) {
                const std::size_t j = std::min(line.find_first_of(" \r", i), line.size());
                fields.push_back(line.substr(i, j - i));
                i = j;
            }
        }
        // Index of the first intensity. With an angle, "10.00 523 530" stores 523 and 530 as two
        // successive points.
        std::size_t f = angle ? 1 : 0;
        if (fields.size() <= f) {
            fail(" Line without its intensity", lines.line_number());
            return;
        }
        float v = 0.0f;
        // The angle has to be readable, but its value is not used: the abscissae come from the
        // start and the step.
        if (angle && !one_value(fields[0], v)) {
            fail(" Unreadable angle", lines.line_number());
            return;
        }
        for (; f < fields.size(); ++f) {
            if (!one_value(fields[f], v)) {
                fail(" Unreadable intensity", lines.line_number());
                return;
            }
            if (!count_not_negative(v, lines.line_number())) return;
            // Tested before each value is added, so a long file cannot make the list grow past the
            // limit.
            if (values.size() >= static_cast<std::size_t>(point_limit)) {
                fail(" Error in Intensity file, Number of points too large!", lines.line_number());
                return;
            }
            values.push_back(v);
        }
    }
    const int n = static_cast<int>(values.size());
    if (n < 2) {
        fail(" Fewer than two intensities in the data section", lines.line_number());
        return;
    }
    // Compares the values stored, not the lines read, since a line can hold several.
    if (r.announced > 0 && n != r.announced) {
        fail(" The heading announces " + std::to_string(r.announced) + " points (_STEPCOUNT), the data hold " +
                 std::to_string(n),
             lines.line_number());
        return;
    }
    // Zero is caught by the first test, infinity and NaN by the second. The step may still be the
    // caller's if the heading gave none.
    if (!(pattern.step != 0.0f) || !std::isfinite(pattern.step)) {
        fail(" Zero step of a UXD file", lines.line_number());
        return;
    }
    Alloc_Pattern_Arrays(pattern, n);
    if (pattern_failed()) return;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Rates are turned back into counts first, because the variance below belongs to the
        // counts: 50 per second over 2 s gives 100, and the variance is taken from 100.
        pattern.y[k] = rates ? values[k] * step_time : values[k];
        pattern.sigma[k] = TSML_Maths::Count_Variance(pattern.y[k]);
        pattern.x[k] = pattern.xmin + static_cast<float>(i) * pattern.step;
    }
    // The end of the range follows from the number of values found: start 10, step 0.02 and 4001
    // values give 90.
    pattern.xmax = pattern.xmin + static_cast<float>(n - 1) * pattern.step;
    Set_Intensity_Limits(pattern);
}

} // namespace TSML_Diffraction_Patterns
