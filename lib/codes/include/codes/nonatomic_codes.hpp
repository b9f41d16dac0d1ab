// Codes of the parameters that belong to no atom: by name or option word, the cell tied by the crystal
// system, removal of one code; and the GVARY and GFIX command lines that drive them.
// Error state: Change_NonAtomic_Codes, Read_NonAtomic_Codes and Read_NonAtomic_Piece reset
// Code_Parser_Error on entry.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codes/code_store.hpp"
#include "codes/nonatomic_list.hpp"
#include "structfiles/file_lines.hpp"

namespace TSML_Code_Parser {

// The names that split a GVARY or GFIX text into pieces.
extern const std::array<std::string_view, 87> NonAtomic_Code_Names;

enum NonAtomic_Option { NA_Name = 0, NA_Bkg = 1, NA_Cell = 2, NA_Uvw = 3, NA_Asize = 4, NA_Astrain = 5,
                        NA_Extinct = 6, NA_Scalefs = 7, NA_All = 8 };

// The suffix digits of number n: two at least ("01"), all of them for larger numbers.
std::string Number_Text(int n);

// keyword "gvar" gives codes, "gfix" removes them, on the entries that option (or, for option 0, name)
// selects. system: crystal-system name, a blank and further setting text (the monoclinic axis);
// number: the phase number that restricts the cell entries.
void Change_NonAtomic_Codes(Code_Parser_State& state, int option, std::string_view keyword, std::string_view name,
                            const Code_Bounds& bounds, NonAtomic_Param_List& list,
                            std::optional<std::string_view> system = std::nullopt,
                            std::optional<int> number = std::nullopt);

// Entry index (1-based) gets a new parameter (is_new) or the last one registered; false when the store
// is full.
bool Set_NonAtomic_Code(Code_Parser_State& state, NonAtomic_Param_List& list, int index, const Code_Bounds& bounds,
                        bool is_new = true);
inline bool New_NonAtomic_Code(Code_Parser_State& state, NonAtomic_Param_List& list, int index,
                               const Code_Bounds& bounds) {
    return Set_NonAtomic_Code(state, list, index, bounds, true);
}

// Removes parameter code from the list's entries and from the store. Nothing when no entry carries it;
// false (with the module's message) when a later parameter belongs to another object.
bool Delete_NonAtomic_Code(Code_Parser_State& state, int code, NonAtomic_Param_List& list);

// GVARY and GFIX lines first..last of lines.
void Read_NonAtomic_Codes(Code_Parser_State& state, const TSML_Structure_Files::File_Lines_Type& lines, int first,
                          int last, NonAtomic_Param_List& list, std::optional<std::string_view> system = std::nullopt,
                          std::optional<int> number = std::nullopt);

// The pieces of a GVARY or GFIX text: a table name starting a word and followed by blanks to its
// tenth character begins a piece.
std::vector<std::string> Split_NonAtomic_Text(std::string_view text);

// One piece: option (0..8), keyword ("gvar" or "gfix"), the piece (option word cut off) and its label.
void Read_NonAtomic_Piece(Code_Parser_State& state, int option, std::string_view keyword, std::string_view piece,
                          std::string_view label, NonAtomic_Param_List& list,
                          std::optional<std::string_view> system = std::nullopt,
                          std::optional<int> number = std::nullopt);

} // namespace TSML_Code_Parser
