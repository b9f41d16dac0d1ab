// The engine array: column-major layout, lower bounds, slabs.
#include <gtest/gtest.h>

#include <algorithm>

#include "refine/state/engine_state.hpp"

using refine::Array;

TEST(EngineArray, ColumnMajorWithLowerBoundsAndSlabs) {
    Array<float, 3> a({2, 3, 4});
    for (int k = 1; k <= 4; ++k)
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 2; ++i) a(i, j, k) = 100.f * k + 10.f * j + i;
    EXPECT_EQ(a.data()[1], 112.f); // first index fastest
    EXPECT_EQ(a.data()[2], 121.f);
    auto s = a.slab(3);
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0], 311.f);
    EXPECT_EQ(s[5], 332.f);

    Array<float, 1> v;
    v.allocate({501}, {0}); // 0..MaxPARAM
    v(0) = 1.f;
    v(500) = 2.f;
    EXPECT_EQ(v.lower(1), 0);
    EXPECT_EQ(v.upper(1), 500);
    EXPECT_EQ(v.span().back(), 2.f);
}

// Large arrays live on zero pages: new ones read as zeros, a cleared range (whole pages given back,
// partial pages written) reads as zeros with its neighbours kept, a reallocation starts from zeros
// again; small arrays and non-zero fills alike.
TEST(EngineArray, ZeroPagesClearExactlyTheirRange) {
    for (int n : {1000, 3 * 1024 * 1024 / 4 + 13}) {
        SCOPED_TRACE(n);
        Array<float, 2> a({n, 2});
        EXPECT_TRUE(std::all_of(a.span().begin(), a.span().end(), [](float v) { return v == 0.0f; }));
        a.fill(7.0f);
        const std::size_t first = 5, count = static_cast<std::size_t>(n) + 999 - 5; // within the 2n elements
        a.zero_range(first, count);
        const auto s = a.span();
        for (std::size_t i = 0; i < s.size(); ++i)
            ASSERT_EQ(s[i], i >= first && i < first + count ? 0.0f : 7.0f) << i;
        a.fill(0.0f);
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return v == 0.0f; }));
        a(n, 2) = 3.0f;
        a.allocate({n, 2});
        EXPECT_EQ(a(n, 2), 0.0f);
        Array<int, 1> c({n});
        c(1) = 4;
        Array<int, 1> d = c; // copies keep their values
        EXPECT_EQ(d(1), 4);
        EXPECT_TRUE(d == c);
    }
}

TEST(EngineMessages, RoutingRule) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"     ", ""},
        {"=> already routed   ", "=> already routed"},
        {" => Error   ", " => Error"},
        {"  Standard value  ", " =>   Standard value"},
    };
    for (const auto& c : cases) EXPECT_EQ(refine::Route_Message_Text(c.in), c.out) << c.in;
    EXPECT_EQ(refine::Route_Message_Text("  pane text", false), " => pane text");

    refine::Capture_Messages cap;
    auto m = cap.iface();
    EXPECT_THROW(refine::Stop_Warning_Message(m, " => stop here", 1), refine::Fatal_Stop);
    ASSERT_EQ(cap.lines.size(), 1u);
    EXPECT_EQ(cap.lines[0], " => stop here");
}
