// The constant-wavelength fit: its model's derivatives against differences, a PbSO4 peak against
// scipy's least squares on the same model, the Thompson-Cox-Hastings widths of the resolution file,
// and the files a fit writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "plot/fit/peak_fits.hpp"
#include "current_dir.hpp"
#include "not_regular_files.hpp"
#include "scratch_dir.hpp"

using namespace quintaro;
using namespace quintaro::fit;

namespace {

std::vector<std::string> lines_of(const std::string& f) {
    std::ifstream in(f);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

Diffraction_Pattern read_xy(const std::string& f) {
    Diffraction_Pattern p;
    std::ifstream in(f);
    for (std::string l; std::getline(in, l);) {
        if (l.empty() || l[0] == '#') continue;
        std::istringstream s(l);
        float x, y;
        s >> x >> y;
        p.x.push_back(x);
        p.y.push_back(y);
    }
    p.npts = static_cast<int>(p.x.size());
    p.title = "PbSO4 20 degrees";
    return p;
}

Peak_Fit_Setup pbso4_setup() {
    Peak_Fit_Setup s;
    s.Ang_init = 20.1f, s.Ang_fin = 21.5f;
    s.Nbac = 2;
    s.Bac_Pos = {20.1f, 21.5f};
    s.Bac_Val = {130.0f, 170.0f};
    s.Bac_Flag = {1, 1};
    s.Lambda1 = 1.5405f, s.Lambda2 = 1.5443f;
    s.Jobt = 1;
    s.Ratio = 0.5f;
    s.Glb = {0, 0, 0.005f, 0, 0.5f, 0};
    s.Glb_Flag = {0, 0, 1, 0, 1, 0};
    Peak_Rec p;
    p.Pos = 20.78f, p.Intens = 2000.0f, p.Flags = {1, 1, 0, 0, 0, 0};
    s.Peak = {p};
    s.Npeak = 1;
    s.Ncyc = 400;
    return s;
}

} // namespace

TEST(DravelModel, DerivativesMatchDifferences) {
    struct Case { const char* name; float S_L, D_L; int jobt; float ratio; };
    const Case cases[] = {{"symmetric", 0, 0, 0, 0}, {"doublet", 0, 0, 1, 0.5f}, {"asymmetric", 0.03f, 0.02f, 1, 0.5f},
                          {"single asymmetry", 0.03f, 0.0f, 0, 0}};
    for (const Case& c : cases) {
        Peak_Fit_Setup s;
        s.Nbac = 3;
        s.Bac_Pos = {30.0f, 32.0f, 35.0f};
        s.Bac_Val = {100, 120, 110};
        s.Bac_Flag = {1, 1, 1};
        Peak_Rec a, b;
        a.Pos = 31.0f, a.Intens = 500, a.Width = 0.01f, a.Shift_Eta = 0.05f;
        b.Pos = 33.2f, b.Intens = 800, b.Width = -0.005f, b.Shift_Eta = 0.0f;
        s.Peak = {a, b};
        s.Npeak = 2;
        s.Ratio = c.ratio, s.S_L = c.S_L, s.D_L = c.D_L;
        s.Glb = {0.02f, -0.01f, 0.01f, 0.02f, 0.3f, 0.002f};
        TSML_Optimization_LSQ::Fit_Parameters_Type v;
        Build_CW_Parameters(s, v);
        int np = v.param_count;
        std::vector<double> p(v.values.begin(), v.values.begin() + np);
        auto value = [&](const std::vector<double>& q, float x, std::vector<float>* d) {
            Dravel_Model m(s, np);
            m.jobt = c.jobt;
            m.lambda_ratio = 1.544390f / 1.540599f;
            m.asym_on = c.S_L + c.D_L >= 1e-5f;
            m.single_asym = c.D_L <= 1e-5f;
            std::vector<float> f(q.begin(), q.end());
            std::vector<float> dd(np);
            float y = m.point(1, x, f, d ? std::span<float>(dd) : std::span<float>());
            if (d) *d = dd;
            return double(y);
        };
        for (float x : {30.95f, 31.02f, 31.1f, 33.18f, 33.3f}) {
            std::vector<float> d;
            value(p, x, &d);
            for (int i = 0; i < np; ++i) {
                if (i == 0 && c.jobt == 0) continue;
                // In the single-parameter form the shape module's S_L, D_L derivatives are its own
                // combinations of the two.
                if ((i == 1 || i == 2) && c.D_L <= 1e-5f) continue;
                // The position's derivative holds the peak's width and eta (which move with the position
                // through tan(theta) and X) fixed, so differences do not check it: the PbSO4 fit does.
                if (i >= 12 && (i - 12) % 4 == 0) continue;
                double h = p[i] != 0 ? std::fabs(p[i]) * 1e-3 : 1e-4;
                if (i == 1 || i == 2) h = 1e-4;
                auto up = p, dn = p;
                up[i] = float(p[i] + h);
                dn[i] = float(p[i] - h);
                double step = up[i] - dn[i]; // the model sees float parameters
                double yu = value(up, x, nullptr), yd = value(dn, x, nullptr);
                double num = (yu - yd) / step;
                // The quadrature's derivatives by S_L and D_L (the shape module's) hold to a few per cent.
                double rel = (i == 1 || i == 2) ? 8e-2 : 2e-2;
                double tol = rel * std::max(std::fabs(num), std::fabs(double(d[i]))) +
                             4 * 1.2e-7 * std::max(std::fabs(yu), 1.0) / step + 1e-3;
                EXPECT_NEAR(d[i], num, tol) << c.name << " x=" << x << " parameter " << i + 1;
            }
        }
    }
}

TEST(DravelFit, PbSO4PeakReachesScipysMinimum) {
    Test_Support::Scratch_Dir dir("plot_fit_pbso4");
    Cwd cwd(dir.path());
    Diffraction_Pattern pat = read_xy(TESSERA_TEST_DATA "/pbso4_20deg.xy");
    Peak_Fit_Session se;
    se.setup = pbso4_setup();
    Build_CW_Parameters(se.setup, se.vector);
    Fit_Io io;
    int asked = 0;
    io.ask_yes_no = [&](std::string_view) { return ++asked < 5; };
    std::vector<std::string> info;
    io.info_window = [&](std::string_view t) { info.emplace_back(t); };
    Plot_Profile_Type prof;
    ASSERT_EQ(Dravel_Main(se, dir.file("pbso4.dat"), pat, &prof, io), 0);
    // scipy.optimize.least_squares (method lm; tools/quintaro_tables/pbso4_peak_fit.py) on the same model
    // and points: Ka1 + Ka2 pseudo-Voigt,
    // ratio 0.5, H = sqrt(W), eta = Eta0, linear background, variances = counts.
    EXPECT_NEAR(se.Fit_Chi2, 55.433436, 0.01 * 55.433436);
    const auto& v = se.vector.values;
    const auto& sd = se.vector.sigmas;
    EXPECT_NEAR(v[11], 20.778398, 0.0020346);
    EXPECT_NEAR(v[12], 3046.2418, 80.13);
    EXPECT_NEAR(v[5], 0.0059839, 0.00093);
    EXPECT_NEAR(v[7], 1.6062444, 0.0904);
    // The deviations carry sqrt(chi2) as scipy's (its covariance times the reduced chi-square) do.
    EXPECT_NEAR(sd[11], 0.0020346, 0.03 * 0.0020346);
    EXPECT_EQ(se.Fit_Npts, 55);
    EXPECT_TRUE(se.Fit_Done);
    // The calculated pattern: the range's points from the fit, the others (and both ends) observed.
    EXPECT_EQ(pat.ycalc.front(), pat.y.front());
    EXPECT_EQ(pat.ycalc.back(), pat.y.back());
    EXPECT_EQ(prof.nref, 1);
    EXPECT_EQ((*prof.ref_label)[0], "Peak #   1");
    EXPECT_FLOAT_EQ(se.setup.Peak[0].Pos, v[11]);
    EXPECT_FALSE(info.empty());
    EXPECT_EQ(info.front().rfind(" => Iteration number:      1  Chi2=", 0), 0u);
    // Listing and peak file beside the data file.
    auto L = lines_of(dir.file("pbso4_pf.out"));
    ASSERT_GT(L.size(), 40u);
    EXPECT_EQ(L[3], "     --- PROGRAM: Dravel (Embedded in Quintaro-2006 ---");
    EXPECT_EQ(L[10], " => 2Theta(init)    :    20.100000");
    EXPECT_EQ(L[18], " => Kalph2/Kalph1 ratio    :      0.500000  0");
    EXPECT_TRUE(std::filesystem::exists(dir.file("pbso4-0201-0215.pik")));
    EXPECT_EQ(se.pik_file, dir.file("pbso4-0201-0215.pik"));
    // The listed chi-square and Rfact, Rwfact, Rex against the fit's own points (Yobs, Ycalc, sigma) worked
    // out here in double: sum w d^2 / max(1, N - P), 100 sum|d| / sum y, 100 sqrt(sum w d^2 / sum w y^2),
    // 100 sqrt(max(1, N - P) / sum w y^2).
    double sy = 0, sad = 0, swd = 0, swy = 0;
    for (int i = 0; i < se.Fit_Npts; ++i) {
        const double d = double(se.Fit_Yobs[i]) - se.Fit_Ycalc[i], w = 1.0 / (double(se.Fit_Sigma[i]) * se.Fit_Sigma[i]);
        sy += se.Fit_Yobs[i];
        sad += std::fabs(d);
        swd += w * d * d;
        swy += w * double(se.Fit_Yobs[i]) * se.Fit_Yobs[i];
    }
    const double dof = std::max(1, se.Fit_Npts - se.conditions.free_count);
    double chi2 = 0, rp = 0, rwp = 0, rex = 0;
    for (const auto& l : L) {
        if (l.rfind(" => Final   Chi2:", 0) == 0) chi2 = std::stod(l.substr(17));
        if (l.rfind("  Rfact=", 0) == 0) std::sscanf(l.c_str(), "  Rfact= %lf Rwfact= %lf Rex= %lf", &rp, &rwp, &rex);
    }
    EXPECT_NEAR(chi2, swd / dof, 2e-3 * chi2);
    EXPECT_NEAR(rp, 100 * sad / sy, 1e-3 + 2e-3 * rp);
    EXPECT_NEAR(rwp, 100 * std::sqrt(swd / swy), 1e-3 + 2e-3 * rwp);
    EXPECT_NEAR(rex, 100 * std::sqrt(dof / swy), 1e-3 + 2e-3 * rex);
}

TEST(DravelFit, TchWidthsInvert) {
    struct Case { double h, eta; };
    const Case cases[] = {{0.1, 0.5}, {0.05, 0.01}, {0.3, 0.95}, {1.2, 0.3}};
    for (const Case& c : cases) {
        double hg = 0, hl = 0;
        ASSERT_TRUE(TCH_Widths(c.h, c.eta, hg, hl));
        double h = std::pow(std::pow(hg, 5) + 2.69269 * std::pow(hg, 4) * hl + 2.42843 * std::pow(hg, 3) * hl * hl +
                                4.47163 * hg * hg * std::pow(hl, 3) + 0.07842 * hg * std::pow(hl, 4) + std::pow(hl, 5),
                            0.2);
        double q = hl / h;
        double eta = 1.36603 * q - 0.47719 * q * q + 0.11116 * q * q * q;
        EXPECT_NEAR(h, c.h, 1e-4);
        EXPECT_NEAR(eta, c.eta, 1e-4);
    }
    bool ok = true;
    Brent_Root([](double x) { return x * x + 1; }, 0, 1, 1e-6, ok);
    EXPECT_FALSE(ok);
}

TEST(DravelFit, ResultFilesOfTwoFits) {
    Test_Support::Scratch_Dir dir("plot_fit_files");
    Cwd cwd(dir.path());
    Diffraction_Pattern pat = read_xy(TESSERA_TEST_DATA "/pbso4_20deg.xy");
    Peak_Fit_Session se;
    se.setup = pbso4_setup();
    se.setup.Write_Irf = true;
    se.setup.Plot_Peaks = true;
    se.setup.Jobt = 0; // one wavelength: the ratio is 0 and fixed
    se.setup.Glb_Flag[4] = 0; // eta held at 0.5 so the peak has usable widths
    // A second peak that cannot have a width: left out of the resolution file.
    Peak_Rec bad;
    bad.Pos = 21.2f, bad.Intens = 10.0f, bad.Width = -1.0f, bad.Flags = {0, 0, 0, 0, 0, 0};
    se.setup.Peak.push_back(bad);
    se.setup.Npeak = 2;
    Build_CW_Parameters(se.setup, se.vector);
    Fit_Io io;
    ASSERT_EQ(Dravel_Main(se, dir.file("a.dat"), pat, nullptr, io), 0);
    Build_CW_Parameters(se.setup, se.vector);
    ASSERT_EQ(Dravel_Main(se, dir.file("a.dat"), pat, nullptr, io), 0);
    auto irf = lines_of(dir.file("a_pf.irf"));
    ASSERT_EQ(irf.size(), 4u);
    EXPECT_EQ(irf[0], "! Resolution function (IRESO=8) : 2theta(deg.)   HG(deg.)   HL(deg.)   S_L   D_L");
    EXPECT_EQ(irf[1], "       2    <<<< Include number of points in the following list");
    auto L = lines_of(dir.file("a_pf.out"));
    EXPECT_EQ(L[18], " => Kalph2/Kalph1 ratio    :      0.000000  0");
    bool named = false;
    for (auto& l : L) named = named || l.find(" => Peak 2 at    21.200001 left out of the resolution file") == 0;
    EXPECT_TRUE(named);
    auto xyy = lines_of("dravel_obscalc.xyy");
    ASSERT_EQ(xyy.size(), pat.x.size());
    EXPECT_EQ(xyy[0].size(), 12u * 5);
    EXPECT_EQ(se.peak_curves.size(), 2u);
    // A second constant-wavelength fit with the same range replaces its peak file.
    EXPECT_TRUE(std::filesystem::exists(dir.file("a-0201-0215.pik")));
}

// The resolution file keeps the rows of earlier fits: a folder, a named pipe or /dev/zero in its place
// is named with the reason, never read nor replaced, and the fit is still done.
TEST(DravelFit, NoRegularFileInTheResolutionFilesPlace) {
    Test_Support::Scratch_Dir dir("plot_fit_irf_place");
    Cwd cwd(dir.path());
    const Diffraction_Pattern pat0 = read_xy(TESSERA_TEST_DATA "/pbso4_20deg.xy");
    const auto places = Test_Support::Make_Not_Regular_Files(dir.path(), "x");
    ASSERT_EQ(places.size(), 3u);
    for (const char* base : {"dir", "pipe", "zero"}) {
        const std::string irf = dir.file(std::string(base) + "_pf.irf");
        std::filesystem::rename(dir.file(std::string(base) + ".x"), irf);
        Diffraction_Pattern pat = pat0;
        Peak_Fit_Session se;
        se.setup = pbso4_setup();
        se.setup.Write_Irf = true;
        se.setup.Jobt = 0;
        se.setup.Glb_Flag[4] = 0;
        Build_CW_Parameters(se.setup, se.vector);
        Fit_Io io;
        std::vector<std::string> errors;
        io.error_message = [&](std::string_view t) { errors.emplace_back(t); };
        ASSERT_EQ(Dravel_Main(se, dir.file(std::string(base) + ".dat"), pat, nullptr, io), 0) << base;
        const auto& f = places[std::string(base) == "dir" ? 0 : std::string(base) == "pipe" ? 1 : 2];
        const std::string reason = "The file " + irf + " is " + f.what + ", not a regular file";
        ASSERT_EQ(errors.size(), 1u) << base;
        EXPECT_EQ(errors[0], "Cannot write the resolution file " + irf + "\r" + reason);
        EXPECT_TRUE(se.irf_file.empty());
        EXPECT_NE(std::filesystem::symlink_status(irf).type(), std::filesystem::file_type::regular) << base;
        EXPECT_TRUE(std::filesystem::exists(dir.file(std::string(base) + "_pf.out"))) << base;
    }
}

TEST(DravelFit, RefusesWithoutBackgroundLine) {
    Diffraction_Pattern pat = read_xy(TESSERA_TEST_DATA "/pbso4_20deg.xy");
    Peak_Fit_Session se;
    se.setup = pbso4_setup();
    se.setup.Nbac = 1;
    se.setup.Bac_Pos.resize(1);
    std::string err;
    Fit_Io io;
    io.error_message = [&](std::string_view t) { err = t; };
    EXPECT_EQ(Dravel_Main(se, "x.dat", pat, nullptr, io), 1);
    EXPECT_EQ(err, " => Error: at least two background points are needed ! ");
}

TEST(DravelFit, QuestionCountersAndUnwritableFiles) {
    Test_Support::Scratch_Dir dir("plot_fit_question");
    Cwd cwd(dir.path());
    Diffraction_Pattern pat = read_xy(TESSERA_TEST_DATA "/pbso4_20deg.xy");
    // A cycle limit too small to converge: the question comes once; No ends the fit with what it has.
    Peak_Fit_Session se;
    se.setup = pbso4_setup();
    se.setup.Ncyc = 3;
    Build_CW_Parameters(se.setup, se.vector);
    Fit_Io io;
    std::vector<std::string> questions, lines, errors;
    io.ask_yes_no = [&](std::string_view q) { questions.emplace_back(q); return false; };
    io.info_window = [&](std::string_view t) { lines.emplace_back(t); };
    io.error_message = [&](std::string_view t) { errors.emplace_back(t); };
    ASSERT_EQ(Dravel_Main(se, dir.file("q.dat"), pat, nullptr, io), 0);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Convergence not reached!. Do you want continue?");
    EXPECT_TRUE(std::filesystem::exists(dir.file("q_pf.out")));
    // A second fit reports its iterations afresh, from number 1.
    lines.clear();
    se.setup.Ncyc = 200;
    Build_CW_Parameters(se.setup, se.vector);
    io.ask_yes_no = {};
    ASSERT_EQ(Dravel_Main(se, dir.file("q.dat"), pat, nullptr, io), 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind(" => Iteration number:      1  Chi2=", 0), 0u);
    // Files beside a data file in a folder that does not exist: named in messages, the fit still done.
    pat.ycalc.clear();
    se.setup.Write_Irf = true;
    ASSERT_EQ(Dravel_Main(se, dir.file("none/x.dat"), pat, nullptr, io), 0);
    ASSERT_GE(errors.size(), 3u);
    EXPECT_NE(errors[0].find(dir.file("none/x_pf.out")), std::string::npos);
    EXPECT_NE(errors[1].find(dir.file("none/x_pf.irf")), std::string::npos);
    EXPECT_NE(errors[2].find(dir.file("none/x-0201-0215.pik")), std::string::npos);
    EXPECT_EQ(pat.ycalc.size(), pat.y.size());
    EXPECT_NEAR(se.Fit_Chi2, 55.43, 0.6);
    // Folders in the places of the listing and of the curves' file: each named with why, the fit done.
    for (const char* f : {"f_pf.out", "dravel_obscalc.xyy"}) std::filesystem::create_directory(dir.file(f));
    errors.clear();
    se.setup.Write_Irf = false;
    se.setup.Plot_Peaks = true;
    Build_CW_Parameters(se.setup, se.vector);
    ASSERT_EQ(Dravel_Main(se, dir.file("f.dat"), pat, nullptr, io), 0);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("Error writing file: " + dir.file("f_pf.out") + " (", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("Error writing file: dravel_obscalc.xyy (", 0), 0u) << errors[1];
    EXPECT_TRUE(std::filesystem::is_directory("dravel_obscalc.xyy"));
}
