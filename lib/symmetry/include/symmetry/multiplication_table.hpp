// The multiplication table of a space group's operators: which operator equals a product of two,
// up to lattice translations, over the operators without centred copies or over all of them.
// Does not reset the module's error state; a failure sets it.
#pragma once

#include <vector>

#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

// Table[a-1][b-1] = k, the 1-based number of the operator equal to Ops(a).Ops(b); 0 where none was found.
using Multiplication_Table = std::vector<std::vector<int>>;

// Without all_operators: n = Reduced_Op_Count (acentric) or twice it, equality up to the centring of
// the record's lattice letter (Z: the record's own centring vectors). With all_operators true: n =
// Multiplicity and whole-cell translations only. Table is sized n x n and zeroed first. A product that
// matches no operator sets " Problems constructing the multiplication Table of the space group: " and
// the HM symbol; the entries before it stay. The error state is not cleared.
void Get_Multiplication_Table(const SpaceGroup_Type& Group, Multiplication_Table& Table, bool all_operators = false);

} // namespace TSML_Symmetry
