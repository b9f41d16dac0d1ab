// Initialisers of the molecule and molecular-crystal records and the emptied state of a molecule.
#include "molecules/molecule_records.hpp"

namespace TSML_Molecules {

// Resets molecule and crystal records by assigning a default-constructed value, then sizes their
// per-atom lists to the counts asked for. Init_Molecular_Crystal runs Init_Molecule on each
// molecule slot and Init_Atom on each free atom after resizing.
void Empty_Molecule(Molecule_Type& molecule) { molecule = Molecule_Type{}; }

void Init_Molecule(Molecule_Type& molecule, int n_atoms) {
    molecule = Molecule_Type{};
    molecule.Molecule_Name.clear();
    molecule.Angles_Type = ' ';
    molecule.Coordinates_Type = ' ';
    molecule.Thermal_Type.clear();
    // With no atoms the reset record is returned as it is, so a negative count never reaches the
    // cast to size_t.
    if (n_atoms <= 0) return;
    molecule.N_Atoms = n_atoms;
    const auto n = static_cast<std::size_t>(n_atoms);
    For_Each_Atom_Array(molecule, [n](auto& a) { a.resize(n); });
}

void Init_Molecular_Crystal(Molecular_Crystal_Type& crystal, int n_free, int n_mol) {
    crystal = Molecular_Crystal_Type{};
    TSML_Symmetry::Reset_SpaceGroup(crystal.SpaceGroup);
    if (n_mol > 0) {
        crystal.N_Molecules = n_mol;
        crystal.Molecules.resize(static_cast<std::size_t>(n_mol));
        for (auto& m : crystal.Molecules) Init_Molecule(m);
    }
    if (n_free > 0) {
        crystal.N_Free_Atoms = n_free;
        crystal.Free_Atoms.resize(static_cast<std::size_t>(n_free));
        for (auto& a : crystal.Free_Atoms) TSML_Atoms::Init_Atom(a);
    }
}

} // namespace TSML_Molecules
