// The setting-transformation table: for each space-group number its Schoenflies symbol and the triplets
// that carry the International Tables setting into the ML, KO, BC and ZA conventions, held as one 91-column
// record whose fields are taken by column (a full field runs straight into the next one).
// Error state: nothing here resets an error state of the module.
#pragma once

#include <string_view>

namespace TSML_Group_Tables {

inline constexpr int Num_Transforms = 230;
inline constexpr int Transform_Record_Length = 91;

inline constexpr std::string_view Blank_Transform_Text =
    "                                                                                           ";
static_assert(Blank_Transform_Text.size() == Transform_Record_Length);

struct Group_Transform_Record {
    std::string_view text = Blank_Transform_Text; // 91 characters
    std::string_view Schoenflies_Symbol() const { return text.substr(0, 6); } // columns 1-6
    std::string_view ML_Transform() const { return text.substr(6, 17); }      // columns 7-23
    std::string_view KO_Transform() const { return text.substr(23, 18); }     // columns 24-41
    std::string_view BC_Transform() const { return text.substr(41, 32); }     // columns 42-73
    std::string_view ZA_Transform() const { return text.substr(73, 18); }     // columns 74-91
    // Field of a convention code "ML", "KO", "BC" or "ZA" (upper case); empty for any other code.
    std::string_view field(std::string_view code) const;
};

void Init_Transform_Table();
void Free_Transform_Table();
bool Transform_Table_Present();

// Record of space-group number n (1..230); a blank record outside the range.
const Group_Transform_Record& transform_record(int n);

} // namespace TSML_Group_Tables
