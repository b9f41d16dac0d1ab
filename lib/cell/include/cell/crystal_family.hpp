// The crystal family, its one-letter symbol and the crystal system that six cell parameters have
// by their metric alone (equalities with a and alpha, within 1.0E-4).
// Error state: sets Err_Cell on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <array>
#include <string>

#include "cell/crystal_cell.hpp"

namespace TSML_Crystal_Metrics {

// par = a, b, c, alpha, beta, gamma. A metric that fits no family sets Err_Cell with
// " Error obtaining Crystal Familiy" and leaves the three texts empty. The state is not reset here.
void Crystal_Family_Of_Cell(const std::array<float, 6>& par, std::string& family, std::string& symbol,
                            std::string& system);

} // namespace TSML_Crystal_Metrics
