// The live plot's ranges, units, rows of reflection ticks, curves, labels and caption on small
// hand-made patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "cycle_test_state.hpp"
#include "live_plot_model.hpp"
#include "refine/state/reflection_code.hpp"

namespace {

using namespace refine;

// A 2-theta pattern of 101 points from 10 to 20 (step 0.1), Y = 100 + 10 i, constant background 40,
// YC = Y - 40 (a perfect fit), and reflections at 11, 15 and 19.5 of phases 1, 2, 1 (nphases phases).
std::unique_ptr<Engine_State> pattern_state(int nphases = 1) {
    auto st = cycle_test::Small_State(120, 8, 4, 4, std::max(nphases, 2));
    auto& P = st->Pat;
    auto& D = st->Dyn;
    st->Ctl.NPHASE = nphases;
    P.NPTS(1) = 101;
    P.THMIN(1) = 10;
    P.STEP(1) = 0.1f;
    P.THMAX(1) = 20;
    P.Plot_Th1(1) = 10;
    P.Plot_Th2(1) = 20;
    P.Nba(1) = 0;
    for (int i = 1; i <= 101; ++i) {
        D.TXV(i, 1) = 10.0f + 0.1f * float(i - 1);
        D.Y(i, 1) = 100.0f + 10.0f * float(i);
        D.BK(i, 1) = 40.0f;
        D.YC(i, 1) = D.Y(i, 1) - 40.0f;
    }
    const float pos[3] = {11.0f, 15.0f, 19.5f};
    const int phase[3] = {1, std::min(2, nphases), 1};
    for (int r = 1; r <= 3; ++r) {
        D.REFS(r, 2, 1) = pos[r - 1];
        D.REFS(r, 4, 1) = 2.0f;
        D.IREFS(r, 1) = Reflection_Code(r, 0, 0, 1, phase[r - 1]);
    }
    st->PP.Phase_Nref(1, 1) = 3; // counts are summed over the phases, the phase comes from the code
    P.Dat_File(1) = "run5";
    P.Dat_Ext(1) = ".dat";
    P.Chi2(1) = 2.5f;
    return st;
}

std::vector<const Live_Segment*> ticks(const Live_Picture& pic) {
    std::vector<const Live_Segment*> t;
    for (const Live_Segment& l : pic.lines)
        if (l.colour == Live_Green) t.push_back(&l);
    return t;
}

TEST(LivePlotRanges, ProfileRangesFollowLimitsExclusionsAndTheFloor) {
    auto st = pattern_state();
    auto& P = st->Pat;
    // Excluded regions at the lower limit and at the top: the plot starts and ends at their inner ends,
    // and ymax counts only points outside them.
    P.Nex(1) = 2;
    P.LowT(1, 1) = 10.0f;
    P.HighT(1, 1) = 12.0f;
    P.LowT(2, 1) = 19.0f;
    P.HighT(2, 1) = 20.0f;
    Live_Plot_Ranges r = Plot_Ranges(*st, 1);
    EXPECT_FLOAT_EQ(r.xmin, 12.0f);
    EXPECT_FLOAT_EQ(r.xmax, 19.0f);
    EXPECT_FLOAT_EQ(r.ymin, 110.0f);
    EXPECT_NEAR(r.ymax, 100.0f + 10.0f * 90, 1e-3); // the last point before 19.0 is point 90 (18.9)
    EXPECT_NEAR(r.margin, 0.08f * (r.ymax - r.ymin), 1e-3);

    // The plotted limits cut the range; all observed counts negative gives ymin 0.
    P.Nex(1) = 0;
    P.Plot_Th1(1) = 13.0f;
    P.Plot_Th2(1) = 14.0f;
    for (int i = 1; i <= 101; ++i) st->Dyn.Y(i, 1) = -5.0f - float(i);
    r = Plot_Ranges(*st, 1);
    EXPECT_NEAR(r.xmin, 13.0f, 1e-4);
    EXPECT_NEAR(r.xmax, 14.0f, 1e-4);
    EXPECT_FLOAT_EQ(r.ymin, 0.0f);
    EXPECT_NEAR(r.ymax, -5.0f - 31.0f, 1e-3);
}

TEST(LivePlotRanges, IntegratedDataAndEmptyPatterns) {
    auto st = pattern_state();
    st->Ctl.ICRYG = 1;
    Live_Plot_Ranges r = Plot_Ranges(*st, 1);
    EXPECT_NEAR(r.xmin, 10.0f - 0.02f, 1e-4);
    EXPECT_NEAR(r.xmax, 20.0f + 0.02f, 1e-4);
    EXPECT_FLOAT_EQ(r.ymin, 0.0f);
    EXPECT_FLOAT_EQ(r.ymax, 100.0f + 1010.0f);

    st->Pat.NPTS(1) = 0;
    r = Plot_Ranges(*st, 1);
    EXPECT_FLOAT_EQ(r.xmin, 3.4028235e38f);
    EXPECT_FLOAT_EQ(r.xmax, -3.4028235e38f);
    EXPECT_FLOAT_EQ(r.ymax, -1.0e10f);
    // Units stay drawable and the picture holds only the axes.
    const Live_Plot_Units u = Plot_User_Units(r);
    EXPECT_TRUE(std::isfinite(u.x1) && std::isfinite(u.x2) && u.x2 - u.x1 >= 1.0 - 1e-9);
    EXPECT_GT(u.y2 - u.y1, 0.99);
    const Live_Picture pic = Live_Plot_Picture(*st, 1, r, 1);
    EXPECT_TRUE(pic.empty);
    EXPECT_TRUE(pic.curves.empty());
}

TEST(LivePlotRanges, FlatDataKeepsAMinimumSpan) {
    auto st = pattern_state();
    for (int i = 1; i <= 101; ++i) st->Dyn.Y(i, 1) = 7.0f;
    const Live_Plot_Ranges r = Plot_Ranges(*st, 1);
    EXPECT_FLOAT_EQ(r.margin, 0.0f);
    const Live_Plot_Units u = Plot_User_Units(r);
    EXPECT_NEAR(u.y1, 6.5, 1e-6);
    EXPECT_NEAR(u.y2, 7.5, 1e-6);
    EXPECT_NEAR(u.x1, 10.0, 1e-5);
}

TEST(LivePlotPicture, TickRowsByPhaseAndCurvesWithTheBackground) {
    for (int nph : {1, 5}) {
        auto st = pattern_state(nph);
        const Live_Plot_Ranges r = Plot_Ranges(*st, 1);
        const Live_Picture pic = Live_Plot_Picture(*st, 1, r, 3);
        SCOPED_TRACE(nph);
        const double h = r.margin / (nph == 1 ? 4.0 : 6.0);
        const auto t = ticks(pic);
        ASSERT_EQ(t.size(), 3u); // 11, 15 and 19.5 lie strictly inside 10..20
        const int phase2 = std::min(2, nph);
        EXPECT_NEAR(t[1]->y1, r.ymin - phase2 * h, 1e-3);
        EXPECT_NEAR(t[1]->y2, r.ymin - (phase2 + 2) * h, 1e-3);
        EXPECT_NEAR(t[0]->y1, r.ymin - h, 1e-3);
        EXPECT_NEAR(t[0]->x1, 11.0, 1e-5); // no zero or displacement shift set

        // Observed markers in red, then the calculated line YC + background in black through the
        // points, and the difference line in blue on ymin - 2 margin.
        ASSERT_EQ(pic.curves.size(), 3u);
        EXPECT_TRUE(pic.curves[0].markers);
        EXPECT_EQ(pic.curves[0].colour, Live_Red);
        EXPECT_FALSE(pic.curves[1].markers);
        EXPECT_EQ(pic.curves[1].colour, Live_Black);
        EXPECT_EQ(pic.curves[2].colour, Live_Blue);
        for (std::size_t i = 0; i < pic.curves[1].y.size(); i += 17) {
            EXPECT_NEAR(pic.curves[1].y[i], pic.curves[0].y[i], 1e-3);
            EXPECT_NEAR(pic.curves[2].y[i], r.ymin - 2.0 * r.margin, 1e-3);
        }
        EXPECT_NEAR(pic.axis_y, r.ymin - 3.0 * r.margin, 1e-3);
        EXPECT_EQ(pic.x_label, "2Theta");
        EXPECT_EQ(pic.y_label, "Intensity (arb. units)");
    }
}

TEST(LivePlotPicture, TicksAndRegionsDependOnIprAndCry) {
    auto st = pattern_state();
    auto& P = st->Pat;
    P.Nex(1) = 1;
    P.LowT(1, 1) = 5.0f;
    P.HighT(1, 1) = 10.5f;
    P.Ipr(1) = -1;

    // Cry 0: ticks, the region (cut to the shown range) and the background, whatever Ipr says.
    st->Ctl.ICRYG = 0;
    Live_Plot_Ranges r = Plot_Ranges(*st, 1);
    Live_Picture pic = Live_Plot_Picture(*st, 1, r, 1);
    EXPECT_FLOAT_EQ(r.xmin, 10.5f);
    EXPECT_EQ(ticks(pic).size(), 3u); // 11, 15 and 19.5 lie inside 10.5..20
    EXPECT_EQ(pic.boxes.size(), 0u);   // the region ends where the plot starts
    P.LowT(1, 1) = 12.0f;
    P.HighT(1, 1) = 13.0f;
    r = Plot_Ranges(*st, 1);
    pic = Live_Plot_Picture(*st, 1, r, 1);
    EXPECT_EQ(ticks(pic).size(), 3u);
    ASSERT_EQ(pic.boxes.size(), 1u);
    EXPECT_FLOAT_EQ(float(pic.boxes[0].x1), 12.0f);
    EXPECT_NEAR(pic.boxes[0].y1, r.ymin - 3.0 * r.margin, 1e-3);
    EXPECT_NEAR(pic.boxes[0].y2, r.ymax + r.margin, 1e-3);
    EXPECT_EQ(pic.boxes[0].colour, Live_White);
    EXPECT_NEAR(pic.curves[1].y[0], st->Dyn.YC(1, 1) + 40.0f, 1e-3);
    // After the final output YC holds the background (the .prf's Ycal): the curve is YC, the difference
    // Y - YC above its baseline.
    st->Dyn.YC_Holds_Background = true;
    pic = Live_Plot_Picture(*st, 1, r, 1);
    EXPECT_NEAR(pic.curves[1].y[0], st->Dyn.YC(1, 1), 1e-3);
    EXPECT_NEAR(pic.curves[2].y[0], r.ymin - 2.0 * r.margin + st->Dyn.Y(1, 1) - st->Dyn.YC(1, 1), 1e-3);
    st->Dyn.YC_Holds_Background = false;

    // Cry -1 with a negative Ipr: neither ticks nor regions, and the calculated curve is YC alone.
    st->Ctl.ICRYG = -1;
    pic = Live_Plot_Picture(*st, 1, r, 1);
    EXPECT_TRUE(ticks(pic).empty());
    EXPECT_TRUE(pic.boxes.empty());
    EXPECT_NEAR(pic.curves[1].y[0], st->Dyn.YC(1, 1), 1e-3);
}

TEST(LivePlotPicture, LabelsByKindOfData) {
    auto st = pattern_state();
    const Live_Plot_Ranges r = Plot_Ranges(*st, 1);
    st->Pat.Uni(1) = 2;
    Live_Picture pic = Live_Plot_Picture(*st, 1, r, 1);
    EXPECT_EQ(pic.x_label, "Energy (KeV)");
    EXPECT_EQ(pic.y_label, "Intensity (arb. units)");
    st->Pat.Uni(1) = 1;
    pic = Live_Plot_Picture(*st, 1, r, 1);
    EXPECT_EQ(pic.x_label, "TOF (usec)");
    // Integrated data: markers for the calculated values and a blue baseline for the difference.
    st->Pat.INT_FLAG(1) = 1;
    pic = Live_Plot_Picture(*st, 1, r, 1);
    EXPECT_EQ(pic.x_label, "sin(Theta)/Lambda");
    ASSERT_EQ(pic.curves.size(), 3u);
    EXPECT_TRUE(pic.curves[1].markers && pic.curves[2].markers);
    ASSERT_EQ(pic.lines.size(), 1u);
    EXPECT_EQ(pic.lines[0].colour, Live_Blue);
    EXPECT_NEAR(pic.lines[0].y1, r.ymin - 2.0 * r.margin, 1e-3);
}

// Each label names what its axis shows: sin(theta)/lambda only where the points are reflections
// (integrated data with Ipr >= 0); an annealing run against profile points (Cry 3, Ipr < 0) and a
// pattern of integrated data shown as its profile (Ipr < 0) go by their abscissa.
TEST(LivePlotPicture, AxisLabelsFollowWhatIsDrawn) {
    struct Case {
        int cry, int_flag, ipr, uni, itypdata;
        const char *x, *y;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, "2Theta", "Intensity (arb. units)"},
        {3, 0, -2, 0, 0, "2Theta", "Intensity (arb. units)"},
        {3, 0, 0, 0, 0, "sin(Theta)/Lambda", "Intensity (arb. units)"},
        {1, 0, 0, 0, 0, "sin(Theta)/Lambda", "Intensity (arb. units)"},
        {1, 0, 0, 0, 2, "sin(Theta)/Lambda", "Flipping ratio (I+/I-)"},
        {0, 1, -1, 1, 0, "TOF (usec)", "Intensity (arb. units)"},
        {0, 0, 0, 3, 0, "Q (1/Angstrom)", "Intensity (arb. units)"},
    };
    for (const Case& c : cases) {
        auto st = pattern_state();
        st->Ctl.ICRYG = c.cry;
        st->Pat.INT_FLAG(1) = c.int_flag;
        st->Pat.Ipr(1) = c.ipr;
        st->Pat.Uni(1) = c.uni;
        st->PP.Contrib(1, 1) = 1;
        st->PP.Itypdata(1, 1) = c.itypdata;
        const Live_Picture pic = Live_Plot_Picture(*st, 1, Plot_Ranges(*st, 1), 1);
        EXPECT_EQ(pic.x_label, c.x) << c.cry << " " << c.ipr << " " << c.uni;
        EXPECT_EQ(pic.y_label, c.y) << c.cry << " " << c.itypdata;
    }
}

// A single-crystal run: the points are the reflections of the phases' agreement walk, by
// sin(theta)/lambda (two phases merged in order), observed in red and calculated in black over ranges
// that hold both, and the caption's Chi2 is the walk's (the run's when two phases share the pattern).
TEST(LivePlotPicture, ReflectionsOfTheAgreementWalk) {
    auto st = cycle_test::Small_State(120, 8, 4, 4, 2);
    st->Ctl.NPHASE = 2;
    st->Ctl.ICRYG = 1;
    st->Pat.Ipr(1) = 0;
    st->Pat.Dat_File(1) = "sx";
    st->Pat.Dat_Ext(1) = ".int";
    st->Rec.Int_Work.live_points(1, 1) = {{0.30f, 50.0f, 48.0f}, {0.10f, 200.0f, 230.0f}};
    st->PP.Chi2_Intens(1, 1) = 0.0123f;
    Live_Plot_Ranges r = Plot_Ranges(*st, 1);
    EXPECT_NEAR(r.xmin, 0.08f, 1e-6);
    EXPECT_NEAR(r.xmax, 0.32f, 1e-6);
    EXPECT_FLOAT_EQ(r.ymax, 230.0f);
    Live_Picture pic = Live_Plot_Picture(*st, 1, r, 4);
    ASSERT_EQ(pic.curves.size(), 3u);
    EXPECT_EQ(pic.curves[0].colour, Live_Red);
    EXPECT_EQ(pic.curves[0].x, (std::vector<double>{0.10f, 0.30f}));
    EXPECT_EQ(pic.curves[0].y, (std::vector<double>{200.0, 50.0}));
    EXPECT_EQ(pic.curves[1].y, (std::vector<double>{230.0, 48.0}));
    EXPECT_TRUE(pic.curves[0].markers && pic.curves[1].markers);
    EXPECT_EQ(pic.caption, "Cycle:  4     Chi2: 0.123E-01sx.int");
    st->Rec.Int_Work.live_points(2, 1) = {{0.20f, 10.0f, 11.0f}};
    st->Rec.Chi2_Global = 2.5f;
    pic = Live_Plot_Picture(*st, 1, Plot_Ranges(*st, 1), 4);
    EXPECT_EQ(pic.curves[0].x, (std::vector<double>{0.10f, 0.20f, 0.30f}));
    EXPECT_EQ(pic.caption, "Cycle:  4     Chi2:  2.50    sx.int");
    // Ipr < 0: no reflections are shown (the walk keeps none either).
    st->Pat.Ipr(1) = -1;
    EXPECT_TRUE(Live_Plot_Picture(*st, 1, Plot_Ranges(*st, 1), 4).empty);
}

TEST(LivePlotCaption, CycleChi2TemperatureAndEvaluations) {
    auto st = pattern_state();
    auto& P = st->Pat;
    struct Case {
        int cry;
        float temperature, chi2;
        int n;
        const char* text;
    };
    const Case cases[] = {
        {0, 0.0f, 2.5f, 5, "Cycle:  5     Chi2:  2.50    run5.dat"},
        {0, 0.0f, 5000.0f, 12, "Cycle: 12     Chi2: 0.500E+04run5.dat"},
        {0, 0.0f, 0.05f, 1, "Cycle:  1     Chi2: 0.500E-01run5.dat"},
        {0, 295.5f, 12.34f, 3, "Temperature:   295.50    Cycle:  3     Chi2:  12.3    run5.dat"},
        {3, 295.5f, 1.0f, 4711, "Function evaluations:       4711           run5.dat"},
        {-3, 0.0f, 1.0f, 7, "Function evaluations:          7           run5.dat"},
    };
    for (const Case& c : cases) {
        st->Ctl.ICRYG = c.cry;
        P.TSAMP(1) = c.temperature;
        P.Chi2(1) = c.chi2;
        EXPECT_EQ(Live_Plot_Caption(*st, 1, c.n), c.text);
    }
}

TEST(LivePlotPattern, PlottedPatternFallsBackOnTheFirst) {
    auto st = pattern_state();
    st->Ctl.IPLOT = 0;
    EXPECT_EQ(Live_Plot_Pattern(*st), 1);
    st->Ctl.IPLOT = 3; // beyond the run's patterns
    EXPECT_EQ(Live_Plot_Pattern(*st), 1);
    st->Ctl.IPLOT = 1;
    EXPECT_EQ(Live_Plot_Pattern(*st), 1);
}

} // namespace
