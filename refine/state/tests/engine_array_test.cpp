// The engine array: column-major layout, lower bounds, slabs.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "refine/state/engine_state.hpp"

using refine::Array;
using refine::Zero_Page_Batch;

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

// Mapped arrays lie side by side, each to the end of its last page: clears gathered by a batch give
// back exactly the ranges they name, whole stores and parts of one, and nothing of a neighbour that is
// kept or cleared only in part; sizes that are no multiple of a page, a store freed among live ones.
TEST(EngineArray, ClearsGatheredByABatchKeepTheirNeighbours) {
    const int n = 5000 + 7; // about five pages of floats, no whole number of them
    std::vector<Array<float, 1>> a;
    for (int k = 0; k < 6; ++k) a.emplace_back(std::array<int, 1>{n + 100 * k});
    a[5].release(); // a hole among live stores
    Array<float, 1> late({n}); // may take the next block
    for (auto* x : {&a[0], &a[1], &a[2], &a[3], &a[4], &late}) x->fill(7.0f);
    {
        Zero_Page_Batch batch;
        a[0].clear();
        a[1].zero_range(3, 2000); // a part, its head and tail pages shared with the kept values
        a[2].clear();
        a[3].zero_range(100, a[3].size() - 100); // to its end: the last page taken whole
        late.clear();
        // Nothing is given back before the batch ends.
        EXPECT_EQ(a[2](1), 7.0f);
    }
    auto all = [](const Array<float, 1>& x, float v) {
        return std::all_of(x.span().begin(), x.span().end(), [v](float e) { return e == v; });
    };
    EXPECT_TRUE(all(a[0], 0.0f));
    EXPECT_TRUE(all(a[2], 0.0f));
    EXPECT_TRUE(all(a[4], 7.0f));
    EXPECT_TRUE(all(late, 0.0f));
    for (std::size_t i = 0; i < a[1].size(); ++i) ASSERT_EQ(a[1].span()[i], i >= 3 && i < 2003 ? 0.0f : 7.0f) << i;
    for (std::size_t i = 0; i < a[3].size(); ++i) ASSERT_EQ(a[3].span()[i], i >= 100 ? 0.0f : 7.0f) << i;
    // Written again after the batch, they hold what is written.
    a[2](n) = 5.0f;
    EXPECT_EQ(a[2](n), 5.0f);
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
