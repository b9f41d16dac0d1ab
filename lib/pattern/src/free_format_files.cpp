// The free-format reader: header lines until the range or BANK line, then npts intensities over the
// following lines (Free_Format_Values, the rule the engine's reader follows too).
#include "pattern/free_format_files.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "math/fortran_read.hpp"
#include "math/free_values.hpp"
#include "math/measured_variances.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"
#include "pattern_scan.hpp"
#include "reader_input.hpp"

namespace TSML_Diffraction_Patterns {

using Tessera::index;
using Tessera::substr;

namespace {

constexpr int Record = 180;

std::string after(const std::string& rec, int pos, int keyword_len, int skip) {
    return std::string(substr(rec, pos + keyword_len + skip, Record));
}

float first_number(std::string_view text) {
    float t = 0.0f;
    if (!Tessera::read_list(text, {&t}).ok() || !std::isfinite(t)) return 0.0f;
    return t;
}

// True when the line gave a title.
bool comment_keywords(Diffraction_Pattern& pat, const std::string& rec) {
    bool title = false;
    if (int p = index(rec, "Legend_X"); p > 0) pat.legend_x = after(rec, p, 8, 1);
    if (int p = index(rec, "Legend_Y"); p > 0) pat.legend_y = after(rec, p, 8, 1);
    if (int p = index(rec, "Scattering variable:"); p > 0) pat.scattering_variable = after(rec, p, 20, 0);
    if (int p = index(rec, "TSAMP"); p > 0) pat.t_sample = first_number(after(rec, p, 5, 0));
    if (int p = index(rec, "TITLE"); p > 0) pat.title = Tessera::trim(after(rec, p, 5, 1)), title = true;
    if (int p = index(rec, "Title:"); p > 0) pat.title = Tessera::trim(after(rec, p, 6, 1)), title = true;
    return title;
}

// The intensities over the following lines, each line by the free-format rule every reader of these files
// follows (a slash ends a line's values, the next line goes on). False when a word is no number or the
// file ends first; true with the error set for a value that is not finite.
bool read_intensities(std::istream& in, Diffraction_Pattern& pat, int& line_no) {
    const int n = pat.npts;
    int k = 0;
    std::string line;
    while (k < n) {
        if (!std::getline(in, line)) return false;
        ++line_no;
        const int m = TSML_Text_Tools::Free_Format_Values(line, pat.y.data() + k, n - k);
        if (m < 0) return false;
        for (int j = k; j < k + m; ++j)
            if (!Checked_Finite({pat.y[static_cast<std::size_t>(j)]}, line_no)) return true;
        k += m;
    }
    return true;
}

} // namespace

void Read_Pattern_Free(std::istream& unit, Diffraction_Pattern& pat) {
    Reset_Pattern_Error();
    pat.scattering_variable = "2theta";
    pat.t_sample = pat.t_setting = pat.aux_real = pat.monitor = pat.xmin = pat.xmax = pat.step = 0.0f;
    bool title_found = false;
    int text_lines = 0;
    int line_no = 0;
    std::string raw;
    for (;;) {
        if (!Read_Pattern_Line(unit, raw, Record)) {
            Set_Pattern_Error(" End of file *.dat", line_no);
            return;
        }
        ++line_no;
        const std::string& rec = raw;
        if (rec[0] == '!' || rec[0] == '#') {
            if (comment_keywords(pat, rec)) title_found = true;
            continue;
        }
        if (rec.compare(0, 4, "BANK") == 0) {
            int bank = 0, np = 0;
            float first = 0.0f, step = 0.0f;
            // Unreadable numbers stay 0 and fail the range check below.
            if (!Tessera::read_list(substr(rec, 5, 41), {&bank, &np}).ok()) np = 0;
            if (!Tessera::read_list(substr(rec, 47, 90), {&first, &step}).ok() || !std::isfinite(first) ||
                !std::isfinite(step))
                first = step = 0.0f;
            pat.npts = np;
            pat.xmin = first;
            pat.step = step;
            pat.xmax = first + static_cast<float>(np - 1) * step;
            break;
        }
        std::array<std::string, 10> words;
        for (auto& w : words) w.assign(20, ' ');
        int nw = 0;
        TSML_Text_Tools::Split_Words(rec, words, nw);
        if (nw > 2) {
            // The range line: three words, each read whole as a finite number. A line of which two read
            // and the other begins as a number ("0.O5", "1e39", "NaN") is that line damaged, not a title.
            std::array<float, 3> v{};
            int got = 0, bad = -1;
            for (int w = 0; w < 3; ++w) {
                if (TSML_Text_Tools::Read_Number_Field(Tessera::trim(words[static_cast<std::size_t>(w)]), v[static_cast<std::size_t>(w)]))
                    ++got;
                else if (bad < 0)
                    bad = w;
            }
            if (got == 2) {
                const std::string word = Tessera::trim(words[static_cast<std::size_t>(bad)]);
                std::string bare = TSML_Text_Tools::Lower_Case(word);
                if (!bare.empty() && (bare[0] == '+' || bare[0] == '-')) bare.erase(0, 1);
                const bool numeric = !word.empty() && std::string_view("0123456789+-.").find(word[0]) != std::string_view::npos;
                if (numeric || bare == "nan" || bare == "inf" || bare == "infinity") {
                    Set_Pattern_Error(" Error in Intensity file, 2Theta_ini, Step, 2Theta_end: " +
                                          TSML_Text_Tools::Number_Field_Error({}, 0, word),
                                      line_no);
                    return;
                }
            }
            if (got == 3) {
                pat.xmin = v[0];
                pat.step = v[1];
                pat.xmax = v[2];
                if (pat.step <= 1.0e-6f) {
                    Set_Pattern_Error(" Error in Intensity file, Step value was zero!", line_no);
                    return;
                }
                const double count = (static_cast<double>(pat.xmax) - pat.xmin) / pat.step + 1.0;
                if (count > static_cast<double>(reader_input::point_limit)) {
                    Set_Pattern_Error(" Error in Intensity file, Number of points too large!", line_no);
                    return;
                }
                pat.npts = static_cast<int>(std::lround(count));
                const std::string third = Tessera::trim(words[2]);
                const int p = index(rec, third);
                const std::string rest = Tessera::trim(after(rec, p, static_cast<int>(third.size()), 1));
                if (!rest.empty() && !title_found) pat.title = rest;
                break;
            }
            if (int p = index(rec, "TSAMP"); p > 0) pat.t_sample = first_number(after(rec, p, 5, 0));
        }
        if (!title_found) {
            pat.title = Tessera::trim(rec);
            title_found = true;
        }
        if (++text_lines > 7) {
            Set_Pattern_Error(" Error on Intensity file, Number of Comment lines was exceeded ( > 7) !", line_no);
            return;
        }
    }
    if (pat.npts <= 10 || pat.xmin > pat.xmax || pat.step > pat.xmax) {
        Set_Pattern_Error(" Error in Intensity file, Problems reading 2Theta_ini, Step, 2Theta_end !", line_no);
        return;
    }
    if (!Checked_Point_Count(pat.npts, " Error in Intensity file, Number of points negative or zero!", line_no))
        return;
    Alloc_Pattern_Arrays(pat);
    if (!read_intensities(unit, pat, line_no)) {
        Set_Pattern_Error(" Error in Intensity file, Number of intensities values is wrong!!", line_no);
        return;
    }
    if (Err_Pattern.Err_Flag) return;
    for (int k = 0; k < pat.npts; ++k) {
        pat.sigma[static_cast<std::size_t>(k)] = TSML_Maths::Count_Variance(pat.y[static_cast<std::size_t>(k)]);
        pat.x[static_cast<std::size_t>(k)] = pat.xmin + static_cast<float>(k) * pat.step;
    }
    Set_Intensity_Limits(pat);
    if (Tessera::fixed_equal(pat.scattering_variable, "2theta") && pat.xmax > 180.0f) pat.scattering_variable = "TOF";
}

} // namespace TSML_Diffraction_Patterns
