// The charge a species word carries, one rule for every file and instruction that names an ion: a CIF's
// type symbol, a TSL atom's species, kovalent's map species.
#pragma once

#include <string_view>

namespace TSML_Structure_Files {

// The charge of an element symbol followed by a sign and its digits or by its digits and a sign ("Mg2+"
// 2, "Mg+2" 2, "O2-" -2, "O-2" -2, "Na+" 1, "Cl-" -1), 0 for a symbol alone ("Mg"); false when the text
// after the element is no charge ("Mg2", "O2-x", "Fe+0"), charge then 0.
bool Type_Symbol_Charge(std::string_view symbol, float& charge);

} // namespace TSML_Structure_Files
