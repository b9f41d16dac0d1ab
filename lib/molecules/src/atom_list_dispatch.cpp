// Molecules as plain atom lists: the one conversion that leads from a molecule's coordinate type to
// the requested one runs on a private copy, and the converted atoms fill the list.
#include <string>

#include "conversion_frame.hpp"
#include "molecules/molecule_conversions.hpp"
#include "tables/element_lookups.hpp"

namespace TSML_Molecules {

using namespace detail;

namespace {

// Turns one molecule, or all placed molecules of a crystal with its free atoms, into a flat atom
// list. The list is emptied first, so nothing from an earlier call survives an early return.
// Convert picks a single call from the pair of present and requested letters, and the converted
// copy is then written out atom by atom. The crystal routine counts first, allocates once and
// reuses the single-molecule routine for each molecule that takes part.
void Clear_List(Atom_List_Type& list) {
    list.Atoms.clear();
    list.Atoms.shrink_to_fit();
    list.N_Atoms = 0;
    list.allocated = false;
}

// false after a failed conversion or a missing cell; true also when no conversion applies.
bool Convert(Molecule_Type& w, char want, const Cell_Type* cell) {
    const char have = w.Coordinates_Type;
    if (want == have) return true;
    // Stands before && in the calls below, so that *cell is not evaluated when the pointer is
    // null.
    auto need_cell = [cell]() {
        if (cell) return true;
        Fail("You need the Cell_Type on this routine");
        return false;
    };
    switch (want) {
    case 'C':
        if (have == 'F') return need_cell() && Fractional_to_Cartesian(w, *cell);
        if (have == 'S') return Spherical_to_Cartesian(w);
        if (have == 'Z') return Zmatrix_to_Cartesian(w);
        return true;
    case 'F':
        // Besides the cell, the conversion to fractional needs a placed molecule: a Cartesian one
        // without In_Crystal fails here.
        if (have == 'C') return need_cell() && Cartesian_to_Fractional(w, *cell);
        if (have == 'S') return need_cell() && Spherical_to_Fractional(w, *cell);
        if (have == 'Z') return need_cell() && Zmatrix_to_Fractional(w, *cell);
        return true;
    case 'S':
        if (have == 'C') return Cartesian_to_Spherical(w);
        if (have == 'F') return need_cell() && Fractional_to_Spherical(w, *cell);
        if (have == 'Z') return Zmatrix_to_Spherical(w);
        return true;
    case 'Z':
        // The cell is optional for this step, so the pointer is passed on even when null.
        if (have == 'C') return Cartesian_to_Zmatrix(w, nullptr, cell);
        if (have == 'F') return need_cell() && Fractional_to_Zmatrix(w, *cell);
        if (have == 'S') return Spherical_to_ZMatrix(w, nullptr, cell);
        return true;
    default:
        return true;
    }
}

} // namespace

bool Molecule_to_Atom_List(const Molecule_Type& molecule, Atom_List_Type& list,
                           std::optional<std::string_view> coordinates_type, const Cell_Type* cell) {
    Clear_List(list);
    // An empty molecule succeeds with an empty list, before the requested type or the cell is
    // looked at.
    if (molecule.N_Atoms <= 0) return true;
    char want = 'F';
    if (coordinates_type) {
        const std::size_t b = coordinates_type->find_first_not_of(' ');
        // "  C" gives 'C'; a text of blanks gives ' ', which matches no case in Convert, so the
        // coordinates stay as they are.
        want = b == std::string_view::npos ? ' ' : (*coordinates_type)[b];
    }
    Molecule_Type w = molecule;
    if (!Convert(w, want, cell)) return false;
    TSML_Atoms::Allocate_Atom_List(w.N_Atoms, list);
    for (std::size_t i = 0; i < static_cast<std::size_t>(w.N_Atoms); ++i) {
        auto& a = list.Atoms[i];
        a.Label = w.Atom_Label[i].view();
        a.Sfac_Symbol = w.Atom_Species[i].view();
        std::string symbol(2, ' ');
        TSML_Element_Tables::Elem_Symbol_From_Label(w.Atom_Species[i].view(), symbol);
        a.Chem_Symbol = symbol;
        a.Active = true;
        a.Z = w.Atom_Z[i];
        a.Mult = 1;
        a.X = w.Atom_Coord[i];
        a.X_Mult = w.Atom_Coord_Mult[i];
        a.X_Code = w.Atom_Coord_Code[i];
        a.Occ = w.Atom_Occ[i];
        a.Occ_Mult = w.Atom_Occ_Mult[i];
        a.Occ_Code = w.Atom_Occ_Code[i];
        a.Biso = w.Atom_Biso[i];
        a.Biso_Mult = w.Atom_Biso_Mult[i];
        a.Biso_Code = w.Atom_Biso_Code[i];
        a.U_Type = "none";
        a.Th_Type = "isotr";
    }
    return true;
}

bool Mol_Crystal_to_Atom_List(const Molecular_Crystal_Type& crystal, Atom_List_Type& list) {
    Clear_List(list);
    // Used for both the count and the fill. The two must agree, or fill would run past the
    // allocated entries.
    auto takes_part = [](const Molecule_Type& m) { return m.N_Atoms > 0 && m.In_Crystal; };
    // The count is held to what the vector has: a count of 5 with 3 entries gives 3, and -1 gives
    // 0.
    const int n_free = std::max(0, std::min(crystal.N_Free_Atoms, static_cast<int>(crystal.Free_Atoms.size())));
    const int n_mol = std::max(0, std::min(crystal.N_Molecules, static_cast<int>(crystal.Molecules.size())));
    long long size = n_free;
    for (int k = 0; k < n_mol; ++k)
        if (takes_part(crystal.Molecules[static_cast<std::size_t>(k)]))
            size += crystal.Molecules[static_cast<std::size_t>(k)].N_Atoms;
    if (size <= 0) return true;
    TSML_Atoms::Allocate_Atom_List(static_cast<int>(size), list);
    for (int k = 0; k < n_free; ++k)
        list.Atoms[static_cast<std::size_t>(k)] = crystal.Free_Atoms[static_cast<std::size_t>(k)];
    // With 2 free atoms and molecules of 3 (placed), 4 (not placed) and 5 (placed) atoms, size is
    // 10 and fill goes 2, 5, 10.
    std::size_t fill = static_cast<std::size_t>(n_free);
    for (int k = 0; k < n_mol; ++k) {
        const Molecule_Type& m = crystal.Molecules[static_cast<std::size_t>(k)];
        if (!takes_part(m)) continue;
        Atom_List_Type part;
        // The list already has its full size here, so after a failure the caller must go by the
        // result, not by N_Atoms.
        if (!Molecule_to_Atom_List(m, part, "F", &crystal.Cell)) return false;
        for (const auto& a : part.Atoms) list.Atoms[fill++] = a;
    }
    return true;
}

} // namespace TSML_Molecules
