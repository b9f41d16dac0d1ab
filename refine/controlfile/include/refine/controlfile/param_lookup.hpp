// Look-up of a refinable parameter by its symbolic name: the inverse of the naming rules of
// param_names.hpp for the words of the global, atom and profile tables, so that the control-file editor
// finds the engine slot behind a name the user picked or typed.
#pragma once

#include <string_view>

#include "refine/state/engine_state.hpp"

namespace refine {

// Where a parameter lives. kind: 1 global slot of a pattern, 2 atom column, 3 profile slot of a phase
// in a pattern, 4 propagation-vector component; 0 when not found (every field 0 then).
struct Param_Location {
    int kind = 0;
    int slot = 0;    // global 1..300, atom column 1..64, profile 1..1800, vector component 1..3
    int atom = 0;    // atom number over all phases (kind 2)
    int vector = 0;  // propagation vector (kind 4)
    int phase = 0;   // kinds 2, 3, 4
    int pattern = 0; // kinds 1, 3
    bool operator==(const Param_Location&) const = default;
};

// Status of the look-up: found, not found, or a number of the name that could not be read (the
// location may still have been found; any status but 0 is a failure to the caller).
inline constexpr int Lookup_Found = 0;
inline constexpr int Lookup_Not_Found = 1;
inline constexpr int Lookup_Bad_Number = 2;

// Fills `loc` for the name (leading blanks ignored). Phase, pattern and vector numbers outside the
// run's counts are not found; table words match at the start of the name, whole words only, and the
// atom is the one whose label is the text between the word and "_ph".
int Param_Name_Lookup(const Engine_State& st, std::string_view name, Param_Location& loc);

} // namespace refine
