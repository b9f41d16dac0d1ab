// The blocks of the atom report that list symmetry modes and the harmonic and orbital scatterers: the polarisation
// vectors and amplitudes of a mode phase (with a warning for a vector whose atom is not in the
// phase), the harmonic record of a SASH atom, and the orbital model of an atom of kind MULT, DIPO,
// QUAD, HXAP or DISP in a crystal and magnetic phase. They write to the listing and change nothing.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

void Report_Phase_Modes(Engine_State& st, int p);
void Report_Sash_Object(const Engine_State& st, int a);
void Report_Orbital_Model(const Engine_State& st, int a);

} // namespace refine
