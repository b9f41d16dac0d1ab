// The magnetic section of the per-cycle listing: the shifts of the domain populations and of the
// magnetic parameters of every magnetic atom with their clean-ups, the lines of each moment
// description, the moduli of the moments with their standard deviations, the moment store the
// result files read, the moment restraints and the magnetisation of the cell.
#pragma once

#include <array>

#include "refine/listing/shift_step.hpp"

namespace refine {

// The section of phase ph (nat atoms after offset): mag_flag 1 for spherical components.
void Write_Magnetic_Cycle_Results(Engine_State& st, Cycle_Listing& L, int nat, int ph, int offset, int mag_flag);

// Modulus |C (R / (a, b, c))| of a moment along the unit axes with its standard deviation from the
// covariances of the three refined components (slots first..first+2 of atom u), G the metric of the
// unit axes. The variance is taken as its absolute value (negative: negative_variance is set).
struct Moment_Modulus {
    double M = 0.0, sigma = 0.0;
    bool negative_variance = false;
};
Moment_Modulus Moment_Modulus_Of(const Engine_State& st, int ph, int u, int first, const std::array<double, 3>& R,
                                 const std::array<double, 3>& cosines);

// Components along a, b, c of a spherical moment (modulus, phi, theta in degrees) of atom slots
// first..first+2, with their standard deviations from the covariances of the refined slots.
struct Spherical_Components {
    std::array<double, 3> x{}, sigma{};
};
Spherical_Components Spherical_To_Axes(const Engine_State& st, int ph, int u, int first);

} // namespace refine
