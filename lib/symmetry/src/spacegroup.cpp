// Initial value of the space-group record; the record's tables and module state live in the header.
#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

void Reset_SpaceGroup(SpaceGroup_Type& group) { group = SpaceGroup_Type{}; }

} // namespace TSML_Symmetry
