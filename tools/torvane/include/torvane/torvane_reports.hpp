// The reports of Torvane, the magnetic symmetry calculator, as functions from the program's state and
// inputs to the text its output field shows (lines separated by CR LF). The dialog moves fields and
// calls them; every report is whole, never cut.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "magnetic/magnetic_database.hpp"
#include "magnetic/magnetic_group_description.hpp"
#include "symmetry/magnetic_group_record.hpp"

namespace Torvane {

using TSML_Mag_Database::Magnetic_Database_Tables;
using TSML_Mag_Structures::Magnetic_Space_Group_Type;

// The groups of the family of a space group in BNS (og false) or OG numbering; the entry is a family
// number or the symbol (in that notation) of one group of the family.
std::string List_Magnetic_Family(const Magnetic_Database_Tables& tables, std::string_view entry, bool og);

// The groups of crystal system 1..7 (triclinic .. cubic), all types (0) or one type 1..4. Empty for a
// system or type outside those ranges.
std::string List_Magnetic_Groups(const Magnetic_Database_Tables& tables, int system, int type);
// The crystal system's name, 12 characters blank-padded ("" outside 1..7).
std::string Crystal_System_Name(int system);

// The "General Information" fields that a successful "Go!" fills.
struct General_Information {
    int number = 0;
    std::string bns_symbol, og_symbol, crystal_system, lattice_symbol;
    int multiplicity = 0;
    std::string centrosymmetry;
};
General_Information Group_General_Information(const Magnetic_Space_Group_Type& group);

// The setting of the group with its lattice centring and anti-centring vectors.
std::string Show_Group_Setting(const Magnetic_Space_Group_Type& group);

// Every operator with its time-inversion sign and its symmetry-element symbol (primed when the
// operator reverses time); the text ends with the last operator line.
std::string List_Symmetry_Operators(const Magnetic_Space_Group_Type& group);

// The data base's full description of group g (1..1651), optionally in a setting and notation, under
// its title; empty when g is no group of the tables. Messages of the writer (a singular setting) are
// part of the text.
std::string Show_Full_Group_Info(const Magnetic_Database_Tables& tables, int g, bool mxmymz = false,
                                 const TSML_Mag_Database::Setting_Matrix* setting = nullptr,
                                 const TSML_Mag_Database::Origin_Shift* origin = nullptr,
                                 std::optional<bool> direct = std::nullopt,
                                 std::optional<std::string_view> selector = std::nullopt);

// The orbit of the position and moment typed in the field ("x y z mx my mz") under the group, the moment
// first constrained by the site symmetry. False with message (the text unchanged) when the field holds
// fewer than six numbers or no group has been built yet.
bool Show_Magnetic_Orbit(const Magnetic_Space_Group_Type& group, std::string_view field, std::string& text,
                         std::string& message);

} // namespace Torvane
