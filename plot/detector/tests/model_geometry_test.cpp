// Geometry of the 3D model of the plotted profiles and of a detector block's surface.
#include <cmath>

#include <gtest/gtest.h>

#include "plot/detector/model_geometry.hpp"

using namespace quintaro::detector;

namespace {
Profile_Map ramp_map(int np, int nprof, float x0 = 10, float x1 = 50) {
    Profile_Map m;
    m.np = np, m.nprof = nprof;
    for (int j = 1; j <= nprof; ++j)
        for (int i = 1; i <= np; ++i) m.A.push_back(float(i * i + 3 * j));
    for (int i = 0; i < np; ++i) m.x.push_back(x0 + (x1 - x0) * i / (np - 1));
    for (int j = 1; j <= nprof; ++j) m.p.push_back(float(j));
    m.x_title = "2Theta   ";
    m.p_title = "Pattern   ";
    return m;
}
} // namespace

TEST(Model3D, FourByTenMapVerticesFacetsRulersAndLabels) {
    const auto m = ramp_map(10, 4);
    const auto g = Model3D_Geometry(m, 1, 1, 1, 4, Packed_Colour(160, 50, 192));
    ASSERT_EQ(g.X.size(), 40u);
    ASSERT_EQ(g.facets.size(), 27u);
    EXPECT_EQ(g.max_vertices, 120);
    EXPECT_EQ(g.max_facets, 360);
    const float amin = 1 + 3, amax = 100 + 12;
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 10; ++i) {
            const int k = (j - 1) * 10 + i - 1;
            EXPECT_FLOAT_EQ(g.X[k], -1.5f + (i - 1) * 3.0f / 9);
            EXPECT_FLOAT_EQ(g.Z[k], -1.0f + (j - 1) * 2.0f / 3);
            EXPECT_NEAR(g.Y[k], (float(i * i + 3 * j) - amin) * 2.5f / (amax - amin) - 2.5f / 3, 1e-6);
        }
    EXPECT_NEAR(*std::min_element(g.Y.begin(), g.Y.end()), -0.8333333f, 1e-6);
    EXPECT_NEAR(*std::max_element(g.Y.begin(), g.Y.end()), 1.6666667f, 1e-6);
    EXPECT_EQ(g.facets[0], (std::array<int, 5>{1, 2, 12, 11, 1}));
    EXPECT_EQ(g.facets[26], (std::array<int, 5>{29, 30, 40, 39, 29}));
    EXPECT_NEAR(g.x_ruler_at[1], -0.8333333f, 1e-6);
    EXPECT_FLOAT_EQ(g.x_ruler_at[2], 1.1f);
    EXPECT_FLOAT_EQ(g.z_ruler_at[0], -1.65f);
    EXPECT_FLOAT_EQ(g.x_ruler[0][1], -1.5f);
    EXPECT_FLOAT_EQ(g.x_ruler[19][1], 1.5f - 0.005f);
    EXPECT_FLOAT_EQ(g.z_ruler[12][1], 0.5f);
    ASSERT_EQ(g.labels.size(), 12u);
    const char* xl[5] = {"10.0", "20.0", "30.0", "40.0", "50.0"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(g.labels[k].text, xl[k]);
        EXPECT_FLOAT_EQ(g.labels[k].position[0], -1.5f + 0.75f * k);
        EXPECT_FLOAT_EQ(g.labels[k].position[2], 1.25f);
    }
    EXPECT_EQ(g.labels[5].text, "2Theta");
    EXPECT_TRUE(g.labels[5].title);
    // four profiles: only the end profiles are labelled
    EXPECT_EQ(g.labels[6].text, "4.0");
    EXPECT_EQ(g.labels[7].text, "");
    EXPECT_EQ(g.labels[9].text, "");
    EXPECT_EQ(g.labels[10].text, "1.0");
    EXPECT_EQ(g.labels[10].alignment, 2);
    EXPECT_EQ(g.labels[11].text, "Pattern");
    EXPECT_TRUE(g.labels[11].along_z);
    EXPECT_EQ(g.materials[0], 160 + 256 * 50 + 65536 * 192);
    EXPECT_EQ(g.materials[5], 0);
    EXPECT_EQ(g.materials[1], Packed_Colour(30, 212, 192));

    const auto five = Model3D_Geometry(ramp_map(10, 8), 1, 1, 1, 8, 0);
    EXPECT_EQ(five.labels[7].text, "6.0");
    EXPECT_EQ(five.labels[8].text, "4.0");
    EXPECT_EQ(five.labels[9].text, "2.0");
}

TEST(Model3D, ScalesFlatMapsAndSmoothing) {
    const auto g = Model3D_Geometry(ramp_map(10, 4), 2, 0.4f, 5, 4, 0);
    EXPECT_FLOAT_EQ(g.X.front(), -3.0f);
    EXPECT_FLOAT_EQ(g.Z.back(), 5.0f);
    auto flat = ramp_map(10, 4);
    std::fill(flat.A.begin(), flat.A.end(), 7.0f);
    const auto f = Model3D_Geometry(flat, 1, 1, 1, 4, 0);
    for (float y : f.Y) EXPECT_FLOAT_EQ(y, -2.5f / 3);
    EXPECT_TRUE(Model3D_Geometry(Profile_Map{}, 1, 1, 1, 0, 0).X.empty());

    auto m = ramp_map(10, 4);
    for (auto& v : m.A) v = std::sin(v);
    const auto before = m.A;
    Model3D_LowPass(m);
    for (int j = 0; j < 4; ++j) {
        for (int i : {0, 1, 8, 9}) EXPECT_EQ(m.A[j * 10 + i], before[j * 10 + i]);
        EXPECT_NE(m.A[j * 10 + 4], before[j * 10 + 4]);
    }
    auto twice = m;
    Model3D_LowPass(twice);
    EXPECT_NE(twice.A, m.A); // every use smooths again
}

TEST(Model3D, ViewPositionsDragAnimationWheelAndFileNames) {
    const auto e = Orbit_Position(22.5f, -45.0f, 20.0f);
    EXPECT_NEAR(e[0], -13.065629f, 1e-4);
    EXPECT_NEAR(e[1], 7.6536694f, 1e-4);
    EXPECT_NEAR(e[2], 13.065629f, 1e-4);
    const auto l = Orbit_Position(45.0f, 0.0f, 12.0f);
    EXPECT_NEAR(l[0], 0.0f, 1e-6);
    EXPECT_NEAR(l[1], 8.485281f, 1e-4);
    float rot = 0, elev = 0;
    Model_Drag(rot, elev, 1000, 0, 0, 0, 1000, 800);
    EXPECT_FLOAT_EQ(rot, 180.0f);
    Model_Drag(rot, elev, 0, 0, -100, -2000, 1000, 800);
    EXPECT_NEAR(rot, -162.0f, 1e-4);
    EXPECT_FLOAT_EQ(elev, 89.9f);
    Model_Drag(rot, elev, 0, 0, 0, 5000, 1000, 800);
    EXPECT_FLOAT_EQ(elev, -89.9f);
    EXPECT_FLOAT_EQ(Animation_Step(178, 5), -175);
    EXPECT_FLOAT_EQ(Animation_Step(-178, -5), 175);
    EXPECT_FLOAT_EQ(Animation_Step(10, 2), 12);
    EXPECT_FLOAT_EQ(Wheel_Distance(29.5f, 4), 30);
    EXPECT_FLOAT_EQ(Wheel_Distance(2.5f, 5), 2);
    EXPECT_FLOAT_EQ(Wheel_Distance(20, 4), 21);
    EXPECT_EQ(W3D_File_Name("model.dat"), "model.w3d");
    EXPECT_EQ(W3D_File_Name("a.b.c"), "a.b.w3d");
    EXPECT_EQ(W3D_File_Name("model  "), "model.w3d");
    EXPECT_EQ(W3D_File_Name("dir.x/model"), "dir.x/model.w3d");
}

TEST(FrameSurface, BlocksRoundingCutsAndSmallBlocks) {
    Detector_State s;
    Select_Instrument(s, 3);
    for (int y = 1; y <= 32; ++y)
        for (int x = 1; x <= 32; ++x) s.image(x, y) = float(x + y);
    auto f = Build_Frame_Surface(s, {5, 8, 5, 8});
    ASSERT_TRUE(f.built);
    EXPECT_EQ(f.X.size(), 16u);
    EXPECT_EQ(f.facets.size(), 9u);
    EXPECT_EQ(f.facets[0], (std::array<int, 4>{1, 2, 6, 5}));
    EXPECT_FLOAT_EQ(f.Z[5], 6.0f + 6.0f);
    EXPECT_FLOAT_EQ(f.E, 3 * 64.0f);
    EXPECT_EQ(f.target, (std::array<float, 3>{6.5f, 6.5f, 0}));
    f = Build_Frame_Surface(s, {5, 7, 1, 10});
    EXPECT_FALSE(f.built);
    EXPECT_EQ(f.message, "You need to increase the zone to PLOT");
    f = Build_Frame_Surface(s, {10.5f, 20.5f, 1, 4});
    EXPECT_EQ(f.c1, 11);
    EXPECT_EQ(f.c2, 21);
    f = Build_Frame_Surface(s, {-5, 50, -1, 99});
    EXPECT_EQ(f.c1, 1); EXPECT_EQ(f.c2, 32); EXPECT_EQ(f.r1, 1); EXPECT_EQ(f.r2, 32);
    // a reversed box is refused, not viewed empty
    f = Build_Frame_Surface(s, {20, 5, 20, 5});
    EXPECT_FALSE(f.built);
    // a non-positive image still gives a usable observer distance
    std::fill(s.Image_Z.begin(), s.Image_Z.end(), -0.25f);
    f = Build_Frame_Surface(s, {1, 32, 1, 32});
    EXPECT_FLOAT_EQ(f.E, 3.0f);
}

TEST(FrameSurface, ReciprocalBoxesAndLargeBlocks) {
    Detector_State s;
    s.Recip_Space_Mode = true;
    s.Image_NX = 5, s.Image_NY = 6;
    s.Image_X = {0, 0.1f, 0.2f, 0.3f, 0.4f};
    s.Image_Y = {1, 1.5f, 2, 2.5f, 3, 3.5f};
    s.Image_Z.assign(30, 1.0f);
    auto f = Build_Frame_Surface(s, {0.05f, 0.35f, 1.2f, 3.4f});
    ASSERT_TRUE(f.built) << f.message;
    EXPECT_EQ(f.c1, 1); EXPECT_EQ(f.c2, 4); EXPECT_EQ(f.r1, 1); EXPECT_EQ(f.r2, 5);
    Detector_State big;
    Select_Instrument(big, 6);
    big.Detector_NX = 640;
    f = Build_Frame_Surface(big, {1, 640, 1, 256});
    ASSERT_TRUE(f.built);
    EXPECT_LE(static_cast<long long>(f.X.size()), Max_Surface_Vertices);
    EXPECT_EQ(f.stride, 1);
    Detector_State huge;
    huge.Detector_NX = huge.Image_NX = 1000, huge.Detector_NY = huge.Image_NY = 1000;
    huge.Image_Z.assign(1000000, 2.0f);
    f = Build_Frame_Surface(huge, {1, 1000, 1, 1000});
    ASSERT_TRUE(f.built);
    EXPECT_EQ(f.stride, 2);
    EXPECT_LE(static_cast<long long>(f.X.size()), Max_Surface_Vertices);
    EXPECT_EQ(f.message, "Block sampled every 2 pixels");
}
