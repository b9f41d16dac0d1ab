// Relations that the site symmetry of a position imposes on a symmetric second-order tensor in crystal
// axes (11, 22, 33, 12, 13, 23): a code and a multiplier per component, found numerically from the sum
// of a fixed test tensor over the site stabiliser.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <span>

#include "atoms/atom_records.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Atoms {

// Components with code < 1 and |multiplier| > 0.01 first get new codes from counter. stabiliser:
// operator numbers (1-based, the first taken as the identity); without it the site stabiliser of the
// position is used. The tensor is symmetrised, codes and multipliers tie or zero the components. With
// out six lines report the codes, pattern letters, multipliers and the summed test tensor.
void Get_Tensor_Constraints(const Vec3& position, Tensor6& tensor, const TSML_Symmetry::SpaceGroup_Type& group,
                            int& counter, std::array<int, 6>& codes, Tensor6& multipliers,
                            std::optional<std::span<const int>> stabiliser = std::nullopt,
                            std::ostream* out = nullptr);

} // namespace TSML_Atoms
