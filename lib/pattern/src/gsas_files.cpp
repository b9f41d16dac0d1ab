// GSAS bank reader. The BANK line is split into blank-separated fields (tabs are not separators); the
// data records are read under the fixed layouts of the data type. Every short, unreadable or unknown
// part of the file is reported, never stored as points.
#include "pattern/gsas_files.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/measured_variances.hpp"
#include "reader_input.hpp"

namespace TSML_Diffraction_Patterns {

using namespace reader_input;

namespace {

constexpr std::size_t Record = 80;

bool bank_line(std::string_view line) { return starts_with(line, "BANK"); }

// Blank-separated fields of columns 5-80.
std::vector<std::string_view> bank_fields(std::string_view line) {
    std::vector<std::string_view> f;
    const std::string_view s = columns(line, 5, 80);
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i >= s.size()) break;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ') ++j;
        f.push_back(s.substr(i, j - i));
        i = j;
    }
    return f;
}

bool int_field(std::string_view w, int& v) { return free_int(w, v) == Read_Result::Ok; }
bool real_field(std::string_view w, float& v) { return free_values(w, std::span<float>(&v, 1)) == Read_Result::Ok; }

} // namespace

void Read_Pattern_Gsas(std::istream& unit, Diffraction_Pattern& pattern, std::string_view tof_bank) {
    Reset_Pattern_Error();
    pattern.t_sample = pattern.t_setting = pattern.aux_real = pattern.monitor = 0.0f;
    const bool tof = !tof_bank.empty();
    int bank = 1;
    if (tof && Tessera::len_trim(tof_bank) > 3) {
        int b = 0;
        if (free_int(tof_bank.substr(3), b) == Read_Result::Ok) bank = b;
    }
    const float divisor = tof ? 1.0f : 100.0f;
    Line_Cursor lines(unit);
    std::string_view line;
    bool found = false;
    for (int i = 0; i < 7 && lines.next(line, Record); ++i) {
        if (i == 0) set_text(pattern.title, line);
        if (bank_line(line)) {
            found = true;
            break;
        }
    }
    if (!found) {
        fail(" => Error in the input GSAS-file: BANK not found!", lines.line_number());
        return;
    }
    const char* const incomplete = " => Incomplete or unreadable GSAS BANK line";
    std::vector<std::string_view> f = bank_fields(line);
    int ibank = 0;
    for (;;) {
        if (f.empty() || !int_field(f[0], ibank)) {
            fail(incomplete, lines.line_number());
            return;
        }
        if (ibank == bank) break;
        bool next = false;
        while (lines.next(line, Record))
            if (bank_line(line)) {
                next = true;
                break;
            }
        if (!next) {
            fail(" Error in Intensity file, BANK number: " + Tessera::fmt_I(bank, 2) + " not found!",
                 lines.line_number());
            return;
        }
        f = bank_fields(line);
    }
    const int bank_line_no = lines.line_number();
    int nchan = 0, nrec = 0;
    float bcoef[4] = {0, 0, 0, 0};
    // Four coefficients may follow the binning type; the first two are needed.
    bool ok = f.size() >= 6 && int_field(f[1], nchan) && int_field(f[2], nrec) && real_field(f[4], bcoef[0]) &&
              real_field(f[5], bcoef[1]);
    for (std::size_t i = 6; ok && i < f.size() && i < 8; ++i) ok = real_field(f[i], bcoef[i - 4]);
    if (!ok) {
        fail(incomplete, bank_line_no);
        return;
    }
    const std::string bintyp(f[3].substr(0, 8));
    const std::string dattyp = f.size() > 8 ? std::string(f[8].substr(0, 8)) : std::string("STD");
    if (!checked_count(nchan, " Error in Intensity file, check your instr parameter!", nchan, bank_line_no)) return;
    const bool std_data = dattyp == "STD", esd_data = dattyp == "ESD", alt_data = dattyp == "ALT";
    if (!std_data && !esd_data && !alt_data) {
        fail(" => Unsupported GSAS data type: " + dattyp, bank_line_no);
        return;
    }
    if ((std_data || esd_data) && bintyp != "CONST") {
        fail(" => Only BINTYP=CONST is allowed for ESD data", bank_line_no);
        return;
    }
    const int npts = nchan;
    Alloc_Pattern_Arrays(pattern, npts);
    if (pattern_failed()) return;
    auto& x = pattern.x;
    auto& y = pattern.y;
    auto& sigma = pattern.sigma;
    int read = 0;
    Read_Result r = Read_Result::Ok;
    if (std_data || esd_data) {
        pattern.constant_step = true;
        pattern.xmin = bcoef[0] / divisor;
        pattern.step = bcoef[1] / divisor;
        pattern.xmax = pattern.xmin + static_cast<float>(npts - 1) * pattern.step;
        std::vector<int> counters(static_cast<std::size_t>(npts), 1);
        if (std_data && tof) {
            static const Tessera::Read_Format_Plan plan("(10F8.0)");
            r = fixed_points(lines, npts, 10, plan, [&](int a, int n, std::vector<Tessera::Read_Target>& t) {
                for (int i = a; i < a + n; ++i) t.emplace_back(&y[static_cast<std::size_t>(i)]);
            }, &read, Record);
        } else if (std_data) {
            static const Tessera::Read_Format_Plan plan("(10(I2,F6.0))");
            r = fixed_points(lines, npts, 10, plan, [&](int a, int n, std::vector<Tessera::Read_Target>& t) {
                for (int i = a; i < a + n; ++i) {
                    t.emplace_back(&counters[static_cast<std::size_t>(i)]);
                    t.emplace_back(&y[static_cast<std::size_t>(i)]);
                }
            }, &read, Record);
        } else {
            static const Tessera::Read_Format_Plan plan("(10F8.0)");
            r = fixed_points(lines, npts, 5, plan, [&](int a, int n, std::vector<Tessera::Read_Target>& t) {
                for (int i = a; i < a + n; ++i) {
                    t.emplace_back(&y[static_cast<std::size_t>(i)]);
                    t.emplace_back(&sigma[static_cast<std::size_t>(i)]);
                }
            }, &read, Record);
        }
        for (int i = 0; i < npts; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (std_data) {
                const int c = counters[k] == 0 ? 1 : counters[k];
                sigma[k] = TSML_Maths::Count_Variance(y[k]) / static_cast<float>(c);
            } else {
                sigma[k] = sigma[k] * sigma[k];
            }
            x[k] = pattern.xmin + static_cast<float>(i) * pattern.step;
        }
    } else {
        const bool ralf = bintyp == "RALF";
        if (!ralf && bintyp != "CONST") {
            Set_Intensity_Limits(pattern);
            fail(" =>  Only BINTYP=RALF or CONST is allowed for ALT data", bank_line_no);
            return;
        }
        pattern.constant_step = !ralf;
        static const Tessera::Read_Format_Plan plan("(4(F8.0,F7.0,F5.0))");
        r = fixed_points(lines, npts, 4, plan, [&](int a, int n, std::vector<Tessera::Read_Target>& t) {
            for (int i = a; i < a + n; ++i) {
                const auto k = static_cast<std::size_t>(i);
                t.emplace_back(&x[k]);
                t.emplace_back(&y[k]);
                t.emplace_back(&sigma[k]);
            }
        }, &read, Record);
        const int have = r == Read_Result::Ok ? npts : read;
        for (int i = 0; i < have; ++i) x[static_cast<std::size_t>(i)] /= 32.0f;
        if (ralf) {
            // Counts per microsecond, scaled by 1000; the last edge only closes the last channel.
            for (int i = 0; i + 1 < have; ++i) {
                const auto k = static_cast<std::size_t>(i);
                const float d = x[k + 1] - x[k];
                if (!(d > 0.0f)) {
                    fail(" Error in Intensity file: zero channel width", bank_line_no + 1 + i / 4);
                    return;
                }
                y[k] = 1000.0f * y[k] / d;
                const float s = 1000.0f * sigma[k] / d;
                sigma[k] = s * s;
            }
            pattern.xmin = bcoef[0] / 32.0f;
            pattern.step = bcoef[1] / 32.0f;
        } else {
            for (int i = 0; i < have; ++i) sigma[static_cast<std::size_t>(i)] *= sigma[static_cast<std::size_t>(i)];
            // The first position and the step of the positions as read and divided, where the
            // coefficients' undivided start put every point 32 times too far.
            pattern.xmin = have > 0 ? x[0] : bcoef[0] / 32.0f;
            pattern.step = have > 1 ? (x[static_cast<std::size_t>(have - 1)] - x[0]) / static_cast<float>(have - 1)
                                    : bcoef[1] / 32.0f;
        }
        if (r == Read_Result::Ok) {
            shrink_arrays(pattern, ralf ? npts - 1 : npts);
            pattern.xmax = pattern.npts > 0 ? x[static_cast<std::size_t>(pattern.npts - 1)] : pattern.xmin;
        } else if (ralf) {
            read = read > 0 ? read - 1 : 0;
        }
    }
    if (r != Read_Result::Ok) {
        // The points of the records read whole are kept; the bank is reported short.
        shrink_arrays(pattern, read);
        if (read > 0 && !pattern.constant_step) pattern.xmax = x[static_cast<std::size_t>(read - 1)];
        Set_Intensity_Limits(pattern);
        if (r == Read_Result::Non_Finite)
            read_failure(r, lines, "");
        else
            fail(" Error in Intensity file: fewer data records than NCHAN", lines.line_number());
        return;
    }
    Set_Intensity_Limits(pattern);
}

} // namespace TSML_Diffraction_Patterns
