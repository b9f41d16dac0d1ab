// One message line of the engine written under a FORMAT text (the fixed-column lines of the messages).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "math/fortran_format.hpp"
#include "stacking/engine/engine_state.hpp"

namespace stacking {

inline std::string format_line(std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    auto r = Tessera::write_format(format, values);
    return r.records.empty() ? std::string() : r.records.front();
}

inline void say_format(Engine_State& s, std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    say(s, format_line(format, values));
}

} // namespace stacking
