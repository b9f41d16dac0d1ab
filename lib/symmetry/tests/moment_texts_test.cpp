// Moment-operator texts, setting-change texts and translation texts.
#include "symmetry/moment_texts.hpp"

#include <gtest/gtest.h>

#include "symmetry/spacegroup.hpp"

using namespace TSML_Symmetry;

namespace {

Rot3 rows(std::array<int, 3> a, std::array<int, 3> b, std::array<int, 3> c) { return Rot3{a, b, c}; }

// One text for the reader with what it must leave behind. The matrix and time inversion are
// expected for failing texts too, because the rows read before an error are kept and the others
// are zero.
struct Moment_Case {
    const char* text;
    // Turns on the determinant test: "u,v,v,+1" has two equal rows, hence determinant 0, and is
    // refused with it but accepted without it.
    bool check;
    Rot3 matrix;
    // 0 marks a last field that is no number, as in "u,v,w,abc".
    int time_inversion;
    const char* error; // empty: no error
};

} // namespace

TEST(MomentTexts, ReadsMomentOperators) {
    const Rot3 id = Identity_Rotation;
    // The field after the last separator is the time inversion, and a comma or a star separates. A
    // moment operator takes no constant: "u,v+1/2,w,+1" stops at the 1 with the row of v already
    // stored and the third row zero.
    const Moment_Case cases[] = {
        {"-u,-v,w,+1", false, rows({-1, 0, 0}, {0, -1, 0}, {0, 0, 1}), 1, ""},
        {"U,V,W,-1", false, id, -1, ""},
        {"msym u,v,w,1", false, id, 1, ""},
        {"DSYM -w,u,v,-1", false, rows({0, 0, -1}, {1, 0, 0}, {0, 1, 0}), -1, ""},
        // no fourth field: the last comma is the one before w, so only two rows are there; the third is
        // not made up from the second
        {"u,v,w", false, rows({1, 0, 0}, {0, 1, 0}, {0, 0, 0}), 0, " Blank operator field u,v,w"},
        {"u,v,+1", false, rows({1, 0, 0}, {0, 1, 0}, {0, 0, 0}), 1, " Blank operator field u,v,+1"},
        {"u+v,v,w,+1", false, rows({1, 1, 0}, {0, 1, 0}, {0, 0, 1}), 1, ""},
        {"u*v*w,-1", false, id, -1, ""},
        {"u,v,w,abc", false, id, 0, ""},
        {"u,v,v,+1", false, rows({1, 0, 0}, {0, 1, 0}, {0, 1, 0}), 1, ""},
        {"u,v,v,+1", true, rows({1, 0, 0}, {0, 1, 0}, {0, 1, 0}), 1, " The above operator is wrong u,v,v,+1"},
        {"-u,-v,-w,+1", true, rows({-1, 0, 0}, {0, -1, 0}, {0, 0, -1}), 1, ""},
        {"u,v,,+1", false, rows({1, 0, 0}, {0, 1, 0}, {0, 0, 0}), 1, " Blank operator field u,v,,+1"},
        {",v,w,+1", false, Rot3{}, 1, " Blank operator field ,v,w,+1"},
        {"uvw", false, Rot3{}, 0, " Blank operator field uvw"},
        {"x,y,z,+1", false, Rot3{}, 1, " Invalid character... x in Sym. Op."},
        {"u,v+1/2,w,+1", false, rows({1, 0, 0}, {0, 1, 0}, {0, 0, 0}), 1, " Invalid character... 1 in Sym. Op."},
        // leading blanks do not let the rows run into the time-inversion field
        {"   u,v,w,+1", false, id, 1, ""},
        {"   u,v,+1", false, rows({1, 0, 0}, {0, 1, 0}, {0, 0, 0}), 1, " Blank operator field    u,v,+1"},
    };
    for (const Moment_Case& c : cases) {
        SCOPED_TRACE(c.text);
        // An error left from before must be cleared by a successful read, so one is planted ahead
        // of each case.
        Err_Symmetry.set("stale");
        // Values that no case expects show that the reader writes all nine elements and the time
        // inversion, even on failure.
        Rot3 m{{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}}};
        int ti = 99;
        Xyz_to_Magnetic_Op(c.text, m, ti, c.check);
        EXPECT_EQ(m, c.matrix);
        EXPECT_EQ(ti, c.time_inversion);
        EXPECT_EQ(Err_Symmetry.Err_Flag, c.error[0] != '\0');
        EXPECT_EQ(Err_Symmetry.message(), std::string(c.error));
    }
}

// Each matrix row is written as one new axis in a, b and c, so the row (-1,1,0) gives -a+b. The
// flag puts the axes before the origin.
TEST(MomentTexts, SettingChangeTexts) {
    EXPECT_EQ(Xyz_Text_From_Matrix(Identity_Rotation, {0, 0, 0}), "(0,0,0; a,b,c)");
    EXPECT_EQ(Xyz_Text_From_Matrix(Identity_Rotation, {0, 0, 0}, true), "(a,b,c; 0,0,0)");
    EXPECT_EQ(Xyz_Text_From_Matrix(Identity_Rotation, {0, 0, 0.5f}), "(0,0,1/2; a,b,c)");
    EXPECT_EQ(Xyz_Text_From_Matrix(Identity_Rotation, {0, 0, 0.5f}, true), "(a,b,c; 0,0,1/2)");
    const Rot3 m = rows({1, 1, 0}, {-1, 1, 0}, {0, 0, 2});
    EXPECT_EQ(Xyz_Text_From_Matrix(m, {0.5f, 0, 0}), "(1/2,0,0; a+b,-a+b,2c)");
    // A row of zeros leaves its field empty, hence the two commas in a row.
    EXPECT_EQ(Xyz_Text_From_Matrix(rows({0, -3, 0}, {0, 0, 0}, {1, 0, -1}), {-0.25f, 1.0f / 3, 0}, true),
              "(-3b,,a-c; -1/4,1/3,0)");
    // 1000 does not fit the three-column integer field, so stars take its place and the letter
    // still follows.
    EXPECT_EQ(Xyz_Text_From_Matrix(rows({1000, 0, 0}, {0, 1, 0}, {0, 0, 1}), {0, 0, 0}), "(0,0,0; ***a,b,c)");

    // This form keeps the length of the caller's string: 12 characters hold the text up to "a+"
    // and the rest is cut.
    std::string text(12, '#');
    Xyz_Text_From_Matrix(m, {0.5f, 0, 0}, text);
    EXPECT_EQ(text, "(1/2,0,0; a+");
}

// A positive component carries a blank where the minus sign would stand, and a zero is written
// bare without it.
TEST(MomentTexts, TranslationTexts) {
    EXPECT_EQ(Translation_Text({0, 0.5f, 0.25f}), "(0, 1/2, 1/4)");
    EXPECT_EQ(Translation_Text({0.5f, 0, 0}), "( 1/2,0,0)");
    EXPECT_EQ(Translation_Text({-0.5f, 1.0f / 3, 0}), "(-1/2, 1/3,0)");
    EXPECT_EQ(Translation_Text({1, -2, 0}), "( 1,-2,0)");
    // The string form sets the length itself here: an empty string comes back with the whole text.
    std::string text;
    Translation_Text({0, 0, 0}, text);
    EXPECT_EQ(text, "(0,0,0)");
}
