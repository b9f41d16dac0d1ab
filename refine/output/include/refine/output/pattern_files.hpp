// The pattern-shaped result files of the final output: the .bac file (background, difference, or
// zero-corrected difference plus background), the simulated pattern .sim with counting noise, and the
// re-read of the raw counts of a data file of format -11 before the profile files are written.
#pragma once

#include <string>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace refine {

// The lines of the .bac file of pattern p for Ppl 2 (background), 3 (difference) or 4 (XYDATA
// difference plus background); any other Ppl gives no lines. Abscissas are zero-corrected (Zero plus
// the instrumental zero); counts that do not fit I8 get a wider field, never asterisks.
std::vector<std::string> Background_File_Lines(const Engine_State& st, int p, int ppl);

// The lines of the .sim file of pattern p from its (already drawn) counts Y.
std::vector<std::string> Simulated_Pattern_Lines(const Engine_State& st, int p);

// Replaces Y(i, p) by a Poisson draw of mean max(Y, 0) for every point, from the run's seed
// (Rec.Random_Seed; a first element 0 seeds from the clock).
void Draw_Simulated_Counts(Engine_State& st, int p);

// The raw-count re-read from the records of the data file (named in messages): four records skipped,
// start, step and end list-directed, then (5(F6.0,F10.0)) pairs into VAR and Y, at most NPTS points,
// and YC rescaled by VAR / mean(VAR) over the points read. Returns the number of points read.
int Reread_Raw_Counts(Engine_State& st, int p, const std::vector<std::string>& records, const std::string& name);

} // namespace refine
