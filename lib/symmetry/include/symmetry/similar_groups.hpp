// The conventional space group that describes the symmetry a group keeps in a new cell: the operators
// that stay integral there with the usual translations, the new lattice centring and the centre of
// symmetry, built again as a group from generators and named from the tables.
// Resets the module's error state (through Set_SpaceGroup); a failure sets it.
#pragma once

#include <optional>
#include <string_view>

#include "symmetry/operator_texts.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

// M and Origin as for Setting_Change_NonConv (rows of M the new basis vectors, columns with "it"/"IT").
// Lattice_Letter, when given, sets the lattice of the new cell (its first character); otherwise it is
// found from the lattice points of the new cell. New_Group is rebuilt from its initial value; a
// singular matrix leaves it there with "Inversion Matrix Failed on: similar_SG". Errors of the build
// and of the naming are left in Err_Symmetry.
void similar_SG(const Mat3f& M, const Vec3f& Origin, const SpaceGroup_Type& Group, SpaceGroup_Type& New_Group,
                std::optional<std::string_view> Matrix_Convention = std::nullopt,
                std::optional<std::string_view> Lattice_Letter = std::nullopt);

} // namespace TSML_Symmetry
