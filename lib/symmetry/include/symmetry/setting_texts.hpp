// Texts of a change of setting: the cell transformation as a'=..., b'=..., c'=... with its origin, and
// the compact generator symbol of a short generator list (lattice token, one element per generator,
// "-1" with the centre when it lies off the origin). The setting tools store both in the groups they build.
// Does not reset the module's error state (reading an operator text may set it).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "symmetry/operator_texts.hpp"

namespace TSML_Symmetry {

// Rows of M give the new basis vectors, or its columns when Matrix_Convention begins with "it" or
// "IT": "a'=a-b, b'=a+b, c'=c  -> Origin: (0,0,1/2)". Written at the length of text (an empty text
// takes the whole result).
void Setting_Transformation_Text(const Mat3f& M, const Vec3f& Origin, std::string& text,
                                 std::optional<std::string_view> Matrix_Convention = std::nullopt);

// The generator symbol of texts 1..n: a lattice token ("-C", "P") from the first text, or else from
// the pure translations among the operators, then the element of each operator other than the
// inversion, then "-1(...)" for an inversion off the origin. A text that does not read leaves its
// error in Err_Symmetry.
void Generator_Symbol_Text(std::span<const std::string> Generators, int n, std::string& symbol);

} // namespace TSML_Symmetry
