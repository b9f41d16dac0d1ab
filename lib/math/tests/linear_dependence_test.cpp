// Matrix rank and the linear-dependence tests: orientation, early returns, complex dependence
// and the error messages.
#include "math/linear_dependence.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "math/error_states.hpp"

using namespace TSML_Maths;
using Tessera::row_major;
using cf = std::complex<float>;

TEST(LinearDependence, MatrixRank) {
    int rank = -1;
    std::vector<double> z(12, 0.0);
    Matrix_Rank(row_major<const double>(z.data(), 3, 4), 1e-6, rank);
    EXPECT_EQ(rank, 0);
    double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Matrix_Rank(row_major<const double>(id, 3, 3), 0.5, rank);
    EXPECT_EQ(rank, 3);
    Matrix_Rank(row_major<const double>(id, 3, 3), 1.0, rank); // equal to tol does not count
    EXPECT_EQ(rank, 0);
    float r2[6] = {1, 2, 3, 2, 4, 6};
    Matrix_Rank(row_major<const float>(r2, 2, 3), 1e-4f, rank);
    EXPECT_EQ(rank, 1);
    double bad[4] = {1, NAN, 0, 1};
    Matrix_Rank(row_major<const double>(bad, 2, 2), 1e-6, rank);
    EXPECT_EQ(rank, 0);
    EXPECT_TRUE(Err_Maths.Err_Flag);
    Reset_Math_Error();
}

TEST(LinearDependence, RealAndIntegerTests) {
    bool dep = false;
    // B is 4 x 3 storage; the used block is 2 x 3 (row mode: na = mb = 3)
    float b[12] = {1, 0, 0, 0, 1, 0, 9, 9, 9, 9, 9, 9};
    const auto B = row_major<const float>(b, 4, 3);
    Linear_DependentR(std::vector<float>{2, 3, 0}, 3, B, 2, 3, dep);
    EXPECT_TRUE(dep);
    Linear_DependentR(std::vector<float>{0, 0, 1}, 3, B, 2, 3, dep);
    EXPECT_FALSE(dep);
    // na = nb = mb: row mode, nb + 1 vectors of dimension mb: dependent without decomposition
    Linear_DependentR(std::vector<float>{0, 0, 1}, 3, B, 3, 3, dep);
    EXPECT_TRUE(dep);
    EXPECT_FALSE(Err_Maths.Err_Flag);
    // column mode with mb = 0: only the norm of a matters
    Linear_DependentR(std::vector<float>{0, 2e-6f, 0, 0}, 4, B, 4, 0, dep);
    EXPECT_FALSE(dep);
    Linear_DependentR(std::vector<float>{0, 5e-7f, 0, 0}, 4, B, 4, 0, dep);
    EXPECT_TRUE(dep);
    // row mode with nb = 0
    Linear_DependentR(std::vector<float>{0, 2e-6f, 0}, 3, B, 0, 3, dep);
    EXPECT_FALSE(dep);
    // two equal used rows: dependent whatever a is
    int eq[9] = {1, 2, 3, 1, 2, 3, 0, 0, 0};
    Linear_DependentI(std::vector<int>{0, 0, 1}, 3, row_major<const int>(eq, 3, 3), 2, 3, dep);
    EXPECT_TRUE(dep);
    // column mode: na = nb = 3, mb = 2
    int cols[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
    Linear_DependentI(std::vector<int>{1, 1, 0}, 3, row_major<const int>(cols, 3, 3), 3, 2, dep);
    EXPECT_TRUE(dep);
    Linear_DependentI(std::vector<int>{1, 1, 1}, 3, row_major<const int>(cols, 3, 3), 3, 2, dep);
    EXPECT_FALSE(dep);
}

TEST(LinearDependence, ComplexTest) {
    bool dep = false;
    cf b[2] = {{1, 0}, {0, 0}};
    const auto B = row_major<const cf>(b, 1, 2);
    Linear_DependentC(std::vector<cf>{{0, 1}, {0, 0}}, 2, B, 1, 2, dep); // i times the row
    EXPECT_TRUE(dep);
    Linear_DependentC(std::vector<cf>{{0, 0}, {1, 0}}, 2, B, 1, 2, dep);
    EXPECT_FALSE(dep);
    // column mode, as the basis-function search uses it: columns of a 3 x 1 block
    cf c[3] = {{1, 1}, {0, 2}, {1, 0}};
    const auto C = row_major<const cf>(c, 3, 1);
    const cf k(0.5f, -2.0f);
    Linear_DependentC(std::vector<cf>{c[0] * k, c[1] * k, c[2] * k}, 3, C, 3, 1, dep);
    EXPECT_TRUE(dep);
    Linear_DependentC(std::vector<cf>{{1, 0}, {0, 0}, {0, 0}}, 3, C, 3, 1, dep);
    EXPECT_FALSE(dep);
}

TEST(LinearDependence, Errors) {
    bool dep = false;
    float b[4] = {1, 0, 0, 1};
    const auto B = row_major<const float>(b, 2, 2);
    Linear_DependentR(std::vector<float>{1, 2}, 3, B, 1, 2, dep); // na beyond a
    EXPECT_TRUE(dep);
    EXPECT_EQ(Err_Maths.message(), " Linear_DependentR: Error in dimension of input matrix or vector");
    dep = false;
    Linear_DependentR(std::vector<float>{1, 2}, 2, B, 3, 2, dep); // nb beyond B
    EXPECT_TRUE(dep);
    dep = false;
    const int ib[4] = {1, 0, 0, 1};
    Linear_DependentI(std::vector<int>{1}, 1, row_major<const int>(ib, 2, 2), 2, 2, dep);
    EXPECT_TRUE(dep);
    EXPECT_EQ(Err_Maths.message(), " Linear_DependentI: input dimension of vector incompatible with matrix");
    dep = false;
    cf c[1] = {{1, 0}};
    Linear_DependentC(std::vector<cf>{{1, 0}}, -1, row_major<const cf>(c, 1, 1), 1, 1, dep);
    EXPECT_TRUE(dep);
    EXPECT_EQ(Err_Maths.message(), " Linear_DependentC: Error in dimension of input matrix or vector");
    // a later good call clears the state
    Linear_DependentR(std::vector<float>{0, 1}, 2, B, 1, 2, dep);
    EXPECT_FALSE(dep);
    EXPECT_FALSE(Err_Maths.Err_Flag);
}
