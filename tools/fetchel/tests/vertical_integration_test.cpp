// The RK3 image and vertical integration: the checks and edge cases on records built here, the values
// against a numpy implementation of the same steps (rk3_numpy_peer.py), and a whole Fetchel run on the
// generated numor 000301.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fetchel/program_run.hpp"
#include "fetchel/vertical_integration.hpp"
#include "numors/powder_readers.hpp"
#include "peer_skip.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Fetchel;
using TSML_Numors::Numor_Powder_Type;
using TSML_Numors::Err_Numors;
namespace TDP = TSML_Diffraction_Patterns;

// Runs the integration on synthetic numors of 128 tubes by 128 cells and on numor files. Most
// tests fill a Job, call go() and then inspect the pattern, the captured screen text and the
// global Err_Numors. As that error state is shared by every run, it has to be looked at before the
// next go(). The whole-program tests change the current directory of the process to a scratch
// directory, since the results are written there, and change it back before asserting.
const std::string Data = FETCHEL_TEST_DATA;

// A numor of nf frames: monitor and two-theta per frame, counts by formula of (frame, tube, read cell).
Numor_Powder_Type rk3_numor(int numor, const std::vector<float>& two_theta, const std::vector<float>& monitor,
                            int seed = 1) {
    Numor_Powder_Type n;
    n.Numor = numor;
    n.Title = "rk3 test";
    n.Wavelength = 2.52f;
    n.N_Frames = int(two_theta.size());
    n.N_Cells = 128 * 128;
    n.N_Angles = 2;
    n.Point_Params.allocate(5, n.N_Frames);
    n.Counts.allocate(n.N_Cells, n.N_Frames);
    for (int f = 1; f <= n.N_Frames; ++f) {
        // Row 2 of the point parameters carries the monitor and row 5 the two-theta; frames count
        // from 1 here, while the vectors count from 0.
        n.Point_Params(2, f) = monitor[std::size_t(f - 1)];
        n.Point_Params(5, f) = two_theta[std::size_t(f - 1)];
        // The cell runs fastest within a tube. The remainder keeps every count between 20 and 116,
        // so no cell is empty: seed 1, tube 1, cell 1, frame 1 gives 51 + 20 = 71. Another seed
        // gives a numor with different counts.
        for (int t = 1; t <= 128; ++t)
            for (int c = 1; c <= 128; ++c)
                n.Counts((t - 1) * 128 + c, f) = float((seed * 31 * t + 7 * c + 13 * f) % 97 + 20);
    }
    return n;
}

// Holds the inputs, detector state and outputs of one integration together. The excluded flags are
// indexed by tube number 1 to 128, which leaves element 0 unused.
struct Job {
    std::vector<Numor_Powder_Type> numors;
    std::vector<char> active;
    std::array<bool, 129> excluded{};
    RK3_Detector_State state;
    Vertical_Integration_Options options;
    TDP::Diffraction_Pattern pattern;
    std::string screen;
    // Numbers the scratch directories, so that two Jobs alive at once do not write the same
    // rk3.bin.
    static inline int made = 0;
    Test_Support::Scratch_Dir dir{"fetchel_rk3_" + std::to_string(++made)};
    void go() {
        // An empty list means that every numor is active; a case wanting none active has to give
        // an explicit 0.
        if (active.empty()) active.assign(numors.size(), 1);
        // A span of bool needs contiguous bool objects, which std::vector<bool> does not provide,
        // hence the plain array. It lives until go() returns, past the call that views it.
        std::unique_ptr<bool[]> flags(new bool[active.size()]);
        for (std::size_t i = 0; i < active.size(); ++i) flags[i] = active[i] != 0;
        options.image_file = (dir.path() / "rk3.bin").string();
        std::ostringstream out, log;
        Integrate_Vertical_Cells(numors, int(numors.size()), std::span<const bool>(flags.get(), active.size()),
                                 excluded, pattern, state, options, out, log);
        screen = out.str();
    }
};

TEST(Vertical_Integration, RefusalsLeaveThePatternEmpty) {
    struct Case {
        const char* what;
        std::vector<float> tth, mon;
        std::vector<char> active;
        const char* message;
    };
    const std::vector<Case> cases{
        {"no active numor", {60.0f}, {1000.0f}, {0}, "Number of active Numors in the List was zero!"},
        {"frames span more than a tube", {60.0f, 60.7f, 61.3f}, {1000.0f, 1000.0f, 1000.0f}, {},
         "The number of frames and step for each frame are incompatible with this routine!"},
        {"a frame without monitor", {60.0f, 60.5f}, {1000.0f, 0.0f}, {}, "monitor of zero or less"},
    };
    // Each case gets a new Job, so an empty pattern afterwards cannot be confused with one cleared
    // from an earlier case. The second case spans 61.3 - 60 = 1.3 degrees, just over the 1.25 that
    // the next test accepts.
    for (const auto& c : cases) {
        Job r;
        r.numors.push_back(rk3_numor(1, c.tth, c.mon));
        r.active = c.active;
        r.go();
        EXPECT_TRUE(Err_Numors.Err_Flag) << c.what;
        EXPECT_NE(Err_Numors.message().find(c.message), std::string::npos) << c.what << ": " << Err_Numors.message();
        EXPECT_EQ(r.pattern.npts, 0) << c.what;
        EXPECT_TRUE(r.pattern.y.empty()) << c.what;
    }
    // An empty list and a numor without frames have messages of their own, distinct from a list
    // whose numors are all inactive.
    Job none;
    none.go();
    EXPECT_NE(Err_Numors.message().find("Number of Numors in the List is zero!"), std::string::npos);
    Job frameless;
    frameless.numors.push_back(rk3_numor(2, {}, {}));
    frameless.go();
    EXPECT_NE(Err_Numors.message().find("holds no frame"), std::string::npos);
}

TEST(Vertical_Integration, BandGridAndTubeAngles) {
    // frames spanning exactly 1.25 degrees are accepted
    Job r;
    // All three angles are exact in binary floating point, so the span is exactly 1.25 and
    // rounding cannot push it over the limit.
    r.numors.push_back(rk3_numor(3, {160.0f, 160.5f, 161.25f}, {1000.0f, 1000.0f, 1000.0f}));
    // 31.25 percent of 128 cells is 40. Centred, that leaves 44 cells on either side, hence the
    // band 45 to 84 expected below.
    r.options.percentage = 31.25f;
    r.go();
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_NE(r.screen.find(" => Vertical Integration between cells:   45  84"), std::string::npos) << r.screen;
    EXPECT_EQ(r.pattern.npts, 128 * 3 - 1);
    EXPECT_FLOAT_EQ(r.pattern.x[0], 0.05f);
    EXPECT_FLOAT_EQ(r.pattern.xmax, 161.25f);
    // q = nint(1000 * 161.25 / 383) = 421 thousandths
    EXPECT_FLOAT_EQ(r.pattern.step, 0.421f);
    // The third point lies two steps above the first: 0.05 + 2 * 0.421 = 0.892.
    EXPECT_FLOAT_EQ(r.pattern.x[2], 0.892f);

    // without -per all cells; one frame at 160: tube 1 at 1.25 degrees, so nothing lies below it
    Job one;
    // The frame angle belongs to tube 128 and the tubes are 1.25 degrees apart, so tube 1 lies at
    // 160 - 127 * 1.25 = 1.25.
    one.numors.push_back(rk3_numor(4, {160.0f}, {1000.0f}));
    one.go();
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_NE(one.screen.find("between cells:    1 128"), std::string::npos) << one.screen;
    const float step = one.pattern.step;
    // Points within one step of tube 1 are not tested, since that tube may contribute to them;
    // those further below must be exactly zero.
    for (int i = 1; i <= one.pattern.npts; ++i)
        if (one.pattern.x[std::size_t(i - 1)] < 1.25f - step) EXPECT_EQ(one.pattern.y[std::size_t(i - 1)], 0.0f) << i;

    // the image file: 128, N, then the rounded image
    std::ifstream in(one.options.image_file, std::ios::binary);
    std::int32_t head[2] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    EXPECT_EQ(head[0], 128);
    EXPECT_EQ(head[1], 128);
    // With one frame N is 128 as well, so the size is 8 bytes of header plus 65536 bytes of image.
    EXPECT_EQ(fs::file_size(one.options.image_file), 8u + 4u * 128u * 128u);
}

TEST(Vertical_Integration, ExcludedTubeAddsNothingButCountsInTheNormalisation) {
    // One frame: every tube has a grid point of its own, so an excluded tube empties its point.
    Job all, without;
    // Both Jobs hold identical counts, so a difference between the sums can only come from the
    // excluded tube.
    for (Job* r : {&all, &without}) r->numors.push_back(rk3_numor(5, {100.0f}, {1000.0f}));
    without.excluded[100] = true;
    all.go();
    without.go();
    ASSERT_FALSE(Err_Numors.Err_Flag);
    float sum_all = 0, sum_without = 0;
    for (float v : all.pattern.y) sum_all += v;
    for (float v : without.pattern.y) sum_without += v;
    EXPECT_LT(sum_without, sum_all);
    EXPECT_GT(sum_without, 0.0f);
}

// Writes the case in the layout rk3_numpy_peer.py reads.
void write_case(const std::string& path, const Job& r, float m0, float percentage, const std::vector<float>& offsets) {
    // The file is a bare sequence of 4-byte values without names or separators. The order of the
    // writes below is therefore the format, and a change here needs the same change in the Python
    // reader.
    std::ofstream out(path, std::ios::binary);
    const auto put_i = [&](std::int32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put_f = [&](float v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    put_i(std::int32_t(r.numors.size()));
    put_i(offsets.empty() ? 0 : 1);
    for (const auto& n : r.numors) put_i(n.N_Frames);
    put_f(m0);
    put_f(percentage);
    for (int t = 1; t <= 128; ++t) put_i(r.excluded[std::size_t(t)] ? 1 : 0);
    // The test never fills the detector state itself, so go() has to run before this function;
    // earlier, the peer would be given the initial values.
    for (float e : r.state.effic) put_f(e);
    for (unsigned char u : r.state.usable) put_i(u);
    // Zeros keep the layout the same length without a calibration; the second value of the file
    // says whether the offsets count.
    for (int t = 0; t < 128; ++t) put_f(offsets.empty() ? 0.0f : offsets[std::size_t(t)]);
    for (const auto& n : r.numors) {
        for (int f = 1; f <= n.N_Frames; ++f) put_f(n.Point_Params(2, f));
        for (int f = 1; f <= n.N_Frames; ++f) put_f(n.Point_Params(5, f));
        for (float v : n.Counts.v) put_f(v);
    }
}

TEST(Vertical_Integration, EqualsNumpyImplementation) {
    if (!fs::exists("/usr/bin/python3")) TESSERA_PEER_SKIP() << "no /usr/bin/python3";
    struct Case { const char* what; bool calibrated; float percentage; };
    for (const Case& c : {Case{"plain, all cells", false, 100.0f}, Case{"calibrated, central band", true, 40.0f}}) {
        Job r;
        // Uneven frame steps, overlapping angles, unequal monitors and a different number of
        // frames per numor keep the comparison from passing on a regular grid alone.
        r.numors.push_back(rk3_numor(6, {40.0f, 40.3f, 40.35f, 40.9f}, {1000.0f, 1100.0f, 900.0f, 1000.0f}, 1));
        r.numors.push_back(rk3_numor(7, {40.1f, 40.6f, 41.0f}, {800.0f, 1200.0f, 1000.0f}, 2));
        r.excluded[17] = r.excluded[64] = true;
        r.options.percentage = c.percentage;
        r.options.monitor = 1000.0f;
        TSML_Numors::Calibration_Type cal;
        std::vector<float> offsets;
        if (c.calibrated) {
            cal.Positions.resize(128);
            cal.Effic.allocate(128, 128, 1.0f);
            cal.Active.allocate(128, 128, 1);
            for (int t = 1; t <= 128; ++t) {
                // The nominal position relative to tube 128 plus a shift of 0 to 0.04 degrees:
                // tube 1 gets -158.75 + 0.01 = -158.74.
                cal.Positions[std::size_t(t - 1)] = -1.25f * float(128 - t) + 0.01f * float(t % 5);
                // Efficiencies run from 0.9 to 1.049 and vary with both cell and tube, so swapped
                // indices would show in the result.
                for (int cc = 1; cc <= 128; ++cc) cal.Effic(cc, t) = 0.9f + 0.001f * float((cc + 3 * t) % 150);
            }
            cal.Active(5, 9) = 0;
            cal.Effic(6, 9) = 0.0f;  // no efficiency: left out like an unusable cell
            offsets = cal.Positions;
            // The option keeps only a pointer, so cal must stay alive and unchanged until go() has
            // returned.
            r.options.calibration = &cal;
        }
        r.go();
        ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
        const std::string case_file = (r.dir.path() / "case.bin").string(), out_file = (r.dir.path() / "out.bin").string();
        write_case(case_file, r, 1000.0f, c.percentage, offsets);
        ASSERT_EQ(Test_Support::Run_Program({"/usr/bin/python3", std::string(FETCHEL_TEST_DATA) + "/../rk3_numpy_peer.py",
                                             case_file, out_file}),
                  0)
            << "numpy peer failed";
        // The peer writes three runs of npts + 1 doubles: positions from 0, intensities from n,
        // sigmas from 2n. The comparison stops at npts, leaving out the last peer point.
        const int n = r.pattern.npts + 1;
        std::vector<double> peer(std::size_t(3 * n));
        std::ifstream(out_file, std::ios::binary).read(reinterpret_cast<char*>(peer.data()), std::streamsize(peer.size() * 8));
        double ymax = 0;
        for (int i = 0; i < n; ++i) ymax = std::max(ymax, peer[std::size_t(n + i)]);
        // The buffer starts as zeros, so an unread peer file stops here instead of being compared.
        ASSERT_GT(ymax, 0.0) << c.what;
        int filled = 0;
        for (int i = 0; i < n - 1; ++i) {
            EXPECT_NEAR(r.pattern.x[std::size_t(i)], peer[std::size_t(i)], 1e-5) << c.what << " point " << i + 1;
            // The tolerance scales with the highest intensity, so points near zero are not held to
            // a relative error of their own.
            EXPECT_NEAR(r.pattern.y[std::size_t(i)], peer[std::size_t(n + i)], 1e-4 * ymax) << c.what << " point " << i + 1;
            const double vmax = std::max(1.0, std::fabs(peer[std::size_t(2 * n + i)]));
            EXPECT_NEAR(r.pattern.sigma[std::size_t(i)], peer[std::size_t(2 * n + i)], 1e-4 * vmax) << c.what;
            filled += peer[std::size_t(n + i)] > 0 ? 1 : 0;
        }
        // Guards against agreement that rests mostly on empty points.
        EXPECT_GT(filled, 100) << c.what;
    }
}

TEST(Vertical_Integration, FetchelRunWritesImageAndPattern) {
    Test_Support::Scratch_Dir dir{"fetchel_rk3_run"};
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    std::ostringstream screen;
    const int code = Run_Fetchel({"-ins", "RK3", "-dir", Data, "-num", "301", "301", "-cod", "rk3t", "-per", "50"},
                                 screen);
    // Restored before the assertions, because a failing ASSERT leaves the test at once and later
    // tests would start in the scratch directory.
    fs::current_path(before);
    ASSERT_EQ(code, 0) << screen.str();
    EXPECT_TRUE(fs::exists(dir.path() / "rk3.bin"));
    ASSERT_TRUE(fs::exists(dir.path() / "rk3t_000301.xys")) << screen.str();
    // Half of 128 cells is 64, centred as 33 to 96.
    EXPECT_NE(screen.str().find("between cells:   33  96"), std::string::npos) << screen.str();

    // the same numor integrated directly gives the file's intensities
    Numor_Powder_Type n;
    TSML_Numors::Read_Powder_Numor(Data + "/000301", "RK3", n);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    Job r;
    r.numors.push_back(n);
    r.options.percentage = 50.0f;
    r.go();
    ASSERT_FALSE(Err_Numors.Err_Flag);
    std::ifstream in(dir.path() / "rk3t_000301.xys");
    std::string line;
    int rows = 0, checked = 0;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(' ');
        // Only rows whose first character after the blanks is a digit, and which hold three
        // numbers, count as data; heading lines are passed over.
        if (first == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[first]))) continue;
        std::istringstream w(line);
        double x, y, s;
        if (!(w >> x >> y >> s)) continue;
        ++rows;
        for (int i = 0; i < r.pattern.npts; ++i)
            if (std::fabs(r.pattern.x[std::size_t(i)] - x) < 1e-4) {
                // The fixed 0.01 allows for the rounding of the printed intensity, the relative
                // part for large values.
                EXPECT_NEAR(y, r.pattern.y[std::size_t(i)], 0.01 + 1e-4 * std::fabs(y));
                ++checked;
                break;
            }
    }
    EXPECT_GT(rows, 100);
    // Every row must have found its grid point; the check before it keeps this from holding with
    // no rows at all.
    EXPECT_EQ(checked, rows);
}

TEST(Vertical_Integration, CalibrationTableOnlyAfterAGoodRead) {
    for (const bool good : {false, true}) {
        Test_Support::Scratch_Dir dir{good ? "fetchel_rk3_goodcal" : "fetchel_rk3_badcal"};
        const fs::path before = fs::current_path();
        fs::current_path(dir.path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the run reads it. The "x" stands where a number is expected.
        if (!good) std::ofstream("broken.cal") << "RK3 calibration\nangles\n1 2 x\n";
        const std::string cal = good ? std::string(NUMOR_TEST_DATA) + "/cal_rk3.cal" : "broken.cal";
        std::ostringstream screen;
        const int code = Run_Fetchel({"-ins", "RK3", "-dir", Data, "-num", "301", "301", "-cal", cal}, screen);
        fs::current_path(before);
        // A calibration that cannot be read does not fail the run: the status stays 0 and the
        // image is still written, but no table is.
        EXPECT_EQ(code, 0) << screen.str();
        EXPECT_EQ(fs::exists(dir.path() / "calib_rk3.bin"), good) << screen.str();
        EXPECT_TRUE(fs::exists(dir.path() / "rk3.bin"));
    }
}

TEST(Vertical_Integration, CalibrationTableFile) {
    Test_Support::Scratch_Dir dir{"fetchel_rk3_cal"};
    TSML_Numors::Calibration_Type cal;
    TSML_Numors::Read_Calibration_File(std::string(NUMOR_TEST_DATA) + "/cal_rk3.cal", "RK3", cal);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    const std::string file = (dir.path() / "calib_rk3.bin").string();
    std::string why;
    ASSERT_TRUE(Write_RK3_Calibration_Table(file, cal, why)) << why;
    std::vector<std::int32_t> v(2 + 128 * 128);
    std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(v.data()), std::streamsize(v.size() * 4));
    EXPECT_EQ(v[0], 128);
    EXPECT_EQ(v[1], 128);
    for (int t : {1, 2, 77})
        for (int c : {1, 2, 64, 128}) {
            // The table holds thousandths, so an efficiency of 0.95 becomes 950, and an inactive
            // cell is 0 whatever its efficiency.
            const std::int32_t expected =
                cal.Active(c, t) ? std::int32_t(std::llround(double(cal.Effic(c, t)) * 1000.0)) : 0;
            // Two header values come first, then the cells of each tube in turn: cell 2 of tube 77
            // is at 2 + 1 + 128 * 76 = 9731.
            EXPECT_EQ(v[std::size_t(2 + (c - 1) + 128 * (t - 1))], expected) << "cell " << c << " tube " << t;
        }
}

} // namespace
