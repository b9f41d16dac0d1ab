// Files of the final output for outside programs: the data-set and condition files of a
// maximum-entropy program (<code>_dys.mem, <code>_dys.prf) and the grouped integrated-intensity
// lists of profile matching (<code>.pow with the template <code>.cdr, or the cluster file
// <code><n>_cltr.int). The writers themselves are declared in refine/intensities/intensity_files.hpp.
#pragma once

#include "cell/crystal_cell.hpp"
#include "symmetry/spacegroup.hpp"

namespace refine {

// The origin choice of the maximum-entropy data set: 2 for the groups with a second origin listed
// there (48, 50, 59, ..., 228), 1 otherwise.
int Mem_Origin_Choice(int space_group);
// Grid points along an edge of a angstrom: 4 nint(10 a), halves away from zero.
int Mem_Grid_Points(float a);
// 1..7 for the lattice letters P A B C F I R, 0 for any other; negative for a centre at the origin.
int Cdr_Lattice_Code(const TSML_Symmetry::SpaceGroup_Type& group);

} // namespace refine
