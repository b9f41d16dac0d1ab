// The pattern record's allocation and trimming, the module's error state and the shared checks of what
// a file declares (point counts, steps, finite values) that every reader applies before storing.
#include "pattern/pattern_record.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>

#include "math/fortran_read.hpp"
#include "math/measured_variances.hpp"
#include "math/number_fields.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "reader_input.hpp"

namespace TSML_Diffraction_Patterns {

// Failures travel through the shared Err_Pattern and Err_Pattern_Place: a check that fails stores
// its text and line there and returns false, so its caller only has to stop. None of the checks
// clears an earlier error on success, so an operation resets the state before it starts. A record
// is sized by Alloc_Pattern_Arrays first, filled by the reader, and then completed by
// Fill_Pattern_Variances and Set_Intensity_Limits, which work on the stored values.
void Reset_Pattern_Error() {
    Err_Pattern.reset();
    Err_Pattern_Place = {};
}

// Of the place, only the line is set here; the file name is left as it was, so code that knows the
// file stores it separately, as Open_Pattern_File does.
void Set_Pattern_Error(std::string_view text, int line) {
    Err_Pattern.set(text);
    Err_Pattern_Place.line = line;
}

bool Write_Pattern_Output(const std::string& name, std::string_view text) {
    if (std::string why; !Tessera::write_whole_file(name, text, why, false)) {
        Set_Pattern_Error(Tessera::output_folder_exists(name) ? " Error writing the file: " + name
                                                              : " Error opening the file: " + name + " for writing!");
        return false;
    }
    return true;
}

std::string Pattern_Error_Report() {
    return TSML_Text_Tools::Field_Place(Err_Pattern_Place.file, Err_Pattern_Place.line) +
           Tessera::trim_both(Err_Pattern.message());
}

namespace {
template <class T> void fresh(std::vector<T>& v, int n, T value) { v.assign(static_cast<std::size_t>(n), value); }
} // namespace

void Alloc_Pattern_Arrays(Diffraction_Pattern& pat, int n) {
    pat.npts = n;
    Alloc_Pattern_Arrays(pat);
}

void Alloc_Pattern_Arrays(Diffraction_Pattern& pat) {
    const int n = pat.npts;
    // With a count below 1 the arrays and their flags stay as they were, and npts keeps the
    // refused count.
    if (n < 1) {
        Err_Pattern.set(" Attempt to allocate Diffraction_Pattern with 0-dimension ");
        return;
    }
    fresh(pat.y, n, 0.0f);
    pat.y_in_use = pat.y_allocated = true;
    fresh(pat.ycalc, n, 0.0f);
    pat.ycalc_in_use = pat.ycalc_allocated = true;
    fresh(pat.bgr, n, 0.0f);
    pat.bgr_in_use = pat.bgr_allocated = true;
    fresh(pat.x, n, 0.0f);
    pat.x_allocated = true;
    fresh(pat.sigma, n, 0.0f);
    pat.sigma_in_use = pat.sigma_allocated = true;
    fresh(pat.status, n, 1);
    pat.status_allocated = true;
    fresh(pat.contributions, n, 0);
}

// A mode only frees: DATAS differs from DATA by keeping sigma, GRAPH keeps sigma and status, and
// an unknown mode changes nothing. x, y, contributions and npts stay in every mode.
void Trim_Pattern_Arrays(Diffraction_Pattern& pat, std::string_view mode) {
    const std::string key = TSML_Text_Tools::Upper_Case(mode);
    auto drop_ycalc = [&] {
        pat.ycalc.clear(), pat.ycalc.shrink_to_fit();
        pat.ycalc_in_use = pat.ycalc_allocated = false;
    };
    auto drop_bgr = [&] {
        pat.bgr.clear(), pat.bgr.shrink_to_fit();
        pat.bgr_in_use = pat.bgr_allocated = false;
    };
    auto drop_sigma = [&] {
        pat.sigma.clear(), pat.sigma.shrink_to_fit();
        pat.sigma_in_use = pat.sigma_allocated = false;
    };
    // status_allocated follows the array, so the flag never claims a freed one.
    auto drop_status = [&] {
        pat.status.clear(), pat.status.shrink_to_fit();
        pat.status_allocated = false;
    };
    if (Tessera::fixed_equal(key, "DATA")) {
        drop_ycalc(), drop_bgr(), drop_sigma(), drop_status();
    } else if (Tessera::fixed_equal(key, "DATAS")) {
        drop_ycalc(), drop_bgr(), drop_status();
    } else if (Tessera::fixed_equal(key, "RIETV")) {
        drop_status();
    } else if (Tessera::fixed_equal(key, "GRAPH")) {
        drop_ycalc(), drop_bgr();
    }
}

void Fill_Pattern_Variances(Diffraction_Pattern& pat) {
    pat.filled_variances = 0;
    // An npts larger than sigma would make the span run past the array, so such a record is left
    // unfilled with a count of 0.
    if (!(pat.npts > 0 && static_cast<std::size_t>(pat.npts) <= pat.sigma.size())) return;
    const int filled =
        TSML_Maths::Fill_Zero_Variances(std::span<float>(pat.sigma.data(), static_cast<std::size_t>(pat.npts)));
    pat.filled_variances = filled < 0 ? 0 : filled;
}

void Set_Intensity_Limits(Diffraction_Pattern& pat) {
    // Starting from the opposite extremes lets the first value replace both: 3, 1, 2 gives 1 and
    // 3. Without points ymin ends above ymax.
    float lo = Huge_Real, hi = -Huge_Real;
    const int n = std::min<int>(pat.npts, static_cast<int>(pat.y.size()));
    for (int i = 0; i < n; ++i) {
        // With the running limit as first argument, a NaN intensity compares false and leaves the
        // limit as it was.
        lo = std::min(lo, pat.y[i]);
        hi = std::max(hi, pat.y[i]);
    }
    pat.ymin = lo;
    pat.ymax = hi;
}

bool Checked_Point_Count(double count, std::string_view small_text, int line) {
    // The count is tested as a double, before any conversion to int could overflow. 1 and the
    // limit itself pass, 0.5 and NaN do not.
    if (!std::isfinite(count) || count < 1.0) {
        Set_Pattern_Error(small_text, line);
        return false;
    }
    if (count > static_cast<double>(reader_input::point_limit)) {
        Set_Pattern_Error(" Error in Intensity file, Number of points too large!", line);
        return false;
    }
    return true;
}

bool Checked_Step(double step, std::string_view text, int line) {
    if (!std::isfinite(step) || std::abs(step) < 1.0e-6) {
        Set_Pattern_Error(text, line);
        return false;
    }
    return true;
}

Tsamp_Word Tsamp_Value(std::string_view text, float& t) {
    const auto i = text.find("TSAMP");
    if (i == std::string_view::npos) return Tsamp_Word::absent;
    // Reading into v first leaves t unchanged when the word is there but its value cannot be read.
    float v = 0.0f;
    if (!Tessera::read_list(text.substr(i + 5), {&v}).ok()) return Tsamp_Word::unreadable;
    t = v;
    return Tsamp_Word::read;
}

bool Heading_Tsamp(std::string_view text, int line, float& t, bool& given) {
    switch (Tsamp_Value(text, t)) {
    case Tsamp_Word::absent: return true;
    // given is raised here but not lowered when the word is absent, so one TSAMP line is
    // remembered over the later ones.
    case Tsamp_Word::read: given = true; return true;
    case Tsamp_Word::unreadable: break;
    }
    Set_Pattern_Error("Unreadable TSAMP value", line);
    return false;
}

bool Checked_Finite(std::initializer_list<float> values, int line) {
    for (float v : values) {
        if (!std::isfinite(v)) {
            Set_Pattern_Error(" Error in Intensity file: non-finite value at line " + std::to_string(line), line);
            return false;
        }
    }
    return true;
}

bool Open_Pattern_File(const std::string& name, std::ifstream& in) {
    std::error_code ec;
    if (!std::filesystem::exists(name, ec)) {
        Set_Pattern_Error(" The file " + name + " doesn't exist");
        Err_Pattern_Place.file = name;
        return false;
    }
    // a named pipe or a device in the file's place is named, never opened: it would wait or never end
    if (std::string why; !Tessera::open_input_file(name, in, why)) {
        const std::string kind = Tessera::present_file_problem(name);
        Set_Pattern_Error(kind.empty() ? " Error opening the file: " + name : " " + kind);
        Err_Pattern_Place.file = name;
        return false;
    }
    return true;
}

bool Read_Pattern_Line(std::istream& in, std::string& line, std::size_t len) {
    if (!std::getline(in, line)) {
        // At the end of input the line is still len blanks, so fixed columns can be cut from it.
        line.assign(len, ' ');
        return false;
    }
    // The carriage return goes before the padding, or it would stay among the columns: 12 and a
    // carriage return, with len 5, become 12 and three blanks.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.resize(len, ' ');
    return true;
}

} // namespace TSML_Diffraction_Patterns
