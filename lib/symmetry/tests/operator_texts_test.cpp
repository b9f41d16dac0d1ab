// Operator texts: the reader (fields, coefficients, constants, failures), the two writers and products.
#include <gtest/gtest.h>

#include "symmetry/operator_texts.hpp"

#include <cmath>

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
// The texts as first written, through full-width fraction texts and blank removal: the direct writing
// must give the same bytes.
std::string reference_fraction(float v) {
    std::string f(10, ' ');
    TSML_Text_Tools::Fraction_Text(v, f);
    return Tessera::trim_both(f);
}
std::string reference_op_text(const Rot3& rotation, const Vec3f& translation) {
    static constexpr char letters[3] = {'x', 'y', 'z'};
    std::string out;
    for (int i = 0; i < 3; ++i) {
        std::string c;
        for (int j = 0; j < 3; ++j) {
            const int r = rotation[i][j];
            if (r == 0) continue;
            if (r == 1) c += '+';
            else if (r == -1) c += '-';
            else c += (r > 0 ? "+" : "") + Tessera::trim(TSML_Text_Tools::Remove_Blanks(Tessera::fmt_I(r, 3)));
            c += letters[j];
        }
        if (std::fabs(translation[i]) > Operator_Tolerance) c += reference_fraction(translation[i]);
        if (c.size() > 25) c.resize(25);
        c = Tessera::trim(TSML_Text_Tools::Remove_Blanks(c));
        if (!c.empty() && c[0] == '+') c.erase(0, 1);
        if (i > 0) out += ',';
        out += c;
    }
    return out;
}
std::string reference_matrix_text(const Mat3f& M, const Vec3f& v) {
    static constexpr char letters[3] = {'x', 'y', 'z'};
    std::string out;
    for (int i = 0; i < 3; ++i) {
        bool written = false;
        for (int j = 0; j < 3; ++j) {
            const float m = M[i][j];
            if (m == 0.0f) continue;
            std::string f = reference_fraction(m);
            if (std::fabs(std::fabs(m) - 1.0f) <= Operator_Tolerance) {
                if (written) f = f.substr(0, 1);
                else if (f == "-1") f = "-";
                else if (f == "+1") f.clear();
            } else if (!written && !f.empty() && f[0] == '+') {
                f.erase(0, 1);
            }
            const std::size_t slash = f.find('/');
            if (slash != std::string::npos) {
                std::string numerator = f.substr(0, slash);
                const std::size_t digits = (!numerator.empty() && (numerator[0] == '+' || numerator[0] == '-')) ? 1 : 0;
                if (numerator.substr(digits) == "1") f.replace(slash - 1, 1, 1, letters[j]);
                else f.insert(slash, 1, letters[j]);
            } else {
                f += letters[j];
            }
            out += f;
            written = true;
        }
        const float coefficients = std::fabs(M[i][0]) + std::fabs(M[i][1]) + std::fabs(M[i][2]);
        if (std::fabs(v[i]) > Operator_Tolerance || !written) {
            std::string f = reference_fraction(v[i]);
            if (coefficients <= 0.0006f && !f.empty() && f[0] == '+') f.erase(0, 1);
            out += f;
        }
        if (i < 2) out += ", ";
    }
    return Tessera::trim(TSML_Text_Tools::Remove_Blanks(out));
}
} // namespace

TEST(OperatorTexts, DirectWritingGivesTheSameBytes) {
    const int elements[] = {0, 1, -1, 2, -2, 99, -99, 100, -100, 999, 1000};
    const float reals[] = {0.0f, 1.0f, -1.0f, 1.0f + 1.0e-7f, -1.0f + 2.0e-4f, 0.5f, -1.0f / 3.0f, 2.0f,
                           -0.123f, 1.0f / 24.0f, 1.0e-7f, 12345.0f};
    const float shifts[] = {0.0f, 0.5f, 1.0f / 12.0f, -0.25f, 5.0f / 6.0f, 0.1234f, 1.0e-5f, 7.0f / 8.0f, 25.0f, -1.0e6f};
    for (float tolerance : {1.0e-5f, -1.0f, 0.01f}) {
        TSML_Maths::Set_Tolerance(tolerance);
        int n = 0;
        for (int a : elements)
            for (int b : elements)
                for (float s : shifts) {
                    const Rot3 r{{{a, b, 0}, {0, b, a}, {a, 0, -1}}};
                    const Vec3f t{s, -s, 0.5f * s};
                    EXPECT_EQ(Op_to_Xyz(r, t), reference_op_text(r, t)) << ++n << " tolerance " << tolerance;
                }
        for (float a : reals)
            for (float b : reals)
                for (float s : shifts) {
                    const Mat3f m{{{a, b, 0.0f}, {0.0f, b, a}, {0.0f, 0.0f, 0.0f}}};
                    const Vec3f t{s, -s, s};
                    EXPECT_EQ(Matrix_To_Xyz_Text(m, t), reference_matrix_text(m, t)) << ++n << " tolerance " << tolerance;
                }
    }
    TSML_Maths::Set_Default_Tolerance();
}
