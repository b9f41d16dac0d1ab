// Conventional cell and lattice type from the two-fold axes of a lattice: the number of axes gives the
// family, their geometry the conventional basis, and the determinant of the integer matrix that holds
// the new axes in the input cell gives the centring ("Cubic, F-centred cell" and the like).
// Error state: nothing here resets an error state of the module.
#pragma once

#include <optional>
#include <string>

#include "cell/crystal_cell.hpp"
#include "cell/twofold_axes.hpp"

namespace TSML_Crystal_Metrics {

using TSML_Math3D::Mat3i;

// trans: row i = indices of conventional axis i in the input cell (identity at entry). message is
// assigned blank-padded to its own length (the whole text when it is empty) and is not cleared at
// entry: paths without a message keep the caller's text. ok is the success flag. The cell is written
// only when a basis is found; coplanar chosen vectors are a failure
// ("Conventional cell not found: coplanar basis vectors"). lattol: length tolerance, angstrom.
void Get_Conventional_Cell(const Twofold_Axes_Type& twofold, Cell_Type& cell, Mat3i& trans, std::string& message,
                           bool& ok, std::optional<float> lattol = std::nullopt);

} // namespace TSML_Crystal_Metrics
