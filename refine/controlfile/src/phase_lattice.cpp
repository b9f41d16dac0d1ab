#include "refine/controlfile/phase_lattice.hpp"

#include <cctype>

namespace refine {

std::string Phase_Lattice_Letter(const Phase_Store& ph, int p) {
    const bool given = ph.Isy(p) != 0 && ph.SHUB_INPUT(p) == 0;
    // The letter as the lattice look-up reads a symbol: the first character neither blank nor minus.
    for (char c : given ? ph.Phase_SpG(p).view() : ph.Phase_SpaceGroup(p).Lattice_Letter.view())
        if (c != ' ' && c != '-') return std::string(1, char(std::toupper(static_cast<unsigned char>(c))));
    return " ";
}

} // namespace refine
