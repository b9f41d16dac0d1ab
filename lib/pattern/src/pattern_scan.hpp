// Fast forms of the number reading that the pattern readers do on every data line. Each accepts only
// the plain numbers on which it agrees with the general reader (the free-format line scanner and the
// Fortran list-directed read); anything else returns false and the caller takes the general path.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "math/number_scanning.hpp"

namespace TSML_Diffraction_Patterns::detail {

// A word by the one number-word rule, read as its nearest float (false for any other word, and for one
// beyond single precision).
inline bool plain_number(std::string_view w, float& v) {
    return TSML_Text_Tools::Read_Number_Word(w, v) == TSML_Text_Tools::Number_Word::number;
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
