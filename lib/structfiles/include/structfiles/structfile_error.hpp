// The error state of the structure-file module: one flag and message for every reader and writer,
// and where the last failure lies (file and line), so that a caller can point the user at it.
// Error state: Reset_Structfile_Error clears it and Set_Structfile_Error sets it; nothing else here touches it.
#pragma once

#include <string>
#include <string_view>

#include "math/error_state.hpp"

namespace TSML_Structure_Files {

// One state for every reader and writer of the module.
inline thread_local Tessera::Error_State Err_Structfile;
// Where the last failure lies: the file (as named by the caller, blank for lines held in memory)
// and the 1-based line of the file (0 when the failure is not tied to one line).
struct Structfile_Error_Place {
    std::string File;
    int Line = 0;
};
inline thread_local Structfile_Error_Place Err_Structfile_Place;

inline void Reset_Structfile_Error() {
    Err_Structfile.reset();
    Err_Structfile_Place = {};
}

// Sets the error with its message and line (1-based; 0 when none).
inline void Set_Structfile_Error(std::string_view message, int line = 0) {
    Err_Structfile.set(message);
    Err_Structfile_Place.Line = line;
}

// The message with the place the failure lies: `... (file lsmo.tsl, line 4)`, or the file alone.
inline std::string Structfile_Error_With_Place() {
    std::string m(Err_Structfile.message());
    if (Err_Structfile_Place.Line > 0)
        m += " (file " + Err_Structfile_Place.File + ", line " + std::to_string(Err_Structfile_Place.Line) + ")";
    else if (!Err_Structfile_Place.File.empty())
        m += " (file " + Err_Structfile_Place.File + ")";
    return m;
}

} // namespace TSML_Structure_Files
