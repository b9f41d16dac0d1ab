// Hoare partition of text arrays.
#include "math/text_partition.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace TSML_Maths;

TEST(TextPartition, StatedCases) {
    struct Case { std::vector<std::string> in, out; int split; };
    const Case cases[] = {
        {{"A"}, {"A"}, 2},
        {{"B", "A"}, {"A", "B"}, 2},
        {{"C", "A", "D", "B", "C"}, {"C", "A", "B", "D", "C"}, 4},
        {{"X", "X", "X", "X"}, {"X", "X", "X", "X"}, 3},
        {{"X", "X", "X", "X", "X"}, {"X", "X", "X", "X", "X"}, 4},
    };
    for (auto c : cases) {
        int split = -1;
        Partition_Strings(c.in, split);
        EXPECT_EQ(c.in, c.out);
        EXPECT_EQ(split, c.split);
    }
    std::vector<std::string> none;
    int split = -1;
    Partition_Strings(none, split);
    EXPECT_EQ(split, 1);
}

TEST(TextPartition, ComparisonIsUnsignedBytesWithBlankPadding) {
    EXPECT_EQ(detail::compare_padded("ab", "ab   "), 0);
    EXPECT_LT(detail::compare_padded("Z", "a"), 0);
    // With signed characters this byte would be negative and sort before 'z', so the comparison
    // has to use unsigned bytes.
    EXPECT_GT(detail::compare_padded("\xe9", "z"), 0); // byte 233 above 'z'
    EXPECT_LT(detail::compare_padded("a\t", "a"), 0);  // a tab is below the blank
}
