// One table of number words through every reader of numbers: the checked field, the list read, the
// scanners (GETNUM and the v(s) scan) and the formatted read (the list and formatted reads as they read by
// default). Each word gives every reader the same float or the same refusal. The floats are C's strtof on the word (the D exponent written as E), checked against
// numpy.float32 of the same text: both give the bits below.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "math/error_states.hpp"
#include "math/fortran_read.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"

namespace {

struct Word_Case {
    const char* word;
    std::optional<std::uint32_t> bits; // none: refused
};

const Word_Case word_cases[] = {
    {"0.18820", 0x3e40b780u},     // strtof("0.18820"): the nearest float, 0.188199997
    {"-0.0627600", 0xbd808851u},  // strtof: -0.0627600029
    {"1.5D-2", 0x3c75c28fu},      // strtof("1.5e-2"): a D exponent is an E exponent
    {"1d3", 0x447a0000u},         // strtof("1e3")
    {"+.5", 0x3f000000u},         // strtof: 0.5
    {"5.", 0x40a00000u},          // strtof: 5
    {"1e-46", 0x00000000u},       // strtof: below the smallest float, 0
    {"7.3e", std::nullopt},       // cut after the exponent letter: never its mantissa
    {"1.92E+", std::nullopt},
    {"3.895E-", std::nullopt},
    {"nan", std::nullopt},        // no finite number
    {"-inf", std::nullopt},
    {"1e39", std::nullopt},       // beyond single precision
    {"0.9O", std::nullopt},       // a letter O for a zero
    {"1,5", std::nullopt},        // a decimal comma
    {"1.5-2", std::nullopt},      // Fortran's exponent without its letter: not a word of the rule
};

// What each reader made of a word: the bits of the float, or none when it refused the word.
std::optional<std::uint32_t> field_reader(const char* w) {
    float v = 0.0f;
    if (!TSML_Text_Tools::Read_Number_Field(w, v)) return std::nullopt;
    return std::bit_cast<std::uint32_t>(v);
}

std::optional<std::uint32_t> list_reader(const char* w) {
    float v = 0.0f;
    int after = 0; // the word is followed by another item, as in a line of a user's file
    if (!Tessera::read_list(std::string(w) + " 7", {&v, &after}).ok() || after != 7) return std::nullopt;
    return std::bit_cast<std::uint32_t>(v);
}

std::optional<std::uint32_t> sigma_scanner(const char* w) {
    std::array<float, 4> v{}, s{};
    int n = 0;
    TSML_Text_Tools::Scan_Numbers_Sigma(std::string("2(1) ") + w + " 7", v, s, n);
    if (TSML_Text_Tools::Err_Text_Tools.Err_Flag) {
        EXPECT_EQ(n, 1) << w;
        return std::nullopt;
    }
    EXPECT_EQ(n, 3) << w;
    EXPECT_EQ(s[1], 0.0f) << w;
    return std::bit_cast<std::uint32_t>(v[1]);
}

std::optional<std::uint32_t> scanner(const char* w) {
    std::array<float, 4> v{};
    std::array<int, 4> iv{};
    int n = 0;
    const std::string line = std::string("2 ") + w + " 7";
    TSML_Text_Tools::GETNUM(line, v, iv, n);
    const bool refused = TSML_Text_Tools::Err_Text_Tools.Err_Flag;
    const auto bad = TSML_Text_Tools::First_Non_Number(line);
    // the scan and its refusal agree: it stops at the word that First_Non_Number names
    EXPECT_EQ(refused, bad.place == 2) << w;
    if (refused) {
        EXPECT_EQ(n, 1) << w;
        EXPECT_EQ(bad.text, w);
        return std::nullopt;
    }
    EXPECT_EQ(n, 3) << w;
    return std::bit_cast<std::uint32_t>(v[1]);
}

std::optional<std::uint32_t> formatted_reader(const char* w) {
    float v = 0.0f;
    int after = 0;
    std::string record(12, ' ');
    const std::string word(w);
    record.replace(12 - word.size(), word.size(), word); // right-justified in an F12.0 field
    if (!Tessera::read_format(record + "    7", "(f12.0,i5)", {&v, &after}).ok() || after != 7) return std::nullopt;
    return std::bit_cast<std::uint32_t>(v);
}

} // namespace

TEST(NumberWords, EveryReaderReadsOrRefusesAWordAlike) {
    const struct {
        const char* name;
        std::optional<std::uint32_t> (*read)(const char*);
    } readers[] = {{"checked field", field_reader},
                   {"list read", list_reader},
                   {"GETNUM", scanner},
                   {"v(s) scan", sigma_scanner},
                   {"formatted read", formatted_reader}};
    for (const Word_Case& c : word_cases)
        for (const auto& r : readers) {
            const auto got = r.read(c.word);
            if (c.bits) {
                ASSERT_TRUE(got.has_value()) << r.name << " refuses \"" << c.word << '"';
                EXPECT_EQ(*got, *c.bits) << r.name << " \"" << c.word << '"';
            } else {
                EXPECT_FALSE(got.has_value()) << r.name << " reads \"" << c.word << "\" as " << std::bit_cast<float>(*got);
            }
        }
}

// The program's own texts may hold the values the users' words may not: the non-finite read takes them as
// gfortran does. A double target takes what a float cannot hold.
TEST(NumberWords, NonFiniteValuesOnlyWhenAskedFor) {
    float v = 0.0f;
    ASSERT_TRUE(Tessera::read_list("-inf", {&v}, Tessera::Reals::non_finite).ok());
    EXPECT_TRUE(std::isinf(v) && v < 0);
    ASSERT_TRUE(Tessera::read_list("1e39", {&v}, Tessera::Reals::non_finite).ok());
    EXPECT_TRUE(std::isinf(v) && v > 0);
    ASSERT_TRUE(Tessera::read_format("       NaN", "(f10.0)", {&v}, Tessera::Reals::non_finite).ok());
    EXPECT_TRUE(std::isnan(v));
    double d = 0.0;
    ASSERT_TRUE(Tessera::read_list("1e39", {&d}, Tessera::Reals::finite).ok());
    EXPECT_EQ(d, 1e39);
    const auto st = Tessera::read_list("1 1e39", {&d, &v}, Tessera::Reals::finite);
    EXPECT_EQ(st.iostat, 5010);
    EXPECT_NE(st.message.find("item 2"), std::string::npos) << st.message;
    EXPECT_NE(st.message.find("beyond the range"), std::string::npos) << st.message;
    // The refusal tells a value that is not finite from a word that is no number, for the caller's message.
    const struct {
        const char* text;
        bool not_finite;
    } refusals[] = {{"1 1e39", true}, {"1 -Inf", true}, {"1 NaN", true}, {"1 0.9O", false}, {"1 1.5-2", false}};
    for (const auto& r : refusals) {
        const auto s = Tessera::read_list(r.text, {&d, &v});
        EXPECT_EQ(s.iostat, 5010) << r.text;
        EXPECT_EQ(s.not_finite, r.not_finite) << r.text;
    }
    for (const char* field : {"       NaN", "    1.0E40", "  Infinity", "   0.1882O"}) {
        const auto s = Tessera::read_format(field, "(f10.0)", {&v});
        EXPECT_EQ(s.iostat, 5010) << field;
        EXPECT_EQ(s.not_finite, std::string(field).find('O') == std::string::npos) << field;
    }
    // Implied decimals and the scale factor move the point of a finite word, as gfortran does.
    ASSERT_TRUE(Tessera::read_format("   18820", "(f8.5)", {&v}, Tessera::Reals::finite).ok());
    EXPECT_EQ(v, 0.18820f);
    ASSERT_TRUE(Tessera::read_format("  1.5", "(1p,f5.0)", {&v}, Tessera::Reals::finite).ok());
    EXPECT_EQ(v, 0.15f);
    ASSERT_TRUE(Tessera::read_format("    .", "(f5.0)", {&v}, Tessera::Reals::finite).ok()); // a lone point reads 0, as gfortran reads it
    EXPECT_EQ(v, 0.0f);
}
