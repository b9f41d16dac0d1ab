// The keywords of the magnetic block of TSL files (in the order the reader tests them) and the
// messages of its failures, generated once from the format description; keep them as they are.
#include "magnetic/magnetic_tsl.hpp"

namespace TSML_Mag_Structures {

// In each row the first number equals the length of the keyword, so changing a keyword means
// changing that number too. The second number is either zero, as for "spherical", "magcent" and
// "magdom", or lies past the length: "kvect" has 5 and 6, one more, while "magmod" has 6 and 8 and
// "lattice" 7 and 9, two more. It therefore can't be computed from the length by one formula and
// has to be kept row by row. No keyword is a prefix of another, so a line start matches at most
// one row.
const std::array<Tsl_Mag_Keyword, 18> Tsl_Mag_Keywords{{
    {"magmod", 6, 8},
    {"mag_field", 9, 10},
    {"lattice", 7, 9},
    {"spherical", 9, 0},
    {"magcent", 7, 0},
    {"kvect", 5, 6},
    {"magdom", 6, 0},
    {"irreps", 6, 7},
    {"icomp", 5, 6},
    {"shubnikov", 9, 10},
    {"symm", 4, 5},
    {"msym", 4, 5},
    {"basr", 4, 5},
    {"basi", 4, 5},
    {"matom", 5, 6},
    {"skp", 3, 4},
    {"chi", 3, 4},
    {"bfcoef", 6, 7},
}};

// Each row pairs the condition of a failure with a text in two parts. The second part is empty
// except in the "basr" and "basi" rows, whose wording leaves room for an irrep number between the
// parts and an operator number after them, as in "of irrep 2 for symmetry operator # 3". The text
// alone doesn't identify a row, since " Error reading symmetry: " occurs twice. The array size is
// fixed: an extra row fails to compile, but a removed one leaves a default entry at the end and
// shifts the indices after it.
const std::array<Tsl_Mag_Message, 22> Tsl_Mag_Messages{{
    {"empty search range, no block, no start or no end line", {" No magnetic phase found in file!", ""}},
    {"\"magmod\" value unreadable", {" Error reading magnetic model name in magnetic phase", ""}},
    {"\"mag_field\" values unreadable or fewer than four", {" Error reading magnetic field in magnetic phase", ""}},
    {"\"lattice\" value unreadable", {" Error reading lattice type in magnetic phase", ""}},
    {"\"spherical\" without a cell", {" Cell argument is needed when Spherical components are used for Fourier Coefficients!", ""}},
    {"\"kvect\" values unreadable", {" Error reading propagation vectors", ""}},
    {"domain populations unreadable", {" Error reading magnetic S-domains", ""}},
    {"\"irreps\" count unreadable", {" Error reading number of irreducible representations", ""}},
    {"\"irreps\" basis counts unreadable", {" Error reading number of basis functions of irreducible representations", ""}},
    {"\"icomp\" values unreadable", {" Error reading real/imaginary indicators of BF coeff. of irreducible representations", ""}},
    {"\"basr\" values unreadable", {" Error reading basis fuctions (BASR) of irrep ", " for symmetry operator # "}},
    {"no \"basi\" line where one is required", {" Lacking BASI keyword of irrep ", " for symmetry operator # "}},
    {"\"basi\" values unreadable", {" Error reading basis fuctions (BASI) of irrep ", " for symmetry operator # "}},
    {"\"matom\" values unreadable", {" Error reading magnetic atom #", ""}},
    {"\"skp\" values unreadable", {" Error reading Fourier Coefficient #", ""}},
    {"13th \"skp\" line of an atom", {" Too many Fourier Coefficients, the maximum allowed is 12! ", ""}},
    {"\"chi\" values unreadable", {" Error reading Local Susceptibility Coefficient for atom #", ""}},
    {"\"bfcoef\" values unreadable", {" Error reading Coefficient of Basis Functions #", ""}},
    {"13th \"bfcoef\" line of an atom", {" Too many sets of Coefficients, the maximum allowed is 12! ", ""}},
    {"an operator text rejected by `Xyz_to_Op` or `Xyz_to_Magnetic_Op` (or a space-group failure still recorded)", {" Error reading symmetry: ", ""}},
    {"group record asked for without a \"shubnikov\" line", {" Shubnikov Group has not been provided ", ""}},
    {"Shubnikov symbol or field-induced space-group text rejected by `Set_SpaceGroup`", {" Error reading symmetry: ", ""}},
}};

} // namespace TSML_Mag_Structures
