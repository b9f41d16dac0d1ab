// The engine's entry to the magnetic form-factor models: the model of an atom read from the run's
// tables (parameters, frame record, magnetic species of the pattern), its value times 0.269542 with or
// without derivatives, the spherical <jL> expansion of MPOL atoms, and the once-per-atom warning of a
// zero orbital norm. A radial function that cannot be evaluated stops the run.
#pragma once

#include "refine/formfactors/orbital_models.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// The atom's model input as the tables hold it (phases are written back by the selectors).
Orbital_Atom Read_Orbital_Atom(const Engine_State& st, int pattern, int atom, std::array<float, 28>& species);

// f_re, f_im in: the caller's values (zeros); out: the model's form factor times 0.269542, or the
// values passed in times 0.269542 when the atom's code has no model.
void Orbital_Form_Factor(Engine_State& st, int pattern, int atom, float s2, const Dir3& direction, float& f_re,
                         float& f_im);
// The same, with the derivatives of both parts at the atom's columns (uncoded columns 19-32 zero).
void Orbital_Form_Factor_Deriv(Engine_State& st, int pattern, int atom, float s2, const Dir3& direction,
                               float& f_re, float& f_im, Column_Derivs* d_re, Column_Derivs* d_im);
// 0.269542 (W0 <j0> + W2 <j2> + W4 <j4> + W6 <j6>) with the weights of columns 19-22 and the
// species' expansions; derivatives at the coded weight columns.
void Jn_Magnetic_Form_Factor(const Engine_State& st, int pattern, int species, int atom, float s2, float& f_re,
                             float& f_im, Column_Derivs* d_re, Column_Derivs* d_im);

// The zero-norm warnings shown so far (one per atom and run) and the flipping-ratio kernel's warnings;
// cleared with the refinement state at the start of every run.
int Orbital_Zero_Norm_Count(const Engine_State& st, int atom);
void Reset_Orbital_Warnings();

} // namespace refine
