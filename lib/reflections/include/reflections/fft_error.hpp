// Error state of the Fourier-transform module, shared by its three transform families.
// The transforms report bad lengths, shapes and grids here as well as through their status codes.
// Error state: Reset_Fft_Error clears Err_Fft; nothing else here resets it.
#pragma once

#include "math/error_state.hpp"

namespace TSML_Fft {
inline thread_local Tessera::Error_State Err_Fft;
inline void Reset_Fft_Error() { Err_Fft.reset(); }
} // namespace TSML_Fft
