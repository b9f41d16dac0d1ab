// The statistics crvk lists, end to end from control and data files to the listing, over a table of job
// kinds: the listed su against the scatter of the refined values over noisy data sets, the invariance
// of every agreement figure and parameter under a change of the unit of the counts, two copies of a
// pattern against one, and the su of weight fractions. The noise-free patterns come from crvk's
// simulation (Job 2); the references are the scatter of the refined values and the properties
// themselves, never the formula under test. Every noisy data set comes from a fixed seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "crvk_job.hpp"
#include "file_text.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

// A Si (and optionally Al) Cu Ka1 job over 2theta 20..120 by 0.05: npatt patterns of the same points,
// each with its own scale, zero and flat background; a, B and the TCH widths shared. B is coded with
// the multiplier b_mult (a constrained item). Job 2 with nothing refined simulates.
struct Job_Setup {
    int npatt = 1;
    double wdt = 30.0;
    double b_mult = 1.0;
    bool al = false;        // a second phase, Al, with its own scale and cell
    bool al_occ = false;    // that phase as rock-salt AlO with the Al occupation refined (its ATZ moves)
    bool simulate = false;  // Job 2, one cycle, the calculated profile written
    double scale = 1.0;     // the unit of the counts: the start scale and background follow it
    int cycles = 15;
};

std::string code(int c, double mult = 1.0) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", 10.0 * c + mult);
    return b;
}
std::string num(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

std::string Control_File(const Job_Setup& s) {
    const int n = s.npatt;
    auto c = [&](int k, double m = 1.0) { return s.simulate ? std::string("0.00") : code(k, m); };
    // Shared 1..7: a, B, U, V, W, X, Y; pattern p (from 0): scale 8+3p, zero 9+3p, background 10+3p;
    // then Al's scale and cell.
    const int al_scale = 8 + 3 * n, al_cell = 9 + 3 * n;
    const int npar = s.simulate ? 0 : 7 + 3 * n + (s.al ? 2 : 0) + (s.al && s.al_occ ? 1 : 0);
    std::ostringstream o;
    o << "Si statistics job\n";
    o << "NPATT   " << n;
    for (int p = 0; p < n; ++p) o << " 1";
    o << "\nW_PAT ";
    for (int p = 0; p < n; ++p) o << " 1.000";
    o << "\n!Nph Dum Ias Nre Cry Opt Aut\n   " << (s.al ? 2 : 1) << "   0   0   0   0   0   0\n";
    o << "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int\n";
    for (int p = 0; p < n; ++p)
        o << "   " << (s.simulate ? 2 : 0) << "   7  -5   0   0   0   0   0   0   0   0   0   0   0  !-> Patt#: " << p + 1
          << "\n";
    o << "!File names of data(patterns) files\n";
    for (int p = 0; p < n; ++p) o << "si" << p + 1 << ".dat\n";
    o << "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0  -3   0   0\n";
    o << "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n";
    for (int p = 0; p < n; ++p)
        o << "   0   0   1   0   0   0   " << (s.simulate ? 3 : 0) << "  10   0   0   0  !-> Patt#: " << p + 1 << "\n";
    for (int p = 0; p < n; ++p)
        o << "! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# " << p + 1
          << "\n 1.540560 1.540560  0.00000   85.000 " << num("%7.4f", s.wdt)
          << "  0.0000  0.0000  160.00    0.0000  0.0000\n";
    o << "!NCY  Eps  R_at  R_an  R_pr  R_gl\n " << (s.simulate ? 1 : s.cycles) << "  0.05  1.00  1.00  1.00  1.00\n";
    for (int p = 0; p < n; ++p)
        o << "!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: " << p + 1
          << "\n    20.0000   0.050000   120.0000   0.000   0.000\n";
    o << "!\n" << npar << "    !Number of refined parameters\n";
    for (int p = 0; p < n; ++p) {
        o << "!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# " << p + 1 << "\n";
        o << "  " << (s.simulate ? "0.00000" : "0.01000") << " " << c(9 + 3 * p)
          << "  0.00000    0.0  0.00000    0.0 1.540560    0.00   0\n";
        o << "!   Background coefficients/codes  for Pattern#  " << p + 1 << "\n";
        o << "  " << num("%10.4g", (s.simulate ? 100.0 : 95.0) * s.scale)
          << "       0.000       0.000       0.000       0.000       0.000\n";
        o << "  " << c(10 + 3 * p) << "        0.00        0.00        0.00        0.00        0.00\n";
        for (int r = 0; r < 3; ++r)
            o << "       0.000       0.000       0.000       0.000       0.000       0.000\n"
                 "        0.00        0.00        0.00        0.00        0.00        0.00\n";
    }
    auto phase = [&](const char* name, const char* group, const std::string& atom, double atz, double a, int scale_code,
                     std::vector<std::string> width_codes, int cell_code, double start_scale) {
        o << "!-------------------------------------------------------------------------------\n";
        const auto nat = std::count(atom.begin(), atom.end(), '\n') / 2;
        o << name << "\n!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More\n   " << nat << "   0   0   0   0   0   0  "
          << num("%14.4f", atz) << "   0   0\n!Contributions (0/1) of this phase to the patterns\n";
        for (int p = 0; p < n; ++p) o << " 1";
        o << "\n";
        for (int p = 0; p < n; ++p)
            o << "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  " << p + 1
              << "\n   0   7    0      0      0\n! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc\n"
                 "  0.000  0.000  1.000  1.000  0.000  0.000  0.000\n";
        o << group << "                 <--Space group symbol\n";
        o << "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n" << atom;
        for (int p = 0; p < n; ++p) {
            const int sc = scale_code > 0 ? scale_code : 8 + 3 * p;
            o << "!-------> Profile Parameters for Pattern #  " << p + 1 << "\n";
            o << "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model\n";
            o << "  " << num("%.6E", start_scale * s.scale) << "   0.00000   0.00000   0.00000   0.00000   0.00000       0\n";
            o << "  " << c(sc) << "    0.000     0.000     0.000     0.000     0.000\n";
            o << "!       U         V          W           X          Y        GauSiz   LorSiz Size-Model\n";
            if (s.simulate)
                o << "   0.004000  -0.002000   0.003000   0.020000   0.010000   0.000000   0.000000    0\n";
            else
                o << "   0.004500  -0.002000   0.003200   0.018000   0.011000   0.000000   0.000000    0\n";
            for (const auto& w : width_codes) o << "   " << w;
            o << "      0.000      0.000\n";
            o << "!     a          b         c        alpha      beta       gamma      #Cell Info\n";
            o << "   " << num("%.6f", a) << "   " << num("%.6f", a) << "   " << num("%.6f", a)
              << "  90.000000  90.000000  90.000000\n";
            const std::string cc = cell_code > 0 ? c(cell_code) : "0.00";
            o << "   " << cc << "   " << cc << "   " << cc << "    0.00000    0.00000    0.00000\n";
            o << "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L\n"
                 "  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000\n"
                 "     0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00\n";
        }
    };
    const double si_a = s.simulate ? 5.4309 : 5.4315;
    phase("Si", "F d -3 m", "Si     SI      0.12500  0.12500  0.12500  " + num("%.5f", s.simulate ? 0.5 : 0.6) +
                                "   0.04167   0   0   0    0\n                  0.00     0.00     0.00  " +
                                c(2, s.b_mult) + "      0.00\n",
          224.7239, si_a, 0, {c(3), c(4), c(5), c(6), c(7)}, 1, s.simulate ? 0.001 : 0.0011);
    // AlO: Al on 4a at 0.912 of the site (0.019 of the 0.02083 of a full one), O on 4b full.
    const std::string al_atoms =
        s.al_occ ? "Al     AL      0.00000  0.00000  0.00000  0.80000   " + std::string(s.simulate ? "0.01900" : "0.01750") +
                       "   0   0   0    0\n                  0.00     0.00     0.00     0.00  " + c(al_cell + 1) +
                       "\nO      O       0.50000  0.50000  0.50000  0.90000   0.02083   0   0   0    0\n"
                       "                  0.00     0.00     0.00     0.00      0.00\n"
                 : "Al     AL      0.00000  0.00000  0.00000  0.80000   0.02083   0   0   0    0\n"
                   "                  0.00     0.00     0.00     0.00      0.00\n";
    if (s.al)
        phase("Al", "F m -3 m", al_atoms,
              107.926, s.simulate ? 4.0495 : 4.0500, al_scale, {"0.00", "0.00", "0.00", "0.00", "0.00"}, al_cell,
              s.simulate ? 0.004 : 0.0044);
    o << "!  2Th1/TOF1    2Th2/TOF2  Pattern to plot\n      20.000     120.000       1\n";
    return o.str();
}

void Write_Pattern(const fs::path& file, const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& sigma) {
    std::ofstream f(file);
    f << "XYDATA statistics test\n";
    for (int k = 0; k < 5; ++k) f << "! heading\n";
    char b[96];
    for (std::size_t i = 0; i < x.size(); ++i) {
        std::snprintf(b, sizeof b, "%.4f %.8e %.8e\n", x[i], y[i], sigma[i]);
        f << b;
    }
}

int Run(const fs::path& dir, const std::string& code) {
    return Test_Support::Run_Program({CRVK_PROGRAM, code}, (dir / (code + ".screen")).string(),
                                     Test_Support::Program_Input::Closed(), dir.string());
}

// The noise-free pattern of a job: crvk's simulation of its control file, read from the .prf.
struct Truth {
    std::vector<double> x, y;
};
Truth Simulate(const std::string& tag, Job_Setup s) {
    Test_Support::Scratch_Dir dir("refine_su_truth_" + tag);
    s.simulate = true;
    s.npatt = 1;
    std::ofstream(dir.file("sim.pcr")) << Control_File(s);
    std::vector<double> x, y, e;
    for (double t = 20.0; t <= 120.0 + 1e-9; t += 0.05) x.push_back(t), y.push_back(100.0), e.push_back(10.0);
    Write_Pattern(dir.file("si1.dat"), x, y, e);
    EXPECT_EQ(Run(dir.path(), "sim"), 0) << tag;
    Truth t;
    std::istringstream in(Test_Support::File_Text(dir.file("sim.prf")));
    std::string line;
    for (int k = 0; k < 4 && std::getline(in, line); ++k) {
    }
    // Profile lines: 2theta, Yobs, Ycal, ... separated by tabs (reflection lines leave Yobs and Ycal empty).
    while (std::getline(in, line) && t.x.size() < x.size()) {
        std::vector<std::string> f;
        std::istringstream fs_(line);
        for (std::string c; std::getline(fs_, c, '\t');) f.push_back(c);
        if (f.size() < 3 || f[1].find_first_not_of(' ') == std::string::npos ||
            f[2].find_first_not_of(' ') == std::string::npos)
            continue;
        t.x.push_back(std::stod(f[0]));
        t.y.push_back(std::stod(f[2]));
    }
    return t;
}

// Values and su of the refined parameters of one run, by name, and the run's weight fractions.
struct Result {
    int status = -1;
    std::map<std::string, std::pair<double, double>> par;
    std::vector<std::pair<double, double>> fraction; // value, su by phase
    std::vector<std::string> sum;
};

Result Refine(const std::string& tag, const Job_Setup& s, const std::vector<std::vector<double>>& counts,
              const std::vector<double>& x, double unit = 1.0) {
    Test_Support::Scratch_Dir dir("refine_su_" + tag);
    std::ofstream(dir.file("t.pcr")) << Control_File(s);
    for (std::size_t p = 0; p < counts.size(); ++p) {
        std::vector<double> y(counts[p].size()), e(counts[p].size());
        for (std::size_t i = 0; i < y.size(); ++i) {
            y[i] = unit * counts[p][i];
            e[i] = unit * std::sqrt(std::max(counts[p][i], 1.0));
        }
        Write_Pattern(dir.file("si" + std::to_string(p + 1) + ".dat"), x, y, e);
    }
    Result r;
    r.status = Run(dir.path(), "t");
    r.par = crvk_job::Refined(Test_Support::Text_Lines(Test_Support::File_Text(dir.file("t.out"))));
    r.sum = Test_Support::Text_Lines(Test_Support::File_Text(dir.file("t.sum")));
    if (fs::exists(dir.file("t.seq"))) {
        std::istringstream in(Test_Support::File_Text(dir.file("t.seq")));
        std::string line;
        while (std::getline(in, line)) {
            const auto k = line.find("Weight_Fraction:");
            if (k == std::string::npos) continue;
            std::istringstream f(line.substr(k + 16));
            double v = 0, su = 0;
            f >> v >> su;
            r.fraction.emplace_back(v, su);
        }
    }
    return r;
}

std::vector<double> Poisson(const std::vector<double>& mean, unsigned seed) {
    std::mt19937_64 g(seed);
    std::vector<double> y(mean.size());
    for (std::size_t i = 0; i < mean.size(); ++i) y[i] = double(std::poisson_distribution<long>(mean[i])(g));
    return y;
}

double Sd(const std::vector<double>& v) {
    double m = 0;
    for (double a : v) m += a;
    m /= double(v.size());
    double s = 0;
    for (double a : v) s += (a - m) * (a - m);
    return std::sqrt(s / double(v.size() - 1));
}

// (a) The listed su of the shared items (and a derived one: a weight fraction) against the scatter of
// the refined values over 100 noisy data sets, for a sparse pattern (narrow windows), wide windows, two
// and three patterns, a constrained item (B coded with multiplier 0.5), two phases, and two phases where
// the second's ATZ follows a refined occupation (which the data tie to its scale: the fraction's su
// must take their covariance).
TEST(SuStatistics, ListedSuMatchesTheScatterOfRefinedValues) {
    struct Kind {
        const char* name;
        Job_Setup setup;
        std::vector<std::string> items;
        bool fraction;
    };
    const std::vector<Kind> kinds = {
        {"narrow", {1, 4.0}, {"Cell_A_ph1_pat1", "Biso_Si_ph1", "Scale_ph1_pat1"}, false},
        {"wide", {1, 40.0}, {"Cell_A_ph1_pat1", "Biso_Si_ph1", "Scale_ph1_pat1"}, false},
        {"two", {2, 20.0}, {"Cell_A_ph1_pat1", "Biso_Si_ph1", "Scale_ph1_pat1"}, false},
        {"three", {3, 20.0}, {"Cell_A_ph1_pat1", "Biso_Si_ph1"}, false},
        {"constrained", {1, 20.0, 0.5}, {"Biso_Si_ph1"}, false},
        {"phases", {1, 20.0, 1.0, true}, {"Scale_ph2_pat1"}, true},
        {"occupation", {1, 20.0, 1.0, true, true}, {"Scale_ph2_pat1", "Occ_Al_ph2"}, true},
    };
    constexpr int Sets = 100;
    for (const Kind& k : kinds) {
        const Truth t = Simulate(k.name, k.setup);
        ASSERT_GT(t.y.size(), 1000u) << k.name;
        std::vector<std::future<Result>> runs;
        for (int s = 0; s < Sets; ++s)
            runs.push_back(std::async(std::launch::async, [&, s] {
                std::vector<std::vector<double>> counts;
                for (int p = 0; p < k.setup.npatt; ++p) counts.push_back(Poisson(t.y, 7919u * unsigned(s) + 101u * unsigned(p) + 1u));
                return Refine(std::string(k.name) + "_" + std::to_string(s), k.setup, counts, t.x);
            }));
        std::map<std::string, std::vector<double>> value, su;
        for (auto& f : runs) {
            const Result r = f.get();
            ASSERT_EQ(r.status, 0) << k.name;
            for (const auto& item : k.items) {
                ASSERT_TRUE(r.par.count(item)) << k.name << " " << item;
                value[item].push_back(r.par.at(item).first);
                su[item].push_back(r.par.at(item).second);
            }
            if (k.fraction) {
                ASSERT_EQ(r.fraction.size(), 2u) << k.name;
                value["fraction"].push_back(r.fraction[0].first);
                su["fraction"].push_back(r.fraction[0].second);
            }
        }
        for (const auto& [item, v] : value) {
            double mean_su = 0;
            for (double a : su[item]) mean_su += a;
            mean_su /= double(su[item].size());
            const double ratio = mean_su / Sd(v);
            EXPECT_NEAR(ratio, 1.0, 0.2) << k.name << " " << item << ": su " << mean_su << " scatter " << Sd(v);
        }
    }
}

// (b) Counts and their sigma in another unit: every pattern R factor and chi2, and every parameter with
// its su, stay as they are; the scale and the background follow the unit.
TEST(SuStatistics, FiguresDoNotDependOnTheUnitOfTheCounts) {
    const Job_Setup base{1, 20.0};
    const Truth t = Simulate("unit", base);
    const std::vector<std::vector<double>> counts{Poisson(t.y, 4242u)};
    auto figures = [](const std::vector<std::string>& sum) {
        // The numbers of the R-factor lines of the last listing (all points and Bragg points).
        std::vector<double> f;
        for (const auto& l : sum) {
            if (l.rfind(" => Rp:", 0) != 0) continue;
            std::istringstream s(l);
            std::string w;
            while (s >> w)
                if (!w.empty() && (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-')) f.push_back(std::stod(w));
        }
        return f;
    };
    const Result one = Refine("unit_1", base, counts, t.x, 1.0);
    ASSERT_EQ(one.status, 0);
    const std::vector<double> f1 = figures(one.sum);
    ASSERT_FALSE(f1.empty());
    for (double unit : {1.0e-5, 1.0e-2, 1.0e3}) {
        Job_Setup s = base;
        s.scale = unit;
        const Result r = Refine("unit_" + std::to_string(unit), s, counts, t.x, unit);
        ASSERT_EQ(r.status, 0) << unit;
        EXPECT_EQ(figures(r.sum).size(), f1.size()) << unit;
        for (std::size_t i = 0; i < std::min(f1.size(), figures(r.sum).size()); ++i)
            EXPECT_NEAR(figures(r.sum)[i], f1[i], 2e-3 * std::fabs(f1[i]) + 1e-3) << unit << " figure " << i;
        for (const auto& [name, vs] : one.par) {
            ASSERT_TRUE(r.par.count(name)) << name;
            const bool follows = name.rfind("Scale_", 0) == 0 || name.rfind("Bck_", 0) == 0;
            const double f = follows ? unit : 1.0;
            const auto& [v, su] = r.par.at(name);
            EXPECT_NEAR(v, f * vs.first, 1e-3 * std::fabs(f * vs.second) + 1e-4 * std::fabs(f * vs.first)) << unit << " " << name;
            EXPECT_NEAR(su, f * vs.second, 1e-3 * std::fabs(f * vs.second)) << unit << " " << name;
        }
    }
}

// (c) The same pattern given twice carries twice the information: the shared items' su are 1/sqrt(2)
// of those of the pattern alone.
TEST(SuStatistics, TwoCopiesOfAPatternGiveSuOverRootTwo) {
    const Truth t = Simulate("copies", Job_Setup{1, 20.0});
    const std::vector<double> y = Poisson(t.y, 2024u);
    const Result one = Refine("copies_1", Job_Setup{1, 20.0}, {y}, t.x);
    const Result two = Refine("copies_2", Job_Setup{2, 20.0}, {y, y}, t.x);
    ASSERT_EQ(one.status, 0);
    ASSERT_EQ(two.status, 0);
    for (const char* item : {"Cell_A_ph1_pat1", "Biso_Si_ph1", "U-Cagl_ph1_pat1", "Y-cos_ph1_pat1"}) {
        ASSERT_TRUE(one.par.count(item) && two.par.count(item)) << item;
        EXPECT_NEAR(two.par.at(item).first, one.par.at(item).first, 1e-3 * one.par.at(item).second) << item;
        EXPECT_NEAR(two.par.at(item).second / one.par.at(item).second, 1.0 / std::sqrt(2.0), 0.01) << item;
    }
}

// (d) Two phases: the fractions add up to 100 and so have one su; a single phase has su 0.
TEST(SuStatistics, WeightFractionsOfTwoPhasesShareTheirSuAndOnePhaseHasNone) {
    const Job_Setup two{1, 20.0, 1.0, true};
    const Truth t = Simulate("fractions", two);
    const std::vector<double> y = Poisson(t.y, 77u);
    const Result r = Refine("fractions", two, {y}, t.x);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.fraction.size(), 2u);
    EXPECT_NEAR(r.fraction[0].first + r.fraction[1].first, 100.0, 1e-3);
    EXPECT_GT(r.fraction[0].second, 0.0);
    EXPECT_NEAR(r.fraction[0].second, r.fraction[1].second, 1e-4 * r.fraction[0].second);
    const Job_Setup one{1, 20.0};
    const Truth t1 = Simulate("fraction_one", one);
    const Result s = Refine("fraction_one", one, {Poisson(t1.y, 78u)}, t1.x);
    ASSERT_EQ(s.status, 0);
    ASSERT_EQ(s.fraction.size(), 1u);
    EXPECT_NEAR(s.fraction[0].first, 100.0, 1e-4);
    EXPECT_EQ(s.fraction[0].second, 0.0);
}

} // namespace
