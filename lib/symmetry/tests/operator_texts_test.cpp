// Operator texts: the reader (fields, coefficients, constants, failures), the two writers and products.
#include <gtest/gtest.h>

#include "symmetry/operator_texts.hpp"

#include <array>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fraction_texts.hpp"
#include "math/text_basics.hpp"
#include "math/tolerance.hpp"
#include "symmetry/spacegroup.hpp"

using namespace TSML_Symmetry;

namespace {
struct Read {
    Rot3 r{};
    Vec3f t{};
};
Read read(std::string_view s, bool check = true) {
    Read x;
    Xyz_to_Op(s, 1, x.r, x.t, check);
    return x;
}
} // namespace

TEST(XyzToOp, AcceptedForms) {
    struct Case { const char* text; Rot3 r; Vec3f t; };
    const Case cases[] = {
        {"x,y,z", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
        {"-x+y,-x,z+1/3", {{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, {0, 0, 1.0f / 3.0f}},
        {"X, Y , -Z", {{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {0, 0, 0}},
        {"1/2+x,y,z", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.5f, 0, 0}},
        {"x,y,z+0.25", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0.25f}},
        {"x,y,z+.25", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0.25f}},
        {"2x,y,z", {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
        {"2 x,y,z", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {2, 0, 0}},
        {"12x,y,z", {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {1, 0, 0}},
        {"-x+1/2,y,z", {{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.5f, 0, 0}},
        {"1/2-x,y,z", {{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.5f, 0, 0}},
        {"x-0.25,y-1/2,z+3/2", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {-0.25f, -0.5f, 1.5f}},
        {"x,y,z,+1", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
        {"x*y*z", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
        // Whole denominators: twelfths as Op_to_Xyz writes them.
        {"x+1/12,y+11/12,z-5/24", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {1.0f / 12.0f, 11.0f / 12.0f, -5.0f / 24.0f}},
        // A constant keeps the sign in force at its first digit.
        {"1/2-2x,y,z", {{{-2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.5f, 0, 0}},
        // A denominator ends at the next sign; later digits divide again, as single digits always did.
        {"x+1/2+1/4,y,z", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.125f, 0, 0}},
    };
    for (const Case& c : cases) {
        const Read x = read(c.text);
        EXPECT_FALSE(Err_Symmetry.Err_Flag) << c.text << ": " << Err_Symmetry.message();
        EXPECT_EQ(x.r, c.r) << c.text;
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(x.t[i], c.t[i]) << c.text << " " << i;
    }
}

TEST(XyzToOp, StartPositionAndOptionalTranslation) {
    Rot3 r{};
    Xyz_to_Op("SYMM -x,y+1/2,-z", 6, r);
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(r, (Rot3{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}));
}

TEST(XyzToOp, Failures) {
    struct Case { const char* text; const char* message; };
    const Case cases[] = {
        {"x,y", " Blank operator field"},
        {"", " Blank operator field"},
        {"x,,z", " Blank operator field"},
        {"x,   ,z", " Blank operator field"},
        {"x,a,z", " Invalid character... a in operator string"},
        {"x;y;z", " Invalid character... ; in operator string"},
        {"(x,y,z)", " Invalid character... ( in operator string"},
        {"x,x,z", " The above operator is wrong: x,x,z"},
        {"x+1/0,y,z", " The above operator is wrong: x+1/0,y,z"},
    };
    for (const Case& c : cases) {
        read(c.text);
        EXPECT_TRUE(Err_Symmetry.Err_Flag) << c.text;
        EXPECT_EQ(Err_Symmetry.message(), c.message) << c.text;
    }
    // The message carries the whole text, trailing blanks included (then cut at 150).
    read("x,x,z   ");
    EXPECT_EQ(Err_Symmetry.Err_Text.str().substr(0, 38), " The above operator is wrong: x,x,z   ");
    // A huge constant is refused rather than read as infinity.
    read("x+" + std::string(60, '9') + ",y,z");
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
}

TEST(XyzToOp, DeterminantCheckCanBeSwitchedOff) {
    const Read a = read("x,1/4,z", false);
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(a.r, (Rot3{{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}}));
    EXPECT_FLOAT_EQ(a.t[1], 0.25f);
    read("x,1/4,z");
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
    read("x,x,z", false);
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
    read("2x,y,z");
    EXPECT_FALSE(Err_Symmetry.Err_Flag); // determinant 2 is accepted
}

TEST(OpToXyz, Texts) {
    struct Case { Rot3 r; Vec3f t; const char* text; };
    const Rot3 E = Identity_Rotation;
    const Case cases[] = {
        {E, {0, 0, 0.00019f}, "x,y,z"},
        {E, {0, 0, 0.5f}, "x,y,z+1/2"},
        {{{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, {0, 0, 1.0f / 3.0f}, "-x+y,-x,z+1/3"},
        {E, {-0.5f, 1.0f, 0}, "x-1/2,y+1,z"},
        {{{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.5f, 0, 0}, "1/2,y,z"},
        {{{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}}, {0, 0, 0}, "x,,z"},
        {{{{2, 0, 0}, {0, -2, 0}, {0, 0, 1}}}, {0, 0, -0.25f}, "2x,-2y,z-1/4"},
        {{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}}, {1.0f / 12.0f, 11.0f / 12.0f, 0}, "x+y+1/12,y+11/12,z"},
    };
    for (const Case& c : cases) EXPECT_EQ(Op_to_Xyz(c.r, c.t), c.text);
    std::string fixed(8, '#');
    Op_to_Xyz(E, {0.5f, 0, 0}, fixed);
    EXPECT_EQ(fixed, "x+1/2,y,");
    std::string wide(12, '#');
    Op_to_Xyz(E, {0, 0, 0}, wide);
    EXPECT_EQ(wide, "x,y,z       ");
}

TEST(OpToXyz, ReadsBackEveryTwelfth) {
    // The texts travel in control files: every translation in twelfths reads back as written.
    for (int k = -12; k <= 24; ++k) {
        const Vec3f t{float(k) / 12.0f, float(k) / 24.0f, 0};
        const Rot3 r{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
        const std::string s = Op_to_Xyz(r, t);
        const Read x = read(s);
        EXPECT_FALSE(Err_Symmetry.Err_Flag) << s;
        EXPECT_EQ(x.r, r) << s;
        EXPECT_NEAR(x.t[0], t[0], 1e-6f) << s;
        EXPECT_NEAR(x.t[1], t[1], 1e-6f) << s;
    }
}

TEST(MatrixToXyzText, Texts) {
    struct Case { Mat3f m; Vec3f v; const char* text; };
    const Case cases[] = {
        {{{{0.5f, 0, 0}, {-1, 1, 0}, {11.0f / 12.0f, 0, 0}}}, {0, 0, 0}, "x/2,-x+y,11x/12"},
        {{{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {0.25f, 0, -0.5f}, "1/4,0,-1/2"},
        {{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {0, 0, 0.25f}, "x-y,x,z+1/4"},
        {{{{1, 0, 0}, {0.5f, 0, 0}, {0, 0, 0}}}, {0, 0, 0.25f}, "x,x/2,1/4"},
        {{{{2.0f / 3.0f, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {0, 0.5f, 0}, "2x/3,1/2,0"},
        {{{{-0.25f, 0, 0}, {0, 1.0f / 3.0f, 1.5f}, {0, 2, 1}}}, {0, 0, 0}, "-x/4,y/3+3z/2,2y+z"},
    };
    for (const Case& c : cases) EXPECT_EQ(Matrix_To_Xyz_Text(c.m, c.v), c.text);
}

TEST(XyzProduct, FoldsUnlessToldNot) {
    std::string r;
    Xyz_Product("x,y,z", "x,y,z+3/2", r);
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(Tessera::trim(r), "x,y,z+1/2");
    Xyz_Product("-x,-y,-z", "x+1/2,y,z", r);
    EXPECT_EQ(Tessera::trim(r), "-x+1/2,-y,-z");
    Xyz_Product("-x,-y,-z", "x+1/2,y,z", r, false);
    EXPECT_EQ(Tessera::trim(r), "-x-1/2,-y,-z");
    // The result is never cut to the length of the first text.
    r.clear();
    Xyz_Product("x,y,z", "-y,x-y,z+1/3", r);
    EXPECT_EQ(r, "-y,x-y,z+1/3");
    std::string shortest;
    Xyz_Product("x,y,z", "x,y,z", shortest);
    EXPECT_EQ(shortest, "x,y,z");
}

TEST(XyzProduct, ReportsTheFirstUnreadableText) {
    std::string r = "unchanged";
    Xyz_Product("x,q,z", "x,y,z", r);
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(Err_Symmetry.message(), " Invalid character... q in operator string");
    EXPECT_EQ(r, "unchanged");
    Xyz_Product("x,y,z", "x,y", r);
    EXPECT_EQ(Err_Symmetry.message(), " Blank operator field");
    EXPECT_EQ(r, "unchanged");
}

namespace {
// cctbx writes a coefficient other than 1 before its letter with a star ("2*x", "1/2*x", "-3/4*z"); the
// library writes "2x", "x/2", "-3z/4". Nothing else of the two notations differs.
std::string library_notation(const std::string& cctbx_text) {
    static const std::regex fraction(R"((\d+)/(\d+)\*([xyz]))");
    static const std::regex whole(R"((\d+)\*([xyz]))");
    std::string out;
    auto begin = std::sregex_iterator(cctbx_text.begin(), cctbx_text.end(), fraction);
    std::size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        out += cctbx_text.substr(last, static_cast<std::size_t>(m.position(0)) - last);
        out += (m[1] == "1" ? std::string() : m[1].str()) + m[3].str() + "/" + m[2].str();
        last = static_cast<std::size_t>(m.position(0) + m.length(0));
    }
    out += cctbx_text.substr(last);
    return std::regex_replace(out, whole, "$1$2");
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string item; std::getline(in, item, '|');) f.push_back(item);
    return f;
}

template <std::size_t N> std::array<int, N> integers(const std::string& text) {
    std::array<int, N> v{};
    std::stringstream in(text);
    for (int& x : v) in >> x;
    return v;
}
} // namespace

// Expected texts from cctbx's rt_mx.as_xyz() (tools/operator_texts/gen_operator_texts.py): every operator
// of the tabulated settings of the 230 groups, integer rotations with large elements and translations
// beyond the cell, and rational matrices in twelfths, under three tolerances. Elements beyond the three
// columns of the integer field and fractions beyond 24/24 (written as stars and decimals) are no cases:
// cctbx writes them otherwise.
TEST(OperatorTexts, TextsAsCctbxWritesThem) {
    std::ifstream in(TESSERA_TEST_DATA "/operator_texts_cctbx.txt");
    ASSERT_TRUE(in) << "operator_texts_cctbx.txt";
    std::vector<std::vector<std::string>> cases;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) cases.push_back(fields(line));
    ASSERT_GT(cases.size(), 4000u);
    // The library tolerance steers the fraction search; any tolerance that finds twelfths and
    // twenty-fourths writes them as cctbx does.
    for (float tolerance : {1.0e-5f, 2.0e-4f, 1.0e-3f}) {
        TSML_Maths::Set_Tolerance(tolerance);
        int ops = 0, matrices = 0;
        for (const auto& c : cases) {
            if (c[0] == "op") {
                ASSERT_EQ(c.size(), 5u);
                const auto r = integers<9>(c[1]);
                const auto t = integers<3>(c[2]);
                const float den = static_cast<float>(std::stoi(c[3]));
                const Rot3 rotation{{{r[0], r[1], r[2]}, {r[3], r[4], r[5]}, {r[6], r[7], r[8]}}};
                const Vec3f translation{t[0] / den, t[1] / den, t[2] / den};
                EXPECT_EQ(Op_to_Xyz(rotation, translation), library_notation(c[4])) << c[4] << " tolerance " << tolerance;
                ++ops;
            } else {
                ASSERT_EQ(c.size(), 6u);
                const auto m = integers<9>(c[1]);
                const float mden = static_cast<float>(std::stoi(c[2]));
                const auto t = integers<3>(c[3]);
                const float tden = static_cast<float>(std::stoi(c[4]));
                Mat3f matrix{};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) matrix[i][j] = m[3 * i + j] / mden;
                const Vec3f vector{t[0] / tden, t[1] / tden, t[2] / tden};
                EXPECT_EQ(Matrix_To_Xyz_Text(matrix, vector), library_notation(c[5])) << c[5] << " tolerance " << tolerance;
                ++matrices;
            }
            if (HasFailure()) break; // one report is enough
        }
        EXPECT_GT(ops, 2500);
        EXPECT_GT(matrices, 1500);
    }
    TSML_Maths::Set_Default_Tolerance();
}
