// What the magnetic cards of the viewer files share: the MATOM and SKP cards in their layouts, the
// colour and envelope texts of an atom, and the Fourier component of an atom's moment in components
// along the cell axes by the phase's description. Used by the magnetic block of the structure file
// and by the magnetic-domain files.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "refine/state/engine_state.hpp"

namespace refine::viewer_cards {

using V3f = std::array<float, 3>;

// (A,A,2X,A,2X,3F9.5,A): "MATOM ", the label, the species, x, y, z, "  SCALE 1.0 GROUP " and the
// envelope text, trimmed.
std::string Matom_Card(const std::string& label, const std::string& species, const V3f& x, const std::string& envelope);
// (A,2I3,3F9.5,2X,3F9.5,2X,F9.5,A): "SKP" and nine blanks, the vector, the second index, Re, Im, the
// phase and, when given, two blanks and the colour text (the whole trimmed).
std::string Skp_Card(int vector, int second, const V3f& re, const V3f& im, float phase,
                     const std::optional<std::string>& colour);

// The colour text of an atom's text (after "#", before BOND or CONN, a colour name replaced by its
// value) and the envelope text: an atom whose text holds ENVELOP sets it (from the keyword on) and
// gets no colour text; the other atoms leave it as it is.
struct Atom_Texts {
    std::string colour;
    std::string envelope;
};
void Update_Atom_Texts(std::string_view atom_text, Atom_Texts& t);

// Components along the cell axes of a Cartesian vector of phase ph: (Orth_Cr_cel u)_k times length k.
V3f Crystal_Of_Cartesian(const Engine_State& st, int ph, const V3f& u);

// The Fourier component (Re, Im) of atom row a of phase ph: Hel 2 helices, spherical components
// (Jbt -1, -10, -15), else the components Rx..Iz as stored.
void Fourier_Component(const Engine_State& st, int ph, int a, V3f& re, V3f& im);

// The Fourier component of atom row a of a basis-function phase (Isy -2) under operator s: the sum of
// the basis vectors of the atom's representation weighted by its coefficients C1..C9 (i C for a
// coefficient marked imaginary).
void Basis_Component(const Engine_State& st, int ph, int a, int s, V3f& re, V3f& im);

// R_s x + t_s of operator s of the phase's group, not reduced into the cell.
V3f Operator_Image(const Engine_State& st, int ph, int s, const V3f& x);

} // namespace refine::viewer_cards
