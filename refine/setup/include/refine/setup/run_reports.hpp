// Pieces of the head-of-listing reports that the set-up's stages share and tests call on their own:
// the .sym title and .rpa block of the input/output options and the fixed incident-spectrum histogram
// of an integrated-intensity pattern.
#pragma once

#include <string>

#include "refine/setup/setup_context.hpp"

namespace refine {

// The run title into the .sym file (Sym 1 only; the unit is open).
void Write_Sym_Title(const Engine_State& st);
// The run's header block appended to the .rpa file (the unit is open).
void Write_Rpa_Header(const Engine_State& st);

// The fixed histogram of pattern k (incident spectrum 2) from HIST_FILE(k): wavelengths into
// HIST_LAMBDA(k), sized by this file, fluxes into BK(., k); LAMBDA_MIN, LAMBDA_MAX, LAMBDA_NORM set.
// Returns the number of points. Lines that cannot be read are skipped with a listing warning; a file
// that cannot be opened or holds no point stops the run, and so do more points than MaxPOINT.
int Read_Fixed_Histogram(Engine_State& st, int k);

} // namespace refine
