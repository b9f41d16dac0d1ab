// The space group of the operators that several groups have in common, compared by their texts,
// so the groups must be given in one setting with texts written the same way.
// Resets the module's error state (through Set_SpaceGroup).
#pragma once

#include <span>

#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

// Result is rebuilt (mode GEN) from the operators of the first group of smallest multiplicity that occur
// in every other group. An empty list sets " No space groups given" and leaves Result at its initial
// value; otherwise failures are those of Set_SpaceGroup.
void Get_Common_Subgroup(std::span<const SpaceGroup_Type> Groups, SpaceGroup_Type& Result);

} // namespace TSML_Symmetry
