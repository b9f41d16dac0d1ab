// The records of one formatted write sent to a stream, each ended: how the listings of the library put a
// FORMAT line on the caller's stream. Resets no error state.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "math/fortran_format.hpp"

namespace Tessera {

inline void write_records(std::ostream& out, std::string_view format, std::span<const Format_Value> values) {
    for (const std::string& rec : write_format(format, values).records) out << rec << '\n';
}
inline void write_records(std::ostream& out, std::string_view format, std::initializer_list<Format_Value> values) {
    write_records(out, format, std::span<const Format_Value>(values.begin(), values.size()));
}

} // namespace Tessera
