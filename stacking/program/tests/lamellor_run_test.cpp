// Whole runs of the program in a scratch folder: output names, exit statuses, a simulation of an
// ideal crystal against cctbx, a refinement that recovers the model it was simulated from, the profile
// file, several observed streaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include <sys/stat.h>

#include "co_layer_peers.hpp"
#include "hcp_peaks.hpp"
#include "stacking/program/input_file.hpp"
#include "stacking/program/lamellor_run.hpp"

namespace fs = std::filesystem;
using namespace lamellor;

namespace {

struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("lamellor_" + std::to_string(::getpid()) + "_" +
                                                std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::path old = fs::current_path();
    Scratch() {
        fs::create_directories(dir);
        fs::current_path(dir);
        ::setenv("CORVALIN", STACKING_INSTALL_LAYOUT, 1);
    }
    ~Scratch() {
        fs::current_path(old);
        fs::remove_all(dir);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    bool has(const std::string& name) const { return fs::exists(dir / name); }
    std::string read(const std::string& name) const {
        std::ifstream in(dir / name);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

struct Result {
    int status = -1;
    std::string screen;
};

Result run(std::vector<std::string> args, const std::string& keyboard = "", unsigned long long seed = 7) {
    std::istringstream in(keyboard);
    std::ostringstream out;
    Result r;
    r.status = Run_Lamellor(args, in, out, seed);
    r.screen = out.str();
    return r;
}

// Hexagonal close packing of one scatterer, a = 2.5, layer spacing 2.0 (the peer file's crystal).
std::string hcp(const std::string& extra_calculation = "") {
    return "TITLE\nHexagonal close packing\nINSTRUMENTAL\nRADIATION NEUTRON\nWAVELENGTH 1.5406\n"
           "PSEUDO-VOIGT 0.01 -0.005 0.005 0.0 100000 100000\n 0 0 0 0 0 0\nSTRUCTURAL\nCELL 2.5 2.5 2.0 120\n 0 0 0 0\n"
           "SYMM UNKNOWN\nNLAYERS 2\nLWIDTH INFINITE\nLAYER 1\nLSYM NONE\nATOM C 1 0 0 0 0.0 1\n 0 0 0 0 0\nLAYER 2 = 1\n"
           "STACKING\nRECURSIVE\nINFINITE\nTRANSITIONS\nLT 0 0 0 1\n 0 0 0 0\nLT 1 1/3 2/3 1\n 0 0 0 0\n"
           "LT 1 2/3 1/3 1\n 0 0 0 0\nLT 0 0 0 1\n 0 0 0 0\nCALCULATION\nSIMULATION\nPOWDER 35 90 0.02 ScaleF 1000000\n" +
           extra_calculation;
}

// Two layer types of one scatterer; alpha of staying in the same type, the rest a shift.
std::string faulted(double alpha, const std::string& codes, const std::string& calculation) {
    const std::string a = std::to_string(alpha), b = std::to_string(1.0 - alpha);
    return "TITLE\nFaulted stacking\nINSTRUMENTAL\nRADIATION X-RAY\nWAVELENGTH 1.5406\n"
           "PSEUDO-VOIGT 0.02 -0.01 0.01 0.0 100000 100000\n 0 0 0 0 0 0\nSTRUCTURAL\nCELL 2.46 2.46 3.35 120\n 0 0 0 0\n"
           "SYMM -3M\nNLAYERS 2\nLWIDTH INFINITE\nLAYER 1\nLSYM NONE\nATOM C 1 0 0 0 0.5 1\n 0 0 0 0 0\nLAYER 2 = 1\n"
           "STACKING\nRECURSIVE\nINFINITE\nTRANSITIONS\nLT " + a + " 0 0 1\n " + codes + " 0 0 0\nLT " + b +
           " 1/3 2/3 1\n -" + codes + " 0 0 0\nLT " + b + " 2/3 1/3 1\n -" + codes + " 0 0 0\nLT " + a + " 0 0 1\n " + codes +
           " 0 0 0\nCALCULATION\n" + calculation;
}

// Cobalt layers (a = 2.507, spacing 2.0345) on two layer types, x-rays, 2theta 20 to 120: after either
// type the next layer is shifted by +(1/3, 2/3) or -(1/3, 2/3); stay1 and stay2 are the probabilities that
// the shift repeats after type 1 and after type 2 (0 and 0: hcp; a repeat is a deformation fault).
std::string cobalt(const std::string& wavelength, double stay1, double stay2,
                   const std::string& symm = "UNKNOWN", const std::string& cell = "2.507 2.507 2.0345") {
    auto p = [](double v) { return std::to_string(v); };
    return "TITLE\nFaulted cobalt layers\nINSTRUMENTAL\nRADIATION X-RAY\nWAVELENGTH " + wavelength +
           "\nPSEUDO-VOIGT 0.02 -0.01 0.01 0.0 100000 100000\n 0 0 0 0 0 0\nSTRUCTURAL\nCELL " + cell +
           " 120\n 0 0 0 0\n"
           "SYMM " +
           symm +
           "\nNLAYERS 2\nLWIDTH INFINITE\nLAYER 1\nLSYM NONE\nATOM Co 1 0 0 0 0.5 1\n 0 0 0 0 0\n"
           "LAYER 2 = 1\nSTACKING\nRECURSIVE\nINFINITE\nTRANSITIONS\nLT " +
           p(stay1) + " 1/3 2/3 1\n 0 0 0 0\nLT " + p(1 - stay1) + " 2/3 1/3 1\n 0 0 0 0\nLT " +
           p(1 - stay2) + " 1/3 2/3 1\n 0 0 0 0\nLT " + p(stay2) +
           " 2/3 1/3 1\n 0 0 0 0\nCALCULATION\nSIMULATION\nPOWDER 20 120 0.02 ScaleF "
           "1000000\nREPLACE_FILES\n";
}

// The numbers of a .dat powder file after its two header lines.
std::vector<double> dat_values(const std::string& text) {
    std::istringstream in(text);
    std::string l;
    std::getline(in, l);
    std::getline(in, l);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
}

// The ideal hcp crystal as the program simulates it in the scratch folder: the points of hcp.dat, from
// 35 degrees by 0.02 (none when the run failed).
std::vector<double> simulated_hcp(Scratch& s) {
    s.write("hcp.lamr", hcp("REPLACE_FILES\n"));
    if (run({"hcp.lamr"}).status != 0) return {};
    return dat_values(s.read("hcp.dat"));
}

// The centroid of a pattern from x0 by step over the 0.3 degrees either side of t (NaN when it is empty).
double centroid(const std::vector<double>& y, double x0, double step, double t) {
    double sx = 0, sy = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        const double x = x0 + step * double(i);
        if (std::abs(x - t) > 0.3) continue;
        sx += x * y[i];
        sy += y[i];
    }
    return sy > 0.0 ? sx / sy : std::nan("");
}

} // namespace

TEST(Lamellor, NamesAndExitStatus) {
    Scratch s;
    s.write("hcp.lamr", hcp());
    Result first = run({"hcp.lamr"});
    EXPECT_EQ(first.status, 0) << first.screen;
    EXPECT_NE(first.screen.find(" => Lamellor ended normally...."), std::string::npos);
    EXPECT_NE(first.screen.find(" => Diffraction point symmetry is 6/MMM"), std::string::npos) << first.screen;
    EXPECT_TRUE(s.has("hcp1.out") && s.has("hcp1.dat"));
    EXPECT_NE(s.read("hcp1.out").find(" => Random seed for layer sequences: 7"), std::string::npos);
    EXPECT_EQ(run({"hcp.lamr"}).status, 0);
    EXPECT_TRUE(s.has("hcp2.out") && s.has("hcp2.dat"));
    s.write("rep.lamr", hcp("REPLACE_FILES\n"));
    EXPECT_EQ(run({"rep.lamr"}).status, 0);
    EXPECT_TRUE(s.has("rep.out") && s.has("rep.dat"));
    // The prompt when no file is named.
    Result prompted = run({}, "hcp.lamr\n");
    EXPECT_NE(prompted.screen.find(" => Enter the complete name of the structure input file: "), std::string::npos);
    EXPECT_EQ(prompted.status, 0);
    EXPECT_NE(prompted.screen.find(" => Press <Enter> to finish ..."), std::string::npos);
    // Not waiting (standard input no terminal): no prompt at the end, and the rest of the input left unread.
    {
        std::istringstream in("hcp.lamr\nleft for the caller\n");
        std::ostringstream out;
        EXPECT_EQ(Run_Lamellor({}, in, out, 7, false), 0);
        EXPECT_EQ(out.str().find("Press <Enter>"), std::string::npos) << out.str();
        std::string rest;
        EXPECT_TRUE(std::getline(in, rest));
        EXPECT_EQ(rest, "left for the caller");
    }
    // A misspelt value: the reader's message with the file and the line, status 1.
    std::string bad = hcp();
    bad.replace(bad.find("CELL 2.5 2.5 2.0"), 16, "CELL 2.5 2.5 2,0x");
    s.write("bad.lamr", bad);
    Result b = run({"bad.lamr"});
    EXPECT_EQ(b.status, 1);
    EXPECT_NE(b.screen.find(" => ERROR in bad.lamr: ERROR reading cell parameters: a, b and c must be finite positive "
                            "numbers (bad value \"0X\" for item 4: bad real number) (file bad.lamr, line 9)"),
              std::string::npos)
        << b.screen;
    // LOCAL_OPTIMIZER has no run here: an abnormal end, not a success.
    std::string local = hcp();
    local.replace(local.find("SIMULATION"), std::string::npos,
                  "LOCAL_OPTIMIZER simplex\nMXFUN 10\nEPS 0.1\nIOUT 0\nACC 0.1\nEXPERIMENTAL\nFILE hcp1.dat 1 0\nFFORMAT free\nBGRINTER x\n");
    s.write("local.lamr", local);
    EXPECT_EQ(run({"local.lamr"}).status, 1);
    // Without data.sfc the program says where it looked.
    ::setenv("CORVALIN", "/nonexistent", 1);
    const char* home = std::getenv("HOME");
    const std::string saved_home = home ? home : "";
    ::setenv("HOME", "/nonexistent", 1);
    Result none = run({"hcp.lamr"});
    ::setenv("HOME", saved_home.c_str(), 1);
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.screen.find("Scattering factor file not found"), std::string::npos);
}

TEST(Lamellor, IdealCrystalSimulatedAsCctbxComputes) {
    Scratch s;
    const std::vector<double> y = simulated_hcp(s);
    ASSERT_EQ(y.size(), 2751u);
    auto area = [&](double t) {
        double a = 0;
        for (std::size_t i = 0; i < y.size(); ++i)
            if (std::abs(35.0 + 0.02 * i - t) <= 1.0) a += y[i];
        return a;
    };
    const auto& ref = peer::hcp_peaks[2]; // (101), the strongest
    for (const auto& p : peer::hcp_peaks) {
        if (p.two_theta < 36.0) continue;
        SCOPED_TRACE(p.two_theta);
        // The damping of the transitions moves a few per cent between the l = 0 peaks and the others.
        EXPECT_NEAR(area(p.two_theta) / area(ref.two_theta), p.area / ref.area, 0.05 * p.area / ref.area);
    }
}

// The peaks sit where cctbx puts them: the centroid (within 0.3 degrees) of each peak lies within 0.004
// degrees of its 2theta at a step of 0.02 (the integral of a bin kept at the bin's left edge put them
// 0.009 to 0.013 low; kept at the bin's centre, the l = 0 peaks (100) and (110), which lie wholly at
// their rod's start, came out half a step high).
TEST(Lamellor, PeaksLieAtTheirBraggAngles) {
    Scratch s;
    const std::vector<double> y = simulated_hcp(s);
    ASSERT_EQ(y.size(), 2751u);
    for (const auto& p : peer::hcp_peaks) {
        if (p.two_theta < 36.0) continue;
        EXPECT_NEAR(centroid(y, 35.0, 0.02, p.two_theta), p.two_theta, 0.004);
    }
}

TEST(Lamellor, RefinementRecoversTheModel) {
    Scratch s;
    s.write("sim.lamr", faulted(0.8, "0", "SIMULATION\nPOWDER 20 80 0.05 ScaleF 50000 Bckg_Level 20\nREPLACE_FILES\n"));
    ASSERT_EQ(run({"sim.lamr"}, "", 11).status, 0);
    s.write("fit.lamr", faulted(0.7, "21",
                                "LMA\nCORRMAX 50\nMAXFUN 100\nTOL 0.0001\nNPRINT 0\nREPLACE_FILES\nEXPERIMENTAL\n"
                                "FILE sim.dat 30000 11\nFFORMAT free\nBGRCHEB 3\n25 0 0\n31 41 51\n"));
    Result r = run({"fit.lamr"}, "", 23);
    ASSERT_EQ(r.status, 0) << r.screen;
    const std::string text = r.screen;
    auto final_value = [&](const std::string& name, double& value, double& sigma) {
        const auto at = text.find(name, text.find("FINAL LIST OF REFINED PARAMETERS"));
        ASSERT_NE(at, std::string::npos) << text;
        std::istringstream l(text.substr(at + name.size()));
        int number = 0;
        l >> number >> value >> sigma;
    };
    double scale = 0, s_scale = 0, alpha = 0, s_alpha = 0;
    final_value("Scale_Factor", scale, s_scale);
    final_value("alpha0202", alpha, s_alpha);
    EXPECT_LE(std::abs(scale - 50000.0), 3.0 * s_scale + 1.0) << scale << " +- " << s_scale;
    EXPECT_LE(std::abs(alpha - 0.8), 3.0 * s_alpha + 1e-4) << alpha << " +- " << s_alpha;
    // The refined file holds the refined values and reads back; the profile file holds the run's columns.
    ASSERT_TRUE(s.has("fit_new.lamr"));
    const std::string refined = s.read("fit_new.lamr");
    EXPECT_NE(refined.find("LT     0.8"), std::string::npos) << refined;
    EXPECT_EQ(run({"fit_new.lamr"}, "", 5).status, 0);
    const std::string prf = s.read("fit.prf");
    EXPECT_NE(prf.find(" 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK"), std::string::npos);
}

// The final list shows what the refined model holds: each item's own value, and its parameter's su times
// the multiplier's size. The same data refined with the first Chebyshev term on multipliers 1, 0.5, 0.25
// and -1 (the item starts at its own value whatever the multiplier) give that item the same value and su;
// the probability items on +1 and -1 are a and 1 - a with one su; every row is fit_new.lamr's value.
TEST(Lamellor, FinalListShowsEachItemWithItsMultiplier) {
    Scratch s;
    s.write("sim.lamr", faulted(0.8, "0", "SIMULATION\nPOWDER 20 80 0.05 ScaleF 50000 Bckg_Level 20\nREPLACE_FILES\n"));
    ASSERT_EQ(run({"sim.lamr"}, "", 13).status, 0);
    struct Row {
        double value = 0, sigma = 0;
    };
    auto row = [](const std::string& text, const std::string& name) {
        Row r;
        const auto at = text.find("    " + name + " ", text.find("FINAL LIST OF REFINED PARAMETERS"));
        if (at == std::string::npos) return Row{-1e9, -1};
        std::istringstream l(text.substr(at + 4 + name.size()));
        int number = 0;
        l >> number >> r.value >> r.sigma;
        return r;
    };
    struct Case {
        double mult;
        const char* code;
    };
    const Case cases[] = {{1.0, "31"}, {0.5, "30.5"}, {0.25, "30.25"}, {-1.0, "-31"}};
    Row first{}, a{};
    for (const Case& c : cases) {
        s.write("fit.lamr", faulted(0.7, "21",
                                    "LMA\nCORRMAX 50\nMAXFUN 100\nTOL 0.0001\nNPRINT 0\nREPLACE_FILES\nEXPERIMENTAL\n"
                                    "FILE sim.dat 30000 11\nFFORMAT free\nBGRCHEB 3\n20 0 0\n" + std::string(c.code) +
                                        " 41 51\n"));
        const Result r = run({"fit.lamr"}, "", 23);
        ASSERT_EQ(r.status, 0) << r.screen;
        const Row t = row(r.screen, "ChebCoeff_01"), p = row(r.screen, "alpha0101"), q = row(r.screen, "alpha0102");
        ASSERT_GT(t.sigma, 0.0) << c.code << r.screen;
        EXPECT_NEAR(p.value + q.value, 1.0, 2e-5) << c.code;
        EXPECT_NEAR(p.sigma, q.sigma, 1e-5) << c.code;
        // the refined file's first Chebyshev coefficient (the first line after BgrCheb that is no comment)
        // is the listed value
        const std::string refined = s.read("fit_new.lamr");
        std::istringstream lines(refined.substr(std::min(refined.find("BgrCheb"), refined.size())));
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line) && line.find_first_not_of(' ') != std::string::npos &&
               line[line.find_first_not_of(' ')] == '!') {
        }
        double in_file = 0;
        std::istringstream(line) >> in_file;
        EXPECT_NEAR(in_file, t.value, 1e-4 * std::max(1.0, std::fabs(t.value))) << c.code << refined;
        if (c.mult == 1.0) {
            first = t;
            a = p;
            continue;
        }
        // The fit's numerical derivatives step by the parameter, so each multiplier's fit stops at its own
        // point of the flat minimum (a third of an su apart): the listed value agrees within half an su and
        // the su within a quarter, where a listing that ignored the multiplier is off by its factor.
        EXPECT_NEAR(t.value, first.value, 0.5 * first.sigma) << c.code;
        EXPECT_NEAR(t.sigma, first.sigma, 0.25 * first.sigma) << c.code;
        EXPECT_NEAR(p.value, a.value, 0.5 * a.sigma) << c.code;
    }
}

// A model whose layers lack a symmetry of the SYMM line is told so, never that the data fit it; the
// symmetric model fits.
TEST(Lamellor, DeclaredSymmetryTheModelLacksIsNamed) {
    Scratch s;
    std::string text = faulted(0.8, "0", "SIMULATION\nPOWDER 20 80 0.05 ScaleF 500 Bckg_Level 0\nREPLACE_FILES\n");
    s.write("sym.lamr", text);
    Result r = run({"sym.lamr"}, "", 11);
    ASSERT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find(" => The diffraction data fits the point group symmetry -3M'"), std::string::npos);
    const std::string one = "ATOM C 1 0 0 0 0.5 1\n 0 0 0 0 0\n";
    text.replace(text.find(one), one.size(), one + "ATOM C 2 0.37 0.05 0.2 0.5 1\n 0 0 0 0 0\n");
    s.write("nosym.lamr", text);
    r = run({"nosym.lamr"}, "", 11);
    EXPECT_EQ(r.screen.find("fits the point group symmetry"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find(" => WARNING: the diffraction data do not have the declared point group symmetry -3M'"),
              std::string::npos)
        << r.screen;
}

// The Chebyshev background c1 T0 + c2 T1 + c3 T2 over the pattern's range (t = -1 at the first point, +1
// at the last): a background added to a simulated pattern, with T1 = t and T2 = 2t^2 - 1, is refined back
// to its coefficients, for a slope either way and a curvature.
TEST(Lamellor, ChebyshevBackgroundHasItsLinearTerm) {
    Scratch s;
    s.write("sim.lamr", faulted(0.8, "0", "SIMULATION\nPOWDER 20 80 0.05 ScaleF 500 Bckg_Level 0\nREPLACE_FILES\n"));
    ASSERT_EQ(run({"sim.lamr"}, "", 11).status, 0);
    const auto y = dat_values(s.read("sim.dat"));
    ASSERT_EQ(y.size(), 1201u);
    const std::array<double, 3> cases[] = {{200, 150, 0}, {300, -120, 0}, {150, 60, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]));
        std::ostringstream dat;
        dat << " !background added\n     20.0000      0.0500     80.0000\n";
        for (std::size_t i = 0; i < y.size(); ++i) {
            const double t = -1.0 + 2.0 * double(i) / double(y.size() - 1);
            dat << "  " << y[i] + c[0] + c[1] * t + c[2] * (2 * t * t - 1) << (i % 8 == 7 ? "\n" : "");
        }
        s.write("bg.dat", dat.str() + "\n");
        s.write("fit.lamr", faulted(0.8, "0",
                                    "LMA\nCORRMAX 50\nMAXFUN 60\nTOL 0.00001\nNPRINT 0\nREPLACE_FILES\nEXPERIMENTAL\n"
                                    "FILE bg.dat 500 0\nFFORMAT free\nBGRCHEB 3\n100 0 0\n11 21 31\n"));
        Result r = run({"fit.lamr"}, "", 23);
        ASSERT_EQ(r.status, 0) << r.screen;
        for (int k = 0; k < 3; ++k) {
            const std::string name = "ChebCoeff_0" + std::to_string(k + 1);
            const auto at = r.screen.find(name, r.screen.find("FINAL LIST OF REFINED PARAMETERS"));
            ASSERT_NE(at, std::string::npos) << r.screen;
            std::istringstream l(r.screen.substr(at + name.size()));
            int number = 0;
            double value = 0, sigma = 0;
            l >> number >> value >> sigma;
            EXPECT_NEAR(value, c[std::size_t(k)], 1.0) << name;
        }
    }
}

// Chi2 over the fitted points only: the listed "Final value of Chi2" equals the sum over the points
// outside the excluded regions of (Yobs - Ycal)^2 / Yobs, taken from the run's own profile file, over
// (those points - 1 refined scale), for none, one and two excluded regions.
TEST(Lamellor, Chi2CountsOnlyTheFittedPoints) {
    Scratch s;
    s.write("sim.lamr", faulted(0.8, "0", "SIMULATION\nPOWDER 20 80 0.05 ScaleF 500 Bckg_Level 20\nREPLACE_FILES\n"));
    ASSERT_EQ(run({"sim.lamr"}, "", 11).status, 0);
    const struct {
        const char* regions;
        std::vector<std::pair<double, double>> excluded;
    } cases[] = {{"", {}}, {"EXCLUDED_REGIONS 1\n30.0 60.0\n", {{30.0, 60.0}}},
                 {"EXCLUDED_REGIONS 2\n20.0 25.0\n40.0 75.0\n", {{20.0, 25.0}, {40.0, 75.0}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.regions);
        s.write("fit.lamr", faulted(0.8, "0",
                                    "LMA\nCORRMAX 50\nMAXFUN 40\nTOL 0.0001\nNPRINT 0\nREPLACE_FILES\nEXPERIMENTAL\n"
                                    "FILE sim.dat 300 11\nFFORMAT free\n" + std::string(c.regions) + "BGRCHEB 1\n20\n0\n"));
        Result r = run({"fit.lamr"}, "", 23);
        ASSERT_EQ(r.status, 0) << r.screen;
        const auto at = r.screen.find(" => Final value of Chi2:");
        ASSERT_NE(at, std::string::npos) << r.screen;
        const double listed = std::stod(r.screen.substr(at + 24, 14));
        std::istringstream prf(s.read("fit.prf"));
        double sum = 0.0;
        int used = 0;
        for (std::string l; std::getline(prf, l);) {
            if (l.find('(') != std::string::npos) continue;
            std::istringstream f(l);
            double x = 0, yo = 0, yc = 0;
            if (!(f >> x >> yo >> yc) || x < 19.99 || x > 80.01) continue;
            bool out = false;
            for (const auto& [lo, hi] : c.excluded) out = out || (lo <= x && x <= hi);
            if (out) continue;
            sum += (yo - yc) * (yo - yc) / std::max(yo, 1.0);
            ++used;
        }
        ASSERT_GT(used, 10);
        // The profile file rounds Ycal to whole counts: 1 % covers that, half the points would not pass.
        EXPECT_NEAR(listed, sum / (used - 1), 1e-2 * listed) << used;
    }
}

namespace {

// The profile file of a job whose layers' path 1 2 is averaged into a cell of the given group, with the
// run's screen; x the observed points. Empty texts and the reader's message when the input is refused.
struct Averaged_Prf {
    std::string screen, prf, error;
};
Averaged_Prf averaged_prf(Scratch& s, const std::string& name, std::string text, const std::string& group,
                          std::vector<float> x) {
    text.replace(text.find("SYMM -3M"), 8, "SYMM -3M\nCALCAVERCELL 2\n1 2\nSPGR " + group);
    std::ostringstream screen;
    s.write(name, text);
    lamellor::Run r;
    r.screen = &screen;
    r.st->screen = &screen;
    if (!Read_Stacking_Input(*r.st, name)) return {"", "", r.st->reader.err_mess};
    Load_Engine_State(*r.st, *r.engine);
    TSML_Diffraction_Patterns::Alloc_Pattern_Arrays(r.obs, static_cast<int>(x.size()));
    r.obs.x = std::move(x);
    std::ostringstream prf;
    Write_Stacking_Prf(r, r.obs, prf);
    return {screen.str(), prf.str(), ""};
}

} // namespace

TEST(Lamellor, AverageCellOfAPath) {
    Scratch s;
    std::string text = faulted(0.0, "0", "SIMULATION\nPOWDER 20 40 0.1\n");
    // Layer 1 to 2 by (0, 0, 0.5), 2 to 1 by (1/3, 2/3, 0.5).
    text.replace(text.find("LT 1.000000 1/3 2/3 1"), 21, "LT 1.000000 0 0 0.5");
    text.replace(text.find("LT 1.000000 2/3 1/3 1"), 21, "LT 1.000000 1/3 2/3 0.5");
    const Averaged_Prf out = averaged_prf(s, "avg.lamr", text, "P -3 m 1", {20.0f, 30.0f, 40.0f});
    ASSERT_TRUE(out.error.empty()) << out.error;
    EXPECT_NE(out.screen.find(" => The average c vector is      0.33333     0.66667     1.00000"), std::string::npos)
        << out.screen;
    EXPECT_NE(out.screen.find(" => Writting Bragg positions ... "), std::string::npos);
}

// The Bragg positions of a small cell of high symmetry: every reflection of the range, as many as cctbx
// lists (miller.build_set, P 6/m m m, a 2.46, c 6.70, d_min 1.5406 / (2 sin 71): 29), not the 23 of
// the volume estimate 2n/m, which the special reflections of so small a cell outnumber.
TEST(Lamellor, BraggPositionsOfASmallHexagonalCellAreAllThere) {
    Scratch s;
    std::string text = faulted(0.0, "0", "SIMULATION\nPOWDER 20 140 0.1\n");
    text.replace(text.find("LT 1.000000 1/3 2/3 1"), 21, "LT 1.000000 0 0 1");
    text.replace(text.find("LT 1.000000 2/3 1/3 1"), 21, "LT 1.000000 0 0 1");
    const Averaged_Prf out = averaged_prf(s, "hex.lamr", text, "P 6/m m m", {20.0f, 80.0f, 140.0f});
    ASSERT_TRUE(out.error.empty()) << out.error;
    EXPECT_NE(out.screen.find("    a=         2.46000    b=        2.46000   c=         6.70000"), std::string::npos)
        << out.screen;
    std::istringstream lines(out.prf);
    std::string l;
    for (int k = 0; k < 3; ++k) std::getline(lines, l);
    EXPECT_EQ(l, "    29     0     0") << out.prf;
}

TEST(Lamellor, ViewerFileOfASequence) {
    Scratch s;
    std::string text = faulted(0.5, "0", "SIMULATION\nPOWDER 20 30 0.1\nREPLACE_FILES\n");
    text.replace(text.find("ATOM C 1 0 0 0 0.5 1"), 20, "ATOM Si 1 1/3 2/3 0.1 0.5 1\n 0 0 0 0 0\nATOM O 2 0 0 0.2 0.5 1");
    text.replace(text.find("LSYM NONE"), 9, "LSYM CENTROSYMMETRIC");
    text.replace(text.find("SYMM -3M"), 8,
                 "SYMM -3M\nPRX_CMD SEQ 3 1 2 1\nPRX_CMD SEQ 2 2 1\nPRX_CMD CONN Si O 1.8; POLY Si\nPRX_CMD BOX -0.1 1.1 -0.1 1.1 -0.1 1.1");
    s.write("v.lamr", text);
    Result r = run({"v.lamr"});
    ASSERT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find(" => Number of layers and atoms for Prismel:     5   20"), std::string::npos) << r.screen;
    const std::string prx = s.read("v.prx");
    EXPECT_NE(prx.find("SPACEG  P 1\nCELL "), std::string::npos);
    EXPECT_NE(prx.find("\nBOX -0.1 1.1 -0.1 1.1 -0.1 1.1\n"), std::string::npos);
    // The third layer of the stack (type 1 at position 3), its image atom, and the split command.
    EXPECT_NE(prx.find("Atom SI1_1_3         SI"), std::string::npos) << prx;
    EXPECT_NE(prx.find("Atom SI1_1_3c        SI"), std::string::npos);
    EXPECT_NE(prx.find("\nCONN Si O 1.8\n POLY Si\n"), std::string::npos);
    EXPECT_TRUE(s.has("v_lamr.cif") && s.has("v_lamr.vesta"));
    EXPECT_NE(s.read("v_lamr.cif").find("SI1_1_3c"), std::string::npos);
    EXPECT_NE(s.read("v_lamr.vesta").find("IMPORT_STRUCTURE\nv_lamr.cif\n"), std::string::npos);
}

// Each file of a run with a folder in its place: the run ends with 1 and the file named, the folder
// stays and no temporary is left beside it.
TEST(Lamellor, FileThatCannotBeWrittenIsNamed) {
    std::string viewer = faulted(0.5, "0", "SIMULATION\nPOWDER 20 30 0.1\nREPLACE_FILES\n");
    viewer.replace(viewer.find("SYMM -3M"), 8, "SYMM -3M\nPRX_CMD SEQ 3 1 2 1");
    std::string sadp;
    {
        std::ifstream in(TESSERA_TEST_DATA "/sadp_random.lamr", std::ios::binary);
        std::ostringstream t;
        t << in.rdbuf();
        sadp = t.str();
        sadp.replace(sadp.find("CALCULATION\n"), 12, "CALCULATION\nREPLACE_FILES\n");
    }
    struct Case { const std::string* input; const char* folder; const char* said; };
    const Case cases[] = {
        {&viewer, "v.out", " => Error writing file: v.out ("},
        {&viewer, "v.dat", " => Error writing file: v.dat ("},
        {&viewer, "v.prx", " => Error writing file: v.prx ("},
        {&viewer, "v_lamr.cif", " => The file v_lamr.cif could not be written completely ("},
        {&viewer, "v_lamr.vesta", " => Error writing file: v_lamr.vesta ("},
        {&sadp, "v.sadp", " => Error writing file: v.sadp ("},
    };
    for (const Case& c : cases) {
        Scratch s;
        s.write("v.lamr", *c.input);
        fs::create_directory(s.dir / c.folder);
        Result r = run({"v.lamr"});
        EXPECT_EQ(r.status, 1) << c.folder << '\n' << r.screen;
        EXPECT_NE(r.screen.find(c.said), std::string::npos) << c.folder << '\n' << r.screen;
        EXPECT_TRUE(fs::is_directory(s.dir / c.folder)) << c.folder;
        for (const auto& e : fs::directory_iterator(s.dir))
            EXPECT_NE(e.path().filename().string()[0], '.') << c.folder << ": " << e.path();
    }
}

TEST(Lamellor, TemplateFromACif) {
    Scratch s;
    s.write("hcp.cif", "data_hcp\n_cell_length_a 2.5\n_cell_length_b 2.5\n_cell_length_c 4.0\n_cell_angle_alpha 90\n"
                       "_cell_angle_beta 90\n_cell_angle_gamma 120\n_symmetry_space_group_name_H-M 'P 1'\nloop_\n"
                       "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                       "_atom_site_fract_z\n_atom_site_occupancy\nC1 C 0.33333 0.66667 0.25 1.0\nC2 C 0.66667 0.33333 0.75 1.0\n");
    ASSERT_EQ(run({"hcp.cif", "2", "0.5"}).status, 0);
    auto st = make_program_state();
    std::ostringstream screen;
    st->screen = &screen;
    ASSERT_TRUE(Read_Stacking_Input(*st, "hcp.lamr")) << st->reader.err_mess;
    const Stacking_Model& m = st->model;
    EXPECT_EQ(m.structure.n_layers, 2);
    EXPECT_EQ(m.def(1).layer_n_atoms, 1);
    EXPECT_NEAR(m.trans(1, 2).Rx_ij, 1.0 / 3.0, 1e-4);
    EXPECT_NEAR(m.trans(1, 2).Rz_ij, 0.5, 1e-6);
    EXPECT_NEAR(m.trans(2, 1).Rz_ij, 0.5, 1e-6);
    EXPECT_EQ(m.trans(1, 1).alpha_ij, 0.0f);
    EXPECT_TRUE(st->table_given[3]);
    EXPECT_NEAR(m.calculation.th2_max_deg, 120.0, 1e-4);
    // A rutile CIF of two atoms in P 42/m n m: the six atoms of its cell (as cctbx's expand_to_p1 lists them,
    // two Ti and four O), with the CIF's B and full occupancies.
    s.write("rut.cif", "data_rutile\n_cell_length_a 4.5937\n_cell_length_b 4.5937\n_cell_length_c 2.9587\n"
                       "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                       "_symmetry_space_group_name_H-M 'P 42/m n m'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                       "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_B_iso_or_equiv\n"
                       "Ti1 Ti 0.0 0.0 0.0 0.4\nO1 O 0.30478 0.30478 0.0 0.6\n");
    ASSERT_EQ(run({"rut.cif", "1", "1"}).status, 0);
    auto rut = make_program_state();
    rut->screen = &screen;
    ASSERT_TRUE(Read_Stacking_Input(*rut, "rut.lamr")) << rut->reader.err_mess;
    const auto& layer = rut->model.def(1);
    ASSERT_EQ(layer.layer_n_atoms, 6);
    int ti = 0, o = 0;
    for (int a = 1; a <= 6; ++a) {
        const auto& at = layer.atom(a);
        const bool is_ti = at.atom_label.rfind("TI", 0) == 0;
        (is_ti ? ti : o) += 1;
        EXPECT_NEAR(at.atom_biso, is_ti ? 0.4 : 0.6, 1e-5) << a;
        EXPECT_NEAR(at.atom_occ, 1.0, 1e-5) << a;
    }
    EXPECT_EQ(ti, 2);
    EXPECT_EQ(o, 4);

    // Missing arguments and a missing file are refused.
    EXPECT_EQ(run({"hcp.cif"}).status, 1);
    EXPECT_EQ(run({"none.cif", "2", "0.5"}).status, 1);
    s.write("empty.cif", "data_x\n_cell_length_a 2.5\n");
    EXPECT_NE(run({"empty.cif", "1", "1"}).screen.find("no atoms"), std::string::npos);
    // What is no regular file is named, not read: a named pipe would wait for a writer, /dev/zero never end.
    fs::create_directory(s.dir / "dir.cif");
    ASSERT_EQ(mkfifo((s.dir / "pipe.cif").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", s.dir / "zero.cif");
    for (const auto& [name, what] : {std::pair{"dir.cif", "a folder"}, std::pair{"pipe.cif", "a named pipe"},
                                     std::pair{"zero.cif", "a device"}}) {
        const Result r = run({name, "2", "0.5"});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_NE(r.screen.find(std::string("The file ") + name + " is " + what + ", not a regular file"), std::string::npos)
            << r.screen;
        EXPECT_FALSE(fs::exists(s.dir / (std::string(name).substr(0, std::string(name).find('.')) + ".lamr"))) << name;
    }
}

TEST(Lamellor, SeveralObservedStreaks) {
    Scratch s;
    // Two observed streaks simulated from the model, then refined: merged, split into their own files.
    for (auto [h, k] : {std::pair{1, 0}, std::pair{1, 1}}) {
        const std::string name = "s" + std::to_string(h) + std::to_string(k);
        s.write(name + ".lamr", faulted(0.8, "0", "SIMULATION\nSTREAK 1 " + std::to_string(h) + " " + std::to_string(k) +
                                                       " 0 2 0.02\nLOGARITHM\nREPLACE_FILES\n"));
        ASSERT_EQ(run({name + ".lamr"}).status, 0);
    }
    const std::string dat = s.read("s10.dat");
    EXPECT_NE(dat.find("! Title:  Streak: (  1,  0 )  Faulted stacking"), std::string::npos) << dat.substr(0, 200);
    s.write("fit.lamr", faulted(0.75, "21", "LMA\nCORRMAX 50\nMAXFUN 40\nTOL 0.0001\nNPRINT 0\nREPLACE_FILES\nEXPERIMENTAL\n"
                                             "EXPSTREAK 2 1.0 11\ns10.dat 1 0\ns11.dat 1 1\nFFORMAT free\n"));
    Result r = run({"fit.lamr"});
    ASSERT_EQ(r.status, 0) << r.screen;
    ASSERT_TRUE(s.has("fit_1_0_1.prf") && s.has("fit_1_1_2.prf")) << r.screen;
    auto points = [&](const std::string& name) {
        std::istringstream in(s.read(name));
        std::string l;
        int n = 0;
        for (int k = 0; k < 2; ++k) std::getline(in, l);
        std::istringstream head(l);
        head >> n >> n;
        return n;
    };
    // Each streak keeps its own points: none is shared with the next.
    EXPECT_EQ(points("fit_1_0_1.prf"), 101);
    EXPECT_EQ(points("fit_1_1_2.prf"), 101);
}

// The job code is the input's name without its last extension (and without a final "_new"): two jobs
// that differ after the first dot keep their own files, and a missing input leaves no file at all.
TEST(Lamellor, JobCodeKeepsAllButTheLastExtension) {
    const std::pair<const char*, const char*> codes[] = {
        {"fcc2_a0.1.lamr", "fcc2_a0.1"}, {"fcc.lamr", "fcc"},   {"run.d/fcc", "run.d/fcc"}, {"run.d/fcc.lamr", "run.d/fcc"},
        {"ref_new.lamr", "ref"},         {"x_newer.lamr", "x_newer"}, {"plain", "plain"}};
    for (const auto& [file, code] : codes) EXPECT_EQ(Job_Code_Of(file), code) << file;
    Scratch s;
    s.write("hcp_a0.1.lamr", hcp());
    s.write("hcp_a0.2.lamr", hcp());
    ASSERT_EQ(run({"hcp_a0.1.lamr"}).status, 0);
    ASSERT_EQ(run({"hcp_a0.2.lamr"}).status, 0);
    EXPECT_TRUE(s.has("hcp_a0.11.out") && s.has("hcp_a0.11.dat"));
    EXPECT_TRUE(s.has("hcp_a0.21.out") && s.has("hcp_a0.21.dat"));
    EXPECT_FALSE(s.has("hcp_a01.out"));
    const auto before = std::distance(fs::directory_iterator(s.dir), fs::directory_iterator());
    Result missing = run({"nothing.lamr"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.screen.find("The file nothing.lamr doesn't exist"), std::string::npos) << missing.screen;
    EXPECT_EQ(std::distance(fs::directory_iterator(s.dir), fs::directory_iterator()), before);
}

// A refinement that drives a probability past 1 (and its complement below 0) holds them at the edge,
// says so, and writes a refined file that reads back.
TEST(Lamellor, RefinedValuesStayInsideWhatTheReaderAccepts) {
    Scratch s;
    s.write("sim.lamr", faulted(1.0, "0", "SIMULATION\nPOWDER 20 80 0.05 ScaleF 50000 Bckg_Level 20\nREPLACE_FILES\n"));
    ASSERT_EQ(run({"sim.lamr"}, "", 11).status, 0);
    s.write("fit.lamr", faulted(0.9, "21",
                                "LMA\nCORRMAX 50\nMAXFUN 30\nTOL 0.0001\nNPRINT 0\nREPLACE_FILES\nEXPERIMENTAL\n"
                                "FILE sim.dat 50000 0\nFFORMAT free\nBGRCHEB 3\n20 0 0\n0 0 0\n"));
    Result r = run({"fit.lamr"}, "", 23);
    ASSERT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find("alpha0101 was held at the edge of the range the input file accepts"), std::string::npos)
        << r.screen;
    ASSERT_TRUE(s.has("fit_new.lamr"));
    auto st = make_program_state();
    std::ostringstream screen;
    st->screen = &screen;
    ASSERT_TRUE(Read_Stacking_Input(*st, "fit_new.lamr")) << st->reader.err_mess;
    EXPECT_LE(st->model.trans(1, 1).alpha_ij, 1.0f);
    EXPECT_GE(st->model.trans(1, 2).alpha_ij, 0.0f);
}

// A refinement of U toward sharper peaks than V and W allow: U tan^2 + V tan + W would turn negative over
// part of the range, which the reader refuses. The step is shortened, the run says so, and the refined file
// reads back and runs.
TEST(Lamellor, RefinedProfileStaysReal) {
    Scratch s;
    std::string sim = faulted(0.9, "0", "SIMULATION\nPOWDER 20 80 0.02 ScaleF 50000 Bckg_Level 20\nREPLACE_FILES\n");
    sim.replace(sim.find("PSEUDO-VOIGT 0.02 -0.01 0.01"), 28, "PSEUDO-VOIGT 0.00 0.00 0.002");
    s.write("sim.lamr", sim);
    ASSERT_EQ(run({"sim.lamr"}, "", 11).status, 0);
    std::string fit = faulted(0.9, "0",
                              "LMA\nCORRMAX 50\nMAXFUN 30\nTOL 0.0001\nNPRINT 0\nREPLACE_FILES\nEXPERIMENTAL\n"
                              "FILE sim.dat 50000 11\nFFORMAT free\nBGRCHEB 3\n20 0 0\n0 0 0\n");
    fit.replace(fit.find(" 0 0 0 0 0 0\nSTRUCTURAL"), 12, " 21 0 0 0 0 0");
    s.write("fit.lamr", fit);
    Result r = run({"fit.lamr"}, "", 23);
    ASSERT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find("U was held at the edge of the range the input file accepts"), std::string::npos) << r.screen;
    ASSERT_TRUE(s.has("fit_new.lamr"));
    auto st = make_program_state();
    std::ostringstream screen;
    st->screen = &screen;
    ASSERT_TRUE(Read_Stacking_Input(*st, "fit_new.lamr")) << st->reader.err_mess;
    const auto& in = st->model.instrument;
    EXPECT_FLOAT_EQ(in.pv_v, -0.01f);
    // U tan^2 + V tan + W over the pattern's range: real everywhere
    for (double t2 = 20.0; t2 <= 80.0; t2 += 0.05) {
        const double t = std::tan(t2 / 2.0 * 0.017453292519943295);
        EXPECT_GT(in.pv_u * t * t + in.pv_v * t + in.pv_w, 0.0) << t2 << " U " << in.pv_u;
    }
    Result again = run({"fit_new.lamr"}, "", 5);
    EXPECT_EQ(again.status, 0) << again.screen;
    EXPECT_EQ(again.screen.find("complex"), std::string::npos) << again.screen;
}

// A fault-free fcc stacking of Cu layers (every layer shifted by 1/3 2/3), a negligible instrumental
// profile, 2theta 40 to 100 in steps of 0.01.
std::string fcc(const std::string& width, const std::string& scale) {
    return "TITLE\nfcc\nINSTRUMENTAL\nRadiation x-ray\nWavelength 1.5406\n"
           "Pseudo-Voigt 0 0 0.000001 0.0 100000 100000\n 0 0 0 0 0 0\nSTRUCTURAL\n"
           "Cell 2.5 2.5 2.041241 120\n 0 0 0 0\nSymm -3m\nNLAYERS 2\nLwidth " + width + " " + width +
           "\n 0 0\nLAYER 1\nLSYM centrosymmetric\nATOM Cu 1 0 0 0 0.5 1\n 0 0 0 0 0\nLAYER 2 = 1\n"
           "STACKING\nRecursive\ninfinite\nTRANSITIONS\nLT 1 1/3 2/3 1\n 0 0 0 0\nLT 0 2/3 1/3 1\n 0 0 0 0\n"
           "LT 0 1/3 2/3 1\n 0 0 0 0\nLT 1 2/3 1/3 1\n 0 0 0 0\nCALCULATION\nSimulation\n"
           "Powder 40 100 0.01 Bckg_Level 0 ScaleF " + scale + "\nReplace_Files\n";
}

// A fault-free fcc stacking with finite layer widths: the 111 and 222 lines (which hold the 0 0 l rows)
// get a high-angle tail, 200 none, as the DIFFaX routines of the GSAS-II peer give them on the same model
// (tools/stacking_peers/fcc_width_tails.py: share of the line's area 0.205 to 0.995 degrees below and above
// its centroid, which no convention of placing a bin's integral and no step of a one-sided line's maximum
// moves).
TEST(Lamellor, LayerWidthTailsAsThePeerGivesThem) {
    struct Line { double two_theta, below, above; };
    struct Case { int width; Line lines[3]; };
    const Case cases[] = {{500, {{44.33, 11.79, 12.75}, {51.66, 10.11, 10.09}, {97.99, 11.90, 12.88}}},
                          {5000, {{44.33, 0.46, 6.56}, {51.66, 0.52, 0.49}, {97.99, 0.63, 6.52}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Scratch s;
        const std::string w = std::to_string(c.width);
        s.write("fcc.lamr", fcc(w, "20000"));
        ASSERT_EQ(run({"fcc.lamr"}).status, 0);
        const std::vector<double> y = dat_values(s.read("fcc.dat"));
        ASSERT_EQ(y.size(), 6001u);
        const double step = 0.01;
        auto x = [&](std::size_t i) { return 40.0 + step * double(i); };
        // the base level in whole steps from the maximum, as the peer script takes it
        auto mean = [&](long top, long a, long b) {
            double sum = 0;
            for (long m = a; m <= b; ++m) sum += y[std::size_t(top + m)];
            return sum / double(b - a + 1);
        };
        for (const Line& l : c.lines) {
            SCOPED_TRACE(l.two_theta);
            long top = -1;
            for (std::size_t i = 0; i < y.size(); ++i)
                if (std::abs(x(i) - l.two_theta) < 1.5 && (top < 0 || y[i] > y[std::size_t(top)])) top = long(i);
            ASSERT_TRUE(top >= 159 && top + 159 < long(y.size()));
            const double base = std::min(mean(top, -159, -141), mean(top, 141, 159));
            // the sum of the points over [a, b], each by the fraction of its step inside
            auto window = [&](double a, double b, bool moment) {
                double sum = 0;
                for (long i = top - 120; i <= top + 120; ++i) {
                    const double xi = x(std::size_t(i));
                    const double inside = std::clamp(std::min(xi + step / 2, b) - std::max(xi - step / 2, a), 0.0, step) / step;
                    sum += inside * (y[std::size_t(i)] - base) * (moment ? xi : 1.0);
                }
                return sum;
            };
            double centre = x(std::size_t(top));
            for (int pass = 0; pass < 3; ++pass)
                centre = window(centre - 0.995, centre + 0.995, true) / window(centre - 0.995, centre + 0.995, false);
            const double total = window(centre - 0.995, centre + 0.995, false);
            EXPECT_NEAR(100 * window(centre - 0.995, centre - 0.205, false) / total, l.below, 0.2);
            EXPECT_NEAR(100 * window(centre + 0.205, centre + 0.995, false) / total, l.above, 0.2);
        }
    }
}

// Counts beyond the largest whole number (2^31) are simulated, not stuck at it: a hundred times the
// scale gives a hundred times the strongest line.
TEST(Lamellor, SimulatedCountsBeyondTheLargestInteger) {
    Scratch s;
    double top[2] = {0, 0};
    int i = 0;
    for (const char* scale : {"20000", "2000000"}) {
        s.write("big.lamr", fcc("5000", scale));
        ASSERT_EQ(run({"big.lamr"}).status, 0);
        const std::vector<double> y = dat_values(s.read("big.dat"));
        top[i++] = *std::max_element(y.begin(), y.end());
    }
    EXPECT_GT(top[1], 3.0e9);
    EXPECT_NEAR(top[1] / top[0], 100.0, 1.0);
}

// The symmetry test runs at every wavelength, Co K-alpha and Cr K-alpha too (their 45-degree sphere holds
// no hk row of cobalt), and finds the model's Laue class (spglib): hcp's 6/MMM, kept by deformation faults
// equally likely after either layer; fcc's -3M once the two shifts differ in likelihood. The declared
// class is confirmed; layers thinner than the wavelength's sphere reaches along l are tested as well.
TEST(Lamellor, SymmetryTestRunsAtEveryWavelength) {
    Scratch s;
    const std::string hcp_laue = peer::co_hcp_laue, fcc_laue = peer::co_fcc_laue;
    struct Model {
        double stay1, stay2;
        std::string laue;
    };
    const Model models[] = {{0.0, 0.0, hcp_laue}, {0.1, 0.1, hcp_laue}, {0.1, 0.3, fcc_laue}};
    for (const char* lambda : {"1.54", "1.65", "1.70", "1.789", "2.29"}) {
        for (const Model& m : models) {
            SCOPED_TRACE(std::string(lambda) + " " + std::to_string(m.stay1) + " " + std::to_string(m.stay2));
            s.write("co.lamr", cobalt(lambda, m.stay1, m.stay2));
            Result r = run({"co.lamr"});
            ASSERT_EQ(r.status, 0) << r.screen;
            EXPECT_NE(r.screen.find(" => Diffraction point symmetry is " + m.laue + " "), std::string::npos)
                << r.screen;
        }
        s.write("declared.lamr", cobalt(lambda, 0.1, 0.1, hcp_laue));
        Result r = run({"declared.lamr"});
        ASSERT_EQ(r.status, 0) << r.screen;
        EXPECT_NE(r.screen.find(" => The diffraction data fits the point group symmetry " + hcp_laue + "'"),
                  std::string::npos)
            << r.screen;
    }
    // A cell of 7.5 Angstroms on layers 2.0 apart: at 1.54 the sphere reaches two rows along a and b but
    // not l = 1.
    s.write("thin.lamr", cobalt("1.54", 0.1, 0.1, "UNKNOWN", "7.5 7.5 2.0"));
    Result r = run({"thin.lamr"});
    ASSERT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find(" => Diffraction point symmetry is " + hcp_laue + " "), std::string::npos)
        << r.screen;
}

// The peaks of hcp cobalt at each wavelength lie where Bragg's law puts them (numpy): the centroid within
// 0.3 degrees of each peak within 0.004 degrees of its 2theta, the hk0 peaks too, which lie wholly in the
// first bin of their rod, at its left edge.
TEST(Lamellor, CobaltPeaksLieAtTheirBraggAnglesAtEveryWavelength) {
    Scratch s;
    for (const auto& set : peer::co_hcp_peaks) {
        std::ostringstream w;
        w << set.wavelength;
        const std::string lambda = w.str();
        SCOPED_TRACE(lambda);
        s.write("hcp.lamr", cobalt(lambda, 0.0, 0.0));
        ASSERT_EQ(run({"hcp.lamr"}).status, 0);
        const std::vector<double> y = dat_values(s.read("hcp.dat"));
        ASSERT_EQ(y.size(), 5001u);
        for (const auto& p : set.peaks) {
            EXPECT_NEAR(centroid(y, 20.0, 0.02, p.two_theta), p.two_theta, 0.004)
                << p.h << " " << p.k << " " << p.l;
        }
    }
}

// The streak (1 0 l) of hcp cobalt, unbroadened, from l = 0 to 2 in steps of 0.02: each peak's centroid
// (the points within 0.1 of it) lies within 0.002 of its l (numpy's list), at every wavelength; a point
// holding the step that starts at it put them half a step low.
TEST(Lamellor, CobaltStreakPeaksLieAtTheirL) {
    Scratch s;
    for (const auto& set : peer::co_hcp_peaks) {
        std::ostringstream w;
        w << set.wavelength;
        SCOPED_TRACE(w.str());
        std::string text = cobalt(w.str(), 0.0, 0.0);
        const std::string powder = "POWDER 20 120 0.02 ScaleF 1000000\n";
        text.replace(text.find(powder), powder.size(), "STREAK 1 1 0 0 2 0.02\nUNBROADEN\n");
        s.write("streak.lamr", text);
        ASSERT_EQ(run({"streak.lamr"}).status, 0);
        std::istringstream in(s.read("streak.dat"));
        std::string line;
        for (int i = 0; i < 6; ++i) std::getline(in, line);
        std::vector<double> y;
        for (double v; in >> v;) y.push_back(v);
        ASSERT_EQ(y.size(), 101u);
        int peaks = 0;
        for (const auto& p : set.peaks) {
            if (p.h != 1 || p.k != 0 || p.l == 0.0) continue;
            ++peaks;
            double sx = 0, sy = 0;
            for (std::size_t i = 0; i < y.size(); ++i) {
                const double l = 0.02 * double(i);
                if (std::abs(l - p.l) > 0.1) continue;
                sx += l * y[i];
                sy += y[i];
            }
            ASSERT_GT(sy, 0.0) << p.l;
            EXPECT_NEAR(sx / sy, p.l, 0.002) << p.l;
        }
        EXPECT_GE(peaks, 1);
    }
}

// A decimal comma in an atom's Biso is refused with the file and the line, on the terminal and in the
// listing, never read as B 0 and occupancy 5.
TEST(Lamellor, DecimalCommaInAnAtomIsRefused) {
    Scratch s;
    std::string text = cobalt("1.789", 0.1, 0.1);
    text.replace(text.find("ATOM Co 1 0 0 0 0.5 1"), 21, "ATOM Co 1 0 0 0 0,5 1");
    s.write("comma.lamr", text);
    Result r = run({"comma.lamr"});
    EXPECT_EQ(r.status, 1);
    const std::string line = "ERROR reading atomic parameters: positions and Biso must be finite numbers (a decimal "
                             "comma in item 1 (\"0,...\"): write the number with a point) (file comma.lamr, line 16)";
    EXPECT_NE(r.screen.find(line), std::string::npos) << r.screen;
    // the reader stopped before REPLACE_FILES: the numbered listing
    EXPECT_NE(s.read("comma1.out").find(line), std::string::npos) << s.read("comma1.out");
    EXPECT_FALSE(s.has("comma1.dat") || s.has("comma.dat"));
}
