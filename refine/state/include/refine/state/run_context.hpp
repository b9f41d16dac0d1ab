// The run context filled by the run shell and the command line: the job code and the data-file names,
// sequential mode, the run's stop flag and text, the operating-system word. The job code itself is
// element 0 of the pattern store's data-file names (Job_Code below).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "math/fixed_text.hpp"
#include "refine/state/engine_array.hpp"
#include "refine/state/limits.hpp"
#include "refine/state/pattern_store.hpp"
#include "refine/state/registry.hpp"

namespace refine {

struct Run_Context {
    Tessera::FixedText<3> Op_System = "LIN"; // operating-system word: selects path separators

    bool Seq_Mode_Flag = false;      // sequential mode in force
    bool Multi_Pattern_Flag = false; // the sequential-run settings hold "multi_pattern"
    std::int32_t Run_Error_Flag = 0; // -1 after a failure of the run's file services
    Tessera::FixedText<512> Run_Error_Text;
    // Listing of every control-file line read, when the title asks for it (empty: never written).
    std::string Pcr_Listing_File = "debug_PCR.lst";
    // Data files of the sequential series done before this run (the .seq PARVAL number). It belongs
    // to the series, not to one control file, so it is not enrolled and the reset keeps it.
    std::int32_t Parval_Count = 0;
    // The data files the last run of a multi-pattern series read, listed; kept by the reset like the count.
    std::string Series_Data_Files;
    // The calculated patterns (.calc name and text) of the series run under way: they go in place with
    // the run's results, so that a failed run leaves none.
    std::vector<std::pair<std::string, std::string>> Series_Calc_Files;
    // Date-and-time text of the run start, as the listings' head shows it (the .rpa block repeats it);
    // set by the driver before the control file is read, so the reset leaves it.
    Tessera::FixedText<70> Run_Start_Date;
    // The control file's bytes as the run read them, set by the driver (none: nothing was read by a
    // run, as in the tools that write a control file). The rewrite replaces the file only while it
    // still holds them, so an edit made during the run is kept. Not enrolled: the reset leaves it.
    std::optional<std::string> Control_File_Read;
    // The powder profile CIF that unit 61 still holds open (blank: none). A run starts with none, so a
    // second run in one process never appends to the file of the first.
    Tessera::FixedText<512> Profile_Cif_File;
    // The rows of each phase's _geom_bond loop (element ph - 1) from its distance calculation (Jdi 3 or 4)
    // in the final output, for the structure CIF; empty for a phase without one.
    std::vector<std::vector<std::string>> Cif_Bond_Rows;
    // The lines of each symmetry-mode phase's TSL file (element ph - 1) as the final output made them,
    // which the phase's distance calculation reads: the file itself goes in place only at the run's end.
    std::vector<std::vector<std::string>> Mode_Tsl_Lines;

    // Size the fixed arrays from the limits of the build profile (dynamic arrays: Allocate_Refinement_Arrays).
    void size_fixed(const Refinement_Dims& d) { (void)d; }
    // Enrol every store in the registry (not the platform word, which belongs to the process).
    void enrol(Registry& r) {
        r.add_value("Seq_Mode_Flag", Seq_Mode_Flag, {}, Store_Table::Run_Wide);
        r.add_value("Multi_Pattern_Flag", Multi_Pattern_Flag, {}, Store_Table::Run_Wide);
        r.add_value("Run_Error_Flag", Run_Error_Flag, {}, Store_Table::Run_Wide);
        r.add_value("Run_Error_Text", Run_Error_Text, {}, Store_Table::Run_Wide);
        r.add_value("Profile_Cif_File", Profile_Cif_File, {}, Store_Table::Run_Wide);
    }
};

// The job code: the control file's name without folder and extension, the stem of every run file.
inline Tessera::FixedText<512>& Job_Code(Pattern_Store& p) { return p.Dat_File(0); }
inline const Tessera::FixedText<512>& Job_Code(const Pattern_Store& p) { return p.Dat_File(0); }

} // namespace refine
