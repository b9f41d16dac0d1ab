// Bond-valence sums, coordination, distortion and valence-rule deviations of every atom of a
// configuration, with the global instability indices: a detailed listing and the summary report.
// Error state: every function here resets Err_Bond_Valence at entry.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "bondvalence/bv_configuration.hpp"

namespace TSML_Bond_Valence {

// Reads the coordination table (the thread's TSML_Geometry::Coord_Table in the forms without one), which
// the caller must have filled for the same atoms in the same order (atom i of the configuration is atom
// i of the table); nothing checks that. Clears Err_Bond_Valence first; user lines (entered with
// Set_User_Bv_Pairs when both arguments are given) may set it again, and the calculation goes on. The
// report is "<File_Code>_sum.bvs", or "summary.bvs" without a code, written whole through the checked
// writer; Summary (when given) receives its text, so that nobody reads the file back. False when the
// report could not be written: the error state names it, and the listing is complete all the same.
// Bonds: opposite charge sign and d <= (R_i + R_j)(1 + t), t = Tol/100 (0.2 when Tol is 0.1 or less).
// An atom without a valid species number is listed as non-coordinated.
bool Calc_BVS(const Bv_Conf_Type& a, std::ostream& Out_Unit, std::optional<int> N_User_Pairs = {},
              std::span<const std::string> User_Pairs = {}, std::optional<std::string_view> File_Code = {},
              std::string* Summary = nullptr);
bool Calc_BVS(Bond_Valence_State& state, const Bv_Conf_Type& a, std::ostream& Out_Unit,
              std::optional<int> N_User_Pairs = {}, std::span<const std::string> User_Pairs = {},
              std::optional<std::string_view> File_Code = {}, std::string* Summary = nullptr);
bool Calc_BVS(Bond_Valence_State& state, const TSML_Geometry::Coordination_Type& table, const Bv_Conf_Type& a,
              std::ostream& Out_Unit, std::optional<int> N_User_Pairs = {}, std::span<const std::string> User_Pairs = {},
              std::optional<std::string_view> File_Code = {}, std::string* Summary = nullptr);

} // namespace TSML_Bond_Valence
