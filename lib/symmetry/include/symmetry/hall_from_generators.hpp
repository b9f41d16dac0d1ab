// The Hall symbol of a group built from explicit operators: derived from its reduced operators and
// looked up among the tabulated settings, so that a group given by generators gets its number, symbols
// and setting when it is one of them.
// Does not reset the module's error state; a failure sets it.
#pragma once

#include <string>

#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

// Derives the Hall symbol of Group's reduced operators. When a variant of it (translations taken modulo
// the centring) is tabulated with the right operator count, the record takes that setting's number,
// symbols, classes and asymmetric unit ("Tabulated Setting"); otherwise it is marked "Non-standard
// Setting". Hall_Text, when given, receives the symbol with a leading blank unless it starts with "-",
// at its length (an empty text takes 20 characters). The error state is not cleared; more than four
// terms or more than 24 reduced operators fail with " Error in generators", the record unchanged.
// The settings table must be present.
void Hall_From_Generators(SpaceGroup_Type& Group, std::string* Hall_Text = nullptr);

} // namespace TSML_Symmetry
