/*
 * Checks the reflection generator against reference lists made with cctbx, and the functions
 * around it: window to s range, cell rules of the crystal systems, track bars and dialog inputs. A
 * test builds a state with one profile and a generator state with symbol, system and cell, then
 * calls Generate_HKLGen_Refl, which places the reflections inside the x window and reports through
 * a status and a message. Reference d values are converted to the x space in use before they are
 * compared. On a refusal the status is -1 and the earlier reflection list has to survive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "plot/hkl_generator.hpp"
#include "test_support.hpp"

namespace quintaro {
namespace {

// One reference reflection: its d spacing and its indices. The tests compute positions from d
// themselves, so a single table serves the different x spaces.
struct Ref_Row { double d; int h, k, l; };
const std::vector<Ref_Row> PbSO4_Ref = {
#include "hkl_gen_pbso4.inc"
};

// The three lengths come first and then the three angles in degrees, the order used for cells
// throughout these tests.
constexpr std::array<float, 6> PbSO4_Cell{8.47949f, 5.39801f, 6.95933f, 90, 90, 90};

// Profile 1: a 2theta pattern over 5..160 degrees, intensities i * 10, and the given x space and window.
Quintaro_State pbso4_state(std::string xspace, float xmin, float xmax, float c1 = 1.5406f, float c2 = 0.0f) {
    // The window limits are set apart from the pattern, which always runs from 5 to 160. In the
    // other x spaces the window therefore need not lie within the profile's own x values, and the
    // reflections' positions are what is checked there.
    Quintaro_State s;
    std::vector<float> x;
    // Computes each x from its index instead of adding 0.1 repeatedly, so rounding errors do not
    // pile up over the 1551 points.
    for (int i = 0; i <= 1550; ++i) x.push_back(5.0f + 0.1f * float(i));
    s.store.entries.push_back(testing::Make_Entry(x, "2theta", "p.dat", c1, c2));
    s.Xspace = std::move(xspace);
    s.limits.Xmin = xmin;
    s.limits.Xmax = xmax;
    return s;
}

HKLGen_State pnma() {
    HKLGen_State g;
    g.HKLGenSymbol = "P n m a";
    g.HKLGenSystem = "Orthorhombic";
    g.HKLGenCell = PbSO4_Cell;
    return g;
}

TEST(HklGenerator, PbSO4TwoThetaMatchesCctbx) {
    auto s = pbso4_state("2theta", 10, 100);
    auto g = pnma();
    // Status and message start with wrong values, so the checks below prove that a success writes
    // both: 0 and an empty text.
    int status = 1;
    std::string msg = "x";
    Generate_HKLGen_Refl(s, g, PbSO4_Cell, status, msg);
    ASSERT_EQ(status, 0) << msg;
    EXPECT_EQ(msg, "");
    ASSERT_EQ(g.HKLGenCount, 184);
    ASSERT_EQ(g.HKLGenRefl.size(), 184u);
    std::vector<double> mine, ref;
    for (const auto& r : g.HKLGenRefl) mine.push_back(r.position);
    // Bragg's law solved for 2theta in degrees. For the 1 0 1 reflection d is about 5.380, so
    // 1.5406 / 10.759 = 0.1432, whose arcsine is 8.23 degrees, and doubled this is the 16.465
    // expected below.
    for (const auto& r : PbSO4_Ref) ref.push_back(2.0 * std::asin(1.5406 / (2.0 * r.d)) * 180.0 / M_PI);
    // The generated list must already be in rising order. The reference list is sorted here, and
    // the two can then be compared entry by entry.
    EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
    std::sort(ref.begin(), ref.end());
    for (std::size_t i = 0; i < ref.size(); ++i) EXPECT_NEAR(mine[i], ref[i], 1e-3) << i;
    // First and last as the library path gives them; labels of one blank before each index.
    EXPECT_EQ(g.HKLGenRefl.front().label, " 1 0 1");
    EXPECT_NEAR(g.HKLGenRefl.front().position, 16.4651, 1e-3);
    EXPECT_NEAR(g.HKLGenRefl.back().position, 99.8580, 1e-3);
    // Each label names a reflection of the reference list at the same angle (up to the group's equivalents:
    // in Pnma the indices' signs).
    for (const auto& r : g.HKLGenRefl) {
        int h = 0, k = 0, l = 0;
        ASSERT_EQ(std::sscanf(r.label.c_str(), "%d %d %d", &h, &k, &l), 3);
        ASSERT_EQ(r.label[0], ' ');
        EXPECT_EQ(r.label.find("  "), std::string::npos);
        const auto hit = std::find_if(PbSO4_Ref.begin(), PbSO4_Ref.end(), [&](const Ref_Row& q) {
            // The signs can be ignored because with three right angles d depends on the squares of
            // the indices.
            return std::abs(q.h) == std::abs(h) && std::abs(q.k) == std::abs(k) && std::abs(q.l) == std::abs(l);
        });
        ASSERT_NE(hit, PbSO4_Ref.end()) << r.label;
        EXPECT_NEAR(2.0 * std::asin(1.5406 / (2.0 * hit->d)) * 180.0 / M_PI, r.position, 1e-3) << r.label;
    }
    // Heights are profile 1's y at the bracketing point: x(j) = 5 + 0.1 (j - 1), y = 10 j.
    for (const auto& r : g.HKLGenRefl) {
        // For 16.4651 the quotient is 114.65, so j is 115 and the height about 1150. The small
        // 1e-4 keeps a position lying on a point from falling one index lower through rounding,
        // and the tolerance of 10 allows for one neighbouring point.
        const int j = int(std::floor((r.position - 5.0f) / 0.1f + 1e-4f)) + 1;
        EXPECT_NEAR(r.height, 10.0f * float(j), 10.0f) << r.label;
    }
}

// The same reflections in the other x spaces, against conversions of cctbx's d values.
TEST(HklGenerator, PositionsInEveryXSpace) {
    std::vector<double> d;
    for (const auto& r : PbSO4_Ref) d.push_back(r.d);
    std::sort(d.begin(), d.end());
    const double dlo = d.front(), dhi = d.back();
    // The conversions are lambdas without captures, so they fit in a plain function pointer. The
    // flag tells in which direction positions run as d falls: q and s rise, d and TOF drop.
    struct Case { const char* space; float c1, c2; double (*x)(double d, double c1, double c2); bool increasing; };
    const Case cases[] = {
        {"d-space", 0, 0, [](double v, double, double) { return v; }, false},
        {"q-space", 0, 0, [](double v, double, double) { return 2.0 * M_PI / v; }, true},
        {"s-space", 0, 0, [](double v, double, double) { return 1.0 / v; }, true},
        {"TOF", 7000.0f, 0, [](double v, double c1, double c2) { return c1 * v + c2 * v * v; }, false},
        {"TOF", 7000.0f, -5.0f, [](double v, double c1, double c2) { return c1 * v + c2 * v * v; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.space) + " " + std::to_string(c.c2));
        const double a = c.x(dlo, c.c1, c.c2), b = c.x(dhi, c.c1, c.c2);
        // The window reaches 0.1 % beyond the outermost reflections, so none is lost at an edge
        // through rounding to float. min and max are needed because the largest d gives the
        // smallest q and s.
        const float xmin = float(std::min(a, b) * 0.999), xmax = float(std::max(a, b) * 1.001);
        auto s = pbso4_state(c.space, xmin, xmax, c.c1, c.c2);
        auto g = pnma();
        int status = 0;
        std::string msg;
        Generate_HKLGen_Refl(s, g, PbSO4_Cell, status, msg);
        ASSERT_EQ(status, 0) << msg;
        ASSERT_EQ(g.HKLGenCount, 184);
        std::vector<double> ref;
        for (double v : d) ref.push_back(c.x(v, c.c1, c.c2));
        std::sort(ref.begin(), ref.end());
        std::vector<double> mine;
        for (const auto& r : g.HKLGenRefl) mine.push_back(r.position);
        if (c.increasing) EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
        else EXPECT_TRUE(std::is_sorted(mine.rbegin(), mine.rend()));
        std::sort(mine.begin(), mine.end());
        // The tolerance is relative, since TOF positions reach tens of thousands while d values
        // are of the order of 1.
        for (std::size_t i = 0; i < ref.size(); ++i) EXPECT_NEAR(mine[i], ref[i], 2e-6 * std::abs(ref[i])) << i;
    }
}

// Windows from 0 and a large cell's low angles list what cctbx lists (d of each reflection, as 2theta).
#include "hkl_gen_windows.inc"

TEST(HklGenerator, LowAngleWindowsMatchCctbx) {
    // Each case points to its own reference table, as the two windows belong to different cells
    // and space groups.
    struct Case { const char* symbol; const char* system; std::array<float, 6> cell; float xmin, xmax;
                  const std::vector<Ref_Row>* ref; };
    const Case cases[] = {
        {"P n m a", "Orthorhombic", PbSO4_Cell, 0, 30, &PbSO4_0_30},
        {"P m -3 m", "Cubic", {50, 50, 50, 90, 90, 90}, 0.5f, 5, &Cubic50_05_5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        auto s = pbso4_state("2theta", c.xmin, c.xmax);
        HKLGen_State g;
        g.HKLGenSymbol = c.symbol;
        g.HKLGenSystem = c.system;
        g.HKLGenCell = c.cell;
        int status = 1;
        std::string msg = "x";
        Generate_HKLGen_Refl(s, g, c.cell, status, msg);
        ASSERT_EQ(status, 0) << msg;
        // The sizes must agree before the loop runs, because it indexes the generated list by the
        // length of the reference.
        ASSERT_EQ(g.HKLGenRefl.size(), c.ref->size());
        EXPECT_EQ(g.HKLGenCount, static_cast<int>(c.ref->size()));
        std::vector<double> ref;
        for (const auto& r : *c.ref) ref.push_back(2.0 * std::asin(1.5406 / (2.0 * r.d)) * 180.0 / M_PI);
        std::sort(ref.begin(), ref.end());
        for (std::size_t i = 0; i < ref.size(); ++i) EXPECT_NEAR(g.HKLGenRefl[i].position, ref[i], 1e-3) << i;
    }
}

TEST(HklGenerator, SRangesOfTheWindow) {
    double s1 = 0, s2 = 0;
    std::string m;
    // s is sin(theta) / wavelength, which equals 1 / (2d). The window from 10 to 100 degrees gives
    // sin(5) / 1.5406 = 0.05657 and sin(50) / 1.5406 = 0.49724.
    ASSERT_TRUE(HKLGen_S_Range("2theta", 10, 100, 1.5406f, 0, s1, s2, m));
    EXPECT_NEAR(s1, 0.05657, 1e-5);
    EXPECT_NEAR(s2, 0.49724, 1e-5);
    // Large d means small s, so the ends change places: d = 5 gives s1 = 0.1 and d = 1 gives s2 =
    // 0.5.
    ASSERT_TRUE(HKLGen_S_Range("d-space", 1, 5, 0, 0, s1, s2, m));
    EXPECT_DOUBLE_EQ(s1, 0.1);
    EXPECT_DOUBLE_EQ(s2, 0.5);
    // A window from 0: s1 becomes 2E-4; 2theta 0-30 with Cu and 0.5-5 degrees (a 50 A cell's 001 at
    // s = 0.01) hold reflections and are accepted; a window above s2 is empty.
    ASSERT_TRUE(HKLGen_S_Range("2theta", 0, 30, 1.5406f, 0, s1, s2, m)) << m;
    EXPECT_DOUBLE_EQ(s1, 2e-4);
    EXPECT_NEAR(s2, std::sin(15.0 * M_PI / 180.0) / 1.5406, 1e-6);
    ASSERT_TRUE(HKLGen_S_Range("2theta", 0.5f, 5, 1.5406f, 0, s1, s2, m)) << m;
    EXPECT_LT(s1, 0.01);
    EXPECT_GT(s2, 0.01);
    // d = 5000 gives s2 = 1E-4, which is below the lower bound of 2E-4, so nothing is left of the
    // range.
    EXPECT_FALSE(HKLGen_S_Range("d-space", 5000, 6000, 0, 0, s1, s2, m));
    EXPECT_EQ(m, "Bad window limits");
    ASSERT_TRUE(HKLGen_S_Range("s-space", 0, 1.2f, 0, 0, s1, s2, m));
    EXPECT_DOUBLE_EQ(s1, 2e-4);
    // At s = 0.25 the s-space position is 2s = 0.5 and the q-space position is 4 pi s = pi.
    EXPECT_EQ(HKLGen_Position("s-space", 0.25, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(HKLGen_Position("q-space", 0.25, 0, 0), M_PI);

    struct Bad { const char* space; float xmin, xmax, c1, c2; const char* message; };
    // In the TOF row with a negative second constant, 100 d - d * d has to reach 5000. The root
    // argument is 100 * 100 - 4 * 5000 = -10000, so no real d belongs to that end of the window.
    const Bad bad[] = {
        {"2theta", 10, 10, 1.54f, 0, "Bad window limits"},
        {"2theta", 20, 10, 1.54f, 0, "Bad window limits"},
        {"2theta", 10, 100, 0, 0, "Bad wavelength"},
        {"2theta", 10, 100, -1, 0, "Bad wavelength"},
        {"d-space", -5, -1, 0, 0, "Bad window limits"},
        {"TOF", 1000, 5000, 100, -1.0f, "Bad window limits"}, // negative root argument
        {"TOF", 1000, 5000, 0, 0, "Bad window limits"},
        {"mono", 1, 5, 0, 0, "xspace not permited"},
        {"----", 1, 5, 0, 0, "xspace not permited"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(HKLGen_S_Range(b.space, b.xmin, b.xmax, b.c1, b.c2, s1, s2, m)) << b.space;
        EXPECT_EQ(m, b.message) << b.space << " " << b.xmin << " " << b.xmax;
    }
}

TEST(HklGenerator, RefusalsKeepThePreviousList) {
    auto s = pbso4_state("2theta", 10, 100);
    auto g = pnma();
    int status = 0;
    std::string msg;
    Generate_HKLGen_Refl(s, g, PbSO4_Cell, status, msg);
    ASSERT_EQ(g.HKLGenCount, 184);
    // A copy of the good list, against which the state is compared after the refusals.
    const auto before = g.HKLGenRefl;

    g.HKLGenSystem = "Orthorhombic";
    Generate_HKLGen_Refl(s, g, {8.5f, 0.0f, 7.0f, 90, 90, 90}, status, msg);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(msg, "Wrong cell parameters");
    // Makes the window 10 to 10, which has no width. It is restored before the symbol is spoiled,
    // so that each refusal has its own cause and message.
    s.limits.Xmax = 10;
    Generate_HKLGen_Refl(s, g, PbSO4_Cell, status, msg);
    EXPECT_EQ(msg, "Bad window limits");
    s.limits.Xmax = 100;
    g.HKLGenSymbol = "Q 9 z";
    Generate_HKLGen_Refl(s, g, PbSO4_Cell, status, msg);
    EXPECT_EQ(msg, "Bad SPGR, unknow CrystalSys");
    EXPECT_EQ(status, -1);
    EXPECT_EQ(g.HKLGenCount, 184);
    ASSERT_EQ(g.HKLGenRefl.size(), before.size());
    EXPECT_EQ(g.HKLGenRefl.back().label, before.back().label);
    // No profile: nothing to place the reflections on.
    Quintaro_State empty;
    Generate_HKLGen_Refl(empty, g, PbSO4_Cell, status, msg);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(g.HKLGenCount, 184);
}

TEST(HklGenerator, CellRulesOfTheCrystalSystems) {
    // Six different values, so the result shows which field was copied, which was taken from a and
    // which was replaced by a fixed angle.
    const std::array<float, 6> f{4, 5, 6, 70, 80, 100};
    const std::array<float, 6> present{1, 2, 3, 4, 5, 6};
    using A = std::array<float, 6>;
    EXPECT_EQ(HKLGen_Cell_From_Fields("Triclinic", f, present), f);
    EXPECT_EQ(HKLGen_Cell_From_Fields("Monoclinic", f, present), (A{4, 5, 6, 90, 80, 90}));
    EXPECT_EQ(HKLGen_Cell_From_Fields("Orthorhombic", f, present), (A{4, 5, 6, 90, 90, 90}));
    EXPECT_EQ(HKLGen_Cell_From_Fields("Tetragonal", f, present), (A{4, 4, 6, 90, 90, 90}));
    EXPECT_EQ(HKLGen_Cell_From_Fields("Hexagonal", f, present), (A{4, 4, 6, 90, 90, 120}));
    EXPECT_EQ(HKLGen_Cell_From_Fields("Trigonal", f, present), (A{4, 4, 6, 90, 90, 120}));
    EXPECT_EQ(HKLGen_Cell_From_Fields("Cubic", f, present), (A{4, 4, 4, 90, 90, 90}));
    // Without a known system the typed fields are ignored and the present cell comes back
    // unchanged.
    EXPECT_EQ(HKLGen_Cell_From_Fields("", f, present), present);

    HKLGen_State g;
    g.HKLGenCell = {4, 5, 6, 70, 80, 100};
    g.HKLGenSystem = "Hexagonal";
    // The codes follow the system's free parameters: 1 for a parameter that can be set and 2 for
    // one the system fixes. In the hexagonal case a and c are free, b follows a, and the angles
    // are fixed.
    EXPECT_EQ(HKLGen_Reset_Cell(g), (std::array<int, 6>{1, 2, 1, 2, 2, 2}));
    EXPECT_EQ(g.HKLGenCell, (A{4, 4, 6, 90, 90, 120}));
    g.HKLGenSystem = "Cubic";
    EXPECT_EQ(HKLGen_Reset_Cell(g), (std::array<int, 6>{1, 2, 2, 2, 2, 2}));
    EXPECT_EQ(g.HKLGenCell, (A{4, 4, 4, 90, 90, 90}));
    g.HKLGenSystem = "Monoclinic";
    EXPECT_EQ(HKLGen_Reset_Cell(g), (std::array<int, 6>{1, 1, 1, 2, 1, 2}));
    EXPECT_EQ(HKLGen_Free_Params("Monoclinic"), (std::array<bool, 6>{true, true, true, false, true, false}));
    // An unknown system has no free parameter, so the array is all false.
    EXPECT_EQ(HKLGen_Free_Params("?"), (std::array<bool, 6>{}));
}

TEST(HklGenerator, TrackBarsAndFineBoxes) {
    HKLGen_State g;
    g.HKLGenSystem = "Cubic";
    g.HKLGenCell = {4, 4, 4, 90, 90, 90};
    // Takes the present cell as the reference that later bar positions are counted from.
    HKLGen_Start_Tracks(g);
    // The coarse step divisor is 200, so position 40 gives 4 * (1 + 40 / 200) = 4.8. b and c
    // follow a in a cubic cell and are reported as moved too.
    auto moved = HKLGen_Track_Move(g, Par_A, 40);
    EXPECT_EQ(moved, (std::array<bool, 6>{true, true, true, false, false, false}));
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(g.HKLGenCell[std::size_t(i)], 4.8f);
    // c does not move in a cubic group; a position beyond the bar's range counts as its end.
    EXPECT_EQ(HKLGen_Track_Move(g, Par_C, 10), (std::array<bool, 6>{}));
    // The position is held at -40, which gives 4 * (1 - 40 / 200) = 3.2. The result counts from
    // the reference of 4 and not from the 4.8 reached before, so moves do not add up.
    HKLGen_Track_Move(g, Par_A, -400);
    EXPECT_FLOAT_EQ(g.HKLGenCell[0], 3.2f);

    HKLGen_State t;
    t.HKLGenSystem = "Triclinic";
    t.HKLGenCell = {4, 5, 6, 70, 80, 100};
    HKLGen_Start_Tracks(t);
    // Fine steps differ by kind of parameter. At the end of the bar an angle changes by 2 %, from
    // 70 to 71.4, and a length by 0.4 %, from 4 to 4.016.
    HKLGen_Fine_Toggle(t, Par_Alpha, true);
    EXPECT_EQ(HKLGen_Range_Text(t, Par_Alpha), "2%");
    HKLGen_Track_Move(t, Par_Alpha, 40);
    EXPECT_FLOAT_EQ(t.HKLGenCell[3], 71.4f);
    HKLGen_Fine_Toggle(t, Par_A, true);
    EXPECT_EQ(HKLGen_Range_Text(t, Par_A), "0.4%");
    HKLGen_Track_Move(t, Par_A, 40);
    EXPECT_FLOAT_EQ(t.HKLGenCell[0], 4.016f);
    // Re-centring: the present value becomes the reference of that parameter only.
    HKLGen_Fine_Toggle(t, Par_Alpha, false);
    EXPECT_FLOAT_EQ(t.HKLGenRefCell[3], 71.4f);
    EXPECT_FLOAT_EQ(t.HKLGenRefCell[1], 5.0f);
    // Leaving the fine mode brings the coarse divisor back, and 40 / 200 is the 20 % shown in the
    // range text.
    EXPECT_EQ(t.HKLGenStepDiv[3], 200.0f);
    EXPECT_EQ(HKLGen_Range_Text(t, Par_Alpha), "20%");
    // An unknown system moves nothing.
    HKLGen_State u;
    EXPECT_EQ(HKLGen_Track_Move(u, Par_A, 10), (std::array<bool, 6>{}));
}

TEST(HklGenerator, DialogInputs) {
    auto s = pbso4_state("2theta", 10, 100);
    HKLGen_State g;
    HKLGen_Inputs in;
    std::string m;
    ASSERT_TRUE(HKLGen_Inputs_Preset(s, g, in, m));
    // The symbol comes from a generator state nobody has filled yet, whereas the wavelength is
    // taken from profile 1.
    EXPECT_EQ(in.symbol, "P b m n");
    EXPECT_FLOAT_EQ(in.wavelength, 1.5406f);
    int status = 0;
    in.symbol = "F m -3 m";
    in.wavelength = 1.2f;
    Apply_HKLGen_Inputs(s, g, in, status, m);
    ASSERT_EQ(status, 0) << m;
    // The crystal system is not typed in: it is worked out from the symbol and stored along with
    // it.
    EXPECT_EQ(g.HKLGenSystem, "Cubic");
    EXPECT_EQ(g.HKLGenSymbol, "F m -3 m");
    // The store counts profiles from 1, so store[1] is the single entry made by pbso4_state.
    EXPECT_FLOAT_EQ(s.store[1].data.instrument_constants[0], 1.2f);

    struct Bad { std::string space, symbol; float w, t1, t2; const char* message; };
    // The rows run in order on the same state. The blank symbol comes with a valid wavelength of
    // 1.5, which the d-space check after the loop depends on.
    const Bad bad[] = {
        {"2theta", "P m m m", 0, 0, 0, "Bad wavelength"},
        {"TOF", "P m m m", 0, 0, 0, "Error: if dtt2=0 then dtt1 must be > 0"},
        {"2theta", "   ", 1.5f, 0, 0, "Empty SPGR field"},
        {"d-space", "X y z", 0, 0, 0, "Bad SPGR, unknow CrystalSys"},
        {"mono", "P m m m", 1.5f, 0, 0, "xspace not permitted for this operation"},
    };
    for (const Bad& b : bad) {
        s.Xspace = b.space;
        Apply_HKLGen_Inputs(s, g, {b.symbol, b.w, b.t1, b.t2}, status, m);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(m, b.message);
        // A refused input leaves the last accepted symbol in place, whichever field was at fault.
        EXPECT_EQ(g.HKLGenSymbol, "F m -3 m");
    }
    // A valid wavelength stays stored when the symbol is refused after it ("   " above). In d-space the
    // wavelength is shown for information and nothing is stored.
    s.Xspace = "d-space";
    ASSERT_TRUE(HKLGen_Inputs_Preset(s, g, in, m));
    EXPECT_FLOAT_EQ(in.wavelength, 1.5f);
    // The 9.0 given here must not reach the profile, which still holds 1.5 afterwards, although
    // the new symbol is accepted and changes the system.
    Apply_HKLGen_Inputs(s, g, {"P 63/m m c", 9.0f, 0, 0}, status, m);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(g.HKLGenSystem, "Hexagonal");
    EXPECT_FLOAT_EQ(s.store[1].data.instrument_constants[0], 1.5f);
}

} // namespace
} // namespace quintaro
