// Plot ranges, the Rietveld band and the rebuild's mode and menu changes. Expected values are worked out
// by hand from the rules (D = R - S, band 0.14 D, unit band / (8 n + 20)).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plot/plot_ranges.hpp"
#include "plot/profile_openers.hpp"
#include "plot/scripted_dialogs.hpp"
#include "plot/window_calls.hpp"
#include "test_support.hpp"

namespace quintaro {
namespace {

using testing::Make_Entry;

// A profile with x = x0, x0 + step, ... (n points) and y given; stored limits from the points.
Profile_Entry Profile(float x0, float step, std::vector<float> y, std::string kind = "DATA",
                      std::string var = "2theta") {
    std::vector<float> x;
    for (std::size_t i = 0; i < y.size(); ++i) x.push_back(x0 + step * static_cast<float>(i));
    auto e = Make_Entry(x, var, "p.dat");
    e.info.kind = kind;
    e.data.y = y;
    e.data.ycalc = y;
    // min_element of an empty range returns its end, which must not be dereferenced; an empty
    // profile keeps the limits it got from Make_Entry. A NaN after the first value is passed over,
    // since comparisons with it are false: {0, 0, NaN, 10, 0, 0} gives 0 and 10.
    if (!y.empty()) {
        e.data.ymin = *std::min_element(y.begin(), y.end());
        e.data.ymax = *std::max_element(y.begin(), y.end());
    }
    return e;
}

TEST(PlotRanges, IgnoreExcludedSidesCases) {
    struct Case {
        const char* what;
        bool ignore;
        std::vector<std::pair<float, float>> excl;
        float lo, hi;
    };
    // The profile below runs from 10 to 160. A region that reaches over the current low end moves
    // it to the region's upper bound: {5, 12} gives 12, then {12, 20} touches 12 and gives 20. The
    // high end moves down alike, {150, 170} giving 150. If nothing is left, as with {0, 200}, the
    // full extent is kept.
    const Case cases[] = {
        {"no region", true, {}, 10, 160},
        {"region at the start", true, {{5, 12}}, 12, 160},
        {"region from 0 inside the profile", true, {{-1, 60}}, 60, 160},
        {"region inside is kept", true, {{50, 60}}, 10, 160},
        {"region at the end", true, {{150, 170}}, 10, 150},
        {"both sides", true, {{0, 15}, {155, 200}}, 15, 155},
        {"regions chained in order", true, {{5, 12}, {12, 20}}, 20, 160},
        {"covering everything falls back", true, {{0, 200}}, 10, 160},
        {"option off", false, {{0, 15}, {155, 200}}, 10, 160},
    };
    for (const auto& c : cases) {
        Quintaro_State s;
        s.prefs.excl_ignore_sides = c.ignore;
        auto e = Profile(10, 1, std::vector<float>(151, 5.0f));
        e.info.nexcl = static_cast<int>(c.excl.size());
        for (std::size_t k = 0; k < c.excl.size(); ++k) {
            e.info.excl_min[k] = c.excl[k].first;
            e.info.excl_max[k] = c.excl[k].second;
        }
        s.store.entries.push_back(e);
        Reset_Xrange(s);
        EXPECT_FLOAT_EQ(s.limits.XminAll, c.lo) << c.what;
        EXPECT_FLOAT_EQ(s.limits.XmaxAll, c.hi) << c.what;
        // Reset_Xrange sets the visible window together with the full extent, so a reset also
        // undoes a zoom.
        EXPECT_FLOAT_EQ(s.limits.Xmin, c.lo) << c.what;
        EXPECT_FLOAT_EQ(s.limits.Xmax, c.hi) << c.what;
    }
}

TEST(PlotRanges, ExtentOverProfilesAndEmptySentinels) {
    Quintaro_State s;
    Reset_Xrange(s);
    // With no profile the limits stay crossed, the low one at the largest float and the high one
    // at its negative, so low > high marks an empty extent.
    EXPECT_EQ(s.limits.XminAll, 3.4028235E+38f);
    EXPECT_EQ(s.limits.Xmin, 3.4028235E+38f);
    EXPECT_EQ(s.limits.XmaxAll, -3.4028235E+38f);
    EXPECT_EQ(s.limits.Xmax, -3.4028235E+38f);
    float lo, hi;
    bool failed = false;
    Get_Xrange_NoExcl(s, lo, hi, failed);
    EXPECT_TRUE(failed);

    // The first value of one profile and the last of another; an empty profile and NaN ends are skipped.
    s.store.entries.push_back(Profile(20, 0.5, {1, 2, 3, 4}));       // 20 .. 21.5
    s.store.entries.push_back(Profile(5, 2, {1, 2, 3}));             // 5 .. 9
    s.store.entries.push_back(Profile(0, 1, {}));                    // no point
    auto bad = Profile(1, 1, {1, 2});
    bad.data.x = {std::nanf(""), std::numeric_limits<float>::infinity()};
    s.store.entries.push_back(bad);
    Reset_Xrange(s);
    EXPECT_FLOAT_EQ(s.limits.XminAll, 5);
    EXPECT_FLOAT_EQ(s.limits.XmaxAll, 21.5);
}

TEST(PlotRanges, RemakeOfRietveldProfileLaysOutTheBand) {
    for (const char* kind : {"PRF", "MONO"}) {
        Quintaro_State s;
        // Yobs runs from 0 to 1000, so D = 1000: the margin above is 0.05 D = 50, the band reaches
        // 0.14 D = 140 below zero, and Ymin lies 0.2 D = 200 below it.
        s.store.entries.push_back(Profile(10, 1, {0, 400, 1000, 200}, kind));
        s.store[1].info.nphases = 2;
        s.num_peaks = 3;
        s.num_bkg_points = 4;
        s.plot_mode = "none";
        Plot_ReMake(s);
        const auto& l = s.limits;
        const auto& r = s.rietveld;
        EXPECT_EQ(s.plot_mode, "single") << kind;
        EXPECT_TRUE(s.store.prf_loaded) << kind;
        EXPECT_EQ(s.store.prf_active, 1) << kind;
        EXPECT_FLOAT_EQ(l.YminAll, 0);
        EXPECT_FLOAT_EQ(l.YmaxAll, 1000);
        EXPECT_FLOAT_EQ(l.Ymax, 1050);
        EXPECT_FLOAT_EQ(l.Ymin, -200); // YminPRF
        EXPECT_FLOAT_EQ(r.TickBase, -140);
        EXPECT_FLOAT_EQ(r.TickBand, 140);
        EXPECT_EQ(r.NPhasesPRF, 2);
        // Two phases give 8 * 2 + 20 = 36 units in the band. Rows are measured up from TickBase:
        // the first starts 10 units below the band's top, a row is 7 units high and the next
        // starts 8 units lower.
        const float u = 140.0f / 36.0f;
        EXPECT_FLOAT_EQ(r.TickUnit, u);
        ASSERT_EQ(r.TickTop.size(), 2u);
        EXPECT_FLOAT_EQ(r.TickTop[0], 140 - 10 * u);
        EXPECT_FLOAT_EQ(r.TickBottom[0], 140 - 17 * u);
        EXPECT_FLOAT_EQ(r.TickTop[1], 140 - 18 * u);
        EXPECT_FLOAT_EQ(r.TickBottom[1], 140 - 25 * u);
        // The last row ends 11 units above the band's bottom.
        EXPECT_NEAR(r.TickBottom[1], 11 * u, 1e-4);
        EXPECT_EQ(s.num_peaks, 0);
        EXPECT_EQ(s.num_bkg_points, 0);
        for (int id : {40024, 40095, 40099, 40154, 40215}) EXPECT_FALSE(s.menu[id].enabled) << id;
        EXPECT_TRUE(s.menu[40016].enabled);
        EXPECT_TRUE(s.menu[40042].enabled);
    }
}

TEST(PlotRanges, RowsForEveryPhaseBeyondSixteen) {
    Rietveld_Frame f;
    f.NPhasesPRF = 17;
    // 17 phases need 8 * 17 + 20 = 156 units, so a band of 156 makes the unit 1. The last row
    // starts 10 + 8 * 16 = 138 below the top and ends 7 lower, at 156 - 145 = 11.
    Set_Tick_Rows(f, 156); // unit 1
    ASSERT_EQ(f.TickBottom.size(), 17u);
    EXPECT_FLOAT_EQ(f.TickTop[16], 156 - 138);
    EXPECT_FLOAT_EQ(f.TickBottom[16], 11);
}

TEST(PlotRanges, ScatteringVariableItems) {
    struct Case {
        std::vector<std::string> vars;
        bool mixed, two_theta, tof;
    };
    // The profiles are mixed as soon as two variable names differ as strings, and then neither
    // item is enabled. A name that is not mixed but has no item, such as d-space, also enables
    // neither.
    const Case cases[] = {
        {{"2theta", "TOF"}, true, false, false},
        {{"2theta", "2theta"}, false, true, false},
        {{"TOF"}, false, false, true}, // the item not named stays disabled
        {{"d-space"}, false, false, false},
        {{"2theta", "2THETA"}, true, false, false}, // compared with case
    };
    for (const auto& c : cases) {
        Quintaro_State s;
        s.menu[40042].enabled = s.menu[40043].enabled = false;
        for (const auto& v : c.vars) s.store.entries.push_back(Profile(1, 1, {1, 2, 3}, "DATA", v));
        Plot_ReMake(s);
        EXPECT_EQ(s.ScatVarMixed, c.mixed) << c.vars[0] << " " << c.vars.back();
        EXPECT_EQ(s.menu[40042].enabled, c.two_theta) << c.vars[0] << " " << c.vars.back();
        EXPECT_EQ(s.menu[40043].enabled, c.tof) << c.vars[0] << " " << c.vars.back();
        EXPECT_EQ(s.calls_made.back(), "Plot_ReMake");
    }
}

TEST(PlotRanges, RemakeFromEveryModeAndTheFault) {
    struct Case { const char* from; int profiles; const char* to; };
    // The number of profiles decides: one gives single, two give multi, but multi_log is kept. The
    // calculation and graph modes are left in the same way.
    const Case cases[] = {
        {"none", 1, "single"},        {"single", 2, "multi"},     {"multi", 1, "single"},
        {"multi_log", 2, "multi_log"}, {"calculation", 2, "multi"}, {"graph3d", 2, "multi"},
        {"graph3dsurf", 1, "single"},  {"graph2dcontour_log", 2, "multi"},
    };
    for (const auto& c : cases) {
        Quintaro_State s;
        for (int i = 0; i < c.profiles; ++i) s.store.entries.push_back(Profile(1, 1, {2, 10, 20}));
        s.plot_mode = c.from;
        s.CalcMode = 3;
        s.MoveMode = 2;
        Plot_ReMake(s);
        EXPECT_EQ(s.plot_mode, c.to) << c.from;
        EXPECT_EQ(s.MoveMode, 0) << c.from;
        // CalcMode is checked only when calculation mode is left or the result is single; the
        // table makes no claim for the rest.
        if (std::string(c.from) == "calculation" || c.profiles == 1) {
            EXPECT_EQ(s.CalcMode, 0) << c.from;
        }
    }
    Quintaro_State s;
    s.store.entries.push_back(Profile(1, 1, {2, 10}));
    // A mode name that Plot_ReMake does not know raises a fault and is not replaced by a default.
    s.plot_mode = "graph4d";
    EXPECT_THROW(Plot_ReMake(s), Quintaro_Fault);
}

TEST(PlotRanges, MultiLogDrawsFromZeroToLogOfYmax) {
    Quintaro_State s;
    s.store.entries.push_back(Profile(1, 1, {2, 10, 100}));
    s.store.entries.push_back(Profile(1, 1, {5, 50, 200}));
    s.plot_mode = "multi_log";
    Plot_ReMake(s);
    // The data run from 2 to 200, so a linear lower margin would give 2 - 9.9 = -7.9, which has no
    // logarithm. In multi_log Ymin is 1, whose logarithm is 0.
    EXPECT_FLOAT_EQ(s.limits.Ymin, 1);
    EXPECT_FLOAT_EQ(s.limits.Ymax, 200 + 0.05f * 198);
    const auto [lo, hi] = Log_Y_Limits(s.limits.Ymin, s.limits.Ymax);
    EXPECT_FLOAT_EQ(lo, 0);
    EXPECT_FLOAT_EQ(hi, std::log(209.9f));
    // Limits of at most 1 (or not finite) map to 0 and 1.
    EXPECT_EQ(Log_Y_Limits(-5, 0.5f), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(Log_Y_Limits(std::nanf(""), -1), std::make_pair(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(Log_Y_Limits(std::exp(2.0f), 10).first, 2.0f);
}

TEST(PlotRanges, EmptyAndNonFiniteProfilesKeepFiniteLimits) {
    Quintaro_State s;
    // Marker values: with no point to draw, neither Plot_ReMake nor Remake_Ranges may touch them.
    s.limits.Ymin = -7;
    s.limits.Ymax = 7;
    s.store.entries.push_back(Profile(1, 1, {}));
    Plot_ReMake(s);
    EXPECT_FALSE(Remake_Ranges(s));
    EXPECT_EQ(s.limits.Ymin, -7);
    EXPECT_EQ(s.limits.Ymax, 7);

    auto nan_profile = Profile(1, 1, {1, 2});
    nan_profile.data.ymin = std::nanf("");
    nan_profile.data.ymax = std::numeric_limits<float>::infinity();
    s.store.entries.push_back(nan_profile);
    s.store.entries.push_back(Profile(3, 1, {10, 30}));
    EXPECT_TRUE(Remake_Ranges(s));
    // Only the 10..30 profile counts for Y, with the margin 0.05 * 20 = 1. The profile with
    // non-finite Y limits still counts for X, so the extent starts at its x = 1.
    EXPECT_FLOAT_EQ(s.limits.Ymin, 9);
    EXPECT_FLOAT_EQ(s.limits.Ymax, 31);
    EXPECT_FLOAT_EQ(s.limits.XminAll, 1);
    EXPECT_FLOAT_EQ(s.limits.XmaxAll, 4);
}

TEST(PlotRanges, FocusOnThePointsStrictlyInsideTheWindow) {
    Quintaro_State s;
    s.store.entries.push_back(Profile(0, 1, {100, 5, 20, 40, 30, 500}));
    s.store[1].shown = false; // hidden profiles count
    // The NaN lies inside the window, at x = 2, and has to be skipped for the low value to come
    // out as 10.
    s.store.entries.push_back(Profile(0, 1, {0, 0, std::nanf(""), 10, 0, 0}));
    Plot_ReMake(s);
    s.limits.Xmin = 1; // x = 1 and x = 4 are on the edges and do not count
    s.limits.Xmax = 4;
    Focus_Yrange(s);
    // Inside (x = 2, 3): 20, 40 and 10 (profile 2 at x = 3): low 10, high 40, margin 1.5.
    EXPECT_FLOAT_EQ(s.limits.Ymax, 41.5);
    EXPECT_FLOAT_EQ(s.limits.Ymin, 8.5);

    // No point inside: nothing changes.
    s.limits.Xmin = 1.2f;
    s.limits.Xmax = 1.8f;
    Focus_Yrange(s);
    EXPECT_FLOAT_EQ(s.limits.Ymax, 41.5);
    EXPECT_FLOAT_EQ(s.limits.Ymin, 8.5);
}

TEST(PlotRanges, FocusOfRietveldProfileByShownCurves) {
    struct Case { bool ydiff, ticks; int phases; float ymin; };
    // Inside (1..5): 20..40, f = 1, window 19..41, H = 22, band 3.08, base 19 - 3.08.
    const float base = 19 - 0.14f * 22, band = 0.14f * 22;
    // Ymin goes down just far enough for what is shown. With the difference curve it is 19 - 4.4 =
    // 14.6; with ticks alone it is the last row's bottom, 17 of the band's 28 units below 19,
    // about 17.13; with no phases it is the base 15.92; with neither it is the plain 19.
    const Case cases[] = {
        {true, true, 1, 19 - 0.2f * 22},
        {false, true, 1, base + band - 17 * band / 28},
        {false, true, 0, base},
        {false, false, 1, 19},
    };
    for (const auto& c : cases) {
        Quintaro_State s;
        // x = 0 and x = 5 lie on the window's edges, so the values 0 and 1000 drop out. Unlike in
        // Plot_ReMake, the band is measured on the height with margins, 41 - 19 = 22, and not on
        // the data's 20.
        s.store.entries.push_back(Profile(0, 1, {0, 20, 25, 40, 30, 1000}, "PRF"));
        s.store[1].info.nphases = c.phases;
        Plot_ReMake(s);
        s.ShowYdiff = c.ydiff;
        s.ShowReflexions = c.ticks;
        s.limits.Xmin = 0;
        s.limits.Xmax = 5;
        Focus_Yrange(s);
        EXPECT_FLOAT_EQ(s.limits.Ymax, 41);
        EXPECT_NEAR(s.limits.Ymin, c.ymin, 1e-4) << c.ydiff << c.ticks << c.phases;
        EXPECT_NEAR(s.rietveld.TickBase, base, 1e-4);
    }
}

// The PbSO4 refinement profile (6001 points): extents, margins, band and focus against numpy (float32
// columns of the file: Yobs 67 .. 15702; Yobs over 30 < x < 40 76 .. 7831, the same with the zero-corrected x).
TEST(PlotRanges, Pbso4RefinementProfile) {
    Quintaro_State s;
    Scripted_Dialogs d;
    d.Install(s);
    Open_Prf_File(s, std::string(TESSERA_TEST_DATA) + "/pbso4.prf");
    // store counts from 1, so store[1] below needs one loaded profile.
    ASSERT_EQ(s.store.nperfiles(), 1);
    Plot_ReMake(s);
    // l refers to the live limits, so the checks after Reset_Xrange and Focus_Yrange read the new
    // values.
    const auto& l = s.limits;
    EXPECT_EQ(s.store[1].data.npts, 6001);
    // The file's 10 .. 160 corrected by its zero shift -0.04471.
    EXPECT_NEAR(l.XminAll, 10.04471, 2e-5);
    EXPECT_NEAR(l.XmaxAll, 160.04471, 2e-5);
    EXPECT_FLOAT_EQ(l.YminAll, 67);
    EXPECT_FLOAT_EQ(l.YmaxAll, 15702);
    EXPECT_FLOAT_EQ(l.Ymax, 16483.75f);
    // D = 15702 - 67 = 15635, so Ymin = 67 - 0.2 * 15635 = -3060 and the base is 67 - 0.14 * 15635
    // = -2121.9.
    EXPECT_FLOAT_EQ(l.Ymin, -3060.0f);
    EXPECT_FLOAT_EQ(s.rietveld.TickBase, -2121.9f);
    EXPECT_EQ(s.rietveld.NPhasesPRF, s.store[1].info.nphases);
    ASSERT_GE(s.rietveld.NPhasesPRF, 1);
    EXPECT_FLOAT_EQ(s.rietveld.TickUnit, 0.14f * 15635 / (8 * s.rietveld.NPhasesPRF + 20));
    // With the excluded sides ignored (9..15.99 and 158.41..161, shifted alike) the extent shrinks.
    s.prefs.excl_ignore_sides = true;
    Reset_Xrange(s);
    // The negative shift is subtracted: 15.99 + 0.04471 = 16.03471 and 158.41 + 0.04471 =
    // 158.45471.
    EXPECT_NEAR(l.XminAll, 16.03471, 2e-5);
    EXPECT_NEAR(l.XmaxAll, 158.45471, 2e-5);

    s.limits.Xmin = 30;
    s.limits.Xmax = 40;
    Focus_Yrange(s);
    EXPECT_FLOAT_EQ(l.Ymax, 8218.75f);
    // The values 76..7831 get the margin 0.05 * 7755 = 387.75, which gives -311.75..8218.75, a
    // height of 8530.5. Ymin is then -311.75 - 0.2 * 8530.5 = -2017.85.
    EXPECT_NEAR(l.Ymin, -2017.85, 0.01);
}

} // namespace
} // namespace quintaro
