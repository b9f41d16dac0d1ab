// Operators as texts in the crystallographer's notation (x+1/2,-y,z): reading into rotation and
// translation, writing integer operators and real matrices, and the product of two operator texts.
// Reading reports through Err_Symmetry; writing cannot fail.
// Xyz_to_Op resets the module's error state on entry; the writers do not touch it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

using Mat3f = std::array<std::array<float, 3>, 3>;

// Reads three comma-separated fields from the 1-based position Start; field i gives row i of the
// rotation and component i of the translation (not folded). A digit right before x, y or z is that
// letter's coefficient; other digits form the constant, with whole numerators and denominators (1/12).
// Clears Err_Symmetry first. Fails on an invalid character, a blank field and, unless
// Check_Determinant is false, a singular rotation (or an unusable constant).
void Xyz_to_Op(std::string_view Text, int Start, Rot3& rotation, Vec3f* translation = nullptr,
               bool Check_Determinant = true);
inline void Xyz_to_Op(std::string_view Text, int Start, Rot3& rotation, Vec3f& translation,
                      bool Check_Determinant = true) {
    Xyz_to_Op(Text, Start, rotation, &translation, Check_Determinant);
}

// A listed operator in the plain form (no blank; per field terms +-x, +-y, +-z with a sign before each
// but the first, at most one whole number or fraction, first or last) read in one pass: true, with its
// operator, when the text has that form and its rotation a determinant of +-1. Xyz_to_Op then reads the
// same operator without error and Check_Generator finds the text valid. False, with nothing written,
// for any other text. The error state is not touched.
bool Read_Plain_Generator(std::string_view Text, Rot3& rotation, Vec3f& translation);

// "-x+y,-x,z+1/3": terms in x, y, z order, then the constant; |t| <= 2E-4 is not written; no folding.
std::string Op_to_Xyz(const Rot3& rotation, const Vec3f& translation);
// The same at the length of text (cut or blank-padded); an empty text takes the whole result.
void Op_to_Xyz(const Rot3& rotation, const Vec3f& translation, std::string& text);

// A real matrix and vector in the same notation, fractional coefficients included: "x,x/2,1/4", "2x/3".
std::string Matrix_To_Xyz_Text(const Mat3f& matrix, const Vec3f& vector);
void Matrix_To_Xyz_Text(const Mat3f& matrix, const Vec3f& vector, std::string& text);

// The text of the operator that applies Second, then First; the translation is folded into [0,1)
// unless Reduce is false. result is blank-padded to at least the length of First and never cut.
// A text that does not read leaves result unchanged, with that text's error in Err_Symmetry.
void Xyz_Product(std::string_view First, std::string_view Second, std::string& result, bool Reduce = true);

} // namespace TSML_Symmetry
