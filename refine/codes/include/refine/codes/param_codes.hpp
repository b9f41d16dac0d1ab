// Codewords and parameter numbers: a codeword 10 * number + multiplier (with its sign) is split into
// the parameter number and the multiplier before a run, and joined back before the file is written.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Outcome of Set_Param_Codes; false means a parameter number beyond MaxPARAM, with its message lines
// already written, and nothing rewritten.
struct Param_Codes_Status {
    bool ok = true;
};

Param_Codes_Status Set_Param_Codes(Engine_State& st);
void Get_Codeword(Engine_State& st);
void Flag_Fixed_Phases(Engine_State& st);

} // namespace refine
