// Symbolic names of the refinable quantities: one builder fills NAMPAR for the refined parameters of a
// run, and one naming function per family composes the name of a single slot. Every name is a
// blank-padded text of the length asked for (20 in NAMPAR, 30 in the list of all names); a composed
// name that does not fit keeps its whole parts and ends in " ..?", cut to the length.
#pragma once

#include <string>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace refine {

// Length of the names of NAMPAR and of the list of all names.
inline constexpr int Param_Name_Length = 20;
inline constexpr int All_Names_Length = 30;

// Names entries 1..n of NAMPAR (n cut to the array) from the first slot that carries each number:
// the atoms, vectors and domains of every phase in turn, then per pattern its profile slots and its
// global slots. Entries no slot names keep what they held. The one-argument form names MAXS
// entries.
void Build_Param_Names(Engine_State& st, int n);
void Build_Param_Names(Engine_State& st);

// Atom column 1..64 of the global atom number, in the given phase.
std::string Atom_Param_Name(const Engine_State& st, int atom, int column, int phase,
                            int length = Param_Name_Length);
// Component 1..3 of propagation vector `vector` of the phase.
std::string Pvk_Param_Name(int phase, int vector, int component, int length = Param_Name_Length);
// Value 1 (population) or 2 (chirality population) of a magnetic domain of the phase.
std::string MagDom_Param_Name(int phase, int value, int domain, int length = Param_Name_Length);
// Profile slot of the phase in the pattern; blank where the slot means nothing in that setting.
std::string Profile_Param_Name(const Engine_State& st, int phase, int slot, int pattern,
                               int length = Param_Name_Length);
// Global slot of the pattern.
std::string Global_Param_Name(const Engine_State& st, int slot, int pattern, int length = Param_Name_Length);

// The names of every candidate parameter of the run, refined or not, 30 characters each: the global
// slots of each pattern, the atoms (and vectors) of each phase, then every profile slot. Nothing in
// the run calls it; the editor's lists do.
std::vector<std::string> Build_All_Param_Names(const Engine_State& st);

} // namespace refine
