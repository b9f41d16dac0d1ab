// The smallest supercell that makes a modulated phase's propagation vectors commensurate, and the
// displacement of a modulated atom under an operator in one of its cells. The kernel itself is
// declared with the dispatcher (Sfac_Modulated_Supercell).
#pragma once

#include <array>

#include "refine/state/engine_state.hpp"

namespace refine {

// The denominator q of the first fraction l/q (l = 1..500, then q = 2..1000) within 0.001 of |x|;
// when none is, the same search on the fractional part of |x| (every value of [0, 1) finds one). An
// integral x gives 1.
int Fraction_Denominator(float x);

// Multipliers (m1, m2, m3) of phase ph from its first n propagation vectors: per axis the least
// common multiple of the denominators; a vector carrying a magnetic wave counts as integral.
std::array<int, 3> Supercell_Multipliers(const Engine_State& st, int ph, int n);

// The fractional displacement of atom row i of phase ph under operator s in cell (L1, L2, L3): the
// sum over its waves of M u_w (cell lengths of pattern 1).
std::array<double, 3> Modulation_Displacement(const Engine_State& st, int ph, int i, int s, const std::array<int, 3>& L);

} // namespace refine
