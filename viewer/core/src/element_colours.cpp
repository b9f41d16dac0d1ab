// Colours and radii by element: atoms given no colour or radius take them.
#include "viewer/element_colours.hpp"

#include <array>

namespace viewer {
namespace {

constexpr std::array<Element_Row, Element_Table_Rows> Rows{{
    {"H", 0.80f, 0.80f, 0.80f, 0.37f},
    {"He", 0.80f, 0.80f, 0.80f, 0.32f},
    {"Li", 0.80f, 0.20f, 0.45f, 0.90f},
    {"Be", 0.10f, 0.50f, 0.65f, 0.50f},
    {"B", 0.40f, 0.90f, 0.25f, 0.32f},
    {"C", 0.60f, 0.60f, 0.60f, 0.77f},
    {"N", 0.20f, 0.70f, 0.20f, 0.75f},
    {"O", 0.80f, 0.10f, 0.10f, 1.26f},
    {"F", 0.23f, 0.23f, 0.89f, 1.18f},
    {"Ne", 0.50f, 0.50f, 0.50f, 0.38f},
    {"Na", 0.70f, 0.70f, 0.15f, 1.21f},
    {"Mg", 0.70f, 0.00f, 0.74f, 0.86f},
    {"Al", 0.00f, 0.40f, 0.94f, 0.60f},
    {"Si", 0.50f, 0.50f, 0.24f, 1.11f},
    {"P", 0.00f, 0.56f, 0.14f, 1.06f},
    {"S", 0.90f, 0.90f, 0.05f, 1.84f},
    {"Cl", 0.05f, 0.90f, 0.10f, 1.67f},
    {"Ar", 0.50f, 0.50f, 0.50f, 0.71f},
    {"K", 0.10f, 0.70f, 0.23f, 1.52f},
    {"Ca", 0.75f, 0.10f, 0.74f, 1.20f},
    {"Sc", 0.78f, 0.98f, 0.24f, 0.95f},
    {"Ti", 0.28f, 0.38f, 0.48f, 0.74f},
    {"V", 0.68f, 0.22f, 0.11f, 0.81f},
    {"Cr", 0.18f, 0.45f, 0.87f, 0.75f},
    {"Mn", 0.68f, 0.07f, 0.68f, 0.81f},
    {"Fe", 0.62f, 0.31f, 0.01f, 0.75f},
    {"Co", 0.78f, 0.18f, 0.28f, 0.78f},
    {"Ni", 0.28f, 0.68f, 0.81f, 0.70f},
    {"Cu", 0.05f, 0.05f, 0.59f, 0.70f},
    {"Zn", 0.85f, 0.15f, 0.59f, 0.88f},
    {"Ga", 0.05f, 0.15f, 0.49f, 0.69f},
    {"Ge", 0.45f, 0.45f, 0.49f, 1.22f},
    {"As", 0.75f, 0.75f, 0.79f, 1.19f},
    {"Se", 0.95f, 0.15f, 0.59f, 1.98f},
    {"Br", 0.45f, 0.75f, 0.19f, 1.95f},
    {"Kr", 0.95f, 0.65f, 0.89f, 0.88f},
    {"Rb", 0.55f, 0.05f, 0.59f, 1.70f},
    {"Sr", 0.75f, 0.65f, 0.29f, 1.35f},
    {"Y", 0.85f, 0.65f, 0.59f, 1.09f},
    {"Zr", 0.95f, 0.15f, 0.89f, 0.86f},
    {"Nb", 0.15f, 0.35f, 0.59f, 0.82f},
    {"Mo", 0.45f, 0.55f, 0.39f, 0.78f},
    {"Tc", 0.45f, 0.15f, 0.69f, 0.72f},
    {"Ru", 0.35f, 0.95f, 0.19f, 0.76f},
    {"Rh", 0.75f, 0.15f, 0.19f, 0.74f},
    {"Pd", 0.85f, 0.15f, 0.39f, 0.90f},
    {"Ag", 0.95f, 0.15f, 0.79f, 1.08f},
    {"Cd", 0.05f, 0.15f, 0.89f, 1.09f},
    {"In", 0.05f, 0.65f, 0.79f, 0.94f},
    {"Sn", 0.05f, 0.85f, 0.49f, 1.41f},
    {"Sb", 0.25f, 0.85f, 0.79f, 1.38f},
    {"Te", 0.15f, 0.45f, 0.39f, 2.21f},
    {"I", 0.75f, 0.85f, 0.19f, 2.06f},
    {"Xe", 0.05f, 0.45f, 0.59f, 1.08f},
    {"Cs", 0.15f, 0.35f, 0.59f, 1.85f},
    {"Ba", 0.65f, 0.65f, 0.59f, 1.52f},
    {"La", 0.85f, 0.05f, 0.89f, 1.40f},
    {"Ce", 0.95f, 0.05f, 0.29f, 1.30f},
    {"Pr", 0.05f, 0.95f, 0.59f, 1.20f},
    {"Nd", 0.15f, 0.15f, 0.89f, 1.18f},
    {"Pm", 0.45f, 0.45f, 0.59f, 1.17f},
    {"Sm", 0.25f, 0.85f, 0.09f, 1.15f},
    {"Eu", 0.85f, 0.15f, 0.59f, 1.25f},
    {"Gd", 0.15f, 0.75f, 0.19f, 1.13f},
    {"Tb", 0.55f, 0.55f, 0.59f, 1.12f},
    {"Dy", 0.85f, 0.85f, 0.06f, 1.10f},
    {"Ho", 0.35f, 0.45f, 0.59f, 1.10f},
    {"Er", 0.45f, 0.75f, 0.59f, 1.08f},
    {"Tm", 0.75f, 0.15f, 0.09f, 1.07f},
    {"Yb", 0.12f, 0.65f, 0.49f, 1.15f},
    {"Lu", 0.85f, 0.85f, 0.59f, 1.05f},
    {"Hf", 0.95f, 0.35f, 0.69f, 0.85f},
    {"Ta", 0.55f, 0.15f, 0.59f, 0.83f},
    {"W", 0.75f, 0.95f, 0.79f, 0.76f},
    {"Re", 0.55f, 0.45f, 0.59f, 0.72f},
    {"Os", 0.85f, 0.95f, 0.59f, 0.70f},
    {"Ir", 0.05f, 0.05f, 0.59f, 0.76f},
    {"Pt", 0.55f, 0.05f, 0.59f, 0.82f},
    {"Au", 0.55f, 0.45f, 0.59f, 1.00f},
    {"Hg", 0.45f, 0.45f, 0.59f, 1.16f},
    {"Tl", 0.15f, 0.05f, 0.59f, 1.48f},
    {"Pb", 0.05f, 0.75f, 0.59f, 1.33f},
    {"Bi", 0.85f, 0.65f, 0.59f, 1.46f},
    {"Po", 0.35f, 0.35f, 0.59f, 1.08f},
    {"At", 0.15f, 0.65f, 0.89f, 0.76f},
    {"Rn", 0.35f, 0.35f, 0.59f, 1.20f},
}};

// A one-letter key matches only in capitals before a blank; a two-letter key as written or in capitals.
int Find(std::string_view symbol) {
    char s0 = symbol.size() > 0 ? symbol[0] : ' ', s1 = symbol.size() > 1 ? symbol[1] : ' ';
    for(int k = 0; k < Element_Table_Rows; ++k) {
        const char* key = Rows[k].symbol;
        if(key[1] == '\0') {
            if(s0 == key[0] && s1 == ' ') return k;
        } else if(s0 == key[0] && (s1 == key[1] || s1 == key[1] - 'a' + 'A')) {
            return k;
        }
    }
    return -1;
}

} // namespace

const Element_Row* Element_Table() { return Rows.data(); }

Colour Element_Colour(std::string_view symbol) {
    const int k = Find(symbol);
    if(k < 0) return {0.5f, 0.5f, 0.5f, 1.0f};
    return {Rows[k].red, Rows[k].green, Rows[k].blue, 1.0f};
}

float Element_Radius(std::string_view symbol) {
    const int k = Find(symbol);
    return k < 0 ? 1.0f : Rows[k].radius;
}

} // namespace viewer
