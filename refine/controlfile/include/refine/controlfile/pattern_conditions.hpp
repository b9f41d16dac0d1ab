// The pieces of the pattern conditions that the reading driver calls outside the block routines of
// blocks.hpp: the sign and limits of the header counts of a pattern, checked before they size a loop.
#pragma once

#include "refine/controlfile/pcr_io.hpp"

namespace refine {

// Nba of pattern n made positive with its sign kept, the no-points flag set, then Nba, Nex and Nsc
// checked against the limits of the store. header_line is the line that carried them (0: the line in
// hand); a count out of range leaves code 100 and message lines ending with that line.
bool Check_Pattern_Counts(Pcr_Reader& r, int n, int header_line = 0);

// Nba of pattern n with the sign it had in the file.
int Signed_Nba(const Engine_State& st, int n);

} // namespace refine
