// Principal axes of an atom's anisotropic displacement: the eigenvalues and eigenvectors of its
// Cartesian tensor U, Uequiv and Bequiv, and, when U is positive definite, the r.m.s. displacements
// with the angles of the principal axes to a, b and c, as the last-cycle listing shows them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

struct U_Eigen_Result {
    std::array<float, 3> Eigen_Value{};                  // A**2, in the order the diagonalisation gives
    std::array<std::array<float, 3>, 3> Eigen_Vector{};  // [j] = Cartesian components of axis j
    float U_Equiv = 0.0f;
    float B_Equiv = 0.0f;
    bool Positive = true;                                // no negative eigenvalue
    std::array<float, 3> Rms{};                          // sqrt of each eigenvalue (when Positive)
    std::array<std::array<float, 3>, 3> Angle{};         // [j][i]: axis j with cell axis i, degrees
};

// beta: b11, b22, b33, b12, b13, b23 times 1E4 (as the listing prints them); cell: the phase's record
// (its Cr_Orth_cel and lengths).
U_Eigen_Result U_Eigen_Values(const TSML_Crystal_Metrics::Cell_Type& cell, const std::array<float, 6>& beta);

// The lines of the listing block (no line ends), the empty lines included.
std::vector<std::string> U_Eigen_Lines(const U_Eigen_Result& r);

// Writes the block of an atom with betas beta in the given cell record on the .out listing.
void U_Eigen_Analysis(const TSML_Crystal_Metrics::Cell_Type& cell, const std::array<float, 6>& beta);

} // namespace refine
