// The readable report of a magnetic structure given by propagation vectors: symmetry, asymmetric unit
// with Fourier coefficients, the coefficients of every atom of the primitive cell, and the domains.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <ostream>

#include "atoms/mag_atoms.hpp"
#include "cell/crystal_cell.hpp"
#include "magnetic/magnetic_records.hpp"

namespace TSML_Mag_Structures {

// Writes the report on unit and changes nothing. The domain section needs domains; the moments
// induced by an applied field need the cell. A set whose matrix or irrep index is outside the
// structure's range is reported on one line instead of its coefficients.
void Magnetic_Structure_Listing(std::ostream& unit, const Magnetic_Structure_Type& structure,
                                const TSML_Atoms::Mag_Atom_List_Type& atoms,
                                const Magnetic_Domain_Set_Type* domains = nullptr,
                                const TSML_Crystal_Metrics::Cell_Type* cell = nullptr);

} // namespace TSML_Mag_Structures
