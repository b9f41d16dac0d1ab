// The one record a run of the console Fourier program works on: file names and open files, what the
// command file set, the reflections, the map, the peaks and the failure flag. main() makes one and
// passes it to every step, so that a test runs as many jobs in one process as it likes.
#pragma once

#include <array>
#include <fstream>
#include <iostream>
#include <sstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/atom_records.hpp"
#include "cell/crystal_cell.hpp"
#include "symmetry/spacegroup.hpp"

namespace Fourier {

using TSML_Atoms::Atom_List_Type;
using TSML_Crystal_Metrics::Cell_Type;
using TSML_Symmetry::SpaceGroup_Type;

// One reflection of the list.
struct Fourier_Refl {
    int H = 0, K = 0, L = 0;
    int Mult = 0;
    float Fo = 0, Fc = 0, Sigma = 0, S = 0, W = 1.0f, Phase = 0, A = 0, B = 0, Cr = 0, Ci = 0;
};

// Per peak: x, y, z, site-occupancy fraction, density.
using Peak_Entry = std::array<float, 5>;

struct Fourier_State {
    // Where the messages go before the listing is open, and where the prompts read.
    std::ostream* Screen = &std::cout;
    std::istream* Keyboard = &std::cin;
    // Where an error is said on the terminal (the program: standard error); none: the screen.
    std::ostream* Errors = nullptr;

    std::string Input_File, Output_File{"fourier.out"}, Refl_File, Atoms_File, Peaks_File, Bin_File, Mem_File;
    std::string Job_Code;
    std::string Version_Text;

    // The open files (the fixed units 21 to 24 of the messages). Command/Refl/Atoms point at the owned
    // streams, or at a caller's stream in tests and fuzz targets.
    std::ifstream Command_Stream, Refl_Stream, Atoms_Stream;
    // The input files as the program reads them: the whole text, its line ends made LF, a byte-order
    // mark dropped (Open_Input_Text).
    std::istringstream Command_Text, Refl_Text, Atoms_Text;
    std::istream* Command_In = nullptr;
    std::istream* Refl_In = nullptr;
    std::istream* Atoms_In = nullptr;
    // The listing, gathered and written with the run's other files at its end (alone when the run failed).
    std::ostringstream Listing_Stream;
    std::ostream* Listing = nullptr; // null until the listing is open
    int Command_Line_No = 0;

    bool Run_Failed = false;
    float Cpu_Start = 0, Cpu_End = 0;

    // What the command file set.
    std::string Title;
    Cell_Type Cell;
    std::string Spg_Symbol;
    SpaceGroup_Type SpaceGroup;
    Atom_List_Type Atoms;
    int Synthesis_Type = 1;
    bool Mem_Map = false, Msf_Data = false, Sflist_Data = false;
    std::array<std::array<float, 3>, 3> U_Matrix{};
    float S_Min = 0, S_Max = 0, Sigma_Cut = 0;
    std::array<int, 3> Grid{};
    int Col_H = 0, Col_K = 0, Col_L = 0, Col_Fo = 0, Col_Fc = 0, Col_Sf = 0, Col_Ph = 0, Col_A = 0, Col_B = 0;
    int Num_Peaks = 0;
    float Dist_Min = 1.0f, Dist_Max = 2.5f, Angle_Dist = 0.0f;
    int List_Mode = 0;
    float F000_Value = 0.0f, Scale = 1.0f;
    int Titl_Given = 0, Cell_Given = 0, Spgr_Given = 0, Grid_Given = 0, Atom_Given = 0, Four_Given = 0,
        Tran_Given = 0, Refl_Given = 0, Scan_Given = 0, Bin_Given = 0, Form_Given = 0;
    bool Refl_File_Given = false, Atoms_File_Given = false; // Files_Given

    // Reflections and ranges.
    std::vector<Fourier_Refl> Refl;
    // Reflections the refinement program marked as left out of its fit: not in the map.
    int Refl_Excluded = 0;
    std::array<int, 3> H_Min{}, H_Max{}, H_Abs_Max{};

    // The map.
    std::vector<float> RHO; // Grid[0] x Grid[1] x Grid[2], x fastest; empty until a map exists
    std::array<std::array<float, 2>, 3> Map_Box{};
    std::array<float, 3> Grid_Step{};
    int Refl_Used = 0, Coef_Placed = 0;
    float Rho_Max = 0, Rho_Min = 0, Rho_Mean = 0, Rho_Sigma = 0;

    // Peaks.
    int Num_Peaks_Found = 0;
    std::vector<Peak_Entry> PEAKS;
    // The deepest minima of a map with signed values (none for a Patterson), their densities negative.
    int Num_Holes_Found = 0;
    std::vector<Peak_Entry> HOLES;

    std::string Short_Title;

    // Largest map a run allocates (2^28 points); the fuzz targets lower it.
    long long Map_Point_Limit = 1LL << 28;
};

// The run's messages: " => Message Error: " + text on the listing once it is open, else on the screen
// (the error form sets Run_Failed); " => " + text for the warnings.
void Fourier_Error(Fourier_State& st, std::string_view text);
void Fourier_Screen_Error(Fourier_State& st, std::string_view text);
void Fourier_Warning(Fourier_State& st, std::string_view text);
// The listing when open, otherwise the screen.
std::ostream& Listing_Or_Screen(Fourier_State& st);

} // namespace Fourier
