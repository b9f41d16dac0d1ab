// Global searches of starting configurations: the Monte Carlo search and the simulated annealing
// against integrated intensities (or the profile points of a .spr file), the store of the best
// configurations and the solution files in control-file syntax.
#pragma once

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "refine/sfac/param_places.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Slot of the phase's parameter block holding the scale factor of scale code 0..24.
inline constexpr std::array<int, 25> Scale_Slots{1,  1,  2,  3,  4,  5,  12, 20, 21, 22, 23, 24, 25,
                                                 26, 27, 28, 29, 30, 31, 32, 33, 34, 36, 37, 38};
inline constexpr int Max_Solutions = 10;

// Reflections of phase ph in pattern n (the integrated data's count for |Irf| 4).
inline int Search_Phase_Nref(const Engine_State& st, int ph, int n) {
    return std::abs(st.PP.Irf(ph, n)) == 4 ? st.PP.Nref_Total(ph, n) : st.PP.Phase_Nref(ph, n);
}

// The searches the run driver starts in place of the cycles, on pattern `mode` (the driver's 1): the
// simulated annealing (nre: the run's NRELL) and the Monte Carlo search of starting configurations.
void Simulated_Annealing_Run(Engine_State& st, int mode, int nre);
void MonteCarlo_Start_Search(Engine_State& st, int mode);

// Best-configuration store (SOLUC columns with their costs in the search state).
void Draw_Random_Configuration(Engine_State& st, int n, int ph, int d, int nat);
void Store_Best_Configuration(Engine_State& st, int n, int pos, int conf, int ph, int d, int nat, float cost, bool list);
void Restore_Best_Configuration(Engine_State& st, int n, int ph, int d, int nat);
// The first slot 1..Nsolu whose cost exceeds cost strictly; 0 when none (a NaN is never placed).
int Best_Position(const Engine_State& st, float cost);

// Reflection range and the atom x reflection table of an annealed phase.
struct Anneal_Range {
    int first_all = 0, last = 0, first = 0, d = 0;
    float sum = 0.0f;
};
// Builds the table in VAR; false (with a fatal stop) when it does not fit.
Anneal_Range Annealing_Reflection_Tables(Engine_State& st, int n, int ph);
void Annealing_Cost(Engine_State& st, int n, int ph, int d, int last, int first, float sum, float& cost,
                    bool plot = false);

// Refusal of a phase a search cannot handle (empty text: it can): its kind, its scale codes, its sums.
std::string Search_Phase_Refusal(Engine_State& st, int n, int ph, bool annealing);

// Shift of search parameter k at all its places (R: the running position of the further places).
void Apply_Search_Shift(Engine_State& st, int n, int ph, int k, int& R, int C, const Param_Places& t, float& d,
                        bool& reduced);

// Solution files <code>.so<n> for n = min(Nsolu, 9) down to 1; failures are reported as message lines.
void Write_Phase_Block(Engine_State& st, int n);

// The current structure of a symmetry-mode phase ph (atoms after d) on the open unit ("simann.prx").
void Write_Annealing_Structure(Engine_State& st, int ph, int d, int unit);
// One frame of the magnetic phase ph on the open movie unit; its first call in a run writes the
// operator header. Reset_Annealing_Moments forgets the operator lists (at the start of every run).
void Write_Annealing_Moments(Engine_State& st, int ph, int d, int unit);
void Reset_Annealing_Moments();

// The annealing log and configuration files of a run, by name (for the tests).
std::string Annealing_File_Name(const Engine_State& st, const char* ext);

} // namespace refine
