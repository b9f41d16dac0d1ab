// The entries over a whole reflection list: the full calculation, setting the tables up again when
// they were built for other lists, and the update after some atoms moved or changed their occupancy
// or temperature factor.
// Error state: both entries clear Err_SFac on entry.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "sfac/sfac_tables.hpp"

namespace TSML_SFac_Tables {

// Radiation code exactly "XRA" (the default), "ELE" or "NUC"; anything else sets the error and
// leaves the reflections untouched.
void Calc_SF_List(SF_Tables& T, const Atom_List_Type& Atm, const SpaceGroup_Type& Grp, Hkl_Sf_List_Type& Reflex,
                  std::string_view Mode = "XRA", std::optional<float> Lambda = std::nullopt);

// Mode "CO" (coordinates, the default) or "TH" (occupancy, isotropic B), case-blind; Changed holds
// 1-based atom numbers. Tables built for other lists, an atom number outside the list or an unknown
// mode or radiation set the error and change nothing.
void Update_SF_Atoms(SF_Tables& T, Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm, const SpaceGroup_Type& Grp,
                     std::span<const int> Changed, std::string_view Mode = "CO", std::string_view Radiation = "XRA");

} // namespace TSML_SFac_Tables
