// Default values, allocation and release of magnetic atom lists.
#include "atoms/mag_atoms.hpp"

#include "list_storage.hpp"

namespace TSML_Atoms {

// Resets magnetic atoms to their defaults and sizes their lists; a failed allocation shows only in
// the list's allocated flag.
void Init_Mag_Atom(Mag_Atom_Type& atom) { atom = Mag_Atom_Type{}; }

void Allocate_Mag_Atom_List(int n, Mag_Atom_List_Type& list, std::optional<float> field,
                            std::optional<Vec3> direction) {
    list.Field_Induced = false;
    list.Field_Tesla = 0.0f;
    list.Field_Dir = {0.0f, 0.0f, 1.0f};
    TSML_Atoms_Detail::Allocate_Atoms(n, list);
    // A field given as 0 still marks the list field-induced, while a direction alone changes only
    // Field_Dir.
    if (field) {
        list.Field_Induced = true;
        list.Field_Tesla = *field;
    }
    if (direction) list.Field_Dir = *direction;
}

void Deallocate_Mag_Atom_List(Mag_Atom_List_Type& list) { TSML_Atoms_Detail::Release_Atoms(list); }

} // namespace TSML_Atoms
