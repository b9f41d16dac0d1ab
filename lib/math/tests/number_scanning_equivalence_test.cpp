// The table-driven GETNUM and Scan_Numbers_Sigma against the first, straightforward version of the same
// digit-by-digit algorithm (kept below as the reference): every value must come out bit for bit equal,
// with the same counts and error texts, over thousands of generated words.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "math/error_states.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"

using namespace TSML_Text_Tools;

namespace reference {

float pow10f(int p) {
    p = std::clamp(p, -400, 400);
    return static_cast<float>(std::pow(10.0, p));
}

std::string_view next_word(std::string_view& rest) {
    const std::size_t b = rest.find_first_not_of(' ');
    if (b == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(b);
    const std::size_t e = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, e);
    rest.remove_prefix(e);
    return word;
}

enum class Word_Status { Ok, Not_A_Number, Digit_Limits };

Word_Status getnum_word(std::string_view w, float& real, int& integer) {
    for (std::size_t i = 0; i < w.size(); ++i) {
        const char c = w[i];
        if (c == 'E') continue;
        if (c == '+' && i > 0 && w[i - 1] == 'E') continue;
        if (std::string_view("0123456789.-").find(c) == std::string_view::npos)
            return Word_Status::Not_A_Number;
    }
    const bool negative = w[0] == '-';
    const int start = negative ? 2 : 1;
    const std::size_t kpos = w.find('E');
    const std::string_view mant = w.substr(0, kpos == std::string_view::npos ? w.size() : kpos);
    const std::size_t dot = mant.find('.');
    int p = dot != std::string_view::npos ? static_cast<int>(dot + 1) - start - 1
                                          : static_cast<int>(mant.size()) - start;
    float value = 0.0f;
    std::int64_t ivalue = 0;
    for (std::size_t i = static_cast<std::size_t>(start - 1); i < mant.size(); ++i) {
        const char c = mant[i];
        if (c == '.') continue;
        if (c < '0' || c > '9') return Word_Status::Digit_Limits;
        const int d = c - '0';
        value += static_cast<float>(d) * pow10f(p);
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
    const float scale = static_cast<float>(std::pow(10.0, std::min(e, 400)));
    real = eneg ? value / scale : value * scale;
    return Word_Status::Ok;
}

void GETNUM(std::string_view line, std::span<float> vet, std::span<int> ivet, int& iv) {
    Reset_Text_Error();
    iv = 0;
    std::fill(vet.begin(), vet.end(), 0.0f);
    std::fill(ivet.begin(), ivet.end(), 0);
    const std::size_t capacity = std::min(vet.size(), ivet.size());
    const std::string upper = Upper_Case(line);
    std::string_view rest = upper;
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

void Scan_Numbers_Sigma(std::string_view line, std::span<float> value, std::span<float> sigma, int& ic) {
    std::fill(value.begin(), value.end(), 0.0f);
    std::fill(sigma.begin(), sigma.end(), 0.0f);
    ic = 0;
    Reset_Text_Error();
    if (Tessera::len_trim(line) == 0) {
        Err_Text_Tools.set("Blank line");
        return;
    }
    std::size_t cut = line.find('!');
    if (cut == std::string_view::npos) cut = line.find('#');
    std::string_view rest = line.substr(0, cut);
    const std::size_t capacity = std::min(value.size(), sigma.size());
    auto one_number = [](std::string_view piece, float& out) {
        float v[2];
        int iv[2];
        int n = 0;
        GETNUM(piece, v, iv, n);
        out = v[0];
        return n == 1 && !Err_Text_Tools.Err_Flag;
    };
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

} // namespace reference

namespace {

// Texts of numbers as files write them (signs, points, exponents, uncertainties, long digit runs,
// huge exponents) mixed with the characters that make GETNUM fail.
std::string generated_text(std::mt19937& rng) {
    static constexpr std::string_view pieces[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "9",
                                                  "7", ".", ".", "-", "E", "e", "E-", "e+", "E+", "+",
                                                  "(", ")", "(3)", "(12)", " ", " ", "\t", "x", "D",
                                                  "!", "#", "00000", "123456789", "400", "38", "45"};
    std::uniform_int_distribution<int> count(0, 24), pick(0, static_cast<int>(std::size(pieces)) - 1);
    std::string t;
    for (int n = count(rng); n > 0; --n) t += pieces[pick(rng)];
    return t;
}

// A plain or v(s) number in the forms of structure files.
std::string generated_number(std::mt19937& rng) {
    std::uniform_int_distribution<int> digits(0, 12), digit(0, 9), coin(0, 3), exp(0, 60);
    std::string t;
    if (coin(rng) == 0) t += '-';
    for (int n = digits(rng); n > 0; --n) t += static_cast<char>('0' + digit(rng));
    if (coin(rng) != 0) t += '.';
    for (int n = digits(rng); n > 0; --n) t += static_cast<char>('0' + digit(rng));
    if (coin(rng) == 0)
        t += (coin(rng) < 2 ? "E" : "e") + std::string(coin(rng) < 2 ? "-" : "") + std::to_string(exp(rng));
    if (coin(rng) < 2) t += "(" + std::to_string(digit(rng) * 10 + digit(rng)) + ")";
    return t;
}

std::uint32_t bits(float x) {
    std::uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

struct Outcome {
    std::array<std::uint32_t, 6> reals{};
    std::array<int, 6> integers{};
    int count = 0;
    bool failed = false;
    std::string message;
};

template <class Reader> Outcome run_getnum(Reader reader, std::string_view text) {
    Outcome o;
    std::array<float, 6> v;
    std::array<int, 6> iv;
    v.fill(7.0f);
    iv.fill(7);
    reader(text, v, iv, o.count);
    for (std::size_t i = 0; i < v.size(); ++i) o.reals[i] = bits(v[i]);
    o.integers = iv;
    o.failed = Err_Text_Tools.Err_Flag;
    o.message = Err_Text_Tools.Err_Text.str();
    return o;
}

template <class Reader> Outcome run_sigma(Reader reader, std::string_view text) {
    Outcome o;
    std::array<float, 3> v, s;
    v.fill(7.0f);
    s.fill(7.0f);
    reader(text, v, s, o.count);
    for (std::size_t i = 0; i < 3; ++i) {
        o.reals[i] = bits(v[i]);
        o.reals[i + 3] = bits(s[i]);
    }
    o.failed = Err_Text_Tools.Err_Flag;
    o.message = Err_Text_Tools.Err_Text.str();
    return o;
}

void expect_same(const Outcome& a, const Outcome& b, const std::string& text) {
    EXPECT_EQ(a.reals, b.reals) << '"' << text << '"';
    EXPECT_EQ(a.integers, b.integers) << '"' << text << '"';
    EXPECT_EQ(a.count, b.count) << '"' << text << '"';
    EXPECT_EQ(a.failed, b.failed) << '"' << text << '"';
    EXPECT_EQ(a.message, b.message) << '"' << text << '"';
}

} // namespace

TEST(NumberScanningEquivalence, GeneratedTextsReadAsBefore) {
    std::mt19937 rng(20261219);
    int plain_words = 0;
    for (int i = 0; i < 6000; ++i) {
        std::string text = i % 2 ? generated_text(rng) : generated_number(rng) + " " + generated_number(rng);
        expect_same(run_getnum(GETNUM, text), run_getnum(reference::GETNUM, text), text);
        expect_same(run_sigma(Scan_Numbers_Sigma, text),
                    run_sigma(reference::Scan_Numbers_Sigma, text), text);
        // One word at a time: what the one-word reader accepts, the full reader reads the same.
        for (const std::string& word : {text, text.substr(0, text.find(' '))}) {
            float v = 7.0f, s = 7.0f;
            if (!Plain_Value_Sigma(word, v, s)) continue;
            std::array<float, 1> rv, rs;
            int n = 0;
            reference::Scan_Numbers_Sigma(word, rv, rs, n);
            EXPECT_TRUE(n == 1 && !Err_Text_Tools.Err_Flag) << '"' << word << '"';
            EXPECT_EQ(bits(v), bits(rv[0])) << '"' << word << '"';
            EXPECT_EQ(bits(s), bits(rs[0])) << '"' << word << '"';
            ++plain_words;
        }
        if (HasFailure()) return; // one report is enough
    }
    EXPECT_GT(plain_words, 2000); // the one-word reader took its common case
}

TEST(NumberScanningEquivalence, OneWordReaderDeclinesWhatItDoesNotRead) {
    float v = 7.0f, s = 7.0f;
    for (const char* text : {"", " 1.5", "1.5 ", "1.5(3) 2", "1.5(3)x", "1.5(", "1.5()", "(3)", "1e3", "+1",
                             "1.5#", "1.5!", "1-2", "1.2.3", "?"}) {
        EXPECT_FALSE(Plain_Value_Sigma(text, v, s)) << '"' << text << '"';
    }
    EXPECT_EQ(v, 7.0f);
    EXPECT_EQ(s, 7.0f);
    ASSERT_TRUE(Plain_Value_Sigma("-0.0123(45)", v, s));
    EXPECT_FLOAT_EQ(v, -0.0123f); // built digit by digit, so not always the nearest float
    EXPECT_FLOAT_EQ(s, 0.0045f);
    ASSERT_TRUE(Plain_Value_Sigma(".", v, s)); // a lone point is the number 0, as for GETNUM
    EXPECT_EQ(v, 0.0f);
}

TEST(NumberScanningEquivalence, EveryPowerOfTenAndLongMantissas) {
    for (int e = -420; e <= 420; ++e) {
        for (std::string_view m : {"1", "9.999999", "0.000123456789", "-3.402823", "123456789012345"}) {
            std::string text = std::string(m) + "E" + std::to_string(e) + " " + std::string(m) + "(7)";
            expect_same(run_getnum(GETNUM, text), run_getnum(reference::GETNUM, text), text);
            expect_same(run_sigma(Scan_Numbers_Sigma, text),
                        run_sigma(reference::Scan_Numbers_Sigma, text), text);
        }
    }
    // Digits far left and right of the point reach the clamped powers.
    const std::string wide = std::string(450, '9') + "." + std::string(450, '1') + "(5)";
    expect_same(run_getnum(GETNUM, wide), run_getnum(reference::GETNUM, wide), "wide");
    expect_same(run_sigma(Scan_Numbers_Sigma, wide), run_sigma(reference::Scan_Numbers_Sigma, wide), "wide");
}
