// The run context filled by the run shell and the command line: the job code and the data-file names,
// sequential mode, the run's stop flag and text, the operating-system word. The file names of each
// pattern (data, resolution and .spr files) live here too, element n for pattern n.
#pragma once

#include <cstdint>

#include "math/fixed_text.hpp"
#include "refine/state/engine_array.hpp"
#include "refine/state/limits.hpp"
#include "refine/state/registry.hpp"

namespace refine {

struct Run_Context {
    Tessera::FixedText<3> Op_System = "LIN"; // operating-system word: selects path separators

    // Data-file name of pattern n without its extension; element 0 is the job code (the control
    // file's name without folder and extension, the stem of every run file) and never moves.
    Array<Tessera::FixedText<512>, 1> Dat_File;
    Array<Tessera::FixedText<6>, 1> Dat_Ext;    // extension with its point, blank when unknown
    Array<Tessera::FixedText<512>, 1> Irf_File; // resolution file of pattern n (Res not 0)
    Array<Tessera::FixedText<512>, 1> Spr_File; // .spr file name or code of pattern n (Ipr -2, -1)

    bool Seq_Mode_Flag = false;      // sequential mode in force
    bool Multi_Pattern_Flag = false; // the sequential specification holds "multi_pattern"
    std::int32_t Run_Error_Flag = 0; // -1 after a failure of the run's file services
    Tessera::FixedText<512> Run_Error_Text;

    Tessera::FixedText<512>& Job_Code() { return Dat_File(0); }
    const Tessera::FixedText<512>& Job_Code() const { return Dat_File(0); }

    // Size the fixed arrays from the limits of the build profile (dynamic arrays: Allocate_Refinement_Arrays).
    void size_fixed(const Refinement_Dims& d) {
        Dat_File.allocate({d.NPATT + 1}, {0});
        Dat_Ext.allocate({d.NPATT});
        Irf_File.allocate({d.NPATT});
        Spr_File.allocate({d.NPATT});
    }
    // Enrol every store in the registry.
    void enrol(Registry& r) {
        const Store_Axes pat{1, 0, 0};
        r.add("Dat_File", Dat_File, pat, Store_Table::Pattern_Slab);
        r.add("Dat_Ext", Dat_Ext, pat, Store_Table::Pattern_Slab);
        r.add("Irf_File", Irf_File, pat, Store_Table::Pattern_Slab);
        r.add("Spr_File", Spr_File, pat, Store_Table::Dagger);
        r.add_value("Op_System", Op_System, {}, Store_Table::Run_Wide);
        r.add_value("Seq_Mode_Flag", Seq_Mode_Flag, {}, Store_Table::Run_Wide);
        r.add_value("Multi_Pattern_Flag", Multi_Pattern_Flag, {}, Store_Table::Run_Wide);
        r.add_value("Run_Error_Flag", Run_Error_Flag, {}, Store_Table::Run_Wide);
        r.add_value("Run_Error_Text", Run_Error_Text, {}, Store_Table::Run_Wide);
    }
};

} // namespace refine
