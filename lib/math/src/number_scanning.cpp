// GETNUM, word cutting and splitting, and the v(s) reader and writer of the text-tools module.
// Every number word goes through one rule (word_parts, then from_chars for the nearest value); GETNUM
// separates words by blanks only.
#include "math/number_scanning.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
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

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The parts of a number word: [sign] digits [. digits] [E|e|D|d [sign] digits], a digit at least in the
// mantissa and in the exponent.
struct Word_Parts {
    bool negative = false;
    std::size_t mantissa_from = 0, mantissa_end = 0; // digits and point, without the sign
    int decimals = 0;                                // digits after the point
    long long exponent = 0;                          // saturated far beyond any float
    bool ok = false;
};

Word_Parts word_parts(std::string_view w) {
    Word_Parts r;
    const std::size_t n = w.size();
    std::size_t i = 0;
    if (i < n && (w[i] == '+' || w[i] == '-')) r.negative = w[i++] == '-';
    r.mantissa_from = i;
    std::size_t digits = 0;
    while (i < n && is_digit(w[i])) ++i, ++digits;
    if (i < n && w[i] == '.') {
        ++i;
        while (i < n && is_digit(w[i])) ++i, ++digits, ++r.decimals;
    }
    r.mantissa_end = i;
    if (digits == 0) return r;
    if (i < n) {
        const char c = w[i];
        if (c != 'E' && c != 'e' && c != 'D' && c != 'd') return r;
        ++i;
        bool eneg = false;
        if (i < n && (w[i] == '+' || w[i] == '-')) eneg = w[i++] == '-';
        if (i == n) return r; // "7.3e", "1.92E+": a number cut short, never its mantissa
        for (; i < n; ++i) {
            if (!is_digit(w[i])) return r;
            r.exponent = std::min(r.exponent * 10 + (w[i] - '0'), 1'000'000'000LL);
        }
        if (eneg) r.exponent = -r.exponent;
    }
    r.ok = true;
    return r;
}

// The nearest float (or double) of a word whose parts are p: from_chars on the mantissa and exponent
// (locale-free, rounded once). Beyond the type's largest value: false; below its smallest: 0.
template <class T> bool nearest_value(std::string_view w, const Word_Parts& p, T& out) {
    char small[64];
    std::string large;
    const std::size_t m = p.mantissa_end - p.mantissa_from;
    char* buf = small;
    if (m + 16 > sizeof small) {
        large.resize(m + 16);
        buf = large.data();
    }
    std::size_t k = 0;
    if (p.negative) buf[k++] = '-';
    std::memcpy(buf + k, w.data() + p.mantissa_from, m);
    k += m;
    buf[k++] = 'e';
    k = static_cast<std::size_t>(std::to_chars(buf + k, buf + k + 14, p.exponent).ptr - buf);
    T v{};
    const auto r = std::from_chars(buf, buf + k, v);
    if (r.ec == std::errc()) {
        out = v;
        return true;
    }
    // Out of range: a tiny value reads as a zero of its sign, a huge one is no value of the type.
    double magnitude = static_cast<double>(p.exponent); // the decimal power of the first digit, roughly
    std::size_t first = p.mantissa_from, point = p.mantissa_end;
    for (std::size_t i = p.mantissa_from; i < p.mantissa_end; ++i)
        if (w[i] == '.') point = i;
    while (first < p.mantissa_end && (w[first] == '0' || w[first] == '.')) ++first;
    if (first == p.mantissa_end) {
        out = p.negative ? -T(0) : T(0);
        return true;
    }
    magnitude += first < point ? static_cast<double>(point - first) : -static_cast<double>(first - point);
    if (magnitude > 0) return false;
    out = p.negative ? -T(0) : T(0);
    return true;
}

// The state's text is blank whenever its flag is down (set() always raises it), so only a raised flag
// needs the reset that the readers make at entry; these run once per value of a structure file.
void reset_text_state() {
    if (Err_Text_Tools.Err_Flag) Reset_Text_Error();
}

template <class T> Number_Word number_word(std::string_view word, T& value) {
    const Word_Parts p = word_parts(word);
    if (!p.ok) return Number_Word::not_a_number;
    T v{};
    if (!nearest_value(word, p, v)) return Number_Word::beyond_single;
    value = v;
    return Number_Word::number;
}

} // namespace

Number_Word Read_Number_Word(std::string_view word, double& value) { return number_word(word, value); }

Number_Word Read_Number_Word(std::string_view word, float& value) { return number_word(word, value); }

namespace {

// A value or uncertainty beyond the largest float: an infinity of its sign, for the scans that count such a
// word and leave the test of finiteness to their callers.
template <class T> T beyond(const Word_Parts& p) {
    return p.negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
}

// v or v(s): number, not_a_number, or beyond_single with the part beyond as an infinity.
Number_Word value_sigma_word(std::string_view word, float& value, float& sigma) {
    const std::size_t open = word.find('(');
    const std::string_view vtext = word.substr(0, open);
    const Word_Parts p = word_parts(vtext);
    if (!p.ok) return Number_Word::not_a_number;
    Number_Word r = Number_Word::number;
    float v = 0.0f, s = 0.0f;
    if (!nearest_value(vtext, p, v)) v = beyond<float>(p), r = Number_Word::beyond_single;
    if (open != std::string_view::npos) {
        // The uncertainty in units of the value's last digit: 0.0123(45) is 0.0123 +- 0.0045.
        if (word.back() != ')' || word.size() < open + 3) return Number_Word::not_a_number;
        const std::string_view stext = word.substr(open + 1, word.size() - open - 2);
        Word_Parts q = word_parts(stext);
        if (!q.ok || q.negative || stext[0] == '+' || q.mantissa_end != stext.size()) // digits only
            return Number_Word::not_a_number;
        q.exponent += p.exponent - p.decimals;
        if (!nearest_value(stext, q, s)) s = beyond<float>(q), r = Number_Word::beyond_single;
    }
    value = v;
    sigma = s;
    return r;
}

} // namespace

bool Read_Value_Sigma_Word(std::string_view word, float& value, float& sigma) {
    float v = 0.0f, s = 0.0f;
    if (value_sigma_word(word, v, s) != Number_Word::number) return false;
    value = v;
    sigma = s;
    return true;
}

void GETNUM(std::string_view line, std::span<float> vet, std::span<int> ivet, int& iv) {
    reset_text_state();
    iv = 0;
    std::fill(vet.begin(), vet.end(), 0.0f);
    std::fill(ivet.begin(), ivet.end(), 0);
    const std::size_t capacity = std::min(vet.size(), ivet.size());
    std::string_view rest = line;
    for (std::string_view w; !(w = next_word(rest)).empty();) {
        const Word_Parts p = word_parts(w);
        float real = 0.0f;
        double whole = 0.0;
        if (!p.ok || !nearest_value(w, p, real) || !nearest_value(w, p, whole)) {
            Err_Text_Tools.set("The variable cannot be computed as a number in GETNUM ");
            return;
        }
        if (static_cast<std::size_t>(iv) >= capacity) {
            Err_Text_Tools.set("Dimension of arrays exceeded in GETNUM");
            return;
        }
        // The integer of a word is its value's whole part, within int.
        constexpr double lim = std::numeric_limits<int>::max();
        vet[static_cast<std::size_t>(iv)] = real;
        ivet[static_cast<std::size_t>(iv)] = static_cast<int>(std::clamp(std::trunc(whole), -lim, lim));
        ++iv;
    }
}

Non_Number_Word First_Non_Number(std::string_view line) {
    std::string_view rest = line;
    int place = 0;
    for (std::string_view w; !(w = next_word(rest)).empty();) {
        ++place;
        if (float v = 0.0f; number_word(w, v) != Number_Word::number) return {place, std::string(w)};
    }
    return {};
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

bool Cut_Item(std::string_view& rest, std::string_view& item) {
    const std::size_t b = rest.find_first_not_of(' ');
    rest.remove_prefix(b == std::string_view::npos ? rest.size() : b);
    if (rest.empty() || rest[0] != '"') {
        item = next_word(rest);
        return true;
    }
    const std::size_t q = rest.find('"', 1);
    if (q == std::string_view::npos) {
        item = {};
        return false;
    }
    item = trim_view(rest.substr(1, q - 1)); // leading blanks of a quoted item are kept
    rest.remove_prefix(q + 1);
    return true;
}

void Split_Words(std::string_view line, std::span<std::string> dire, int& ic) {
    Reset_Text_Error();
    ic = 0;
    std::string_view rest = line;
    for (;;) {
        std::string_view word;
        if (!Cut_Item(rest, word)) {
            Err_Text_Tools.set("Non balanced quotes!");
            return;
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
    for (std::string_view w; !(w = next_word(rest)).empty();) {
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
        // What follows the ")" is ignored.
        float v = 0.0f, s = 0.0f;
        const Number_Word r = value_sigma_word(has_a ? w.substr(0, b + 1) : w, v, s);
        if (r != Number_Word::number) {
            Err_Text_Tools.set(r == Number_Word::not_a_number ? "Bad format" : "Number beyond single precision");
            return;
        }
        const std::size_t k = static_cast<std::size_t>(ic++);
        value[k] = v;
        sigma[k] = s;
    }
}

} // namespace TSML_Text_Tools
