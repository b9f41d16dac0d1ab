#pragma once
// What the magnetic and the modulated atom pages read alike from a stored atom.

#include <array>
#include <string>

#include "math/fixed_text.hpp"
#include "refine/state/atom_store.hpp"

namespace orvex::stored_atom {

// Label, type, the moment and propagation-vector numbers and the thermal type of stored atom u.
template <class Atom> void Read_Identity(const refine::Atom_Store& at, int u, Atom& a) {
    a.label = Tessera::trim_both(at.Atom_Label(u).view());
    a.typ = Tessera::trim_both(at.Atom_Typ(u).view());
    a.mag = at.Mag(u);
    a.vek = at.Vek(u);
    a.n_type = a.old_n_type = at.N_t(u);
}

// The moment columns of a magnetic grid: Cartesian components for jbt >= 1, else spherical ones.
inline std::array<std::string, 6> Moment_Captions(int jbt) {
    if (jbt >= 1) return {"Re[x]", "Re[y]", "Re[z]", "Im[x]", "Im[y]", "Im[z]"};
    return {"Re[m]", "Re[Phi]", "Re[Thet]", "Im[m]", "Im[Phi]", "Im[Thet]"};
}

} // namespace orvex::stored_atom
