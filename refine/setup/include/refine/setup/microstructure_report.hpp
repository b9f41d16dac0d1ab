// The microstructure of a phase in the set-up listing: the descriptions of its size, strain and
// peak-shift models by number, and the per-pattern report of those models with their parameters and
// the Laue class of the cell constraints.
#pragma once

#include <string>
#include <vector>

#include "refine/setup/setup_context.hpp"

namespace refine {

// The lines that describe a model (empty for a number without a description).
std::vector<std::string> Size_Model_Text(int size_model);
std::vector<std::string> Strain_Model_Text(int strain_model);
std::vector<std::string> Shift_Model_Text(int mods);

// The same lines written to the listing.
void Write_Size_Model(int size_model);
void Write_Strain_Model(int strain_model);
void Write_Shift_Model(int mods);

// Phase p in pattern k, after its scale and profile block: size, strain and shift models with their
// parameters, and the Laue class of the cell constraints. Leaves the phase's count of shift conditions
// whose n1, n2 and n3 are all 0 (N_Shift_Cond) for the cycles.
void Report_Phase_Microstructure(Engine_State& st, Setup_Context& cx, int p, int k);

} // namespace refine
