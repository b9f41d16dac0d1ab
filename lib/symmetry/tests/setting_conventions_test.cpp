// Changes between the setting conventions of the transform table, and the inverse of an operator.
#include <gtest/gtest.h>

#include <set>

#include "math/fixed_text.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/setting_conventions.hpp"

namespace {

using namespace TSML_Symmetry;

// Exercises Setting_Convention_Change and Inverse_Operator on groups built from their symbols. The
// change works in place: it takes two convention codes, rewrites the operators, texts and lattice
// of the record, and hands back the transformation it applied and its inverse as texts. Success or
// failure is reported through the shared Err_Symmetry, so the tests read its flag or message
// straight after the call that sets it. Where the whole operator list matters, groups are compared
// as sets of operator texts.
SpaceGroup_Type build(std::string_view s) {
    SpaceGroup_Type g;
    Set_SpaceGroup(s, g);
    EXPECT_FALSE(Err_Symmetry.Err_Flag) << s << Err_Symmetry.message();
    return g;
}

// A set makes the comparison independent of operator order, which a change of setting need not
// keep.
std::set<std::string> texts(const SpaceGroup_Type& g) {
    std::set<std::string> s;
    for (const auto& t : g.Op_Texts) s.insert(t.trimmed());
    return s;
}

TEST(SettingConventions, InverseOperator) {
    Rot3 r{}, ir{};
    Vec3f it{};
    // The operator is z+1/4,x,y+1/2. The inverse rotation sends x,y,z to y,z,x, and the inverse
    // translation is minus that rotation applied to (1/4,0,1/2), which gives (0,-1/2,-1/4).
    Inverse_Operator({{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, {0.25f, 0, 0.5f}, ir, it);
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(ir, (Rot3{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}));
    EXPECT_EQ(it, (Vec3f{0, -0.5f, -0.25f}));
    // r is all zeros and so singular. ir still holds the inverse from the first call, so the last
    // check shows that a failure overwrites it with zeros.
    Inverse_Operator(r, {0, 0, 0}, ir, it);
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(Err_Symmetry.message(), "Inversion Matrix Failed");
    EXPECT_EQ(ir, Rot3{});
}

TEST(SettingConventions, ItToMillerLove) {
    // Group 3: ML is z,x,y, which takes -x,y,-z to -x,-y,z.
    SpaceGroup_Type g = build("P 1 2 1");
    std::string applied, inverse;
    Setting_Convention_Change("it", "ml", g, applied, inverse);
    ASSERT_FALSE(Err_Symmetry.Err_Flag) << Err_Symmetry.message();
    // The codes were passed in lower case; the record notes them in capitals.
    EXPECT_EQ(g.Setting_Type.trimmed(), "Changed from IT to ML");
    EXPECT_EQ(texts(g), (std::set<std::string>{"x,y,z", "-x,-y,z"}));
    EXPECT_EQ(Tessera::trim(applied), "z,x,y");
    // If the new axes are x'=z, y'=x, z'=y, then x=y', y=z', z=x', hence y,z,x.
    EXPECT_EQ(Tessera::trim(inverse), "y,z,x");
    // The returned texts are padded with blanks to a fixed width of 35, which is why the other
    // checks trim them.
    EXPECT_EQ(applied.size(), 35u);
}

TEST(SettingConventions, EqualCodesAndUnknownCodes) {
    SpaceGroup_Type g = build("P 1 2 1");
    const SpaceGroup_Type before = g;
    std::string applied, inverse;
    // With equal codes the label is still written, but the operators stay as they are and both
    // transformation texts come back blank.
    Setting_Convention_Change("ML", "ML", g, applied, inverse);
    EXPECT_EQ(g.Setting_Type.trimmed(), "Changed from ML to ML");
    EXPECT_EQ(texts(g), texts(before));
    EXPECT_EQ(Tessera::trim(applied), "");
    EXPECT_EQ(Tessera::trim(inverse), "");

    // An unknown source code: translations to the nearest 1/24 only (0.1 becomes 2/24, 1/3 stays).
    g.Ops[1].Translation = {0.1f, 1.0f / 3.0f, -0.25f};
    Setting_Convention_Change("XY", "IT", g, applied, inverse);
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
    // x/24 + 10 less its integer part, in single precision.
    auto in_cell = [](float x) { return (x / 24.0f + 10.0f) - 10.0f; };
    // -1/4 is -6/24 and moves into the cell as 18/24. Adding and removing 10 costs low-order bits,
    // so 8/24 does not return as exactly 1/3; the expected values go through the same arithmetic
    // to compare equal.
    EXPECT_EQ(g.Ops[1].Translation, (Vec3f{in_cell(2), in_cell(8), in_cell(18)}));
    EXPECT_EQ(g.Op_Texts[1].trimmed(), "-x+1/12,y+1/3,-z+3/4");
    EXPECT_EQ(Tessera::trim(applied), "");
    // Here the two texts differ: the applied one is blank while the inverse reads as the identity.
    EXPECT_EQ(Tessera::trim(inverse), "x,y,z");

    g = before;
    // An unknown target code fails, unlike an unknown source code. The label has already changed
    // by then, but the operators have not, so Setting_Type alone does not prove that a change took
    // place.
    Setting_Convention_Change("IT", "XY", g, applied, inverse);
    EXPECT_EQ(Err_Symmetry.message(), "Inversion Matrix Failed");
    EXPECT_EQ(g.Setting_Type.trimmed(), "Changed from IT to XY");
    EXPECT_EQ(texts(g), texts(before));

    Setting_Convention_Change("  ", "ML", g, applied, inverse);
    EXPECT_EQ(Err_Symmetry.message(), " Blank Option");
    // Space-group numbers end at 230, so 231 is refused even though the operators in the record
    // are still usable.
    g.Number = 231;
    Setting_Convention_Change("IT", "ML", g, applied, inverse);
    EXPECT_EQ(Err_Symmetry.message(), " Space Group Not Defined...");
}

TEST(SettingConventions, TablePathsAgree) {
    // ML to KO directly equals ML to IT followed by IT to KO (determinants +1 or -1).
    for (const char* s : {"P 1 21/c 1", "P 2 2 21", "P 4/n m m:1", "P 63/m m c"}) {
        SpaceGroup_Type ml = build(s);
        std::string a, i;
        Setting_Convention_Change("IT", "ML", ml, a, i);
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << s << Err_Symmetry.message();
        // Both paths need their own copy of the ML record because each change rewrites the record
        // it is given.
        SpaceGroup_Type direct = ml, twice = ml;
        Setting_Convention_Change("ML", "KO", direct, a, i);
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << s << Err_Symmetry.message();
        Setting_Convention_Change("ML", "IT", twice, a, i);
        Setting_Convention_Change("IT", "KO", twice, a, i);
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << s;
        EXPECT_EQ(texts(direct), texts(twice)) << s;
    }
}

TEST(SettingConventions, LatticeTravelsAndLargerCellsAreRefused) {
    // C 1 2 1 into ML (z,x,y): the centring (1/2,1/2,0) becomes (0,1/2,1/2), an A lattice.
    SpaceGroup_Type g = build("C 1 2 1");
    std::string a, i;
    Setting_Convention_Change("IT", "ML", g, a, i);
    ASSERT_FALSE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(g.Lattice_Letter.view(), "A");
    EXPECT_EQ(g.Lattice_Symbol.view(), "mA");
    EXPECT_EQ(g.Bravais_Text.trimmed(), Bravais_Texts[1]);
    // Entry 0 is the null vector, so the centring translation is entry 1.
    EXPECT_EQ(g.Centring_Vectors[1], (Vec3f{0, 0.5f, 0.5f}));
    EXPECT_TRUE(texts(g).count("x,y+1/2,z+1/2"));
    // Its BC transformation z,-x+y,-x-y has determinant 2.
    SpaceGroup_Type c = build("C 1 2 1");
    const SpaceGroup_Type before = c;
    // Expanding along the first row (0,0,1) leaves (-1)(-1) - (1)(-1) = 2, so the new cell would
    // have a different volume. The refusal has to come before the operators or lattice letter are
    // touched, as the checks below show.
    Setting_Convention_Change("IT", "BC", c, a, i);
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(Err_Symmetry.message(), " Transformation with determinant other than +1 or -1");
    EXPECT_EQ(texts(c), texts(before));
    EXPECT_EQ(c.Lattice_Letter.view(), "C");
}

} // namespace
