// The mark a Fourier coefficient line of the refinement program carries after its numbers when the
// refinement left the reflection out (below the observation threshold, or its code 0): the writer
// appends it, the Fourier program takes it off and leaves the reflection out of the map.
#pragma once

#include <string>
#include <string_view>

namespace TSML_Hkl_Tools {

inline constexpr std::string_view Fourier_Excluded_Word = "Excl";

// What follows the numbers of a coefficient line: four blanks and the word, or nine blanks.
inline std::string Fourier_Line_Mark(bool excluded) {
    return excluded ? "     " + std::string(Fourier_Excluded_Word) : std::string(9, ' ');
}

// Whether the line ends in the word (after its numbers); the word and the blanks before it are taken off.
inline bool Take_Fourier_Excluded_Mark(std::string& line) {
    const std::size_t end = line.find_last_not_of(" \t\r");
    const std::size_t n = Fourier_Excluded_Word.size();
    if (end == std::string::npos || end + 1 < n || line.compare(end + 1 - n, n, Fourier_Excluded_Word) != 0)
        return false;
    const std::size_t start = end + 1 - n;
    if (start > 0 && line[start - 1] != ' ' && line[start - 1] != '\t') return false;
    line.erase(start);
    return true;
}

} // namespace TSML_Hkl_Tools
