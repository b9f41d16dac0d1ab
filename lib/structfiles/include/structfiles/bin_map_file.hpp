// The binary map container of the Fourier programs (.bin): title, version text, the cell, space-group
// and atom-list records of the library, the file-name, variables and grid groups, the map itself and,
// when the variables group counts any, a peak list. Raw little-endian stream, no record markers.
// Error state: the file-name forms reset Err_Structfile and set it on failure; the stream forms do not.
#pragma once

#include <array>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/atom_records.hpp"
#include "cell/crystal_cell.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Structure_Files {

inline constexpr std::size_t Bin_Map_Title_Length = 80, Bin_Map_Version_Length = 5, Bin_Map_Name_Length = 150;
inline constexpr std::string_view Bin_Map_Version = "04.06";

// Four file names of 150 characters, a block of 9 integers, then one integer and three reals.
struct Bin_Map_Names {
    std::array<std::string, 4> Names{};
    std::array<int, 9> Block{};
    int Code = 0;
    std::array<float, 3> Values{};
};

// Seven values: real, real, integer, real, real, real and the number of peaks.
struct Bin_Map_Variables {
    float V1 = 0, V2 = 0;
    int I3 = 0;
    float V4 = 0, V5 = 0, V6 = 0;
    int N_Peaks = 0;
};

// Points along x, y, z; smallest and largest map value; the limits and the step of each axis.
struct Bin_Map_Grid {
    std::array<int, 3> N{};
    float Rho_Min = 0, Rho_Max = 0;
    std::array<std::array<float, 2>, 3> Limits{};
    std::array<float, 3> Step{};
};

struct Bin_Map_File {
    std::string Title;                             // written as 80 characters, blank-padded
    std::string Version{Bin_Map_Version};          // 5 characters
    TSML_Crystal_Metrics::Cell_Type Cell;
    TSML_Symmetry::SpaceGroup_Type Group;
    TSML_Atoms::Atom_List_Type Atoms;
    Bin_Map_Names Names;
    Bin_Map_Variables Variables;
    Bin_Map_Grid Grid;
    std::array<float, 2> Contour{};                // the viewer's default contour from these two
    std::vector<float> Map;                        // N1 x N2 x N3 values, x fastest
    TSML_Atoms::Atom_List_Type Peaks;              // written when Variables.N_Peaks >= 1
};

// Largest number of map points a reader accepts (2^28 values, 1 GiB).
inline constexpr long long Bin_Map_Max_Points = 1LL << 28;

// Writes the container in order. Map must hold N1 N2 N3 values (missing ones are written as 0,
// extra ones are not written). Texts are cut or padded to their fields.
void Write_Bin_Map_File(const Bin_Map_File& map, std::ostream& out);
// The same into a file (replaced); false with Err_Structfile set when it cannot be opened or written.
bool Write_Bin_Map_File(const Bin_Map_File& map, std::string_view file_name);

// Reads a container. ok is false on a short read, a grid with a negative axis or more than
// Bin_Map_Max_Points values, or a negative peak count; what was read before stays in map.
void Read_Bin_Map_File(Bin_Map_File& map, std::istream& in, bool& ok);
// From a file; false with Err_Structfile set (message naming the file) on failure.
bool Read_Bin_Map_File(Bin_Map_File& map, std::string_view file_name);

} // namespace TSML_Structure_Files
