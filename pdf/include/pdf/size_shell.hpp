// The particle-size envelope of a phase's G(r), the unit-area Gaussian of one pair peak, and the shell
// of lattice translations that can join two atoms of a cell at a distance inside the patterns' range.
#pragma once

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "cell/crystal_cell.hpp"

namespace pdf {

// Envelope of order n >= 3 on the r grid for size D > 0; derivative (when not empty) receives dY/dD.
// Both outputs are cleared over their whole length first.
void Particle_Size_Envelope(std::span<const float> r, float D, int n, std::span<float> envelope,
                            std::span<float> derivative = {});

// Unit area, full width at half maximum H.
inline float Gauss_Fwhm_Value(float x, float H) {
    return (0.93943727f / H) * std::exp(-2.7725887f * x * x / (H * H));
}
std::vector<float> Gauss_Fwhm_Grid(std::span<const float> x, float H);

// Integer translations (i, j, k) stored as reals: the origin first, then every translation whose
// length lies in [max(rmin - F, 0.1), rmax + F], ascending by length; F = the longest body diagonal.
void Lattice_Vectors_Shell(const TSML_Crystal_Metrics::Cell_Type& cell, float rmin, float rmax, int& count,
                           std::vector<std::array<float, 3>>& translations, float* F = nullptr);

} // namespace pdf
