// The shift step of a cycle: the one rule by which every refinable item moves once the normal
// equations are solved (its shift and standard deviation from the solution, the move itself inside
// the box of a parameter with limits, the recording of the new value for the final output), and
// Apply_Shifts, which moves every item of the run by it before the cycle is listed.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Shift and standard deviation of one item as listed.
struct Item_Shift {
    float shift = 0.0f;
    float sigma = 0.0f;
};

// One item moved in a cycle: its listed shift and sigma and its value before the move.
struct Item_Move {
    Item_Shift listed;
    float before = 0.0f;
};

// A line a repair of the shift step owes the screen or the listing. The listing puts the notes of a
// place where it lists the repaired items, in the order the repairs were made.
struct Shift_Note {
    enum class To { Screen, Screen_Number, Listing };
    To to = To::Listing;
    std::string text;
    int number = 0; // Screen_Number: the number after the text
};

// The places of the listing that put notes, each for a phase (0 for none) and a pattern.
enum class Note_Place { Profile_Slots, Phase_Cell, Multiaxial, Microabsorption };

// One direction of the multi-axial March-Dollase model as listed: its values before the repairs.
struct Multiaxial_Direction {
    float r = 0.0f, r_sigma = 0.0f, w = 0.0f, w_sigma = 0.0f;
};

// The cell of a phase in a pattern as the shift step rebuilt it from the metric coefficients: the
// direct cell, its change against the previous cell and its sigmas, as listed.
struct Cycle_Cell {
    float value[6]{}, shift[6]{}, sigma[6]{};
};

// The moves of one cycle, made by Apply_Shifts before anything is listed; the listing reads them.
struct Shift_Record {
    int Cycle = 0;
    int N_Out_Of_Limits = 0;                   // entries of JPOUT filled in this cycle
    std::vector<unsigned char> Param_Recorded; // by parameter number, 0..MaxPARAM

    // Atom slots moved in this cycle (bit c - 1 for slot c) with their listed shift and sigma: a slot
    // that two families reach moves once and both list the same numbers.
    std::vector<std::uint64_t> Atom_Moved;              // by atom, 0..NATS
    std::vector<std::array<Item_Shift, 65>> Atom_Moves; // by atom, up to the last atom moved
    std::vector<std::uint64_t> Atom_Runaway;            // form-factor slots whose shift was refused

    // Every other moved item by its address in the engine state.
    std::unordered_map<const float*, Item_Move> Items;

    std::map<std::array<int, 3>, std::vector<Shift_Note>> Notes; // by place, phase, pattern
    // Items a repair changed that a section listed before the repair's own section lists as they
    // were: their value before the repair.
    std::unordered_map<const float*, float> Before_Repair;
    std::map<std::array<int, 2>, std::vector<Multiaxial_Direction>> Multiaxial; // by phase, pattern
    // The cells rebuilt in this cycle, and what they replaced: the sections of a phase listed before
    // its profile block (atoms, displacements, moments) read the cell the cycle started from.
    std::map<std::array<int, 2>, Cycle_Cell> Cells;                        // by phase, pattern
    std::map<int, TSML_Crystal_Metrics::Cell_Type> Metrics_Before;         // by phase
    std::map<std::array<int, 2>, std::array<float, 6>> Phase_Cell_Before;  // by phase, pattern

    Shift_Record() = default;
    // Sized for the state's limits; everything cleared.
    Shift_Record(const Engine_State& st, int cycle);

    // The listed shift and sigma of an item; zeros for an item that did not move.
    Item_Shift of(const float& item) const;
    // The value an item held before this cycle's move (its current value when it did not move).
    float before(const float& item) const;
    // Slot c of atom a; zeros when it did not move.
    Item_Shift atom(int a, int c) const;
    bool runaway(int a, int c) const;
    // Where the slots of atom a (>= 1, below Atom_Moved.size()) keep their moves.
    std::array<Item_Shift, 65>& atom_moves(int a);

    // The value an item is listed with by a section that comes before its repair.
    float unrepaired(const float& item) const;

    void note(Note_Place p, int ph, int n, Shift_Note::To to, std::string text, int number = 0);
    // The notes of a place, empty when it has none.
    const std::vector<Shift_Note>& notes(Note_Place p, int ph, int n) const;
    // The cell of phase ph in pattern n as rebuilt; zeros when it was not.
    const Cycle_Cell& cell(int ph, int n) const;
    // The cell record of phase ph and its direct cell i (1..6) in pattern n as the cycle started.
    const TSML_Crystal_Metrics::Cell_Type& metrics_before(const Engine_State& st, int ph) const;
    float phase_cell_before(const Engine_State& st, int ph, int i, int n) const;
    // The March-Dollase directions of phase ph in pattern n as listed; empty when not recorded.
    const std::vector<Multiaxial_Direction>& multiaxial(int ph, int n) const;
};

// Moves value by the box rule: a parameter without a box takes the shift; the first item of a boxed
// parameter in the cycle is kept inside [VLM1, VLM2] (a clamp is listed in JPOUT, -k below and +k
// above) and fixes the effective shift SHF(k); later items of it move by SHF(k) times their own
// multiplier and are not tested.
void Apply_Shift_With_Limits(Engine_State& st, float& value, float shift, float mult, int k, int& count);

// The shift step of one item with parameter number k, multiplier m and relaxation factor relax:
// sigma |m sqrt|RJAC(k,k)||, shift m relax VX(k), the move (with limits when the run has them and
// k <= MAXS), and the record in VALX, SVALX, DVX by the first item of k with a positive multiplier.
// k = 0 leaves the value and gives zeros. The move is kept in R.Items. sigma_with_mult false: sigma without the multiplier (the
// propagation vectors). A non-finite result stops the run naming the parameter and the cycle.
Item_Shift Shift_Item(Engine_State& st, Shift_Record& R, float& value, int k, float m, float relax,
                      bool sigma_with_mult = true);

// The shift step of slot c (1..64) of atom a with its parameter number and multiplier; a slot already
// moved in this call applies nothing and hands back the shift and sigma of its move.
Item_Shift Shift_Atom_Slot(Engine_State& st, Shift_Record& R, int a, int c, float relax);

// Stops the run (Fatal_Stop) when the solution of the cycle holds a non-finite shift or variance
// for any refined parameter, before any item moves: the state keeps the values of the last cycle.
void Check_Finite_Solution(const Engine_State& st, int cycle);

// Relaxation factors: atoms, anisotropic/rigid/form factors, profile, global parameters.
inline float R_at(const Engine_State& st) { return st.Ctl.RELAX[0]; }
inline float R_an(const Engine_State& st) { return st.Ctl.RELAX[1]; }
inline float R_pr(const Engine_State& st) { return st.Ctl.RELAX[2]; }
inline float R_gl(const Engine_State& st) { return st.Ctl.RELAX[3]; }

// The shift step of cycle `cycle`: stops on a non-finite solution before anything moves, then moves
// every refinable item of the run in the order the cycle is listed (phases with their atoms, moments
// and domains, then per pattern their profile slots, propagation vectors and further parameters, then
// the global parameters of every pattern), with the clean-up of magnetic slots and the normalisation
// of domain populations that belong to the move; last the repairs of values the model cannot use
// (Repair_Shifted_Values), whose messages the record keeps for the listing. marker: as the listing of
// the cycle takes it (123 for the converged cycle).
Shift_Record Apply_Shifts(Engine_State& st, int cycle, int marker = 0);

// The marker of the last allowed cycle (NCY) when it has converged: its final pass (marker 123) follows
// and lists the results in full, once.
inline constexpr int Final_Pass_Follows = 122;

// A cycle is listed in full (.sum and .rpa too) when it is the last one (NCY) or the converged one
// (marker 123).
inline bool Listed_In_Full(const Engine_State& st, int cycle, int marker) {
    return (cycle == st.Ctl.NCY && marker != Final_Pass_Follows) || marker == 123;
}

} // namespace refine
