// Difrin's program state in one record: the structure, the conditions, the supercell request and what
// the last calculation made. The window and the console tests drive the same record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "atoms/atom_records.hpp"
#include "cell/crystal_cell.hpp"
#include "difrin/pattern_conditions.hpp"
#include "pattern/pattern_record.hpp"
#include "reflections/hkl_records.hpp"
#include "symmetry/spacegroup_record.hpp"

namespace Difrin {

struct Difrin_State {
    int program_state = 0;             // 0 ready, 1 the last step failed, -1 end the program
    std::string input_file;            // without directory
    std::string job_name;              // names the report <job>.powder
    std::string output_data_file;      // the pattern file
    std::string work_directory;        // where both files are written (empty: the current directory)
    Powder_Pattern_Conditions conditions;
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Symmetry::SpaceGroup_Type group;
    TSML_Atoms::Atom_List_Type atoms_read;
    TSML_Atoms::Atom_List_Type calc_atoms;
    bool supercell = false;
    int N1 = 1, N2 = 1, N3 = 1;
    float box_side = 0.5f;             // angstrom
    bool save_atoms = false;           // shown only, changes no output
    bool reflection_list = false;      // append the structure-factor list to the report
    TSML_Crystal_Metrics::Cell_Type super_cell;
    TSML_Symmetry::SpaceGroup_Type p1_group;
    TSML_Hkl_Tools::Hkl_Sf_List_Type reflections;
    TSML_Diffraction_Patterns::Diffraction_Pattern pattern;
    // The supercell's random generator: seed fixed here, else from DIFRIN_SEED, else from the system;
    // the seed used is reported in the .powder file.
    std::optional<std::uint32_t> seed;
    std::uint32_t seed_used = 0;
    // The .tsl as read, line by line, and what Difrin held of it then: Save rewrites only the lines whose
    // values were edited and keeps every other line, column and number as written (the same file is the
    // job of other programs). Empty for a CIF, a template or a new form.
    struct Source_File {
        std::vector<std::string> lines;
        bool final_line_end = true;
        std::vector<std::pair<std::string, std::string>> keyword_lines; // keyword, Difrin's line for it
        TSML_Atoms::Atom_List_Type atoms;
    };
    std::optional<Source_File> source;
    // "Error Message" and warning boxes raised by the last steps, oldest first; the window shows them.
    std::vector<std::string> messages;
};

// An "Error Message" box: the text is kept and Program state becomes 1.
void Error_Message(Difrin_State& s, std::string text);

} // namespace Difrin
