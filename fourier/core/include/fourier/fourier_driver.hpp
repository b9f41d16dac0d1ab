// The main sequence of the console Fourier program: start values, the command line, the opening of the
// command file and the listing, the steps in order and the end of the run.
#pragma once

#include <span>
#include <string>

#include "fourier/fourier_state.hpp"

namespace Fourier {

inline constexpr std::string_view Fourier_Version = "(Version: Linux)";

void Init_Fourier_State(Fourier_State& st);
// args are the command-line arguments without the program name.
void Read_Command_Line(Fourier_State& st, std::span<const std::string> args);
void Open_Run_Files(Fourier_State& st);

// A whole run; the exit status: 0 when it ends "Fourier Program finished OK", 1 otherwise.
int Run_Fourier(Fourier_State& st, std::span<const std::string> args);

} // namespace Fourier
