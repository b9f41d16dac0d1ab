// Small text helpers shared by Fetchel's sources.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace Fetchel::detail {

// Leading blanks and tabs, trailing blanks, tabs and line ends removed.
inline std::string trimmed(std::string_view t) {
    const auto b = t.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    const auto e = t.find_last_not_of(" \t\r\n");
    return e < b ? std::string() : std::string(t.substr(b, e - b + 1));
}

inline std::string upper(std::string t) {
    for (char& c : t) c = char(std::toupper(static_cast<unsigned char>(c)));
    return t;
}

} // namespace Fetchel::detail
