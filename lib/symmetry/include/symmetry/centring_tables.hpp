// The centring translations of the conventional lattice letters, as reals and in twelfths: constant
// tables that the operator comparisons, the lattice routines and the closure share. No function here
// touches the error state.
#pragma once

#include <array>
#include <span>

#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

// The reference translations of each letter, null vector first. 2/3 and 1/3 are the nearest floats.
inline constexpr float One_Third = 1.0f / 3.0f;
inline constexpr float Two_Thirds = 2.0f / 3.0f;
inline constexpr std::array<Vec3f, 2> Centring_Table_A{{{0, 0, 0}, {0, 0.5f, 0.5f}}};
inline constexpr std::array<Vec3f, 2> Centring_Table_B{{{0, 0, 0}, {0.5f, 0, 0.5f}}};
inline constexpr std::array<Vec3f, 2> Centring_Table_C{{{0, 0, 0}, {0.5f, 0.5f, 0}}};
inline constexpr std::array<Vec3f, 2> Centring_Table_I{{{0, 0, 0}, {0.5f, 0.5f, 0.5f}}};
inline constexpr std::array<Vec3f, 3> Centring_Table_R{
    {{0, 0, 0}, {Two_Thirds, One_Third, One_Third}, {One_Third, Two_Thirds, Two_Thirds}}};
inline constexpr std::array<Vec3f, 4> Centring_Table_F{
    {{0, 0, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}}};

// The table of a letter A B C I R F (either case), null vector included; empty for any other letter.
constexpr std::span<const Vec3f> Centring_Table_Of(char letter) {
    switch (letter) {
    case 'A': case 'a': return Centring_Table_A;
    case 'B': case 'b': return Centring_Table_B;
    case 'C': case 'c': return Centring_Table_C;
    case 'I': case 'i': return Centring_Table_I;
    case 'R': case 'r': return Centring_Table_R;
    case 'F': case 'f': return Centring_Table_F;
    default: return {};
    }
}

// Centring translations in twelfths that the operator-list detection recognises: A B C I R R.
inline constexpr std::array<std::array<int, 3>, 6> Centring_Twelfths{
    {{0, 6, 6}, {6, 0, 6}, {6, 6, 0}, {6, 6, 6}, {8, 4, 4}, {4, 8, 8}}};

} // namespace TSML_Symmetry
