// Default values, allocation and release of magnetic atom lists.
#include "atoms/mag_atoms.hpp"

#include <new>
#include <stdexcept>

namespace TSML_Atoms {

void Init_Mag_Atom(Mag_Atom_Type& atom) { atom = Mag_Atom_Type{}; }

void Allocate_Mag_Atom_List(int n, Mag_Atom_List_Type& list, std::optional<float> field,
                            std::optional<Vec3> direction) {
    list.Field_Induced = false;
    list.Field_Tesla = 0.0f;
    list.Field_Dir = {0.0f, 0.0f, 1.0f};
    list.N_Atoms = n;
    list.Atoms.clear();
    list.Atoms.shrink_to_fit();
    list.allocated = false;
    try {
        list.Atoms.assign(static_cast<std::size_t>(std::max(n, 0)), Mag_Atom_Type{});
        list.allocated = true;
    } catch (const std::bad_alloc&) {
        list.Atoms.clear();
        list.N_Atoms = 0;
    } catch (const std::length_error&) {
        list.Atoms.clear();
        list.N_Atoms = 0;
    }
    if (field) {
        list.Field_Induced = true;
        list.Field_Tesla = *field;
    }
    if (direction) list.Field_Dir = *direction;
}

void Deallocate_Mag_Atom_List(Mag_Atom_List_Type& list) {
    list.Atoms.clear();
    list.Atoms.shrink_to_fit();
    list.allocated = false;
}

} // namespace TSML_Atoms
