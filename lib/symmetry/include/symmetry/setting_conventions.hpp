// Conventions of axes and origin other than the International Tables' (Miller-Love ML, Kovalev KO,
// Bradley-Cracknell BC, Zak ZA): the operators of a group rewritten from one convention into another
// through the per-group transformations of the transform table, and the inverse of one operator.
// Resets the module's error state on entry.
#pragma once

#include <string>
#include <string_view>

#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

// Rewrites the operators and operator texts of Group (translations to the nearest 1/24, in [0,1)) from
// the convention Source to Target ("IT", "ML", "KO", "BC", "ZA"; first two characters, either case),
// carries its centring vectors along and renames its lattice letter from them. Number, symbols,
// Wyckoff positions and asymmetric unit stay those of the source setting. Applied receives the table
// text used and Inverse the text of its inverse (35 characters each). A transformation whose
// determinant is not +1 or -1 is refused with the operators untouched.
void Setting_Convention_Change(std::string_view Source, std::string_view Target, SpaceGroup_Type& Group,
                               std::string& Applied, std::string& Inverse);

// x -> R x + t inverted: the rotation to the nearest integers of the real inverse, the translation
// -(real inverse) t, not folded. A singular rotation sets "Inversion Matrix Failed" (outputs zero).
void Inverse_Operator(const Rot3& Rotation, const Vec3f& Translation, Rot3& Inverse_Rotation,
                      Vec3f& Inverse_Translation);

} // namespace TSML_Symmetry
