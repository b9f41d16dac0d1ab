// Reader of the binary periodic grid file (.pgrid) as the export module writes it: a 16-byte header, a
// title of 79 characters and its end byte, the kind, three fixed integers, the counts, the number of
// values, the cell and the values, first index fastest, little-endian.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "math/error_state.hpp"

namespace kovalent {

inline thread_local Tessera::Error_State Err_Kovalent;

struct Grid_File_Header {
    std::string Header; // 16 bytes
    std::string Title;  // 79 characters
    char Title_End = '\n';
    int Kind = 0;
    std::array<int, 3> Counts{0, 0, 0};
    std::array<float, 3> Lengths{0, 0, 0};
    std::array<float, 3> Angles{0, 0, 0};
};
inline thread_local Grid_File_Header Grid_File_Read;

// Releases grid first, then reads the file. The counts are checked against the file length before any
// allocation: a missing, short, inconsistent or over-long file sets Err_Kovalent naming the file and
// leaves grid empty. Returns true on success.
bool Read_Grid_File(std::string_view file_name, std::vector<float>& grid);

} // namespace kovalent
