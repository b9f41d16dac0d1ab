// The state of one call of Write_Cycle_Results, handed to every section: which files get lines in this
// cycle and the moves of the cycle, which the sections list.
#pragma once

#include <string>
#include <vector>

#include "refine/cycle/shift_step.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

struct Cycle_Listing {
    int Cycle = 0;
    bool Full_Listing = false; // the cycle NCY or the converged cycle: .sum and .rpa lines too
    bool Out_Listing = false;  // .out lines in this cycle
    std::vector<std::string> Fit_Label; // by pattern, 1..NPATT: "M.L." or "L.S."
    // The further parameters of a phase (slots 97 + j of pattern 1) are listed with the first pattern
    // the phase contributes to.
    std::vector<unsigned char> Further_Listed; // by phase
    Shift_Record Shifts;                       // the moves of the cycle (Apply_Shifts)

    Cycle_Listing() = default;
    // Sized for the state's limits, with the moves of the cycle (none when not given).
    Cycle_Listing(const Engine_State& st, int cycle);
    Cycle_Listing(const Engine_State& st, Shift_Record shifts);
};

// Puts the notes of a place of the shift step's repairs: screen lines to the messages, the others to
// the listing (.out), whatever the cycle lists.
void Put_Shift_Notes(const Engine_State& st, const Shift_Record& R, Note_Place p, int ph, int n);

// Lists the parameters stopped at a limit in this cycle (.out, and .sum when write_summary).
void Warn_Out_Of_Limits(const Engine_State& st, bool write_summary, int count);

} // namespace refine
