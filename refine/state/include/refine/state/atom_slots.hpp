// Column names of the atom parameters: Atom_Par(atom, c), with Atom_Mult and Atom_Code indexed by the
// same c. Columns 1-5 and 13-18 mean the same for every atom; columns 6-16 depend on the kind of the
// phase's atoms, so each kind has its own enum and a view that accepts only its own columns.
#pragma once

namespace refine {

namespace Atom {
enum Column : int {
    X = 1,
    Y = 2,
    Z = 3,
    Biso = 4,
    Occ = 5,
    B11 = 13,
    B22 = 14,
    B33 = 15,
    B12 = 16,
    B13 = 17,
    B23 = 18
};
inline constexpr int Beta_First = 13, Beta_Count = 6;
// Form-factor, multipole or orbital parameter j (0-based) at Form_First + j; entry i (0-based) of a
// modulated atom's wave w (1-based) at Wave_First + Wave_Slots * (w - 1) + i.
inline constexpr int Form_First = 19;
inline constexpr int Wave_First = 19, Wave_Slots = 7;
} // namespace Atom

// Magnetic moment (Jbt 1, 10: Cartesian Rx..Iz; spherical Jbt -1, -10: Rm..Itheta) and its phase.
namespace Moment {
enum Column : int {
    Rx = 6,
    Ry = 7,
    Rz = 8,
    Ix = 9,
    Iy = 10,
    Iz = 11,
    Rm = 6,
    Rphi = 7,
    Rtheta = 8,
    Im = 9,
    Iphi = 10,
    Itheta = 11,
    MagPh = 12,
};
} // namespace Moment

// Coefficients of the basis functions (Isy -2): C1..C6 in 6..11, C7..C9 in 13..15.
namespace Basis {
enum Column : int { C1 = 6, C2 = 7, C3 = 8, C4 = 9, C5 = 10, C6 = 11, MagPh = 12, C7 = 13, C8 = 14, C9 = 15 };
} // namespace Basis

// Helical structures (Hel 2).
namespace Helix {
enum Column : int { Mr = 6, Mi = 7, Chi = 8, Phi = 9, Theta = 10 };
} // namespace Helix

// Conical structures (Jbt 5 and -5): moment, its angle and phase; the cone axis on the first atom.
namespace Cone {
enum Column : int { Mom = 6, Phic = 7, Phase = 8, Axis_Phi = 9, Axis_Theta = 10, MagPh = 12 };
} // namespace Cone

// Rigid groups (|Jbt| 4): angles in radians.
namespace Molecule {
enum Column : int {
    P6 = 6,
    Theta = 7,
    Phi = 8,
    Internal_1 = 9,
    Internal_2 = 10,
    Internal_3 = 11,
    X0 = 12,
    Y0 = 13,
    Z0 = 14,
    Chi = 15,
    P16 = 16,
    // A further atom of a group: the atoms its Z-matrix coordinates refer to.
    Conn_1 = 6,
    Conn_2 = 7,
    Conn_3 = 8
};
} // namespace Molecule

// An atom of a rigid-group phase outside any group: flags in the columns a group uses for its angles.
namespace Rigid_Free_Atom {
enum Column : int { List = 6, Uij_Kind = 7, List_Betas = 8 };
} // namespace Rigid_Free_Atom

// One atom's row of Atom_Par, Atom_Mult or Atom_Code read as a record of one kind: the common columns
// and the columns of Kind, nothing else.
template <class Kind, class Par> class Atom_Record {
  public:
    Atom_Record(Par& par, int atom) : par_(par), atom_(atom) {}
    decltype(auto) operator[](Atom::Column c) const { return par_(atom_, static_cast<int>(c)); }
    decltype(auto) operator[](Kind c) const { return par_(atom_, static_cast<int>(c)); }
    int atom() const { return atom_; }

  private:
    Par& par_;
    int atom_;
};

template <class Par> Atom_Record<Moment::Column, Par> Moment_View(Par& par, int atom) {
    return {par, atom};
}
template <class Par> Atom_Record<Basis::Column, Par> Basis_View(Par& par, int atom) {
    return {par, atom};
}
template <class Par> Atom_Record<Helix::Column, Par> Helix_View(Par& par, int atom) {
    return {par, atom};
}
template <class Par> Atom_Record<Cone::Column, Par> Cone_View(Par& par, int atom) {
    return {par, atom};
}
template <class Par> Atom_Record<Molecule::Column, Par> Molecule_View(Par& par, int atom) {
    return {par, atom};
}

} // namespace refine
