// The structure-factor kernels: F(h) = sum over atoms and reduced operators of f o exp(-B s^2) T
// exp(+2 pi i (h R x + h t)), the inversion factor carried by the form-factor tables and the centring
// factor per reflection; the table fillers and the sums that turn the tables into A, B, |F| and phase.
// Error state: nothing here resets an error state of the module; the tables must fit the lists.
#pragma once

#include <array>
#include <span>

#include "sfac/sfac_tables.hpp"

namespace TSML_SFac_Tables {

// f0(s) = a1 exp(-b1 s^2) + ... + a4 exp(-b4 s^2) + c, s = sin(theta)/lambda.
float Xray_Form_Factor(float s, const std::array<float, 4>& a, const std::array<float, 4>& b, float c);

// exp(-(b11 h^2 + b22 k^2 + b33 l^2 + 2 b12 hk + 2 b13 hl + 2 b23 kl)) for an "aniso" atom, else 1.
float Aniso_Factor(const Atom_Type& atom, const Hkl3& h);
float Aniso_Factor(const Atom_Type& atom, const std::array<float, 3>& h);
bool Is_Aniso(const Atom_Type& atom);
// atan2(b, a) in degrees brought into [0, 360).
float Phase_Degrees(float a, float b);

void Calc_Table_HR(SF_Tables& T, const Hkl_Sf_List_Type& Reflex, const SpaceGroup_Type& Grp);
void Calc_Table_OTF(SF_Tables& T, const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm);
// Clears Ajh, Bjh and fills them for reflections 1..N_Refl.
void Calc_Table_AB(SF_Tables& T, int N_Refl, const Atom_List_Type& Atm, const SpaceGroup_Type& Grp);
// Ajh, Bjh of one atom (1-based) for every reflection; OTF of one atom.
void Calc_Atom_AB(SF_Tables& T, int j, const Atom_List_Type& Atm, const SpaceGroup_Type& Grp);
void Calc_Atom_OTF(SF_Tables& T, int j, const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm);

// The two kernels over all atoms; they write F_Real, F_Imag, F_Calc and Phase of every reflection.
void Sum_SF_Xray_Electron(SF_Tables& T, Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm, int Centric_Code);
void Sum_SF_Neutron(SF_Tables& T, Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm, int Centric_Code);
// The same after a change of some atoms: only the blocks holding them are summed again (the result
// is the one of the full kernel, bit for bit, since the full kernel sums by the same blocks).
void Sum_SF_Changed(SF_Tables& T, Hkl_Sf_List_Type& Reflex, bool Neutron, int Centric_Code,
                    std::span<const int> Changed_Atoms);

} // namespace TSML_SFac_Tables
