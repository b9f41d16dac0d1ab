// The space-group record through which the suite passes a group, its Wyckoff block, the fixed text tables
// its texts come from, and the module's error state and working lattice.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "math/error_state.hpp"
#include "math/fixed_text.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

using Tessera::FixedText;

// Texts of an orbit start empty (not blank); whoever fills them writes them at their widths
// (Site_Symbol 8, Representative and Positions 40 characters).
struct Wyckoff_Orbit_Type {
    int Multiplicity = 0;
    std::string Site_Symbol;
    int Position_Count = 0;
    std::string Representative;
    std::array<std::string, 48> Positions{};
};

struct Wyckoff_Type {
    int Orbit_Count = 0;
    std::array<Wyckoff_Orbit_Type, 26> Orbits{};
};

struct SpaceGroup_Type {
    int Number = 0;
    FixedText<20> HM_Symbol;
    FixedText<16> Hall_Symbol;
    FixedText<90> Gen_Hall_Symbol;
    FixedText<12> Crystal_System;
    FixedText<5> Laue_Class;
    FixedText<5> Point_Group;
    FixedText<5> Setting_Choice;
    FixedText<90> Setting_Type;
    bool Hexagonal = false;
    FixedText<1> Lattice_Letter;
    FixedText<2> Lattice_Symbol;
    int Lattice_Count = 0;
    std::vector<Vec3f> Centring_Vectors; // Lattice_Count entries, the first (0,0,0)
    FixedText<51> Bravais_Text;
    FixedText<80> Centre_Text;
    int Centric_Code = 0; // 0 centric off origin, 1 acentric, 2 centric at origin
    Vec3f Inversion_Centre{};
    int Reduced_Op_Count = 0;
    int Multiplicity = 0;
    int Generator_Count = 0;
    std::vector<Sym_Oper_Type> Ops;
    std::vector<FixedText<50>> Op_Texts;
    Wyckoff_Type Wyckoff;
    std::array<std::array<float, 2>, 3> Asym_Unit{}; // [axis][0] lower, [axis][1] upper
};

// Back to the initial value of a freshly declared record: arrays released, texts blank, numbers zero,
// no orbits. Every build starts from it; it is also the release of a record.
void Reset_SpaceGroup(SpaceGroup_Type& group);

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

// Lattice points a record or the working lattice can hold, the null vector included.
inline constexpr int Max_Lattice_Points = 192;

// The working lattice of the group built last; the Z-lattice tests and reference tables read it.
// Single-threaded module state: no two calls into the module may run at once.
struct Symmetry_Work_State {
    FixedText<1> Work_Lattice_Letter;
    int Work_Lattice_Code = 0;
    int Work_Lattice_Count = 0;
    std::array<Vec3f, Max_Lattice_Points> Work_Centring_Vectors{};
    bool Work_Hexagonal = false;
};
inline thread_local Symmetry_Work_State Work_State;

inline thread_local Tessera::Error_State Err_Symmetry;
inline void Reset_Symmetry_Error() { Err_Symmetry.reset(); }

} // namespace TSML_Symmetry
