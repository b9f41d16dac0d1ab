// ASCII case conversion of single characters for the symbol keys; every other character is kept.
// (Private stand-in for the text tools of the math module.)
#pragma once

namespace TSML_Element_Tables::detail {

constexpr char upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lower_char(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace TSML_Element_Tables::detail
