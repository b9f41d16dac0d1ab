// The free-format reader: header lines until the range or BANK line, then npts intensities read as a
// list across lines (plain numbers directly, anything else through the list-directed reader).
#include "pattern/free_format_files.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "math/fortran_read.hpp"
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

// The intensities as one list over the following lines. Plain numbers separated by blanks are taken
// directly; from the first word that is anything else, the rest of the text goes to the list-directed
// reader in one go, so commas, repeat counts and slashes keep their Fortran meaning.
bool read_intensities(std::istream& in, Diffraction_Pattern& pat, int& line_no) {
    const int n = pat.npts;
    int k = 0;
    std::string line;
    while (k < n) {
        if (!std::getline(in, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++line_no;
        // Blanks, tabs and single commas separate plain values; a slash, repeat count, quote, semicolon or
        // null value (two commas, or one leading the line) sends the rest to the list-directed reader.
        std::size_t i = 0;
        const std::size_t len = line.size();
        bool general = false, comma = false;
        for (char ch : line)
            if (ch == '/' || ch == '*' || ch == ';' || ch == '\'' || ch == '"') general = true;
        while (!general && k < n) {
            std::size_t b = i;
            for (; b < len && (line[b] == ' ' || line[b] == '\t' || line[b] == ','); ++b) {
                if (line[b] == ',') {
                    // A second comma, or one before the first value of the line, is a null value.
                    if (comma || b == line.find_first_not_of(" \t")) break;
                    comma = true;
                }
            }
            if (b < len && line[b] == ',') {
                general = true;
                break;
            }
            if (b >= len) break;
            std::size_t j = b;
            while (j < len && line[j] != ' ' && line[j] != '\t' && line[j] != ',') ++j;
            float v = 0.0f;
            if (!detail::plain_number(std::string_view(line).substr(b, j - b), v)) {
                general = true;
                break;
            }
            if (!std::isfinite(v)) return Checked_Finite({v}, line_no), true;
            pat.y[static_cast<std::size_t>(k++)] = v;
            comma = false;
            i = j;
        }
        if (!general) continue;
        std::vector<std::string> records{line.substr(std::min(i, line.size()))};
        std::string more;
        while (std::getline(in, more)) {
            if (!more.empty() && more.back() == '\r') more.pop_back();
            records.push_back(more);
        }
        // The text cannot give more values than its items (words, null values between commas, repeat
        // counts): a count the file cannot reach fails before a target list of that size is built.
        long long bound = 0;
        bool slash = false;
        for (const std::string& r : records) {
            slash = slash || r.find('/') != std::string::npos;
            std::size_t b = 0;
            while ((b = r.find_first_not_of(" \t", b)) != std::string::npos) {
                const std::size_t e = std::min(r.find_first_of(" \t", b), r.size());
                const std::string_view w(r.data() + b, e - b);
                bound += 1 + static_cast<long long>(std::count(w.begin(), w.end(), ','));
                if (const std::size_t star = w.find('*'); star != std::string_view::npos) {
                    long long rep = 0;
                    for (std::size_t q = 0; q < star && rep < n; ++q)
                        rep = (w[q] >= '0' && w[q] <= '9') ? rep * 10 + (w[q] - '0') : rep;
                    bound += rep;
                }
                if (bound >= n) break;
                b = e;
            }
            if (bound >= n) break;
        }
        if (bound < n - k && !slash) return false;
        const int wanted = static_cast<int>(std::min<long long>(n - k, bound));
        std::vector<Tessera::Read_Target> targets;
        targets.reserve(static_cast<std::size_t>(wanted));
        for (int j = k; j < k + wanted; ++j) targets.emplace_back(&pat.y[static_cast<std::size_t>(j)]);
        const auto st = Tessera::read_list(records, targets);
        // A non-finite value is reported at the line where this read began.
        const int first_line = line_no;
        line_no += std::max(0, st.records_used - 1);
        if (!st.ok()) return false;
        for (int j = k; j < k + wanted; ++j)
            if (!Checked_Finite({pat.y[static_cast<std::size_t>(j)]}, first_line)) return true;
        k = n;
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
