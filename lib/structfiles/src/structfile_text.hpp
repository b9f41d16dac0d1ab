// Small text helpers shared by the structure-file readers (private to the module): case-blind
// comparisons, word splitting and the numbers of a text (the CIF token rules are the CIF document's).
// Case conversion and number reading are lib/math's; the blank rules here differ from its Fortran-text
// ones, as file lines may hold tabs and carriage returns where lib/math's texts hold only blanks.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "math/error_states.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"

namespace TSML_Structure_Files::detail {

inline char lower_char(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string lower(std::string_view s) { return TSML_Text_Tools::Lower_Case(s); }

// Blank, tab, carriage return, newline, form feed and vertical tab (codes 9 to 13 and 32).
inline bool is_blank_char(char c) {
    const unsigned u = static_cast<unsigned char>(c);
    return u <= 32 && (u == 32 || (u - 9u) <= 4u); // one comparison for the printable characters
}

inline std::string_view strip(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && is_blank_char(s[b])) ++b;
    while (e > b && is_blank_char(s[e - 1])) --e;
    return s.substr(b, e - b);
}

inline std::string_view strip_left(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && is_blank_char(s[b])) ++b;
    return s.substr(b);
}

inline bool starts_with_ci(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower_char(s[i]) != lower_char(prefix[i])) return false;
    return true;
}

inline bool equal_ci(std::string_view a, std::string_view b) { return a.size() == b.size() && starts_with_ci(a, b); }

// Blank-separated words.
inline std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> w;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && is_blank_char(s[i])) ++i;
        std::size_t j = i;
        while (j < s.size() && !is_blank_char(s[j])) ++j;
        if (j > i) w.emplace_back(s.substr(i, j - i));
        i = j;
    }
    return w;
}

// GETNUM over the text, its error state left clear: the numbers up to the first word that is none, and
// whether GETNUM read the whole text.
struct Numbers_Read {
    std::vector<float> values;
    bool complete = false;
};

inline Numbers_Read read_numbers(std::string_view text) {
    Numbers_Read r;
    r.values.assign(words(text).size() + 1, 0.0f);
    std::vector<int> iv(r.values.size(), 0);
    int n = 0;
    TSML_Text_Tools::GETNUM(text, r.values, iv, n);
    r.complete = !TSML_Text_Tools::Err_Text_Tools.Err_Flag;
    TSML_Text_Tools::Err_Text_Tools.reset();
    r.values.resize(static_cast<std::size_t>(std::max(n, 0)));
    return r;
}

inline bool all_finite(const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

// The numbers of a text GETNUM reads whole; none for a text it refuses.
inline std::vector<float> numbers_in(std::string_view text) {
    Numbers_Read r = read_numbers(text);
    return r.complete ? std::move(r.values) : std::vector<float>{};
}

// The first character upper-cased, then the second lower-cased unless it is a digit or a sign.
inline std::string chemical_symbol_of(std::string_view w) {
    std::string r;
    if (w.empty()) return r;
    r += upper_char(w[0]);
    if (w.size() > 1) {
        char c = w[1];
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-')) r += lower_char(c);
    }
    return r;
}

// A value without uncertainty in the fewest digits that read back as the same float (fixed notation
// where it is short), so that written files lose nothing.
inline std::string exact_value_text(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general);
    std::string t(buf, r.ptr);
    if (t.find('e') == std::string::npos && t.find('.') == std::string::npos && std::isfinite(v)) t += ".0";
    return t;
}

} // namespace TSML_Structure_Files::detail
