// Files holding several patterns: Read_Pattern_Set opens one and reads it by mode word into an array of
// records; the ISIS multi-bank time-of-flight profile file (one pattern per bank) is the format it reads.
#pragma once

#include <istream>
#include <span>
#include <string_view>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// count: on entry the number of records the caller can fill (at most patterns.size()), on return the
// number of patterns read (0 on failure). Every record gets the file's name and directory. Without a
// mode nothing is read.
void Read_Pattern_Set(std::string_view filename, std::span<Diffraction_Pattern> patterns, int& count);
void Read_Pattern_Set(std::string_view filename, std::span<Diffraction_Pattern> patterns, int& count,
                      std::string_view mode);

// The banks of an ISIS profile file from a stream positioned at its first line; count as above.
void Read_Pattern_Isis(std::istream& unit, std::span<Diffraction_Pattern> patterns, int& count);

} // namespace TSML_Diffraction_Patterns
