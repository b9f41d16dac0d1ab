// The moment, coordinate, range and text routines: the table of cases of their behaviour, and the
// replace-all that ends when the replacement holds the search text.
#include <cmath>

#include <gtest/gtest.h>

#include "refine/output/output_routines.hpp"

namespace {

constexpr refine::Out_Mat3 Id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

TEST(OutputRoutines, ClosedRangeWithNaNOutside) {
    const float nan = std::nanf("");
    struct Case { float x, lo, hi; bool in; };
    const Case cases[] = {{2.0f, 2.0f, 3.0f, true}, {3.0f, 2.0f, 3.0f, true}, {2.5f, 3.0f, 2.0f, false},
                          {3.0001f, 2.0f, 3.0f, false}, {nan, 2.0f, 3.0f, false}, {2.5f, nan, 3.0f, false},
                          {2.5f, 2.0f, nan, false}};
    for (const auto& c : cases) EXPECT_EQ(refine::Value_In_Range(c.x, c.lo, c.hi), c.in) << c.x << " " << c.lo << " " << c.hi;
}

TEST(OutputRoutines, SphericalMomentsAlongTheCellAxes) {
    auto m = refine::Spherical_To_Axes_Moment(2.0f, 0.0f, 90.0f, 120.0f);
    EXPECT_NEAR(m[0], 2.0f, 1e-6f);
    EXPECT_NEAR(m[1], 0.0f, 1e-6f);
    EXPECT_NEAR(m[2], 0.0f, 1e-6f);
    m = refine::Spherical_To_Axes_Moment(2.0f, 90.0f, 90.0f, 120.0f);
    EXPECT_NEAR(m[0], 1.1547005f, 1e-5f);
    EXPECT_NEAR(m[1], 2.3094011f, 1e-5f);
    EXPECT_NEAR(m[2], 0.0f, 1e-6f);
    m = refine::Spherical_To_Axes_Moment(3.0f, 30.0f, 0.0f, 90.0f); // along c
    EXPECT_NEAR(m[2], 3.0f, 1e-6f);
    // With the identity and unit factors the crystal form is the Cartesian moment itself.
    const auto c = refine::Spherical_Moment_To_Crystal(2.0f, 90.0f, 90.0f, Id, {1, 1, 1});
    EXPECT_NEAR(c[0], 0.0f, 1e-6f);
    EXPECT_NEAR(c[1], 2.0f, 1e-6f);
    // Orth_Cr of a hexagonal cell (a = 3) and the lengths as factors: the same as the gamma form.
    const float a = 3.0f, s = std::sqrt(3.0f) / 2.0f;
    const refine::Out_Mat3 orth_cr{{{1 / a, 1 / (a * 2 * s) * 1.0f, 0}, {0, 1 / (a * s), 0}, {0, 0, 1 / 5.0f}}};
    const auto h = refine::Spherical_Moment_To_Crystal(2.0f, 90.0f, 90.0f, orth_cr, {a, a, 5.0f});
    EXPECT_NEAR(h[0], 1.1547005f, 1e-5f);
    EXPECT_NEAR(h[1], 2.3094011f, 1e-5f);
}

TEST(OutputRoutines, AffineMapAndLocalFrame) {
    const refine::Out_Mat3 A{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
    auto w = refine::Rotate_And_Translate(A, {0.1f, 0.2f, 0.3f}, {0.5f, 0.5f, 0.5f}, 0);
    EXPECT_FLOAT_EQ(w[0], -0.2f);
    EXPECT_FLOAT_EQ(w[1], -0.1f);
    EXPECT_FLOAT_EQ(w[2], 0.3f);
    w = refine::Rotate_And_Translate(A, {0.1f, 0.2f, 0.3f}, {0.5f, 0.5f, 0.5f}, -2);
    EXPECT_FLOAT_EQ(w[0], -1.2f);
    EXPECT_FLOAT_EQ(w[2], -0.7f);
    refine::Out_Vec3 v{0.3f, -0.4f, 2.0f};
    refine::To_Local_Frame(Id, {0, 0, 0}, v);
    EXPECT_EQ(v, (refine::Out_Vec3{0.3f, -0.4f, 2.0f}));
    // Columns of A as the new axes: v = A^T (v - o).
    refine::To_Local_Frame(A, {0.3f, 0.6f, 1.0f}, v);
    EXPECT_FLOAT_EQ(v[0], -1.0f);
    EXPECT_FLOAT_EQ(v[1], 1.0f);
    EXPECT_FLOAT_EQ(v[2], 1.0f);
}

TEST(OutputRoutines, ReplaceAllKeepsTheTextLength) {
    struct Case { const char* text; const char* search; const char* repl; const char* want; };
    const Case cases[] = {
        {"ab ab   ", "ab", "xyz", "xyz xyz "},
        {"ab ab   ", "ab ", "x", "x x     "},  // c = 2: the blank after each occurrence is kept
        {"abcdef  ", "zz", "y", "abcdef  "},
        {"a.b.c   ", ".", "", "abc     "},
        {"ab   ab ", "ab", "abab", "abab   a"}, // a replacement holding the search ends the scan
        {"aaaa    ", "a", "aa", "aaaaaaaa"},
        {"ab      ", "", "x", "ab      "},
    };
    for (const auto& c : cases) {
        std::string t = c.text;
        refine::Replace_All_Substrings(t, c.search, c.repl);
        EXPECT_EQ(t, c.want) << c.text << " / " << c.search << " / " << c.repl;
    }
}

} // namespace
