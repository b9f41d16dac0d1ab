// User reflection lists of a powder phase: the reader that takes the phase's reflections (with a
// structure-factor modulus, its parts or phase values) from a file instead of generating them.
#pragma once

#include <span>
#include <string>

#include "refine/state/engine_state.hpp"

namespace refine {

// The list of phase p for pattern k from the lines of its file (name for the listing; empty for the
// job's default file).
void Read_Reflections_File(Engine_State& st, int k, int max_reflx, int p, std::span<const std::string> lines,
                           const std::string& name);
// The same opening the phase's named file, or the job's default one (Open_Run_File option 6).
void Read_Reflections_File(Engine_State& st, int k, int max_reflx, int p);

} // namespace refine
