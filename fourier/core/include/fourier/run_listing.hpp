// The text the program writes besides the messages: banner, listing sections, the end of the run log,
// and the two closing steps.
#pragma once

#include <ostream>

#include "fourier/fourier_state.hpp"

namespace Fourier {

void Write_Banner(const Fourier_State& st, std::ostream& out);
void Write_Fourier_Listing(Fourier_State& st, std::ostream& out);
void Write_Run_End(Fourier_State& st, std::ostream& out);
void Release_Map_Arrays(Fourier_State& st);
void Close_Fourier_Units(Fourier_State& st);

} // namespace Fourier
