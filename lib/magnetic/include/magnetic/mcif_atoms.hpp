// The magnetic atoms of a magnetic CIF file, built from the loop rows that the reader captured: sites,
// moments, moment constraints, magnetic species and form-factor entries. The group is complete when
// this runs, so that site multiplicities the file leaves out come from its operators.
// Error state: sets Err_Mag_Structures on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "atoms/mag_atoms.hpp"
#include "magnetic/magnetic_records.hpp"

namespace TSML_Mag_Structures {

// 1-based column of each item of the atom-site loop, 0 when the header lacks it (the label is column 1).
struct Mcif_Atom_Site_Columns {
    int label = 1;
    int type_symbol = 0;
    int fract_x = 0;
    int fract_y = 0;
    int fract_z = 0;
    int u_iso = 0;
    int b_iso = 0;
    int occupancy = 0;
    int multiplicity = 0;
    int wyckoff = 0;
};

// Where the last failure of the magnetic CIF reader lies: the file and its 1-based line (0 when the
// failure is not tied to one line). The reader clears it with its error state.
struct Mcif_Error_Place {
    std::string File;
    int Line = 0;
};
inline thread_local Mcif_Error_Place Err_Mcif_Place;

// One loop row: its values (quotes removed), its text as written (for messages) and its first line.
struct Mcif_Row {
    std::vector<std::string> words;
    std::string text;
    int line = 0;
};

// The rows of the atom loops as the CIF document reads them.
struct Mcif_Atom_Loops {
    std::vector<Mcif_Row> atom_site;
    Mcif_Atom_Site_Columns columns;
    std::vector<Mcif_Row> moments;
    bool moment_symmform = false;
    std::vector<Mcif_Row> constraints;
    std::vector<Mcif_Row> atom_types;
};

// Rows as text lines (atom-site rows left-adjusted), one loop row per entry, split by Mcif_Row_Words.
struct Mcif_Atom_Rows {
    std::vector<std::string> atom_site;
    Mcif_Atom_Site_Columns columns;
    std::vector<std::string> moments;
    bool moment_symmform = false; // the moment loop has a symmetry-form column
    std::vector<std::string> constraints;
    std::vector<std::string> atom_types;
};

// The words of a loop row, in full: a double-quoted word is one word, without its quotes.
std::vector<std::string> Mcif_Row_Words(std::string_view row);
// An integer read free-format from the first item of text ("+1", "-1 mx"); false when it is none.
bool Mcif_Read_Integer(std::string_view text, int& value);

// A text row split by Mcif_Row_Words.
Mcif_Row Mcif_Text_Row(std::string_view row);

// One atom per atom-site row. A failure sets Err_Mag_Structures (and the line of its row in
// Err_Mcif_Place): a moment row of the wrong word count, an atom-site row shorter than its header (which
// leaves no atoms), or a moment constraint that does not read. Each atom's Mag_Form_Index is the <j0>
// row of its form key, found in the read-only rows; the loaded form-factor tables are loaded too.
void Build_Mcif_Atoms(const Mcif_Atom_Loops& rows, const Magnetic_Space_Group_Type& group,
                      TSML_Atoms::Mag_Atom_List_Type& atoms);
void Build_Mcif_Atoms(const Mcif_Atom_Rows& rows, const Magnetic_Space_Group_Type& group,
                      TSML_Atoms::Mag_Atom_List_Type& atoms);

} // namespace TSML_Mag_Structures
