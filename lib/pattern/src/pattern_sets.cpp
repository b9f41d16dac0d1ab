// Pattern sets: the file opened once, every record named after it, and the ISIS multi-bank reader (bank
// line counts first, then the header with the intensity factor, then each bank's TOF, intensity and
// sigma lines; RALF files give counts per microsecond of each time bin).
#include "pattern/pattern_sets.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/measured_variances.hpp"
#include "math/text_basics.hpp"
#include "pattern/read_by_mode.hpp"
#include "reader_input.hpp"

namespace TSML_Diffraction_Patterns {

using namespace reader_input;

namespace {

const char* const Instr_Error = " Error in Intensity file, check your instr parameter!";
const char* const Data_Error = " Error reading an ISIS profile DATA file";

bool bank_start(std::string_view line) { return starts_with(left_trim(line), "BANK"); }

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// One bank's data lines into p (room for its line count); false with the error set.
bool read_bank(Line_Cursor& lines, Diffraction_Pattern& p, int room, float factor, bool ralf) {
    std::string_view line;
    int j = 0;
    double variance_sum = 0.0;
    bool in_bank = true;
    for (int reads = 0; reads <= room && in_bank; ++reads) {
        if (!lines.next(line, 132)) break;
        if (bank_start(line)) break;
        if (starts_with(line, "!") || starts_with(line, "#")) continue;
        if (ralf && blank(line)) {
            in_bank = false;
            break;
        }
        float v[3] = {0, 0, 0};
        const Read_Result r = free_values(line, v);
        if (r != Read_Result::Ok || j >= room) {
            read_failure(r == Read_Result::Ok ? Read_Result::Bad : r, lines, Data_Error);
            return false;
        }
        if (std::fabs(v[0]) < 0.1f && v[1] < 0.1f && v[2] < 0.1f) {
            in_bank = false;
            break;
        }
        const auto k = static_cast<std::size_t>(j);
        p.x[k] = v[0];
        p.y[k] = v[1] * factor;
        const float s = factor * v[2];
        const float var = s * s;
        variance_sum += var;
        p.sigma[k] = var; // a sigma of 0 is filled after the read
        ++j;
    }
    if (!in_bank) {
        // What follows the end of a bank up to the next BANK line is not data.
        while (lines.next(line, 132))
            if (bank_start(line)) break;
    }
    int npts = j;
    if (ralf) {
        for (int i = 0; i + 1 < j; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const float d = p.x[k + 1] - p.x[k];
            if (!(d > 0.0f)) {
                fail(" Error in Intensity file: zero channel width", lines.line_number());
                return false;
            }
            p.y[k] /= d;
            p.sigma[k] /= d * d;
        }
        npts = j - 1;
    }
    if (npts < 1) {
        fail(Instr_Error, lines.line_number());
        return false;
    }
    shrink_arrays(p, npts);
    p.xmin = p.x[0];
    p.xmax = p.x[static_cast<std::size_t>(npts - 1)];
    p.step = npts > 1 ? (p.x[static_cast<std::size_t>(j - 1)] - p.x[0]) / static_cast<float>(npts - 1) : 0.0f;
    if (!(variance_sum > 0.0)) // no sigmas: counts
        for (int i = 0; i < npts; ++i)
            p.sigma[static_cast<std::size_t>(i)] = TSML_Maths::Count_Variance(p.y[static_cast<std::size_t>(i)]);
    Fill_Pattern_Variances(p);
    Set_Intensity_Limits(p);
    return true;
}

} // namespace

void Read_Pattern_Isis(std::istream& unit, std::span<Diffraction_Pattern> patterns, int& count) {
    Reset_Pattern_Error();
    Line_Cursor lines(unit);
    std::string_view line;
    std::vector<int> bank_lines;
    while (lines.next(line, 120)) {
        if (bank_start(line)) bank_lines.push_back(0);
        else if (!bank_lines.empty()) ++bank_lines.back();
    }
    lines.rewind();
    for (auto& p : patterns) {
        p.constant_step = false;
        p.t_sample = p.t_setting = p.aux_real = p.monitor = 0.0f;
    }
    const int banks = static_cast<int>(bank_lines.size());
    const int capacity = std::min<int>(count, static_cast<int>(patterns.size()));
    if (capacity < 1 || capacity < banks) {
        count = 0;
        fail(" Error in Intensity file, wrong number of patterns !", lines.line_number());
        return;
    }
    count = 0;
    if (banks < 1) {
        fail(Instr_Error, lines.line_number());
        return;
    }
    for (int k = 0; k < banks; ++k) {
        Alloc_Pattern_Arrays(patterns[static_cast<std::size_t>(k)], std::max(1, bank_lines[static_cast<std::size_t>(k)]));
        if (pattern_failed()) return;
    }
    // Header: the title, the intensity factor and whether the bins are RALF bins.
    float factor = 1000.0f;
    bool ralf = false, first = true, found = false;
    while (lines.next(line, 120)) {
        if (first) set_text(patterns[0].title, line);
        first = false;
        if (starts_with(line, "BANK")) {
            ralf = line.find("RALF") != std::string_view::npos;
            found = true;
            break;
        }
        const auto f = line.find("fac_y");
        if (f != std::string_view::npos &&
            free_values(line.substr(f + 5), std::span<float>(&factor, 1)) != Read_Result::Ok) {
            fail(Instr_Error, lines.line_number());
            return;
        }
    }
    if (!found) {
        fail(Instr_Error, lines.line_number());
        return;
    }
    for (int k = 0; k < banks; ++k) {
        Diffraction_Pattern& p = patterns[static_cast<std::size_t>(k)];
        if (k > 0) p.title = patterns[0].title;
        if (!read_bank(lines, p, static_cast<int>(p.x.size()), factor, ralf)) return;
        count = k + 1;
    }
}

namespace {

// Opens the set's file and names every record after it; false with the error set.
bool open_set(std::string_view filename, std::span<Diffraction_Pattern> patterns, std::ifstream& in) {
    Reset_Pattern_Error();
    const std::string name(filename);
    std::error_code ec;
    if (!std::filesystem::exists(name, ec)) {
        fail(" The file " + name + " doesn't exist");
        return false;
    }
    in.open(name, std::ios::binary);
    if (!in) {
        fail(" Error opening the file " + name);
        return false;
    }
    for (auto& p : patterns) Split_Pattern_File_Name(filename, p.file_path, p.file_name);
    return true;
}

} // namespace

void Read_Pattern_Set(std::string_view filename, std::span<Diffraction_Pattern> patterns, int& count) {
    std::ifstream in;
    if (open_set(filename, patterns, in)) count = 0;
}

void Read_Pattern_Set(std::string_view filename, std::span<Diffraction_Pattern> patterns, int& count,
                      std::string_view mode) {
    std::ifstream in;
    if (!open_set(filename, patterns, in)) return;
    const std::string key = TSML_Text_Tools::Upper_Case(mode);
    if (Tessera::fixed_equal(key, "ISIS")) {
        Read_Pattern_Isis(in, patterns, count);
        for (auto& p : patterns) {
            p.radiation = "neutrons_tof";
            p.scattering_variable = "TOF";
            p.legend_x = "TOF (micro-seconds)";
            p.legend_y = "Intensity (arb. units)";
            p.instrument = " 14  - " + std::string(mode);
        }
    } else if (Tessera::fixed_equal(key, "XYSIGMA") || Tessera::fixed_equal(key, "GSAS")) {
        count = 0;
        fail(" Mode not supported for pattern sets: " + std::string(mode));
    } else {
        count = 0;
        fail("Invalid Mode");
    }
}

} // namespace TSML_Diffraction_Patterns
