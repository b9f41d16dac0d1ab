// The sample temperature of a pattern from the temperature file of a sequential series ("-temp"):
// a text file whose lines name data files with the keyword TSAMP and a value.
#pragma once

#include <string>

#include "refine/state/engine_state.hpp"

namespace refine {

// The pattern's key: its data-file name with its extension (".dat" when it has none).
std::string Temperature_Key(const Engine_State& st, int k);

// Reads the file for pattern k: a line matches when one of its blank-separated words is the key, or
// ends in "/" or "\" followed by the key; the first number after TSAMP on it is the temperature, and
// the last matching line decides. Sets TSAMP(k) and returns true when found. Writes the trying, found
// or unable lines, and a line naming the file and the line number for a TSAMP value that does not
// read or when no line names the data file. Never stops the run.
bool Read_Sample_Temperature(Engine_State& st, const std::string& file, int k);
// The same with the run's Temperature_File.
bool Read_Sample_Temperature(Engine_State& st, int k);

} // namespace refine
