// Cubic harmonics: fixed combinations of real harmonics invariant under the cubic point groups,
// and the (order, index) pairs each cubic point group allows.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <ostream>
#include <string_view>

#include "reflections/spherical_harmonics.hpp"

namespace TSML_Harmonics {

// K(l, j) in the direction of u for the orders 0, 3, 4, 6..10, 12, 14, 16, 18, 20 (0 otherwise);
// j = 1 selects the first of two harmonics of one order, any other j the second.
float Cubic_Harmonic(int l, int j, const std::array<float, 3>& u);
// Whether the order l has cubic harmonics in the table, so that a reader can refuse the others.
bool Cubic_Harmonic_Defined(int l, int j);
// The same from polar angles in degrees, for orders up to 10.
float Cubic_Harmonic_Angles(int l, int j, float theta, float phi);

// Allowed pairs (l, j) of the cubic point group "23", "m3", "432", "-43m" or "m3m" (trailing
// blanks ignored); listed on unit when it is given. Any other text sets Err_Harmonics and leaves
// pairs, count and unit untouched.
void pikout_lj_cubic(std::string_view group, std::array<std::array<int, 2>, 11>& pairs, int& count,
                     std::ostream* unit = nullptr);

} // namespace TSML_Harmonics
