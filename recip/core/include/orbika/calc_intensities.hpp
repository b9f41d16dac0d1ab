// Calculated intensities of the input file's structure: |F|^2 for each reflection of an HKLFIL of five
// numbers a line, otherwise the generated list of every reflection up to sin(theta)/lambda = 1/d_min with
// its structure factors.
#pragma once

#include <string>
#include <string_view>

#include "orbika/records.hpp"

namespace Orbika {

// "NUC" when the radiation holds "neu", "ELE" when it holds "elec", otherwise "XRA".
std::string Radiation_Code(std::string_view radiation);

// Nothing without atoms. A failure of the structure-factor module comes back with its text.
Orbika_Status Calc_Intensities(Orbika_Input& in);

} // namespace Orbika
