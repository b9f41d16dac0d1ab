// The intensity grid of the single-crystal instruments: every pixel of every frame mapped to (h, k, l)
// through the current orientation and detector geometry, averaged on a regular grid that the user chooses
// at the keyboard, and written as the stream file Z_hkl_<first>_<last>.bin.
#pragma once

#include <array>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "numors/numor_records.hpp"

namespace Fetchel {

struct HKL_Grid {
    std::array<float, 3> hmin{}, hmax{};
    std::array<int, 3> divisions{};
    std::array<float, 3> step{};
    std::vector<float> values;  // h index fastest, then k, then l
};

// Cell (1-based indices) of the grid that h falls in, or false when it lies outside: the nearest integer
// of (h - hmin) / step, halves away from zero, must lie in 1..divisions.
bool HKL_Grid_Cell(const HKL_Grid& g, const std::array<float, 3>& h, std::array<int, 3>& index);

// The (h, k, l) range the numors reach: the first numor's header limits widened by the corner pixels of
// every frame range.
void HKL_Reachable_Range(const std::vector<TSML_Numors::Numor_SXTAL_Type>& numors, int k, std::array<float, 3>& lo,
                         std::array<float, 3>& hi);

// True when one grid array of these divisions would take more than 5.0E8 bytes.
bool HKL_Grid_Too_Large(const std::array<int, 3>& divisions);

// Empty interior cells (mean below 0.001) take the mean of their six face neighbours, read from the
// means before any cell is filled; border cells stay as they are.
void Fill_Empty_HKL_Cells(HKL_Grid& g);

// Accumulates the truncated counts of every pixel of the numors into g (sums and pixel counts), then
// takes the means and fills empty interior cells from their six face neighbours.
void Accumulate_HKL_Grid(const std::vector<TSML_Numors::Numor_SXTAL_Type>& numors, int k, HKL_Grid& g);

// The grid file: the title, 100 a*, 100 b*, 100 c*, alpha*, beta*, the division counts and the values.
bool Write_HKL_Grid_File(const std::string& file_name, const HKL_Grid& g, const std::array<float, 6>& rec_cell,
                         std::string& why);

// "Z_hkl_" + first + "_" + last + ".bin", numbers in six digits with leading zeros.
std::string HKL_Grid_File_Name(int first_numor, int last_numor);

// The whole dialogue: cell, reachable range, range and divisions asked at in, the grid and its file.
// Needs the current orientation and detector geometry. Returns 0 when the file is written, 1 when the
// input ended before the answers were complete (" => No answer (end of input): grid not built").
int Build_HKL_Grid(const std::vector<TSML_Numors::Numor_SXTAL_Type>& numors, int k, std::istream& in,
                   std::ostream& screen);

} // namespace Fetchel
