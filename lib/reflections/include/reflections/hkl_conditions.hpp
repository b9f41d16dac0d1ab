// The reflection conditions a space group's operators produce (integral, zonal and serial), each
// decided on a small box of test reflections with the integer absence test, written as a report or
// returned as its lines.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "symmetry/spacegroup.hpp"

namespace TSML_Hkl_Tools {

using TSML_Symmetry::SpaceGroup_Type;

// The 58 condition texts (80 characters, blank-padded), built once on first use and never written
// again; Load_Condition_Texts only makes sure they exist.
const std::array<std::string, 58>& Condition_Text_Table();
struct Condition_Text_Entries {
    const std::string& operator[](std::size_t i) const { return Condition_Text_Table()[i]; }
};
inline constexpr Condition_Text_Entries Condition_Texts{};
inline constexpr bool Condition_Texts_Loaded = true;
void Load_Condition_Texts();

// Without a stream the searches run and nothing is written.
void Write_Extinctions(const SpaceGroup_Type& group, std::ostream* unit = nullptr);
// The lines Write_Extinctions writes, trailing blanks removed, in lines[0..count-1]; lines grows to
// hold them and every other element is blanked.
void Search_Extinctions(const SpaceGroup_Type& group, int& count, std::vector<std::string>& lines);

// Where the three family searches write their records: a stream, a list of lines, or nowhere.
struct Record_Sink {
    std::ostream* stream = nullptr;
    std::vector<std::string>* lines = nullptr;
    bool active() const { return stream || lines; }
    void put(const std::string& record) const;
};
void Find_Integral_Conditions(const SpaceGroup_Type& group, const Record_Sink& sink);
void Find_Zonal_Conditions(const SpaceGroup_Type& group, const Record_Sink& sink);
void Find_Serial_Conditions(const SpaceGroup_Type& group, const Record_Sink& sink);

} // namespace TSML_Hkl_Tools
