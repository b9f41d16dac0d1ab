// The measured intensities around one lattice point of a plane, for the contour window: within half a
// lattice unit in the plane and 0.05 of the layer, bounds inclusive, the first 1000 in list order.
#pragma once

#include <array>
#include <vector>

#include "orbika/records.hpp"

namespace Orbika {

inline constexpr int Contour_Point_Cap = 1000;

struct Contour_Points {
    std::vector<double> x, y, z; // in-plane indices and intensity
    int candidates = 0;          // how many lie in the window, the cap aside
};
// view_dir 1, 2, 3: the layer of constant h, k, l; any other value selects nothing. n_records is the
// count the file gave, never past the records held.
Contour_Points Select_Contour_Points(const std::vector<Refl_Intensity_Type>& records, int n_records, int view_dir,
                                     const std::array<int, 3>& hkl);

} // namespace Orbika
