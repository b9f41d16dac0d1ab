// Fortran character semantics of the fixed-length text helpers and the checked conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/checked.hpp"
#include "math/error_state.hpp"
#include "math/fixed_text.hpp"

using namespace Tessera;

TEST(FixedText, TrimAdjustAndAssign) {
    EXPECT_EQ(len_trim("ab  "), 2);
    EXPECT_EQ(len_trim("    "), 0);
    EXPECT_EQ(len_trim("a\t"), 2); // a tab is not a blank
    EXPECT_EQ(trim_both("  a b  "), "a b");
    EXPECT_EQ(adjustl("  ab"), "ab  ");
    EXPECT_EQ(adjustr("ab  "), "  ab");
    std::string v(5, ' ');
    assign_fixed(v, "abcdefg");
    EXPECT_EQ(v, "abcde");
    assign_fixed(v, "x");
    EXPECT_EQ(v, "x    ");
    EXPECT_TRUE(fixed_equal("abc", "abc   "));
    EXPECT_FALSE(fixed_equal("abc", "abc\t"));
    EXPECT_EQ(index("dir/sub/file", "/"), 4);
    EXPECT_EQ(index("dir/sub/file", "/", true), 8);
    EXPECT_EQ(index("abc", "abcd"), 0);
    EXPECT_EQ(substr("abcdef", 2, 4), "bcd");
    EXPECT_EQ(substr("abc", 2, 10), "bc");
    EXPECT_EQ(substr("abc", 3, 1), "");
}

TEST(FixedText, RecordFieldAndErrorState) {
    FixedText<4> f = "abcdef";
    EXPECT_EQ(f.str(), "abcd");
    f = "x";
    EXPECT_EQ(f.str(), "x   ");
    EXPECT_TRUE(f == "x");
    // The characters live in the field: a view of them assigned back overlaps them.
    FixedText<24> g = "   left-adjusted text";
    g = g.view().substr(3);
    EXPECT_EQ(g.str(), "left-adjusted text      ");
    g = trim_view(g);
    EXPECT_EQ(g.str(), "left-adjusted text      ");
    Error_State e;
    EXPECT_FALSE(e.Err_Flag);
    e.set(std::string(200, 'm'));
    EXPECT_TRUE(e.Err_Flag);
    EXPECT_EQ(e.Err_Text.str().size(), 150u);
    e.reset();
    EXPECT_FALSE(e.Err_Flag);
    EXPECT_TRUE(e.Err_Text.blank());
}

TEST(Checked, ConversionsAreDefinedEverywhere) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(nint32(2.5), 3);
    EXPECT_EQ(nint32(-2.5), -3);
    EXPECT_EQ(nint32(2.5f), 3);
    EXPECT_EQ(trunc32(-2.7), -2);
    EXPECT_EQ(nint32(std::nan("")), 0);
    EXPECT_EQ(nint32(inf), std::numeric_limits<int>::max());
    EXPECT_EQ(trunc32(-inf), std::numeric_limits<int>::min());
    EXPECT_EQ(nint32(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(floor32(-0.5), -1);
    int out = 7;
    EXPECT_FALSE(nint32_checked(3e9, out));
    EXPECT_EQ(out, 7);
    EXPECT_TRUE(nint32_checked(-2147483648.0, out));
    EXPECT_EQ(out, std::numeric_limits<int>::min());
}
