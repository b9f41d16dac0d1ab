// The error state of TSML_Group_Tables. Only Get_Generator_String sets it; the builders and releasers of
// the tables never touch it.
// Error state: Reset_Symtab_Error clears Err_Symtab; nothing else here resets it.
#pragma once

#include "math/error_state.hpp"

namespace TSML_Group_Tables {
inline thread_local Tessera::Error_State Err_Symtab;
inline void Reset_Symtab_Error() { Err_Symtab.reset(); }
} // namespace TSML_Group_Tables
