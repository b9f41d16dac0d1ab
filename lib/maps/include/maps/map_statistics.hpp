// Statistics of a map, linear, bilinear and trilinear interpolation, and the resampling of a map onto
// the closed grid over a box (both end planes present).
// Error state: Density_Map_Stats resets Err_Maps on entry and sets it on failure; Map_To_Box_Grid sets
// it (without resetting) when its arrays do not fit; the interpolations touch no state.
#pragma once

#include <span>

#include "maps/map_conventions.hpp"

namespace TSML_Density_Maps {

// Largest, smallest, mean and standard deviation (0 when the variance is at most 1.0E-4), summed in
// double. A zero extent or a value that is not a finite number sets the error and writes no result.
void Density_Map_Stats(Map_View<const float> rho, float& Max_Value, float& Min_Value, float& Mean, float& Sigma);

inline float Linear_Interp(float t, float a, float b) { return (1.0f - t) * a + t * b; }
// Corner digits give the position along u, v (and w): 0 the low end, 1 the high end. No clamping.
inline float Bilinear_Interp(float u, float v, float f00, float f01, float f10, float f11) {
    return f00 + u * (f10 - f00) + v * (f01 - f00 + u * (f00 - f01 - f10 + f11));
}
float Trilinear_Interp(float u, float v, float w, float f000, float f001, float f010, float f011, float f100,
                       float f101, float f110, float f111);

// out is column-major (Na + 1) x (Nb + 1) x (Nc + 1). The unit-cell box copies the map closed by its
// first planes; any other box is sampled from (x1, y1, z1) in steps |x2 - x1| / Na, ..., every
// coordinate reduced into the cell (over any number of periods) and interpolated trilinearly.
// Counts that do not match the map, or an output that is too small, set the error and write nothing.
void Map_To_Box_Grid(Map_View<const float> rho, Grid_Counts counts, const Box_Limits& box, std::span<float> out);

} // namespace TSML_Density_Maps
