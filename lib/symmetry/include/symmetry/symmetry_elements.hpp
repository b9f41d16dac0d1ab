// Symmetry-element symbols of operators in the notation of the International Tables (kind, sense,
// screw or glide vector and location: "2 (0,1/2,0) 0,y,1/4", "n (1/2,1/2,0) x,y,1/4", "-4+ 0,0,z; 0,0,0"),
// and the operators of a group that realise the parts of its Hermann-Mauguin symbol. The listings and
// the setting tools name every operator they print with these.
// The symbol functions reset the module's error state on entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

// The element symbol of x -> R x + t, written at the length of symbol (an empty text takes the whole
// symbol). Blank for a matrix that is no crystallographic rotation. Clears Err_Symmetry first.
void Symmetry_Element_Symbol(const Rot3& rotation, const Vec3f& translation, std::string& symbol);
void Op_Symmetry_Symbol(const Sym_Oper_Type& op, std::string& symbol);
// The operator text read with Xyz_to_Op from its first character.
void Xyz_Symmetry_Symbol(std::string_view Operator_Text, std::string& symbol);

// The coordinate text of a point, line or plane x(i) = Point(i) + Coefficients(i) u(Parameters(i)),
// a parameter number 0 marking a fixed coordinate: "0,0,z", "x,-x,1/4", "2x,x,0", "-x+1/2,x,z".
void Element_Location_Text(const Vec3f& Point, const Vec3f& Coefficients, const std::array<int, 3>& Parameters,
                           std::string& text);

// For each part of the group's HM_Symbol (lattice letter and setting suffix left out, "21/c" split into
// 2 and c, parts beginning with 1 dropped) the 1-based number of the first operator whose element
// symbol realises it and that operator's text (50 characters). A part no operator realises keeps
// number 0 and a blank text; count is the number of parts.
void HM_Symbol_Operators(const SpaceGroup_Type& group, std::vector<std::string>& Operator_Texts,
                         std::vector<int>& Operator_Numbers, int& count);

} // namespace TSML_Symmetry
