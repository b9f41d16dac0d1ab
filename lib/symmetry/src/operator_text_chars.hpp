// Operator and position texts written into a small buffer, for the builds that write hundreds of them:
// the characters Op_to_Xyz and Matrix_To_Xyz_Text give, without a string per text.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "symmetry/operator_texts.hpp"

namespace TSML_Symmetry {

// Room for three rows of at most 6 characters of terms and 10 of fraction, with their commas.
struct Text_Chars {
    std::array<char, 64> c;
    std::size_t n = 0;
    std::string_view view() const { return {c.data(), n}; }
};

// Op_to_Xyz's text of an operator with entries in -1..1; false (text untouched) for any other.
bool Op_Chars(const Rot3& rotation, const Vec3f& translation, Text_Chars& text);
// Matrix_To_Xyz_Text's text of a matrix with entries 0 and +-1 (and the usual tolerance); false for
// any other.
bool Matrix_Chars(const Mat3f& matrix, const Vec3f& vector, Text_Chars& text);

} // namespace TSML_Symmetry
