// Restrictions that a site rotation puts on the six anisotropic displacement parameters
// (beta11, beta22, beta33, beta12, beta13, beta23), as codes and multipliers a refinement ties together.
// Its function clears the module's error state on entry.
#pragma once

#include <array>
#include <string_view>

#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

// For component i (1-based): code j and multiplier m mean beta_i = m beta_j, with j a free component;
// code i with 1 is free, code i with 0 fixed at zero; -1 unclassified. The relations are the exact
// invariant subspace of beta = R beta R^T, the free components being the lowest-numbered ones.
// Clears Err_Symmetry; a rotation that is no crystallographic rotation, or a component tied to two free
// ones, sets "Symmetry relations in B Factors are wrong! " (all codes -1 for the former).
void Beta_Codes_From_Op(const Rot3& rotation, std::array<int, 6>& codes, std::array<float, 6>& multipliers);
// The same for an operator text; a text that does not read keeps the reader's error and gives codes -1.
void Beta_Codes_From_Xyz(std::string_view text, std::array<int, 6>& codes, std::array<float, 6>& multipliers);

} // namespace TSML_Symmetry
