// Group membership from atom labels and the element masses of the centre-of-mass option.
#include <cctype>
#include <charconv>

#include "refine/rigid/rigid_groups.hpp"

namespace refine {

// Each symbol is two capitals or one capital and a blank, the form Element_Mass gives its key
// before comparing. D has its own entry, so deuterium counts as 2.0 and not as the 1.0 of H.
const std::array<Element_Mass_Entry, 98> Element_Mass_Table = {{
    {"H ", 1.0f},     {"D ", 2.0f},     {"LI", 6.94f},    {"BE", 9.01f},    {"B ", 10.81f},   {"C ", 12.01f},
    {"N ", 14.01f},   {"O ", 16.0f},    {"F ", 19.0f},    {"NA", 22.99f},   {"MG", 24.31f},   {"AL", 26.98f},
    {"SI", 28.09f},   {"P ", 30.97f},   {"S ", 32.06f},   {"CL", 35.45f},   {"K ", 39.1f},    {"CA", 40.08f},
    {"SC", 44.96f},   {"TI", 47.9f},    {"V ", 50.94f},   {"CR", 52.0f},    {"MN", 54.94f},   {"FE", 55.85f},
    {"CO", 58.93f},   {"NI", 58.71f},   {"CU", 63.55f},   {"ZN", 65.38f},   {"GA", 69.74f},   {"GE", 72.59f},
    {"AS", 74.92f},   {"SE", 78.96f},   {"BR", 79.9f},    {"RB", 85.47f},   {"SR", 87.62f},   {"Y ", 88.91f},
    {"ZR", 91.22f},   {"NB", 92.91f},   {"MO", 95.94f},   {"TC", 98.91f},   {"RU", 101.07f},  {"RH", 102.91f},
    {"PD", 106.4f},   {"AG", 107.87f},  {"CD", 112.41f},  {"IN", 114.82f},  {"SN", 118.69f},  {"SB", 121.75f},
    {"TE", 127.6f},   {"I ", 126.9f},   {"CS", 132.91f},  {"BA", 137.33f},  {"LA", 138.91f},  {"HF", 178.49f},
    {"TA", 180.95f},  {"W ", 183.85f},  {"RE", 186.21f},  {"OS", 190.2f},   {"IR", 192.22f},  {"PT", 195.09f},
    {"AU", 196.97f},  {"HG", 200.59f},  {"TL", 204.37f},  {"PB", 207.2f},   {"BI", 208.98f},  {"PO", 209.0f},
    {"AT", 210.0f},   {"FR", 223.0f},   {"RA", 226.03f},  {"AC", 227.0f},   {"CE", 140.12f},  {"PR", 140.91f},
    {"ND", 144.24f},  {"PM", 145.0f},   {"SM", 150.4f},   {"EU", 151.96f},  {"GD", 157.25f},  {"TB", 158.93f},
    {"DY", 162.5f},   {"HO", 164.93f},  {"ER", 167.26f},  {"TM", 168.93f},  {"YB", 173.04f},  {"LU", 174.97f},
    {"TH", 232.04f},  {"PA", 231.04f},  {"U ", 238.03f},  {"NP", 237.05f},  {"PU", 244.0f},   {"AM", 243.0f},
    {"CM", 247.0f},   {"BK", 247.0f},   {"CF", 251.0f},   {"ES", 254.0f},   {"FM", 257.0f},   {"MD", 258.0f},
    {"NO", 259.0f},   {"LR", 260.0f},
}};

// Everything before the first digit counts towards the symbol, which is then cut or blank-padded
// to two characters: "CA1" gives "CA" and 1, "C12" gives "C " and 12, "ABC3" gives "AB" and 3.
void Split_Label(std::string_view label, std::string& symbol, int& number) {
    while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
    std::size_t p = 0;
    while (p < label.size() && !std::isdigit(static_cast<unsigned char>(label[p]))) ++p;
    // A label without digits gets the number 0, which the set-up takes as an atom outside the
    // groups.
    if (p == label.size()) {
        symbol = std::string(label.substr(0, 2));
        symbol.resize(2, ' ');
        number = 0;
        return;
    }
    symbol = std::string(label.substr(0, std::min<std::size_t>(p, 2)));
    symbol.resize(2, ' ');
    // The digits up to the first other character (C1A gives 1).
    number = 0;
    // Digits too large for an int leave number as it was, so the zero above has to be set first.
    std::from_chars(label.data() + p, label.data() + label.size(), number);
}

// The symbol is rewritten in place as the table key, so "fe" comes back as "FE" and "h" as "H ".
// An unknown element gives error 1 and leaves mass as the caller had it.
void Element_Mass(std::string& symbol, float& mass, int& error) {
    symbol.resize(2, ' ');
    for (char& c : symbol)
        if (static_cast<unsigned char>(c) >= 97) c = static_cast<char>(c - 32);
    for (const auto& e : Element_Mass_Table)
        if (symbol == e.symbol) {
            mass = e.mass;
            error = 0;
            return;
        }
    error = 1;
}

} // namespace refine
