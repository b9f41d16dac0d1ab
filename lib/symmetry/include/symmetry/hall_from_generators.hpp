// The Hall symbol of a group built from explicit operators: derived from its reduced operators and
// looked up among the tabulated settings, so that a group given by generators gets its number, symbols
// and setting when it is one of them.
// Does not reset the module's error state; a failure sets it.
#pragma once

#include <string>

#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

// Derives the Hall symbol of Group's reduced operators. A tabulated setting whose group has exactly
// Group's operators (the derived symbol's row, or else any row of the same Laue class and centring,
// each built and compared) gives the record that setting's number, symbols, classes and asymmetric unit
// ("Tabulated Setting"); otherwise it is marked "Non-standard Setting". Hall_Text, when given, receives
// the tabulated Hall symbol, or the derived one when it rebuilds Group's operators, with a leading blank
// unless it starts with "-", at its length (an empty text takes 20 characters); all blanks when no
// symbol rebuilds them. The error state is not cleared; more than four
// terms or more than 24 reduced operators fail with " Error in generators", the record unchanged.
// The settings table must be present.
void Hall_From_Generators(SpaceGroup_Type& Group, std::string* Hall_Text = nullptr);

// The first settings row whose group has Group's operators (its reduced operators, inversion centre and
// lattice), among the rows of its Laue class and centring letter, which must be set; 0 when none (or
// more than 24 reduced operators). Touches neither the error state nor the working lattice.
int Tabulated_Setting(const SpaceGroup_Type& Group);

} // namespace TSML_Symmetry
