// Colours and radii by element: atoms given no colour or radius take them. Jmol's colours and the
// covalent radii of Cordero et al. (2008), as tools/element_colours/make_table.py writes them from
// pymatgen's and gemmi's tables.
#include "viewer/element_colours.hpp"

#include <array>

namespace viewer {
namespace {

// Rows stand in order of atomic number without gaps, so row k holds element k + 1: Rows[25] is Fe,
// number 26. The columns are symbol, red, green, blue from 0 to 1, and radius in angstroms.
// Element_Table_Rows has to match the number of rows: a smaller constant does not compile, a
// larger one leaves rows at the end that hold no element but are still searched.
constexpr std::array<Element_Row, Element_Table_Rows> Rows{{
    {"H", 1.000f, 1.000f, 1.000f, 0.31f},
    {"He", 0.851f, 1.000f, 1.000f, 0.28f},
    {"Li", 0.800f, 0.502f, 1.000f, 1.28f},
    {"Be", 0.761f, 1.000f, 0.000f, 0.96f},
    {"B", 1.000f, 0.710f, 0.710f, 0.84f},
    {"C", 0.565f, 0.565f, 0.565f, 0.73f},
    {"N", 0.188f, 0.314f, 0.973f, 0.71f},
    {"O", 1.000f, 0.051f, 0.051f, 0.66f},
    {"F", 0.565f, 0.878f, 0.314f, 0.57f},
    {"Ne", 0.702f, 0.890f, 0.961f, 0.58f},
    {"Na", 0.671f, 0.361f, 0.949f, 1.66f},
    {"Mg", 0.541f, 1.000f, 0.000f, 1.41f},
    {"Al", 0.749f, 0.651f, 0.651f, 1.21f},
    {"Si", 0.941f, 0.784f, 0.627f, 1.11f},
    {"P", 1.000f, 0.502f, 0.000f, 1.07f},
    {"S", 1.000f, 1.000f, 0.188f, 1.05f},
    {"Cl", 0.122f, 0.941f, 0.122f, 1.02f},
    {"Ar", 0.502f, 0.820f, 0.890f, 1.06f},
    {"K", 0.561f, 0.251f, 0.831f, 2.03f},
    {"Ca", 0.239f, 1.000f, 0.000f, 1.76f},
    {"Sc", 0.902f, 0.902f, 0.902f, 1.70f},
    {"Ti", 0.749f, 0.761f, 0.780f, 1.60f},
    {"V", 0.651f, 0.651f, 0.671f, 1.53f},
    {"Cr", 0.541f, 0.600f, 0.780f, 1.39f},
    {"Mn", 0.612f, 0.478f, 0.780f, 1.39f},
    {"Fe", 0.878f, 0.400f, 0.200f, 1.32f},
    {"Co", 0.941f, 0.565f, 0.627f, 1.26f},
    {"Ni", 0.314f, 0.816f, 0.314f, 1.24f},
    {"Cu", 0.784f, 0.502f, 0.200f, 1.32f},
    {"Zn", 0.490f, 0.502f, 0.690f, 1.22f},
    {"Ga", 0.761f, 0.561f, 0.561f, 1.22f},
    {"Ge", 0.400f, 0.561f, 0.561f, 1.20f},
    {"As", 0.741f, 0.502f, 0.890f, 1.19f},
    {"Se", 1.000f, 0.631f, 0.000f, 1.20f},
    {"Br", 0.651f, 0.161f, 0.161f, 1.20f},
    {"Kr", 0.361f, 0.722f, 0.820f, 1.16f},
    {"Rb", 0.439f, 0.180f, 0.690f, 2.20f},
    {"Sr", 0.000f, 1.000f, 0.000f, 1.95f},
    {"Y", 0.580f, 1.000f, 1.000f, 1.90f},
    {"Zr", 0.580f, 0.878f, 0.878f, 1.75f},
    {"Nb", 0.451f, 0.761f, 0.788f, 1.64f},
    {"Mo", 0.329f, 0.710f, 0.710f, 1.54f},
    {"Tc", 0.231f, 0.620f, 0.620f, 1.47f},
    {"Ru", 0.141f, 0.561f, 0.561f, 1.46f},
    {"Rh", 0.039f, 0.490f, 0.549f, 1.42f},
    {"Pd", 0.000f, 0.412f, 0.522f, 1.39f},
    {"Ag", 0.753f, 0.753f, 0.753f, 1.45f},
    {"Cd", 1.000f, 0.851f, 0.561f, 1.44f},
    {"In", 0.651f, 0.459f, 0.451f, 1.42f},
    {"Sn", 0.400f, 0.502f, 0.502f, 1.39f},
    {"Sb", 0.620f, 0.388f, 0.710f, 1.39f},
    {"Te", 0.831f, 0.478f, 0.000f, 1.38f},
    {"I", 0.580f, 0.000f, 0.580f, 1.39f},
    {"Xe", 0.259f, 0.620f, 0.690f, 1.40f},
    {"Cs", 0.341f, 0.090f, 0.561f, 2.44f},
    {"Ba", 0.000f, 0.788f, 0.000f, 2.15f},
    {"La", 0.439f, 0.831f, 1.000f, 2.07f},
    {"Ce", 1.000f, 1.000f, 0.780f, 2.04f},
    {"Pr", 0.851f, 1.000f, 0.780f, 2.03f},
    {"Nd", 0.780f, 1.000f, 0.780f, 2.01f},
    {"Pm", 0.639f, 1.000f, 0.780f, 1.99f},
    {"Sm", 0.561f, 1.000f, 0.780f, 1.98f},
    {"Eu", 0.380f, 1.000f, 0.780f, 1.98f},
    {"Gd", 0.271f, 1.000f, 0.780f, 1.96f},
    {"Tb", 0.188f, 1.000f, 0.780f, 1.94f},
    {"Dy", 0.122f, 1.000f, 0.780f, 1.92f},
    {"Ho", 0.000f, 1.000f, 0.612f, 1.92f},
    {"Er", 0.000f, 0.902f, 0.459f, 1.89f},
    {"Tm", 0.000f, 0.831f, 0.322f, 1.90f},
    {"Yb", 0.000f, 0.749f, 0.220f, 1.87f},
    {"Lu", 0.000f, 0.671f, 0.141f, 1.75f},
    {"Hf", 0.302f, 0.761f, 1.000f, 1.87f},
    {"Ta", 0.302f, 0.651f, 1.000f, 1.70f},
    {"W", 0.129f, 0.580f, 0.839f, 1.62f},
    {"Re", 0.149f, 0.490f, 0.671f, 1.51f},
    {"Os", 0.149f, 0.400f, 0.588f, 1.44f},
    {"Ir", 0.090f, 0.329f, 0.529f, 1.41f},
    {"Pt", 0.816f, 0.816f, 0.878f, 1.36f},
    {"Au", 1.000f, 0.820f, 0.137f, 1.36f},
    {"Hg", 0.722f, 0.722f, 0.816f, 1.32f},
    {"Tl", 0.651f, 0.329f, 0.302f, 1.45f},
    {"Pb", 0.341f, 0.349f, 0.380f, 1.46f},
    {"Bi", 0.620f, 0.310f, 0.710f, 1.48f},
    {"Po", 0.671f, 0.361f, 0.000f, 1.40f},
    {"At", 0.459f, 0.310f, 0.271f, 1.50f},
    {"Rn", 0.259f, 0.510f, 0.588f, 1.50f},
}};

// A one-letter key matches only in capitals before a blank; a two-letter key as written or in capitals.
int Find(std::string_view symbol) {
    // Missing characters read as blanks, so "C" and "C " are the same symbol and an empty one
    // matches no row. Characters after the second are ignored: "Fe3+" finds Fe, but "O2-" finds
    // nothing because its second character is not a blank.
    char s0 = symbol.size() > 0 ? symbol[0] : ' ', s1 = symbol.size() > 1 ? symbol[1] : ' ';
    for(int k = 0; k < Element_Table_Rows; ++k) {
        const char* key = Rows[k].symbol;
        // The length of the key decides the rule. As a one-letter key asks for a blank after it,
        // "Co" cannot stop at the C row, and the result does not depend on the order of the rows.
        if(key[1] == '\0') {
            // The first letter is compared as it stands, here and below, so "c" and "fe" are not
            // found.
            if(s0 == key[0] && s1 == ' ') return k;
        } else if(s0 == key[0] && (s1 == key[1] || s1 == key[1] - 'a' + 'A')) {
            // The arithmetic turns the key's small letter into its capital, 'e' - 'a' + 'A' = 'E',
            // so "FE" finds Fe as well. By the same rule "CO" is cobalt and "CA" calcium.
            return k;
        }
    }
    // Both lookups below test for this value before they index Rows; as an index it would read
    // outside the table.
    return -1;
}

} // namespace

// Points at static storage that lives as long as the program, so the caller must not free it. No
// end marker follows the last row: a walk has to stop at Element_Table_Rows.
const Element_Row* Element_Table() { return Rows.data(); }

Colour Element_Colour(std::string_view symbol) {
    const int k = Find(symbol);
    // An unknown symbol is no error but gives a mid grey. The table ends at Rn, so "U" comes here,
    // as does "D", which has no row of its own.
    if(k < 0) return {0.5f, 0.5f, 0.5f, 1.0f};
    return {Rows[k].red, Rows[k].green, Rows[k].blue, 1.0f};
}

// Searches the table anew on each call, by the same matching as the colour, so a symbol has either
// both values from its row or both fallbacks. The fallback 1.0 keeps an unknown atom at a visible
// size; a caller cannot tell it from a tabulated radius.
float Element_Radius(std::string_view symbol) {
    const int k = Find(symbol);
    return k < 0 ? 1.0f : Rows[k].radius;
}

} // namespace viewer
