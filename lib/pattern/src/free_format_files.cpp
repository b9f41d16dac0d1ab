// The free-format reader: header lines until the range or BANK line, then npts intensities over the
// following lines (Read_Free_Value_Lines, the loop the engine's free-format reads go through too).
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

// True when the line gave a title.
bool comment_keywords(Diffraction_Pattern& pat, const std::string& rec) {
    bool title = false;
    if (int p = index(rec, "Legend_X"); p > 0) pat.legend_x = after(rec, p, 8, 1);
    if (int p = index(rec, "Legend_Y"); p > 0) pat.legend_y = after(rec, p, 8, 1);
    if (int p = index(rec, "Scattering variable:"); p > 0) pat.scattering_variable = after(rec, p, 20, 0);
    if (int p = index(rec, "TITLE"); p > 0) pat.title = Tessera::trim(after(rec, p, 5, 1)), title = true;
    if (int p = index(rec, "Title:"); p > 0) pat.title = Tessera::trim(after(rec, p, 6, 1)), title = true;
    return title;
}

// The point count of a range as the engine has always taken it, int((last - first)/step + 1.5) in single
// precision; one far beyond any column is kept finite so that the count check reports it.
long long range_count(float first, float step, float last) {
    const float n = (last - first) / step + 1.5f;
    if (!(n < 2.0e9f)) return n > 0.0f ? 2000000000 : 0;
    if (!(n > -2.0e9f)) return 0;
    return static_cast<long long>(n);
}

// The count of the range or BANK line, checked before anything is allocated.
bool announced_count(Diffraction_Pattern& pat, long long count, const char* too_few, int line_no, Free_Reading& reading) {
    reading.announced = count;
    reading.announced_line = line_no;
    if (count > reader_input::point_limit) {
        Set_Pattern_Error(" Error in Intensity file, Number of points too large!", line_no);
        return false;
    }
    if (count < 2) {
        Set_Pattern_Error(too_few, line_no);
        return false;
    }
    pat.npts = static_cast<int>(count);
    return true;
}

} // namespace

Free_Values_Fault Read_Free_Value_Lines(const std::function<bool(std::string&)>& next_line, float* out, int n,
                                        bool* spare) {
    int got = 0, m = 0;
    std::string line;
    while (got < n) {
        if (!next_line(line)) return Free_Values_Fault::File_Ended;
        m = TSML_Text_Tools::Free_Format_Values(line, out + got, n - got);
        if (m == -2) return Free_Values_Fault::Not_Finite;
        if (m < 0) return Free_Values_Fault::Unreadable;
        got += m;
    }
    if (spare) {
        // one value more than the line gave, read again (a word after the last that is no number is no value)
        std::vector<float> again(std::size_t(m) + 1);
        *spare = TSML_Text_Tools::Free_Format_Values(line, again.data(), m + 1) > m;
    }
    return Free_Values_Fault::None;
}

std::string Free_Values_Message(Free_Values_Fault fault, std::string_view what) {
    switch (fault) {
    case Free_Values_Fault::File_Ended: return "End of file reading " + std::string(what);
    case Free_Values_Fault::Unreadable: return "Unreadable " + std::string(what);
    case Free_Values_Fault::Not_Finite: return "Value that is not a finite number among the " + std::string(what);
    case Free_Values_Fault::None: break;
    }
    return {};
}

void Read_Pattern_Free(std::istream& unit, Diffraction_Pattern& pat, Free_Reading* reading_out) {
    Free_Reading own;
    Free_Reading& reading = reading_out ? *reading_out : own;
    reading = Free_Reading{};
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
            reading.header_ended = true;
            return;
        }
        ++line_no;
        const std::string& rec = raw;
        if (rec[0] == '!' || rec[0] == '#') {
            // TSAMP of a comment, text or range line: the last one that holds it
            if (!Heading_Tsamp(rec, line_no, pat.t_sample, reading.tsamp_given)) return;
            if (comment_keywords(pat, rec)) title_found = true;
            continue;
        }
        if (rec.compare(0, 4, "BANK") == 0) {
            int bank = 0, np = 0;
            float first = 0.0f, step = 0.0f;
            if (!Tessera::read_list(substr(rec, 5, 41), {&bank, &np}).ok() ||
                !Tessera::read_list(substr(rec, 47, 90), {&first, &step}).ok()) {
                Set_Pattern_Error("Unreadable BANK line", line_no);
                return;
            }
            reading.bank_line = true;
            reading.bank = bank;
            if (!announced_count(pat, np, "Fewer than two points in the BANK line", line_no, reading)) return;
            pat.xmin = first;
            pat.step = step;
            pat.xmax = first + static_cast<float>(np - 1) * step;
            break;
        }
        // of a text or the range line; a BANK line's columns hold none
        if (!Heading_Tsamp(rec, line_no, pat.t_sample, reading.tsamp_given)) return;
        std::array<std::string, 10> words;
        for (auto& w : words) w.assign(20, ' ');
        int nw = 0;
        std::string blanks = rec; // a tab is a blank in free format
        std::replace(blanks.begin(), blanks.end(), '\t', ' ');
        TSML_Text_Tools::Split_Words(blanks, words, nw);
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
                if (!(pat.step > 0.0f)) {
                    Set_Pattern_Error(pat.step == 0.0f ? "Zero or unreadable step of the range"
                                                       : "Step of the range below zero",
                                      line_no);
                    return;
                }
                if (!announced_count(pat, range_count(pat.xmin, pat.step, pat.xmax),
                                     "Fewer than two points in the range", line_no, reading))
                    return;
                const std::string third = Tessera::trim(words[2]);
                const int p = index(rec, third);
                const std::string rest = Tessera::trim(after(rec, p, static_cast<int>(third.size()), 1));
                if (!rest.empty() && !title_found) pat.title = rest;
                break;
            }
        }
        if (!title_found) {
            pat.title = Tessera::trim(rec);
            title_found = true;
        }
        if (++text_lines > 7) {
            Set_Pattern_Error("No range line among eight lines", line_no);
            return;
        }
    }
    Alloc_Pattern_Arrays(pat);
    bool spare = false;
    const Free_Values_Fault fault = Read_Free_Value_Lines(
        [&](std::string& line) {
            if (!std::getline(unit, line)) return false;
            ++line_no;
            return true;
        },
        pat.y.data(), pat.npts, &spare);
    if (fault != Free_Values_Fault::None) {
        Set_Pattern_Error(Free_Values_Message(fault, "intensities"), line_no);
        return;
    }
    if (spare) {
        reading.values_after_line = line_no;
    } else {
        reader_input::Line_Cursor rest(unit);
        if (const int l = reader_input::numbers_after(rest)) reading.values_after_line = line_no + l;
    }
    for (int k = 0; k < pat.npts; ++k) {
        pat.sigma[static_cast<std::size_t>(k)] = TSML_Maths::Count_Variance(pat.y[static_cast<std::size_t>(k)]);
        pat.x[static_cast<std::size_t>(k)] = pat.xmin + static_cast<float>(k) * pat.step;
    }
    Set_Intensity_Limits(pat);
    if (Tessera::fixed_equal(pat.scattering_variable, "2theta") && pat.xmax > 180.0f) pat.scattering_variable = "TOF";
}

} // namespace TSML_Diffraction_Patterns
