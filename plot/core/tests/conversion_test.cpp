// The conversions of one profile and of the whole store between x-spaces.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "plot/scripted_dialogs.hpp"
#include "plot/xspace.hpp"
#include "test_support.hpp"

using namespace quintaro;
using quintaro::testing::Make_Entry;

// Checks the x-space conversions at three levels: single values, one profile with its arrays,
// reflections and regions, and the whole store with its dialogs. Single values are compared with a
// reference table and with worked cases. Profile tests follow the points through reversal,
// deletion of regions and refusal. Store tests set the present space directly, run Convert_Xspace
// and look at ierr, message and data together, with scripted answers in place of the dialogs.
TEST(Conversion, Two_Theta_To_D_Agrees_With_Cctbx) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/two_theta_as_d.txt");
    std::string line;
    std::getline(in, line);
    int n = 0;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        float t, w;
        double d;
        ls >> t >> w >> d;
        ASSERT_NEAR(TwoTheta_To_D_Value(t, w) / d, 1.0, 1e-5) << line;
        ++n;
    }
    EXPECT_EQ(n, 10000);
}

TEST(Conversion, Values_Of_The_Named_Cases) {
    // 1.5406 / (2 sin 45) = 1.5406 / 1.414214 = 1.089369.
    EXPECT_NEAR(TwoTheta_To_D_Value(90.0f, 1.5406f), 1.089369, 1e-6);
    EXPECT_NEAR(D_To_TwoTheta_Value(TwoTheta_To_D_Value(90.0f, 1.5406f), 1.5406f), 90.0f, 1e-4);
    EXPECT_FLOAT_EQ(D_To_TwoTheta_Value(0.5f, 1.5406f), 180.0f); // d below lambda/2
    // With the second constant at 0 the straight-line branch runs: 5000 / 5000.
    EXPECT_FLOAT_EQ(TOF_To_D_Value(5000.0f, 5000.0f, 0.0f), 1.0f);
    // Both signs of the second constant are tried, since they give different root patterns; the
    // negative one has two positive roots, and the way back shows that the right one was taken.
    for (float tof : {1000.0f, 5000.0f, 20000.0f}) {
        const float d = TOF_To_D_Value(tof, 6000.0f, -3.5f);
        EXPECT_GT(d, 0.0f);
        EXPECT_NEAR(D_To_TOF_Value(d, 6000.0f, -3.5f) / tof, 1.0, 1e-6);
        const float d2 = TOF_To_D_Value(tof, 6000.0f, 12.0f);
        EXPECT_NEAR((6000.0f * d2 + 12.0f * d2 * d2) / tof, 1.0, 1e-6);
    }
}

// A reversing conversion reorders every per-point array with its points.
TEST(Conversion, Reversal_Carries_Sigma_And_Background_With_Their_Points) {
    auto e = Make_Entry({20, 40, 60, 80}, "2theta", "a.dat");
    e.data.status = {1, 0, 1, 1};
    e.data.status_allocated = true;
    std::string message;
    ASSERT_TRUE(TwoTheta_To_D(e.data, e.info, message));
    // Point of 80 degrees is now first.
    EXPECT_NEAR(e.data.x[0], TwoTheta_To_D_Value(80, 1.5406f), 1e-6);
    // y, sigma, background and ycalc must all show the values of the fourth input point, the one
    // at 80 degrees.
    EXPECT_FLOAT_EQ(e.data.y[0], 40.0f);
    EXPECT_FLOAT_EQ(e.data.sigma[0], 4.0f);
    EXPECT_FLOAT_EQ(e.data.bgr[0], 103.0f);
    EXPECT_FLOAT_EQ(e.data.ycalc[0], 80.0f);
    // The status list 1, 0, 1, 1 read backwards; its single 0 moves from the second to the third
    // place.
    EXPECT_EQ(e.data.status, (std::vector<int>{1, 1, 0, 1}));
    EXPECT_FLOAT_EQ(e.data.xmin, e.data.x[0]);
    EXPECT_FLOAT_EQ(e.data.xmax, TwoTheta_To_D_Value(20, 1.5406f));
    EXPECT_FALSE(e.data.constant_step);
    // The conversion changes x but not the recorded variable of the file, which Convert_Xspace
    // later needs to decide whether a way back is allowed.
    EXPECT_EQ(e.data.scattering_variable.trimmed(), "2theta");
}

TEST(Conversion, Excluded_Regions_Convert_Or_Are_Deleted_With_A_Box) {
    auto e = Make_Entry({5, 30, 60}, "2theta", "r.dat");
    e.info.nexcl = 3;
    // The second region, 0 to 10, has an invalid lower bound, and stands in the middle so that the
    // deletion has to move the third one down.
    e.info.excl_min = {10, 0, 40};
    e.info.excl_max = {20, 10, 50};
    std::vector<std::string> boxes;
    std::string message;
    ASSERT_TRUE(TwoTheta_To_D(e.data, e.info, message, [&](std::string_view t) { boxes.emplace_back(t); }));
    ASSERT_EQ(e.info.nexcl, 2);
    // Bounds swap with the reversal: 20 degrees gives the lower bound, 1.5406 / (2 sin 10) =
    // 4.43598, and 10 degrees the upper one, 8.83820.
    EXPECT_NEAR(e.info.excl_min[0], 4.43598, 1e-4);
    EXPECT_NEAR(e.info.excl_max[0], 8.83820, 1e-4);
    // The former third region, 40 to 50, now in second place.
    EXPECT_NEAR(e.info.excl_min[1], TwoTheta_To_D_Value(50, 1.5406f), 1e-6);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::string("The excluded region No.   2 of") + CR + "r.dat contains an invalid value." + CR +
                            "This excluded region will be deleted");
}

TEST(Conversion, Round_Trips_Return_The_Input) {
    auto e = Make_Entry({0.5f, 1.25f, 2.0f}, "2theta", "s.dat");
    const auto x0 = e.data.x;
    // The entry is labelled 2theta, but the single conversions do not look at the label; x is
    // simply taken as s.
    S_To_Q(e.data, e.info);
    EXPECT_NEAR(e.data.x[0], 0.5 * 6.283185307179586, 1e-5); // not reversed
    Q_To_S(e.data, e.info);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(e.data.x[i], x0[i]);
    // A non-zero second constant makes the round trip pass through the quadratic branch and not
    // the plain division.
    auto t = Make_Entry({1000, 3000, 9000}, "TOF", "t.dat", 6000.0f, 8.0f);
    std::string message;
    ASSERT_TRUE(TOF_To_D(t.data, t.info, message));
    D_To_TOF(t.data, t.info);
    EXPECT_NEAR(t.data.x[0] / 1000.0, 1.0, 1e-6);
    EXPECT_NEAR(t.data.x[2] / 9000.0, 1.0, 1e-6);
}

TEST(Conversion, Unconvertible_Profiles_Are_Refused_Before_Any_Change) {
    // The last angle is 0, so no positive point stands at the end to supply a d, and point 3 is
    // named.
    auto e = Make_Entry({-2, -1, 0}, "2theta", "neg.dat");
    const auto before = e.data.x;
    std::string message;
    EXPECT_FALSE(TwoTheta_To_D(e.data, e.info, message));
    EXPECT_EQ(message, "Conversion impossible for neg.dat: point 3");
    EXPECT_EQ(e.data.x, before);
    auto t = Make_Entry({100, -9000}, "TOF", "t.dat", 100.0f, 1.0f); // 1 + 4 R v < 0 at point 2
    // The first point passes with 1 + 0.04; the second gives 1 - 3.6 = -2.6.
    EXPECT_FALSE(TOF_To_D(t.data, t.info, message));
    EXPECT_EQ(message, "Conversion impossible for t.dat: point 2");
    // Leading non-positive angles take the d of the first positive point after them.
    auto z = Make_Entry({0, 30, 60}, "2theta", "z.dat");
    ASSERT_TRUE(TwoTheta_To_D(z.data, z.info, message));
    // After the reversal x[2] belongs to the angle 0 and x[1] to 30 degrees, so both hold the same
    // d.
    EXPECT_FLOAT_EQ(z.data.x[2], z.data.x[1]);
}

namespace {
// Sets Xspace without Set_Axis_Labels, so titles and menu flags keep their initial state until a
// conversion succeeds.
Quintaro_State store_in(std::string space, std::vector<Profile_Entry> entries) {
    Quintaro_State s;
    s.Xspace = std::move(space);
    for (auto& e : entries) s.store.entries.push_back(std::move(e));
    return s;
}
} // namespace

TEST(Convert_Xspace, Refusals_Leave_Every_Profile_As_It_Was) {
    struct Case {
        std::string present, target, message;
    };
    const std::vector<Case> cases = {
        {"2theta", "2theta", "Same xspace..."},
        {"2theta", "TOF", "Fault in Quintaro: Impossible to convert 2theta -> TOF"},
        {"TOF", "2theta", "Fault in Quintaro: Impossible to convert TOF -> 2theta"},
        {"mono", "d-space", "Conversion not possible"},
        {"mono", "s-space", "Conversion not posible"},
        {"Energy", "2theta", "Quintaro in unknown xspace : Energy"},
        {"Energy", "q-space", "Quintaro in unknown xspace  : Energy"},
        {"----", "d-space", "Quintaro in unknown xspace : ----"},
        {"2theta", "x-space", "Unknown Xspace target"},
    };
    for (const auto& c : cases) {
        // A fresh store for each case, so no refusal can hide the effect of an earlier one.
        auto s = store_in(c.present, {Make_Entry({10, 20}, "2theta", "a.dat")});
        // Starts at the success value, so the -1 below must come from the call.
        int ierr = 0;
        std::string message;
        Convert_Xspace(s, c.target, ierr, message);
        EXPECT_EQ(ierr, -1);
        EXPECT_EQ(message, c.message) << c.present << " -> " << c.target;
        EXPECT_EQ(s.Xspace, c.present);
        EXPECT_FLOAT_EQ(s.store[1].data.x[0], 10.0f);
    }
}

TEST(Convert_Xspace, Two_Theta_To_Q_And_Back_Through_D) {
    auto s = store_in("2theta", {Make_Entry({20, 40}, "2theta", "a.dat"), Make_Entry({30, 50}, "2theta", "b.dat", 1.0f)});
    int ierr = -1;
    std::string message;
    Convert_Xspace(s, "q-space", ierr, message);
    ASSERT_EQ(ierr, 0) << message;
    EXPECT_EQ(s.Xspace, "q-space");
    EXPECT_EQ(s.XAxisTitle, "Q (\xC3\x85-1)");
    // The second profile has wavelength 1.0, which shows that each one is converted with its own
    // constant. The 30 degree point is first again after two reversals.
    EXPECT_NEAR(s.store[2].data.x[0], 6.283185307179586 / TwoTheta_To_D_Value(30, 1.0f), 1e-5);
    Convert_Xspace(s, "2theta", ierr, message);
    ASSERT_EQ(ierr, 0) << message;
    EXPECT_NEAR(s.store[1].data.x[0], 20.0f, 1e-3);
    EXPECT_NEAR(s.store[2].data.x[1], 50.0f, 1e-3);
}

// The ways back to 2theta and TOF convert only profiles of that variable with a usable constant.
TEST(Convert_Xspace, Ways_Back_Need_The_Own_Variable_And_A_Constant) {
    const std::string mixed = std::string("Profiles with diferent scat_var were loaded.") + CR +
                              "Unable to converter xspace to scar_var of origin.";
    // ScatVarMixed is not set here, so the refusal has to come from comparing the file's own
    // variable with the target.
    auto s = store_in("d-space", {Make_Entry({1, 2}, "TOF", "t.dat", 5000.0f)});
    int ierr = 0;
    std::string message;
    Convert_Xspace(s, "2theta", ierr, message);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(message, mixed);
    EXPECT_FLOAT_EQ(s.store[1].data.x[0], 1.0f);

    auto z = store_in("d-space", {Make_Entry({1, 2}, "2theta", "zero.dat", 0.0f)});
    Scripted_Dialogs d;
    d.Install(z);
    // The grid opens because the constant is 0; answering OK with unchanged rows leads to the
    // second test, which lists the file.
    d.grids.push_back([](std::vector<Constant_Row>&) { return true; }); // OK without a correction
    Convert_Xspace(z, "2theta", ierr, message);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(message, std::string("Invalid value of wavelength found in:") + CR + "zero.dat" + CR);
    EXPECT_FLOAT_EQ(z.store[1].data.x[0], 1.0f);

    auto m = store_in("d-space", {Make_Entry({1, 2}, "2theta", "a"), Make_Entry({1, 2}, "TOF", "b", 5000.0f)});
    // With the flag set the way back is refused even though one of the profiles is TOF; the step
    // to s below still works, as it needs neither the flag nor a constant.
    m.ScatVarMixed = true;
    Convert_Xspace(m, "TOF", ierr, message);
    EXPECT_EQ(message, mixed);
    Convert_Xspace(m, "s-space", ierr, message);
    EXPECT_EQ(ierr, 0);
}

TEST(Convert_Xspace, Missing_Wavelengths_Open_The_Grid_And_Set_All_Fills_It) {
    auto s = store_in("2theta", {Make_Entry({20, 40}, "2theta", "a.dat", 0.0f), Make_Entry({20, 40}, "2theta", "b.dat", 0.0f, 1.6f)});
    Scripted_Dialogs d;
    d.Install(s);
    d.grids.push_back([](std::vector<Constant_Row>& rows) {
        EXPECT_EQ(rows.size(), 2u);
        Set_All_Rows(rows, 1.5406f);
        return false; // Cancel
    });
    int ierr = 0;
    std::string message;
    Convert_Xspace(s, "d-space", ierr, message);
    EXPECT_EQ(message, "Conversion of xspace cancelled");
    // The rows were filled before the cancel, but they are copies, so the stored constant is still
    // 0.
    EXPECT_FLOAT_EQ(s.store[1].data.instrument_constants[0], 0.0f);
    d.grids.push_back([](std::vector<Constant_Row>& rows) {
        Set_All_Rows(rows, 1.5406f);
        return true;
    });
    Convert_Xspace(s, "d-space", ierr, message);
    ASSERT_EQ(ierr, 0) << message;
    EXPECT_FLOAT_EQ(s.store[2].data.instrument_constants[0], 1.5406f);
    EXPECT_FLOAT_EQ(s.store[2].data.instrument_constants[1], 1.6f); // the second wavelength stays
    // 20 degrees was the first point and is the second after the reversal.
    EXPECT_NEAR(s.store[1].data.x[1], TwoTheta_To_D_Value(20, 1.5406f), 1e-6);

    // The TOF dialog's Set all writes both constants; its OK stores them without converting.
    auto t = store_in("TOF", {Make_Entry({1000, 2000}, "TOF", "t.dat", 0.0f)});
    Scripted_Dialogs dt;
    dt.Install(t);
    dt.grids.push_back([](std::vector<Constant_Row>& rows) {
        Set_All_Rows(rows, 6000.0f, 2.5f);
        return true;
    });
    // Called directly and not through Convert_Xspace, so x must stay at 1000 while both constants
    // change.
    Dialog_Change_Dtt(t, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_FLOAT_EQ(t.store[1].data.instrument_constants[0], 6000.0f);
    EXPECT_FLOAT_EQ(t.store[1].data.instrument_constants[1], 2.5f);
    EXPECT_FLOAT_EQ(t.store[1].data.x[0], 1000.0f);
}
