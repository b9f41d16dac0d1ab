// Laue (and monochromatic raw) intensity files of a pattern whose Uni is 10: the reader that stores
// their spots at the top of the reflection arrays with the selection rules and statistics of the data,
// and the packed code of a Laue observation.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace refine {

// 65536 (h + 128) + 256 (k + 128) + (l + 128) + 2^24 + 2^27 b', negative for phases 9 to 16.
std::int32_t Laue_Observation_Code(int h, int k, int l, int phase);

// One Laue set as text: its file name (for the messages) and its lines, title first.
struct Laue_Set_Text {
    std::string name;
    std::vector<std::string> lines;
};

// Reads the sets of pattern k for phase p (Read_Laue_Intensities reads the files named by the control
// file and calls this). Fatal conditions stop the run through the message interface.
void Read_Laue_Intensities(Engine_State& st, int k, int p);
void Read_Laue_Intensities(Engine_State& st, int k, int p, std::span<const Laue_Set_Text> sets);

} // namespace refine
