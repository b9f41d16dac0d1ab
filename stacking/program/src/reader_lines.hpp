// What every section reader shares: line preparation, keyword splitting, section ranges and the way an
// error is recorded (message, file and line).
#pragma once

#include <cmath>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/fortran_read.hpp"
#include "math/keyword_match.hpp"
#include "stacking/program/stacking_model.hpp"

namespace lamellor::reader {

std::string adjustl(std::string_view text);
std::string trim(std::string_view text);
// Without its trailing blanks.
std::string rtrim(std::string_view text);
// Left-adjusted and upper-cased (a-z only).
std::string prepare(std::string_view raw);
// Blank, or beginning with "!" or "{", once prepared.
bool is_comment(std::string_view prepared);
bool contains(std::string_view text, std::string_view word);
// The keyword of a section line (before the first blank: the word of keys it names, whole, any case, or
// else the word itself, up to 25 characters) and the rest, left-adjusted. A word that is one of the
// section's keywords mistyped ("WAVELENGHT") fails the line naming it (false, ok false).
bool split_keyword(Program_State& st, bool& ok, std::string_view prepared, int line,
                   std::span<const TSML_Text_Tools::Keyword_Entry> keys, std::string& keyword, std::string& args);
// The choice a word names among the words of a keyword (the same matcher: whole, any case), -1 for none.
int choice_of(std::string_view word, std::span<const TSML_Text_Tools::Keyword_Entry> words);

// Line n of the file (1-based); empty beyond the file.
const std::string& raw_line(const Program_State& st, int n);

// Records an error of line n: err_flag, err_mess with the file and line, ok false.
void fail(Program_State& st, bool& ok, std::string_view message, int line);
// The same for an error the reader also writes on the screen as it stands.
void screen_fail(Program_State& st, bool& ok, std::string_view screen_text, int line);
void say(Program_State& st, std::string_view text);

// Lines first..last (1-based, inclusive; empty when first > last).
struct Range {
    int first = 1, last = 0;
};
// The lines strictly between a header and the next one; a missing header gives an empty range.
Range between(int header, int next_header);

// The line a "missing!" message names: the section's last line, else its header.
inline int missing_line(Range r, int header) { return r.last >= r.first ? r.last : (header > 0 ? header : 1); }

// The next line of the file after line n, prepared, passing over one comment line (STACKING's rule).
int next_with_one_skip(const Program_State& st, int n, std::string& prepared);

// The words of a line as Split_Words gives them (30 words of 20 characters), in a buffer kept per thread.
std::vector<std::string>& split_words(std::string_view text, int& count);

inline bool read_ok(const Tessera::Read_Status& r) { return r.ok(); }

// Every number of the input goes through the checked list read: a value that is not finite (NaN, Inf, or
// 1e308, beyond a REAL(4)) does not read, whatever field it stands in.
inline Tessera::Read_Status read_list(std::string_view text, std::initializer_list<Tessera::Read_Target> targets) {
    return Tessera::read_list(text, targets, Tessera::Reals::finite);
}
inline Tessera::Read_Status read_list(std::string_view text, std::span<const Tessera::Read_Target> targets) {
    return Tessera::read_list(text, targets, Tessera::Reals::finite);
}
inline Tessera::Read_Status read_list(std::span<const std::string> records, std::initializer_list<Tessera::Read_Target> targets) {
    return Tessera::read_list(records, targets, Tessera::Reals::finite);
}
inline Tessera::Read_Status read_list(std::span<const std::string> records, std::span<const Tessera::Read_Target> targets) {
    return Tessera::read_list(records, targets, Tessera::Reals::finite);
}

// The message of a line whose read refused a word (iostat > 0, never a line that ran out of items): the
// caller's, with the read's reason, which names the word and its item.
inline std::string refused(std::string_view what, const Tessera::Read_Status& rs) {
    return std::string(what) + " (" + rs.message + ")";
}

// True when every value is a finite number: a fraction's quotient (1e38/1e-38) can be none.
inline bool all_finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

} // namespace lamellor::reader
