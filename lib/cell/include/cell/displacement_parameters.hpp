// Conversions between the three conventions for anisotropic displacement parameters (B and U in
// square angstrom, dimensionless beta), the beta tensor of an isotropic B, and the equivalent U.
// Tensors are six values in the order 11, 22, 33, 12, 13, 23.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>

#include "cell/crystal_cell.hpp"

namespace TSML_Crystal_Metrics {

using Tensor6 = std::array<float, 6>;

Tensor6 Bij_to_Beta(const Tensor6& b, const Cell_Type& cell);
Tensor6 Beta_to_Bij(const Tensor6& beta, const Cell_Type& cell);
Tensor6 Uij_to_Beta(const Tensor6& u, const Cell_Type& cell);
Tensor6 Beta_to_Uij(const Tensor6& beta, const Cell_Type& cell);
Tensor6 Bij_to_Uij(const Tensor6& b);
Tensor6 Uij_to_Bij(const Tensor6& u);

// beta_ij = (B/4) GR(i,j), from the rows of Orth_Cr_cel.
Tensor6 Isotropic_to_Tensor(float biso, const Cell_Type& cell);

// Equivalent isotropic U of a U tensor.
float U_Equivalent(const Cell_Type& cell, const Tensor6& u);

} // namespace TSML_Crystal_Metrics
