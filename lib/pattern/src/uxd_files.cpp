// Socabim UXD reader: the keyword header sets the range and the wavelengths; the first data line decides
// the layout (a separator character, or blank-separated words) for the whole data block.
#include "pattern/uxd_files.hpp"

#include <array>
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

const char* const Mode_Error = " Error on Socabim UXD Intensity file, check your mode parameter!";
const char* const Instr_Error = " Error on Socabim UXD Intensity file, check your instr parameter!";

enum class Block { None, Counts, Cps, Theta_Counts, Theta_Cps };

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

bool next_non_blank(Line_Cursor& lines, std::string_view& line) {
    while (lines.next(line, 132))
        if (!blank(line)) return true;
    return false;
}

// One value of the data block; false when the text does not read.
bool one_value(std::string_view text, float& v) { return free_values(text, std::span<float>(&v, 1)) == Read_Result::Ok; }

} // namespace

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

void Read_Pattern_Socabim(std::istream& unit, Diffraction_Pattern& pattern) {
    Reset_Pattern_Error();
    pattern.aux_real = pattern.monitor = pattern.t_sample = pattern.t_setting = 0.0f;
    Line_Cursor lines(unit);
    std::string_view line;
    Block mode = Block::None;
    float step_time = 0.0f;
    int npts = 0;
    bool counted = false;
    while (mode == Block::None) {
        if (!need_line(lines, line, 132, Mode_Error)) return;
        if (blank(line)) continue;
        if (starts_with(line, "_COUNTS")) mode = Block::Counts;
        else if (starts_with(line, "_CPS")) mode = Block::Cps;
        else if (starts_with(line, "_2THETACOUNTS")) mode = Block::Theta_Counts;
        else if (starts_with(line, "_2THETACPS")) mode = Block::Theta_Cps;
        if (mode != Block::None) break;
        float v = 0.0f;
        float* target = nullptr;
        if (starts_with(line, "_2THETA") || starts_with(line, "_START")) target = &pattern.xmin;
        else if (starts_with(line, "_STEPSIZE")) target = &pattern.step;
        else if (starts_with(line, "_STEPTIME")) target = &step_time;
        else if (starts_with(line, "_WL1")) target = &pattern.instrument_constants[0];
        else if (starts_with(line, "_WL2")) target = &pattern.instrument_constants[1];
        else if (starts_with(line, "_WLRATIO")) target = &pattern.instrument_constants[2];
        const bool is_count = starts_with(line, "_STEPCOUNT");
        if (!target && !is_count) continue;
        const Uxd_Heading h = Uxd_Heading_Value(line, v);
        if (h == Uxd_Heading::unreadable) {
            fail(" Error on Socabim UXD Intensity file: unreadable keyword value at line " +
                     std::to_string(lines.line_number()),
                 lines.line_number());
            return;
        }
        if (h == Uxd_Heading::blank) continue;
        if (is_count) {
            // A count below 1 falls back on the room of a scan to 160 degrees.
            counted = v >= 1.0f;
            if (counted && !checked_count(v, " Error in Intensity file, Number of points negative or zero!", npts,
                                          lines.line_number()))
                return;
        } else {
            *target = v;
        }
    }
    const bool angle = mode == Block::Theta_Counts || mode == Block::Theta_Cps;
    const bool rates = mode == Block::Cps || mode == Block::Theta_Cps;
    // Lines after the data keyword that hold "=" are headings, not data.
    if (line.find('=') != std::string_view::npos) {
        if (!next_non_blank(lines, line)) {
            fail(Mode_Error, lines.line_number());
            return;
        }
        if (mode != Block::Cps && line.find('=') != std::string_view::npos && !next_non_blank(lines, line)) {
            fail(Instr_Error, lines.line_number());
            return;
        }
    }
    if (!counted) {
        if (!(pattern.step > 1.0e-6f) || !std::isfinite(pattern.xmin)) {
            fail(" Error in Intensity file, Number of points negative or zero!", lines.line_number());
            return;
        }
        // Room for a scan up to 160 degrees; storage only, the arrays grow to the values read.
        if (!checked_count(std::round((160.0f - pattern.xmin) / pattern.step + 1.0f),
                           " Error in Intensity file, Number of points negative or zero!", npts))
            return;
    }
    if (!next_non_blank(lines, line)) {
        fail(Instr_Error, lines.line_number());
        return;
    }
    char sep = 0;
    if (line.find('\t') != std::string_view::npos) sep = '\t';
    else if (line.find(';') != std::string_view::npos) sep = ';';
    else if (line.find(',') != std::string_view::npos) sep = ',';
    int separators = 0;
    if (sep)
        for (char ch : line) separators += ch == sep;
    lines.back();

    // All values of the block; the arrays are sized once they are known (the room of a declared or
    // estimated count is never allocated for a file that does not hold it).
    std::vector<float> values;
    // A record is read to 132 characters, so it holds at most 66 values.
    std::array<std::string, 66> words;
    for (auto& w : words) w.assign(20, ' ');
    std::vector<float> row;
    bool more = true;
    while (more && lines.next(line, 132)) {
        if (blank(line)) continue;
        // The next heading ends the data; any other line must read, as in the engine's reader: a count
        // that does not read is never the end of the data.
        if (const auto f = line.find_first_not_of(" \t"); line[f] == '_' || line[f] == ';') break;
        if (!sep) {
            int nw = 0;
            TSML_Text_Tools::Split_Words(line, words, nw);
            if (nw < 1 || nw > static_cast<int>(words.size())) {
                fail(Instr_Error, lines.line_number());
                return;
            }
            row.assign(static_cast<std::size_t>(nw), 0.0f);
            bool ok = true;
            for (int i = 0; i < nw && ok; ++i) ok = one_value(words[static_cast<std::size_t>(i)], row[static_cast<std::size_t>(i)]);
            if (!ok) {
                fail(" Error on Socabim UXD Intensity file: unreadable count at line " + std::to_string(lines.line_number()),
                     lines.line_number());
                return;
            }
            values.insert(values.end(), row.begin() + (angle ? 1 : 0), row.end());
            continue;
        }
        std::string_view rest = line;
        float v = 0.0f;
        if (angle) {
            const auto p = rest.find(sep);
            if (p == std::string_view::npos || !one_value(rest.substr(0, p), v)) break;
            rest = rest.substr(p + 1);
        }
        if (separators >= 2) {
            for (int i = 0; i < separators; ++i) {
                const auto p = rest.find(sep);
                if (p == std::string_view::npos || !one_value(rest.substr(0, p), v)) break;
                values.push_back(v);
                rest = rest.substr(p + 1);
            }
        }
        if (one_value(rest, v)) values.push_back(v);
        else more = false;
        if (!more && !blank(rest)) {
            fail(" Error on Socabim UXD Intensity file: unreadable count at line " + std::to_string(lines.line_number()),
                 lines.line_number());
            return;
        }
    }
    if (!counted && values.size() > static_cast<std::size_t>(point_limit)) {
        fail(" Error in Intensity file, Number of points too large!", lines.line_number());
        return;
    }
    int n = static_cast<int>(values.size());
    bool surplus = false;
    if (counted && n > npts) {
        n = npts;
        surplus = true;
    }
    Alloc_Pattern_Arrays(pattern, n > 0 ? n : 1);
    if (pattern_failed()) return;
    if (n < 1) shrink_arrays(pattern, 0);
    for (int i = 0; i < n; ++i) pattern.y[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i)];
    pattern.xmax = pattern.xmin + static_cast<float>(n - 1) * pattern.step;
    // Count rates without a step time are taken as counted for one second.
    const float t = rates && step_time > 0.0f ? step_time : 1.0f;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        pattern.sigma[k] = TSML_Maths::Count_Variance(pattern.y[k]) / (rates ? t : 1.0f);
        pattern.x[k] = pattern.xmin + static_cast<float>(i) * pattern.step;
    }
    Set_Intensity_Limits(pattern);
    if (surplus) fail(" Error in Intensity file: more counts than _STEPCOUNT", lines.line_number());
    else if (counted && n < npts) fail(" Error in Intensity file: fewer counts than _STEPCOUNT", lines.line_number());
}

} // namespace TSML_Diffraction_Patterns
