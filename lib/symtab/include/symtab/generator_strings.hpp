// Generator texts of the 230 space-group types (International Tables setting) and their look-up by number
// or short Hermann-Mauguin symbol. A text is 120 columns: symbol 1-10, ":" 11, blank 12, generators 13-120.
// Error state: Get_Generator_String resets Err_Symtab at entry; the other functions here leave it alone.
#pragma once

#include <array>
#include <atomic>
#include <string>
#include <string_view>

#include "symtab/symtab_error.hpp"

namespace TSML_Group_Tables {

inline constexpr int Generator_Text_Length = 120;

// Set by the first look-up or Init_Generator_Strings; the texts themselves are constants.
inline std::atomic<bool> Generators_Built{false};

void Init_Generator_Strings();
// Text n (1..230), 120 characters; a blank text outside the range.
std::string_view generator_text(int n);

// spg: a space-group number or a short symbol; gen: a fixed-length text (its size() is its length) that
// receives columns 12-120 of the matching text, cut or blank-padded. On failure Err_Symtab is set and gen
// is left as it was.
void Get_Generator_String(std::string_view spg, std::string& gen);

} // namespace TSML_Group_Tables
