// Removal and EQUAL ties over any family of objects, given as a walk: walk(f) calls f(code, multiplier)
// for every coded field of the objects one operation renumbers. One copy of the rule serves the magnetic
// atoms and domains and the molecular crystals.
#pragma once

#include <algorithm>
#include <vector>

#include "codes/code_store.hpp"

namespace TSML_Code_Parser::detail {

template <class Walk> std::vector<char> Held_By(const Code_Parser_State& s, Walk&& walk) {
    const int count = s.Refinable_Count;
    std::vector<char> held(static_cast<std::size_t>(std::max(count, 0)) + 1, 0);
    walk([&](int& c, float&) {
        if (c >= 1 && c <= count) held[static_cast<std::size_t>(c)] = 1;
    });
    return held;
}

// Parameter c leaves the fields and the store, the higher codes move down. Nothing happens when no field
// carries c; false (with the module's message) when a later parameter is carried by none of them.
template <class Walk> bool Remove_Code(Code_Parser_State& s, int c, Walk&& walk) {
    if (c < 1 || c > s.Refinable_Count) return true;
    const auto held = Held_By(s, walk);
    if (!held[static_cast<std::size_t>(c)]) return true;
    if (!Later_Parameters_Held(s, c, held)) return false;
    walk([c](int& code, float& mult) {
        if (code == c) {
            code = 0;
            mult = 0.0f;
        } else if (code > c) {
            --code;
        }
    });
    Delete_Refinable_Parameter(s, c);
    return true;
}

// Ties the field (code, mult) onto parameter r with factor. Its own parameter goes, and every other
// field that carried it follows onto r in proportion (so partners tied by site symmetry stay tied).
// checked: the caller has made sure no later parameter belongs to another object.
template <class Walk>
bool Tie_Code(Code_Parser_State& s, int& code, float& mult, int r, float factor, Walk&& walk, bool checked = false) {
    const int t = code;
    if (t <= 0 || t == r || t > s.Refinable_Count) {
        code = r;
        mult = factor;
        return true;
    }
    if (!checked && !Later_Parameters_Held(s, t, Held_By(s, walk))) return false;
    const float mt = mult;
    const int r_after = r > t ? r - 1 : r;
    int* const target = &code;
    walk([&](int& c, float& m) {
        if (&c == target) {
            c = r_after;
            m = factor;
        } else if (c > t) {
            --c;
        } else if (c == t) {
            if (r != 0 && mt != 0.0f) {
                c = r_after;
                m *= factor / mt;
            } else {
                c = 0;
                m = 0.0f;
            }
        }
    });
    Delete_Refinable_Parameter(s, t);
    return true;
}

} // namespace TSML_Code_Parser::detail
