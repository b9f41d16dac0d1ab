// The operators of m-3m and 6/mmm as fixed reference tables: every crystallographic rotation in its
// conventional axes is one of them (or its negative). A rotation is identified by its reference number
// and named by its symbol, moment text, label and Seitz text.
// Reference_Op_Number and the texts found through it reset the module's error state on entry.
#pragma once

#include <array>
#include <string>

#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

// One row: reference number (+j, or -j for the negative of matrix j), operator text (10 characters in
// the cubic table, 14 in the hexagonal one), symbol text (14), moment text (19), label (3) and the
// displacement text (19: the moment text with D for M), which the modulated-structure listings use.
struct Reference_Row {
    int Number;
    const char* Operator_Text;
    const char* Symbol_Text;
    const char* Moment_Text;
    const char* Label;
    const char* Displacement_Text;
};
struct Seitz_Fraction {
    float Value;
    const char* Text; // 3 characters
};

// Rows 25-48 (cubic) and 13-24 (hexagonal) are the negatives of the rows before them, in order.
extern const std::array<Reference_Row, 48> Cubic_Reference_Table;
extern const std::array<Reference_Row, 24> Hexagonal_Reference_Table;
// Proper rotations 1-24 of m-3m and 25-36 of 6/mmm; Reference_Rotations[j - 1] is matrix j.
extern const std::array<Rot3, 36> Reference_Rotations;
extern const std::array<Seitz_Fraction, 16> Seitz_Fractions;

// +j for the first matrix j of first..last equal to the rotation, else -j for the first equal to its
// negative, else 0 with the " Try to re-write your S.O. ..." error. Resets Err_Symmetry on entry.
int Reference_Op_Number(const Rot3& rotation, int first, int last);
int Reference_Op_Number(const Sym_Oper_Type& op, int first, int last);
void Reference_Op_Number(const Rot3& rotation, int first, int last, int& number);
void Reference_Op_Number(const Sym_Oper_Type& op, int first, int last, int& number);
// The rotation of a signed reference number (the negative of matrix j for -j); the zero matrix for a
// number outside the tables.
Rot3 Reference_Rotation(int number);

// Texts of the rotation's reference row; blank (and the error set) when it is not found. The forms
// without a flag take the table from Work_Hexagonal, the group built last.
std::string Moment_Text_Of_Op(const Rot3& rotation, bool hexagonal);     // 19 characters
std::string Moment_Text_Of_Op(const Rot3& rotation);
std::string Reference_Symbol_Of_Op(const Rot3& rotation, bool hexagonal); // 14 characters
std::string Reference_Symbol_Of_Op(const Rot3& rotation);
std::string Op_Symbol_And_Label(const Rot3& rotation, bool hexagonal);    // symbol, " -> ", label
std::string Op_Symbol_And_Label(const Rot3& rotation);

// Writes "{operator|translation}" over the start of text (the rest is kept; an empty text takes the
// whole result). A row outside the table blanks the text.
void Seitz_Text_Of_Ref_Op(int row, const Vec3f& translation, std::string& text, bool hexagonal);
void Seitz_Text_Of_Ref_Op(int row, const Vec3f& translation, std::string& text);

} // namespace TSML_Symmetry
