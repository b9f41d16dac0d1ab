// Reports of the numor module are built as lines and then written to a caller's stream or to a unit of
// the unit registry.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "math/units.hpp"

namespace TSML_Numors::detail {

inline void emit(const std::vector<std::string>& lines, std::ostream& out) {
    for (const auto& l : lines) out << l << '\n';
}
inline void emit(const std::vector<std::string>& lines, int unit) {
    for (const auto& l : lines) Tessera::write_record(unit, l);
}

} // namespace TSML_Numors::detail
