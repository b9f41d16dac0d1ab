// Brevlin: a control-file template (one pattern, one magnetic phase) for every magnetic CIF file of
// its command line or of a buffer list. The template text is Brevlin's own; the instrument values
// come from "inst_pcr.inf" in the working directory when it is there.
#pragma once

#include <array>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/mag_atoms.hpp"
#include "cell/crystal_cell.hpp"
#include "symmetry/magnetic_group_record.hpp"

namespace Brevlin {

inline constexpr int Max_Files = 600;
inline constexpr int Max_Name_Length = 132;
// A cell length from this size on is no cell (and overflows its F11.6 field); coordinates, moments,
// Biso and occupancies from Max_Atom_Value on belong to no site (their F10.5 fields).
inline constexpr float Max_Cell_Length = 10000.0f;
inline constexpr float Max_Atom_Value = 1000.0f;

struct Instrument_Values {
    float lambda = 1.56f;
    std::array<float, 3> thrange{2.0f, 0.02f, 130.0f}; // Thmin, Step, Thmax
    std::array<float, 5> uvwxy{0.176002f, -0.197806f, 0.091452f, 0.0f, 0.030076f};
};

// The settings file's lines over the defaults: keys lambda, thrange and uvwxy in any case; a line
// whose values do not read puts that key's defaults back.
Instrument_Values Read_Instrument_Settings(std::istream& in);
// The same from "inst_pcr.inf" in the working directory; the defaults when it is not there.
Instrument_Values Instrument_Settings_Here();

// The whole template of one magnetic structure.
void Write_Pcr_Template(std::string_view code, std::ostream& out, const TSML_Crystal_Metrics::Cell_Type& cell,
                        const TSML_Mag_Structures::Magnetic_Space_Group_Type& group,
                        const TSML_Atoms::Mag_Atom_List_Type& atoms, const Instrument_Values& inst);

// The names of one input: the file read, its base name and the control file written.
struct Mcif_Names {
    std::string mcif, base, pcr;
};
Mcif_Names Derive_Names(const std::string& input);
// The code inside the template: the base name after its last "/" or "\".
std::string Code_Of(const std::string& base);

// Reads one magnetic CIF and, when it reads, writes its control file; messages on out.
bool Treat_Mcif_File(const Mcif_Names& names, std::ostream& out);

// The buffer list: every record whole, at most max_files; listed counts all records.
struct File_List {
    std::vector<std::string> entries;
    int listed = 0;
};
File_List Read_File_List(std::istream& in, int max_files = Max_Files);

// The whole program before its final prompt; the exit status (1 when anything failed).
int Run_Brevlin(const std::vector<std::string>& args, std::ostream& out);

} // namespace Brevlin
