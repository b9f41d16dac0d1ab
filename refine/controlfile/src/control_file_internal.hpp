// Steps shared by the reading driver, the header and file-name blocks and the writer driver.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "refine/controlfile/pcr_io.hpp"

namespace refine {

// The weighting-scheme lines of pattern n (look-ahead; several may follow, the last counts); false,
// through the reader's failure, for a line without its six numbers.
bool Read_Weighting_Lines(Pcr_Reader& r, int n);

// A file name split at the last point of its last path component: the name before it and the
// extension from it on (cut to 6 characters). No point: the whole text and an empty extension.
struct Split_Name {
    std::string name;
    std::string ext;
    bool has_point = false;
};
Split_Name Split_File_Name(std::string_view text);

// Aut is written 0 (and the number of refined parameters 0) when some profile-matching phase of
// fixed scale takes its reflections from nowhere (Irf 0) in some pattern.
bool Aut_Forced_Off(const Engine_State& st);

// The next file of a numbered series (sequential runs over several patterns): the digits between the
// last "_" and the extension advanced to the smallest existing number above them, same width.
std::string Next_Series_Name(std::string_view name, std::string_view ext);
// The data-file names (without extension) of the next run of a multi-pattern series: one number for
// every pattern, the nearest above the present one that a file of any pattern has; unchanged without.
std::vector<std::string> Next_Series_Names(const Engine_State& st);
// The data files of the patterns, listed, when their numbers differ; empty when they agree.
std::string Series_Number_Mismatch(const Engine_State& st);

} // namespace refine

namespace refine {
// Resolution-file names of the patterns whose Res is not 0, with their existence checks.
bool Read_Resolution_Names(Pcr_Reader& r);
}
