// A phase read elsewhere made the structure records every program takes.
#include "structfiles/phase_values.hpp"

#include <algorithm>

#include "structfile_common.hpp"
#include "structfile_text.hpp"
#include "symmetry/orbits.hpp"

namespace TSML_Structure_Files {

using namespace detail;

// The outputs are emptied first, so a refused cell leaves no atoms and a reset group. built must
// therefore not be the same object as group, or it would be reset before it is copied.
void Set_Phase_Structure(int cell_line, const std::array<float, 6>& cell_values, const SpaceGroup_Type& built,
                         std::span<const Phase_Atom_Values> values, Cell_Type& cell, SpaceGroup_Type& group,
                         Atom_List_Type& atoms, std::optional<std::string_view> frame) {
    Reset_Structfile_Error();
    atoms = Atom_List_Type{};
    TSML_Symmetry::Reset_SpaceGroup(group);
    if (!set_file_cell("", cell_line, cell_values, cell, frame ? *frame : std::string_view{})) return;
    // Must precede the atom loop, which works out each multiplicity from group. With no values the
    // call ends as a success with cell and group set.
    group = built;
    if (values.empty()) return;
    TSML_Atoms::Allocate_Atom_List(static_cast<int>(values.size()), atoms);
    for (std::size_t j = 0; j < values.size(); ++j) {
        const Phase_Atom_Values& v = values[j];
        Atom_Type& a = atoms.Atoms[j];
        TSML_Atoms::Init_Atom(a);
        a.Label = v.label;
        a.Chem_Symbol = chemical_symbol_of(strip(v.species));
        a.X = v.x;
        a.Mult = TSML_Symmetry::Site_Multiplicity(a.X, group);
        a.Biso = v.biso;
        a.Occ = v.occ;
        // Set for isotropic atoms too; their U keeps what Init_Atom gave it, as beta is copied
        // only when aniso is set.
        a.U_Type = "beta";
        a.Th_Type = v.aniso ? "aniso" : "isotr";
        if (v.aniso) std::copy(v.beta.begin(), v.beta.end(), a.U.begin());
    }
}

} // namespace TSML_Structure_Files
