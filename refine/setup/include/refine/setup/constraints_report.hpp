// The symmetry operation of a soft distance or angle constraint as the set-up report names it.
#pragma once

#include <string>

namespace refine {

// Code s of a constraint line: |s| 1 to 24 the cubic operation |s| (|s| + 24 when s is negative), |s|
// 25 to 36 the hexagonal operation |s| - 24 (|s| - 12 when negative), in the numbering of P m -3 m and
// P 6/m m m. Any other code: number 0 and the text "(undefined)".
struct Constraint_Operation {
    int ITnum = 0;
    const char* Rotation = "(undefined)";
};
Constraint_Operation Constraint_Operation_Of(int code);

// "     (", the number (I2), ") ", the rotation right-adjusted in 14 columns, " + {", the translation
// (3F8.4) and "}".
std::string Constraint_Operation_Line(int code, const float (&translation)[3]);

} // namespace refine
