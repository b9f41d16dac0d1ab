// Default colour and sphere radius of an element, keyed by its two-character symbol ("Fe", "FE", "H ").
#pragma once

#include <string_view>

#include "viewer/scene.hpp"

namespace viewer {

inline constexpr int Element_Table_Rows = 86;

Colour Element_Colour(std::string_view symbol);
float Element_Radius(std::string_view symbol);

struct Element_Row {
    char symbol[3];
    float red, green, blue, radius;
};
// The rows in order of atomic number, H to Rn.
const Element_Row* Element_Table();

} // namespace viewer
