// The last step of the console tools: an empty line, " => Press <enter> to finish ", one line read,
// and the end of the program with the status of how it finished (0 normal, 1 every stop for an error).
#pragma once

#include <istream>
#include <ostream>

namespace TSML_Console {

// Writes the prompt and, when standard input is a terminal, waits for one line; a redirected or
// closed input does not wait, so scripted runs never hang.
void Press_Enter_Prompt(std::ostream& out, std::istream& in, bool wait);

// Press_Enter_Prompt on the standard streams, then ends the program with status.
[[noreturn]] void Press_Enter_To_Finish(int status = 0);

} // namespace TSML_Console
