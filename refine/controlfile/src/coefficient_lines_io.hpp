// Reading and writing the coefficient lines of a class (strain, shift or size harmonics): each data
// line a values line and a codewords line on the same profile slots. Shared by the strain and shift
// lines and by the size-and-strain section of the profile block.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "math/fortran_format.hpp"
#include "refine/controlfile/microstructure_lines.hpp"
#include "refine/controlfile/pcr_io.hpp"

namespace refine::coefficient_io {

// A values line and its codewords line of n reals on slots first..first + n - 1 of phase p, pattern n.
bool Read_Slot_Pair(Pcr_Reader& r, int p, int n, int first, int count);
// Every line of a class: the reader's template on each line's slots.
bool Read_Lines(Pcr_Reader& r, int p, int n, const Coefficient_Lines& lines);
// Every line of a class: its comment, then values and codewords of the items it names.
void Write_Lines(Pcr_Writer& w, int p, int n, const Coefficient_Lines& lines);
// Values and codewords of slots first..first + count - 1 in the edits given.
void Write_Slot_Pair(Pcr_Writer& w, int p, int n, int first, int count, std::string_view value_edit,
                     std::string_view code_edit);

using Row = Pcr_Row;

// A refusal of the section: code 100, the message naming the file and the line, then the line.
bool Refuse(Pcr_Reader& r, const std::string& what, int line);

} // namespace refine::coefficient_io
