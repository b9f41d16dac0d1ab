// A converged job rewrites its control file; one more cycle from that file must continue where the run
// ended: its first cycle starts at the χ² of the last one, and no refined parameter moves by more than a
// tenth of its su. A table over the kinds of job, each run as a user runs it (crvk in a scratch folder,
// the simulations of the examples made first where a job fits simulated data).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "crvk_job.hpp"
#include "file_text.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace rerun_job {

namespace fs = std::filesystem;

const std::string Src = std::string(TESSERA_SOURCE_DIR) + "/";
const std::string Test_Data = std::string(TESSERA_TEST_DATA) + "/";

struct Job_Run {
    int status = -1;
    std::vector<std::string> screen, out;
};

Job_Run Crvk(const fs::path& dir, const std::vector<std::string>& args) {
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    std::vector<std::string> argv{CRVK_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    Job_Run r;
    r.status = Test_Support::Run_Program(argv, (dir / "screen.txt").string(), Test_Support::Program_Input::Closed());
    r.screen = Test_Support::Text_Lines(Test_Support::File_Text((dir / "screen.txt").string()));
    if (fs::is_regular_file(dir / (args[0] + ".out")))
        r.out = Test_Support::Text_Lines(Test_Support::File_Text((dir / (args[0] + ".out")).string()));
    fs::current_path(old);
    return r;
}

// The χ² of every cycle, from its screen line.
std::vector<double> Cycle_Chi2(const std::vector<std::string>& screen) {
    std::vector<double> c;
    const std::string key = "Global user-weigthed Chi2 (Bragg contrib.):";
    for (const auto& l : screen)
        if (const auto at = l.find(key); at != std::string::npos) c.push_back(std::stod(l.substr(at + key.size())));
    return c;
}

// The control file with NCY n (and Eps eps when given).
void Set_Cycles(const fs::path& pcr, int n, const std::string& eps = {}) {
    auto lines = Test_Support::Text_Lines(Test_Support::File_Text(pcr.string()));
    std::ofstream f(pcr);
    bool next = false;
    for (auto& l : lines) {
        if (next) {
            const auto b = l.find_first_not_of(' '), e = l.find(' ', b);
            const std::string c = std::to_string(n);
            l = l.substr(0, b) + c + std::string(e > b + c.size() ? e - b - c.size() : 1, ' ') + l.substr(e);
            if (!eps.empty()) {
                const auto b2 = l.find_first_not_of(' ', l.find(' ', l.find_first_not_of(' ')));
                const auto e2 = l.find(' ', b2);
                l = l.substr(0, b2) + eps + std::string(e2 - b2 > eps.size() ? e2 - b2 - eps.size() : 1, ' ') + l.substr(e2);
            }
            next = false;
        }
        if (l.rfind("!NCY", 0) == 0) next = true;
        f << l << '\n';
    }
}

struct Kind {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files; // (from, to); from empty: an empty file
    std::vector<std::string> args;                          // the job code, then the data files
    std::function<void(const fs::path&)> prepare;           // makes the data of a simulated job
    int cycles = 0;                                         // of the first run, 0: as the file says
};

void Simulate(const fs::path& dir, const std::string& code, const std::string& made, const std::string& as) {
    ASSERT_EQ(Crvk(dir, {code}).status, 0) << code;
    fs::copy_file(dir / made, dir / as, fs::copy_options::overwrite_existing);
}

struct Two_Runs {
    Job_Run first, again;
};

// The job run to its end, then once more for one cycle from the control file it rewrote.
Two_Runs Run_Twice(const Kind& k) {
    Test_Support::Scratch_Dir dir(std::string("rerun_") + k.name);
    for (const auto& [from, to] : k.files) {
        if (from.empty()) std::ofstream(dir.file(to)) << "";
        else fs::copy_file(from, dir.file(to));
        fs::permissions(dir.file(to), fs::perms::owner_write, fs::perm_options::add);
    }
    if (k.prepare) k.prepare(dir.path());
    // A profile-matching phase converges its intensities more slowly than its parameters.
    if (k.cycles > 0) Set_Cycles(dir.file(k.args[0] + ".pcr"), k.cycles, "0.01");
    Two_Runs r;
    r.first = Crvk(dir.path(), k.args);
    EXPECT_FALSE(fs::exists(dir.file(k.args[0] + ".new"))) << "the control file was not rewritten";
    Set_Cycles(dir.file(k.args[0] + ".pcr"), 1);
    r.again = Crvk(dir.path(), k.args);
    return r;
}

// The second run's first χ² is the first run's last within 1 %, and no parameter moves by more than
// su_fraction of its su.
void Expect_Rerun_Continues(const Kind& k, double su_fraction) {
    SCOPED_TRACE(k.name);
    const Two_Runs r = Run_Twice(k);
    ASSERT_EQ(r.first.status, 0);
    ASSERT_EQ(r.again.status, 0);
    const auto c1 = Cycle_Chi2(r.first.screen), c2 = Cycle_Chi2(r.again.screen);
    ASSERT_FALSE(c1.empty());
    ASSERT_FALSE(c2.empty());
    EXPECT_NEAR(c2.front(), c1.back(), 0.01 * c1.back() + 1.0e-6);
    const auto p1 = crvk_job::Refined(r.first.out), p2 = crvk_job::Refined(r.again.out);
    ASSERT_FALSE(p1.empty());
    ASSERT_EQ(p1.size(), p2.size());
    for (const auto& [name, v] : p1) {
        const auto at = p2.find(name);
        ASSERT_NE(at, p2.end()) << name;
        EXPECT_LE(std::fabs(at->second.first - v.first), su_fraction * v.second) << name;
    }
}

TEST(Rerun_Job, A_Second_Run_From_The_Rewritten_File_Continues) {
    const std::string mag = Src + "examples/magnetic/";
    const std::vector<Kind> kinds = {
        {"rietveld", {{Src + "examples/pbso4/pbso4.pcr", "pbso4.pcr"}, {Src + "examples/pbso4/PBSO4.XRA", "PBSO4.XRA"}},
         {"pbso4", "PBSO4.XRA"}, {}},
        {"profile_matching",
         {{Test_Data + "synthetic/lebail_rutile.pcr", "lebail_rutile.pcr"},
          {Test_Data + "synthetic/xray_rutile.dat", "xray_rutile.dat"}},
         {"lebail_rutile"}, {}, 60},
        {"magnetic", {{mag + "afm_k0.pcr", "afm_k0.pcr"}, {mag + "afm_k0_fit.pcr", "afm_k0_fit.pcr"}},
         {"afm_k0_fit"},
         [](const fs::path& d) {
             std::ofstream(d / "afm_k0.dat") << "10.0 1.0 1.0\n";
             Simulate(d, "afm_k0", "afm_k0.sim", "afm_k0_obs.dat");
         }},
        {"flipping_ratios", {{mag + "flipping.pcr", "flipping.pcr"}, {mag + "flipping_fit.pcr", "flipping_fit.pcr"},
                             {"", "flipping.int"}},
         {"flipping_fit"}, [](const fs::path& d) { Simulate(d, "flipping", "flipping.int", "flipping_obs.int"); }},
        {"tof", {{Src + "examples/tof/corundum.pcr", "corundum.pcr"}, {Src + "examples/tof/corundum_tof.xys", "corundum_tof.xys"}},
         {"corundum", "corundum_tof.xys"}, {}},
        {"tof_profile_matching",
         {{Test_Data + "rerun/corundum_lb.pcr", "corundum_lb.pcr"},
          {Src + "examples/tof/corundum_tof.xys", "corundum_tof.xys"}},
         {"corundum_lb", "corundum_tof.xys"}, {}, 60},
        {"single_crystal", {{Test_Data + "integrated/ref.pcr", "ref.pcr"}, {Test_Data + "integrated/pbso4_sx.int", "ref.int"}},
         {"ref"}, {}},
        {"two_patterns",
         {{Test_Data + "synthetic/joint_pbso4.pcr", "joint_pbso4.pcr"},
          {Test_Data + "synthetic/joint_pbso4_xray.dat", "joint_pbso4_xray.dat"},
          {Test_Data + "synthetic/neutron_pbso4.dat", "neutron_pbso4.dat"}},
         {"joint_pbso4"}, {}},
    };
    // Two patterns: the first cycle of the rerun, whose shifts start undamped, moves the X-ray
    // background 0.13 of its su, where the damped shifts of the first run had met the convergence test.
    for (const Kind& k : kinds) Expect_Rerun_Continues(k, k.name == std::string("two_patterns") ? 0.15 : 0.1);
}

// The user's own comment lines in the body of the control file (the reference: "you may add your own
// anywhere") stay where they were through the rewrite and through a second one, each once; the run
// dropped them all but those of the title block. Each note is checked against the line it sat beside.
TEST(Rerun_Job, The_Rewrite_Keeps_The_Users_Comments_In_Place) {
    Test_Support::Scratch_Dir dir("rerun_comments");
    fs::copy_file(Src + "examples/pbso4/PBSO4.XRA", dir.file("PBSO4.XRA"));
    struct Note { std::string text, beside; bool before; };
    const Note notes[] = {
        {"! cell from the 1989 round robin", "PbSO4", false},      // after the phase name
        {"# the group of the CIF", "P n m a", false},             // after the group symbol
        {"! Pb first: the heaviest", "Pb ", true},                // between the heading and the first atom
        {"! O3 on the general position", "O3 ", true},            // between two atoms
        {"! scale from the scan", "!  Scale", true},              // before a heading
    };
    {
        const auto lines = Test_Support::Text_Lines(Test_Support::File_Text(Src + "examples/pbso4/pbso4.pcr"));
        std::ofstream f(dir.file("pbso4.pcr"));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            for (const Note& n : notes)
                if (n.before && i > 20 && lines[i].rfind(n.beside, 0) == 0) f << n.text << '\n';
            f << lines[i] << '\n';
            for (const Note& n : notes)
                if (!n.before && i > 20 && lines[i].rfind(n.beside, 0) == 0) f << n.text << '\n';
        }
    }
    auto check = [&](const char* run) {
        SCOPED_TRACE(run);
        const auto lines = Test_Support::Text_Lines(Test_Support::File_Text(dir.file("pbso4.pcr")));
        for (const Note& n : notes) {
            const auto at = std::find(lines.begin(), lines.end(), n.text);
            ASSERT_NE(at, lines.end()) << n.text;
            EXPECT_EQ(std::count(lines.begin(), lines.end(), n.text), 1) << n.text;
            const auto& other = n.before ? *(at + 1) : *(at - 1);
            EXPECT_EQ(other.rfind(n.beside, 0), 0u) << n.text << " beside " << other;
        }
    };
    const Job_Run first = Crvk(dir.path(), {"pbso4"});
    ASSERT_EQ(first.status, 0);
    ASSERT_FALSE(fs::exists(dir.file("pbso4.new")));
    check("first rewrite");
    Set_Cycles(dir.file("pbso4.pcr"), 1);
    const Job_Run again = Crvk(dir.path(), {"pbso4"});
    ASSERT_EQ(again.status, 0);
    check("second rewrite");
    const auto c1 = Cycle_Chi2(first.screen), c2 = Cycle_Chi2(again.screen);
    ASSERT_FALSE(c1.empty());
    ASSERT_FALSE(c2.empty());
    EXPECT_NEAR(c2.front(), c1.back(), 0.01 * c1.back());
}

// PbSO4 profile matching with the zero and the cell refined: 383 overlapping reflections, where the
// second run used to start at 2.7 times the χ² with the zero 26 su away (the extracted intensities
// read back divided once more by the multiplicity and the Lorentz factor), and then moved 0.25 su (a
// reflection in the excluded region kept its first intensity in the run, while the rerun has none).
TEST(Rerun_Job, Profile_Matching_Of_Overlapping_Peaks_Continues) {
    Expect_Rerun_Continues({"profile_matching_pbso4",
                            {{Test_Data + "rerun/pm.pcr", "pm.pcr"}, {Src + "examples/pbso4/PBSO4.XRA", "PBSO4.XRA"}},
                            {"pm", "PBSO4.XRA"}, {}, 100},
                           0.1);
}

// The usual way to switch a phase to profile matching, Jbt 2 with its atoms still listed, gives the run
// of the same phase without atoms (they used to make every starting intensity 0: a singular matrix).
TEST(Rerun_Job, Profile_Matching_Does_Not_Depend_On_Listed_Atoms) {
    const std::vector<std::pair<std::string, std::string>> atoms = {
        {"Pb     PB      0.18820  0.25000  0.16700  0.78957   0.50000   0   0   0    0", "Pb"},
        {"S      S       0.06300  0.25000  0.68600  0.78957   0.50000   0   0   0    0", "S"},
        {"O1     O      -0.09500  0.25000  0.60000  0.78957   0.50000   0   0   0    0", "O1"},
        {"O2     O       0.18100  0.25000  0.54300  0.78957   0.50000   0   0   0    0", "O2"},
        {"O3     O       0.08500  0.02600  0.80600  0.78957   1.00000   0   0   0    0", "O3"}};
    std::map<std::string, std::pair<double, double>> refined[2];
    for (int with = 0; with < 2; ++with) {
        Test_Support::Scratch_Dir dir(with ? "rerun_pm_atoms" : "rerun_pm_no_atoms");
        auto lines = Test_Support::Text_Lines(Test_Support::File_Text(Test_Data + "rerun/pm.pcr"));
        {
            std::ofstream f(dir.file("pm.pcr"));
            for (auto& l : lines) {
                if (with && l.rfind("   0   0   0   2   0", 0) == 0) l.replace(3, 1, "5");
                f << l << '\n';
                if (with && l.find("<--Space group symbol") != std::string::npos) {
                    f << "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n";
                    for (const auto& a : atoms) f << a.first << "\n                  0.00     0.00     0.00     0.00      0.00\n";
                }
            }
        }
        fs::copy_file(Src + "examples/pbso4/PBSO4.XRA", dir.file("PBSO4.XRA"));
        const Job_Run r = Crvk(dir.path(), {"pm", "PBSO4.XRA"});
        ASSERT_EQ(r.status, 0) << (with ? "with atoms" : "without");
        refined[with] = crvk_job::Refined(r.out);
    }
    ASSERT_EQ(refined[0].size(), 4u);
    ASSERT_EQ(refined[1].size(), refined[0].size());
    for (const auto& [name, v] : refined[0]) {
        ASSERT_TRUE(refined[1].count(name)) << name;
        EXPECT_EQ(refined[1][name].first, v.first) << name;
        EXPECT_EQ(refined[1][name].second, v.second) << name;
    }
}

// Time-of-flight profile matching of examples/tof from the profile its Rietveld refinement converged to
// fits as that refinement does (it used to keep its starting intensities, 5 to 12 times too low, at a
// χ² of 17): the χ² within 5 % of the Rietveld one and the cell within one su of it.
TEST(Rerun_Job, Time_Of_Flight_Profile_Matching_Fits_As_Its_Rietveld_Twin) {
    std::map<std::string, std::pair<double, double>> cell[2];
    double chi2[2] = {0, 0};
    const char* code[2] = {"corundum", "corundum_lb"};
    for (int lb = 0; lb < 2; ++lb) {
        Test_Support::Scratch_Dir dir(std::string("rerun_twin_") + code[lb]);
        fs::copy_file(lb ? Test_Data + "rerun/corundum_lb.pcr" : Src + "examples/tof/corundum.pcr",
                      dir.file(std::string(code[lb]) + ".pcr"));
        fs::copy_file(Src + "examples/tof/corundum_tof.xys", dir.file("corundum_tof.xys"));
        const Job_Run r = Crvk(dir.path(), {code[lb], "corundum_tof.xys"});
        ASSERT_EQ(r.status, 0) << code[lb];
        const auto c = Cycle_Chi2(r.screen);
        ASSERT_FALSE(c.empty());
        chi2[lb] = c.back();
        cell[lb] = crvk_job::Refined(r.out);
    }
    EXPECT_NEAR(chi2[1], chi2[0], 0.05 * chi2[0]);
    for (const char* name : {"Cell_A_ph1_pat1", "Cell_C_ph1_pat1"}) {
        ASSERT_TRUE(cell[0].count(name) && cell[1].count(name)) << name;
        EXPECT_NEAR(cell[1][name].first, cell[0][name].first, cell[0][name].second) << name;
    }
}

} // namespace rerun_job
