// Pattern sets: the file opened once, every record named after it, and the ISIS multi-bank reader (the
// one reader of the format: crvk reads its banks one by one through Read_Isis_Bank, quintaro all of them
// through Read_Pattern_Isis).
#include "pattern/pattern_sets.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_read.hpp"
#include "math/free_values.hpp"
#include "math/measured_variances.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "math/xysigma_points.hpp"
#include "pattern/read_by_mode.hpp"
#include "reader_input.hpp"

namespace TSML_Diffraction_Patterns {

using namespace reader_input;

namespace {

// Turns the time-of-flight banks of one text stream into pattern records, with read_isis_bank
// doing the work for both public readers. Its points are gathered in local vectors until the next
// BANK line, which is handed back to the cursor for the following bank. Isis_Reading carries state
// from bank to bank: fac_y and the RALF setting are settled by the first heading and hold for
// later banks, whose call must have bank_first set. A refusal stores its text and line in the
// shared error state and returns false.
bool bank_line(std::string_view line) { return starts_with(line, "BANK"); }

bool blank(std::string_view s) { return s.find_first_not_of(" \t\r") == std::string_view::npos; }

// The first word of a line that does not read as a value, quoted for the refusal.
std::string unreadable(std::string_view line) {
    // Each word is tried alone, and the first that does not give exactly one value is quoted, cut
    // to 40 characters: 12.5 abc 3 names abc.
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ',')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != ',') ++j;
        if (j == i) break;
        const std::string_view w = line.substr(i, j - i);
        float v = 0.0f;
        if (TSML_Text_Tools::Free_Format_Values(w, &v, 1) != 1) return "Unreadable value '" + std::string(w.substr(0, 40)) + "'";
        i = j;
    }
    return "Unreadable value";
}

bool refuse(std::string_view text, int line) {
    fail(text, line);
    return false;
}

// The first value after a keyword at `at` of the line.
bool value_after(std::string_view line, std::size_t at, float& v) {
    return Tessera::read_list(line.substr(at), {&v}).ok();
}

// The title and the heading lines up to the first BANK line (kept in the heading); false with the error set.
bool read_heading(Line_Cursor& lines, Diffraction_Pattern& p, Isis_Reading& r) {
    std::string_view line;
    if (!lines.next(line)) return refuse("End of file reading the title", lines.line_number());
    r.heading.emplace_back(line);
    set_text(p.title, line);
    const std::string title = Tessera::trim(line.substr(0, std::min<std::size_t>(line.size(), 132)));
    // The temperature is taken between the first T= and the last K: in "Ni T=300 K" at is 3 and
    // kel is 9, so the 4 characters from position 5 are read and give 300. A title that does not
    // read so is no error.
    const auto at = title.find("T=");
    const auto kel = title.rfind('K');
    if (at != std::string::npos && kel != std::string::npos && kel > at + 2) {
        float v = 0.0f;
        if (Tessera::read_list(title.substr(at + 2, std::min<std::size_t>(kel - at - 2, 11)), {&v}).ok()) {
            r.title_temperature = v;
            p.t_sample = v;
            r.tsamp_given = true;
        }
    }
    // Kept across lines, because the run number is found behind the instrument's name: with ABC
    // from the Instrument line, ABC1234 gives 1234. A run line that comes before the instrument is
    // known is passed over.
    std::string instrument;
    for (;;) {
        if (!lines.next(line)) return refuse("End of file reading the header (no BANK line)", lines.line_number());
        if (bank_line(line)) break;
        const int n = lines.line_number();
        std::size_t i;
        if ((i = line.find("fac_y")) != std::string_view::npos && !value_after(line, i + 5, r.fac_y))
            return refuse("Unreadable value after fac_y", n);
        if ((i = line.find("Instrument:")) != std::string_view::npos)
            instrument = Tessera::trim(Tessera::adjustl(line.substr(i + 11)));
        if (line.find("Run number :") != std::string_view::npos && !instrument.empty() &&
            (i = line.find(instrument)) != std::string_view::npos) {
            if (!Tessera::read_list(line.substr(i + instrument.size()), {&r.run_number}).ok())
                return refuse("Unreadable run number", n);
            r.run_given = true;
        }
        // TEMP2 wins over TSAMP on the same line, and either replaces the title's temperature in
        // t_sample; title_temperature keeps the title's.
        if ((i = line.find("TEMP2")) != std::string_view::npos) {
            if (!value_after(line, i + 5, p.t_sample)) return refuse("Unreadable value after TEMP2", n);
            r.tsamp_given = true;
        } else if (!Heading_Tsamp(line, n, p.t_sample, r.tsamp_given)) {
            return false;
        }
        r.heading.emplace_back(line);
    }
    r.heading.emplace_back(line);
    r.ralf = line.find("RALF") != std::string_view::npos;
    return true;
}

bool read_isis_bank(Line_Cursor& lines, Diffraction_Pattern& p, Isis_Reading& r) {
    r.heading.clear();
    r.variance_sum = 0.0;
    r.counting_variances = false;
    p.constant_step = false;
    std::string_view line;
    if (r.bank_first) {
        if (!lines.next(line)) return refuse("End of file reading the BANK line of the next bank", lines.line_number());
        r.heading.emplace_back(line);
        if (!bank_line(line)) return refuse("BANK line expected", lines.line_number());
    } else if (!read_heading(lines, p, r)) {
        return false;
    }
    const float fac = r.fac_y;
    std::vector<float> x, y, v;
    int blank_at = 0;   // the first blank line after the last point
    bool ended = false; // after the line 0 0 0
    while (lines.next(line)) {
        if (bank_line(line)) {
            lines.back();
            break;
        }
        // Passed over before the blank and end tests, so a comment may follow the end line.
        if (!line.empty() && (line[0] == '!' || line[0] == '#')) continue;
        const int n = lines.line_number();
        if (blank(line)) {
            // Blank lines are only noted here, since they are harmless at the end of a bank; the
            // refusal waits until a point follows, and then names the first of them.
            if (blank_at == 0) blank_at = n;
            continue;
        }
        // The line 0 0 0 ends the bank's data: a point after it, before the next BANK line, would be dropped.
        if (ended) return refuse("Data after the line 0 0 0 that ends the bank", n);
        // Zeros stand for absent values, so a line with only time and count has a sigma of 0.
        float f[3] = {0.0f, 0.0f, 0.0f};
        int bad = 0;
        const int got = TSML_Text_Tools::Free_Format_Values(line, f, 3, &bad);
        if (got == -2)
            return refuse(bad == 0 ? "Time of flight that is not a finite number" : "Count or sigma that is not a finite number", n);
        if (got == 1) return refuse("Point without its count", n);
        if (got < 2) return refuse(unreadable(line), n);
        const float t = f[0], c = f[1], s = f[2];
        // Below a window's lower limit the line 0 0 0 is a line outside the window, passed over.
        const bool outside = (r.tof_low > 1.0f && t < r.tof_low) || (r.tof_high > 1.0f && t > r.tof_high);
        if (!outside && std::fabs(t) < 1.0e-5f && c < 1.0e-5f && s < 1.0e-5f) {
            ended = true;
            continue;
        }
        if (blank_at > 0) return refuse("Blank line among the points", blank_at);
        if (outside) continue;
        if (!x.empty())
            if (const std::string why = TSML_Maths::Abscissa_Order_Fault(&x.back(), t); !why.empty()) return refuse(why, n);
        // The factor scales the sigma before squaring, so the variance goes with its square:
        // factor 2, count 100 and sigma 10 give 200 and 400.
        const float var = (fac * s) * (fac * s);
        r.variance_sum += var;
        x.push_back(t);
        y.push_back(fac * c); // as read, below zero too
        v.push_back(var);
    }
    int npts = static_cast<int>(x.size());
    if (r.ralf && npts > 0) {
        // Counts per channel into counts per unit time of flight; the last channel has no width (the
        // order check leaves every width above zero).
        for (int i = 0; i + 1 < npts; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const float dt = x[k + 1] - x[k];
            // With times 1000 and 1010, a count of 50 and a variance of 25 become 5 and 0.25, as a
            // variance scales with the square of the width.
            y[k] /= dt;
            v[k] /= dt * dt;
        }
        // The vectors keep their last element; from here npts alone tells how many points count,
        // so a RALF bank needs three points in the file to give two.
        --npts;
    }
    if (npts < 2) return refuse("Fewer than two points in the bank", lines.line_number());
    // Allocation waits until the count is final, so a bank refused before this leaves the
    // pattern's arrays untouched.
    Alloc_Pattern_Arrays(p, npts);
    if (pattern_failed()) return false;
    // One nonzero variance is enough to use the file's sigmas for all points; only a bank with
    // none takes variances from the counts, after their scaling by fac_y and channel width.
    const bool counting = !(r.variance_sum > 0.0);
    for (int i = 0; i < npts; ++i) {
        const auto k = static_cast<std::size_t>(i);
        p.x[k] = x[k];
        p.y[k] = y[k];
        p.sigma[k] = counting ? TSML_Maths::Count_Variance(y[k]) : v[k];
    }
    r.counting_variances = counting;
    p.constant_step = false;
    p.xmin = p.x[0];
    p.xmax = p.x[static_cast<std::size_t>(npts - 1)];
    // The mean spacing only: constant_step stays false, since the times need not be evenly spaced.
    p.step = (p.xmax - p.xmin) / static_cast<float>(npts - 1);
    Set_Intensity_Limits(p);
    return true;
}

} // namespace

// The caller keeps the stream and the reading between calls and sets bank_first itself; success
// shows only in the error state. Zero variances are left as read, unlike in Read_Pattern_Isis.
void Read_Isis_Bank(std::istream& unit, Diffraction_Pattern& pattern, Isis_Reading& reading) {
    Reset_Pattern_Error();
    Line_Cursor lines(unit);
    read_isis_bank(lines, pattern, reading);
}

void Read_Pattern_Isis(std::istream& unit, std::span<Diffraction_Pattern> patterns, int& count) {
    Reset_Pattern_Error();
    Line_Cursor lines(unit);
    std::string_view line;
    int banks = 0;
    // The first line is the title even if it begins with BANK, as read_heading takes it, so both
    // passes agree on the number of banks.
    for (bool title = true; lines.next(line); title = false)
        if (!title && bank_line(line)) ++banks;
    lines.rewind();
    for (auto& p : patterns) {
        p.constant_step = false;
        p.t_sample = p.t_setting = p.aux_real = p.monitor = 0.0f;
    }
    // On entry count is the number of records the caller offers, on return the number of banks
    // read.
    const int capacity = std::min<int>(count, static_cast<int>(patterns.size()));
    if (capacity < 1 || capacity < banks) {
        count = 0;
        fail(" Error in Intensity file, wrong number of patterns !", lines.line_number());
        return;
    }
    count = 0;
    Isis_Reading r;
    for (int k = 0; k < std::max(banks, 1); ++k) { // without a BANK line the heading's refusal names the end
        Diffraction_Pattern& p = patterns[static_cast<std::size_t>(k)];
        r.bank_first = k > 0;
        // count already holds the banks completed before this one, so it stays right after a
        // refusal.
        if (!read_isis_bank(lines, p, r)) return;
        // Later banks do not pass through read_heading, so title and temperature are copied from
        // the first.
        if (k > 0) {
            p.title = patterns[0].title;
            p.t_sample = patterns[0].t_sample;
        }
        Fill_Pattern_Variances(p);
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
    if (std::string why; !Tessera::open_input_file(name, in, why)) {
        const std::string kind = Tessera::present_file_problem(name);
        fail(kind.empty() ? " Error opening the file " + name : " " + kind);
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
        // These labels do not depend on the read's outcome: they go on every record of the span,
        // even after a refusal.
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
