// The automatic detection: a generated Cu doublet pattern with Poisson noise (Ka2 partners dropped, the
// peaks then fitted), the doublet and weak-peak filters, the background intervals, the sort and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "plot/fit/detection.hpp"
#include "plot/fit/peak_fits.hpp"
#include "current_dir.hpp"
#include "scratch_dir.hpp"

using namespace quintaro;
using namespace quintaro::fit;

namespace {

// A pseudo-Voigt of unit area: H is the full width at half maximum and eta the Lorentzian share.
// At d = H/2 both parts fall to half their height, so H holds for any eta. Unit area lets the
// caller's factor be read directly as an integrated intensity.
double pv(double x, double p, double H, double eta) {
    double d = x - p;
    double L = (2 / (M_PI * H)) / (1 + 4 * d * d / (H * H));
    double G = (2 * std::sqrt(std::log(2) / M_PI) / H) * std::exp(-4 * std::log(2) * d * d / (H * H));
    return eta * L + (1 - eta) * G;
}

// Three Ka1/Ka2 doublets (ratio 0.5) on a flat background of 100 counts.
Diffraction_Pattern doublet_pattern(unsigned seed) {
    const double ratio = 1.544390 / 1.540599;
    const double pos[3] = {25.0, 32.0, 41.0}, area[3] = {400.0, 250.0, 300.0};
    Diffraction_Pattern p;
    std::mt19937 rng(seed);
    // The small excess over 46 keeps rounding in the repeated additions from dropping the last
    // point.
    for (double x = 20.0; x <= 46.0001; x += 0.02) {
        double y = 100;
        for (int k = 0; k < 3; ++k) {
            double th = pos[k] / 2 * M_PI / 180;
            // Both lines come from the same lattice spacing, so the sines of their half angles
            // stand in the ratio of the wavelengths. For the peak at 25 degrees the partner lies
            // about 0.063 higher, less than the 0.1 peak width; at 41 degrees it is about 0.105.
            double p2 = 2 * std::asin(ratio * std::sin(th)) * 180 / M_PI;
            // The two lines weigh 1 and 0.5, so dividing by 1.5 makes area[k] the sum of both.
            // That is why the fit below must find 400 for the first peak, not 267.
            y += area[k] / 1.5 * (pv(x, pos[k], 0.1, 0.4) + 0.5 * pv(x, p2, 0.1, 0.4));
        }
        std::poisson_distribution<int> d(y);
        p.x.push_back(float(x));
        p.y.push_back(float(d(rng)));
    }
    p.npts = static_cast<int>(p.x.size());
    p.file_name = "doublets.dat";
    p.instrument = "XYSIGMA";
    p.title = "generated doublets";
    return p;
}

} // namespace

TEST(Detection, CuDoubletsFoundAndFitted) {
    Test_Support::Scratch_Dir dir("plot_fit_detect");
    // Declared after dir, so it is destroyed first and the previous folder is current again before
    // the scratch folder's guard goes.
    Cwd cwd(dir.path());
    Diffraction_Pattern pat = doublet_pattern(3);
    Detection_Settings set;
    set.peak_type = 2;
    Detection_Result r;
    std::string msg;
    ASSERT_TRUE(Auto_Peak_Background(pat, 20.0f, 46.0f, " ", set, r, msg)) << msg;
    ASSERT_EQ(r.Count, 3);
    const float expect[3] = {25.0f, 32.0f, 41.0f};
    for (int k = 0; k < 3; ++k) {
        // The tolerance is one step of the generated pattern.
        EXPECT_NEAR(r.Position[k], expect[k], 0.02f);
        EXPECT_NEAR(r.Background[k], 100.0f, 15.0f);
    }
    std::ifstream f("peak.aps");
    std::string l1, l2, l3, l4;
    std::getline(f, l1), std::getline(f, l2), std::getline(f, l3), std::getline(f, l4);
    EXPECT_EQ(l1, "! Data file: doublets.dat");
    EXPECT_EQ(l2, "! Format:    XYSIGMA");
    EXPECT_EQ(l3, "! peak_position   peak_intensity   background");
    EXPECT_EQ(l4.size(), 45u);
    // Single-peak type keeps the Ka2 partners.
    set.peak_type = 1;
    Detection_Result all;
    ASSERT_TRUE(Auto_Peak_Background(pat, 20.0f, 46.0f, " ", set, all, msg));
    EXPECT_GT(all.Count, r.Count);

    // The detected peaks start a doublet fit of the first one.
    Peak_Fit_Session se;
    auto& s = se.setup;
    s.Ang_init = 24.0f, s.Ang_fin = 26.5f;
    s.Nbac = 2, s.Bac_Pos = {24.0f, 26.5f}, s.Bac_Val = {r.Background[0], r.Background[0]}, s.Bac_Flag = {1, 1};
    s.Lambda1 = 1.540599f, s.Lambda2 = 1.544390f, s.Jobt = 1, s.Ratio = 0.5f;
    // Only the third and fifth terms vary, starting at 0.005 and 0.5. The generated peaks
    // correspond to 0.01, the square of the 0.1 width, and 0.4, so the fit has to move both.
    s.Glb = {0, 0, 0.005f, 0, 0.5f, 0};
    s.Glb_Flag = {0, 0, 1, 0, 1, 0};
    Peak_Rec p;
    p.Pos = r.Position[0];
    // Height times the 0.1 width is a rough area: 2500 counts above background start the fit at
    // 250, on the way to 400.
    p.Intens = (r.Intensity[0] - r.Background[0]) * 0.1f;
    p.Flags = {1, 1, 0, 0, 0, 0};
    s.Peak = {p};
    s.Npeak = 1;
    s.Ncyc = 300;
    Build_CW_Parameters(s, se.vector);
    Fit_Io io;
    io.ask_yes_no = [](std::string_view) { return true; };
    ASSERT_EQ(Dravel_Main(se, dir.file("doublets.dat"), pat, nullptr, io), 0);
    // With two background points the first peak's position is element 11 and its intensity element
    // 12; element 5 is the squared width, hence the root below.
    EXPECT_NEAR(se.vector.values[11], 25.0, 0.005);
    EXPECT_NEAR(se.vector.values[12], 400.0, 25.0);
    EXPECT_NEAR(std::sqrt(se.vector.values[5]), 0.1, 0.01);
    // The noise is Poisson and the model is the one that made the data, so the reduced chi-square
    // should lie near 1.
    EXPECT_NEAR(se.Fit_Chi2, 1.0, 0.35);
    // The peak file reloaded gives the same set-up for the next fit.
    Peak_Fit_Session again;
    ASSERT_TRUE(Read_PIK_File(se.pik_file, again, nullptr, msg)) << msg;
    TSML_Optimization_LSQ::Fit_Parameters_Type v2;
    Build_CW_Parameters(again.setup, v2);
    ASSERT_EQ(v2.param_count, se.vector.param_count);
    for (int i = 0; i < v2.param_count; ++i) {
        // The tolerance is relative for values above 1 and a fixed 0.001 below, so terms at zero
        // can still be compared.
        EXPECT_NEAR(v2.values[i], se.vector.values[i], 1e-3 * std::max(1.0f, std::fabs(se.vector.values[i]))) << i;
        EXPECT_EQ(v2.codes[i], se.vector.codes[i]) << i;
    }
}

TEST(Detection, DoubletPartners) {
    // The second peak's height against the first decides: 50 over 100 fits the Ka2 share and is
    // dropped, 75 is too strong and stays. Types 1 and 5 keep both peaks whatever the heights.
    struct Case { int type; float h2; float b1; int kept; };
    // 30.000 / 30.076: sine ratio about 1.0025 (Cu).
    const Case cases[] = {{2, 50, 0, 1}, {2, 75, 0, 2}, {1, 50, 0, 2}, {5, 50, 0, 2}, {2, 50, 100, 2}};
    for (const Case& c : cases) {
        std::vector<float> P{30.000f, 30.076f}, I{100.0f + c.b1 * 0, 0}, B{0, 0};
        I[0] = 100.0f;
        B[0] = c.b1; // b1 = 100 leaves no height: nothing removed
        I[1] = c.h2;
        Remove_Doublet_Partners(c.type, P, I, B);
        EXPECT_EQ(static_cast<int>(P.size()), c.kept) << c.type << " " << c.h2 << " " << c.b1;
    }
}

TEST(Detection, SortAndBackgroundIntervals) {
    // The two points at x = 2 go in as 10, 20 and must come out as 20, 10, so a plain stable sort
    // on x would fail here.
    std::vector<float> x{2, 2, 1}, y{10, 20, 30};
    Sort_Points_XY(x, y);
    EXPECT_EQ(x, (std::vector<float>{1, 2, 2}));
    EXPECT_EQ(y, (std::vector<float>{30, 20, 10}));

    Test_Support::Scratch_Dir dir("plot_fit_bkg");
    Cwd cwd(dir.path());
    // One point fewer loses a whole interval, 9 instead of 10, so the pair checks the handling of
    // an incomplete last interval.
    for (int npts : {100, 99}) {
        Diffraction_Pattern p;
        for (int i = 0; i < npts; ++i) {
            p.x.push_back(10.0f + 0.1f * i);
            p.y.push_back(1000.0f * std::exp(-i / 40.0f));
        }
        p.npts = npts;
        Detection_Result r;
        std::string msg;
        Detection_Settings set;
        set.bkg_threshold = 1.0f; // every interval's candidate passes: the count is the intervals'
        // The range asked for is wider than the data, which run from 10 to about 20; the points
        // found must still lie strictly inside the data.
        ASSERT_TRUE(Auto_Peak_Background(p, 0.0f, 100.0f, "background", set, r, msg)) << msg;
        EXPECT_EQ(r.Count, npts == 100 ? 10 : 9);
        for (int k = 0; k < r.Count; ++k) {
            EXPECT_GT(r.Position[k], p.x.front());
            EXPECT_LT(r.Position[k], p.x.back());
            if (k > 0) {
                EXPECT_GT(r.Position[k], r.Position[k - 1]);
            }
        }
        EXPECT_TRUE(std::filesystem::exists("background.xy"));
    }
}

TEST(Detection, Refusals) {
    Test_Support::Scratch_Dir dir("plot_fit_refuse");
    Cwd cwd(dir.path());
    Diffraction_Pattern flat;
    // The curve falls steadily from 1000 and has no local maximum, which is what the third case
    // relies on.
    for (int i = 0; i < 200; ++i) flat.x.push_back(float(i)), flat.y.push_back(1000.0f * std::exp(-i / 50.0f));
    flat.npts = 200;
    struct Case { float lo, hi; const char* mode; const char* text; };
    const Case cases[] = {
        {10.0f, 13.0f, " ", " ! Not enough data points in the selected range ! "},
        {500.0f, 600.0f, "background", " ! Not enough data points in the selected range ! "},
        {0.0f, 199.0f, " ", " ! No peak detected ! "},
    };
    for (const Case& c : cases) {
        Detection_Result r;
        r.Count = 7; // untouched on failure
        std::string msg;
        EXPECT_FALSE(Auto_Peak_Background(flat, c.lo, c.hi, c.mode, Detection_Settings{}, r, msg));
        EXPECT_EQ(msg, c.text);
        EXPECT_EQ(r.Count, 7);
    }
}

// A folder in the place of the file a search writes: the search fails with its open message, the folder
// stays, and no temporary is left beside it.
TEST(Detection, FolderInPlaceOfTheFileIsNamed) {
    struct Case { const char* mode; const char* file; const char* text; };
    const Case cases[] = {
        {" ", "peak.aps", " Problem opening the 'peak.aps' file: please check the file properties. "},
        {"background", "background.xy", " Problem opening the 'background.xy' file"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so the entry count at the end starts from nothing.
        Test_Support::Scratch_Dir dir("plot_fit_detect_folder");
        Cwd cwd(dir.path());
        std::filesystem::create_directory(c.file);
        Diffraction_Pattern pat = doublet_pattern(3);
        Detection_Settings set;
        set.peak_type = 2;
        Detection_Result r;
        std::string msg;
        EXPECT_FALSE(Auto_Peak_Background(pat, 20.0f, 46.0f, c.mode, set, r, msg)) << c.file;
        EXPECT_EQ(msg, c.text);
        EXPECT_TRUE(std::filesystem::is_directory(c.file));
        int entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
        // The one entry is the folder made above; a leftover temporary would make it two.
        EXPECT_EQ(entries, 1) << c.file;
    }
}
