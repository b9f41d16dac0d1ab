// The binary map file (.bin) of a run, through the library's container.
#pragma once

#include "fourier/fourier_state.hpp"

namespace Fourier {

// Written beside Bin_File under a temporary name and renamed when every byte is out.
void Write_Map_Binary(Fourier_State& st);

} // namespace Fourier
