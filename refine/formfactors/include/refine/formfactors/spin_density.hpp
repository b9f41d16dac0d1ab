// The magnetic structure factor of one reflection built only from the atoms whose magnetisation
// density has a model (orbital models and MPOL), for the spin-density map.
#pragma once

#include <array>

#include "refine/state/engine_state.hpp"

namespace refine {

// f_mod: |F| and the phase of F (radians, [0, 2 pi)); f_cplx, when given: Re F, Im F. Atoms
// first_atom + 1 .. first_atom + n_atoms; operators 1 .. n_ops of the phase; centric 1 sums the full
// complex terms, any other value only the cosine sums times that value. The null reflection gives
// the orbital atoms' L = 0 term.
void Spin_Density_Sfac(Engine_State& st, int pattern, int phase, int n_ops, int n_atoms, int first_atom, int centric,
                       const std::array<float, 3>& hkl, float s2, std::array<float, 2>& f_mod,
                       std::array<float, 2>* f_cplx = nullptr);

// 0.269542 (P19 <j0> + P20 <j2> + P21 <j4> + P22 <j6>) of an MPOL atom; f_im = 0.
void Mpol_Form_Factor(const Engine_State& st, int pattern, int species, int atom, float s2, float& f_re, float& f_im);

} // namespace refine
