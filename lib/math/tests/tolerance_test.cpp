// Tolerance tests at the default and at a set tolerance; the tolerance is restored after each test.
#include "math/tolerance.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace TSML_Maths;
using cf = std::complex<float>;

namespace {
// Checks the comparisons that take their tolerance from Global_Tolerance, for scalars, vectors,
// matrices and collinear pairs. The tolerance is state shared by the tests, so the fixture puts
// the default back in TearDown, which runs even when an assertion has failed; a test that sets its
// own value cannot change the answers of the next one. Many inputs lie just inside or just outside
// the default of 1.0E-5.
struct ToleranceTest : ::testing::Test {
    void TearDown() override { Set_Default_Tolerance(); }
};
} // namespace

TEST_F(ToleranceTest, DefaultValueAndSetting) {
    EXPECT_EQ(Global_Tolerance, 1.0E-5f);
    // The float nearest 1.0E-5 is slightly below it once widened, so a comparison made in double
    // has this smaller limit.
    EXPECT_EQ(double(Global_Tolerance), 9.999999747378752E-6);
    Set_Tolerance(-2.0f); // stored unchecked
    EXPECT_EQ(Global_Tolerance, -2.0f);
    Set_Default_Tolerance();
    EXPECT_EQ(Global_Tolerance, 1.0E-5f);
}

TEST_F(ToleranceTest, NegligibleAndIntegralScalars) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float x; bool negligible; bool integral; };
    // The limit itself counts as within tolerance. 2.99999f is stored about 1.0014E-5 below 3,
    // just too far, while 2.999995f is about 5E-6 away. NaN must be negligible: it compares false
    // both ways, so a test written as "not greater" gives that answer and one written as "less or
    // equal" would not.
    const Case cases[] = {
        {1.0E-5f, true, true}, {1.1E-5f, false, false}, {-1.0E-5f, true, true},
        {2.999995f, false, true}, {2.99999f, false, false}, {-0.5f, false, false},
        {-7.0f, false, true}, {3.0e9f, false, false}, // outside the 32-bit range
        {nan, true, false}, {INFINITY, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Is_Negligible(c.x), c.negligible) << c.x;
        EXPECT_EQ(Is_Integral(c.x), c.integral) << c.x;
    }
    EXPECT_TRUE(Is_Negligible(cf(3.0E-6f, 4.0E-6f)));
    EXPECT_FALSE(Is_Negligible(cf(6.0E-6f, 8.0E-6f))); // double modulus of the float parts > tolerance
}

TEST_F(ToleranceTest, SetToleranceChangesEveryTest) {
    EXPECT_FALSE(Is_Integral(0.9995f));
    Set_Tolerance(0.001f);
    EXPECT_TRUE(Is_Integral(0.9995f));
    Set_Default_Tolerance();
    EXPECT_FALSE(Is_Integral(0.9995f));
}

TEST_F(ToleranceTest, IntegralVectorsAndMatrices) {
    const std::vector<float> good{1.0f, -2.000001f, 0.0f}, bad{1.0f, 0.5f};
    EXPECT_TRUE(Is_Integral(std::span<const float>(good)));
    EXPECT_FALSE(Is_Integral(std::span<const float>(bad)));
    // With no elements there is none to fail, so an empty span is integral, as is the empty view
    // below.
    EXPECT_TRUE(Is_Integral(std::span<const float>()));
    float m[2][3] = {{1, 2, 3}, {4, 5, 6.5f}};
    EXPECT_FALSE(Is_Integral(Tessera::row_major<const float>(&m[0][0], 2, 3)));
    // Two columns with a row stride of 3 read 1, 2, 4, 5 and step over the 6.5 that fails the full
    // matrix.
    EXPECT_TRUE(Is_Integral(Tessera::row_major<const float>(&m[0][0], 2, 2, 3)));
    EXPECT_TRUE(Is_Integral(Tessera::MatrixView<const float>{}));
}

TEST_F(ToleranceTest, EqualVectorAndMatrix) {
    // Near 1 floats are about 1.2E-7 apart: 1.00001f is stored about 1.0014E-5 above 1 and so
    // differs from a, while 1.000005f is well within the limit.
    const std::vector<float> a{1.0f, 2.0f}, b{1.000005f, 2.0f}, c{1.00001f, 2.0f};
    EXPECT_TRUE(Equal_Vector(std::span<const float>(a), b, 2));
    EXPECT_FALSE(Equal_Vector(std::span<const float>(a), c, 2));
    // A count of zero or less compares nothing and answers equal, even for arrays that differ.
    EXPECT_TRUE(Equal_Vector(std::span<const float>(a), c, 0));
    EXPECT_TRUE(Equal_Vector(std::span<const float>(a), c, -3));
    const std::vector<int> ia{1, 2, 3}, ib{1, 2, 4};
    EXPECT_TRUE(Equal_Vector(std::span<const int>(ia), ib, 2));
    EXPECT_FALSE(Equal_Vector(std::span<const int>(ia), ib, 3));
    EXPECT_FALSE(Equal_Vector(std::span<const int>(ia), ib, 99)); // limited to the arrays, still compares all

    // The leading 2 x 2 blocks agree and the third row and column differ, so the answer turns on
    // the order passed, not on the size of the views.
    int ma[3][3] = {{1, 2, 9}, {3, 4, 9}, {9, 9, 9}}, mb[3][3] = {{1, 2, 0}, {3, 4, 0}, {0, 0, 0}};
    EXPECT_TRUE(Equal_Matrix(Tessera::row_major<const int>(&ma[0][0], 3, 3), Tessera::row_major<const int>(&mb[0][0], 3, 3), 2));
    EXPECT_FALSE(Equal_Matrix(Tessera::row_major<const int>(&ma[0][0], 3, 3), Tessera::row_major<const int>(&mb[0][0], 3, 3), 3));
    float fa[2][2] = {{1, 2}, {3, 4}}, fb[2][2] = {{1, 2}, {3, 4.00002f}};
    EXPECT_TRUE(Equal_Matrix(Tessera::row_major<const float>(&fa[0][0], 2, 2), Tessera::row_major<const float>(&fb[0][0], 2, 2), 1));
    EXPECT_FALSE(Equal_Matrix(Tessera::row_major<const float>(&fa[0][0], 2, 2), Tessera::row_major<const float>(&fb[0][0], 2, 2), 2));
}

TEST_F(ToleranceTest, CollinearInteger) {
    struct Case { std::vector<int> a, b; bool expected; };
    // A zero must face a zero: {0, 2, 4} fails against {1, 1, 2} although the other elements have
    // the ratio 2. {2, 4, 6} fails against {1, 2, 4} since the last ratio is 1.5.
    const Case cases[] = {
        {{0, 2, 4}, {0, 1, 2}, true}, {{0, 2, 4}, {1, 1, 2}, false}, {{2, 4, 6}, {1, 2, 4}, false},
        {{0, 0, 0}, {0, 0, 0}, true}, {{0, 0, 0}, {0, 0, 1}, false}, {{-3, 6, 0}, {1, -2, 0}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(Is_Collinear(std::span<const int>(c.a), c.b, 3), c.expected);
    const std::vector<int> a{1, 2}, b{2, 4};
    // A count of zero is not collinear, unlike Equal_Vector, which answers true there.
    EXPECT_FALSE(Is_Collinear(std::span<const int>(a), b, 0));
}

TEST_F(ToleranceTest, CollinearRealAndComplex) {
    // 1.0E-6 is negligible and may face the 0 in b; the rest has the ratio 1/2. Two real zero
    // vectors are not collinear, though two integer ones are.
    const std::vector<float> a{1.0E-6f, 1.0f, 2.0f}, b{0.0f, 2.0f, 4.0f}, z{0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(Is_Collinear(std::span<const float>(a), b, 3));
    EXPECT_FALSE(Is_Collinear(std::span<const float>(z), z, 3));
    // i times cc is (i, -2), not (i, 2). The moduli agree, so only a comparison that keeps the
    // phase tells cc from cb.
    const std::vector<cf> ca{{0, 1}, {2, 0}}, cb{{1, 0}, {0, -2}}, cc{{1, 0}, {0, 2}};
    EXPECT_TRUE(Is_Collinear(std::span<const cf>(ca), cb, 2)); // a = i b
    EXPECT_FALSE(Is_Collinear(std::span<const cf>(ca), cc, 2));
}
