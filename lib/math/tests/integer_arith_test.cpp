// Factorials, least common multiples and the common-factor operations, including vectors
// beyond the prime table.
#include "math/integer_arith.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

using namespace TSML_Maths;

TEST(IntegerArith, PrimeTable) {
    EXPECT_EQ(Prime_Table.size(), 1000u);
    EXPECT_EQ(Prime_Table.front(), 2);
    EXPECT_EQ(Prime_Table[999], 7919);
    // The sum covers the entries between the ends, where a wrong one would otherwise pass unseen.
    EXPECT_EQ(std::accumulate(Prime_Table.begin(), Prime_Table.end(), 0LL), 3682913LL);
}

TEST(IntegerArith, Factorials) {
    EXPECT_EQ(Factorial_Int(12), 479001600);
    // 13! is 6227020800, above the 32-bit limit of 2147483647, and 0 marks that; no factorial is
    // 0.
    EXPECT_EQ(Factorial_Int(13), 0);
    EXPECT_EQ(Factorial_Int(0), 1);
    EXPECT_EQ(Factorial_Int(-3), 1);
    EXPECT_EQ(Factorial_Dp(20), 2432902008176640000.0);
    // 170! is about 7.3e306 and the last that a double holds; in single precision 34!, about
    // 3.0e38, is the last.
    EXPECT_TRUE(std::isfinite(Factorial_Dp(170)));
    EXPECT_TRUE(std::isinf(Factorial_Dp(171)));
    EXPECT_TRUE(std::isfinite(Factorial_Sp(34)));
    EXPECT_TRUE(std::isinf(Factorial_Sp(35)));
    EXPECT_EQ(Factorial_Sp(-1), 1.0f);
}

TEST(IntegerArith, CommonMultipleAndDivisor) {
    // A zero or negative argument is passed over: (0, 7) gives 7, and (-4, 6) gives 6, not 12.
    const int cases[][3] = {{4, 6, 12}, {2, 3, 6}, {6, 10, 30}, {1, 7, 7}, {0, 7, 7}, {-4, 6, 6}, {7, 7, 7}};
    for (auto& c : cases) EXPECT_EQ(Least_Common_Multiple(c[0], c[1]), c[2]) << c[0] << " " << c[1];
    EXPECT_EQ(Least_Common_Multiple(65536, 65537), 0); // does not fit 32 bits
    EXPECT_EQ(Greatest_Common_Divisor(12, -18), 6);
    EXPECT_EQ(Greatest_Common_Divisor(0, 0), 0);
    EXPECT_EQ(Greatest_Common_Divisor(0, 5), 5);
    EXPECT_EQ(Greatest_Common_Divisor(1, 1), 1);
}

TEST(IntegerArith, IsCoprimeVector) {
    struct Case { std::vector<int> v; bool expected; };
    // Zero is divisible by everything, so {0, 0, 5} has the common factor 5; the empty and the
    // all-zero vector count as not coprime. 16001 is 2 * 8000 + 1, so it shares nothing with 8000.
    const Case cases[] = {
        {{2, 4, 6}, false}, {{2, 3, 4}, true}, {{0, 0, 1}, true}, {{0, 0, 5}, false}, {{0, 0, 0}, false},
        {{}, false}, {{-1, 0, 0}, true}, {{7927, 0, 0}, false}, // a prime beyond the table
        {{8000, 16001, 0}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(Is_Coprime_Vector(c.v), c.expected);
    // The second argument bounds the primes tried: the common 3 is missed at 2 and found at 3.
    EXPECT_TRUE(Is_Coprime_Vector(std::vector<int>{6, 9, 15}, 2));  // only the prime 2 is tried
    EXPECT_FALSE(Is_Coprime_Vector(std::vector<int>{6, 9, 15}, 3));
    EXPECT_FALSE(Is_Coprime_Vector(std::vector<int>{10, 25, 0}, 4)); // first prime >= 4 is 5
}

TEST(IntegerArith, ReduceCoprime) {
    struct Case { std::vector<int> v, reduced; int factor; };
    // Signs stay with the elements, and an all-zero vector reports factor 1. The factor 8000 lies
    // beyond the last tabled prime, 7919.
    const Case cases[] = {
        {{0, 0, 6}, {0, 0, 1}, 6}, {{4, -6, 8}, {2, -3, 4}, 2}, {{8000, 16000, 0}, {1, 2, 0}, 8000},
        {{0, 0, 0}, {0, 0, 0}, 1}, {{1, -1, 0}, {1, -1, 0}, 1}, {{3, 5, 7}, {3, 5, 7}, 1},
    };
    for (const auto& c : cases) {
        std::vector<int> vr(c.v.size(), 99);
        int f = -1;
        Reduce_Coprime(c.v, vr, &f);
        EXPECT_EQ(vr, c.reduced);
        EXPECT_EQ(f, c.factor);
    }
    std::vector<int> vr(3);
    // The factor, 3 here, may be left out of the call.
    Reduce_Coprime(std::vector<int>{9, 3, 6}, vr);
    EXPECT_EQ(vr, (std::vector<int>{3, 1, 2}));
}
