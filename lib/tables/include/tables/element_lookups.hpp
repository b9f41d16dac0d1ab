// Look-ups of one chemical species in the element table by its symbol. The forms without a table
// read the loaded Element_Table, load it when it is absent and never release it; the forms taking
// the rows (Element_Table_Rows() or a caller's own) read only those. A symbol that no row holds
// gives a fixed default, never an error.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "tables/element_table.hpp"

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

float Elem_Atomic_Weight(std::span<const Element_Type> table, std::string_view symbol);
float Elem_Atomic_Volume(std::span<const Element_Type> table, std::string_view symbol);
float Elem_Covalent_Radius(std::span<const Element_Type> table, std::string_view symbol);
float Elem_Scattering_Length(std::span<const Element_Type> table, std::string_view symbol);
// The imaginary part of the same length (negative for an absorbing nucleus); 0 when not found.
float Elem_Scattering_Length_Imag(std::span<const Element_Type> table, std::string_view symbol);
float Elem_Incoherent_Cross_Section(std::span<const Element_Type> table, std::string_view symbol);
float Elem_Absorption_Cross_Section(std::span<const Element_Type> table, std::string_view symbol);
float Elem_Ionic_Radius(std::span<const Element_Type> table, std::string_view symbol, int oxidation_state);
void Elem_Symbol_From_Label(std::span<const Element_Type> table, std::string_view label, std::string& symbol,
                            int& atomic_number);

} // namespace TSML_Element_Tables
