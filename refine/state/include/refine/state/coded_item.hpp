// A refined item as a derivative kernel sees it: its parameter number and its multiplier. The item
// moves by the multiplier times its parameter's shift, so its derivative enters the parameter's times
// the same multiplier (a multiplier of 0.5 halves it, a negative one turns it round).
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

struct Coded_Item {
    int code = 0;      // the parameter number; 0: not refined
    float mult = 1.0f; // the multiplier of the codeword
};

// d[code] += mult * v for a refined item; nothing for a fixed one.
inline void Add_Coded(float* d, Coded_Item c, float v) {
    if (c.code > 0) d[c.code] += c.mult * v;
}

// Profile slot k of phase ph in pattern n, and global slot k of pattern n.
inline Coded_Item Prof_Item(const Engine_State& st, int ph, int k, int n) {
    return {st.PP.Prof_Code(ph, k, n), st.PP.Prof_Mult(ph, k, n)};
}
inline Coded_Item Glb_Item(const Engine_State& st, int k, int n) {
    return {st.Pat.Glb_Code(k, n), st.Pat.Glb_Mult(k, n)};
}

} // namespace refine
