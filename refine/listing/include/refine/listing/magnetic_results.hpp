// The magnetic section of the per-cycle listing: the domain populations and the magnetic parameters
// of every magnetic atom with their shifts (moved by the shift step, which also fills the moment
// store the result files read), the lines of each moment description, the moduli of the moments
// with their standard deviations, the moment restraints and the magnetisation of the cell; moments
// built from magnetic modes.
#pragma once

#include <functional>
#include "math/first_order.hpp"

#include <array>
#include <vector>

#include "refine/listing/cycle_listing.hpp"

namespace refine {

// Spherical moments (1): every phase with Jbt < 0, except symmetry-mode phases whose atoms say so by
// a slot 12 above 1.
int Magnetic_Flag(const Engine_State& st, int ph, int offset);
// Atoms of types 0 and 2 carry no moment. In phases that hold crystal and magnetic atoms together the
// moment slots exist only for types 1 and 3: a form-factor atom (4, 5) has its moment from its form
// factor, listed with it, and takes no line and no row of the moment store here.
bool Carries_Moment(const Engine_State& st, int ph, int u);
// A symmetry-mode phase whose moments are built from its mode amplitudes (its moment slots do not move).
bool Moments_From_Modes(const Engine_State& st, int ph, int mag_flag);

// The section of phase ph (nat atoms after offset): mag_flag 1 for spherical components.
void Write_Magnetic_Cycle_Results(const Engine_State& st, Cycle_Listing& L, int nat, int ph, int offset, int mag_flag);

// Modulus |C (R / (a, b, c))| of a moment along the unit axes with its standard deviation from the
// covariances of the three refined components (slots first..first+2 of atom u), G the metric of the
// unit axes. The variance is taken as its absolute value (negative: negative_variance is set).
struct Moment_Modulus {
    double M = 0.0, sigma = 0.0;
    bool negative_variance = false;
};
// The cell is the one the cycle started from (moves; the current one when moves has none).
Moment_Modulus Moment_Modulus_Of(const Engine_State& st, int ph, int u, int first, const std::array<double, 3>& R,
                                 const std::array<double, 3>& cosines, const Shift_Record& moves = Shift_Record{});

// Components along a, b, c of a spherical moment (modulus, phi, theta in degrees) of atom slots
// first..first+2, with their standard deviations from the covariances of the refined slots.
struct Spherical_Components {
    std::array<double, 3> x{}, sigma{};
};
Spherical_Components Spherical_To_Axes(const Engine_State& st, int ph, int u, int first,
                                       const Shift_Record& moves = Shift_Record{});

// A row of the moment store (components along a, b, c) with the occupancy the magnetisation weighs it by.
struct Moment_Row {
    std::array<double, 3> m{}, sigma{};
    double occ = 0.0;
    // The components' derivatives by the refined parameters; a row without them counts its components
    // as independent, with the su given.
    std::array<Tessera::Linear_Terms, 3> terms{};
};

// Modulus |C (m / (a, b, c))| of a mode-built moment; its deviation by the one first-order propagation
// of the row's terms with the parameters' covariance (|M| = |v| A for one amplitude A; 0 for a zero moment).
struct Magnetic_Modulus {
    double M = 0.0, sigma = 0.0;
};
Magnetic_Modulus Mode_Moment_Modulus(const std::array<std::array<double, 3>, 3>& C, const std::array<double, 3>& L,
                                     const Moment_Row& row, const std::function<double(int, int)>& covariance);

// The magnetisation per cell: rows turned by every moment matrix R_s, weighed by occupancy, averaged
// over the operators; the module of the vector. The su of each component and of the module by the one
// first-order propagation of the rows' terms with covariance (a magnetisation that the operators or the
// codes cancel has none).
struct Magnetisation_Type {
    std::array<double, 3> M{}, sigma{};
    double module = 0.0, module_sigma = 0.0;
};
Magnetisation_Type Cell_Magnetisation(const std::array<std::array<double, 3>, 3>& C, const std::array<double, 3>& L,
                                      const std::vector<std::array<std::array<double, 3>, 3>>& R,
                                      const std::vector<Moment_Row>& rows,
                                      const std::function<double(int, int)>& covariance = {});

} // namespace refine
