// Soft distance, angle and moment restraints of the phases: extra weighted observations added to the
// normal equations once per cycle, with the calculated values and the statistics per phase and kind
// that the cycle listing prints. Residuals and gradients are in the units of the targets (angstrom,
// degrees, Bohr magnetons) per unit of fractional coordinate or moment component.
#pragma once

#include <array>

#include "refine/state/engine_state.hpp"
#include "symmetry/sym_oper.hpp"

namespace refine {

// The operator of a restraint line: |itnum| 1-24 the proper rotations of m-3m, 25-36 those of 6/mmm
// (ITA order); a negative number adds the inversion. false (and the identity) outside 1..36.
bool Restraint_Operator(int itnum, TSML_Symmetry::Rot3& r);

struct Distance_Derivs {
    float distance = 0.0f;
    std::array<float, 3> g1{}, g2{}; // d(distance)/d(coordinates) of the first and second atom as stored
};
struct Angle_Derivs {
    float angle = 0.0f;                  // degrees, the vertex at the second atom
    std::array<float, 3> g1{}, g2{}, g3{}; // degrees per unit of each atom's stored coordinates
};

// Restraint k of phase p with the atoms' stored coordinates: the operators and translations of the
// restraint act on the second (and third) atom, in the phase's current cell.
Distance_Derivs Restraint_Distance_Derivs(const Engine_State& st, const std::array<float, 3>& x1,
                                          const std::array<float, 3>& x2, int p, int k);
Angle_Derivs Restraint_Angle_Derivs(const Engine_State& st, const std::array<float, 3>& x1,
                                    const std::array<float, 3>& x2, const std::array<float, 3>& x3, int p, int k);

// The restraint step of a cycle: weight chi2 / sigma^2, residual target - calculated, added to VX and
// the upper triangle of RJAC atom by atom (no terms between different atoms). Stores Dis_Calc and
// Ang_Calc and, per phase, the counts applied, the mean weighted squared residuals and the rms residuals
// (0 over no restraint). A restraint naming no atom of the phase, or an operator outside the table,
// is skipped with its warning line.
void Distance_Angle_Restraints(Engine_State& st, const float& chi2);

} // namespace refine
