#include "math/free_values.hpp"

#include <cstdlib>
#include <string>

#include "math/number_scanning.hpp"
#include "math/regular_file.hpp"

namespace TSML_Text_Tools {

namespace {

bool separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; }

enum class Word_Value { number, not_finite, none };

// One value word: a number, or a word that names a value no count can have (NaN, an infinity, one
// beyond single precision), which the caller refuses as not finite.
Word_Value value_of(std::string_view w, float& v) {
    switch (Read_Number_Word(w, v)) {
    case Number_Word::number: return Word_Value::number;
    case Number_Word::beyond_single: return Word_Value::not_finite;
    case Number_Word::not_a_number: break;
    }
    return Tessera::non_finite_word(w) ? Word_Value::not_finite : Word_Value::none;
}

} // namespace

int Free_Format_Values(std::string_view s, float* out, int n, int* not_finite_at) {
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
        const Word_Value k = value_of(w, v);
        if (k == Word_Value::none) return -1;
        if (k == Word_Value::not_finite) {
            if (not_finite_at) *not_finite_at = got;
            return -2;
        }
        for (; repeat > 0 && got < n; --repeat) out[got++] = v;
        i = j;
    }
    return got;
}

} // namespace TSML_Text_Tools
