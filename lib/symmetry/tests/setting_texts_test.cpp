// Transformation texts of a change of setting and generator symbols of generator lists.
#include <gtest/gtest.h>

#include "math/fixed_text.hpp"
#include "symmetry/setting_texts.hpp"

namespace {

using namespace TSML_Symmetry;

// Checks two routines that write into a caller's fixed-width string: one describes a change of
// axes and origin, the other condenses a generator list into a short symbol. The small wrappers
// supply a blank buffer, make the call and trim the padding, so the tests can compare plain texts.
std::string transformation(const Mat3f& m, const Vec3f& o, std::optional<std::string_view> c = std::nullopt) {
    std::string t(120, ' ');
    Setting_Transformation_Text(m, o, t, c);
    return Tessera::trim(t);
}

TEST(SettingTexts, TransformationTexts) {
    const Mat3f id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    EXPECT_EQ(transformation(id, {0, 0, 0}), "a'=a, b'=b, c'=c  -> Origin: (0,0,0)");
    // Read by rows, (1,-1,0) gives a-b. Read by columns, the first column (1,1,0) gives a+b and
    // the second (-1,1,0) gives -a+b.
    const Mat3f m{{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}};
    EXPECT_EQ(transformation(m, {0, 0, 0.5f}), "a'=a-b, b'=a+b, c'=c  -> Origin: (0,0,1/2)");
    // By columns with "it" (either case of both letters only).
    EXPECT_EQ(transformation(m, {0, 0, 0}, "it"), "a'=a+b, b'=-a+b, c'=c  -> Origin: (0,0,0)");
    EXPECT_EQ(transformation(m, {0, 0, 0}, "IT"), transformation(m, {0, 0, 0}, "it"));
    EXPECT_EQ(transformation(m, {0, 0, 0}, "It"), transformation(m, {0, 0, 0}));
    // Numerators go before the axis letter and denominators after it, with a numerator of 1 left
    // out: 2/3 becomes 2b/3 and 1/2 becomes a/2. A row of zeros is written as 0.
    const Mat3f f{{{0.5f, 0.5f, 0}, {-1.0f / 3, 2.0f / 3, 11.0f / 12}, {0, 0, 0}}};
    EXPECT_EQ(transformation(f, {0.25f, 0, 0}), "a'=a/2+b/2, b'=-a/3+2b/3+11c/12, c'=0  -> Origin: (1/4,0,0)");
    const Mat3f g{{{2, 0, -1}, {0, -1, 0}, {-1, 0, -2}}};
    EXPECT_EQ(transformation(g, {0, 0, 0}), "a'=2a-c, b'=-b, c'=-a-2c  -> Origin: (0,0,0)");
}

std::string generator_symbol(std::vector<std::string> texts) {
    std::string s(90, ' ');
    Generator_Symbol_Text(texts, static_cast<int>(texts.size()), s);
    return Tessera::trim(s);
}

TEST(SettingTexts, GeneratorSymbols) {
    // The bracket holds the position of the centre, not the translation: x and 1/2-x coincide at
    // x=1/4.
    EXPECT_EQ(generator_symbol({"P", "-x+1/2,-y+1/2,-z+1/2"}), "P -1(1/4,1/4,1/4)");
    EXPECT_EQ(generator_symbol({"-C"}), "-C");
    EXPECT_EQ(generator_symbol({"-C", "-x,-y,-z"}), "-C");
    // An inversion at the origin becomes the minus sign of the lattice token and is not listed as
    // a generator; a token that already has the sign does not get a second one.
    EXPECT_EQ(generator_symbol({"C", "-x,-y,-z"}), "-C");
    EXPECT_EQ(generator_symbol({"P", "-x,y,-z", "x,-y,z", "-y,x,z", "-y,x,z+1/4"}), "P 2 m 4 4(0,0,1/4)");
    // Only the part of the translation along the twofold axis y is shown; the 1/2 in z merely
    // moves the axis.
    EXPECT_EQ(generator_symbol({"-P", "-x,y+1/2,-z+1/2"}), "-P 2(0,1/2,0)");
    // Without a lattice token the pure translations name the lattice.
    EXPECT_EQ(generator_symbol({"x+1/2,y+1/2,z", "-x,-y,z"}), "C 2");
    EXPECT_EQ(generator_symbol({"-x,-y,-z", "-x,-y,z"}), "-P 2");
    EXPECT_EQ(generator_symbol({}), "P");
    EXPECT_EQ(generator_symbol({"P", "-x,-y,z+1/2"}), "P 2(0,0,1/2)");
}

} // namespace
