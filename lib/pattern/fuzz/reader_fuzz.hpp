// What every reader fuzz target checks after a read: the reader returned (no crash, no hang), and when it
// reported success its record holds at least npts elements in each array it filled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <istream>
#include <sstream>
#include <string>

#include "pattern/pattern_record.hpp"
#include "../src/reader_input.hpp"

namespace Reader_Fuzz {

inline constexpr std::size_t Max_Input = 300000;

// Declared counts above this are refused as too large, which keeps every run short.
inline constexpr long long Fuzz_Point_Limit = 200000;

// Set before the first run of every target that includes this header, however it feeds its readers.
inline const bool Fuzz_Limit_Set = (TSML_Diffraction_Patterns::reader_input::point_limit = Fuzz_Point_Limit, true);

inline std::istringstream stream_of(const std::uint8_t* data, std::size_t size) {
    return std::istringstream(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
}

inline void check(const TSML_Diffraction_Patterns::Diffraction_Pattern& p) {
    using TSML_Diffraction_Patterns::Err_Pattern;
    if (Err_Pattern.Err_Flag || p.npts <= 0) return;
    const auto n = static_cast<std::size_t>(p.npts);
    if (p.x.size() < n || p.y.size() < n || p.sigma.size() < n) __builtin_trap();
    if (p.npts > Fuzz_Point_Limit) __builtin_trap();
}

using Reader = void (*)(std::istream&, TSML_Diffraction_Patterns::Diffraction_Pattern&);

// One input through one of the readers: the first byte chooses it, the rest is the file.
inline int read_with_one_of(const std::uint8_t* data, std::size_t size, std::initializer_list<Reader> readers) {
    if (size < 1 || size > Max_Input) return 0;
    auto in = stream_of(data + 1, size - 1);
    TSML_Diffraction_Patterns::Diffraction_Pattern p;
    readers.begin()[data[0] % readers.size()](in, p);
    check(p);
    return 0;
}

} // namespace Reader_Fuzz
