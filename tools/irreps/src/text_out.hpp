// Small helpers for the fixed-column lines of the report, the block file and the screen.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "math/checked.hpp"
#include "math/fortran_format.hpp"

namespace modalist {

inline void put(std::ostream* os, std::string_view text) {
    if (os) *os << text << '\n';
}
inline std::string I(long long v, int w) { return Tessera::fmt_I(v, w); }
inline std::string F(double v, int w, int d) { return Tessera::fmt_F(v, w, d); }
inline std::string rtrim(std::string_view s) {
    const auto e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}
inline std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : rtrim(s.substr(b));
}
inline std::string pad(std::string_view s, std::size_t n) {
    std::string r(s.substr(0, std::min(n, s.size())));
    r.resize(n, ' ');
    return r;
}
// Every blank removed (the library keeps the trimmed length, padded).
std::string squeeze(std::string_view s);

// Halves away from zero; a value beyond the int range saturates (a count read from a file is checked
// against its limit before it is converted).
inline int nint(double x) { return Tessera::nint32(x); }

} // namespace modalist
