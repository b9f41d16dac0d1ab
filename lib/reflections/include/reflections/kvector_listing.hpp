// The listing of a propagation-vector group: k, the -k verdict, the little-group operators, the star
// with the coset decomposition of G0, and the operators of G(k).
// Error state: nothing here resets an error state of the module.
#pragma once

#include <ostream>

#include "reflections/kvector_group.hpp"

namespace TSML_Kvectors {

// No stream: standard output.
void Write_Group_K(const Group_K_Type& group, std::ostream* unit = nullptr);

} // namespace TSML_Kvectors
