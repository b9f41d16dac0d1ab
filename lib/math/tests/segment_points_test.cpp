// Points on a segment: degenerate inputs, the axis-parallel stepping and the general interpolation.
#include "math/segment_points.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace TSML_Maths;

namespace {
std::vector<Plane_Point> run(Plane_Point a, Plane_Point b, int n, std::size_t cols) {
    std::vector<Plane_Point> pts(cols, Plane_Point{7.0f, 7.0f});
    Segment_Points(a, b, n, pts);
    return pts;
}
bool all_zero(const std::vector<Plane_Point>& pts) {
    for (const auto& p : pts)
        if (p[0] != 0.0f || p[1] != 0.0f) return false;
    return true;
}
} // namespace

TEST(SegmentPoints, DegenerateInputsLeaveEverythingZero) {
    EXPECT_TRUE(all_zero(run({0, 0}, {4, 0}, 1, 8)));
    EXPECT_TRUE(all_zero(run({0, 0}, {4, 0}, 0, 8)));
    EXPECT_TRUE(all_zero(run({0, 0}, {4, 0}, -3, 8)));
    for (int n : {2, 3, 10}) {
        EXPECT_TRUE(all_zero(run({1, 2}, {1, 2}, n, 10)));
        EXPECT_TRUE(all_zero(run({1, 2}, {1.00005f, 2.00005f}, n, 10)));
    }
    // More points than the output holds: nothing is written past it.
    EXPECT_TRUE(all_zero(run({0, 0}, {4, 0}, 9, 8)));
}

TEST(SegmentPoints, StatedExamples) {
    struct Case {
        Plane_Point a, b;
        int n;
        std::vector<Plane_Point> want;
    };
    const Case cases[] = {
        {{1.5f, -2}, {3, 7.25f}, 2, {{1.5f, -2}, {3, 7.25f}}},
        {{0, 0}, {4, 0}, 5, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {{4, 1}, {0, 1}, 3, {{4, 1}, {2, 1}, {0, 1}}},
        {{2, 5}, {2, -1}, 4, {{2, 5}, {2, 3}, {2, 1}, {2, -1}}},
        {{0, 0}, {3, 4}, 6, {{0, 0}, {0.6f, 0.8f}, {1.2f, 1.6f}, {1.8f, 2.4f}, {2.4f, 3.2f}, {3, 4}}},
        {{3, 4}, {0, 0}, 6, {{3, 4}, {2.4f, 3.2f}, {1.8f, 2.4f}, {1.2f, 1.6f}, {0.6f, 0.8f}, {0, 0}}},
    };
    for (const auto& c : cases) {
        const auto pts = run(c.a, c.b, c.n, c.n + 3);
        for (int k = 0; k < c.n; ++k) {
            EXPECT_NEAR(pts[k][0], c.want[k][0], 2e-6f) << c.n << " point " << k + 1;
            EXPECT_NEAR(pts[k][1], c.want[k][1], 2e-6f) << c.n << " point " << k + 1;
        }
        // Ends exactly as passed in, columns after n zero.
        EXPECT_EQ(pts[0], c.a);
        EXPECT_EQ(pts[c.n - 1], c.b);
        for (int k = c.n; k < c.n + 3; ++k) EXPECT_EQ(pts[k], (Plane_Point{0, 0}));
    }
}

TEST(SegmentPoints, SteepSegmentStaysOnTheLine) {
    // A slope of 5e5: the quadratic in slope form gives NaN in single precision.
    const auto pts = run({100, 0}, {100.001f, 500}, 50, 50);
    for (int k = 0; k < 50; ++k) {
        ASSERT_TRUE(std::isfinite(pts[k][0]) && std::isfinite(pts[k][1])) << k;
        EXPECT_NEAR(pts[k][1], 500.0f * k / 49.0f, 1e-3f);
        EXPECT_NEAR(pts[k][0], 100.0f, 2e-3f);
    }
}
