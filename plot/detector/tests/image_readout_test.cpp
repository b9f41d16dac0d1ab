// The image builder, its index window and contour levels, the read-out texts of the panel and the status
// bar, the UB-matrix text, the drag box and the omega scan.
#include <cmath>

#include <gtest/gtest.h>

#include "maps/detector_geometry.hpp"
#include "numor_writer.hpp"
#include "numors/orientation.hpp"
#include "plot/detector/detector_state.hpp"

using namespace quintaro::detector;
using Detector_Test::Numor_Spec;

namespace {
Detector_State with_numor(const Numor_Spec& sp, int item = 3) {
    Detector_State s;
    Select_Instrument(s, item);
    s.Numor_List.push_back(Detector_Test::make_record(sp));
    s.Numor_Count = 1;
    s.Numor_From = s.Numor_To = sp.numor;
    Make_Current(s, sp.numor);
    s.Numors_Loaded = true;
    return s;
}
} // namespace

TEST(Image, FrameProjectionTitlesAndScales) {
    Numor_Spec sp;
    sp.numor = 4711;
    sp.frames = 3;
    sp.counts = [](int p, int f) { return p == 1 ? f * 10 : (p == 2 ? 0 : 1); };
    auto s = with_numor(sp);
    s.Current_Frame = 2;
    Build_Image(s);
    EXPECT_EQ(s.Image_Title, "2D contour plot, Numor:    4711  Frame:   2");
    EXPECT_FLOAT_EQ(s.image(1, 1), 20.0f);
    s.Projection_Mode = true;
    Build_Image(s);
    EXPECT_EQ(s.Image_Title, "2D contour plot of projection for all frames");
    EXPECT_FLOAT_EQ(s.image(1, 1), 60.0f);
    EXPECT_FLOAT_EQ(s.image(3, 1), 3.0f);
    s.Intensity_Scale = 1;
    Build_Image(s);
    EXPECT_FLOAT_EQ(s.image(1, 1), std::log(60.0f));
    EXPECT_FLOAT_EQ(s.image(2, 1), 0.0f);
    std::vector<float> z{-2.0f, 0.0f, 0.5f, 1.0f, 4.0f};
    auto l = z;
    Apply_Intensity_Scale(l, 1);
    EXPECT_EQ(l, (std::vector<float>{0, 0, 0, 0, std::log(4.0f)}));
    Apply_Intensity_Scale(z, 2);
    EXPECT_EQ(z, (std::vector<float>{0, 0, std::sqrt(0.5f), 1, 2}));
    // wide numbers widen their fields instead of printing asterisks
    EXPECT_EQ(Detector_Title(12345678, 1000, false), "2D contour plot, Numor: 12345678  Frame: 1000");
}

TEST(Image, AFewPixelsNumorIsRefusedAndSwitchingBackRestoresTheDetectorShape) {
    Numor_Spec sp;
    sp.nx = sp.ny = 4;
    auto s = with_numor(sp);
    EXPECT_FALSE(Build_Image(s));
    for (float v : s.Image_Z) EXPECT_EQ(v, 0.0f);
    s.Image_X = {0.5f, 1.0f};
    s.Image_NX = 2, s.Image_NY = 1;
    s.Image_Z = {1, 2};
    std::ostringstream o;
    Choose_Space(s, 1, o);
    EXPECT_EQ(s.Image_NX, 32);
    EXPECT_EQ(s.Image_X.back(), 32.0f);
    EXPECT_EQ(s.Image_Y.back(), 32.0f);
}

TEST(Image, IndexWindowRoundsAndBrackets) {
    Detector_State s;
    Select_Instrument(s, 3);
    auto w = Image_Index_Window(s, 1, 32, 1, 32);
    EXPECT_EQ(w.i1, 1); EXPECT_EQ(w.i2, 32); EXPECT_EQ(w.j1, 1); EXPECT_EQ(w.j2, 32);
    w = Image_Index_Window(s, 10.5f, 10.4f, 2, 3);
    EXPECT_EQ(w.i1, 10);
    EXPECT_EQ(w.i2, 11);
    w = Image_Index_Window(s, -50, 90, -3, 40);
    EXPECT_EQ(w.i1, 1); EXPECT_EQ(w.i2, 32); EXPECT_EQ(w.j2, 32);
    s.Recip_Space_Mode = true;
    s.Image_X = {0.0f, 0.5f, 1.0f};
    s.Image_Y = {-1.0f, 0.0f};
    s.Image_NX = 3, s.Image_NY = 2;
    w = Image_Index_Window(s, -7.0f, 3.0f, -1.0f, 0.0f);
    EXPECT_EQ(w.i1, 1); EXPECT_EQ(w.i2, 3); EXPECT_EQ(w.j1, 1); EXPECT_EQ(w.j2, 2);
    w = Image_Index_Window(s, 0.6f, 0.7f, -0.5f, -0.5f);
    EXPECT_EQ(w.i1, 2); EXPECT_EQ(w.j1, 1);
}

TEST(Image, LevelsKeyAndClamps) {
    EXPECT_EQ(Clamp_Level_Count(10), 8);
    EXPECT_EQ(Clamp_Level_Count(25), 20);
    EXPECT_EQ(Clamp_Level_Count(2), 4);
    EXPECT_EQ(Clamp_Level_Count(16), 16);
    EXPECT_EQ(Clamp_Granularity(60), 50);
    EXPECT_EQ(Clamp_Granularity(1), 3);
    EXPECT_EQ(Custom_Levels(0, 8, 4), (std::vector<float>{2, 4, 6, 8}));
    EXPECT_EQ(Custom_Levels(5, 5, 4), (std::vector<float>{5}));
    auto k = Key_Labels(4);
    ASSERT_EQ(k.size(), 4u);
    EXPECT_EQ(k[0], "1 Min   ");
    EXPECT_EQ(k[1], "2       ");
    EXPECT_EQ(k[3], "4 Max   ");
    EXPECT_EQ(Key_Labels(20)[19], "20 Max  ");
}

// The title places of the preferences, cut from the plot engine's code tables by a 1-based index.
TEST(Image, TitlePlaceCodes) {
    const std::pair<int, const char*> justify[] = {{1, "N"}, {2, "L"}, {3, "C"}, {4, "R"}, {0, "N"}, {5, "N"}};
    for (const auto& [i, c] : justify) EXPECT_EQ(Justify_Code(i), c) << i;
    const std::pair<int, const char*> y[] = {{1, "--"}, {2, "TV"}, {4, "T9"}, {7, "C9"}, {10, "B9"}, {11, "--"}, {-3, "--"}};
    for (const auto& [i, c] : y) EXPECT_EQ(Y_Title_Code(i), c) << i;
}

TEST(PanelReadout, AnglesReflectionsAndInfo) {
    Numor_Spec sp;
    sp.frames = 3;
    sp.angles = {10, 20, 30, 40};
    sp.hkl_min = {2.6f, -0.4f, 1.5f};
    auto s = with_numor(sp);
    auto n = s.Numor_List[0];
    EXPECT_EQ(Reflection_Text(n), " ===> hkl: (   3   0   2)");
    const auto a = Frame_Angles(n, 2);
    EXPECT_FLOAT_EQ(a[0], 40.0f);
    EXPECT_FLOAT_EQ(a[1], 30.2f);
    EXPECT_FLOAT_EQ(a[2], 20.0f);
    EXPECT_FLOAT_EQ(a[3], 10.0f);
    EXPECT_EQ(Angles_Text(a), "     40.0000     30.2000     20.0000     10.0000");
    n.Scan_Type = "phi";
    EXPECT_FLOAT_EQ(Frame_Angles(n, 3)[3], 30.3f);
    Numor_Spec q = sp;
    q.scan = "q-scan";
    q.hkl_max = {3.0f, 0.0f, 2.0f};
    auto qn = Detector_Test::make_record(q);
    EXPECT_EQ(Reflection_Text(qn), " => Q-scan: (  2.6 -0.4  1.5) --> (  3.0  0.0  2.0)");
    const auto qa = Frame_Angles(qn, 1);
    EXPECT_FLOAT_EQ(qa[0], 40.1f);
    EXPECT_FLOAT_EQ(qa[3], 10.1f);
    const auto p = Numor_Info(s);
    EXPECT_EQ(p.frames, 3);
    EXPECT_EQ(p.scan_type, "omega");
    EXPECT_FLOAT_EQ(p.wavelength, 1.2f);
}

TEST(PanelReadout, GeometryHandOverAndSingularMatrix) {
    Numor_Spec sp;
    auto s = with_numor(sp, 4);
    ASSERT_TRUE(Apply_Numor_Geometry(s).ok);
    EXPECT_EQ(TSML_Diffractometer::Detector_Geometry.Pixels_H, 128);
    EXPECT_FLOAT_EQ(TSML_Numors::Current_UB_Inv[0][0], 10.0f);
    const auto before = TSML_Numors::Current_UB_Inv;
    s.User_UB = {};
    s.User_UB_Set = true;
    auto r = Apply_Numor_Geometry(s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Singular UB or Setting Matrix");
    EXPECT_EQ(TSML_Numors::Current_UB_Inv, before);
    EXPECT_FALSE(TSML_Numors::Err_Numors.Err_Flag);
    Select_Instrument(s, 6);
    s.User_UB_Set = false;
    Apply_Numor_Geometry(s);
    EXPECT_EQ(TSML_Diffractometer::Detector_Geometry.Det_Kind, 3);
    EXPECT_EQ(TSML_Diffractometer::Detector_Geometry.Pixels_V, 256);
}

TEST(UBText, PasteIsTakenOnlyWhole) {
    Detector_State s;
    auto r = Read_UB_Text(s, "0.1 0 0\n 0, 0.2, 0\n0 0 0.3", "\n");
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(s.User_UB_Set);
    EXPECT_FLOAT_EQ(s.User_UB[1][1], 0.2f);
    EXPECT_FLOAT_EQ(s.User_UB[2][2], 0.3f);
    const auto kept = s.User_UB;
    for (const char* bad : {"1 2 3 4 5 6 7 8 9", "1 2 3\n4 5 6 7 8 9", "1 2 3\n4 5 6\n7 8 9\n", "1 2 3\nx 5 6\n7 8 9",
                            "1 2 3\n4 5\n7 8 9", ""}) {
        r = Read_UB_Text(s, bad, "\n");
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_EQ(r.message, " Error reading the UB-Matrix");
        EXPECT_EQ(s.User_UB, kept) << bad;
    }
    ASSERT_TRUE(Read_UB_Text(s, "1 2 3\r\n4 5 6\r\n7 8 9", "\r\n").ok);
    EXPECT_FLOAT_EQ(s.User_UB[2][0], 7.0f);
    // a pasted Windows text read with a line feed alone
    ASSERT_TRUE(Read_UB_Text(s, "1 2 3\r\n4 5 6\r\n7 8 9\r", "\n").ok);
    // large elements survive the pre-filled text unchanged
    s.User_UB[0][0] = 1234.5f;
    s.User_UB[1][2] = -250.25f;
    const std::string t = Initial_UB_Text(s, "\n");
    EXPECT_EQ(t.find('*'), std::string::npos) << t;
    Detector_State back;
    ASSERT_TRUE(Read_UB_Text(back, t, "\n").ok);
    EXPECT_EQ(back.User_UB, s.User_UB);
    EXPECT_EQ(Initial_UB_Text(Detector_State{}, "\n"), "");
}

TEST(Selection, DragBoxWholeImageAndOmegaTexts) {
    Detector_State s;
    Select_Instrument(s, 3);
    const std::array<float, 4> pl{1, 32, 1, 32};
    EXPECT_EQ(Drag_Box(s, pl, 5, 5, 5.02f, 20), pl);
    EXPECT_EQ(Drag_Box(s, pl, 20, 30, 5, -4), (std::array<float, 4>{5, 20, 1, 30}));
    EXPECT_EQ(Whole_Image_Box(s), (std::array<float, 4>{1, 32, 1, 32}));
    s.Recip_Space_Mode = true;
    s.Grid_Axis_H = {-1, 0, 1};
    s.Grid_Axis_K = {2, 3};
    s.Grid_Axis_L = {5, 6, 7};
    EXPECT_EQ(Whole_Image_Box(s), (std::array<float, 4>{-1, 1, 2, 3}));
    EXPECT_EQ(Drag_Box(s, {-1, 1, 2, 3}, -0.5f, 1.0f, 0.5f, 9.0f), (std::array<float, 4>{-0.5f, 0.5f, 2, 3}));
    s.View_L = false, s.View_H = true;
    EXPECT_EQ(Whole_Image_Box(s), (std::array<float, 4>{2, 3, 5, 7}));
    s.Current_Numor = 70001;
    const auto t = Omega_Readout_Texts(s, 3.6f, 1234.5f);
    EXPECT_EQ(t[0], " Numor=    70001");
    EXPECT_EQ(t[1], " Frame=    4");
    EXPECT_EQ(t[2], " Int=    1234.50");
    EXPECT_EQ(t[3], "");
}

TEST(OmegaScan, TotalsOnEachScale) {
    Numor_Spec sp;
    sp.frames = 3;
    auto s = with_numor(sp, 6); // an RL2 numor gets its scan too
    s.Numor_List[0].Point_Params(3, 1) = 0.5f;
    s.Numor_List[0].Point_Params(3, 2) = 0.0f;
    s.Numor_List[0].Point_Params(3, 3) = 100.0f;
    Compute_Omega_Scan(s);
    EXPECT_EQ(s.Omega_Values, (std::vector<float>{0.5f, 0.0f, 100.0f}));
    s.Intensity_Scale = 1;
    Compute_Omega_Scan(s);
    EXPECT_LT(s.Omega_Values[0], 0.0f);
    EXPECT_EQ(s.Omega_Values[1], 0.0f);
    const auto r = Omega_Plot_Range(s);
    EXPECT_EQ(r[0], 1.0f);
    EXPECT_EQ(r[1], 3.0f);
    EXPECT_LT(r[2], s.Omega_Values[0]); // the lowest point stays inside
    s.Intensity_Scale = 2;
    Compute_Omega_Scan(s);
    EXPECT_FLOAT_EQ(s.Omega_Values[2], 10.0f);
    Detector_State none;
    Compute_Omega_Scan(none);
    EXPECT_TRUE(none.Omega_Values.empty());
    EXPECT_EQ(Omega_Plot_Range(none), (std::array<float, 4>{0.5f, 1.5f, 0.0f, 1.0f}));
}
