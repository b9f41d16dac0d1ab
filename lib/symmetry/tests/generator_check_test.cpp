// The generator check: validity of the rotation part and the kind texts.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "symmetry/generator_check.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/spacegroup.hpp"

using namespace TSML_Symmetry;

TEST(CheckGenerator, ValidGeneratorsAndKinds) {
    struct Case { const char* text; const char* kind; };
    const Case cases[] = {
        {"-x,-y,-z", "-1"},        {"x,y,-z", "m or g"},          {"-y,x-y,z", "3 or 31/32"},
        {"-x+1/2,y+1/2,-z", "2 or 21"}, {"-x,y,-z", "2 or 21"},   {"1/2-x,y,z", "m or g"},
        {"x,y,z", "1"},            {"x-y,x,z+1/6", "6 or 61,62,..."}, {"-y,x,z+1/4", "4 or 41,42..."},
        {"y,-x,-z", "-4"},         {"-x+y,-x,-z", "-6"},          {"y,-x+y,-z", "-3"},
        {" -X + 1/2 , Y , -Z ", "2 or 21"},
    };
    for (const Case& c : cases) {
        bool valid = false;
        std::string kind;
        Check_Generator(c.text, valid, &kind);
        EXPECT_TRUE(valid) << c.text << ": " << Err_Symmetry.message();
        EXPECT_FALSE(Err_Symmetry.Err_Flag);
        EXPECT_EQ(kind, std::string(c.kind) + "  [undet. loc.]") << c.text;
    }
}

TEST(CheckGenerator, Failures) {
    const std::string det = "The matrix corresponding to a generator has a determinant with absolute value different of 1.0";
    struct Case { const char* text; std::string message; };
    const Case cases[] = {{"2x,y,z", det}, {"x,y", det}, {"", det}, {"x/2,y,z", "The matrix corresponding to a generator has non-integer values!"}};
    for (const Case& c : cases) {
        bool valid = true;
        Check_Generator(c.text, valid);
        EXPECT_FALSE(valid) << c.text;
        EXPECT_EQ(Err_Symmetry.message(), c.message) << c.text;
    }
    // The kind is written before the validity test; an unknown pair leaves the caller's text.
    bool valid = true;
    std::string kind(30, ' ');
    kind.replace(0, 3, "old");
    Check_Generator("2x,y,z", valid, &kind);
    EXPECT_EQ(kind, "old  [undet. loc.]            ");
}

// The plain texts of operator lists are checked without the general reader: the verdict and the
// message are those of the full reading, which the form naming the kind always uses.
TEST(CheckGenerator, PlainTextsGetTheVerdictOfTheFullReading) {
    const std::vector<std::string> texts{
        "x,y,z",         "-y,x-y,z+1/3",   "1/4-z,3/4+x,1/2+y", "X, -Y , Z+1/2", "-x+1/2,y+1/2,-z",
        "x+y,y,z",       "x,x,z",          "x,y",               "x,y,z,x",       "x+1/2+1/4,y,z",
        "x-1/2,-y,z",    "+x,+y,+z",       "2x,y,z",            "x/2,y,z",       "x+0.5,y,z",
        "-x,-y,-z",      "y,z,x",          "x,y,1/2",           "x++y,y,z",      "x+1/2-y,y,z",
        "1/2,y,z",       "x,,z",           "",                  "x+x,y,z",       "-z,-x+y,1/4+y",
    };
    for (const std::string& t : texts) {
        bool plain = false, full = false;
        Check_Generator(t, plain);
        const std::string message = Err_Symmetry.message();
        std::string kind;
        Check_Generator(t, full, &kind);
        EXPECT_EQ(plain, full) << t;
        EXPECT_EQ(message, Err_Symmetry.message()) << t;
    }
}

// A listed operator read with its check in one pass: where the one-pass reading takes a text, the
// operator is Xyz_to_Op's to the bit and the generator check finds it valid; it leaves to them every
// text the two might read otherwise (blanks, repeated signs or letters, coefficients, decimals, a
// constant alone or between letters, a fourth field, a zero denominator, a singular rotation).
TEST(ReadPlainGenerator, TakesOnlyTextsXyzToOpAndTheCheckReadAlike) {
    struct Case {
        const char* text;
        bool plain;
    };
    const Case cases[] = {
        {"x,y,z", true},           {"-y,x-y,z+1/3", true},      {"1/4-z,3/4+x,1/2+y", true},
        {"-x+1/2,y+1/2,-z", true}, {"X,-Y,Z+1/2", true},        {"+x,+y,+z", true},
        {"x-1/2,-y,z", true},      {"-z,-x+y,1/4+y", true},     {"x,y,z+11/12", true},     
        {"x,y,z-0", true},         {"x+y,y,z", true},           {"X, -Y , Z+1/2", false},
        {"x,y,z ", false},         {"--x,y,z", false},          {"x++y,y,z", false},
        {"xy,y,z", false},         {"x+x,y,z", false},          {"2x,y,z", false},
        {"x/2,y,z", false},        {"x+0.5,y,z", false},        {"1/2,y,z", false},
        {"x+1/2+y,y,z", false},    {"x+1/2+1/4,y,z", false},    {"x,y,z,", false},
        {"x,y,z,x", false},        {"x,y", false},              {"x,,z", false},
        {"", false},               {"x+1/0,y,z", false},        {"x+1/05,y,z", false},
        {"x,x,z", false},          {"x-y,x+y,z", false},        {"x*,y,z", false},
        {"x,y,z+99999999999999999999999999999999999999999", false},
    };
    for (const Case& c : cases) {
        Rot3 r{};
        Vec3f t{};
        Err_Symmetry.set("kept");
        EXPECT_EQ(Read_Plain_Generator(c.text, r, t), c.plain) << c.text;
        EXPECT_EQ(Err_Symmetry.message(), "kept") << c.text;
        Reset_Symmetry_Error();
        if (!c.plain) continue;
        Rot3 xr{};
        Vec3f xt{};
        Xyz_to_Op(c.text, 1, xr, xt);
        EXPECT_FALSE(Err_Symmetry.Err_Flag) << c.text;
        EXPECT_EQ(r, xr) << c.text;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(std::bit_cast<std::uint32_t>(t[i]), std::bit_cast<std::uint32_t>(xt[i])) << c.text;
        bool valid = false;
        Check_Generator(c.text, valid);
        EXPECT_TRUE(valid) << c.text;
    }
}
