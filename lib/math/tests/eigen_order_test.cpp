// Descending eigenvalue sort with its vectors, and the stable counting sort of index lists.
#include "math/eigen_order.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "math/error_states.hpp"

using namespace TSML_Maths;

TEST(EigenOrder, SortEigenDescending) {
    // columns of v hold 10*column + row
    auto fresh = [] {
        std::vector<float> v(9);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) v[r * 3 + c] = float(10 * (c + 1) + r);
        return v;
    };
    std::vector<float> e{1, 3, 2}, v = fresh();
    Sort_Eigen_Descending(e, Tessera::row_major(v.data(), 3, 3), 3, 1);
    EXPECT_EQ(e, (std::vector<float>{3, 2, 1}));
    // The values 1, 3, 2 sort to 3, 2, 1, so the columns must arrive in the order 2, 3, 1,
    // recognisable by their tens digits 20, 30 and 10.
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(v[r * 3 + 0], float(20 + r));
        EXPECT_EQ(v[r * 3 + 1], float(30 + r));
        EXPECT_EQ(v[r * 3 + 2], float(10 + r));
    }
    e = {1, 3, 2};
    v = fresh();
    // With a last argument of 0 the eigenvalues are still sorted but the matrix must stay as it
    // was.
    Sort_Eigen_Descending(e, Tessera::row_major(v.data(), 3, 3), 3, 0);
    EXPECT_EQ(e, (std::vector<float>{3, 2, 1}));
    EXPECT_EQ(v, fresh());

    std::vector<float> eq{2, 2}, w{1, 2, 3, 4};
    Sort_Eigen_Descending(eq, Tessera::row_major(w.data(), 2, 2), 2, 1);
    EXPECT_EQ(w, (std::vector<float>{2, 1, 4, 3})); // equal values trade columns

    std::vector<float> lone{5};
    // With n = 1 there is nothing to reorder, and a matrix larger than n is accepted.
    Sort_Eigen_Descending(lone, Tessera::row_major(w.data(), 2, 2), 1, 1);
    EXPECT_EQ(lone[0], 5.0f);

    Reset_Math_Error();
    std::vector<float> big{1, 2, 3};
    Sort_Eigen_Descending(big, Tessera::row_major(w.data(), 2, 2), 3, 1); // V smaller than n x n
    EXPECT_TRUE(Err_Maths.Err_Flag);
    // The call is refused before anything is sorted; values in a new order beside unmoved vectors
    // would no longer match.
    EXPECT_EQ(big, (std::vector<float>{1, 2, 3}));
    Reset_Math_Error();
}

TEST(EigenOrder, SortIndexByCounting) {
    // The index lists are 1-based positions in keys. 1, 2, 3, 4 have keys 5, 3, 5, 1, so the
    // result is 4, 2, 1, 3, with 1 before 3 because equal keys keep their input order. A repeated
    // index, as in {4, 4, 2}, is kept.
    const std::vector<int> keys{5, 3, 5, 1};
    struct Case { std::vector<int> in, out; };
    const Case cases[] = {{{1, 2, 3, 4}, {4, 2, 1, 3}}, {{3, 1}, {3, 1}}, {{4, 4, 2}, {4, 4, 2}}};
    for (const auto& c : cases) {
        // One extra slot holds a marker that shows any write past n.
        std::vector<int> out(c.in.size() + 1, -9);
        Sort_Index_By_Counting(keys, int(c.in.size()), c.in, out);
        EXPECT_EQ(std::vector<int>(out.begin(), out.end() - 1), c.out);
        EXPECT_EQ(out.back(), -9); // beyond n untouched
    }
    const std::vector<int> neg{-3, 7, -10, -3}, in{1, 2, 3, 4};
    std::vector<int> out(4);
    Sort_Index_By_Counting(neg, 4, in, out);
    // Key -10 comes first, then the two -3 keys in input order, then 7.
    EXPECT_EQ(out, (std::vector<int>{3, 1, 4, 2}));
    // a range too wide for a table gives the same stable order
    const std::vector<int> wide{2000000000, -2000000000, 5, 5};
    // The keys span 4e9, more than an int can hold, so the range itself must not be computed in
    // int.
    Sort_Index_By_Counting(wide, 4, in, out);
    EXPECT_EQ(out, (std::vector<int>{2, 3, 4, 1}));

    Reset_Math_Error();
    std::vector<int> untouched{-9, -9};
    Sort_Index_By_Counting(keys, 0, in, untouched);
    EXPECT_EQ(untouched[0], -9);
    // Index 5 exceeds the four keys. The valid index 1 before it must not be written either.
    Sort_Index_By_Counting(keys, 2, std::vector<int>{1, 5}, untouched);
    EXPECT_TRUE(Err_Maths.Err_Flag);
    EXPECT_EQ(Err_Maths.message(), " Sort_Index_By_Counting: index outside the key array");
    EXPECT_EQ(untouched, (std::vector<int>{-9, -9}));
    Reset_Math_Error();
}
