// Unpacking a compressed numor with an outside program started from an argument vector (never a shell):
// its standard output goes to a file created exclusively in the scratch directory, renamed to the numor's
// name only when the program exits 0 and wrote something.
// Error state: a failure sets Err_Numors with " Unpacking failed for <file>: <reason>".
#pragma once

#include <string>
#include <vector>

namespace TSML_Numors {

// The command split into words at blanks and tabs.
std::vector<std::string> Split_Command_Words(const std::string& command);

// Runs command words + compressed path; on success returns target (the file written), else "" and no file.
std::string Numor_Unpack(const std::vector<std::string>& command, const std::string& compressed,
                         const std::string& target);

} // namespace TSML_Numors
