// The selection of measured intensities around a lattice point for the contour window.
#include <gtest/gtest.h>

#include "orbika/contour_points.hpp"

using namespace Orbika;

namespace {
Refl_Intensity_Type R(float h, float k, float l, float i) {
    Refl_Intensity_Type r;
    r.hkl = {h, k, l};
    r.intensity = i;
    return r;
}
} // namespace

TEST(ContourPoints, WindowAroundThePointInclusive) {
    // the c* view, point (2, 0, 1)
    const std::vector<Refl_Intensity_Type> recs{R(2.3f, -0.4f, 1.04f, 10), R(2.3f, -0.4f, 1.06f, 20),
                                                R(2.5f, 0.5f, 1.0f, 30), R(1.4f, 0.0f, 1.0f, 40),
                                                R(2.0f, 0.0f, 0.96f, 50)};
    const Contour_Points c = Select_Contour_Points(recs, 5, 3, {2, 0, 1});
    ASSERT_EQ(c.x.size(), 3u);
    EXPECT_DOUBLE_EQ(c.x[0], 2.3f);
    EXPECT_DOUBLE_EQ(c.y[0], -0.4f);
    EXPECT_EQ(c.z, (std::vector<double>{10, 30, 50}));
    // the a* view takes k, l in the plane and h as the layer
    const Contour_Points a = Select_Contour_Points({R(2.02f, 0.3f, 1.2f, 7)}, 1, 1, {2, 0, 1});
    ASSERT_EQ(a.x.size(), 1u);
    EXPECT_DOUBLE_EQ(a.x[0], 0.3f);
    EXPECT_DOUBLE_EQ(a.y[0], 1.2f);
    // no direction, or a count past the records: nothing beyond what is held
    EXPECT_TRUE(Select_Contour_Points(recs, 5, 4, {2, 0, 1}).x.empty());
    EXPECT_EQ(Select_Contour_Points(recs, 1000, 3, {2, 0, 1}).x.size(), 3u);
    EXPECT_EQ(Select_Contour_Points(recs, 1, 3, {2, 0, 1}).x.size(), 1u);
    EXPECT_TRUE(Select_Contour_Points(recs, -5, 3, {2, 0, 1}).x.empty());
}

TEST(ContourPoints, TheFirstThousandInListOrder) {
    std::vector<Refl_Intensity_Type> recs;
    for (int i = 0; i < 1500; ++i) recs.push_back(R(0.001f * (i % 400), 0.0f, 0.0f, static_cast<float>(i)));
    const Contour_Points c = Select_Contour_Points(recs, 1500, 3, {0, 0, 0});
    EXPECT_EQ(c.candidates, 1500);
    ASSERT_EQ(c.z.size(), 1000u);
    EXPECT_EQ(c.z.back(), 999.0);
}
