// What the "Metrics Data" command of the two symmetry calculators reads from its fields: the cell
// from the axes and angles texts, then the cell in the setting of the setting field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cell/crystal_cell.hpp"

namespace Tessera_Tools {

enum class Cell_Entry { Ready, Blank_Axes, Bad_Axes, Blank_Angles, Bad_Angles, Bad_Cell };

// Reads a, b, c and alpha, beta, gamma list-directed (three numbers each; more are ignored) and builds
// cell with Set_Cell. Bad_Cell leaves the cell module's message in message.
Cell_Entry Cell_From_Fields(std::string_view axes, std::string_view angles, TSML_Crystal_Metrics::Cell_Type& cell,
                            std::string& message);

// The setting text with every blank removed, "a,b,c;0,0,0" for a blank one.
std::string Setting_Text(std::string_view field);
// Only the first 11 characters count: a text starting with "a,b,c;0,0,0" is the identity.
bool Identity_Setting(std::string_view setting);

// The cell in the new setting (rows of the setting's matrix are the new axes; the origin plays no
// part). An unreadable setting or a failed change leaves cell as it was and adds the module's
// message to messages.
void Cell_In_Setting(std::string_view setting, TSML_Crystal_Metrics::Cell_Type& cell, std::vector<std::string>& messages);

} // namespace Tessera_Tools
