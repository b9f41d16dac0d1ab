// The fuzz input as command lines: the first byte is the target's choice, the rest the text, one line
// per newline.
#pragma once

#include <cstddef>
#include <cstdint>

#include "structfiles/file_lines.hpp"

inline TSML_Structure_Files::File_Lines_Type Fuzz_Lines(const std::uint8_t* data, std::size_t size) {
    TSML_Structure_Files::File_Lines_Type lines;
    lines.Lines.emplace_back();
    for (std::size_t i = 1; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') lines.Lines.emplace_back();
        else lines.Lines.back() += c;
    }
    lines.Line_Count = static_cast<int>(lines.Lines.size());
    return lines;
}

// Aborts (a finding) when a store invariant fails.
inline void Check(bool ok) {
    if (!ok) __builtin_trap();
}
