// The Shubnikov group: a complete space-group record with the time-inversion sign of each operator
// and the group's symbol.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>

#include "math/fixed_text.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Mag_Structures {

using Tessera::FixedText;

inline constexpr int Max_Shubnikov_Ops = 192;

// The space-group part is a complete SpaceGroup_Type; time_signs[i] belongs to its operator i.
struct Shubnikov_Group_Type {
    FixedText<30> shubnikov_symbol;
    TSML_Symmetry::SpaceGroup_Type space_group;
    std::array<int, Max_Shubnikov_Ops> time_signs{};
};

} // namespace TSML_Mag_Structures
