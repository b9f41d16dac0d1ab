// Smoothing, the Fourier low-pass filter, the efficiency correction, the shift and scaling, and the sum,
// average and difference of profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "plot/profile_ops.hpp"
#include "plot/profile_store.hpp"
#include "plot/scripted_dialogs.hpp"
#include "not_regular_files.hpp"
#include "scratch_dir.hpp"
#include "test_support.hpp"

#include "lowpass_numpy.inc"

namespace quintaro {
namespace {

using testing::Make_Entry;

// A fixed pseudo-random sequence with values from 0 to 999.9 in steps of 0.1. Seed 1 gives x =
// 1103527590 first, whose last four digits 7590 become 759.0. The expected values of the low-pass
// cases belong to exactly this sequence, so a change here makes that table invalid.
std::vector<float> generated(int n, unsigned seed) {
    unsigned long long x = seed;
    std::vector<float> v;
    for (int j = 0; j < n; ++j) {
        // The product stays below 2^62, because x is always reduced below 2^31 after the first
        // step, so 64 bits are enough.
        x = (1103515245ULL * x + 12345ULL) % 2147483648ULL;
        v.push_back(static_cast<float>(x % 10000) / 10.0f);
    }
    return v;
}

// Holds a store with scripted dialogs and no scratch directory. Tests that read or write the
// efficiency file under its relative name first make a scratch folder the current one.
struct Ops : ::testing::Test {
    Quintaro_State s;
    Scripted_Dialogs d;
    Ops() { d.Install(s); }
    // The kind decides which operations accept a profile, so it can be given here, with DATA as
    // the default. As in any store, the first profile added has the number 1.
    Profile_Entry& add(std::vector<float> x, std::vector<float> y, std::string name, std::string kind = "DATA") {
        std::string m;
        Profile_Entry* e = Append_Profile(s.store, m);
        *e = Make_Entry(std::move(x), "2theta", std::move(name));
        e->data.y = std::move(y);
        e->data.npts = static_cast<int>(e->data.x.size());
        // One sigma value per point. Tests that check how variances are carried along set their
        // own values afterwards.
        e->data.sigma.resize(e->data.x.size());
        e->info.kind = std::move(kind);
        return *e;
    }
};

TEST(Lowpass, EqualsTheNumpyTransformPairWithTheWindow) {
    for (const auto& c : Lowpass_Cases) {
        auto v = generated(c.n, c.seed);
        Fourier_Lowpass(v, static_cast<float>(c.p));
        double top = 0;
        // The tolerance is taken from the largest expected value, because the error of a transform
        // follows the size of the whole signal. A tolerance relative to each point would be too
        // strict where the result is close to zero.
        for (const auto& [i, want] : c.values) top = std::max(top, std::fabs(want));
        for (const auto& [i, want] : c.values)
            EXPECT_NEAR(v[static_cast<std::size_t>(i)], want, 1e-5 * top) << "n " << c.n << " p " << c.p << " point " << i;
    }
}

// Covers lengths with nothing or almost nothing to filter, and data that do not lie next to each
// other in memory. A single point is returned as it is, and of two points both end at the value of
// the second.
TEST(Lowpass, EndsShortArraysAndStrides) {
    std::vector<float> one{7.0f};
    Fourier_Lowpass(one, 5.0f);
    EXPECT_EQ(one[0], 7.0f);
    std::vector<float> two{3.0f, 9.0f};
    Fourier_Lowpass(two, 3.0f);
    EXPECT_EQ(two, (std::vector<float>{9.0f, 9.0f}));
    // Every third element of a larger array filters like the same values packed together.
    auto packed = generated(200, 4);
    // The gaps are filled with -1, a value that does not occur in the data, so a write between the
    // strided elements would be seen.
    std::vector<float> wide(600, -1.0f);
    for (int i = 0; i < 200; ++i) wide[static_cast<std::size_t>(3 * i)] = packed[static_cast<std::size_t>(i)];
    Fourier_Lowpass(packed, 7.0f);
    // The arguments are the first element, the number of points to filter and not the length of
    // the array, the window and the distance between points.
    Fourier_Lowpass(wide.data(), 200, 7.0f, 3);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(wide[static_cast<std::size_t>(3 * i)], packed[static_cast<std::size_t>(i)]);
        EXPECT_EQ(wide[static_cast<std::size_t>(3 * i + 1)], -1.0f);
    }
    // The ends equal their new neighbours; data far from zero is pulled down at the ends.
    std::vector<float> flat(300, 1000.0f);
    Fourier_Lowpass(flat, 20.0f);
    EXPECT_EQ(flat[0], flat[1]);
    EXPECT_EQ(flat[299], flat[298]);
    EXPECT_LT(flat[1], 900.0f);
    // The middle is 150 points from either end, so the drop at the ends hardly reaches it.
    EXPECT_NEAR(flat[150], 1000.0f, 1.0f);
}

// Each filter's variances are sum_j M_ij^2 var_j with M_ij the filter's output at i for a unit value at j
// (the filter run on each unit vector), over lengths that change the padding, windows whose response
// reaches zero before the highest frequency or not (p 1), and an odd length.
TEST(SmoothingVariances, AreTheSquaredWeightsOfEachFilter) {
    struct Case { int n; float p; bool fourier; };
    // The 5-point cases include 4 points, where the filter does nothing and the variances must
    // come back unchanged, and 5 points, where only the middle one is smoothed.
    const Case cases[] = {{2, 3, true}, {7, 1, true}, {8, 5, true}, {33, 5, true}, {64, 40, true},
                          {101, 250, true}, {4, 0, false}, {5, 0, false}, {19, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("n " + std::to_string(c.n) + " p " + std::to_string(c.p) + (c.fourier ? " Fourier" : " 5 points"));
        const auto n = static_cast<std::size_t>(c.n);
        std::vector<double> var(n);
        const auto g = generated(c.n, 11);
        // The variances are at least 1, and every third one gets a hundredfold random part. With
        // such uneven values a weight applied to the wrong neighbour changes the result clearly.
        for (std::size_t j = 0; j < n; ++j) var[j] = 1.0 + std::fabs(g[j]) * (j % 3 == 0 ? 100.0 : 1.0);
        std::vector<double> want(n, 0.0);
        for (std::size_t j = 0; j < n; ++j) {
            // Both filters are linear, so the output for a single 1 at j is column j of the
            // weights. Squaring it and multiplying by var[j] adds the share of point j to every
            // output point.
            std::vector<float> unit(n, 0.0f);
            unit[j] = 1.0f;
            if (c.fourier) Fourier_Lowpass(unit, c.p);
            else Smooth_5Points(unit);
            for (std::size_t i = 0; i < n; ++i) want[i] += double(unit[i]) * double(unit[i]) * var[j];
        }
        const auto got = c.fourier ? Fourier_Lowpass_Variances(var, c.p) : Smooth_5Points_Variances(var);
        ASSERT_EQ(got.size(), n);
        // The small absolute part keeps the tolerance above zero where the expected variance
        // itself is close to zero.
        for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(got[i], want[i], 1e-5 * want[i] + 1e-9) << "point " << i;
    }
}

// Tests the 5-point filter by a property, that it leaves cubic polynomials unchanged, and then
// against the weights written out. The weights -3, 12, 17, 12, -3 add up to 35, so a constant is
// kept as well.
TEST(Smooth5, KeepsCubicsAndIsTheConvolutionInside) {
    for (int n : {5, 6, 11, 40}) {
        std::vector<float> v(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) * 0.25f;
            v[static_cast<std::size_t>(i)] = 2.0f - 3.0f * t + 0.5f * t * t + 0.125f * t * t * t;
        }
        auto w = v;
        Smooth_5Points(w);
        // With 40 points t reaches 9.75 and the cubic about 136. Neighbouring floats are about
        // 1.5e-5 apart there, so the tolerance allows little more than one step.
        for (int i = 0; i < n; ++i) EXPECT_NEAR(w[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(i)], 2e-5) << n << " " << i;
    }
    const auto v = generated(50, 9);
    auto w = v;
    Smooth_5Points(w);
    // Only points with two neighbours on each side are smoothed, here 2 to 47 of 50. The sums use
    // v and not w, because each result must come from unsmoothed values.
    for (int k = 2; k < 48; ++k) {
        double c = 0;
        const double weight[5] = {-3, 12, 17, 12, -3};
        for (int j = 0; j < 5; ++j) c += weight[j] * v[static_cast<std::size_t>(k - 2 + j)];
        EXPECT_NEAR(w[static_cast<std::size_t>(k)], c / 35.0, 1e-3) << k;
    }
    // The two points at each end are copied unchanged, and with fewer than five points that holds
    // for the whole array.
    for (int k : {0, 1, 48, 49}) EXPECT_EQ(w[static_cast<std::size_t>(k)], v[static_cast<std::size_t>(k)]);
    std::vector<float> four{1, 9, 2, 8};
    Smooth_5Points(four);
    EXPECT_EQ(four, (std::vector<float>{1, 9, 2, 8}));
    // The middle point becomes 17 * 35 / 35 = 17. Its neighbours lack a second point on one side
    // and stay 0.
    std::vector<float> five{0, 0, 35, 0, 0};
    Smooth_5Points(five);
    EXPECT_EQ(five, (std::vector<float>{0, 0, 17, 0, 0}));
}

TEST_F(Ops, SmoothingKindsTargetsAndTheNewProfile) {
    struct Case { std::string kind; bool fourier; bool accepted; };
    for (const auto& c : std::vector<Case>{{"DATA", true, true}, {"SMOO", true, true}, {"RAW", true, false}, {"PRF", true, false},
                                            {"RAW", false, true}, {"SUMM", false, true}, {"PRF", false, false}, {"MONO", false, false}}) {
        // A new state for each case keeps the error list and the profile free of earlier cases.
        Quintaro_State t;
        Scripted_Dialogs td;
        td.Install(t);
        std::string m;
        *Append_Profile(t.store, m) = Make_Entry({1, 2, 3, 4, 5, 6, 7}, "2theta", "a.dat");
        t.store[1].info.kind = c.kind;
        // A single spike is changed by either filter. The 5-point filter turns 36 into (-3 + 12 +
        // 17 * 36 + 12 - 3) / 35 = 18, so a value still at 36 means that the profile was refused.
        t.store[1].data.y = {1, 1, 1, 36, 1, 1, 1};
        // The choice holds the window, then the flags for all profiles, for a new profile and for
        // the efficiency file. With all flags off the first profile is changed in place.
        Apply_Smoothing(t, c.fourier, {5, false, false, false});
        EXPECT_EQ(td.errors().empty(), c.accepted) << c.kind << c.fourier;
        EXPECT_EQ(t.store[1].data.y[3] != 36.0f, c.accepted) << c.kind << c.fourier;
    }
    add({1, 2, 3, 4, 5, 6}, {0, 0, 35, 0, 0, 0}, "/d/a.dat");
    add({1, 2, 3, 4, 5, 6}, {0, 0, 35, 0, 0, 0}, "b.prf", "PRF");
    Apply_Smoothing(s, false, {5, false, true, false});
    ASSERT_EQ(s.store.nperfiles(), 3);
    EXPECT_EQ(s.store[3].info.kind, "SMOO");
    EXPECT_EQ(s.store[3].info.file_name, "<smoothing>");
    EXPECT_EQ(s.store[3].data.title.trimmed(), "Smoothing Fourier of /d/a.dat");
    // The new profile has the smoothed 17 while the source keeps its 35.
    EXPECT_EQ(s.store[3].data.y[2], 17.0f);
    EXPECT_EQ(s.store[1].data.y[2], 35.0f);
    // All profiles: no new profile whatever the box says; the refused one is named.
    Apply_Smoothing(s, true, {5, true, true, false});
    EXPECT_EQ(s.store.nperfiles(), 3);
    EXPECT_EQ(d.errors().back(), std::string("Profile b.prf") + CR + "is not of DATA type. It will be ignored");
    // The two filters refuse the PRF profile with different texts, as they accept different kinds:
    // the 5-point filter also takes RAW and SUMM.
    Apply_Smoothing(s, false, {5, true, false, false});
    EXPECT_EQ(d.errors().back(), std::string("Profile b.prf") + CR + "is of PRF type. It will be ignored");
    // 0 and 251 are refused for the Fourier window, and no profile is added although a new one was
    // asked for.
    for (int p : {0, 251}) {
        Apply_Smoothing(s, true, {p, false, true, false});
        EXPECT_EQ(d.errors().back(), "Incorrect value of parameter ");
    }
    EXPECT_EQ(s.store.nperfiles(), 3);
    // The plot mode "single" keeps the first profile as the target.
    s.plot_mode = "single";
    d.smoothings.push_back(Smoothing_Choice{5, true, true, false});
    Smooth_Polynomial(s);
    // The fourth profile shows that the flag for all profiles was dropped, since with it no new
    // profile would have been made.
    EXPECT_EQ(s.store.nperfiles(), 4);
}

TEST_F(Ops, SmoothingRefusesAFullStoreAndWritesTheEfficiencyFile) {
    Test_Support::Scratch_Folder_Current here("quintaro_ops");
    add({1, 2, 3, 4, 5, 6, 7, 8}, {10, 0, 10, 10, 10, 10, 10, 10}, "a.dat");
    // Answers the question that comes before the efficiency file is written.
    d.yes_no.push_back(true);
    Apply_Smoothing(s, true, {3, false, true, true});
    ASSERT_EQ(s.store.nperfiles(), 2);
    std::vector<Efficiency_Line> lines;
    ASSERT_TRUE(Read_Efficiency_File(std::string(Efficiency_File_Name), 100, lines));
    ASSERT_EQ(lines.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].index, i + 1);
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].offset, 0.0f);
        // The efficiency is the original intensity divided by the smoothed one, and 1 where the
        // smoothed value is not positive, which avoids a division by zero or a negative
        // efficiency. The tolerance follows from the five decimals of the file.
        const float sm = s.store[2].data.y[static_cast<std::size_t>(i)];
        EXPECT_NEAR(lines[static_cast<std::size_t>(i)].efficiency, sm > 0 ? s.store[1].data.y[static_cast<std::size_t>(i)] / sm : 1.0f, 1e-5);
    }
    EXPECT_EQ(Efficiency_Line_Text(3, 0.0f, 1.0f), "    3       0.00000       1.00000");
    while (s.store.nperfiles() < Max_Profiles) add({1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, "x");
    // A new profile needs a free place in the store. When there is none, the call reports it and
    // the number of profiles stays the same.
    Apply_Smoothing(s, false, {5, false, true, false});
    EXPECT_EQ(d.errors().back(), Store_Full_Message);
    EXPECT_EQ(s.store.nperfiles(), Max_Profiles);
}

TEST_F(Ops, EfficiencyCorrection) {
    Test_Support::Scratch_Folder_Current here("quintaro_ops");
    auto& a = add({1, 2, 3, 4}, {10, 20, 30, 40}, "a.dat");
    // These are variances, so dividing an intensity by an efficiency divides them by its square.
    a.data.sigma = {4, 4, 4, 4};
    a.data.sigma_is_variance = true;
    add({1, 2}, {10, 20}, "b.dat");
    // Index 9 is beyond the 4 points; a negative efficiency counts as 1; the text line ends the reading.
    std::ofstream("e.eff") << "1 0.5 2.0\n2, 0.0, -1\n9 0 3\n3 0.25 0.00005\nend\n4 1 10\n";
    int status = 0;
    std::string message;
    Apply_Efficiency_File(s, "e.eff", status, message);
    EXPECT_EQ(status, 0);
    // The offset is added to the abscissa and the efficiency divides the intensity. Point 1 goes
    // from 1 to 1 + 0.5 = 1.5 and from 10 to 10 / 2 = 5, and its variance from 4 to 4 / 2^2 = 1.
    // Point 3 is shifted, but 0.00005 is too small an efficiency and counts as 1. Point 4 is
    // untouched, as its line comes after "end".
    EXPECT_EQ(s.store[1].data.x, (std::vector<float>{1.5f, 2, 3.25f, 4}));
    EXPECT_EQ(s.store[1].data.y, (std::vector<float>{5, 20, 30, 40}));
    EXPECT_EQ(s.store[1].data.sigma, (std::vector<float>{1, 4, 4, 4}));
    // The limits are worked out again after the correction. Old ones would no longer fit the moved
    // and rescaled points.
    EXPECT_EQ(s.store[1].data.xmin, 1.5f);
    EXPECT_EQ(s.store[1].data.ymin, 5.0f);
    // The same file is applied to every profile, and the shorter one uses only the lines for the
    // points it has.
    EXPECT_EQ(s.store[2].data.x, (std::vector<float>{1.5f, 2}));
    ASSERT_EQ(d.boxes.back().kind, "info");
    EXPECT_NE(d.boxes.back().text.find("Line 3 of e.eff: point 9"), std::string::npos);

    Apply_Efficiency_File(s, "none.eff", status, message);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(message, "ERROR opening the file none.eff");
    Quintaro_State empty;
    status = 0;
    Efficiency_Correction(empty, status, message);
    EXPECT_EQ(message, "ERROR zero points in profiles!");
    // No file chosen: nothing changes, the status stays.
    status = 7;
    Efficiency_Correction(s, status, message);
    EXPECT_EQ(status, 7);
}

// Plays one dialog session as a series of actions, each taken when the dialog asks again. The
// session ends with the error of the last Apply, after every row has been deselected.
TEST_F(Ops, ShiftMultiplyAccumulatesPerSlotAndSaves) {
    Test_Support::Scratch_Folder_Current here("quintaro_ops");
    add({1, 2, 3}, {1, 2, 4}, "a.dat").data.sigma = {1, 1, 1};
    add({1, 2, 3}, {0, 0, 0}, "zero.dat");
    // Makes a step that returns a fixed action and leaves the rows as they are. Only the first
    // step changes a row, to select profile 1.
    auto step = [](Shift_Action a) { return [a](std::vector<Shift_Row>&) { return a; }; };
    d.shift_steps.push_back([](std::vector<Shift_Row>& rows) {
        rows[0].selected = true;
        return Shift_Action{Shift_Action::Set_Shift, 0.5f};
    });
    d.shift_steps.push_back(step({Shift_Action::Set_Mult, 2.0f}));
    d.shift_steps.push_back(step({Shift_Action::Apply}));
    d.shift_steps.push_back(step({Shift_Action::Apply}));
    d.shift_steps.push_back(step({Shift_Action::Save}));
    d.shift_steps.push_back(step({Shift_Action::Normalize, 10.0f}));
    d.shift_steps.push_back(step({Shift_Action::Deselect_All}));
    d.shift_steps.push_back(step({Shift_Action::Apply}));
    int status = 0;
    std::string message;
    Multiply_Shift_Profiles(s, status, message);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(message, "ERROR: No profile selected to multiply");
    // Apply ran twice with shift 0.5 and factor 2, so x moved by 1 in total and y grew by 4. The
    // variances grew by 2^2 each time, which makes 16. The factors from Normalize were never
    // applied, so the maximum is 16 and not 10.
    EXPECT_EQ(s.store[1].data.x, (std::vector<float>{2, 3, 4}));
    EXPECT_EQ(s.store[1].data.y, (std::vector<float>{4, 8, 16}));
    EXPECT_EQ(s.store[1].data.sigma, (std::vector<float>{16, 16, 16}));
    EXPECT_EQ(s.store[1].data.xmin, 2.0f);
    EXPECT_EQ(s.store[1].data.ymax, 16.0f);
    EXPECT_EQ(s.store[2].data.x, (std::vector<float>{1, 2, 3}));
    std::ifstream in{std::string(Efficiency_File_Name)};
    std::string l1, l2;
    std::getline(in, l1);
    std::getline(in, l2);
    // The file describes the whole change since the start and not just the last Apply: the shift
    // is 2 * 0.5 = 1 and the efficiency 1 / (2 * 2) = 0.25. Profile 2 was not selected and keeps
    // shift 0 and efficiency 1.
    EXPECT_EQ(l1, "    1       1.00000       0.25000");
    EXPECT_EQ(l2, "    2       0.00000       1.00000");
    // The normalisation names the profile whose maximum is 0.
    EXPECT_NE(d.boxes.back().text.find("zero.dat"), std::string::npos);
    std::vector<Shift_Row> rows(2);
    // The factor is the wanted maximum divided by the present one, 8 / 16 = 0.5. For a profile
    // whose maximum is 0 there is no such factor, and its row keeps 1.
    Normalize_Multipliers(s, rows, 8.0f);
    EXPECT_EQ(rows[0].mult, 0.5f);
    EXPECT_EQ(rows[1].mult, 1.0f);
    Multiply_Shift_Profiles(s, status, message);
    EXPECT_EQ(message, "Cancelled");
}

TEST_F(Ops, SumAndAverage) {
    add({1, 2, 3}, {0, 0, 0}, "skip.dat");
    auto& a = add({0.5f, 1, 1.5f}, {1, 2, 3}, "a.dat");
    a.data.sigma = {1, 4, 9};
    a.data.bgr = {7, 7, 7};
    auto& b = add({0.5f, 1, 1.5f}, {10, 20, 30}, "b.dat");
    b.data.sigma = {1, 2, 3};
    // The sigmas of b.dat are standard deviations here, so they have to be squared before they are
    // added to the variances of a.dat: 1 + 1, 4 + 2^2 and 9 + 3^2 give 2, 8 and 18.
    b.data.sigma_is_variance = false;
    bool failed = false;
    std::string message;
    // The ticks are counted from 0 and the profiles from 1, so these select profiles 2 and 3. The
    // second argument chooses the operation: 0 makes the sum, and the 7 used below makes the
    // average.
    Combine_Profiles(s, 0, {false, true, true}, failed, message);
    ASSERT_FALSE(failed);
    const auto& sum = s.store[4];
    EXPECT_EQ(sum.data.y, (std::vector<float>{11, 22, 33}));
    EXPECT_EQ(sum.data.ymin, 11.0f);
    EXPECT_EQ(sum.data.ymax, 33.0f);
    EXPECT_EQ(sum.data.sigma, (std::vector<float>{2, 8, 18}));
    EXPECT_EQ(sum.data.bgr, (std::vector<float>{7, 7, 7}));
    EXPECT_EQ(sum.info.kind, "SUMM");
    EXPECT_EQ(sum.info.file_name, "<summation>");
    EXPECT_EQ(sum.data.title.str(), Tessera::FixedText<180>("Summation of profiles").str());
    Combine_Profiles(s, 7, {false, true, true}, failed, message);
    ASSERT_FALSE(failed);
    EXPECT_EQ(s.store[5].data.y, (std::vector<float>{5.5f, 11, 16.5f}));
    // Dividing by the two profiles halves the intensities but divides the variances by 2^2, so 2,
    // 8 and 18 become 0.5, 2 and 4.5.
    EXPECT_EQ(s.store[5].data.sigma, (std::vector<float>{0.5f, 2, 4.5f}));
    EXPECT_EQ(s.store[5].data.ymin, 5.5f);
    EXPECT_EQ(s.store[5].info.kind, "AVER");
    EXPECT_EQ(s.store[5].info.file_name, "<Average>");
    // A profile without variances leaves the result without them.
    s.store[1].data.x = {0.5f, 1, 1.5f};
    s.store[1].data.sigma_allocated = false;
    s.store[1].data.sigma.clear();
    // The list of ticks may be shorter than the store, and profiles beyond its end count as not
    // ticked.
    Combine_Profiles(s, 0, {true, true}, failed, message);
    EXPECT_FALSE(s.store[6].data.sigma_allocated);

    // The last abscissa is off by a single float step, which is enough for a refusal: positions
    // are compared exactly.
    auto& c = add({0.5f, 1, std::nextafter(1.5f, 2.0f)}, {1, 1, 1}, "c.dat");
    add({0.5f, 1, 1.5f, 2}, {1, 1, 1, 1}, "d.dat");
    add({0.5f, 1, 1.5f}, {1, 1, 1}, "e.prf", "PRF");
    (void)c;
    const int n = s.store.nperfiles();
    struct Case { std::vector<bool> ticks; std::string message; };
    // The added profiles are numbers 7 to 9, at ticks 6 to 8. The PRF profile at tick 8 is passed
    // over, which leaves one profile. d.dat at tick 7 has a fourth point and draws the step size
    // message, and c.dat at tick 6 has the right length but one moved point.
    for (const auto& t : std::vector<Case>{{{}, "ERROR: No profile selected to make sum/average"},
                                           {{false, true}, "ERROR: Only one profile selected to make sum/average"},
                                           {{false, true, false, false, false, false, false, false, true}, "ERROR: Only one profile selected to make sum/average"},
                                           {{false, true, false, false, false, false, false, true}, "ERROR: The X step size of selected profiles are not equal"},
                                           {{false, true, false, false, false, false, true}, "ERROR: The points of selected profiles are at different positions"}}) {
        // Reset for each case, so that the call has to set it again. The count checked below shows
        // that a refusal leaves no half-made profile behind.
        failed = false;
        Combine_Profiles(s, 0, t.ticks, failed, message);
        EXPECT_TRUE(failed);
        EXPECT_EQ(message, t.message);
        EXPECT_EQ(s.store.nperfiles(), n);
    }
    // The dialog locks the refinement rows; Cancel is "Cancelled".
    Sum_Average_Profiles(s, 0, failed, message);
    EXPECT_EQ(message, "Cancelled");
    EXPECT_TRUE(d.tick_rows.back()[8].locked);
    EXPECT_FALSE(d.tick_rows.back()[1].locked);
    while (s.store.nperfiles() < Max_Profiles) add({1}, {1}, "x");
    Combine_Profiles(s, 0, {false, true, true}, failed, message);
    EXPECT_TRUE(failed);
    EXPECT_EQ(message, Store_Full_Message);
}

TEST_F(Ops, Difference) {
    auto& a = add({1, 2, 3}, {5, 7, 1}, "a.dat");
    a.data.sigma = {1, 1, 1};
    auto& b = add({1, 2, 3}, {2, 9, 1}, "b.dat");
    b.data.sigma = {2, 3, 4};
    // Starts as true, so a successful call has to clear it.
    bool failed = true;
    std::string message;
    Subtract_Profiles(s, 1, 2, failed, message);
    ASSERT_FALSE(failed);
    EXPECT_EQ(s.store[3].data.y, (std::vector<float>{3, -2, 0}));
    EXPECT_EQ(s.store[3].data.ymin, -2.0f);
    EXPECT_EQ(s.store[3].data.ymax, 3.0f);
    // The intensities are subtracted but the variances are added: 1 + 2, 1 + 3 and 1 + 4.
    EXPECT_EQ(s.store[3].data.sigma, (std::vector<float>{3, 4, 5}));
    EXPECT_EQ(s.store[3].info.kind, "DIFF");
    EXPECT_EQ(s.store[3].info.file_name, "<difference>");
    EXPECT_EQ(s.store[3].data.title.trimmed(), "Difference of profiles: a.dat - b.dat");
    // A profile may be subtracted from itself, and both limits are then 0.
    Subtract_Profiles(s, 2, 2, failed, message);
    EXPECT_EQ(s.store[4].data.y, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(s.store[4].data.ymax, 0.0f);

    add({1, 2, 3}, {1, 1, 1}, "m.int", "MONO");
    add({1, 2, 3, 4}, {1, 1, 1, 1}, "long.dat");
    add({1, 2, std::nextafter(3.0f, 4.0f)}, {1, 1, 1}, "c.dat");
    const int n = s.store.nperfiles();
    struct Case { int a, b; std::string message; };
    // Profile 5 is refused on either side for its MONO kind, with the text written for PRF. The
    // length is checked for profile 6, and profile 7 differs from profile 1 by one float step in
    // its last abscissa.
    for (const auto& c : std::vector<Case>{{5, 1, "Difference operation in PRF file is not permitted"},
                                           {1, 5, "Difference operation in PRF file is not permitted"},
                                           {1, 6, "Size of selected profiles must be the same"},
                                           {1, 7, "X arrays of each profiles are diferents"}}) {
        Subtract_Profiles(s, c.a, c.b, failed, message);
        EXPECT_TRUE(failed);
        EXPECT_EQ(message, c.message);
    }
    EXPECT_EQ(s.store.nperfiles(), n);
    s.store[7].info.file_name = "a_rather_long_file_name_of_30c";
    for (int i = 8; i <= 10; ++i) add({1}, {1}, "x.dat");
    s.store[10].info.file_name = s.store[7].info.file_name;
    const auto entries = Difference_Entries(s);
    EXPECT_EQ(entries[2], "    3. <difference>");
    // Entries are cut to 20 characters. The number takes the first seven, which leaves 13 for the
    // name.
    EXPECT_EQ(entries[9], "   10. a_rather_long");
    Difference_Profiles(s, failed, message);
    EXPECT_EQ(message, "Cancelled");
    // The pair holds the two profile numbers in the order of the subtraction, first minus second.
    d.differences.push_back(std::pair{1, 2});
    Difference_Profiles(s, failed, message);
    EXPECT_FALSE(failed);
}

// A folder, a named pipe or /dev/zero in the efficiency file's place: refused at once with the reason,
// the profiles as they were.
TEST_F(Ops, EfficiencyFileThatIsNoRegularFile) {
    testing::Scratch dir;
    add({1, 2, 3, 4}, {10, 20, 30, 40}, "a.dat");
    const auto places = Test_Support::Make_Not_Regular_Files(dir.dir, "eff");
    ASSERT_EQ(places.size(), 3u);
    for (const auto& f : places) {
        // The status starts at 0, the value for success, so -1 can only come from the call.
        int status = 0;
        std::string message;
        Apply_Efficiency_File(s, f.path, status, message);
        EXPECT_EQ(status, -1) << f.what;
        EXPECT_EQ(message, "ERROR opening the file " + f.path + CR + f.reason());
        EXPECT_EQ(s.store.nperfiles(), 1);
        EXPECT_EQ(s.store[1].data.y, (std::vector<float>{10, 20, 30, 40}));
    }
}

} // namespace
} // namespace quintaro
