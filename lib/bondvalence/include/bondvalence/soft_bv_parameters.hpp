// Soft bond-valence set-up: Morse parameters (D0, Rmin, alpha) with Nc, R0, cut-off and citation of every
// cation-anion pair, ready-made for oxides or derived from the soft parameter and ion tables.
// Error state: sets Err_Bond_Valence on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <optional>
#include <span>
#include <string>

#include "bondvalence/bv_configuration.hpp"

namespace TSML_Bond_Valence {

// Fills Pair_Nc, Pair_R0, Pair_Rcut, Pair_Morse_D0, Pair_Rmin, Pair_Alpha and Pair_Ref. Without
// Soft_Option the soft ion table serves and every anion must be "O-2 "; with it the values are derived.
// User lines (cation, anion, Nc, R0, cut-off, D0, Rmin, alpha) serve cations that the source lacks.
void Set_Soft_Bv_Table(const Bv_Conf_Type& a, std::optional<int> N_User_Pairs = {},
                       std::span<const std::string> User_Pairs = {}, bool Soft_Option = false);
void Set_Soft_Bv_Table(Bond_Valence_State& state, const Bv_Conf_Type& a, std::optional<int> N_User_Pairs = {},
                       std::span<const std::string> User_Pairs = {}, bool Soft_Option = false);

// Enters the user lines into the seven arrays; false on a failure (message in Err_Bond_Valence).
bool Set_User_Soft_Bv_Pairs(const Bv_Conf_Type& a, int N_User_Pairs, std::span<const std::string> User_Pairs);
bool Set_User_Soft_Bv_Pairs(Bond_Valence_State& state, const Bv_Conf_Type& a, int N_User_Pairs,
                            std::span<const std::string> User_Pairs);

} // namespace TSML_Bond_Valence
