// The intensity grid of a series of profiles on common x values (read by the contour plot, the 3D
// surface, the contour mouse and the 3D model window), and the level values and key of the custom
// contour type.
#pragma once

#include <string>
#include <vector>

#include "plot/quintaro_state.hpp"

namespace quintaro {

// Builds s.tools.grid for the x window xlo..xhi and profiles first..last (1-based); with log the values are
// ln(max(1, z)). On failure failed is true, message says why and the previous grid is untouched.
void Prepare_Grid_Data(Quintaro_State& s, float xlo, float xhi, int first, int last, bool& failed,
                       std::string& message, bool log = false);

// True when the profiles' temperatures rise (or fall) strictly through the store: the profile axis can
// show them. increasing tells the direction.
bool Temperatures_Monotonic(const Quintaro_State& s, bool& increasing);

// The profile whose temperature brackets t, by bisection following the series' direction: the index j
// with T(j) <= t < T(j+1) on a rising series (T(j) >= t > T(j+1) on a falling one); 0 below the first
// temperature, nperfiles at or beyond the last.
int Profile_At_Temperature(const Quintaro_State& s, float t);

// The custom filled-contour type: granularity and levels brought into their ranges (stored back), the
// level values z1 + k (z2 - z1) / g and the key labels "1 Min", "2", ..., "g Max".
struct Contour_Levels {
    int granularity = 4;
    std::vector<float> levels;
    std::vector<std::string> labels;
};
Contour_Levels Custom_Contour_Levels(Preferences& p, float z1, float z2);

// The smallest and largest value of a list; an empty list gives the largest real and its negative.
std::pair<float, float> Value_Range(const std::vector<float>& v);

// The 3D line plot's profile count m: the smallest point count of profiles 1..n.
int Graph3d_Common_Points(const Quintaro_State& s, int n);
// The surface style code of Surf3DType (1..5; any other value type 1).
int Surf3D_Style_Code(int type);
// The kit's view angles: a rotation of magnitude 360 or more is 0, a negative one gets 360 added; the
// elevation is clamped to 0..45.
float Graph3d_Rotation(float r);
float Graph3d_Elevation(float e);

} // namespace quintaro
