// A magnetic group from a Shubnikov symbol (P n' m a'): the space group of the symbol without
// primes and one time-inversion sign per operator, consistent over the whole group.
// Error state: sets Err_Mag_Structures on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <string_view>

#include "magnetic/magnetic_records.hpp"

namespace TSML_Mag_Structures {

// Every element of the symbol, primed (-1) or not (+1), is matched with an operator; the signs of
// all other operators follow from products. A symbol the space-group module rejects leaves its
// Err_Symmetry set; a black-white lattice, an element without operator or a sign conflict sets
// Err_Mag_Structures. The structure is reset in every case.
void Set_Shubnikov_Group(std::string_view Symbol, Shubnikov_Group_Type& Group, Magnetic_Structure_Type& Structure);

} // namespace TSML_Mag_Structures
