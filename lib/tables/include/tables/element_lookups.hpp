// Look-ups of one chemical species in the element table by its symbol. Each loads the table when it
// is absent and never releases it; a symbol that no row holds gives a fixed default, never an error.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <string>
#include <string_view>

namespace TSML_Element_Tables {

// Only the first two characters of the symbol count. Atomic weight and volume compare them as given
// (upper-cased); the others also drop a second character that is not a letter ("O2-" -> "O ").
float Elem_Atomic_Weight(std::string_view symbol);            // 0 when not found
float Elem_Atomic_Volume(std::string_view symbol);            // 0 when not found
float Elem_Covalent_Radius(std::string_view symbol);          // 1.4 when not found
float Elem_Scattering_Length(std::string_view symbol);        // 0 when not found
float Elem_Incoherent_Cross_Section(std::string_view symbol); // 0 when not found
float Elem_Absorption_Cross_Section(std::string_view symbol); // 0 when not found
// Radius of the given oxidation state; 0 when the element or the state is not listed.
float Elem_Ionic_Radius(std::string_view symbol, int oxidation_state);

// Chemical symbol of an atom label ("Fe3+" -> "Fe", "O2-" -> "O "), written blank-padded to the
// length of symbol (an empty symbol is given length 2). The second form also writes the atomic number
// of that symbol, and leaves atomic_number unchanged when no row holds the symbol.
void Elem_Symbol_From_Label(std::string_view label, std::string& symbol);
void Elem_Symbol_From_Label(std::string_view label, std::string& symbol, int& atomic_number);

} // namespace TSML_Element_Tables
