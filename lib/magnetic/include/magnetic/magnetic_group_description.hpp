// The full description of one group of the magnetic data base: numbers, type and symbols,
// operators and lattice translations in the BNS (and for type 4 the OG) description, and the Wyckoff
// positions, optionally in a non-standard setting.
// Error state: nothing here resets an error state of the module; the forms without tables set
// Err_Mag_Database when no copy is loaded and the installed one could not be read.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string_view>

namespace TSML_Mag_Database {

struct Magnetic_Database_Tables;

using Setting_Matrix = std::array<std::array<float, 3>, 3>; // row i: new basis vector i on a, b, c
using Origin_Shift = std::array<float, 3>;

// Writes group g to unit, or to console when no unit is given (the two differ: without a unit the
// operators, translations and positions are written as line pieces, several to a line). A setting
// change needs both setting and origin; direct false applies the inverse of the change. The
// selector ("BNS" or "OG", exact) counts for type 4 groups only. A singular setting matrix, an
// unloaded base or a group number outside 1..1651 write one message line on console and nothing else.
// This form reads the loaded base, or the installed one (Installed_Magnetic_Database) when none is
// loaded, and the thread's Mxmymz_Op.
void write_magnetic_data(int g, std::ostream& console, std::ostream* unit = nullptr,
                         const Setting_Matrix* setting = nullptr, const Origin_Shift* origin = nullptr,
                         std::optional<bool> direct = std::nullopt,
                         std::optional<std::string_view> selector = std::nullopt);
// The same from the caller's tables, with moments in mx, my, mz when mxmymz is true; the refusal also
// stands for tables without the 1651 groups. Touches no state of the module.
void write_magnetic_data(const Magnetic_Database_Tables& tables, int g, std::ostream& console,
                         std::ostream* unit = nullptr, const Setting_Matrix* setting = nullptr,
                         const Origin_Shift* origin = nullptr, std::optional<bool> direct = std::nullopt,
                         std::optional<std::string_view> selector = std::nullopt, bool mxmymz = false);

} // namespace TSML_Mag_Database
