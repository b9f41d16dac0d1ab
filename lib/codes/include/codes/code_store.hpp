// The refinable-parameter store, the EQUAL tie count and the restraint lists, held in one state record
// the caller owns and passes to every operation, with the module's error state beside it.
// Error state: Reset_Code_Parser_Error clears Code_Parser_Error; the operations here set it only when a
// registration would pass the capacity or a removal would renumber another object's parameters.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "codes/restraint_records.hpp"
#include "math/error_state.hpp"
#include "math/fixed_text.hpp"

namespace TSML_Code_Parser {

using Tessera::FixedText;

inline thread_local Tessera::Error_State Code_Parser_Error;
inline void Reset_Code_Parser_Error() { Code_Parser_Error.reset(); }

// Lower bound, upper bound, step and boundary-condition flag that a command gives a new parameter.
struct Code_Bounds {
    float Lower = 0.0f;
    float Upper = 0.0f;
    float Step = 0.0f;
    int Bcond = 0;
};

// Parameter n (1-based, as users see it) is element n-1 of every vector; the vectors hold
// Refinable_Capacity elements, positions above Refinable_Count hold zeros and blank names.
struct Code_Parser_State {
    int Refinable_Count = 0;
    int Refinable_Capacity = 0;
    std::vector<float> Refinable_Values;
    std::vector<float> Refinable_Sigmas;
    std::vector<float> Refinable_Shifts;
    std::vector<FixedText<20>> Refinable_Names;
    std::vector<std::array<float, 3>> Refinable_Bounds; // lower, upper, step
    std::vector<int> Refinable_Bcond;
    std::vector<int> Refinable_Owner;
    int Constraint_Count = 0; // ties made by EQUAL lines; never lowered
    Restraint_Lists Restraints;
};

// A fresh store of n positions (released when n <= 0) with no parameter in it: the parameters and ties
// of the discarded store go with it (Refinable_Count and Constraint_Count become 0).
void Alloc_Refinable_Vectors(Code_Parser_State& state, int n);

// The registration rule: a new parameter p = Refinable_Count + 1 with the field's value, its name (cut
// at 20), bounds and owner. Returns p, or 0 with "Refinable parameters exceed the capacity of the
// store: " + name when the store is full (nothing changes then).
int Register_Refinable_Parameter(Code_Parser_State& state, float value, std::string_view name,
                                 const Code_Bounds& bounds, int owner);

// Removes position n (1..Refinable_Count) from values, names, bounds, flags and owners; sigmas and
// shifts stay with their positions. A position outside the range changes nothing.
void Delete_Refinable_Parameter(Code_Parser_State& state, int n);

// Refuses (false, with "Parameter cannot be removed, later parameters belong to another object: " +
// the name of c) when a parameter above c is carried by none of the codes in held (held[p] true when
// parameter p has a field in the objects about to be renumbered).
bool Later_Parameters_Held(const Code_Parser_State& state, int c, const std::vector<char>& held);

// The compact list of the store; nothing when it is empty.
void Write_Refinable_Vectors(const Code_Parser_State& state, std::ostream& out);

} // namespace TSML_Code_Parser
