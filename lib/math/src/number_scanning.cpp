// GETNUM, word cutting and splitting, and the v(s) reader and writer of the text-tools module.
// GETNUM has its own hand-written syntax (blank separators, E exponents only, no leading "+", the
// integer part truncated) and is deliberately not routed through the Fortran readers.
#include "math/number_scanning.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "math/checked.hpp"
#include "math/error_states.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"

namespace TSML_Text_Tools {

using Tessera::adjustl;
using Tessera::assign_fixed;
using Tessera::len_trim;
using Tessera::trim_view;

namespace {

constexpr int Max_Power = 400;

// The float nearest to 10^p: formed in double and rounded once. Tabulated from that very expression,
// since the digit loops ask for it once per digit.
const float* pow10_table() {
    static const std::array<float, 2 * Max_Power + 1> table = [] {
        std::array<float, 2 * Max_Power + 1> t{};
        for (int k = -Max_Power; k <= Max_Power; ++k)
            t[static_cast<std::size_t>(k + Max_Power)] = static_cast<float>(std::pow(10.0, k));
        return t;
    }();
    return table.data() + Max_Power;
}

inline float pow10f(const float* table, int p) { return table[std::clamp(p, -Max_Power, Max_Power)]; }

float pow10f(int p) { return pow10f(pow10_table(), p); }

// The next blank-separated word of rest (rest advances past it); empty when none is left.
std::string_view next_word(std::string_view& rest) {
    const char* s = rest.data();
    const std::size_t n = rest.size();
    std::size_t b = 0;
    while (b < n && s[b] == ' ') ++b;
    const std::size_t e = std::min(rest.find(' ', b), n);
    rest.remove_prefix(e);
    return std::string_view(s + b, e - b);
}

// GETNUM reads its words upper-cased; of the letters only the exponent mark survives the check.
constexpr bool is_exponent_mark(char c) { return c == 'E' || c == 'e'; }

enum class Word_Status { Ok, Not_A_Number, Digit_Limits };

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The longest start of w written as [-]digits[.digits], read with the same float operations, digit
// by digit, as getnum_word reads such a word (the common case, read without its general checks).
struct Plain_Decimal {
    std::size_t length = 0; // characters read
    std::size_t dot = std::string_view::npos; // position of the point, when read
    float real = 0.0f;
    int integer = 0;
};

inline Plain_Decimal plain_decimal(std::string_view w) {
    Plain_Decimal r;
    const char* s = w.data();
    const std::size_t n = w.size();
    const bool negative = n > 0 && s[0] == '-';
    std::size_t i = negative ? 1 : 0;
    std::size_t int_end = i;
    while (int_end < n && is_digit(s[int_end])) ++int_end;
    const float* pow10 = pow10_table();
    int p = static_cast<int>(int_end - i) - 1; // the power of the first digit
    float value = 0.0f;
    std::int64_t ivalue = 0;
    if (n < static_cast<std::size_t>(Max_Power)) {
        // A word this short keeps every power inside the table: walk down it.
        const float* power = pow10 + p;
        for (; i < int_end; ++i) {
            const int d = s[i] - '0';
            value += static_cast<float>(d) * *power--;
            ivalue = std::min<std::int64_t>(ivalue * 10 + d, std::int64_t(1) << 40);
        }
        if (i < n && s[i] == '.') {
            r.dot = i++;
            for (; i < n && is_digit(s[i]); ++i) value += static_cast<float>(s[i] - '0') * *power--;
        }
    } else {
        for (; i < int_end; ++i, --p) {
            const int d = s[i] - '0';
            value += static_cast<float>(d) * pow10f(pow10, p);
            if (p >= 0) ivalue = std::min<std::int64_t>(ivalue * 10 + d, std::int64_t(1) << 40);
        }
        if (i < n && s[i] == '.') {
            r.dot = i++;
            for (; i < n && is_digit(s[i]); ++i, --p)
                value += static_cast<float>(s[i] - '0') * pow10f(pow10, p);
        }
    }
    r.length = i;
    r.integer = static_cast<int>(std::min<std::int64_t>(ivalue, std::numeric_limits<int>::max()));
    if (negative) {
        r.integer = -r.integer;
        value = -value;
    }
    r.real = value * pow10f(pow10, 0); // the exponent's scale, as for a word without one
    return r;
}

// v or v(s) at the start of w with plain decimals: the characters read (through the ")"), or 0 when w
// does not start so or its "(" does not close on a plain decimal. The values are those that
// Scan_Numbers_Sigma gives for such a word.
std::size_t plain_value_sigma(std::string_view w, float& value, float& sigma) {
    const Plain_Decimal v = plain_decimal(w);
    if (v.length == 0) return 0;
    value = v.real;
    sigma = 0.0f;
    if (v.length == w.size()) return v.length;
    if (w[v.length] != '(') return 0;
    const Plain_Decimal s = plain_decimal(w.substr(v.length + 1));
    const std::size_t close = v.length + 1 + s.length;
    if (s.length == 0 || close >= w.size() || w[close] != ')') return 0;
    sigma = s.real;
    if (v.dot != std::string_view::npos)
        sigma /= pow10f(pow10_table(), static_cast<int>(v.length - v.dot - 1));
    return close + 1;
}

// One GETNUM word (as written: "e" counts as "E") to its real and integer values.
Word_Status getnum_word(std::string_view w, float& real, int& integer) {
    if (const Plain_Decimal d = plain_decimal(w); d.length == w.size()) {
        real = d.real;
        integer = d.integer;
        return Word_Status::Ok;
    }
    constexpr std::size_t none = std::string_view::npos;
    std::size_t kpos = none, dot = none; // the first exponent mark, the first point before it
    for (std::size_t i = 0; i < w.size(); ++i) {
        const char c = w[i];
        if (c >= '0' && c <= '9') continue;
        if (c == '.') {
            if (dot == none && kpos == none) dot = i;
            continue;
        }
        if (c == '-') continue;
        if (is_exponent_mark(c)) {
            if (kpos == none) kpos = i;
            continue;
        }
        if (c == '+' && i > 0 && is_exponent_mark(w[i - 1])) continue;
        return Word_Status::Not_A_Number;
    }
    const bool negative = w[0] == '-';
    const int start = negative ? 2 : 1; // 1-based, as the power of the first digit is counted
    const std::string_view mant = w.substr(0, kpos == none ? w.size() : kpos);
    const float* pow10 = pow10_table();
    int p = dot != std::string_view::npos ? static_cast<int>(dot + 1) - start - 1
                                          : static_cast<int>(mant.size()) - start;
    float value = 0.0f;
    std::int64_t ivalue = 0; // saturated well before it could overflow
    for (std::size_t i = static_cast<std::size_t>(start - 1); i < mant.size(); ++i) {
        const char c = mant[i];
        if (c == '.') {
            if (i != dot) return Word_Status::Not_A_Number; // "1.2.3" is no number, not 1.23
            continue;
        }
        if (c < '0' || c > '9') return Word_Status::Digit_Limits;
        const int d = c - '0';
        value += static_cast<float>(d) * pow10f(pow10, p);
        if (p >= 0) ivalue = std::min<std::int64_t>(ivalue * 10 + d, std::int64_t(1) << 40);
        --p;
    }
    int e = 0;
    bool eneg = false;
    if (kpos != std::string_view::npos) {
        std::size_t k = kpos + 1;
        if (k < w.size() && (w[k] == '-' || w[k] == '+')) {
            eneg = w[k] == '-';
            ++k;
        }
        for (; k < w.size(); ++k) {
            if (w[k] < '0' || w[k] > '9') return Word_Status::Digit_Limits;
            e = std::min(e * 10 + (w[k] - '0'), 100000);
        }
    }
    const std::int64_t lim = std::numeric_limits<int>::max();
    integer = static_cast<int>(std::min(ivalue, lim));
    if (negative) {
        integer = -integer;
        value = -value;
    }
    const float scale = pow10f(pow10, std::min(e, Max_Power)); // e >= 0
    real = eneg ? value / scale : value * scale;
    return Word_Status::Ok;
}

// The state's text is blank whenever its flag is down (set() always raises it), so only a raised flag
// needs the reset that the readers make at entry; these run once per value of a structure file.
void reset_text_state() {
    if (Err_Text_Tools.Err_Flag) Reset_Text_Error();
}

} // namespace

void GETNUM(std::string_view line, std::span<float> vet, std::span<int> ivet, int& iv) {
    reset_text_state();
    iv = 0;
    std::fill(vet.begin(), vet.end(), 0.0f);
    std::fill(ivet.begin(), ivet.end(), 0);
    const std::size_t capacity = std::min(vet.size(), ivet.size());
    std::string_view rest = line;
    for (std::string_view w; !(w = next_word(rest)).empty();) {
        float real = 0.0f;
        int integer = 0;
        switch (getnum_word(w, real, integer)) {
        case Word_Status::Not_A_Number:
            Err_Text_Tools.set("The variable cannot be computed as a number in GETNUM ");
            return;
        case Word_Status::Digit_Limits:
            Err_Text_Tools.set("Limits of digit variable exceeded in GETNUM");
            return;
        case Word_Status::Ok:
            break;
        }
        if (static_cast<std::size_t>(iv) >= capacity) {
            Err_Text_Tools.set("Dimension of arrays exceeded in GETNUM");
            return;
        }
        vet[static_cast<std::size_t>(iv)] = real;
        ivet[static_cast<std::size_t>(iv)] = integer;
        ++iv;
    }
}

void Cut_First_Word(std::string& text, int* remaining_len, std::string* word, int* word_len) {
    if (remaining_len) *remaining_len = 0;
    if (word) assign_fixed(*word, "");
    if (word_len) *word_len = 0;
    text = adjustl(text);
    const int n = len_trim(text);
    if (n == 0) return;
    std::string_view rest = text;
    const std::string the_word(next_word(rest));
    if (word) assign_fixed(*word, the_word);
    if (word_len) *word_len = static_cast<int>(the_word.size());
    assign_fixed(text, adjustl(rest));
    if (remaining_len) *remaining_len = len_trim(text);
}

void Split_Words(std::string_view line, std::span<std::string> dire, int& ic) {
    Reset_Text_Error();
    ic = 0;
    std::string_view rest = line;
    for (;;) {
        const std::size_t b = rest.find_first_not_of(' ');
        rest.remove_prefix(b == std::string_view::npos ? rest.size() : b);
        std::string_view word;
        if (!rest.empty() && rest[0] == '"') {
            const std::size_t q = rest.find('"', 1);
            if (q == std::string_view::npos) {
                Err_Text_Tools.set("Non balanced quotes!");
                return;
            }
            word = trim_view(rest.substr(1, q - 1)); // leading blanks of a quoted item are kept
            rest.remove_prefix(q + 1);
        } else {
            word = next_word(rest);
        }
        if (word.empty()) return; // also an empty quoted item: the rest of the line is ignored
        ++ic;
        if (static_cast<std::size_t>(ic) > dire.size()) {
            Err_Text_Tools.set("Dimension of DIRE exceeded");
            return;
        }
        assign_fixed(dire[static_cast<std::size_t>(ic - 1)], word);
    }
}

void Scan_Numbers_Sigma(std::string_view line, std::span<float> value, std::span<float> sigma, int& ic) {
    std::fill(value.begin(), value.end(), 0.0f);
    std::fill(sigma.begin(), sigma.end(), 0.0f);
    ic = 0;
    reset_text_state();
    if (len_trim(line) == 0) {
        Err_Text_Tools.set("Blank line");
        return;
    }
    std::size_t cut = line.find('!');
    if (cut == std::string_view::npos) cut = line.find('#');
    std::string_view rest = line.substr(0, cut);
    const std::size_t capacity = std::min(value.size(), sigma.size());

    // The single number of a piece of a word, or nothing: GETNUM of a text without blanks, read in
    // place (its error message is replaced by "Bad format" anyway).
    auto one_number = [](std::string_view piece, float& out) {
        int integer = 0;
        out = 0.0f;
        if (piece.empty()) return false;
        if (getnum_word(piece, out, integer) == Word_Status::Ok) return true;
        out = 0.0f;
        return false;
    };

    for (std::string_view w; !(w = next_word(rest)).empty();) {
        // Most words are v or v(s) with plain decimals: read in one pass, as the general rules would
        // (what follows the ")" is ignored by both).
        if (float v = 0.0f, sv = 0.0f; plain_value_sigma(w, v, sv) > 0) {
            if (static_cast<std::size_t>(ic) >= capacity) {
                Err_Text_Tools.set("Dimension of arrays exceeded in Scan_Numbers_Sigma");
                return;
            }
            const std::size_t k = static_cast<std::size_t>(ic++);
            value[k] = v;
            sigma[k] = sv;
            continue;
        }
        const std::size_t a = w.find('(');
        const std::size_t b = w.find(')');
        const bool has_a = a != std::string_view::npos;
        const bool has_b = b != std::string_view::npos;
        if (has_a != has_b || (has_a && b < a)) {
            Err_Text_Tools.set("Wrong format using Standard values");
            return;
        }
        if (static_cast<std::size_t>(ic) >= capacity) {
            Err_Text_Tools.set("Dimension of arrays exceeded in Scan_Numbers_Sigma");
            return;
        }
        const std::size_t k = static_cast<std::size_t>(ic);
        const std::string_view vtext = has_a ? w.substr(0, a) : w;
        float v = 0.0f;
        if (!one_number(vtext, v)) {
            Err_Text_Tools.set("Bad format");
            return;
        }
        value[k] = v;
        ++ic;
        if (!has_a) continue;
        float s = 0.0f;
        if (!one_number(w.substr(a + 1, b - a - 1), s)) {
            Err_Text_Tools.set("Bad format");
            return;
        }
        const std::size_t p = vtext.find('.');
        if (p != std::string_view::npos) s /= pow10f(static_cast<int>(a - p - 1));
        sigma[k] = s;
    }
}

bool Plain_Value_Sigma(std::string_view word, float& value, float& sigma) {
    float v = 0.0f, s = 0.0f;
    if (word.empty() || plain_value_sigma(word, v, s) != word.size()) return false;
    value = v;
    sigma = s;
    return true;
}

} // namespace TSML_Text_Tools
