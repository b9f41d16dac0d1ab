// Line cursor, free-format and fixed-column value reading, and the point-count check of the readers.
#include "reader_input.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "math/fortran_read.hpp"
#include "math/free_values.hpp"
#include "math/number_scanning.hpp"
#include "pattern/free_format_files.hpp"

namespace TSML_Diffraction_Patterns::reader_input {

// The rest of the stream is copied into text_ at once, so stepping back and rewinding need no seek
// on the stream. A stream already in a failed state gives an empty text, and the first next() then
// returns false.
Line_Cursor::Line_Cursor(std::istream& in) {
    std::ostringstream os;
    if (in.rdbuf() && in.good()) os << in.rdbuf();
    text_ = std::move(os).str();
}

// The view handed out points into text_, so it must not outlive the cursor. A width of 0 means no
// limit; otherwise the line is cut to width and its tail is skipped, not returned by the next
// call. A newline that ends the text adds no empty line after it.
bool Line_Cursor::next(std::string_view& line, std::size_t width) {
    if (pos_ >= text_.size()) return false;
    last_pos_ = pos_;
    std::size_t e = text_.find('\n', pos_);
    std::size_t stop = e == std::string::npos ? text_.size() : e;
    // For "ab\r\ncd" the first call finds the newline at 3 and moves pos_ to 4; the length 3 then
    // drops to 2 for the CR, giving "ab".
    pos_ = e == std::string::npos ? text_.size() : e + 1;
    std::size_t len = stop - last_pos_;
    if (len > 0 && text_[stop - 1] == '\r') --len;
    if (width > 0 && len > width) len = width;
    line = std::string_view(text_.data() + last_pos_, len);
    ++line_no_;
    return true;
}

// Goes back one line only: afterwards pos_ equals last_pos_, so a second call does nothing. A
// next() that failed at the end leaves last_pos_ alone, so back() then still returns to the last
// line.
void Line_Cursor::back() {
    if (line_no_ == 0 || pos_ == last_pos_) return;
    pos_ = last_pos_;
    --line_no_;
}

void Line_Cursor::rewind() {
    pos_ = last_pos_ = 0;
    line_no_ = 0;
}

namespace {

// A comma counts as a plain blank, so "1,,2" holds two values and not an empty one between them.
bool separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r'; }

Read_Result one_value(std::string_view word, float& v) {
    if (TSML_Text_Tools::Read_Number_Word(word, v) == TSML_Text_Tools::Number_Word::number) return Read_Result::Ok;
    // The list-directed forms (a repeat count) through the library's list reader, which names NaN, an
    // infinity or 1e39 as values that are not finite.
    const std::string w(word);
    const Tessera::Read_Status st = Tessera::read_list(std::string_view(w), {&v});
    return st.ok() ? Read_Result::Ok : st.not_finite ? Read_Result::Non_Finite : Read_Result::Bad;
}

// Words of text appended as values until out is full; returns the count stored, or -1/-2 on a bad or
// non-finite word (the count so far in stored).
int scan_words(std::string_view text, std::span<float> out, std::size_t& stored, Read_Result& r) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    // stored is not reset here, so a caller can go on filling the same span from line to line.
    // Once out is full, the rest of the text is not looked at, even if it holds no number.
    while (stored < out.size()) {
        while (i < n && separator(text[i])) ++i;
        if (i >= n) break;
        std::size_t j = i;
        while (j < n && !separator(text[j])) ++j;
        r = one_value(text.substr(i, j - i), out[stored]);
        // The return says only that a word failed; r tells whether it was bad or not finite.
        // Values before it stay in out.
        if (r != Read_Result::Ok) return -1;
        ++stored;
        i = j;
    }
    r = Read_Result::Ok;
    return 0;
}

} // namespace

// Too few words give End, not Bad: "1.5, 2" into three places stores two values and returns End,
// with those two already written.
Read_Result free_values(std::string_view text, std::span<float> out) {
    std::size_t stored = 0;
    Read_Result r = Read_Result::Ok;
    if (scan_words(text, out, stored, r) < 0) return r;
    return stored == out.size() ? Read_Result::Ok : Read_Result::End;
}

Read_Result free_int(std::string_view text, int& out) {
    std::size_t i = 0;
    while (i < text.size() && separator(text[i])) ++i;
    std::size_t j = i;
    while (j < text.size() && !separator(text[j])) ++j;
    if (i == j) return Read_Result::End;
    const std::string_view w = text.substr(i, j - i);
    // The plain conversion counts only if it takes the whole word. "+5" or "12.5" falls through to
    // the list reader, and out may by then hold the leading digits, so use it only on Ok.
    const auto r = std::from_chars(w.data(), w.data() + w.size(), out);
    if (r.ec == std::errc() && r.ptr == w.data() + w.size()) return Read_Result::Ok;
    std::string s(w);
    return Tessera::read_list(std::string_view(s), {&out}).ok() ? Read_Result::Ok : Read_Result::Bad;
}

// Takes as many lines as the span needs; blank lines add nothing and are passed over. Lines are
// consumed whole, so words left on the last one are lost and the next read starts on the following
// line.
Read_Result free_values(Line_Cursor& lines, std::span<float> out, std::size_t width) {
    std::size_t stored = 0;
    std::string_view line;
    while (stored < out.size()) {
        if (!lines.next(line, width)) return Read_Result::End;
        Read_Result r = Read_Result::Ok;
        if (scan_words(line, out, stored, r) < 0) return r;
    }
    return Read_Result::Ok;
}

Read_Result fixed_record(std::string_view line, const Tessera::Read_Format_Plan& plan,
                         std::span<const Tessera::Read_Target> targets) {
    const Tessera::Read_Status s = Tessera::read_format(line, plan, targets);
    if (s.ok()) return Read_Result::Ok;
    // A negative iostat is the Fortran sign for end of record or file, so it is told apart before
    // the kinds of bad value.
    return s.iostat < 0 ? Read_Result::End : s.not_finite ? Read_Result::Non_Finite : Read_Result::Bad;
}

// Both vectors must already hold n elements, and count_width must be 6 or 8: the plan and the
// column arithmetic below both depend on it. Lines carry ten pairs, so n = 23 takes three lines,
// the last with three pairs.
bool read_counter_pairs(Line_Cursor& lines, std::vector<int>& counters, std::vector<float>& y, int n,
                        int count_width) {
    static const Tessera::Read_Format_Plan plan6("(10(I2,F6.0))"), plan8("(10(I2,F8.0))");
    const Tessera::Read_Format_Plan& plan = count_width == 6 ? plan6 : plan8;
    const std::string what = "counter numbers and counts";
    const auto w = static_cast<std::size_t>(count_width);
    std::vector<Tessera::Read_Target> t;
    std::string_view line;
    for (int first = 0; first < n; first += 10) {
        if (!lines.next(line)) {
            fail("End of file after " + std::to_string(first) + " of " + std::to_string(n) + " " + what,
                 lines.line_number());
            return false;
        }
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
            fail("Blank line among the " + what, lines.line_number());
            return false;
        }
        const int m = std::min(10, n - first);
        for (int j = 0; j < m; ++j) {
            // Offset of the count field, past the two columns of its counter number: with width 6,
            // j = 1 gives 1 * 8 + 2 = 10. A Fortran fixed-column read takes a blank numeric field
            // as zero, so a missing count has to be caught before the line is read.
            const auto at = static_cast<std::size_t>(j) * (w + 2) + 2;
            if (at >= line.size() || line.substr(at, w).find_first_not_of(" \r") == std::string_view::npos) {
                fail("Count missing at point " + std::to_string(first + j + 1), lines.line_number());
                return false;
            }
        }
        // Targets follow the order of the fields in the format, counter number and then count, for
        // the m pairs of this line only.
        t.clear();
        for (int i = first; i < first + m; ++i) {
            t.emplace_back(&counters[static_cast<std::size_t>(i)]);
            t.emplace_back(&y[static_cast<std::size_t>(i)]);
        }
        const Read_Result pr = fixed_record(line, plan, t);
        if (pr == Read_Result::Non_Finite) {
            fail("Value that is not a finite number among the " + what, lines.line_number());
            return false;
        }
        if (pr != Read_Result::Ok) {
            fail("Unreadable " + what, lines.line_number());
            return false;
        }
    }
    return true;
}

namespace {
// 1 or more: the text holds a number first; 0 none; below 0 a word that is no number
int holds_number(std::string_view text) {
    float v = 0.0f;
    return TSML_Text_Tools::Free_Format_Values(text, &v, 1);
}
} // namespace

// Returns the number of the first line that begins with a number, or 0 when a line of text or the
// end comes first. The lines looked at are consumed.
int numbers_after(Line_Cursor& lines) {
    std::string_view line;
    while (lines.next(line)) {
        const int m = holds_number(line);
        if (m > 0) return lines.line_number();
        if (m < 0) return 0;
    }
    return 0;
}

int counts_after(Line_Cursor& lines, int n, int count_width) {
    std::string_view line;
    const int last = lines.line_number();
    // The line last read is fetched again, because numbers may stand on it behind the final pair.
    // The cursor must therefore still be at the line that ended the counts.
    lines.back();
    if (!lines.next(line)) return 0;
    // Pairs on the last line, from 1 to 10, times the columns of a pair: n = 23 leaves 3, so 24
    // columns with width 6. A multiple of ten such as 20 gives 10 and not 0, which a plain
    // remainder would.
    const std::size_t used = static_cast<std::size_t>(n - 10 * ((n - 1) / 10)) * static_cast<std::size_t>(count_width + 2);
    if (line.size() > used && holds_number(line.substr(used)) > 0) return last;
    return numbers_after(lines);
}

bool free_value_lines(Line_Cursor& lines, float* out, int n, std::string_view what, std::string_view negative) {
    // With negative given, the values not yet read are NaN (a value read is finite): each one read is
    // checked before the next line comes, so a value below zero is named at its own line.
    const bool check = !negative.empty();
    if (check) std::fill(out, out + n, std::numeric_limits<float>::quiet_NaN());
    int seen = 0, bad = -1, bad_line = 0;
    auto scan = [&]() {
        // seen is kept between calls, so each value is checked once, and the scan stops at the
        // first NaN, the first place not yet filled. Only the first negative value is remembered.
        for (; seen < n && !std::isnan(out[seen]); ++seen)
            if (bad < 0 && out[seen] < 0.0f) {
                bad = seen;
                bad_line = lines.line_number();
            }
    };
    std::string_view line;
    const Free_Values_Fault f = Read_Free_Value_Lines(
        [&](std::string& rec) {
            // This must run before next(), while line_number() still names the line the new values
            // came from.
            if (check) scan();
            if (!lines.next(line)) return false;
            rec.assign(line);
            return true;
        },
        out, n);
    // A reading fault is reported ahead of a negative value found on an earlier line.
    if (f != Free_Values_Fault::None) {
        fail(Free_Values_Message(f, what), lines.line_number());
        return false;
    }
    // The values of the last line have no further request for a line behind them, so they are
    // checked here.
    if (check) scan();
    if (bad >= 0) {
        fail(std::string(negative) + " at point " + std::to_string(bad + 1), bad_line);
        return false;
    }
    return true;
}

// Reads on to the end of the text. Blank lines and lines that begin with '!' or '#' are allowed;
// anything else is an error at its own line.
bool nothing_after(Line_Cursor& lines, std::string_view what) {
    std::string_view line;
    while (lines.next(line)) {
        const auto i = line.find_first_not_of(" \t\r");
        if (i == std::string_view::npos || line[i] == '!' || line[i] == '#') continue;
        fail("Data after the " + std::string(what) + " that the heading announces", lines.line_number());
        return false;
    }
    return true;
}

// first is an index from 0 while the message counts points from 1, so v[12] is named point 13. One
// line number serves the whole stretch.
bool values_not_negative(const float* v, int first, int count, std::string_view what, int line) {
    for (int i = first; i < first + count; ++i)
        if (v[i] < 0.0f) {
            fail(std::string(what) + " at point " + std::to_string(i + 1), line);
            return false;
        }
    return true;
}

bool count_not_negative(float count, int line) {
    if (!(count < 0.0f)) return true;
    fail(" Negative count", line);
    return false;
}

bool counters_not_negative(const std::vector<int>& counters, int n, int first_line) {
    for (int i = 0; i < n; ++i)
        if (counters[static_cast<std::size_t>(i)] < 0) {
            fail("Negative counter count at point " + std::to_string(i + 1), first_line + i / 10);
            // Ten pairs to a line, as read_counter_pairs takes them: index 23 is point 24, on
            // first_line + 2. This holds because that reader refuses blank lines between the
            // pairs.
            return false;
        }
    return true;
}

// Call it before the cursor moves again, since the message takes the cursor's current line. The
// caller's text is used only when the value was not a non-finite one.
void read_failure(Read_Result r, const Line_Cursor& lines, std::string_view text) {
    if (r == Read_Result::Non_Finite)
        fail(" Error in Intensity file: non-finite value at line " + std::to_string(lines.line_number()),
             lines.line_number());
    else
        fail(text, lines.line_number());
}

bool need_line(Line_Cursor& lines, std::string_view& line, std::size_t width, std::string_view error) {
    if (lines.next(line, width)) return true;
    fail(error, lines.line_number());
    return false;
}

bool checked_count(double count, std::string_view small_text, int& n, int line) {
    if (!Checked_Point_Count(count, small_text, line)) return false;
    // The limit is tested on the double, before the cast, because converting a value beyond the
    // range of int is undefined. n is left unchanged on failure.
    if (count > static_cast<double>(point_limit)) {
        fail(" Error in Intensity file, Number of points too large!", line);
        return false;
    }
    n = static_cast<int>(count);
    return true;
}

// The step is checked before the count, which was divided by it. The fraction is then dropped, so
// 5.5 becomes 5 points.
bool range_count(double count, double step, std::string_view small_text, int& n, int line) {
    if (!Checked_Step(step, small_text, line)) return false;
    return checked_count(std::trunc(count), small_text, n, line);
}

// lim holds first abscissa, step and last abscissa. They are stored before the checks, so a
// refused range still leaves them in the record.
bool allocate_range(Diffraction_Pattern& p, const float lim[3], float c, std::string_view small_text, int line,
                    int min_points) {
    p.xmin = lim[0];
    p.step = lim[1];
    p.xmax = lim[2];
    if (!std::isfinite(lim[0]) || !std::isfinite(lim[2])) {
        fail(small_text, line);
        return false;
    }
    const float step = lim[1];
    int n = 0;
    // c is added before truncation to count the end point and absorb rounding: from 10 to 12 by
    // 0.5 with c = 1.5 gives 4 + 1.5 = 5.5, so 5 points. A step under 1e-6 is not divided by; its
    // count is passed as 0.
    if (!range_count(std::fabs(step) >= 1.0e-6f ? (lim[2] - lim[0]) / step + c : 0.0f, step, small_text, n, line))
        return false;
    p.npts = n;
    if (n < min_points) {
        fail(small_text, line);
        return false;
    }
    Alloc_Pattern_Arrays(p, n);
    // The allocation returns no result here, so its failure is read from the pattern error state.
    return !pattern_failed();
}

// Arrays are only cut, never grown: one already shorter than n keeps its size. A negative n
// empties them, while npts takes n as given.
void shrink_arrays(Diffraction_Pattern& p, int n) {
    const auto m = static_cast<std::size_t>(n < 0 ? 0 : n);
    for (auto* a : {&p.x, &p.y, &p.sigma, &p.ycalc, &p.bgr})
        if (a->size() > m) a->resize(m);
    if (p.status.size() > m) p.status.resize(m);
    if (p.contributions.size() > m) p.contributions.resize(m);
    p.npts = n;
}

void constant_abscissae(Diffraction_Pattern& p) {
    const auto n = std::min<std::size_t>(p.x.size(), static_cast<std::size_t>(p.npts < 0 ? 0 : p.npts));
    // Each abscissa is computed from xmin, not from its neighbour, so rounding errors do not add
    // up along the pattern.
    for (std::size_t i = 0; i < n; ++i) p.x[i] = p.xmin + static_cast<float>(i) * p.step;
}

void zero_conditions(Diffraction_Pattern& p) {
    p.t_sample = 0.0f;
    p.t_setting = 0.0f;
    p.aux_real = 0.0f;
    p.monitor = 0.0f;
}

// Columns count from 1 and both ends are included: 2 to 4 of "ABCDEF" is "BCD". The range is cut
// to the line, and one wholly past its end gives an empty view, so substr never throws.
std::string_view columns(std::string_view line, int i, int j) {
    if (i < 1) i = 1;
    if (j > static_cast<int>(line.size())) j = static_cast<int>(line.size());
    if (j < i) return {};
    return line.substr(static_cast<std::size_t>(i - 1), static_cast<std::size_t>(j - i + 1));
}

// A line shorter than the key compares unequal; case matters.
bool starts_with(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

// Only blanks are removed, so a leading tab stays. The result is a view into the caller's text, as
// in right_trim.
std::string_view left_trim(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

std::string_view right_trim(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

} // namespace TSML_Diffraction_Patterns::reader_input
