// The magnetic CIF in P 1 of a simple commensurate magnetic phase: the magnetic supercell, its
// propagation vectors, the identity operator and every magnetic site of the supercell with its moment.
// The lines are built apart from the file so that tests and the bench use them directly.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "math/host_system.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Keep flags of sites in order: a site is dropped when an earlier kept site lies within 0.001 (sum of
// the absolute coordinate differences, no wrap-around at the cell edges); the first one wins. Found by
// a grid of 0.001 buckets, so the cost is linear in the number of sites.
std::vector<char> P1_Unique_Sites(const std::vector<std::array<float, 3>>& x);

// The file's lines for phase ph (atoms offset + 1 ..), dated when. Nothing (and the message in problem)
// when the site list cannot be held.
std::optional<std::vector<std::string>> P1_Mcif_Lines(const Engine_State& st, int ph, int offset,
                                                      const TSML_Host_System::Local_Date_Time& when,
                                                      std::string* problem = nullptr);

} // namespace refine
