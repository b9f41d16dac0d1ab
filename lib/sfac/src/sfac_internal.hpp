// Small helpers shared by the module's sources.
#pragma once

#include <string>
#include <string_view>

#include "sfac/sfac_tables.hpp"

namespace TSML_SFac_Tables::detail {

// The reflection count limited to the list.
int Refl_Count(const Hkl_Sf_List_Type& Reflex);
// First three characters, blank-padded, upper-cased.
std::string Radiation_Code(std::string_view mode);
// The list tables have the extents of these lists.
bool List_Tables_Fit(const SF_Tables& T, int n_atoms, int n_refl);

} // namespace TSML_SFac_Tables::detail
