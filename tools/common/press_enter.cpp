// The finishing prompt of the console tools.
#include "press_enter.hpp"

#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>

#include "math/regular_file.hpp"

namespace TSML_Console {

// Ends a console tool with a prompt that holds the window only for a person at a terminal. The
// prompt is flushed before the read, so it shows while the program waits.
void Press_Enter_Prompt(std::ostream& out, std::istream& in, bool wait) {
    out << "\n => Press <enter> to finish " << std::flush;
    if (!wait) return;
    std::string line;
    Tessera::read_answer_line(in, line);
}

void Press_Enter_To_Finish(int status) {
    Press_Enter_Prompt(std::cout, std::cin, ::isatty(STDIN_FILENO) != 0);
    std::cout << std::flush;
    std::exit(status);
}

} // namespace TSML_Console
