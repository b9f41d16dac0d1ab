// SORT, Sort_Strings and Swap_Values.
#include "math/sorting.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "math/error_states.hpp"

using namespace TSML_Maths;

TEST(Sorting, SortSmallCasesAndErrors) {
    std::vector<int> idx(3, -7);
    // SORT leaves the keys alone and fills idx with places counted from 1, in ascending key order.
    // For 3, 1, 2 the smallest key is at place 2, the next at 3 and the largest at 1, which gives
    // 2, 3, 1.
    SORT(std::vector<int>{3, 1, 2}, 3, idx);
    EXPECT_EQ(idx, (std::vector<int>{2, 3, 1}));
    EXPECT_FALSE(Err_Maths.Err_Flag);

    std::vector<int> one{-7};
    SORT(std::vector<float>{4.5f}, 1, one);
    EXPECT_EQ(one[0], 1);

    // The flag is raised by hand first, because a call on an already clear state could not show
    // that SORT resets it even when the count is zero.
    Err_Maths.set("earlier failure");
    std::vector<int> none{-7, -7};
    SORT(std::vector<float>{2.0f, 1.0f}, 0, none);
    EXPECT_EQ(none, (std::vector<int>{-7, -7})); // nothing written
    EXPECT_FALSE(Err_Maths.Err_Flag);             // reset on entry

    // equal keys keep their order in ranges of at most seven entries
    std::vector<int> st(7);
    // The single 0 is at place 7, the ones at 2, 4, 6 and the twos at 1, 3, 5. Within a group the
    // places must rise, and that is what keeping the order of equal keys means here.
    SORT(std::vector<float>{2, 1, 2, 1, 2, 1, 0}, 7, st);
    EXPECT_EQ(st, (std::vector<int>{7, 2, 4, 6, 1, 3, 5}));

    // Two index entries cannot take three places, so the call must raise the error flag.
    std::vector<int> shortidx(2);
    SORT(std::vector<int>{3, 1, 2}, 3, shortidx);
    EXPECT_TRUE(Err_Maths.Err_Flag);
}

TEST(Sorting, SortRandomKeysIsAnOrderingPermutation) {
    std::mt19937 gen(11);
    // Counts 8 and 9 lie just above the seven-entry range of the previous test, where the order of
    // ties is no longer promised. Ties are therefore compared with LE below, and no particular
    // order among them is expected.
    for (int n : {8, 9, 50, 1000, 100000}) {
        std::vector<float> keys(n);
        for (auto& k : keys) k = float(gen() % 97) * 0.5f; // many ties
        std::vector<int> idx(n);
        SORT(keys, n, idx);
        ASSERT_FALSE(Err_Maths.Err_Flag);
        // The sorted copy must read 1 to n. The order check alone would also pass if one place
        // were repeated throughout, so both checks are needed.
        std::vector<int> seen = idx;
        std::sort(seen.begin(), seen.end());
        for (int k = 0; k < n; ++k) ASSERT_EQ(seen[k], k + 1);
        for (int k = 1; k < n; ++k) ASSERT_LE(keys[idx[k - 1] - 1], keys[idx[k] - 1]);
        // Comparisons with NaN are false, so an order check across this entry would fail whatever
        // SORT did. That is why the order loop is not repeated after this call.
        keys[n / 2] = NAN; // no defined place, but a permutation and no overrun
        SORT(keys, n, idx);
        seen = idx;
        std::sort(seen.begin(), seen.end());
        for (int k = 0; k < n; ++k) ASSERT_EQ(seen[k], k + 1);
        std::vector<int> ikeys(n), iidx(n);
        for (auto& k : ikeys) k = int(gen() % 2001) - 1000;
        SORT(ikeys, n, iidx);
        for (int k = 1; k < n; ++k) ASSERT_LE(ikeys[iidx[k - 1] - 1], ikeys[iidx[k] - 1]);
    }
}

TEST(Sorting, SortStrings) {
    std::vector<std::string> t{"b", "a", "c"};
    Sort_Strings(t);
    EXPECT_EQ(t, (std::vector<std::string>{"a", "b", "c"}));
    // Order goes by byte value: capitals come before small letters, and the blank comes before
    // 'b', so "a   " precedes "ab  ".
    std::vector<std::string> cased{"ab  ", "AB  ", "a   ", "Zz  ", "ab  "};
    Sort_Strings(cased);
    EXPECT_EQ(cased, (std::vector<std::string>{"AB  ", "Zz  ", "a   ", "ab  ", "ab  "}));
    std::vector<std::string> single{"x"};
    Sort_Strings(single);
    EXPECT_EQ(single[0], "x");
    // an already sorted long array: no deep recursion
    std::vector<std::string> many(200000);
    // Starting from 1000000 keeps the numbers at seven digits, so text order and numeric order
    // agree and the input really is sorted.
    for (std::size_t k = 0; k < many.size(); ++k) many[k] = std::to_string(1000000 + k);
    Sort_Strings(many);
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
}

TEST(Sorting, SwapValues) {
    double a = 1, b = 2;
    Swap_Values(a, b);
    EXPECT_EQ(a, 2.0);
    std::vector<float> u{1, 2}, v{3, 4};
    Swap_Values(std::span<float>(u), std::span<float>(v));
    EXPECT_EQ(u, (std::vector<float>{3, 4}));
    EXPECT_EQ(v, (std::vector<float>{1, 2}));
    std::vector<int> x{1, 2, 3}, y{7, 8, 9};
    // Places 0 and 2 are exchanged and place 1 stays, so 2 and 8 remain where they were.
    const bool mask[] = {true, false, true};
    Swap_Values(std::span<int>(x), std::span<int>(y), mask);
    EXPECT_EQ(x, (std::vector<int>{7, 2, 9}));
    EXPECT_EQ(y, (std::vector<int>{1, 8, 3}));
    int m1[2][2] = {{1, 2}, {3, 4}}, m2[2][2] = {{5, 6}, {7, 8}};
    Swap_Values(Tessera::row_major(&m1[0][0], 2, 2), Tessera::row_major(&m2[0][0], 2, 2));
    EXPECT_EQ(m1[1][0], 7);
    EXPECT_EQ(m2[0][1], 2);
    // After the full swap m1 holds 5, 6, 7, 8 and m2 holds 1, 2, 3, 4. This mask exchanges just
    // the 6 and the 2, so m1[0][0] must still be 5.
    const bool mm[2][2] = {{false, true}, {false, false}};
    Swap_Values(Tessera::row_major(&m1[0][0], 2, 2), Tessera::row_major(&m2[0][0], 2, 2),
                Tessera::row_major(&mm[0][0], 2, 2));
    EXPECT_EQ(m1[0][1], 2);
    EXPECT_EQ(m1[0][0], 5);
    std::vector<int> p{1, 2}, q{3};
    Swap_Values(std::span<int>(p), std::span<int>(q)); // shapes differ: unchanged
    EXPECT_EQ(p, (std::vector<int>{1, 2}));
    float f = 1, g = 2;
    Swap_Values(f, g, false);
    EXPECT_EQ(f, 1.0f);
}
