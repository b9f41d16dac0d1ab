// Sensitivity of the crystal-to-Cartesian matrix Cr_Orth_cel to the six cell parameters, for the
// standard uncertainties of distances and angles. Build it for the frame of the cell it serves.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <string_view>

#include "cell/crystal_cell.hpp"

namespace TSML_Crystal_Metrics {

// Deriv_Orth[p][row][col]: derivative of Cr_Orth_cel(row, col) with respect to parameter p
// (0..5: a, b, c, alpha, beta, gamma); lengths give pure numbers, angles angstrom per radian.
using Deriv_Orth_Type = std::array<Mat3, 6>;

// Frame A when frame starts with "A" or "a", otherwise frame C (pass cell.Frame to match the
// record). A cell whose frame matrix is degenerate gives an all-zero table.
void Orth_Matrix_Derivatives(const Cell_Type& cell, Deriv_Orth_Type& Deriv_Orth, std::string_view frame = {});

} // namespace TSML_Crystal_Metrics
