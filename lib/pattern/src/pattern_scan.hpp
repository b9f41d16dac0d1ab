// Fast forms of the number reading that the pattern readers do on every data line. Each accepts only
// the plain numbers on which it agrees with the general reader (the free-format line scanner and the
// Fortran list-directed read); anything else returns false and the caller takes the general path.
#pragma once

#include <charconv>
#include <cstddef>
#include <span>
#include <string_view>

namespace TSML_Diffraction_Patterns::detail {

// [sign] digits [. digits] or [sign] . digits, then an optional exponent E or D with its own optional
// sign and at least one digit; the value read as a float (false also when it overflows).
inline bool plain_number(std::string_view w, float& v) {
    std::size_t i = 0;
    const std::size_t n = w.size();
    if (i < n && (w[i] == '+' || w[i] == '-')) ++i;
    const std::size_t lead = i;
    std::size_t digits = 0;
    while (i < n && w[i] >= '0' && w[i] <= '9') ++i, ++digits;
    if (i < n && w[i] == '.') {
        ++i;
        while (i < n && w[i] >= '0' && w[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    std::size_t mant_end = i;
    char buf[64];
    if (n >= sizeof buf) return false;
    std::size_t b = 0;
    if (w[0] == '-') buf[b++] = '-';
    for (std::size_t k = lead; k < mant_end; ++k) buf[b++] = w[k];
    if (i < n) {
        if (w[i] != 'e' && w[i] != 'E' && w[i] != 'd' && w[i] != 'D') return false;
        ++i;
        buf[b++] = 'e';
        if (i < n && (w[i] == '+' || w[i] == '-')) buf[b++] = w[i++];
        std::size_t ed = 0;
        while (i < n && w[i] >= '0' && w[i] <= '9') buf[b++] = w[i++], ++ed;
        if (ed == 0 || i != n) return false;
    }
    const auto r = std::from_chars(buf, buf + b, v);
    return r.ec == std::errc() && r.ptr == buf + b;
}

// Up to out.size() blank- or tab-separated plain numbers of a line; count receives how many stood there
// (scanning stops after out.size()). False when a word among those scanned is not a plain number.
inline bool plain_fields(std::string_view line, std::span<float> out, int& count) {
    count = 0;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (count < static_cast<int>(out.size())) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= n) break;
        std::size_t j = i;
        while (j < n && line[j] != ' ' && line[j] != '\t') ++j;
        if (!plain_number(line.substr(i, j - i), out[static_cast<std::size_t>(count)])) return false;
        ++count;
        i = j;
    }
    return true;
}

} // namespace TSML_Diffraction_Patterns::detail
