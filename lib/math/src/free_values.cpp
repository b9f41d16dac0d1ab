#include "math/free_values.hpp"

#include <cstdlib>
#include <limits>
#include <string>

#include "math/number_scanning.hpp"

namespace TSML_Text_Tools {

namespace {

bool separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// One value word: a number, or a word that names a value no count can have (stored, and refused by the
// caller as not finite).
bool value_of(std::string_view w, float& v) {
    switch (Read_Number_Word(w, v)) {
    case Number_Word::number: return true;
    case Number_Word::beyond_single:
        v = w[0] == '-' ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return true;
    case Number_Word::not_a_number: break;
    }
    std::string u;
    for (const char c : w.substr(w[0] == '+' || w[0] == '-' ? 1 : 0)) u += lower(c);
    if (u == "inf" || u == "infinity") {
        v = w[0] == '-' ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return true;
    }
    if (u == "nan") {
        v = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    return false;
}

} // namespace

int Free_Format_Values(std::string_view s, float* out, int n) {
    int got = 0;
    std::size_t i = 0;
    while (got < n) {
        while (i < s.size() && separator(s[i])) ++i;
        if (i >= s.size() || s[i] == '/') break;
        std::size_t j = i;
        while (j < s.size() && !separator(s[j]) && s[j] != '/') ++j;
        std::string_view w = s.substr(i, j - i);
        long repeat = 1;
        if (const std::size_t star = w.find('*'); star != std::string_view::npos) {
            // r*v: r a count of one or more
            repeat = 0;
            for (std::size_t q = 0; q < star; ++q) {
                if (w[q] < '0' || w[q] > '9') return -1;
                repeat = std::min(repeat * 10 + (w[q] - '0'), 1'000'000'000L);
            }
            if (star == 0 || repeat == 0 || star + 1 == w.size()) return -1;
            w.remove_prefix(star + 1);
        }
        float v = 0.0f;
        if (!value_of(w, v)) return -1;
        for (; repeat > 0 && got < n; --repeat) out[got++] = v;
        i = j;
    }
    return got;
}

} // namespace TSML_Text_Tools
