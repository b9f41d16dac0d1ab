// What the set-up needs beside the engine state: the run's file service, the temperature file of the
// sequential mode, and the cell values handed to the single-crystal calculations. Items here are
// moved in only until the engine state holds them.
#pragma once

#include <array>
#include <string>

#include "refine/host/run_files.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

struct Setup_Context {
    explicit Setup_Context(Run_Files& f) : files(f) {}
    Run_Files& files;
    // Moved here from the integrated-intensity work: the six metric values (profile slots 6..11) of the
    // last contributing phase, read by the single-crystal and flipping-ratio calculations.
    std::array<float, 6> SX_Calc_Cell{};
    // The magnetic-domain file of this run has been started: later phases append their headers.
    bool Magdom_File_Started = false;
};

// Phases with an atom table: all but |Jbt| 3 and |Jbt| 2 without atoms. Only they get a cell content
// and scattering factors.
inline bool Phase_Has_Atoms(const Engine_State& st, int p) {
    const int jbt = st.Ph.Jbt(p) < 0 ? -st.Ph.Jbt(p) : st.Ph.Jbt(p);
    return !(jbt == 3 || (jbt == 2 && st.Ph.Nat(p) == 0));
}

// The anode index of a wavelength: thresholds of the Cr, Fe, Cu, Mo and Ag lines on w = lambda + 0.1.
// With the Ag limit (integrated data) an index 6 is possible below it; otherwise the scale ends at 5.
int Anode_Index(float w, bool with_ag_limit);

} // namespace refine
