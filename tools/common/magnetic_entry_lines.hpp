// The one-line entries that the magnetic-group listings of Nereval and Torvane share: a counted group
// with its BNS and OG labels and symbols and its type, and the OG-BNS transformation of a type-4 group.
#pragma once

#include <string>
#include <string_view>

#include "magnetic/magnetic_database.hpp"

namespace Tessera_Tools {

// "  #" count(I4) number_label group(I4) " BNS: " label symbol "  OG: " label symbol type_label type(I1).
std::string Magnetic_Entry_Line(int count, std::string_view number_label, int group,
                                const TSML_Mag_Database::Mag_Db_Group& g, std::string_view type_label);

// The group's OG-BNS transformation as "(origin; a,b,c rows)", built at length characters and trimmed.
std::string Og_Bns_Transformation_Text(const TSML_Mag_Database::Mag_Db_Group& g, std::size_t length);

// The line that follows a type-4 entry: "           OG-BNS transformation: " and the 30-character text.
std::string Og_Bns_Transformation_Line(const TSML_Mag_Database::Mag_Db_Group& g);

} // namespace Tessera_Tools
