// What the format readers of the pattern module share: the file as a cursor over its lines (step back,
// rewind, line numbers for the messages), free-format values over one or many lines, fixed-column fields
// through the library's Fortran reader, and the check of point counts taken from untrusted headers.
#pragma once

#include <cstddef>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/fortran_read.hpp"
#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns::reader_input {

// The rest of a stream as lines. The readers' files are small next to memory (a 10^6-point scan is tens of
// megabytes), so the text is taken whole once and lines are views into it: backspace and rewind are free.
class Line_Cursor {
public:
    explicit Line_Cursor(std::istream& in);
    // The next line without its line end (a trailing CR is dropped too), cut at width characters when
    // width > 0; false at the end of the file.
    bool next(std::string_view& line, std::size_t width = 0);
    // Step back one line (Fortran backspace); at most the line last returned.
    void back();
    void rewind();
    // 1-based number of the line last returned (0 before the first).
    int line_number() const { return line_no_; }

private:
    std::string text_;
    std::size_t pos_ = 0, last_pos_ = 0;
    int line_no_ = 0;
};

// Outcome of a value read.
enum class Read_Result { Ok, Bad, End, Non_Finite };

// Every value of out from the words of text (blank, tab, comma or semicolon separated, list-directed forms
// accepted). End when the text holds fewer values; Non_Finite for Inf or NaN.
Read_Result free_values(std::string_view text, std::span<float> out);
Read_Result free_int(std::string_view text, int& out);

// out.size() free-format values from the following lines, continuing over as many lines as needed (a
// Fortran list-directed read: what is left on its last line is passed over).
Read_Result free_values(Line_Cursor& lines, std::span<float> out, std::size_t width = 0);

// One record under a plan; Non_Finite when a real target came out as Inf or NaN.
Read_Result fixed_record(std::string_view line, const Tessera::Read_Format_Plan& plan,
                         std::span<const Tessera::Read_Target> targets);

// n points of a fixed layout of per_line groups to a line: fill(first, count, targets) appends the targets
// of points first..first+count-1 (0-based). Returns Ok, or the failure of the line that stopped it with
// *points_read set to the points of the lines read whole before it.
template <class Fill>
Read_Result fixed_points(Line_Cursor& lines, int n, int per_line, const Tessera::Read_Format_Plan& plan,
                         Fill&& fill, int* points_read = nullptr, std::size_t width = 0) {
    std::vector<Tessera::Read_Target> t;
    std::string_view line;
    int done = 0;
    while (done < n) {
        if (!lines.next(line, width)) {
            if (points_read) *points_read = done;
            return Read_Result::End;
        }
        const int count = n - done < per_line ? n - done : per_line;
        t.clear();
        fill(done, count, t);
        const Read_Result r = fixed_record(line, plan, t);
        if (r != Read_Result::Ok) {
            if (points_read) *points_read = done;
            return r;
        }
        done += count;
    }
    if (points_read) *points_read = done;
    return Read_Result::Ok;
}

// The module's error with the line where it was found (0: no line).
inline void fail(std::string_view text, int line = 0) { Set_Pattern_Error(text, line); }
inline bool pattern_failed() { return Err_Pattern.Err_Flag; }
// The next line (as Line_Cursor::next), or false with the error text at the end of the file.
bool need_line(Line_Cursor& lines, std::string_view& line, std::size_t width, std::string_view error);

// n pairs of counter count (I2) and count (F<count_width>.0), ten to a line, into counters and y. The end
// of the file, a blank line, a count field of blanks (a line cut short: a point that lost its count) and an
// unreadable or non-finite value are refused at their line. False with the error set.
bool read_counter_pairs(Line_Cursor& lines, std::vector<int>& counters, std::vector<float>& y, int n,
                        int count_width);
// The number of the first line from here on that holds a number, 0 when none (a line of text ends the
// search): what a range's count leaves unread.
int numbers_after(Line_Cursor& lines);

// After read_counter_pairs of n pairs: the first line that still holds a number (past the last pair on
// the last line of counts, or on a later line), 0 when none; text after the counts ends the search.
int counts_after(Line_Cursor& lines, int n, int count_width);

// n free-format values from the lines on into out, by Read_Free_Value_Lines, what naming them in the
// refusal at the line where they stopped ("End of file reading <what>", "Unreadable <what>"). False with the
// error set. With negative given a value below zero is refused too, "<negative> at point <i>" at its line.
bool free_value_lines(Line_Cursor& lines, float* out, int n, std::string_view what,
                      std::string_view negative = {});

// After the last value a heading announces, only blank and comment ("!", "#") lines: else "Data after the
// <what> that the heading announces" at the first other line (a count short of the data). False with the
// error set.
bool nothing_after(Line_Cursor& lines, std::string_view what);

// A detector count below zero is no measurement (its variance would be made up): " Negative count" at line.
// False with the error set.
bool count_not_negative(float count, int line);

// The values v[first .. first+count) of one line, none below zero: "<what> at point <i>" (from 1) at the
// line. False with the error set.
bool values_not_negative(const float* v, int first, int count, std::string_view what, int line);

// The counter counts of n points read ten to a line from first_line on, none below zero (a count of -1
// counters would make a negative variance): "Negative counter count at point <i>" at its line. False with
// the error set.
bool counters_not_negative(const std::vector<int>& counters, int n, int first_line);

// The failure of a value read: the non-finite message naming the line, or the reader's own text.
void read_failure(Read_Result r, const Line_Cursor& lines, std::string_view text);

template <std::size_t N>
void set_text(Tessera::FixedText<N>& field, std::string_view text) { field = text; }

// The largest count these readers allocate from a file: the module's limit, lowered by the fuzz targets so
// that a few bytes declaring millions of points cost them milliseconds, not seconds.
inline thread_local long long point_limit = Max_Pattern_Points;

// A point count computed from a file and the step it came from, checked before any allocation: n set and
// true, or the error (small_text for a count below 1, a non-finite or a vanishing step).
bool range_count(double count, double step, std::string_view small_text, int& n, int line = 0);
bool checked_count(double count, std::string_view small_text, int& n, int line = 0);

// A constant-step range read as (first, step, last): xmin, step and xmax stored, npts = int((last -
// first)/step + c) checked (small_text for a count below min_points, a vanishing step or a non-finite
// limit) and the arrays allocated. False with the error set.
bool allocate_range(Diffraction_Pattern& p, const float lim[3], float c, std::string_view small_text, int line,
                    int min_points = 1);

// The arrays cut to their first n elements (a reader that reserved room for more points than it found).
void shrink_arrays(Diffraction_Pattern& p, int n);
// x(i) = xmin + (i - 1) step for the npts points.
void constant_abscissae(Diffraction_Pattern& p);
// t_sample, t_setting, aux_real and monitor set to 0, as every reader does on entry.
void zero_conditions(Diffraction_Pattern& p);

// Columns i..j (1-based, inclusive) of a line; the part beyond its end is empty.
std::string_view columns(std::string_view line, int i, int j);
bool starts_with(std::string_view line, std::string_view key);
// Leading blanks removed.
std::string_view left_trim(std::string_view s);
std::string_view right_trim(std::string_view s);


} // namespace TSML_Diffraction_Patterns::reader_input
