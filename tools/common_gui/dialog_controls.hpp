// The small pieces both calculators build their dialog 102 from and read its fields with.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "gk/resources.hpp"
#include "gk/message_windows.hpp"

namespace Tessera_Tools {

inline gk::Control ctl(int n, gk::Control_Kind k, std::string text = {}, int frame = 0) {
    return gk::make_control(n, k, std::move(text), frame);
}

inline gk::Control wide(int n, gk::Control_Kind k, int width, std::string text = {}, int frame = 0) {
    gk::Control c = ctl(n, k, std::move(text), frame);
    c.width = width;
    return c;
}

// The text less its trailing blanks.
inline std::string trim(std::string_view s) {
    const auto b = s.find_last_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(0, b + 1));
}

inline bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

inline void error_box(std::string_view message) { TSML_Message_Windows::Error_Message_Stop(trim(message)); }

} // namespace Tessera_Tools
