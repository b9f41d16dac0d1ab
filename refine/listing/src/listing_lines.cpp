// Listing lines through the suite's one formatter, record by record on a run unit.
#include "refine/listing/listing_lines.hpp"

#include <algorithm>
#include <cmath>

#include "math/number_scanning.hpp"
#include "math/units.hpp"

namespace refine {

void Put_Lines(int unit, std::string_view format, std::span<const Tessera::Format_Value> items) {
    const auto r = Tessera::write_format(format, items);
    for (const auto& line : r.records) Tessera::write_record(unit, line);
}

void Put_Line(int unit, std::string_view text) { Tessera::write_record(unit, text); }

std::string Value_Su_Field(float value, float su, int width, int decimals, int su_width) {
    // A su that would show as 0 at the column's decimals (a refined occupancy of a special position,
    // 0.0207(3)) takes the decimals of the v(s) rule, as far as the value's width allows.
    return TSML_Text_Tools::Value_Sigma_Field(value, su, width, decimals, su_width);
}

} // namespace refine
