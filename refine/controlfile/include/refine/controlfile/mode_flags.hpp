// The output flags of the amplitudes of a symmetry-mode phase, as the A_MODES line gives them: after
// the count C, either the flags themselves (first entry -2..2), C (all 1), -C (all 0), -3 (all -1), or
// a list: its length E and then +k (flag k is 1) or -k (flag k is 0), every other flag -1. The writer
// chooses the form that reads back to the same flags.
#pragma once

#include <string>
#include <vector>

namespace refine {

// entries: the integers after the count (missing ones 0); held: how many the line really holds.
// false, with the reason in why, when the list names an amplitude outside 1..C or runs past the line.
bool Decode_Mode_Flags(int C, const std::vector<int>& entries, int held, std::vector<int>& flags, std::string& why);

// The entries after the count (and the four blanks that follow it) for the flags of amplitudes 1..C.
std::string Encode_Mode_Flags(const std::vector<int>& flags);

} // namespace refine
