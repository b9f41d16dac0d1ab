// The profile tools without a window: regions, the mouse modes on scripted pointer paths, the scalings,
// the Shift cascade, normalisation, delete/sort/copy, the spectral lines, Focus, playing and the
// preferences helpers. Expected figures from numpy (float64 map, float32 products, stable argsort).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "plot/preferences.hpp"
#include "plot/profile_store.hpp"
#include "plot/profile_tools.hpp"
#include "plot/window_calls.hpp"
#include "test_support.hpp"

namespace quintaro {
namespace {

using testing::Make_Entry;

// Drives the profile tools on a Quintaro_State held in memory, with a fresh state for each test.
// The tests fill the store with add, call a tool directly, and then read the store, the limits,
// the returned effects or the message text. Texts sent to the error dialog are collected in errors
// by a callback set in SetUp. Mouse tests call frame first, then use gx and gy to turn data values
// into pixels. A scripted path uses event 4 for the press, 6 for the move and 5 for the release.
struct Tools : ::testing::Test {
    Quintaro_State s;
    std::vector<std::string> errors;
    void SetUp() override {
        s.dialogs.error_message = [this](std::string_view t) { errors.emplace_back(t); };
        s.plot_mode = "multi";
    }
    // Needs a free slot: Append_Profile gives null on a full store, and the result is written
    // through at once. The loop that fills the store in the copy test therefore stops at
    // Max_Profiles.
    void add(std::string name, std::vector<float> x = {10, 20, 30}) {
        std::string msg;
        Profile_Entry* e = Append_Profile(s.store, msg);
        *e = Make_Entry(std::move(x), "2theta", std::move(name));
    }
    // The drawn frame and window 0..100 by 0..1000.
    void frame() {
        s.limits.FrameXmin = s.limits.Xmin = 0;
        s.limits.FrameXmax = s.limits.Xmax = 100;
        s.limits.FrameYmin = s.limits.Ymin = 0;
        s.limits.FrameYmax = s.limits.Ymax = 1000;
    }
    // Reads the frame at the moment of the call, so the same x gives another pixel after FrameXmin
    // changes. The frame must have a width, or this divides by zero. Values outside the frame give
    // pixels outside the plot area, which the panning test uses.
    float gx(float x) const {
        return Area_Left + (x - s.limits.FrameXmin) / (s.limits.FrameXmax - s.limits.FrameXmin) * (Area_Right - Area_Left);
    }
    // Tied to the 0..1000 range that frame sets; it does not follow later changes of the Y limits.
    static float gy(float y) { return Area_Bottom + y / 1000.0f * (Area_Top - Area_Bottom); }
};

// Tells whether two stores hold the same points and limits. The points are compared with ==, while
// xmin, ymax and excl_min are compared byte by byte, so 0 and -0 differ there. The whole excl_min
// array counts, including slots beyond nexcl. Names, flags and excl_max take no part.
bool same_bits(const Quintaro_State& a, const Quintaro_State& b) {
    if (a.store.nperfiles() != b.store.nperfiles()) return false;
    for (int p = 1; p <= a.store.nperfiles(); ++p) {
        const auto &x = a.store[p], &y = b.store[p];
        if (x.data.x != y.data.x || x.data.y != y.data.y || x.info.nexcl != y.info.nexcl) return false;
        if (std::memcmp(x.info.excl_min.data(), y.info.excl_min.data(), sizeof(float) * Max_Excluded) != 0) return false;
        if (std::memcmp(&x.data.xmin, &y.data.xmin, sizeof(float)) != 0 || std::memcmp(&x.data.ymax, &y.data.ymax, sizeof(float)) != 0) return false;
    }
    return true;
}

TEST_F(Tools, RegionsInsertTreeAndDelete) {
    add("a.dat");
    add("b.dat");
    std::string msg;
    // One flag per profile, element 0 standing for profile 1.
    const std::vector<bool> both{true, true}, none{false, false};
    EXPECT_EQ(Insert_Excluded_Region(s, 0, 0, both, msg), -1);
    EXPECT_EQ(msg, "ERROR: minimal X value >= maximal X value");
    EXPECT_EQ(Insert_Excluded_Region(s, 10, 20, none, msg), -1);
    EXPECT_EQ(msg, "ERROR: No profile selected to add excluded region");
    // A NaN makes the comparison min >= max false, so that test alone would let it through. The
    // refusal must leave the region count at 0.
    EXPECT_EQ(Insert_Excluded_Region(s, 1, NAN, both, msg), -1);
    EXPECT_EQ(s.store[1].info.nexcl, 0);
    // Setting the count is enough to make profile 2 full. The call still returns 0 because profile
    // 1 takes the region; the full one is reported through the error dialog, not through msg.
    s.store[2].info.nexcl = Max_Excluded;
    EXPECT_EQ(Insert_Excluded_Region(s, 10.5f, 12.25f, both, msg), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Profile No     2 has too many Excluded Regions");
    EXPECT_EQ(s.store[1].info.nexcl, 1);
    s.store[2].info.nexcl = 0;
    for (float a : {1.0f, 2.0f, 3.0f}) ASSERT_EQ(Insert_Excluded_Region(s, a, a + 0.5f, std::vector<bool>{false, true}, msg), 0);
    auto tree = Excluded_Regions_Tree(s);
    // Each profile has a heading line followed by its regions: 1 + 1 for a.dat and 1 + 3 for b.dat
    // make 6. Index 1 is therefore the region of a.dat, and the regions of b.dat start at index 3.
    ASSERT_EQ(tree.size(), 6u);
    EXPECT_EQ(tree[1].text, "( 1)     10.5000 /     12.2500");
    EXPECT_EQ(Excluded_Region_Text(3, 10.5f, 12.25f), "( 3)     10.5000 /     12.2500");
    EXPECT_EQ(Delete_Region_Question(s, 2, 2), "Do you want to delete the excluded region\rNo   2 of profile: b.dat ?");
    // Profile and region both count from 1. Removing the second of 1, 2, 3 closes the gap, so the
    // region at 3.0 moves to array index 1 and is listed as number 2.
    Delete_Excluded_Region(s, 2, 2);
    ASSERT_EQ(s.store[2].info.nexcl, 2);
    EXPECT_EQ(s.store[2].info.excl_min[1], 3.0f);
    tree = Excluded_Regions_Tree(s);
    EXPECT_EQ(tree[4].text, "( 2)      3.0000 /      3.5000");
    Delete_Profile_Excluded_Regions(s, 1);
    // A profile without regions still gets a line under its heading; region -1 marks it as no real
    // region.
    EXPECT_EQ(Excluded_Regions_Tree(s)[1].text, "No excluded regions");
    EXPECT_EQ(Excluded_Regions_Tree(s)[1].region, -1);
    Delete_All_Excluded_Regions(s);
    EXPECT_EQ(s.store[2].info.nexcl, 0);
    EXPECT_EQ(s.store[2].info.excl_min[0], 0.0f);
}

TEST_F(Tools, BandStoresIncreasingLimitsAndPanningFollowsThePointer) {
    add("a.dat");
    frame();
    // The same band is drawn rightwards and leftwards, and both must be stored as 20 to 40.
    // MoveMode is set again on each pass because the release puts it back to 0.
    for (auto [from, to] : {std::pair{20.0f, 40.0f}, std::pair{40.0f, 20.0f}}) {
        s.MoveMode = 2;
        MouseMovement_SelExclReg(s, {4, 1, gx(from), gy(500)});
        auto fx = MouseMovement_SelExclReg(s, {6, 0, gx(to), gy(510)});
        EXPECT_TRUE(fx.band_changed);
        // The pane shows where the pointer is now, not where the band began.
        EXPECT_EQ(fx.pane[3], to == 40 ? " X=      40.0000" : " X=      20.0000");
        fx = MouseMovement_SelExclReg(s, {5, 1, gx(to), gy(510)});
        EXPECT_EQ(s.MoveMode, 0);
        EXPECT_TRUE(fx.redraw);
    }
    ASSERT_EQ(s.store[1].info.nexcl, 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(s.store[1].info.excl_min[k], 20.0f, 1e-3);
        EXPECT_NEAR(s.store[1].info.excl_max[k], 40.0f, 1e-3);
    }
    // Left of the frame: the frame's edge; negative data x held at 0; beyond the right edge: 1020.
    s.limits.FrameXmin = -50;
    // gx now works with a frame of -50..100. The pointer at -10 lies inside the plot, 40/150 of
    // its width from the left, and the edge is moved to the pixel of 0, at 50/150.
    EXPECT_NEAR(Band_Edge(s, gx(-10), gy(0)), gx(0), 1e-3);
    s.limits.FrameXmin = 0;
    EXPECT_EQ(Band_Edge(s, 1100, gy(0)), Area_Right);
    // The 101st region of a single profile.
    s.store[1].info.nexcl = Max_Excluded;
    s.MoveMode = 2;
    MouseMovement_SelExclReg(s, {4, 1, gx(1), gy(1)});
    // With one profile the release stores the band itself, so a full list is reported in fx.errors
    // and not through the dialog callback. The mode ends even though nothing could be stored.
    auto fx = MouseMovement_SelExclReg(s, {5, 1, gx(2), gy(1)});
    ASSERT_EQ(fx.errors.size(), 1u);
    EXPECT_EQ(fx.errors[0], "Profile No a.dathas too much number of Excluded Regions");
    EXPECT_EQ(s.MoveMode, 0);
    // Two profiles: the insert dialog gets the band.
    add("b.dat");
    MouseMovement_SelExclReg(s, {4, 1, gx(60), gy(1)});
    MouseMovement_SelExclReg(s, {6, 0, gx(50), gy(1)});
    // Drawn from 60 back to 50, yet the dialog receives the limits in rising order.
    fx = MouseMovement_SelExclReg(s, {5, 1, gx(50), gy(1)});
    EXPECT_EQ(fx.insert_dialog, 1);
    EXPECT_NEAR(fx.x1, 50, 1e-3);
    EXPECT_NEAR(fx.x2, 60, 1e-3);

    // Panning: half the displacement, opposite; a press outside does not start it.
    s.MoveMode = 1;
    // 150 is right of the frame, so no drag begins and the following move must leave Xmin alone.
    MouseMovement_DragPlot(s, {4, 1, gx(150), gy(500)});
    MouseMovement_DragPlot(s, {6, 0, gx(60), gy(500)});
    EXPECT_EQ(s.limits.Xmin, 0);
    MouseMovement_DragPlot(s, {4, 1, gx(50), gy(500)});
    // The pointer goes 10 to the right and 100 up. Half of that, reversed, takes Xmin from 0 to -5
    // and Ymax from 1000 to 950.
    fx = MouseMovement_DragPlot(s, {6, 0, gx(60), gy(600)});
    EXPECT_TRUE(fx.redraw);
    EXPECT_NEAR(s.limits.Xmin, -5, 1e-3);
    EXPECT_NEAR(s.limits.Ymax, 950, 1e-2);
    MouseMovement_DragPlot(s, {5, 1, 0, 0});
    EXPECT_FALSE(s.profile_tools.dragging);
}

TEST_F(Tools, PivotScalingByMouseAndRefusals) {
    add("a.dat");
    add("b.dat");
    frame();
    s.profile_tools.PivotProfiles = {1, 0};
    // Plays a whole scaling by mouse: a click at r sets the reference, then a second press at r is
    // dragged to e and released, which asks for confirmation and applies e / r. The mode is set on
    // every run because the final release ends it.
    auto drag = [&](char axis, float r, float e, bool yes) {
        auto fn = axis == 'X' ? MouseMovement_ScalingX : MouseMovement_ScalingY;
        Confirm c = [yes](std::string_view) { return yes; };
        auto at = [&](float v) { return axis == 'X' ? std::pair{gx(v), gy(500)} : std::pair{gx(50), gy(v)}; };
        s.MoveMode = axis == 'X' ? 5 : 4;
        auto [ax, ay] = at(r);
        fn(s, {6, 0, ax, ay}, c);
        fn(s, {4, 1, ax, ay}, c);
        fn(s, {5, 1, ax, ay}, c);
        // The click must have set the reference before the second press, or that press would be
        // taken as another reference click.
        EXPECT_TRUE(s.profile_tools.PivotSet);
        fn(s, {4, 1, ax, ay}, c);
        auto [bx, by] = at(e);
        fn(s, {6, 0, bx, by}, c);
        return fn(s, {5, 1, bx, by}, c);
    };
    auto fx = drag('Y', 200, 300, true);
    EXPECT_TRUE(fx.accepted);
    // The question names the selected profiles, so a.dat appears and b.dat does not.
    EXPECT_EQ(fx.question.substr(0, 53), "The following profiles will be scaling at Y according");
    EXPECT_NE(fx.question.find("a.dat\r"), std::string::npos);
    EXPECT_EQ(fx.question.find("b.dat"), std::string::npos);
    EXPECT_NEAR(s.store[1].data.y[0], 15.0f, 1e-3); // 10 * 300/200
    EXPECT_EQ(s.store[2].data.y[0], 10.0f);
    EXPECT_EQ(s.MoveMode, 0);
    // Declined, reference at 0, target held at 0: nothing changes, bit for bit; the mode ends.
    Quintaro_State before = s;
    EXPECT_FALSE(drag('X', 20, 30, false).accepted);
    // A reference at 0 would mean dividing by 0. It is still taken at the click, as the check
    // inside drag requires, and is refused when the drag is released.
    EXPECT_EQ(drag('X', 0, 30, true).errors, std::vector<std::string>{std::string(Ref_Zero_Message)});
    // The target crosses 0 inside a frame that reaches below it: held at 0, factor 0, refused.
    s.limits.FrameXmin = s.limits.Xmin = -50;
    fx = drag('X', 20, -10, true);
    EXPECT_EQ(fx.errors, std::vector<std::string>{std::string(Factor_Zero_Message)});
    s.limits.FrameXmin = s.limits.Xmin = 0;
    EXPECT_EQ(s.MoveMode, 0);
    EXPECT_TRUE(same_bits(s, before));
    // An accepted X scaling moves the regions.
    s.store[1].info.nexcl = 1;
    s.store[1].info.excl_min[0] = 10;
    s.store[1].info.excl_max[0] = 12;
    // The factor is 40 / 20 = 2, so the last point goes from 30 to 60 and the region's upper limit
    // from 12 to 24.
    drag('X', 20, 40, true);
    EXPECT_NEAR(s.store[1].data.x[2], 60, 1e-3);
    EXPECT_NEAR(s.store[1].info.excl_max[0], 24, 1e-3);
    // A reference click that moves too far in y is refused.
    s.MoveMode = 5;
    MouseMovement_ScalingX(s, {6, 0, gx(20), gy(500)}, {});
    MouseMovement_ScalingX(s, {4, 1, gx(20), gy(500)}, {});
    // Press and release share the same x, but the release is 200 higher in y. The click counts as
    // failed and no reference may remain set.
    fx = MouseMovement_ScalingX(s, {5, 1, gx(20), gy(700)}, {});
    EXPECT_EQ(fx.errors, std::vector<std::string>{"Error selecting X ref. Try again!"});
    EXPECT_FALSE(s.profile_tools.PivotSet);

    // Shift by an arrow, declined and accepted.
    s.profile_tools.PivotProfiles = {0, 1};
    // The arrow runs from (10, 100) to (15, 300), a shift of 5 and 200. The declined pass comes
    // first, so the final 15 and 210 prove that the shift was applied once; twice would give 20
    // and 410.
    for (bool yes : {false, true}) {
        Confirm c = [yes](std::string_view) { return yes; };
        s.MoveMode = 3;
        MouseMovement_OffsetAlign(s, {6, 0, gx(10), gy(100)}, c);
        MouseMovement_OffsetAlign(s, {4, 1, gx(10), gy(100)}, c);
        MouseMovement_OffsetAlign(s, {6, 0, gx(15), gy(300)}, c);
        fx = MouseMovement_OffsetAlign(s, {5, 1, gx(15), gy(300)}, c);
        EXPECT_EQ(s.MoveMode, 0);
    }
    EXPECT_EQ(fx.question.substr(0, 63), "The following profiles will be shift to\rthe relative position: ");
    EXPECT_NEAR(s.store[2].data.x[0], 15, 1e-3);
    EXPECT_NEAR(s.store[2].data.y[0], 210, 1e-2);
}

TEST_F(Tools, DialogScalingsShiftAndNormalisation) {
    for (const char* n : {"a.dat", "b.dat", "c.dat"}) add(n);
    s.store[1].info.nexcl = 1;
    s.store[1].info.excl_min[0] = 10;
    s.store[1].info.excl_max[0] = 30;
    std::string msg;
    const std::vector<int> first{1, 0, 0};
    // numpy: u (n - r) / (v - r) + r (v - n) / (v - r) for r 10, v 20, n 22.
    ASSERT_EQ(Apply_Scaling(s, 'X', first, 10, 20, 22, msg), 0);
    EXPECT_EQ(s.store[1].data.x, (std::vector<float>{10, 22, 34}));
    EXPECT_EQ(s.store[1].data.xmax, 34.0f);
    EXPECT_EQ(s.store[1].info.excl_max[0], 34.0f);
    EXPECT_EQ(s.store[2].data.x[2], 30.0f);
    Quintaro_State before = s;
    struct Case { double r, v, n; std::string_view text; };
    // Equal reference and old value would divide by zero. A new value equal to the reference would
    // give factor 0 and put every point on the reference.
    for (const Case& c : {Case{5, 5, 7, Same_Values_Message}, Case{5, 6, 5, New_Is_Ref_Message}}) {
        EXPECT_EQ(Apply_Scaling(s, 'Y', first, c.r, c.v, c.n, msg), -1);
        EXPECT_EQ(msg, c.text);
    }
    EXPECT_TRUE(same_bits(s, before));

    // Shift cascade: (0.5, 100) moves by 0, (0.5, 100), (1, 200); again changes nothing; a fourth
    // profile loaded later; (0, 0) returns all four to their loaded values.
    ASSERT_EQ(Shift_Profiles(s, 0.5f, 100, msg), 0);
    EXPECT_EQ(s.store[1].data.x[0], 10.0f);
    EXPECT_EQ(s.store[2].data.x[0], 10.5f);
    EXPECT_EQ(s.store[3].data.x[0], 11.0f);
    EXPECT_EQ(s.store[3].data.y[0], 210.0f);
    EXPECT_EQ(s.store[3].data.xmin, 11.0f);
    Quintaro_State once = s;
    // The steps are measured from the loaded positions, not added to the last shift, so repeating
    // the call must change nothing.
    Shift_Profiles(s, 0.5f, 100, msg);
    EXPECT_TRUE(same_bits(s, once));
    // This profile arrives after the shift and has never been moved. Taking back a shift by its
    // place in the cascade would wrongly subtract 1.5 and 300 from it.
    add("d.dat");
    Shift_Profiles(s, 0, 0, msg);
    for (int p = 1; p <= 4; ++p) {
        // Profile 1 reads 22 because the earlier scaling stays; returning the shift to zero undoes
        // the shift alone.
        EXPECT_FLOAT_EQ(s.store[p].data.x[1], p == 1 ? 22.0f : 20.0f) << p;
        EXPECT_FLOAT_EQ(s.store[p].data.y[1], 20.0f) << p;
    }
    EXPECT_EQ(s.profile_tools.LastShiftX, 0.0f);
    s.store.prf_loaded = true;
    EXPECT_EQ(Shift_Refusal(s), "Profile PRF in memory. Operation not permitted");
    s.store.prf_loaded = false;

    // Normalisation: monitors 1000 and 3000 propose 2000; y x2 and x2/3 (numpy float32).
    Quintaro_State n;
    // The old store is parked in n and s gets an empty one, while the rest of the state is kept.
    std::swap(n.store, s.store);
    s.store = Profile_Store{};
    add("m1.dat");
    add("m2.dat");
    float average = 0;
    // A new store does not count as uniform, so the average is refused until uniform_profiles is
    // set.
    EXPECT_EQ(Normalize_Average(s, average, msg), -1);
    EXPECT_EQ(msg, "Normalization impossible: non-uniform profiles");
    s.store.uniform_profiles = true;
    s.store[1].data.monitor = 1000;
    s.store[2].data.monitor = 0.5f;
    EXPECT_EQ(Normalize_Average(s, average, msg), -1);
    EXPECT_EQ(msg, "Normalization impossible: some profile has no valid monitor");
    s.store[2].data.monitor = 3000;
    ASSERT_EQ(Normalize_Average(s, average, msg), 0);
    EXPECT_EQ(average, 2000.0f);
    // Each y is multiplied by average / monitor: 2000 / 1000 doubles the first profile, and 2000 /
    // 3000 turns 10 into 6.667 and 30 into 20. The monitor keeps its measured value.
    Normalize_Profiles(s, 0.2f, average); // below 1: the average
    EXPECT_EQ(s.store[1].data.y, (std::vector<float>{20, 40, 60}));
    EXPECT_FLOAT_EQ(s.store[2].data.y[0], 6.666667f);
    EXPECT_FLOAT_EQ(s.store[2].data.ymax, 20.0f);
    EXPECT_EQ(s.store[2].data.monitor, 3000.0f);

    // Offsets move points, limits and regions.
    s.store[1].info.nexcl = 1;
    s.store[1].info.excl_min[0] = 1;
    s.store[1].info.excl_max[0] = 2;
    // Profile 1 alone is selected. Its y values are 20, 40, 60 after the normalisation, so ymax
    // becomes 160.
    Offset_Profiles(s, std::vector<int>{1, 0}, 0.1f, 100);
    EXPECT_FLOAT_EQ(s.store[1].data.x[0], 10.1f);
    EXPECT_FLOAT_EQ(s.store[1].data.ymax, 160.0f);
    EXPECT_FLOAT_EQ(s.store[1].info.excl_max[0], 2.1f);
    EXPECT_EQ(s.store[2].data.x[0], 10.0f);
}

TEST_F(Tools, DeleteSortCopyKeepFlags) {
    for (int p = 1; p <= 5; ++p) add("p" + std::to_string(p));
    s.store[3].shown = false;
    s.store[5].has_calc = true;
    // p2 and p4 go, so p3 moves to slot 2 and p5 to slot 3, each taking its flag along.
    std::vector<bool> del{false, true, false, true, false};
    EXPECT_EQ(Delete_Question(s, del), "The following profiles will be delete:\r\rp2\rp4\r\rAre you sure?");
    Delete_Profiles(s, del);
    ASSERT_EQ(s.store.nperfiles(), 3);
    EXPECT_EQ(s.store[1].info.file_name, "p1");
    EXPECT_EQ(s.store[2].info.file_name, "p3");
    EXPECT_FALSE(s.store[2].shown);
    EXPECT_TRUE(s.store[3].has_calc);
    // Custom 3, 1, 2 (numpy stable argsort 1 2 0); equal temperatures keep their order.
    Sort_By_Key(s, 1, {3, 1, 2});
    EXPECT_EQ(s.store[1].info.file_name, "p3");
    EXPECT_EQ(s.store[2].info.file_name, "p5");
    EXPECT_EQ(s.store[3].info.file_name, "p1");
    EXPECT_FALSE(s.store[1].shown);
    add("p6");
    // The slots now hold p3, p5, p1, p6. In falling order p3 and p1 tie at 300 and keep their
    // order, then come p6 at 200 and p5 at 100.
    Sort_By_Key(s, 2, {300, 100, 300, 200}); // numpy argsort(-t) 0 2 3 1
    EXPECT_EQ(s.store[1].info.file_name, "p3");
    EXPECT_EQ(s.store[2].info.file_name, "p1");
    EXPECT_EQ(s.store[3].info.file_name, "p6");
    std::string msg;
    // The copy of p3, which is in slot 1, goes to the end as slot 5 and takes over its hidden
    // flag.
    ASSERT_TRUE(Copy_Profile(s, msg));
    EXPECT_EQ(s.store[5].info.file_name, "<copy>");
    EXPECT_EQ(s.store[5].info.kind, "COPY");
    EXPECT_EQ(s.store[5].data.title.trimmed(), "Copy of p3");
    EXPECT_FALSE(s.store[5].shown);
    while (s.store.nperfiles() < Max_Profiles) add("x");
    EXPECT_FALSE(Copy_Profile(s, msg));
    EXPECT_EQ(msg, Store_Full_Message);
    // Emptying the store also changes the plot mode, which was "multi" until here.
    Delete_Profiles(s, std::vector<bool>(Max_Profiles, true));
    EXPECT_EQ(s.store.nperfiles(), 0);
    EXPECT_EQ(s.plot_mode, "none");
}

TEST_F(Tools, SpectralLinesAndFocus) {
    struct Case { float w; int item; };
    for (const Case& c : {Case{1.5406f, 4}, Case{1.56f, 1}, Case{0.04f, 1}, Case{2.28988f, 2}, Case{1.66f, 8}})
        EXPECT_EQ(Proposed_Anode(c.w), c.item) << c.w;
    // Items count from 1 and the array from 0, so item 4 is element 3.
    EXPECT_EQ(Anode_Items[static_cast<std::size_t>(Proposed_Anode(1.5406f) - 1)], "Cu");
    add("a.dat");
    s.store[1].data.instrument_constants = {1.5406f, 1.5444f, 0};
    s.store[1].data.k_beta = 0;
    EXPECT_TRUE(Spectral_Lines_Need_Settings(s));
    std::string msg;
    std::array<Wave_Cell, 3> cells{Wave_Cell{false, true, 1.54059}, Wave_Cell{false, true, 1.54431}, Wave_Cell{false, true, 0}};
    // Storing is all or nothing: the first two cells are valid, but the zero in the third refuses
    // the set, and the first constant stays 1.5406 instead of becoming 1.54059.
    EXPECT_EQ(Store_Spectral_Lines(s, cells, msg), -1);
    EXPECT_EQ(msg, "One or more values were zeros!");
    EXPECT_EQ(s.store[1].data.instrument_constants[0], 1.5406f);
    cells[2] = {false, false, 0};
    EXPECT_EQ(Store_Spectral_Lines(s, cells, msg), -1);
    EXPECT_EQ(msg, "Some values were undefined");
    cells[2] = {false, true, 1.3922};
    // A default cell leaves the stored value as it is, so the second wavelength stays 1.5444. It
    // differs from the cell with both flags false above, which is refused as undefined.
    cells[1] = {};
    ASSERT_EQ(Store_Spectral_Lines(s, cells, msg), 0);
    EXPECT_EQ(s.store[1].data.instrument_constants[1], 1.5444f);
    EXPECT_EQ(s.store[1].data.k_beta, 1.3922f);
    EXPECT_FALSE(Spectral_Lines_Need_Settings(s));

    // Limits in falling order are accepted and stored as given, so Xmin becomes 30. Equal or
    // infinite limits are refused and leave that 30 in place.
    EXPECT_EQ(Focus_Limits(s, 30, 10, 0, 100, msg), 0);
    EXPECT_EQ(s.limits.Xmin, 30.0f);
    EXPECT_EQ(Focus_Limits(s, 5, 5, 0, 1, msg), -1);
    EXPECT_EQ(msg, "The limits must differ");
    EXPECT_EQ(Focus_Limits(s, 1, 2, 0, INFINITY, msg), -1);
    EXPECT_EQ(s.limits.Xmin, 30.0f);
}

TEST_F(Tools, PlayingSequenceKeepAndRestore) {
    for (const char* n : {"a", "b", "c"}) add(n);
    s.store[2].shown = false;
    s.prefs.profile_style[3].line_color = 77;
    s.store[2].data.t_sample = 300;
    Playing p = Start_Playing(s);
    // Starting gives the plot styles the colour of style 0, here checked on style 3; the 77 set
    // above must come back on closing.
    EXPECT_EQ(s.prefs.profile_style[3].line_color, s.prefs.profile_style[0].line_color);
    // One digit per profile, so "010" means that profile 2 alone is visible.
    auto shown = [&] {
        std::string t;
        for (int i = 1; i <= 3; ++i) t += s.store[i].shown ? '1' : '0';
        return t;
    };
    EXPECT_EQ(shown(), "100");
    std::vector<std::string> seq;
    // Four steps from profile 1 reach 2, 3, 1, 2. The walk wraps after the last profile and also
    // shows profile 2, which was hidden before playing. Ending there gives the temperature text:
    // 300 K less 273.16 is 26.84 C.
    for (int k = 0; k < 4; ++k) {
        Advance_Playing(s, p, true);
        seq.push_back(shown());
    }
    EXPECT_EQ(seq, (std::vector<std::string>{"010", "001", "100", "010"}));
    EXPECT_EQ(p.temp_text, "  300.00 K       26.84 C");
    p.keep = true;
    // Stopping goes back to profile 1. With keep set, two steps add 2 and 3 to it, and the next
    // one wraps and starts again with profile 1 alone.
    Stop_Playing(s, p);
    Advance_Playing(s, p, true);
    Advance_Playing(s, p, true);
    EXPECT_EQ(shown(), "111");
    Advance_Playing(s, p, true);
    EXPECT_EQ(shown(), "100");
    p.keep = false;
    p.auto_repeat = false;
    p.current = 3;
    // Without auto_repeat a step past the last profile is refused and the position does not move.
    EXPECT_FALSE(Advance_Playing(s, p, true));
    EXPECT_EQ(p.current, 3);
    p.reverse = true;
    p.auto_repeat = true;
    p.current = 1;
    Advance_Playing(s, p, false);
    EXPECT_EQ(p.current, 3);
    // The interval is 10000 / speed in whole milliseconds, so speed 3 gives 3333.
    for (auto [speed, ms] : {std::pair{2, 5000}, std::pair{100, 100}, std::pair{10, 1000}, std::pair{3, 3333}}) {
        Set_Playing_Speed(p, speed);
        EXPECT_EQ(p.interval, ms);
    }
    // Closing restores the visibility from before the start, with profile 2 hidden again, whatever
    // was played in between.
    Close_Playing(s, p);
    EXPECT_EQ(shown(), "101");
    EXPECT_EQ(s.prefs.profile_style[3].line_color, 77);
}

TEST_F(Tools, PreferencePagesPaletteAndLocalFile) {
    bool disabled = false;
    struct Case { const char* mode; bool prf, qv; int page; bool off; };
    // A loaded refinement profile or an open quick view outranks the plot mode: "multi" leads to
    // 117 with the one and 113 with the other. The last row expects disabled to be false right
    // after a row that set it, so the function must write it on each call.
    for (const Case& c : {Case{"none", false, false, 118, false}, Case{"multi", true, false, 117, false},
                          Case{"single", false, false, 111, false}, Case{"graph3d", false, false, 112, true},
                          Case{"graph3dsurf", false, false, 114, true}, Case{"graph_2dcontour", false, false, 125, true},
                          Case{"multi", false, true, 113, false}}) {
        s.plot_mode = c.mode;
        s.store.prf_loaded = c.prf;
        s.profile_tools.QuickViewOpen = c.qv;
        EXPECT_EQ(Preferences_Start_Page(s, disabled), c.page) << c.mode;
        EXPECT_EQ(disabled, c.off) << c.mode;
    }
    // Rounded down to a multiple of 4 and held within 4..20: 7 gives 4, 13 gives 12, 30 gives 20
    // and 1 gives 4.
    for (auto [g, n] : {std::pair{10, 8}, std::pair{7, 4}, std::pair{13, 12}, std::pair{30, 20}, std::pair{1, 4}})
        EXPECT_EQ(Normal_Granularity(g), n);
    EXPECT_EQ(Normal_Levels(1), 3);
    EXPECT_EQ(Normal_Levels(80), 50);
    std::array<int, 20> levels{};
    // The 5 marks entries the palette has not written: with 8 levels, element 8 must still hold
    // it.
    levels.fill(5);
    Set_Palette_A(levels, 8);
    EXPECT_EQ(levels[0], Rgb(255, 255, 192));
    EXPECT_EQ(levels[7], Rgb(255, 0, 0));
    EXPECT_EQ(levels[8], 5);
    Set_Palette_A(levels, 10);
    EXPECT_EQ(levels[0], Rgb(255, 255, 192));
    // With 20 levels the red that ended the 8-level palette comes at element 15, and other colours
    // follow it.
    Set_Palette_A(levels, 20);
    EXPECT_EQ(levels[16], Rgb(170, 0, 153));
    EXPECT_EQ(levels[15], Rgb(255, 0, 0));

    testing::Scratch dir;
    const auto cwd = std::filesystem::current_path();
    // The local preferences file is looked for in the current directory. That directory belongs to
    // the whole process, so the last line puts it back for later tests; the checks in between are
    // EXPECTs, which do not leave the function early.
    std::filesystem::current_path(dir.dir);
    bool missing = false;
    EXPECT_EQ(Load_Local_Preferences(s, missing), "ERROR: Local preferences file not found");
    EXPECT_TRUE(missing);
    Set_Default_Preferences(s);
    s.prefs.g2d_back_color = 12345;
    s.prefs.cont_levels = 7;
    EXPECT_TRUE(Save_Preferences(s, false));
    const Preferences saved = s.prefs;
    // Back to the defaults, so that 12345 can come from nowhere but the file just written.
    Set_Default_Preferences(s);
    EXPECT_EQ(Load_Local_Preferences(s, missing), "");
    EXPECT_EQ(s.prefs.g2d_back_color, 12345);
    // Compares the preferences through their text lines. Preferences_Lines takes a whole state, so
    // the saved set is placed in a copy of s.
    EXPECT_EQ(Preferences_Lines(s), [&] { Quintaro_State t = s; t.prefs = saved; return Preferences_Lines(t); }());
    dir.write(s.config.settings_name, "garbage\n");
    // An unreadable file is reported in the returned text, and the preferences fall back to the
    // defaults, so the 12345 loaded before must be gone.
    const std::string box = Load_Local_Preferences(s, missing);
    EXPECT_EQ(box.substr(0, 39), "ERROR: Reading local preferences file.\r");
    EXPECT_NE(box.find("The preferences default will be restore"), std::string::npos);
    EXPECT_NE(s.prefs.g2d_back_color, 12345);
    std::filesystem::current_path(cwd);
}

} // namespace
} // namespace quintaro
