// Symmetry codes _n.klm: writing, reading, the round trip and codes that do not read.
#include <gtest/gtest.h>

#include "symmetry/site_codes.hpp"
#include "symmetry/spacegroup.hpp"

using namespace TSML_Symmetry;

// Checks the two directions of the symmetry code, an operator number followed by three
// lattice-translation digits. Get_Symmetry_Code builds the text and Read_Symmetry_Code recovers
// number and translation, reporting bad text through Err_Symmetry. Tables of cases cover the
// edges, and a loop ties both directions together.
TEST(SymmetryCode, Write) {
    struct Case { int n; Vec3f t; const char* code; };
    // Each digit is 5 plus the rounded translation: (0.4,-0.6,0) gives 5, 4, 5. Only 0 to 9 fit,
    // so translations outside -5 to 4 print a star, as do numbers above 999.
    const Case cases[] = {{2, {0, 0, 1}, "_2.556"},     {2, {0, 0, 0}, "_2"},        {1, {0, 0, 0}, ""},
                          {1, {-1, 0, 0}, "_1.455"},    {0, {1, 0, 0}, ""},          {12, {0.4f, -0.6f, 0}, "_12.545"},
                          {1000, {0, 0, 0}, "_***"},    {3, {5, -6, 0}, "_3.**5"},   {999, {4, -5, 0}, "_999.905"},
                          {7, {1e30f, 0, 0}, "_7.*55"}};
    for (const Case& c : cases) EXPECT_EQ(Get_Symmetry_Code(c.n, c.t), c.code) << c.code;
}

TEST(SymmetryCode, Read) {
    struct Case { const char* code; int n; Vec3f t; };
    // Text before the underscore is skipped, the underscore itself may be missing, and a blank
    // code means operator 1 without translation.
    const Case cases[] = {{"_2.556", 2, {0, 0, 1}}, {"O1_3.465", 3, {-1, 1, 0}}, {"3.555", 3, {0, 0, 0}},
                          {"_7", 7, {0, 0, 0}},     {"   ", 1, {0, 0, 0}},       {"  _12.545  ", 12, {0, -1, 0}}};
    for (const Case& c : cases) {
        int n = -1;
        Vec3f t{9, 9, 9};
        Reset_Symmetry_Error();
        Read_Symmetry_Code(c.code, n, t);
        EXPECT_EQ(n, c.n) << c.code;
        EXPECT_EQ(t, c.t) << c.code;
        EXPECT_FALSE(Err_Symmetry.Err_Flag) << c.code;
    }
}

TEST(SymmetryCode, UnreadableFieldsGiveTheIdentity) {
    for (const char* code : {"O1", "_x.556", "_2.5a6", "_.556", "C12_", "_99999999999"}) {
        // The starting values are impossible results, so the checks prove that the call wrote the
        // identity.
        int n = -1;
        Vec3f t{9, 9, 9};
        Reset_Symmetry_Error();
        Read_Symmetry_Code(code, n, t);
        EXPECT_EQ(n, 1) << code;
        EXPECT_EQ(t, (Vec3f{0, 0, 0})) << code;
        EXPECT_EQ(Err_Symmetry.message(), std::string(" Wrong symmetry code: ") + code);
    }
}

TEST(SymmetryCode, RoundTrip) {
    // The numbers sit at the changes from one to two to three digits.
    for (int n : {1, 2, 9, 10, 99, 100, 999})
        for (int a = -5; a <= 4; ++a)
            for (int b = -5; b <= 4; b += 3)
                for (int c = -5; c <= 4; c += 9) {
                    const Vec3f t{float(a), float(b), float(c)};
                    int m = 0;
                    Vec3f u{};
                    Read_Symmetry_Code(Get_Symmetry_Code(n, t), m, u);
                    EXPECT_EQ(m, n);
                    EXPECT_EQ(u, t);
                }
}
