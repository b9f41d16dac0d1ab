// The fixed texts a space-group record takes its names from: crystal systems, lattice letters, the
// Bravais and centre texts. Constant tables only: no function here touches the error state.
#pragma once

#include <array>

namespace TSML_Symmetry {

// Crystal_System_Code 1..7 and the family letter that begins a lattice symbol.
enum Crystal_System_Code { Triclinic = 1, Monoclinic, Orthorhombic, Tetragonal, Trigonal, Hexagonal_System, Cubic };
inline constexpr std::array<const char*, 7> Crystal_System_Names{"Triclinic", "Monoclinic", "Orthorhombic",
                                                                 "Tetragonal", "Trigonal", "Hexagonal", "Cubic"};
inline constexpr std::array<char, 7> Crystal_Family_Letters{'a', 'm', 'o', 't', 'h', 'h', 'c'};

// Lattice_Code 1..8.
inline constexpr const char* Lattice_Code_Letters = "PABCIRFZ";
inline constexpr std::array<const char*, 8> Bravais_Texts{
    "  P: { 000 }",
    "  A: { 000;  0  1/2 1/2 }+",
    "  B: { 000; 1/2  0  1/2 }+",
    "  C: { 000; 1/2 1/2  0  }+",
    "  I: { 000; 1/2 1/2 1/2 }+",
    "  R: { 000; 2/3 1/3 1/3; 1/3 2/3 2/3   }+",
    "  F: { 000;  0  1/2 1/2; 1/2  0  1/2; 1/2 1/2  0 }+",
    "  Z: { 000;  Unconventional Z-centering vectors  }+"};
// Indexed by Centric_Code 0..2.
inline constexpr std::array<const char*, 3> Centre_Texts{"Centric (-1 not at origin)", "Acentric",
                                                         "Centric (-1 at origin)"};

} // namespace TSML_Symmetry
