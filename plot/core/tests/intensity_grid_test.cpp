/*
 * Checks the intensity grid that contour and 3D plots are drawn from, and the mouse handling over
 * those plots. The grid tests build a state with synthetic profiles, let Prepare_Grid_Data stack
 * an x window and a profile range into s.tools.grid, and compare the result with the stored
 * profiles. Refusals come back through the failed and msg arguments. The mouse tests send press,
 * motion and release messages in graphics units and log the Mouse_Calls callbacks instead of
 * drawing, so a gesture is judged by the logged calls and the state it leaves. The contour tests
 * need a prepared grid and a contour frame before the first message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plot/intensity_grid.hpp"
#include "plot/mouse_2d.hpp"
#include "test_support.hpp"

namespace quintaro {
namespace {

// n profiles over x = 10, 10.5, ..., 59.5 with y = 100 j + i (j the profile, i the point) and temperatures.
Quintaro_State series(int n, std::vector<float> temps = {}) {
    Quintaro_State s;
    s.Xspace = "2theta";
    std::vector<float> x;
    for (int i = 0; i < 100; ++i) x.push_back(10.0f + 0.5f * float(i));
    for (int j = 1; j <= n; ++j) {
        auto e = testing::Make_Entry(x, "2theta", "p" + std::to_string(j) + ".dat");
        // Taking off 250 puts profile 1 at -150 to -51 and profile 2 at -50 to 49, so the log grid
        // meets values below 1.
        for (int i = 0; i < 100; ++i) e.data.y[std::size_t(i)] = float(100 * j + i) - 250.0f;
        // Without temperatures each profile gets 0, which leads to the Pattern axis. A list that
        // is given needs at least n values, since it is indexed by profile.
        e.data.t_sample = temps.empty() ? 0.0f : temps[std::size_t(j - 1)];
        s.store.entries.push_back(e);
    }
    return s;
}

TEST(IntensityGrid, StacksThePointsInsideTheWindow) {
    auto s = series(8, {10, 20, 30, 40, 50, 60, 70, 80});
    // Starts as true so that the assertion after the call proves that success clears it.
    bool failed = true;
    std::string msg;
    Prepare_Grid_Data(s, 20.0f, 30.0f, 2, 7, failed, msg);
    ASSERT_FALSE(failed) << msg;
    const auto& g = s.tools.grid;
    // Strictly inside: 20.5 .. 29.5, points 22 .. 40.
    ASSERT_EQ(g.nx(), 19);
    ASSERT_EQ(g.ny(), 6);
    EXPECT_EQ(g.GridX.front(), 20.5f);
    EXPECT_EQ(g.GridX.back(), 29.5f);
    EXPECT_EQ(g.GridYLabel, "Temperature");
    EXPECT_EQ(g.GridY, (std::vector<float>{20, 30, 40, 50, 60, 70}));
    // Grid indices count from 1 within the window: column 1 is y[21], at x = 20.5, and row 1 is
    // profile 2, the first one asked for.
    for (int j = 1; j <= 6; ++j)
        for (int i = 1; i <= 19; ++i) EXPECT_EQ(g.z(i, j), s.store[j + 1].data.y[std::size_t(20 + i)]) << i << " " << j;
    // The log grid: ln(max(1, z)).
    Prepare_Grid_Data(s, 9.0f, 60.0f, 1, 8, failed, msg, true);
    ASSERT_FALSE(failed);
    EXPECT_EQ(s.tools.grid.nx(), 100);
    for (int j = 1; j <= 8; ++j)
        for (int i = 1; i <= 100; ++i)
            EXPECT_FLOAT_EQ(s.tools.grid.z(i, j), std::log(std::max(1.0f, s.store[j].data.y[std::size_t(i - 1)])));
    EXPECT_EQ(s.tools.grid.z(1, 1), 0.0f); // -150 gives 0
}

TEST(IntensityGrid, ProfileAxisOfTheSeries) {
    // The Temperature axis needs values that strictly rise or strictly fall. All zeros, one step
    // back (30, 25) and one repeat (30, 30) each fall back to profile numbers.
    struct Case { std::vector<float> t; const char* label; };
    const Case cases[] = {
        {{80, 70, 60, 50, 40, 30, 20, 10}, "Temperature"},
        {{0, 0, 0, 0, 0, 0, 0, 0}, "Pattern"},
        {{10, 20, 30, 25, 50, 60, 70, 80}, "Pattern"},
        {{10, 20, 30, 30, 50, 60, 70, 80}, "Pattern"},
    };
    for (const Case& c : cases) {
        auto s = series(8, c.t);
        bool failed = true;
        std::string msg;
        Prepare_Grid_Data(s, 0.0f, 100.0f, 3, 8, failed, msg);
        ASSERT_FALSE(failed);
        EXPECT_EQ(s.tools.grid.GridYLabel, c.label);
        // Pattern numbers are those of the store, so a range that starts at 3 begins its axis at
        // 3, not at 1.
        if (std::string(c.label) == "Pattern") EXPECT_EQ(s.tools.grid.GridY, (std::vector<float>{3, 4, 5, 6, 7, 8}));
        else EXPECT_EQ(s.tools.grid.GridY.front(), 60.0f);
    }
    // The bisection follows the direction of the series.
    auto up = series(8, {10, 20, 30, 40, 50, 60, 70, 80});
    auto down = series(8, {80, 70, 60, 50, 40, 30, 20, 10});
    // The result is the last profile the series has reached: going up, 35 lies between 30 (profile
    // 3) and 40 (profile 4) and gives 3; going down, it lies between 40 (profile 5) and 30 and
    // gives 5. Before the first profile the result is 0, past the last it is 8.
    EXPECT_EQ(Profile_At_Temperature(up, 35), 3);
    EXPECT_EQ(Profile_At_Temperature(up, 5), 0);
    EXPECT_EQ(Profile_At_Temperature(up, 90), 8);
    EXPECT_EQ(Profile_At_Temperature(down, 35), 5);
    EXPECT_EQ(Profile_At_Temperature(down, 90), 0);
    EXPECT_EQ(Profile_At_Temperature(down, 10), 8);
}

TEST(IntensityGrid, RefusalsKeepThePreviousGrid) {
    auto s = series(8);
    bool failed = true;
    std::string msg;
    Prepare_Grid_Data(s, 0.0f, 100.0f, 1, 8, failed, msg);
    ASSERT_FALSE(failed);
    const auto before = s.tools.grid.GridZ;
    struct Case { const char* what; std::function<void(Quintaro_State&)> change; float lo, hi; int first, last; const char* message; };
    // The length case alters only npts, so the check goes by that count and not by the vector's
    // size. A last profile beyond the store is not cut back to 8: profiles 3 to 8 would have made
    // six rows, enough to pass.
    const Case cases[] = {
        {"x space", [](Quintaro_State& q) { q.Xspace = "d-space"; }, 0, 100, 1, 8, "Graphic type not permitted in present xspace"},
        {"length", [](Quintaro_State& q) { q.store[5].data.npts = 99; }, 0, 100, 1, 8, "X Size mismatch data"},
        {"x values", [](Quintaro_State& q) { q.store[8].data.x[50] += 0.001f; }, 0, 100, 1, 8, "X-values of different patterns are not equal "},
        {"3 profiles", [](Quintaro_State&) {}, 0, 100, 2, 4, "Data points along Y < 4"},
        {"9 points", [](Quintaro_State&) {}, 20.0f, 25.0f, 1, 8, "Data points along X < 10"}, // 20.5 .. 24.5
        {"no points", [](Quintaro_State&) {}, 80.0f, 90.0f, 1, 8, "Data points along X < 10"},
        {"range beyond the store", [](Quintaro_State&) {}, 0, 100, 3, 12, "Data points along Y < 4"},
    };
    for (const Case& c : cases) {
        // A copy per case keeps one change from reaching the next, and carries along the grid that
        // a refusal must leave as it was.
        auto q = s;
        c.change(q);
        Prepare_Grid_Data(q, c.lo, c.hi, c.first, c.last, failed, msg);
        EXPECT_TRUE(failed) << c.what;
        EXPECT_EQ(msg, c.message) << c.what;
        EXPECT_EQ(q.tools.grid.GridZ, before) << c.what;
    }
    Prepare_Grid_Data(s, 20.0f, 25.5f, 1, 8, failed, msg);
    EXPECT_FALSE(failed); // ten points
}

TEST(IntensityGrid, CustomContourLevelsAndKey) {
    Preferences p;
    p.cont_granularity = 13;
    p.cont_levels = 1;
    // The adjusted settings are written back to p as well as used, so p is checked next to the
    // result.
    auto c = Custom_Contour_Levels(p, 10.0f, 70.0f);
    EXPECT_EQ(c.granularity, 12);
    EXPECT_EQ(p.cont_granularity, 12);
    EXPECT_EQ(p.cont_levels, 3);
    ASSERT_EQ(c.levels.size(), 12u);
    // Levels are 60 / 12 = 5 apart and start one step above the minimum: 15, 20 and so on up to
    // 70, the maximum itself.
    for (int k = 1; k <= 12; ++k) EXPECT_FLOAT_EQ(c.levels[std::size_t(k - 1)], 10.0f + float(k) * 60.0f / 12.0f);
    EXPECT_EQ(c.labels.front(), "1 Min");
    EXPECT_EQ(c.labels[1], "2");
    EXPECT_EQ(c.labels.back(), "12 Max");
    p.cont_granularity = 25, p.cont_levels = 60;
    EXPECT_EQ(Custom_Contour_Levels(p, 0, 1).granularity, 20);
    EXPECT_EQ(p.cont_levels, 50);
    p.cont_granularity = 2;
    c = Custom_Contour_Levels(p, 0, 1);
    EXPECT_EQ(c.labels, (std::vector<std::string>{"1 Min", "2", "3", "4 Max"}));
    // Styles 0 and 9 fall back to 2065. Elevation is clamped, here from 60 to 45, while rotation
    // wraps round the full turn.
    EXPECT_EQ(Surf3D_Style_Code(5), 5);
    EXPECT_EQ(Surf3D_Style_Code(0), 2065);
    EXPECT_EQ(Surf3D_Style_Code(9), 2065);
    EXPECT_EQ(Graph3d_Elevation(60), 45.0f);
    EXPECT_EQ(Graph3d_Rotation(-90), 270.0f);
    EXPECT_EQ(Graph3d_Rotation(360), 0.0f);
}

// Graphics units over a grid drawn with x 10..59.5 and the profile axis 1..8.
float GX(float x) { return 1200.0f * (0.15f + 0.7f * (x - 10.0f) / 49.5f); }
// The frame spans 0.15 to 0.85 of a height of 800, so profile 1 lies at 120 and profile 8 at 680.
float GY(float y) { return 800.0f * (0.15f + 0.7f * (y - 1.0f) / 7.0f); }

TEST(ViewMouse, ContourDragSelectsProfilesAndClickRedrawsTheLastView) {
    auto s = series(8);
    s.plot_mode = "graph2dcontour";
    bool failed = true;
    std::string msg;
    Prepare_Grid_Data(s, 0, 100, 1, 8, failed, msg);
    ASSERT_FALSE(failed);
    // The contour callback here only logs, so the test sets the frame itself; the mouse positions
    // below are laid out over it.
    Set_Contour_Frame(s, 10.0f, 59.5f, 1, 8);
    std::vector<std::string> log;
    std::array<std::string, 6> panes;
    Mouse_Calls c;
    c.status = [&](int p, std::string_view t) { panes[std::size_t(p)] = std::string(t); };
    c.contour = [&](float, float, int a, int b) { log.push_back("contour " + std::to_string(a) + " " + std::to_string(b)); };
    c.error_message = [&](std::string_view t) { log.push_back(std::string(t)); };
    MouseMovement_graph2dcontour(s, {Msg_Motion, 0, GX(30), GY(3.6f)}, c);
    EXPECT_EQ(panes[3], " X= 30");
    EXPECT_EQ(panes[4], " Pattern: 4");
    MouseMovement_graph2dcontour(s, {Msg_Press, Btn_Left, GX(5), GY(2.4f)}, c); // starts left of the frame
    // The start at x = 5 is cut to the frame's edge at 10. Profile positions round to the nearest:
    // 2.4 gives 2 and 5.6 gives 6, hence five rows.
    MouseMovement_graph2dcontour(s, {Msg_Release, Btn_Left, GX(40), GY(5.6f)}, c);
    EXPECT_EQ(log.back(), "contour 2 6");
    EXPECT_EQ(s.limits.Xmin, 10.0f);
    EXPECT_NEAR(s.limits.Xmax, 40.0f, 1e-3);
    EXPECT_EQ(s.tools.grid.ny(), 5);
    // A narrow drag: the last drawn view again, the grid kept.
    Set_Contour_Frame(s, 10.0f, 40.0f, 2, 6);
    // GX still maps over 10 to 59.5 although the frame now ends at 40; what matters is that the
    // drag is almost without width. Its height, from 2 to 7, does not make it a selection.
    MouseMovement_graph2dcontour(s, {Msg_Press, Btn_Left, GX(30), GY(2)}, c);
    MouseMovement_graph2dcontour(s, {Msg_Release, Btn_Left, GX(30.01f), GY(7)}, c);
    EXPECT_EQ(log.back(), "contour 2 6");
    EXPECT_EQ(s.limits.Xmax, 40.0f);
    // Right press: every profile over the whole range.
    MouseMovement_graph2dcontour(s, {Msg_Press, Btn_Right, GX(30), GY(2)}, c);
    EXPECT_EQ(log.back(), "contour 1 8");
    EXPECT_EQ(s.limits.LastPlotProfile, 8);
    EXPECT_EQ(s.tools.grid.ny(), 8);
}

TEST(ViewMouse, ContourOverFallingTemperatures) {
    auto s = series(8, {80, 70, 60, 50, 40, 30, 20, 10});
    s.plot_mode = "graph2dcontour";
    bool failed = true;
    std::string msg;
    Prepare_Grid_Data(s, 0, 100, 1, 8, failed, msg);
    ASSERT_FALSE(failed);
    Set_Contour_Frame(s, 10.0f, 59.5f, 1, 8);
    std::vector<std::string> log;
    std::array<std::string, 6> panes;
    Mouse_Calls c;
    c.status = [&](int p, std::string_view t) { panes[std::size_t(p)] = std::string(t); };
    c.contour = [&](float, float, int a, int b) { log.push_back("contour " + std::to_string(a) + " " + std::to_string(b)); };
    // The profile axis runs over 10..80 K.
    auto TY = [](float t) { return 800.0f * (0.15f + 0.7f * (t - 10.0f) / 70.0f); };
    MouseMovement_graph2dcontour(s, {Msg_Motion, 0, GX(30), TY(75)}, c);
    EXPECT_EQ(panes[4], " Pattern: 1"); // 75 K lies between profiles 1 (80 K) and 2 (70 K)
    MouseMovement_graph2dcontour(s, {Msg_Motion, 0, GX(30), TY(79.9f)}, c);
    EXPECT_NE(panes[4], " "); // inside the drawn temperature range, though above nperfiles
    // Temperature falls with the profile number, so the drag's lower end gives the higher profile:
    // 25 K gives 6 and 65 K gives 2. The two must be put in order before the redraw.
    MouseMovement_graph2dcontour(s, {Msg_Press, Btn_Left, GX(20), TY(25)}, c);
    MouseMovement_graph2dcontour(s, {Msg_Release, Btn_Left, GX(40), TY(65)}, c);
    EXPECT_EQ(log.back(), "contour 2 6");
}

TEST(ViewMouse, ThreeDTurnsOneDegreePerMessageWithinItsLimits) {
    Quintaro_State s;
    s.plot_mode = "graph3d";
    int draws = 0;
    std::array<std::string, 6> panes;
    Mouse_Calls c;
    c.status = [&](int p, std::string_view t) { panes[std::size_t(p)] = std::string(t); };
    c.graph3d = [&] { ++draws; };
    MouseMovement_graph3d(s, {Msg_Motion, 0, 10, 10}, c); // no drag: nothing
    EXPECT_EQ(draws, 0);
    MouseMovement_graph3d(s, {Msg_Press, Btn_Right, 100, 100}, c);
    MouseMovement_graph3d(s, {Msg_Motion, 0, 100, 110}, c); // straight up: x unchanged counts as left
    EXPECT_EQ(s.tools.Rotation3D, -1.0f);
    EXPECT_EQ(s.tools.Elevation3D, 23.0f);
    EXPECT_EQ(panes[3], " Rotation : -1");
    EXPECT_EQ(panes[4], " Elevation : 23");
    // Rotation climbs from -1 and needs 181 messages to reach 180, elevation 22 to reach 45; the
    // remaining messages must not push them further. Message size is irrelevant, only its
    // direction counts.
    for (int i = 0; i < 400; ++i) MouseMovement_graph3d(s, {Msg_Motion, 0, float(101 + i), float(111 + i)}, c);
    EXPECT_EQ(s.tools.Rotation3D, 180.0f);
    EXPECT_EQ(s.tools.Elevation3D, 45.0f);
    for (int i = 0; i < 400; ++i) MouseMovement_graph3d(s, {Msg_Motion, 0, float(-i), float(-i)}, c);
    EXPECT_EQ(s.tools.Rotation3D, -180.0f);
    EXPECT_EQ(s.tools.Elevation3D, 0.0f);
    // 1 + 400 + 400 draws: a message redraws even when both angles already stand at their limits.
    EXPECT_EQ(draws, 801);
    // The drag began with the right button, yet a left release ends it.
    MouseMovement_graph3d(s, {Msg_Release, Btn_Left, 0, 0}, c);
    MouseMovement_graph3d(s, {Msg_Motion, 0, 500, 500}, c);
    EXPECT_EQ(draws, 801);
}

} // namespace
} // namespace quintaro
