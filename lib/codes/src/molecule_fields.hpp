// The coded fields of one rigid molecule, shared by the molecule and molecular-crystal families: the
// atom count limited to every array, the walk over its codes and the coding of one atom coordinate.
#pragma once

#include <algorithm>
#include <string>

#include "code_words.hpp"
#include "codes/atom_codes.hpp"
#include "molecules/molecule_records.hpp"

namespace TSML_Code_Parser::detail {

inline int Mol_Atoms(const TSML_Molecules::Molecule_Type& m) {
    std::size_t n = static_cast<std::size_t>(std::max(m.N_Atoms, 0));
    for (std::size_t z : {m.Atom_Label.size(), m.Atom_Coord.size(), m.Atom_Coord_Mult.size(), m.Atom_Coord_Code.size(),
                          m.Atom_Biso.size(), m.Atom_Biso_Mult.size(), m.Atom_Biso_Code.size(), m.Atom_Occ.size(),
                          m.Atom_Occ_Mult.size(), m.Atom_Occ_Code.size()})
        n = z < n ? z : n;
    return static_cast<int>(n);
}

// f(code, multiplier): centre, orientation, T, L, S, then each atom's coordinates, Biso and occupancy.
template <class M, class F> void For_Each_Molecule_Code(M& m, F&& f) {
    for (int k = 0; k < 3; ++k) f(m.Centre_Code[k], m.Centre_Mult[k]);
    for (int k = 0; k < 3; ++k) f(m.Orient_Code[k], m.Orient_Mult[k]);
    for (int k = 0; k < 6; ++k) f(m.T_Code[k], m.T_Mult[k]);
    for (int k = 0; k < 6; ++k) f(m.L_Code[k], m.L_Mult[k]);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) f(m.S_Code[r][k], m.S_Mult[r][k]);
    for (int a = 0; a < Mol_Atoms(m); ++a) {
        const auto j = static_cast<std::size_t>(a);
        for (int k = 0; k < 3; ++k) f(m.Atom_Coord_Code[j][k], m.Atom_Coord_Mult[j][k]);
        f(m.Atom_Biso_Code[j], m.Atom_Biso_Mult[j]);
        f(m.Atom_Occ_Code[j], m.Atom_Occ_Mult[j]);
    }
}

inline bool Register_Field(Code_Parser_State& s, int& code, float& mult, float value, const std::string& name,
                           const Code_Bounds& b, int owner) {
    if (code != 0) return true;
    const int p = Register_Refinable_Parameter(s, value, name, b, owner);
    if (p == 0) return false;
    code = p;
    mult = 1.0f;
    return true;
}

// Coordinate k of atom a (0-based): tied by the site symmetry of group when the molecule's coordinates
// are fractional, otherwise registered like an occupancy.
inline bool Molecule_Coordinate(Code_Parser_State& s, TSML_Molecules::Molecule_Type& m, int a, int k, int owner,
                                const TSML_Symmetry::SpaceGroup_Type& group, const Code_Bounds& b) {
    const auto j = static_cast<std::size_t>(a);
    auto& x = m.Atom_Coord[j];
    auto& codes = m.Atom_Coord_Code[j];
    auto& mult = m.Atom_Coord_Mult[j];
    if (codes[k] != 0) return true;
    const std::string name = Field_Name(Atom_Code_Names[static_cast<std::size_t>(k + 1)], m.Atom_Label[j].view());
    if (m.Coordinates_Type != 'F' && m.Coordinates_Type != 'f') return Register_Field(s, codes[k], mult[k], x[k], name, b, owner);
    const auto codes0 = codes;
    const auto mult0 = mult;
    for (int q = 0; q < 3; ++q)
        if (codes[q] == 0) mult[q] = 0.0f;
    mult[k] = 1.0f;
    int count = s.Refinable_Count;
    if (!Get_atompos_ctr(x, group, count, codes, mult)) {
        codes = codes0;
        mult = mult0;
        Code_Parser_Error.set("Site-symmetry constraints cannot be expressed by codes for " + name);
        return false;
    }
    if (codes[k] == s.Refinable_Count + 1 && Register_Refinable_Parameter(s, x[k], name, b, owner) == 0) {
        codes = codes0;
        mult = mult0;
        return false;
    }
    for (int q = 0; q < 3; ++q)
        if (codes[q] == 0) mult[q] = 0.0f;
    return true;
}

// The rigid-body code-names hold a second "_": the number 19-21 of a name starting with one, else 0.
inline int Rigid_Body_Name(std::string_view name) {
    const std::string head = Upper(name.substr(0, std::min<std::size_t>(5, name.size())));
    for (int k = 19; k <= 21; ++k)
        if (head == Upper(Atom_Code_Names[static_cast<std::size_t>(k)])) return k;
    return 0;
}

} // namespace TSML_Code_Parser::detail
