// The command file (.inp): one command per line, known by its first four letters, read into the state.
#pragma once

#include "fourier/fourier_state.hpp"

namespace Fourier {

// Reads st.Command_In to "end" or its end; the first failing command sets Run_Failed and ends the reading.
void Read_Command_File(Fourier_State& st);

} // namespace Fourier
