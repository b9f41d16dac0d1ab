// Back substitution from LU factors and Gauss-Jordan inversion.
#include "math/gauss_jordan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math/error_states.hpp"
#include "math/lu.hpp"

using namespace TSML_Maths;
using Tessera::row_major;

TEST(GaussJordan, BackSubstitutionSolvesThePermutedSystem) {
    // needs row interchanges: the first pivot is in row 3
    const float A[9] = {1, 2, 3, 0, 1, 4, 5, 6, 0};
    // The factors replace the matrix in place, so A is copied first.
    std::vector<float> lu(A, A + 9);
    float parity;
    bool singular;
    std::vector<int> indx(3);
    LU_Decomposition(row_major(lu.data(), 3, 3), parity, singular, indx);
    ASSERT_FALSE(singular);
    // Row numbers in indx start at 1; the largest entry of the first column, 5, is in row 3.
    EXPECT_EQ(indx[0], 3);
    std::vector<float> b{14, 14, 17}; // A (1, 2, 3)
    // The solution replaces the right-hand side: 1+4+9, 2+12 and 5+12 go in, and 1, 2, 3 come out.
    LU_Back_Substitution(row_major<const float>(lu.data(), 3, 3), indx, b);
    EXPECT_NEAR(b[0], 1, 1e-5);
    EXPECT_NEAR(b[1], 2, 1e-5);
    EXPECT_NEAR(b[2], 3, 1e-5);
    std::vector<float> zero{0, 0, 0};
    LU_Back_Substitution(row_major<const float>(lu.data(), 3, 3), indx, zero);
    EXPECT_EQ(zero, (std::vector<float>{0, 0, 0}));

    Reset_Math_Error();
    // Two values for three unknowns: the error flag is set and the right-hand side is left as it
    // was.
    std::vector<float> shortb{1, 2};
    LU_Back_Substitution(row_major<const float>(lu.data(), 3, 3), indx, shortb);
    EXPECT_TRUE(Err_Maths.Err_Flag);
    EXPECT_EQ(shortb, (std::vector<float>{1, 2}));
    Reset_Math_Error();
    // Row 4 does not exist in a system of three, so the interchange is refused.
    std::vector<int> badindx{4, 2, 3};
    LU_Back_Substitution(row_major<const float>(lu.data(), 3, 3), badindx, b);
    EXPECT_TRUE(Err_Maths.Err_Flag);
    Reset_Math_Error();
}

TEST(GaussJordan, Inverse) {
    float one[1] = {4};
    Gauss_Jordan_Inverse(row_major(one, 1, 1), 1);
    EXPECT_EQ(one[0], 0.25f);

    // The zero on the diagonal makes an interchange necessary; the swap matrix is its own inverse.
    float ex[4] = {0, 1, 1, 0};
    Gauss_Jordan_Inverse(row_major(ex, 2, 2), 2);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(ex[k], k == 1 || k == 2 ? 1.0f : 0.0f); // -0 compares equal

    float d[4] = {2, 0, 0, 4};
    Gauss_Jordan_Inverse(row_major(d, 2, 2), 2);
    EXPECT_EQ(d[0], 0.5f);
    EXPECT_EQ(d[3], 0.25f);
    EXPECT_EQ(d[1], 0.0f);

    float a[9] = {1, 2, 3, 0, 1, 4, 5, 6, 0};
    // The determinant is -24 + 40 - 15 = 1, so the inverse has whole entries. The allowance below
    // is scaled by the largest of them, 24.
    const float inv[9] = {-24, 18, 5, 20, -15, -4, -5, 4, 1};
    Gauss_Jordan_Inverse(row_major(a, 3, 3), 3);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(a[k], inv[k], 5e-6 * 24) << k; // condition number ~ 1e3

    float same[4] = {3, 1, 2, 5};
    Gauss_Jordan_Inverse(row_major(same, 2, 2), 0);
    EXPECT_EQ(same[0], 3.0f);

    // the leading block of a larger array; the rest untouched
    float big[9] = {2, 0, 7, 0, 4, 7, 7, 7, 7};
    Gauss_Jordan_Inverse(row_major(big, 3, 3), 2);
    EXPECT_EQ(big[0], 0.5f);
    EXPECT_EQ(big[4], 0.25f);
    EXPECT_EQ(big[2], 7.0f);
    EXPECT_EQ(big[8], 7.0f);

    Reset_Math_Error();
    // An order above the extent of the array sets the error flag, and the array keeps its value.
    Gauss_Jordan_Inverse(row_major(same, 2, 2), 3);
    EXPECT_TRUE(Err_Maths.Err_Flag);
    EXPECT_EQ(same[0], 3.0f);
    Reset_Math_Error();

    float sing[4] = {1, 2, 2, 4}; // singular: no report, non-finite values
    Gauss_Jordan_Inverse(row_major(sing, 2, 2), 2);
    // One non-finite entry is enough to pass, so a caller must test the whole result and not one
    // chosen element.
    EXPECT_FALSE(std::isfinite(sing[0]) && std::isfinite(sing[1]) && std::isfinite(sing[2]) && std::isfinite(sing[3]));
}
