// The reflection ordering: peak windows over the points, the exact test of the excluded regions, the
// overlap limit and the other stops, and the first point reached when reflections lie below the pattern.
#include <gtest/gtest.h>

#include "cycle_test_state.hpp"
#include "listing_capture.hpp"
#include "refine/cycle/reflection_order.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/array_allocation.hpp"

namespace {

using namespace refine;

// Pattern from 10 degrees in steps of 0.05 with the given peaks (position, FWHM), window 2 FWHM.
std::unique_ptr<Engine_State> pattern(int npts, const std::vector<std::pair<float, float>>& peaks, int maxoverl = 8) {
    auto st = cycle_test::Small_State(npts + 1, 40, 4, maxoverl, 2);
    auto& P = st->Pat;
    P.NPTS(1) = npts;
    P.Const_Step(1) = 1;
    P.THMIN(1) = 10.0f;
    P.STEP(1) = 0.05f;
    P.THMAX(1) = 10.0f + 0.05f * float(npts - 1);
    P.Wdt(1) = 2.0f;
    P.AsyLim(1) = 1000.0f;
    for (int i = 1; i <= npts; ++i) st->Dyn.TXV(i, 1) = 10.0f + 0.05f * float(i - 1);
    st->PP.Phase_Nref(1, 1) = int(peaks.size());
    for (std::size_t r = 0; r < peaks.size(); ++r) {
        st->Dyn.IREFS(int(r) + 1, 1) = Reflection_Code(1, 0, int(r), 1, 1);
        st->Dyn.REFS(int(r) + 1, 2, 1) = peaks[r].first;
        st->Dyn.REFS(int(r) + 1, 1, 1) = peaks[r].second;
    }
    return st;
}

KR_Range at(const Engine_State& st, int i) { return Decode_KR(st.Dyn.KR(i, 1), st.Dims.MaxREFLX); }

TEST(OrderReflections, WindowsOverThePoints) {
    // Peak 2 at 10.2 (window 10.0 .. 10.4: points 1..9), peak 3 at 10.5 (10.3 .. 10.7: points 7..15);
    // peak 1 wholly below the pattern reaches nothing, and the first point's range starts at 1.
    auto st = pattern(30, {{9.0f, 0.1f}, {10.2f, 0.1f}, {10.5f, 0.1f}});
    Order_Reflections(*st, 1, 30);
    struct Case {
        int i, first, last;
    };
    for (const Case c : {Case{1, 1, 2}, {6, 2, 2}, {7, 2, 3}, {9, 2, 3}, {10, 3, 3}, {15, 3, 3}, {16, 0, 0}, {30, 0, 0}}) {
        EXPECT_EQ(at(*st, c.i).first, c.first) << c.i;
        EXPECT_EQ(at(*st, c.i).last, c.last) << c.i;
    }
    EXPECT_EQ(st->Dyn.KR(16, 1), 0);
}

TEST(OrderReflections, NestedAndSeparateWindowsTakeTheirOuterReflections) {
    // A wide peak whose window holds its narrower neighbours', a gap without peaks, and a wide peak
    // after a narrow one: each point's first and last reflection are the lowest and highest numbered
    // windows holding it, counted here window by window (window 2 FWHM a side, nearest points) over
    // the reflections as the ordering left them.
    const std::vector<std::pair<float, float>> peaks{{10.3f, 0.2f},  {10.5f, 0.4f},  {10.6f, 0.05f},
                                                     {10.9f, 0.1f},  {11.8f, 0.05f}, {12.0f, 0.3f},
                                                     {12.05f, 0.02f}, {13.0f, 0.1f}};
    const int npts = 80;
    auto st = pattern(npts, peaks, 16);
    Order_Reflections(*st, 1, npts);
    const auto point = [](float v) { return int((v - 10.0f) / 0.05f + 1.5f); };
    int nested = 0;
    bool started = false; // the first range starting above reflection 1 reaches MaxOVERL (16) below its end
    for (int i = 1; i <= npts; ++i) {
        int first = 0, last = 0;
        for (int r = 1; r <= int(peaks.size()); ++r) {
            const float x = st->Dyn.REFS(r, 2, 1), h = st->Dyn.REFS(r, 1, 1);
            if (i >= std::max(point(x - 2.0f * h), 1) && i <= std::min(npts, point(x + 2.0f * h))) {
                if (first == 0) first = r;
                last = r;
            }
        }
        nested += last - first >= 2;
        if (!started && first >= 2) {
            first = std::max(1, last - 16 + 1);
            started = true;
        }
        EXPECT_EQ(at(*st, i).first, first) << i;
        EXPECT_EQ(at(*st, i).last, last) << i;
    }
    EXPECT_GT(nested, 0); // some point lies under three windows or more
}

TEST(OrderReflections, ExcludedRegionsUseTheExactTest) {
    auto st = pattern(200, {{12.0f, 0.1f}});
    st->Pat.Nex(1) = 2;
    st->Pat.LowT(1, 1) = 0.0f, st->Pat.HighT(1, 1) = 10.1f;  // points 10.00, 10.05, 10.10
    st->Pat.LowT(2, 1) = 15.0f, st->Pat.HighT(2, 1) = 18.98f; // 15.00 .. 18.95, not 19.00
    Order_Reflections(*st, 1, 200);
    const int maxr = st->Dims.MaxREFLX;
    struct Case {
        float x;
        bool excluded;
    };
    for (const Case c : {Case{10.0f, true}, {10.1f, true}, {10.15f, false}, {14.95f, false}, {15.0f, true},
                         {18.95f, true}, {19.0f, false}}) {
        const int i = int(std::lround((c.x - 10.0f) / 0.05f)) + 1;
        EXPECT_EQ(st->Dyn.KR(i, 1) == maxr, c.excluded) << c.x;
        EXPECT_EQ(Point_Excluded(*st, 1, st->Dyn.TXV(i, 1)), c.excluded) << c.x;
    }
}

TEST(OrderReflections, OverlapLimit) {
    // Four peaks reaching one point: accepted with MaxOVERL 4, the stop with MaxOVERL 3.
    const std::vector<std::pair<float, float>> peaks = {{10.5f, 0.2f}, {10.55f, 0.2f}, {10.6f, 0.2f}, {10.65f, 0.2f}};
    {
        auto st = pattern(40, peaks, 4);
        EXPECT_NO_THROW(Order_Reflections(*st, 1, 40));
    }
    auto st = pattern(40, peaks, 3);
    Capture_Messages cap;
    st->Msg = cap.iface();
    cycle_test::Listing_Capture out("overlap");
    EXPECT_THROW(Order_Reflections(*st, 1, 40), Fatal_Stop);
    EXPECT_TRUE(cycle_test::Has_Line(cap.lines, "Excessive peak overlap! (see *.OUT)"));
    EXPECT_TRUE(out.has(" => Excessive peak overlap for pattern   1"));
    EXPECT_TRUE(out.has("    The maximun allowed number of reflections contributing"));
    EXPECT_TRUE(out.has("    to a single point is:      3"));
}

TEST(OrderReflections, ReflectionsBelowThePatternDoNotCountAtItsFirstPoint) {
    // Six reflections below the first point reach nothing; the first point reached holds two.
    std::vector<std::pair<float, float>> peaks;
    for (int r = 0; r < 6; ++r) peaks.push_back({5.0f + 0.1f * float(r), 0.1f});
    peaks.push_back({10.3f, 0.1f});
    peaks.push_back({10.35f, 0.1f});
    auto st = pattern(40, peaks, 4);
    EXPECT_NO_THROW(Order_Reflections(*st, 1, 40));
    const auto k = at(*st, 3); // 10.10: first point reached by reflection 7
    EXPECT_EQ(k.first, 4);     // max(1, last - MaxOVERL + 1), not 1: eight would exceed MaxOVERL
    EXPECT_EQ(k.last, 7);
    EXPECT_EQ(at(*st, 6).first, 7); // later points as computed
}

TEST(OrderReflections, SplitPseudoVoigtWindowFromTheHighAngleWidth) {
    auto st = pattern(40, {{10.5f, 0.05f}});
    st->PP.Npr(1, 1) = 11;
    st->Dyn.HALFL(1, 1) = 0.2f; // right half 0.4 wide: 10.4 .. 10.9
    Order_Reflections(*st, 1, 40);
    EXPECT_EQ(at(*st, 9).last, 1);  // 10.40
    EXPECT_EQ(at(*st, 8).last, 0);  // 10.35
    EXPECT_EQ(at(*st, 19).last, 1); // 10.90
    EXPECT_EQ(at(*st, 20).last, 0);
}

TEST(OrderReflections, VariableStepRangesMatchConstantStepOnEqualSteps) {
    // The same equally spaced abscissae flagged as constant and as variable step: every window end, at
    // any fraction of a step, below the first point or beyond the last, picks the same point.
    std::vector<std::pair<float, float>> peaks;
    for (int r = 0; r < 30; ++r) peaks.push_back({9.93f + 0.0731f * float(r), 0.0137f + 0.0093f * float(r % 7)});
    auto c = pattern(40, peaks, 32), v = pattern(40, peaks, 32);
    v->Pat.Const_Step(1) = 0;
    Order_Reflections(*c, 1, 40);
    Order_Reflections(*v, 1, 40);
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(v->Dyn.KR(i, 1), c->Dyn.KR(i, 1)) << i;
    // A window reaching 10.03 ends at point 2 (10.05 is the nearest point) on both.
    auto c1 = pattern(40, {{9.99f, 0.02f}}), v1 = pattern(40, {{9.99f, 0.02f}});
    v1->Pat.Const_Step(1) = 0;
    Order_Reflections(*c1, 1, 40);
    Order_Reflections(*v1, 1, 40);
    EXPECT_EQ(at(*c1, 2).last, 1);
    EXPECT_EQ(at(*v1, 2).last, 1);
}

TEST(OrderReflections, Stops) {
    struct Case {
        const char* text;
        void (*set)(Engine_State&);
    };
    const Case cases[] = {
        {" NO REFLECTIONS FOUND -> Check your input data",
         [](Engine_State& s) {
             s.Pat.Nex(1) = 1;
             s.Pat.LowT(1, 1) = 0.0f;
             s.Pat.HighT(1, 1) = 100.0f;
         }},
        {" Asymmetry parameters usage invalid !!",
         [](Engine_State& s) {
             s.Pat.AsyLim(1) = 10.0f;
             s.PP.Prof_Code(1, 14, 1) = 3;
         }},
        {" Preferred orientation usage invalid !!", [](Engine_State& s) { s.PP.Prof_Code(1, 13, 1) = 2; }},
        {" Too many reflections for the packed ranges (MaxREFLX)", [](Engine_State& s) { s.PP.Phase_Nref(1, 1) = 40; }},
    };
    for (const Case& c : cases) {
        auto st = pattern(40, {{10.5f, 0.1f}});
        c.set(*st);
        try {
            Order_Reflections(*st, 1, 40);
            ADD_FAILURE() << c.text;
        } catch (const Fatal_Stop& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
    // A refined Asy1 with the first reflection below the limit is fine.
    auto st = pattern(40, {{10.5f, 0.1f}});
    st->Pat.AsyLim(1) = 40.0f;
    st->PP.Prof_Code(1, 14, 1) = 3;
    EXPECT_NO_THROW(Order_Reflections(*st, 1, 40));
}

} // namespace
