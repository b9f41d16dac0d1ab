// Small steps shared by the phase-header and symmetry readers and writers: count checks in the
// reader's style, free reads of a part of a line, whole text lines with comments skipped, and the
// library error texts turned into the reader's failure.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "refine/controlfile/pcr_io.hpp"

namespace refine::phase_lines {

// " => Please check your input file at line: " and the number of the line just read.
inline std::string line_note(const Pcr_Reader& r) { return Pcr_Reader::at_line(r.src.line_count()); }
// Code 100 with the message and the number of the line just read.
bool fail_at_line(Pcr_Reader& r, std::string_view message);
// Code 100 with the text of the symmetry module's error, the line that did not read and its number.
bool symmetry_failure(Pcr_Reader& r, std::string_view line);
// A count read from the file checked against lo..hi before it sizes anything.
bool check_count(Pcr_Reader& r, std::string_view what, long long value, long long lo, long long hi,
                 std::string_view where);
// A free read (blanks or commas) of a part of a line; false when it does not read.
bool free_read(std::string_view text, std::initializer_list<Tessera::Read_Target> targets);
// Next line whole, left-adjusted, skipping lines whose first character is "!" (and "#" with hash);
// false at the end of the file.
bool next_text_line(Pcr_Reader& r, std::string& out, bool hash = false);
// A data line of fields (value, edit) that always reads back: no asterisks, no fields run together.
struct Pcr_Item {
    Tessera::Format_Value value;
    std::string_view edit;
};
std::string pcr_fields(std::initializer_list<Pcr_Item> items);
std::string pcr_fields(const std::vector<Pcr_Item>& items);
// A FORMAT applied to a run-time list of values.
void write_values(Pcr_Writer& w, std::string_view format, const std::vector<Tessera::Format_Value>& values);
// The phase number as Fortran writes it with In.
inline std::string num(long long v, int w) { return Tessera::fmt_I(v, w); }
// A moment text in u, v, w from one written in x, y, z or mx, my, mz (blanks dropped).
std::string moment_letters(std::string_view text);
// Words separated by blanks or tabs (commas stay inside the words).
std::vector<std::string> blank_words(std::string_view text);
// Upper-cased copy with its leading blanks moved to the end.
std::string upper_adjusted(std::string_view s);

} // namespace refine::phase_lines
