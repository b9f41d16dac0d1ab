// The fixed-column listing of a reflection list with observed and calculated structure factors.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "reflections/hkl_records.hpp"

namespace TSML_Hkl_Tools {

// Radiation beginning with "NUC" or "nuc" gives the neutron title, any other text the X-ray title
// after two empty lines, none the X-ray title alone. No stream: standard output.
void Write_Refl_Sf_List(const Hkl_Sf_List_Type& list, std::ostream* unit = nullptr,
                        std::optional<std::string_view> radiation = std::nullopt);

} // namespace TSML_Hkl_Tools
