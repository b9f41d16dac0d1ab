// A magnetic space group from the lines of a control-file phase block: written out operator by
// operator ("pcr" mode) or named with its setting for the data base ("database" mode).
// Error state: Msg_From_Pcr_Lines resets Err_Mag_Structures at entry; the other functions here leave it alone.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "magnetic/magnetic_records.hpp"

namespace TSML_Mag_Structures {

// Lines First_Line..Last_Line (1-based) of Lines. Moment_Notation present: moment texts in u,v,w.
// Failures set Err_Mag_Structures (not reset on entry); Failed_Line, when given, gets the line of Lines
// the failure concerns (the one the reading had come to; 0 without a failure). The "tsl" mode line goes
// to out, else to the library's message routines.
void Msg_From_Pcr_Lines(std::span<const std::string> Lines, int First_Line, int Last_Line,
                        Magnetic_Space_Group_Type& Group, std::string_view Mode,
                        std::optional<std::string_view> Moment_Notation = std::nullopt,
                        std::ostream* out = nullptr, int* Failed_Line = nullptr);

// "x,-y,z" -> "mx,-my,mz" (flag true) or "u,-v,w"; blanks are dropped.
std::string Xyz_To_Moment_Text(std::string_view text, bool mxmymz);

} // namespace TSML_Mag_Structures
