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
constexpr const char* What = "GSAS data items";

bool bank_line(std::string_view line) { return starts_with(line, "BANK"); }

bool blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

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

// A field of an item's group: its first column (0-based, in the group), its width and what it holds.
struct Field {
    int at, width;
    const char* what;
};

// n items of per_line groups of `group` columns to a record under plan; fill(first, count, targets)
// as for fixed_points. A blank field where an item is due would read as 0: refused with the line.
template <class Fill>
bool data_records(Line_Cursor& lines, int n, int per_line, int group, std::span<const Field> fields,
                  const Tessera::Read_Format_Plan& plan, Fill&& fill, int& done) {
    std::vector<Tessera::Read_Target> t;
    std::string_view line;
    const auto items = [&] { return std::to_string(done) + " of " + std::to_string(n) + " " + What; };
    done = 0;
    while (done < n) {
        if (!lines.next(line, Record)) {
            fail("End of file after " + items(), lines.line_number());
            return false;
        }
        if (blank(line)) {
            fail(std::string("Blank line among the ") + What, lines.line_number());
            return false;
        }
        if (bank_line(line)) {
            fail("Records end after " + items(), lines.line_number());
            return false;
        }
        const int count = n - done < per_line ? n - done : per_line;
        for (int j = 0; j < count; ++j)
            for (const Field& f : fields)
                if (blank(columns(line, group * j + f.at + 1, group * j + f.at + f.width))) {
                    fail(std::string(f.what) + " missing at point " + std::to_string(done + j + 1), lines.line_number());
                    return false;
                }
        t.clear();
        fill(done, count, t);
        const Read_Result r = fixed_record(line, plan, t);
        if (r == Read_Result::Non_Finite) {
            fail(std::string("Value that is not a finite number among the ") + What, lines.line_number());
            return false;
        }
        if (r != Read_Result::Ok) {
            fail(std::string("Unreadable ") + What, lines.line_number());
            return false;
        }
        done += count;
    }
    // The records of the bank end with its last item: one more would be a point passed over.
    while (lines.next(line, Record)) {
        if (bank_line(line)) break;
        if (!blank(line)) {
            fail("Record after the last of the " + std::to_string(n) + " " + What, lines.line_number());
            return false;
        }
    }
    return true;
}

// The line of item i (0-based) of a layout of per_line items to a record after the BANK line.
int item_line(int bank_line_no, int i, int per_line) { return bank_line_no + 1 + i / per_line; }

} // namespace

void Read_Pattern_Gsas(std::istream& unit, Diffraction_Pattern& pattern, std::string_view tof_bank,
                       Gsas_Reading* reading) {
    Reset_Pattern_Error();
    Gsas_Reading own;
    Gsas_Reading& rd = reading ? *reading : own;
    rd.heading.clear();
    rd.counters.clear();
    rd.bank_read = rd.bank_fault = false;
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
    const auto bank_fault = [&](const std::string& text, int at) {
        rd.bank_fault = true;
        fail(text, at);
    };
    bool found = false;
    for (int i = 0; i < (rd.bank_first ? 1 : 7) && lines.next(line, Record); ++i) {
        if (i == 0) set_text(pattern.title, line);
        rd.heading.emplace_back(line);
        if (bank_line(line)) {
            found = true;
            break;
        }
    }
    if (!found) {
        bank_fault(" => Error in the input GSAS-file: BANK not found!", lines.line_number());
        return;
    }
    const char* const incomplete = " => Error in the input GSAS-file: BANK line incomplete";
    std::vector<std::string_view> f = bank_fields(line);
    int ibank = 0;
    for (;;) {
        if (f.empty() || !int_field(f[0], ibank)) {
            bank_fault(incomplete, lines.line_number());
            return;
        }
        if (rd.first_bank || ibank == bank) break;
        bool next = false;
        while (lines.next(line, Record))
            if (bank_line(line)) {
                next = true;
                break;
            }
        if (!next) {
            bank_fault(" Error in Intensity file, BANK number: " + Tessera::fmt_I(bank, 2) + " not found!",
                       lines.line_number());
            return;
        }
        f = bank_fields(line);
    }
    const int bank_line_no = lines.line_number();
    // The bank number, NCHAN, NREC, the binning and its four coefficients; the data type may follow.
    int nchan = 0, nrec = 0;
    float bcoef[4] = {0, 0, 0, 0};
    bool ok = f.size() >= 8 && int_field(f[1], nchan) && int_field(f[2], nrec);
    for (std::size_t i = 4; ok && i < 8; ++i) ok = real_field(f[i], bcoef[i - 4]);
    if (!ok) {
        bank_fault(incomplete, bank_line_no);
        return;
    }
    std::string bintyp(f[3].substr(0, 8));
    // Standard files write the constant binning as "CONS".
    if (bintyp == "CONS") bintyp = "CONST";
    const std::string dattyp = f.size() > 8 ? std::string(f[8].substr(0, 8)) : std::string("STD");
    rd.bank_read = true;
    rd.items = static_cast<int>(f.size());
    rd.ibank = ibank;
    rd.nchan = nchan;
    rd.nrec = nrec;
    rd.bintyp = bintyp;
    rd.dattyp = dattyp;
    for (int i = 0; i < 4; ++i) rd.coefficients[i] = bcoef[i];
    const bool std_data = dattyp == "STD", esd_data = dattyp == "ESD", alt_data = dattyp == "ALT";
    const bool ralf = bintyp == "RALF";
    const char* bank_text = nullptr;
    if (!std_data && !esd_data && !alt_data)
        bank_text = " => Only DATTYP=STD, ESD or ALT is allowed";
    else if (std_data && bintyp != "CONST")
        bank_text = " => Only BINTYP=CONST is allowed for standard data";
    else if (esd_data && bintyp != "CONST")
        bank_text = " => Only BINTYP=CONST is allowed for ESD data";
    else if (alt_data && !ralf && bintyp != "CONST")
        bank_text = " => Only BINTYP=RALF or CONST is allowed for ALT data";
    else if (nchan < 2)
        bank_text = " => Error in the input GSAS-file: fewer than two channels in the BANK line";
    if (bank_text) {
        bank_fault(bank_text, bank_line_no);
        return;
    }
    int npts = 0;
    if (!checked_count(nchan, " Error in Intensity file, check your instr parameter!", npts, bank_line_no)) return;
    Alloc_Pattern_Arrays(pattern, npts);
    if (pattern_failed()) return;
    auto& x = pattern.x;
    auto& y = pattern.y;
    auto& sigma = pattern.sigma;
    int read = 0;
    bool whole = true;
    if (std_data || esd_data) {
        pattern.constant_step = true;
        pattern.xmin = bcoef[0] / divisor;
        pattern.step = bcoef[1] / divisor;
        pattern.xmax = pattern.xmin + static_cast<float>(npts - 1) * pattern.step;
        std::vector<int> counters(static_cast<std::size_t>(npts), 1);
        if (std_data && tof) {
            static const Tessera::Read_Format_Plan plan("(10F8.0)");
            static constexpr Field fields[] = {{0, 8, "Count"}};
            whole = data_records(lines, npts, 10, 8, fields, plan, [&](int a, int n, std::vector<Tessera::Read_Target>& t) {
                for (int i = a; i < a + n; ++i) t.emplace_back(&y[static_cast<std::size_t>(i)]);
            }, read);
        } else if (std_data) {
            // A blank counter count is 0, counted as 1; a blank count is a point that lost its count.
            static const Tessera::Read_Format_Plan plan("(10(I2,F6.0))");
            static constexpr Field fields[] = {{2, 6, "Count"}};
            whole = data_records(lines, npts, 10, 8, fields, plan, [&](int a, int n, std::vector<Tessera::Read_Target>& t) {
                for (int i = a; i < a + n; ++i) {
                    t.emplace_back(&counters[static_cast<std::size_t>(i)]);
                    t.emplace_back(&y[static_cast<std::size_t>(i)]);
                }
            }, read);
        } else {
            static const Tessera::Read_Format_Plan plan("(10F8.0)");
            static constexpr Field fields[] = {{0, 8, "Count"}, {8, 8, "Sigma"}};
            whole = data_records(lines, npts, 5, 16, fields, plan, [&](int a, int n, std::vector<Tessera::Read_Target>& t) {
                for (int i = a; i < a + n; ++i) {
                    t.emplace_back(&y[static_cast<std::size_t>(i)]);
                    t.emplace_back(&sigma[static_cast<std::size_t>(i)]);
                }
            }, read);
        }
        for (int i = 0; i < read; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (std_data) {
                if (counters[k] == 0) counters[k] = 1;
                sigma[k] = TSML_Maths::Count_Variance(y[k]) / static_cast<float>(counters[k]);
            } else {
                if (sigma[k] < 0.0f) {
                    fail("Negative sigma at point " + std::to_string(i + 1), item_line(bank_line_no, i, 5));
                    whole = false;
                    read = i - i % 5;
                    break;
                }
                sigma[k] = sigma[k] * sigma[k];
            }
            x[k] = pattern.xmin + static_cast<float>(i) * pattern.step;
        }
        if (std_data) rd.counters.assign(counters.begin(), counters.begin() + read);
    } else {
        pattern.constant_step = !ralf;
        // Implied decimals: an intensity without a point holds four, a sigma four.
        static const Tessera::Read_Format_Plan plan("(4(F8.0,F7.4,F5.4))");
        static constexpr Field fields[] = {{0, 8, "Time of flight"}, {8, 7, "Count"}, {15, 5, "Sigma"}};
        whole = data_records(lines, npts, 4, 20, fields, plan, [&](int a, int n, std::vector<Tessera::Read_Target>& t) {
            for (int i = a; i < a + n; ++i) {
                const auto k = static_cast<std::size_t>(i);
                t.emplace_back(&x[k]);
                t.emplace_back(&y[k]);
                t.emplace_back(&sigma[k]);
            }
        }, read);
        for (int i = 0; i < read; ++i) {
            if (sigma[static_cast<std::size_t>(i)] < 0.0f) {
                fail("Negative sigma at point " + std::to_string(i + 1), item_line(bank_line_no, i, 4));
                whole = false;
                read = i - i % 4;
                break;
            }
            x[static_cast<std::size_t>(i)] /= 32.0f;
        }
        if (ralf) {
            // Counts per microsecond, scaled by 1000; the last edge only closes the last channel.
            for (int i = 0; i + 1 < read; ++i) {
                const auto k = static_cast<std::size_t>(i);
                const float d = x[k + 1] - x[k];
                if (!(d > 0.0f)) {
                    if (whole)
                        fail("Time of flight not increasing after channel " + std::to_string(i + 1) + " of bank " +
                                 std::to_string(ibank),
                             item_line(bank_line_no, i + 1, 4));
                    whole = false;
                    read = i + 1 - (i + 1) % 4;
                    break;
                }
                y[k] = 1000.0f * y[k] / d;
                const float s = 1000.0f * sigma[k] / d;
                sigma[k] = s * s;
            }
            pattern.xmin = bcoef[0] / 32.0f;
            pattern.step = bcoef[1] / 32.0f;
        } else {
            for (int i = 0; i < read; ++i) sigma[static_cast<std::size_t>(i)] *= sigma[static_cast<std::size_t>(i)];
            // The first position and the step of the positions as read and divided, where the
            // coefficients' undivided start put every point 32 times too far.
            pattern.xmin = read > 0 ? x[0] : bcoef[0] / 32.0f;
            pattern.step = read > 1 ? (x[static_cast<std::size_t>(read - 1)] - x[0]) / static_cast<float>(read - 1)
                                    : bcoef[1] / 32.0f;
        }
        // The last edge of RALF bins closes the channel before it.
        if (ralf) read = read > 0 ? read - 1 : 0;
    }
    // On a refusal the points of the records read whole are kept.
    shrink_arrays(pattern, read);
    if (!pattern.constant_step || alt_data)
        pattern.xmax = read > 0 ? x[static_cast<std::size_t>(read - 1)] : pattern.xmin;
    Set_Intensity_Limits(pattern);
}

} // namespace TSML_Diffraction_Patterns
