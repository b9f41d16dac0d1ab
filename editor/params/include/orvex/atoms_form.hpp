// The atom page of a crystal-structure phase (174) as a form model: one row per atom with its five
// field pairs, thermal-factor kind and species, the anisotropic or form-factor values of each atom
// carried with its row (so a change of kind moves them with the atom), the refine buttons, and the
// write-back that replaces the phase's slice of the one atom list.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "orvex/param_pages.hpp"

namespace orvex {

extern const std::array<const char*, 4> Thermal_Options; // column 13

struct Atom_Row {
    std::string label, typ;
    std::string old_typ;              // as read (a SASH atom keeps its record only while it stays one)
    std::array<Field_Row, 5> pairs;   // X, Y, Z, Biso, Occ
    int option = 1;                   // 1 isotropic, 2 anisotropic, 3 form factor, 4 BIso -> BAniso, 0 none
    int n_type = 0;                   // as read (kept when the option is 0)
    int spc = 0;
    std::array<Field_Row, 6> betas;   // B11..B23
    std::array<Field_Row, 14> factors; // F1..F14
    // The harmonic record of a SASH atom (grid 1355, three rows): kind option 1 "ylmp", 2 "klj ".
    bool sash = false;
    int sash_kind = 1;
    std::array<std::array<std::optional<float>, 3>, 3> sash_rot{}; // [row][column j]
    std::optional<int> sash_terms;
    std::array<std::array<std::optional<int>, 12>, 3> sash_index{}; // [row][entry]
};

struct Crystal_Atoms_Form {
    int phase = 0;
    int offset = 0;                   // atoms of the phases before
    std::string title;
    int count = 0;                    // spinner 1356
    bool species_editable = false;
    std::vector<Atom_Row> atoms;
};

inline constexpr const char* Atom_Cells_Message = "Some cells are undefined (II)";
// The cells of an atom's row that OK needs and that hold nothing ("cells X Biso"), "" when none.
std::string Atom_Empty_Cells(const Atom_Row& a);
// "Atom #" and the number in three characters.
std::string Atom_Row_Caption(int atom);
Crystal_Atoms_Form Fill_Crystal_Atoms(const refine::Engine_State& st, int phase);
// The spinner: new rows are cleared (the slots behind the phase belong to the next phase).
void Crystal_Atoms_Count_Changed(Crystal_Atoms_Form& f, int count);
// The rows of the lower grid: the atoms whose option is anisotropic or form factor, in order.
std::vector<int> Lower_Grid_Atoms(const Crystal_Atoms_Form& f);
// The atoms with a block in the special form-factor grid: form-factor rows whose type reads SASH.
std::vector<int> Sash_Grid_Atoms(const Crystal_Atoms_Form& f);
inline constexpr const char* Sash_Cells_Message = "Some cells are undefined (III)";
// Refine Positions, Refine B_iso, Refine B_aniso and Fix All.
void Crystal_Refine_Positions(Crystal_Atoms_Form& f);
void Crystal_Refine_Biso(Crystal_Atoms_Form& f);
void Crystal_Refine_Aniso(Crystal_Atoms_Form& f, bool refine);
void Crystal_Fix_All(Crystal_Atoms_Form& f);
// OK: every shown cell readable and the whole list within the atom limit, then the phase's slice of the
// atom list is replaced (later phases' atoms move by the difference).
Apply_Result Apply_Crystal_Atoms(const Crystal_Atoms_Form& f, refine::Engine_State& st);

} // namespace orvex
