// The space-group record through which the suite passes a group: its names, lattice, operators and
// their texts, Wyckoff block and asymmetric unit. Reset_SpaceGroup does not touch the error state.
#pragma once

#include <array>
#include <vector>

#include "math/fixed_text.hpp"
#include "symmetry/sym_oper.hpp"
#include "symmetry/wyckoff_records.hpp"

namespace TSML_Symmetry {

using Tessera::FixedText;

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
    Wyckoff_Block Wyckoff;
    std::array<std::array<float, 2>, 3> Asym_Unit{}; // [axis][0] lower, [axis][1] upper
    friend bool operator==(const SpaceGroup_Type&, const SpaceGroup_Type&) = default;
};

// Back to the initial value of a freshly declared record: arrays released, texts blank, numbers zero,
// no orbits. Every build starts from it; it is also the release of a record.
void Reset_SpaceGroup(SpaceGroup_Type& group);

} // namespace TSML_Symmetry
