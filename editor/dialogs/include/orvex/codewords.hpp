// Refinement codewords as the dialogs show them: the arithmetic of a codeword (10 n + |m| with the sign
// of m), the three refine states with their colours, the sharing count that marks a constraint, the
// lists of refined-parameter names of the four codeword groups, and the field pair (value cell and
// refine check box) with its pure toggle and read-back rules. Single precision, as the file holds them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace orvex {

// s (10 n + |m|), s = -1 when m < 0.
float Make_Codeword(int n, float m);
// The engine's split: n = int(|c| / 10), m = |c| - 10 n with the sign of c.
void Split_Codeword(float c, int& n, float& m);

// How many other stored codewords carry the parameter number of c; -1 when c has none.
int Count_Shared_Codes(const refine::Engine_State& st, float c);
// "fixed", "refin" or "refco".
std::string Code_State_Text(const refine::Engine_State& st, float c);
// The rule of Code_State_Text with the sharing count given (0: not shared).
std::string Code_State_Of(float c, int sharing_count);
// Text colour of a value cell (R + 256 G + 65536 B): refco 255, refin 16711680, fixed 0; -1 unchanged.
int State_Colour(std::string_view state);

// The four groups' refined-parameter names, in the groups' scan order.
struct Group_Names {
    int Glb_Count = 0, Xl_Count = 0, Par_Count = 0, Nvk_Count = 0;
    std::vector<std::string> Glb_Names, Xl_Names, Par_Names, Nvk_Names;
};
// Rebuilds one group's list ("gl", "xl", "pa", "nv"; case and length beyond two ignored); a count of
// 0 leaves the previous list; an unknown prefix changes nothing.
void Scan_Group_Codes(const refine::Engine_State& st, std::string_view group, Group_Names& names);
void Release_Group_Names(Group_Names& names);

// One field pair of a grid row: the value, its codeword and what the cells show.
struct Field_Pair {
    float value = 0.0f;
    float code = 0.0f;
    std::string state = "fixed";
    bool ticked() const { return state != "fixed"; }
};
Field_Pair Make_Field_Pair(const refine::Engine_State& st, float value, float code);
// The state shown when the box is clicked: "refin" ticked, "fixed" cleared (the model is not touched).
std::string Toggle_State(bool ticked, float& toggle_code);
// The codeword stored on OK from the box: ticked keeps a non-zero code (number and multiplier survive)
// and makes a fixed one 1.0; cleared gives 0.
float Get_Refine_Check(bool ticked, float code);

} // namespace orvex
