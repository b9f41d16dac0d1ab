// The instructions of one Kovalent run, read from the keyword lines of its TSL input file.
// Read_Instructions writes nothing and reports nothing: a value that cannot be read keeps its default, and
// the first line whose values read but lie past the program's limits is recorded for the caller to stop on.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "structfiles/file_lines.hpp"

namespace kovalent {

struct Run_Instructions {
    std::string Title = " ";
    float Dmax = 3.2f;
    float Dangl = 0.0f;
    // The line (1-based) and text of the DMAX line read last; 0 with the defaults.
    int Dmax_Line = 0;
    std::string Dmax_Text;
    float Rdmax = 2.5f;
    float Ramin = 45.0f;
    float Tol = 30.0f;
    std::string Restr_File;
    bool Restr_File_Given = false;
    bool Distance_Out = false;
    bool Restraints_Out = false;
    bool Vdist_Out = false;
    bool Soft_Bvs = false;
    bool Outmap = false;
    bool Mist = false;
    bool Percolation = false;
    float Emax_Percol = 3.0f;
    bool Bvs_Map = false;
    bool Bvel_Map = false;
    std::array<int, 3> Ngrid{32, 32, 32};
    std::string Ion_Species = "    "; // symbol, sign and charge, upper case
    std::string Ion_Symbol;            // upper case
    float Ion_Charge = 0.0f;           // 0 when the species has no sign or an unreadable charge
    float Drmax = 4.0f;
    float Delta = 0.0f;
    // Pair and viewer lines grow without a limit.
    bool User_Bvpar = false;
    std::vector<std::string> Bvpar_Lines;
    bool User_Bvelpar = false;
    std::vector<std::string> Bvelpar_Lines;
    std::vector<std::string> Prx_Cmd_Lines;
    // A map line whose grid counts are below 1 or hold more than Max_Map_Points points: the line as read.
    // The main program stops the run on it.
    bool Map_Grid_Invalid = false;
    std::string Invalid_Map_Line;
    // The first line whose numbers read but lie past the program's limits (Max_Distance, Max_Map_Cutoff,
    // angles beyond 0 to 180 degrees, a value that is not finite): its number (1-based), text and why.
    // The main program stops the run on it.
    int Refused_Line_Number = 0;
    std::string Refused_Line;
    std::string Refused_Reason;

    int N_Bvpar() const { return static_cast<int>(Bvpar_Lines.size()); }
    int N_Bvelpar() const { return static_cast<int>(Bvelpar_Lines.size()); }
    int N_Prx_Cmd() const { return static_cast<int>(Prx_Cmd_Lines.size()); }
};

// 2^26 points: 256 MiB of single-precision values.
inline constexpr long long Max_Map_Points = 1LL << 26;
// Distance cut-offs (DMAX, RESTDA) in angstroms: the listing's fields hold them and the neighbour search
// stays a matter of seconds.
inline constexpr float Max_Distance = 50.0f;
// The most distances and angles a run lists (a line for each distance, six for each angle, all held
// until the listing is written): with a dense structure or a long angle cut-off the cut-offs that
// Max_Distance allows would ask for more memory than a machine has.
inline constexpr double Max_Listed_Distances = 1.0e6;
inline constexpr double Max_Listed_Angles = 5.0e5;
// Map cut-off (MAP, BVEL) in angstroms: two and a half times the largest tabulated pair cut-off; the
// map's time grows as its cube.
inline constexpr float Max_Map_Cutoff = 20.0f;

bool Map_Grid_Valid(const std::array<int, 3>& ngrid);

// Scans every line (keywords compared on the leading characters, without regard to case) into instr,
// which holds its defaults or the values of an earlier scan.
void Read_Instructions(const TSML_Structure_Files::File_Lines_Type& lines, Run_Instructions& instr);
void Read_Instructions(const std::vector<std::string>& lines, Run_Instructions& instr);

// After the scan: a bond-valence-sum map always uses the soft parameters.
inline void Apply_Map_Rules(Run_Instructions& instr) {
    if (instr.Bvs_Map) instr.Soft_Bvs = true;
}

} // namespace kovalent
