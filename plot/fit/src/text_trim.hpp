#pragma once
// The peak fits' one right trim: blanks, tabs and line ends off the end of a line.

#include <string>
#include <string_view>

namespace quintaro::fit::text_detail {

inline std::string rtrim(std::string_view s) {
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

} // namespace quintaro::fit::text_detail
