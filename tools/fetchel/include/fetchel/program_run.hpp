// Fetchel from its command line to its end: the runs (one, or those of an instruction file), the numor
// work of each, its output files and the closing lines. Returns the exit status: 0 for a normal end, 1 for
// every stop on an error.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace Fetchel {

// args are the command-line arguments after the program name; the log and all output files go to the
// working directory, unpacked numors to a scratch directory of their own.
// The single-crystal grid asks its range and divisions at keyboard (the standard input by default).
int Run_Fetchel(const std::vector<std::string>& args, std::ostream& screen);
int Run_Fetchel(const std::vector<std::string>& args, std::ostream& screen, std::istream& keyboard);

} // namespace Fetchel
