// Texts beside the plain operator texts: the moment form of an operator with its time-inversion sign
// (-u,-v,w,+1), a change of setting as one text ((0,1/2,0; a+b,-a+b,c)) and a translation as fractions.
// The magnetic-group readers and writers use them.
// The readers reset the module's error state on entry; the writers do not touch it.
#pragma once

#include <string>
#include <string_view>

#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

// Reads the moment rows (letters u, v, w in either case, no translation) and, after the last comma, the
// time inversion as a free-format integer (0 when it does not read). A leading "msym" or "dsym" is skipped.
// When the characters run out after a field with content, the remaining rows repeat that field.
// Clears Err_Symmetry first; fails on an invalid character, a blank field and, with check, a singular
// matrix. After a failure the matrix holds the rows read so far.
void Xyz_to_Magnetic_Op(std::string_view Text, Rot3& matrix, int& time_inversion, bool check = false);

// "(origin; rows)" with the rows in a, b, c, e.g. (0,0,1/2; a,b,c); with origin_last "(rows; origin)".
// Rows and origin are each cut at 25 characters.
std::string Xyz_Text_From_Matrix(const Rot3& matrix, const Vec3f& origin, bool origin_last = false);
// The same at the length of text (cut or blank-padded); an empty text takes the whole result.
void Xyz_Text_From_Matrix(const Rot3& matrix, const Vec3f& origin, std::string& text, bool origin_last = false);

// "(0, 1/2, 1/4)": the fractions of the three components, a blank where a "+" was.
std::string Translation_Text(const Vec3f& vector);
void Translation_Text(const Vec3f& vector, std::string& text);

} // namespace TSML_Symmetry
