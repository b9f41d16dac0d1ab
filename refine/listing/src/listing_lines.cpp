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
    const double limit = std::pow(10.0, su_width) - 0.5;
    const double s = std::fabs(double(su));
    int d = decimals;
    while (d > 0 && std::isfinite(s) && s * std::pow(10.0, d) >= limit) --d;
    // A su that would show as 0 at the column's decimals (a refined occupancy of a special position,
    // 0.0207(3)) takes the decimals of the v(s) rule, as far as the value's width allows.
    if (std::isfinite(s) && s > 0.0 && std::llround(s * std::pow(10.0, d)) == 0) {
        const double a = std::fabs(double(value));
        const int lead = (a < 1.0 ? 1 : int(std::floor(std::log10(a))) + 1) + (value < 0.0f ? 1 : 0);
        d = std::max(d, std::min(TSML_Text_Tools::Sigma_Decimals(su), width - lead - 1));
    }
    const long long digits = std::isfinite(s) ? std::llround(s * std::pow(10.0, d)) : 0;
    const std::string f = "(f" + std::to_string(width) + "." + std::to_string(d) + ",'(',i" + std::to_string(su_width) + ",')')";
    return Tessera::write_format(f, {value, digits}).records.at(0);
}

} // namespace refine
