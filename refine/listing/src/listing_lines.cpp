// Listing lines through the suite's one formatter, record by record on a run unit.
#include "refine/listing/listing_lines.hpp"

#include <algorithm>
#include <cmath>

#include "math/units.hpp"

namespace refine {

void Put_Lines(int unit, std::string_view format, std::span<const Tessera::Format_Value> items) {
    const auto r = Tessera::write_format(format, items);
    for (const auto& line : r.records) Tessera::write_record(unit, line);
}

void Put_Line(int unit, std::string_view text) { Tessera::write_record(unit, text); }

} // namespace refine
