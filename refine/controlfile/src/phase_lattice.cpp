#include "refine/controlfile/phase_lattice.hpp"

#include <cctype>
#include <string_view>

namespace refine {

namespace {

// The letter as the lattice look-up reads a symbol: the first character neither blank nor minus.
std::string letter_of(std::string_view symbol) {
    for (char c : symbol)
        if (c != ' ' && c != '-') return std::string(1, char(std::toupper(static_cast<unsigned char>(c))));
    return " ";
}

} // namespace

std::string Phase_Lattice_Letter(const Phase_Store& ph, int p) {
    const std::string group = letter_of(ph.Phase_SpaceGroup(p).Lattice_Letter.view());
    if (ph.Isy(p) == 0 || ph.SHUB_INPUT(p) != 0) return group;
    const std::string given = letter_of(ph.Phase_SpG(p).view());
    return given == "P" ? group : given;
}

} // namespace refine
