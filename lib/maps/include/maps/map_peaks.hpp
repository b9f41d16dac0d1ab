// The highest peaks of a periodic map inside the asymmetric unit of a space group: the grid points above
// zero and above their 26 periodic neighbours, strongest first, refined between the grid points by a
// quadratic fit of the logarithms over a 19-point stencil, moved into the asymmetric unit and kept only
// when no symmetry image of a stronger peak lies within 0.25 A.
// Error state: Search_Map_Peaks resets Err_Maps on entry and sets it for a map holding values that are
// not finite numbers; the other two operations touch no state.
#pragma once

#include <array>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "maps/map_conventions.hpp"
#include "symmetry/spacegroup_record.hpp"

namespace TSML_Density_Maps {

// Fractional x, y, z (each in [0, 1)) and the map value at the grid point where the peak was found.
using Map_Peak = std::array<float, 4>;

// N_Peaks in: the number wanted (below 1: none); out: the number found, the peaks in Peak_List (sized
// to them). Absolute counts holes as peaks; the stored values keep their sign. A map of zeros gives none.
void Search_Map_Peaks(Map_View<const float> rho, const TSML_Symmetry::SpaceGroup_Type& group,
                      const TSML_Crystal_Metrics::Cell_Type& cell, int& N_Peaks, std::vector<Map_Peak>& Peak_List,
                      bool Absolute = false);

// The refined fractional position of the grid maximum (i, j, k) of an integer map.
std::array<float, 3> Refine_Peak_Position(Map_View<const int> map, int i, int j, int k);

// The peak moved into the asymmetric unit and appended unless an image of a stored one is within 0.25 A.
void Add_Unique_Peak(const Map_Peak& peak, const TSML_Symmetry::SpaceGroup_Type& group,
                     const TSML_Crystal_Metrics::Cell_Type& cell, int& N_Found, std::vector<Map_Peak>& Peak_List);

} // namespace TSML_Density_Maps
