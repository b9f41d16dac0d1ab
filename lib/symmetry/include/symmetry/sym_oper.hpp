// The symmetry operator of a space group: x' = R x + t, an integer rotation and a real translation,
// in fractional coordinates. Every symmetry record of the library holds arrays of these; this header
// also has the small operations on them and the one-character predicates of the symbol readers.
// None of these functions touches the error state.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace TSML_Symmetry {

using Rot3 = std::array<std::array<int, 3>, 3>; // Rotation[i][j]: row i, column j (0-based)
using Vec3f = std::array<float, 3>;

inline constexpr Rot3 Identity_Rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
inline constexpr Rot3 Inversion_Rotation{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

struct Sym_Oper_Type {
    Rot3 Rotation{}; // the stored form writes it column by column
    Vec3f Translation{};
    friend bool operator==(const Sym_Oper_Type&, const Sym_Oper_Type&) = default;
};

// A counted list of small integer vectors, one per column (3 or 4 components each).
struct Int_Vector_List {
    int Count = 0;
    int Aux_Count = 0;
    int Components = 3;
    std::vector<int> Vectors; // Components x max(Count, 0), column k at [k * Components]
    bool allocated = false;
};

// Two translations are the same when no component differs by more than this.
inline constexpr float Operator_Tolerance = 0.0002f;

// R x + t in single precision, not folded.
Vec3f Transform_Point(const Sym_Oper_Type& op, const Vec3f& x);
// Rotations equal exactly, translations within Operator_Tolerance.
bool Equal_Operator(const Sym_Oper_Type& a, const Sym_Oper_Type& b);
// Equal rotations and translations that differ by a lattice vector of the letter (either case):
// P, A, B, C, I, R, F, or Z with the working lattice. Uses Global_Tolerance.
bool Equal_Operator_Lattice(const Sym_Oper_Type& a, const Sym_Oper_Type& b, std::string_view letter);
// The same with the Z lattice of the given working lattice instead of this thread's Work_State.
struct Symmetry_Work_State;
bool Equal_Operator_Lattice(const Sym_Oper_Type& a, const Sym_Oper_Type& b, std::string_view letter,
                            const Symmetry_Work_State& State);
// The same against a list of centring vectors, such as a record's Centring_Vectors (the null vector
// may lead it): whatever its letter, a group's own lattice.
bool Equal_Operator_Lattice(const Sym_Oper_Type& a, const Sym_Oper_Type& b, std::span<const Vec3f> Centring_Vectors);
// a.b: apply b, then a. The translation is Ra tb + ta, not folded.
Sym_Oper_Type Operator_Product(const Sym_Oper_Type& a, const Sym_Oper_Type& b);
// As Operator_Product, the translation brought into [0,1) unless fold is false.
Sym_Oper_Type Operator_Product_In_Cell(const Sym_Oper_Type& a, const Sym_Oper_Type& b, bool fold = true);
// True when n <= 0 or none of list entries 1..n (limited to the list) equals op.
bool Is_New_Operator(const Sym_Oper_Type& op, int n, std::span<const Sym_Oper_Type> list);
// True when a matrix 2..n (limited to the list) has a first or second column with more than one
// unit of absolute sum: rotations on hexagonal axes.
bool Has_Hexagonal_Columns(int n, std::span<const Rot3> matrices);

// The text itself, blank-padded, is one of "1".."6".
bool Is_Rotation_Digit(std::string_view text);
// The whole text is a substring of "0123456789" (no padding: "5 " is false).
bool Is_Decimal_Digit(std::string_view text);
// One of "A" "B" "C" "D" "M" "N", upper case only.
bool Is_Glide_Letter(std::string_view text);
// One of x X y Y z Z.
bool Is_Coordinate_Letter(std::string_view text);

// Reallocate with 3 (or 4) rows and max(n,0) zero columns; Count = n, Aux_Count = 0.
void Allocate_Int_Vector_List(Int_Vector_List& list, int n, bool Four_Components = false);

} // namespace TSML_Symmetry
