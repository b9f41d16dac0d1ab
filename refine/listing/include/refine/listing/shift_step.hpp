// The one rule by which every refinable item moves after a cycle: its shift and standard deviation
// from the solution, the move itself (inside the box of a parameter with limits), and the recording
// of the new value for the final output; with the state of one call of the per-cycle listing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace refine {

// Shift and standard deviation of one item as listed.
struct Item_Shift {
    float shift = 0.0f;
    float sigma = 0.0f;
};

// The state of one call of Write_Cycle_Results, handed to every section that moves items.
struct Cycle_Listing {
    int Cycle = 0;
    bool Full_Listing = false; // the cycle NCY or the converged cycle: .sum and .rpa lines too
    bool Out_Listing = false;  // .out lines in this cycle
    int N_Out_Of_Limits = 0;   // entries of JPOUT filled in this call
    std::vector<unsigned char> Param_Recorded; // by parameter number, 0..MaxPARAM
    std::vector<std::string> Fit_Label;        // by pattern, 1..NPATT: "M.L." or "L.S."

    // Propagation vectors belong to the phase but are listed with every pattern the phase
    // contributes to: the first call moves them, later calls list the same shift and sigma.
    std::vector<unsigned char> Vectors_Moved;              // by phase
    std::vector<std::vector<std::array<float, 6>>> Vector_Moves; // (phase)(vector): shift x y z, sigma x y z

    // Atom slots moved in this call (bit c - 1 for slot c) with their listed shift and sigma: a slot
    // that two sections list moves once and both list the same numbers.
    std::vector<std::uint64_t> Atom_Moved;             // by atom, 0..NATS
    std::vector<std::array<Item_Shift, 65>> Atom_Moves; // by atom, sized at the first move

    // The further parameters of a phase (slots 97 + j of pattern 1) move in the first pattern the
    // phase contributes to, once per cycle.
    std::vector<unsigned char> Further_Moved; // by phase

    // Sized for the state's limits; everything cleared.
    Cycle_Listing(const Engine_State& st, int cycle);
};

// Moves value by the box rule: a parameter without a box takes the shift; the first item of a boxed
// parameter in the cycle is kept inside [VLM1, VLM2] (a clamp is listed in JPOUT, -k below and +k
// above) and fixes the effective shift SHF(k); later items of it move by SHF(k) times their own
// multiplier and are not tested.
void Apply_Shift_With_Limits(Engine_State& st, float& value, float shift, float mult, int k, int& count);

// Lists the parameters stopped at a limit in this cycle (.out, and .sum when write_summary).
void Warn_Out_Of_Limits(const Engine_State& st, bool write_summary, int count);

// The shift step of one item with parameter number k, multiplier m and relaxation factor relax:
// sigma |m sqrt|RJAC(k,k)||, shift m relax VX(k), the move (with limits when the run has them and
// k <= MAXS), and the record in VALX, SVALX, DVX by the first item of k with a positive multiplier.
// k = 0 leaves the value and gives zeros. sigma_with_mult false: sigma without the multiplier (the
// propagation vectors). A non-finite result stops the run naming the parameter and the cycle.
Item_Shift Shift_Item(Engine_State& st, Cycle_Listing& L, float& value, int k, float m, float relax,
                      bool sigma_with_mult = true);

// The shift step of slot c (1..64) of atom a with its parameter number and multiplier; a slot already
// moved in this call applies nothing and hands back the shift and sigma of its move.
Item_Shift Shift_Atom_Slot(Engine_State& st, Cycle_Listing& L, int a, int c, float relax);

// Stops the run (Fatal_Stop) when the solution of the cycle holds a non-finite shift or variance
// for any refined parameter, before any item moves: the state keeps the values of the last cycle.
void Check_Finite_Solution(const Engine_State& st, int cycle);

// Relaxation factors: atoms, anisotropic/rigid/form factors, profile, global parameters.
inline float R_at(const Engine_State& st) { return st.Ctl.RELAX[0]; }
inline float R_an(const Engine_State& st) { return st.Ctl.RELAX[1]; }
inline float R_pr(const Engine_State& st) { return st.Ctl.RELAX[2]; }
inline float R_gl(const Engine_State& st) { return st.Ctl.RELAX[3]; }

} // namespace refine
