// Rotation kinds, crystal systems of rotation sets, and the point group and Laue class of a group's
// reduced operators, with the symbol tables and their number conversions.
// The point-group and crystal-system functions reset the module's error state on entry; the tables do not.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "math/fixed_text.hpp"
#include "symmetry/spacegroup.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

// Indexed by Laue_Number - 1 and Point_Group_Number - 1. Laue 15, 16 and point groups 40, 41 are the
// alternative forms m3, m3m of 13, 14 and 36, 39.
inline constexpr std::array<const char*, 16> Laue_Class_Table{
    "-1", "2/m", "mmm", "4/m", "4/mmm", "-3 R", "-3m R", "-3",
    "-3m1", "-31m", "6/m", "6/mmm", "m-3", "m-3m", "m3", "m3m",
};
inline constexpr std::array<const char*, 41> Point_Group_Table{
    "1", "-1", "2", "m", "2/m", "222", "mm2", "m2m", "2mm", "mmm", "4",
    "-4", "4/m", "422", "4mm", "-42m", "-4m2", "4/mmm", "3", "-3", "32", "3m",
    "-3m", "312", "31m", "-31m", "6", "-6", "6/m", "622", "6mm", "-62m", "-6m2",
    "6/mmm", "23", "m-3", "432", "-43m", "m-3m", "m3", "m3m",
};

// Rotation kind by trace, 3 down to -3: trace, kind for determinant +1, kind for determinant -1.
inline constexpr std::array<std::array<int, 3>, 7> Rotation_Kind_Table{{
    {3, 1, 0},
    {2, 6, 0},
    {1, 4, -2},
    {0, 3, -3},
    {-1, 2, -4},
    {-2, 0, -6},
    {-3, 0, -1},
}};

// Signed order from trace and determinant: 1 2 3 4 6, -1 -2 -3 -4 -6; 0 when not crystallographic.
int Rotation_Kind(const Rot3& rotation);

// 1..14 (aliases folded) or 0; the first five characters of the left-justified symbol, exactly.
int Laue_Number_From_Symbol(std::string_view symbol);
int Point_Group_Number_From_Symbol(std::string_view symbol);
// Reset Err_Symmetry; a number outside the table sets it and leaves symbol unchanged. The symbol is
// written at its length (an empty text takes the trimmed entry).
void Laue_Symbol_From_Number(int number, std::string& symbol);
void Point_Group_Symbol_From_Number(int number, std::string& symbol);

// Crystal_System_Code and family letter of a reduced rotation set (one per coset, inversion partners
// left out). A non-crystallographic matrix sets " Axes rotation wrong" and leaves code and letter.
void Crystal_System_Of_Rotations(int count, std::span<const Rot3> rotations, int& code, char& letter);
// The same over the rotation parts of operator texts; stops at the first text that does not read.
void Crystal_System_Of_Texts(int count, std::span<const std::string> texts, int& code, char& letter);

// Laue class and point group of the first Reduced_Op_Count operators of a group. Decisions between
// settings look at every operator of the deciding kind, so the order of Ops does not matter.
void Point_Group_From_Ops(const SpaceGroup_Type& group, Tessera::FixedText<5>& Laue_Symbol,
                          Tessera::FixedText<5>& Point_Group_Symbol);
// The same over an operator list that is not a record (for instance one operator per rotation of a
// fixed list); Centric_Code 1 is acentric, Hexagonal selects hexagonal axes.
void Point_Group_From_Ops(std::span<const Sym_Oper_Type> ops, int Centric_Code, bool Hexagonal,
                          Tessera::FixedText<5>& Laue_Symbol, Tessera::FixedText<5>& Point_Group_Symbol);

} // namespace TSML_Symmetry
