// The "Atoms information:" block of an atom list: one row per atom and, for anisotropic atoms, the
// displacement tensor in the three conventions with the principal axes of its ellipsoid.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <ostream>

#include "atoms/atom_records.hpp"

namespace TSML_Atoms {

// mode 0 short rows, 1 long rows (with moment, charge and the activity mark), any other value no rows.
// The conversions that need a cell and the ellipsoid analysis are done only when cell is given.
void Write_Atoms_Info(const Atom_List_Type& list, std::ostream& out, int mode = 0, const Cell_Type* cell = nullptr);

} // namespace TSML_Atoms
