// The operator lines that the symmetry calculators share: the symmetry-element symbol of an operator
// text and the listing line "SymmOp   i:  operator ... Symbol: symbol" with its fixed columns.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace Tessera_Tools {

// A 260-character line with each text placed from its column (1-based), a later text over an earlier
// one, as tab edits place them; trailing blanks kept.
std::string Tabbed_Line(std::initializer_list<std::pair<std::size_t, std::string_view>> fields);

// The element symbol of a valid operator text, else the checker's coarse description of it (80
// characters, blank-padded).
std::string Operator_Element_Symbol(std::string_view op_text);

// Layout (A,I4,A,T14,A,T45,A): "SymmOp", i, ":", the operator from column 14 and "Symbol: " with the
// trimmed symbol from column 45, over whatever of the operator lies there; trailing blanks dropped.
std::string Operator_Listing_Line(int i, std::string_view op_text, std::string_view symbol);

} // namespace Tessera_Tools
