// GETNUM, Scan_Numbers_Sigma and the one-word reader against the number-word rule worked out in exact
// rational arithmetic (tools/number_scanning/gen_number_cases.py, Python's fractions): every value must
// come out bit for bit the nearest float, with the same counts and error texts, over thousands of
// generated words and every power of ten.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "math/error_states.hpp"
#include "math/number_scanning.hpp"

using namespace TSML_Text_Tools;

namespace {

std::uint32_t bits(float x) {
    std::uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

struct Outcome {
    std::vector<std::uint32_t> reals; // values, then uncertainties for the scans
    std::vector<int> integers;
    int count = 0;
    bool failed = false;
    std::string message;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    out << "count " << o.count << (o.failed ? " failed \"" : " \"") << o.message << "\" bits";
    for (std::uint32_t r : o.reals) out << ' ' << std::hex << r << std::dec;
    for (int i : o.integers) out << ' ' << i;
    return out;
}

// One text with what the exact rule gives for GETNUM (six numbers), Scan_Numbers_Sigma (three) and
// Scan_Numbers_Sigma with arrays of one element.
struct Scan_Case {
    std::string text;
    Outcome getnum, sigma, one;
};

std::vector<std::string> split(const std::string& line, char c) {
    std::vector<std::string> f;
    std::string item;
    std::stringstream in(line);
    while (std::getline(in, item, c)) f.push_back(item);
    if (!line.empty() && line.back() == c) f.emplace_back();
    return f;
}

std::vector<std::uint32_t> hex_bits(const std::string& field) {
    std::vector<std::uint32_t> v;
    for (const std::string& h : split(field, ' ')) v.push_back(static_cast<std::uint32_t>(std::stoul(h, nullptr, 16)));
    return v;
}

std::string unescaped(const std::string& t) {
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\\' && i + 1 < t.size()) {
            out += t[i + 1] == 't' ? '\t' : t[i + 1];
            ++i;
        } else {
            out += t[i];
        }
    }
    return out;
}

const std::vector<Scan_Case>& cases() {
    static const std::vector<Scan_Case> all = [] {
        std::vector<Scan_Case> v;
        std::ifstream in(TESSERA_TEST_DATA "/number_scanning_cases.txt");
        std::map<int, std::string> messages{{0, ""}};
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("m|", 0) == 0) {
                const std::size_t bar = line.find('|', 2);
                messages[std::stoi(line.substr(2, bar - 2))] = line.substr(bar + 1);
                continue;
            }
            const std::vector<std::string> f = split(line, '|');
            if (f.size() != 17) continue;
            auto outcome = [&](std::size_t at, bool with_integers) {
                Outcome o;
                o.count = std::stoi(f[at]);
                o.failed = f[at + 1] == "T";
                o.message = messages.at(std::stoi(f[at + 2]));
                o.reals = hex_bits(f[at + 3]);
                if (with_integers)
                    for (const std::string& i : split(f[at + 4], ' ')) o.integers.push_back(std::stoi(i));
                return o;
            };
            v.push_back({unescaped(f[0]), outcome(2, true), outcome(8, false), outcome(13, false)});
        }
        return v;
    }();
    return all;
}

Outcome run_getnum(std::string_view text) {
    Outcome o;
    std::array<float, 6> v;
    std::array<int, 6> iv;
    v.fill(7.0f);
    iv.fill(7);
    GETNUM(text, v, iv, o.count);
    for (float x : v) o.reals.push_back(bits(x));
    o.integers.assign(iv.begin(), iv.end());
    o.failed = Err_Text_Tools.Err_Flag;
    o.message = Err_Text_Tools.message();
    return o;
}

template <std::size_t N> Outcome run_sigma(std::string_view text) {
    Outcome o;
    std::array<float, N> v, s;
    v.fill(7.0f);
    s.fill(7.0f);
    Scan_Numbers_Sigma(text, v, s, o.count);
    for (float x : v) o.reals.push_back(bits(x));
    for (float x : s) o.reals.push_back(bits(x));
    o.failed = Err_Text_Tools.Err_Flag;
    o.message = Err_Text_Tools.message();
    return o;
}

} // namespace

TEST(NumberScanningEquivalence, TextsReadAsTheExactRuleReadsThem) {
    ASSERT_GT(cases().size(), 15000u);
    int failures = 0;
    for (const Scan_Case& c : cases()) {
        EXPECT_EQ(run_getnum(c.text), c.getnum) << '"' << c.text << '"';
        EXPECT_EQ(run_sigma<3>(c.text), c.sigma) << '"' << c.text << '"';
        EXPECT_EQ(run_sigma<1>(c.text), c.one) << '"' << c.text << '"';
        if (HasFailure() && ++failures > 5) return; // a few reports are enough
    }
}

TEST(NumberScanningEquivalence, OneWordReaderReadsWhatTheFullReaderReads) {
    // What the one-word reader accepts, the full reader reads the same (the exact rule's values).
    int plain_words = 0;
    for (const Scan_Case& c : cases()) {
        float v = 7.0f, s = 7.0f;
        if (!Read_Value_Sigma_Word(c.text, v, s)) continue;
        EXPECT_TRUE(c.one.count == 1 && !c.one.failed) << '"' << c.text << '"';
        ASSERT_EQ(c.one.reals.size(), 2u);
        EXPECT_EQ(bits(v), c.one.reals[0]) << '"' << c.text << '"';
        EXPECT_EQ(bits(s), c.one.reals[1]) << '"' << c.text << '"';
        ++plain_words;
        if (HasFailure()) return;
    }
    EXPECT_GT(plain_words, 2000); // the one-word reader took its common case
}

TEST(NumberScanningEquivalence, OneWordReaderDeclinesWhatItDoesNotRead) {
    float v = 7.0f, s = 7.0f;
    for (const char* text : {"", " 1.5", "1.5 ", "1.5(3) 2", "1.5(3)x", "1.5(", "1.5()", "(3)", "1.5#", "1.5!", "1-2",
                             "1.2.3", "?", ".", "-", "e5", "7.3e", "1.92E+", "3.895E-", "1.5(-3)", "1.5(+3)", "1d", "0x10",
                             "nan", "inf"}) {
        EXPECT_FALSE(Read_Value_Sigma_Word(text, v, s)) << '"' << text << '"';
    }
    EXPECT_EQ(v, 7.0f);
    EXPECT_EQ(s, 7.0f);
    ASSERT_TRUE(Read_Value_Sigma_Word("-0.0123(45)", v, s));
    EXPECT_EQ(v, -0.0123f); // the nearest float of each
    EXPECT_EQ(s, 0.0045f);
    // Exponents, E or D, and the su in units of the last digit shown, the exponent included.
    ASSERT_TRUE(Read_Value_Sigma_Word("1.23E-4(5)", v, s));
    EXPECT_EQ(v, 1.23e-4f);
    EXPECT_EQ(s, 5e-6f);
    ASSERT_TRUE(Read_Value_Sigma_Word("+1.5d-2", v, s));
    EXPECT_EQ(v, 0.015f);
    EXPECT_EQ(s, 0.0f);
}
