// A space group described in a cell and origin of the user's choice: the record with real rotation
// parts that the change of setting builds (the new cell may be larger, its extra lattice points become
// centring translations), and the change itself.
// Setting_Change_NonConv resets the module's error state on entry.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "symmetry/operator_texts.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

// x' = Rotation x + Translation, the rotation real.
struct Real_Sym_Oper_Type {
    Mat3f Rotation{};
    Vec3f Translation{};
};

struct NonConv_SpaceGroup_Type {
    int Number = 0;
    FixedText<20> HM_Symbol;
    FixedText<16> Hall_Symbol;
    FixedText<90> Gen_Hall_Symbol;
    FixedText<12> Crystal_System;
    FixedText<5> Laue_Class;
    FixedText<5> Point_Group;
    FixedText<5> Setting_Choice;
    FixedText<90> Setting_Type;
    FixedText<1> Lattice_Letter;
    FixedText<2> Lattice_Symbol;
    int Lattice_Count = 1;
    std::vector<Vec3f> Centring_Vectors; // Lattice_Count entries, the null vector first
    FixedText<51> Bravais_Text;
    FixedText<80> Centre_Text;
    int Centric_Code = 0;
    Vec3f Inversion_Centre{};
    int Reduced_Op_Count = 0;
    int Multiplicity = 0;
    int Generator_Count = 0;
    std::vector<Real_Sym_Oper_Type> Ops;
    std::vector<FixedText<50>> Op_Texts;
};

// M gives the new basis vectors by rows (a' = M11 a + M12 b + M13 c), or by columns when
// Matrix_Convention begins with "it" or "IT"; Origin is the new origin in old coordinates, and new
// coordinates are x' = Q (x - Origin) with Q the inverse of the basis matrix. New_Group is rebuilt
// from its initial value; a singular matrix leaves it there with the error set.
void Setting_Change_NonConv(const Mat3f& M, const Vec3f& Origin, const SpaceGroup_Type& Group,
                            NonConv_SpaceGroup_Type& New_Group,
                            std::optional<std::string_view> Matrix_Convention = std::nullopt);

} // namespace TSML_Symmetry
