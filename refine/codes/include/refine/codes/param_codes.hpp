// Codewords and parameter numbers: a codeword 10 * number + multiplier (with its sign) is split into
// the parameter number and the multiplier before a run, and joined back before the file is written.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace refine {

// Outcome of Set_Param_Codes. Not ok: a parameter number beyond MaxPARAM; the caller reports the two
// lines and stops before any codeword is joined back or written.
struct Param_Codes_Status {
    bool ok = true;
    int code = 0;                     // 100: a parameter number beyond MaxPARAM
    std::array<std::string, 2> lines; // the two message lines of the last offending codeword
};

// Splits every codeword of the run into number and multiplier (Prof_Mult/Prof_Code and their kin),
// numbers the codes automatically under Aut, seeds VALX and sets Maximum_Lcode, Phase_Excluded,
// Atom_Mode and Codes_Split. The failure is the returned status; it also goes to FindFMT_Status
// (code 100 and the same two lines) for the callers that read that.
Param_Codes_Status Set_Param_Codes(Engine_State& st);
// Joins every number and multiplier back into a codeword and clears Codes_Split; without Aut an item
// without a number gets codeword 0.
void Get_Codeword(Engine_State& st);
// Flags each phase without a refined atom parameter (and, for |Jbt| 4 or 6, without a refined further
// parameter in slots 97 + j of pattern 1) as Fixed_Phase; never clears a flag.
void Flag_Fixed_Phases(Engine_State& st);

// The highest parameter number over every codeword of the run, codes unchanged.
int Max_Code_Number(const Engine_State& st);
// Every codeword of the run in the numbering order, as the tables hold it (joined or split), codes
// unchanged: two of them taken at the same stage tell whether an edit changed a code.
std::vector<float> Codewords(const Engine_State& st);

// One codeword in single precision: n = int(|c| / 10), m = (|c| - 10 n) with the sign of c.
struct Split_Codeword_Result {
    int number = 0;
    float mult = 0.0f;
};
Split_Codeword_Result Split_Codeword(float codeword);
// The reverse: s(m) * (10 n + |m|), s(m) = -1 for m < 0 (so -0 comes back as +).
float Join_Codeword(int number, float mult);
// The multiplier, with its sign, of an item refined as parameter number (0 when number is not
// positive), whether the item's mult field holds the multiplier (codes split) or the joined codeword.
// A codeword that gives no multiplier (10 n exactly, or one that does not hold number) counts as 1.
float Item_Multiplier(float mult, int number, bool codes_split);

} // namespace refine
