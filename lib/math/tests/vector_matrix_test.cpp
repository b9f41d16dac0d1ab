// Vector and matrix utilities: the stated cases, the mended fold below -10, and the median
// against a sorted copy on random data.
#include "math/vector_matrix.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using namespace TSML_Maths;
using Tessera::row_major;

// Checks folding, table lookup, norms, extremes, limits, triangles, traces and medians, mostly at
// their edges: empty input, counts beyond the array, ties and NaN. Indices returned by the lookup
// and extreme functions count from 1, while the C++ arrays and views here count from 0. The tests
// share no state, and the random one uses a fixed seed, so a failure can be repeated.
TEST(VectorMatrix, FoldToCell) {
    // The result must stay below 1: -1.0E-9 plus 1 rounds to 1.0f, which has to become 0. -10.25
    // lies 0.75 above -11, and 1.0E12 is whole, as floats of that size are.
    const std::vector<float> v{-0.25f, 1.5f, 3.0f, -1.0e-9f, -10.25f, -123.75f, 1.0e12f, NAN};
    const auto r = Fold_To_Cell(v);
    const float expected[] = {0.75f, 0.5f, 0.0f, 0.0f, 0.75f, 0.25f, 0.0f};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(r[i], expected[i]) << i;
    // NaN passes through; it is unequal even to itself, so the loop above leaves it out.
    EXPECT_TRUE(std::isnan(r[7]));
}

TEST(VectorMatrix, BracketIndex) {
    const std::vector<float> a{1, 2, 3, 4};
    // Inside the table x belongs to the interval whose upper end it reaches: 3 gives 2, since a(2)
    // < 3 <= a(3). The ends differ: x at or below a(1) gives 1, and x at or above a(n) gives n, so
    // 4 gives 4 and not 3.
    const std::pair<float, int> cases[] = {{0.5f, 1}, {1, 1}, {2, 1}, {2.5f, 2}, {3, 2}, {3.5f, 3}, {4, 4}, {7, 4}};
    for (auto [x, k] : cases) {
        EXPECT_EQ(Bracket_Index(std::span<const float>(a), 4, x), k) << x;
        EXPECT_EQ(Bracket_Index(std::span<const float>(a), x), k) << x;
    }
    const std::vector<int> ia{10, 20, 30};
    EXPECT_EQ(Bracket_Index(std::span<const int>(ia), 25), 2);
    EXPECT_EQ(Bracket_Index(std::span<const int>(ia), 2, 25), 2); // n = 2: x >= a(2)
    EXPECT_EQ(Bracket_Index(std::span<const int>(ia), 99, 25), 2); // n limited to the table
    EXPECT_EQ(Bracket_Index(std::span<const int>(), 5), 1);
    // 2.5 meets both end conditions, below a(1) = 4 and above a(4) = 1, so the answer 1 needs the
    // lower end tested first. 5 meets only the upper one.
    const std::vector<float> desc{4, 3, 2, 1};
    EXPECT_EQ(Bracket_Index(std::span<const float>(desc), 5.0f), 4);
    EXPECT_EQ(Bracket_Index(std::span<const float>(desc), 2.5f), 1); // end tests assume ascending order
    
}

TEST(VectorMatrix, EuclideanNormWithoutOverflowOrUnderflow) {
    // Squared directly in float, 3.0E20 gives 9E40, beyond the largest float of about 3.4E38, and
    // 3.0E-25 gives 9E-50, which becomes 0. The norms themselves fit, so the elements have to be
    // scaled before squaring.
    const std::vector<float> big{3.0E20f, 4.0E20f}, small{3.0E-25f, 4.0E-25f}, mixed{3.0f, 4.0f, 1.0e-30f};
    EXPECT_FLOAT_EQ(Euclidean_Norm(2, big), 5.0E20f);
    EXPECT_FLOAT_EQ(Euclidean_Norm(2, small), 5.0E-25f);
    EXPECT_FLOAT_EQ(Euclidean_Norm(3, mixed), 5.0f);
    EXPECT_FLOAT_EQ(Euclidean_Norm(1, mixed), 3.0f);
    EXPECT_EQ(Euclidean_Norm(0, mixed), 0.0f);
    EXPECT_FLOAT_EQ(Euclidean_Norm(10, big), 5.0E20f); // n limited to the array
    // The double form splits at the same thresholds; beyond float range it still neither overflows nor underflows.
    const std::vector<double> dbig{3.0E200, 4.0E200}, dsmall{3.0E-200, 4.0E-200}, dmixed{3.0, 4.0, 1.0E-30};
    EXPECT_DOUBLE_EQ(Euclidean_Norm(2, std::span<const double>(dbig)), 5.0E200);
    EXPECT_DOUBLE_EQ(Euclidean_Norm(2, std::span<const double>(dsmall)), 5.0E-200);
    EXPECT_DOUBLE_EQ(Euclidean_Norm(3, std::span<const double>(dmixed)), 5.0);
    EXPECT_EQ(Euclidean_Norm(-1, std::span<const double>(dmixed)), 0.0);
}

TEST(VectorMatrix, ExtremeIndicesAndLimits) {
    const std::vector<int> a{2, 7, 7, 1};
    // The leading NaN must be passed over: a scan that starts with it as the best value would
    // never replace it, since each comparison with it is false. Of the two -3 the first wins.
    const std::vector<float> f{NAN, -3, 5, -3};
    EXPECT_EQ(Index_Of_Max(std::span<const int>(a)), 2);
    EXPECT_EQ(Index_Of_Min(std::span<const int>(a)), 4);
    EXPECT_EQ(Index_Of_Min(std::span<const float>()), 1);
    EXPECT_EQ(Index_Of_Max(std::span<const float>(f)), 3);
    EXPECT_EQ(Index_Of_Min(std::span<const float>(f)), 2);

    // Row 0 holds the lower limits and row 1 the upper ones, with a column for each variable. Both
    // ends belong to the range, NaN lies outside it, and a count of 0 checks nothing and passes.
    float lim[2][2] = {{0, 0}, {1, 1}};
    const auto L = row_major<const float>(&lim[0][0], 2, 2);
    EXPECT_TRUE(In_Limits(2, L, std::vector<float>{0.5f, 1.0f}));
    EXPECT_FALSE(In_Limits(2, L, std::vector<float>{0.5f, 1.0001f}));
    EXPECT_FALSE(In_Limits(2, L, std::vector<float>{NAN, 0.5f}));
    EXPECT_TRUE(In_Limits(0, L, std::vector<float>{5.0f}));
    double dl[2][1] = {{-1}, {1}};
    EXPECT_TRUE(In_Limits(1, row_major<const double>(&dl[0][0], 2, 1), std::vector<double>{-1.0}));
    int il[2][1] = {{3}, {5}};
    EXPECT_FALSE(In_Limits(1, row_major<const int>(&il[0][0], 2, 1), std::vector<int>{6}));
}

TEST(VectorMatrix, TrianglesAndTrace) {
    float a[2][2] = {{1, 2}, {3, 4}};
    const auto A = row_major<const float>(&a[0][0], 2, 2);
    // An order above the size of the source pads with zeros; a smaller one, as for l, keeps the
    // leading block.
    const auto u = Upper_Triangle(A, 3);
    const float ue[3][3] = {{1, 2, 0}, {0, 4, 0}, {0, 0, 0}};
    const auto l = Lower_Triangle(A, 1);
    ASSERT_EQ(u.rows, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(u(i, j), ue[i][j]);
    ASSERT_EQ(l.rows, 1);
    EXPECT_EQ(l(0, 0), 1.0f);
    int b[2][3] = {{1, 2, 3}, {4, 5, 6}};
    const auto lb = Lower_Triangle(row_major<const int>(&b[0][0], 2, 3), 2);
    EXPECT_EQ(lb(1, 0), 4);
    EXPECT_EQ(lb(0, 1), 0);
    // A matrix that is not square is summed along its shorter side: 1 + 5 = 6.
    EXPECT_EQ(Matrix_Trace(row_major<const int>(&b[0][0], 2, 3)), 6);
    EXPECT_EQ(Matrix_Trace(A), 5.0f);
    std::complex<float> c[2][2] = {{{1, 1}, {9, 9}}, {{9, 9}, {2, -3}}};
    EXPECT_EQ(Matrix_Trace(row_major<const std::complex<float>>(&c[0][0], 2, 2)), std::complex<float>(3, -2));
    EXPECT_EQ(Matrix_Trace(Tessera::MatrixView<const float>{}), 0.0f);
}

TEST(VectorMatrix, MedianInPlace) {
    struct Case { std::vector<float> x; float med; };
    const Case cases[] = {{{5, 1, 4, 2}, 3}, {{3, 1, 2}, 2}, {{}, 0}, {{7}, 7}, {{1, 2}, 1.5f}, {{2, 2, 2, 2, 2}, 2}};
    // Each case is copied because the median works in the caller's array and the table is const.
    for (auto c : cases) {
        float m = -1;
        Median_In_Place(c.x, int(c.x.size()), m);
        EXPECT_EQ(m, c.med);
    }
    std::mt19937 gen(7);
    for (int trial = 0; trial < 2000; ++trial) {
        const int n = 3 + int(gen() % 40);
        std::vector<float> x(n);
        for (auto& v : x) v = float(gen() % (trial % 2 ? 5 : 1000)); // many ties on odd trials
        // The reference copy is taken before the call, which may reorder x.
        auto s = x;
        std::sort(s.begin(), s.end());
        // For even n the two middle values are averaged: 1, 2, 4, 5 gives 3. The values are whole
        // numbers below 1000, so sum and half are exact in float and the results can be compared
        // for equality.
        const float expected = n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2.0f;
        float m = -1;
        Median_In_Place(x, n, m);
        ASSERT_EQ(m, expected) << "trial " << trial << " n " << n;
    }
}
