// Fetchel's help text and the opening lines of its screen and log.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Fetchel {

// The 71 lines of the help, the colons of every option line in one column.
const std::vector<std::string>& Usage_Help_Lines();
void Write_Usage_Help(std::ostream& screen);

// " => PROGRAM  Fetchel running ... " between blank lines on the screen; the log's banner and the
// command line as given.
void Write_Opening_Lines(std::ostream& screen, std::ostream& log, std::string_view command_line);

} // namespace Fetchel
