// Single-crystal jobs through crvk, as a new user would run them: a simulation (Cry 4) writes the
// integrated intensities of PbSO4 as an .int file; a refinement of noisy intensities made from that
// file (tools/integrated/noisy_int.py, committed as pbso4_sx.int) starts from displaced positions,
// displacement parameters, scale and extinction and comes back to the simulated model within 2 su;
// the same intensities beside the PbSO4 powder pattern refine in one job that lists both.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crvk_job.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::File_Text;
using Test_Support::Text_Lines;

const std::string Data = std::string(TESSERA_TEST_DATA) + "/integrated/";

struct Job : crvk_job::Job {
    Job(const std::string& tag, const std::string& code, const std::vector<std::pair<std::string, std::string>>& files)
        : crvk_job::Job("integrated_" + tag, code, files, Data) {}
};
using crvk_job::Refined;

TEST(Integrated_Job, Simulation_Writes_A_Readable_Int_File) {
    // The control-file reader asks for the data file of the pattern even in a simulation.
    Job j("sim", "sim", {{"sim.pcr", "sim.pcr"}, {"", "sim.int"}});
    ASSERT_EQ(j.status, 0);
    const auto lines = Text_Lines(File_Text(j.dir.file("sim.int")));
    ASSERT_GT(lines.size(), 1000u);
    EXPECT_EQ(lines[1], "(3i4,2f13.4,i3,4f8.4)");
    EXPECT_EQ(lines[3], "  0.7107       0       0");
    // Every data line holds the simulated value, the pseudo-sigma 0.1 and code 1.
    for (std::size_t i = 5; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].substr(25, 16), "       0.1000  1") << lines[i];
        EXPECT_GT(std::stod(lines[i].substr(12, 13)), 0.0) << lines[i];
    }
    // The final listing of a simulation reports zero agreement factors (observations are the values).
    bool factors = false;
    for (const auto& l : j.out)
        if (l == " =>    RF2 -factor :   0.00    ") factors = true;
    EXPECT_TRUE(factors);
}

TEST(Integrated_Job, Refinement_Returns_To_The_Simulated_Model) {
    Job j("ref", "ref", {{"ref.pcr", "ref.pcr"}, {"pbso4_sx.int", "ref.int"}});
    ASSERT_EQ(j.status, 0);
    const auto r = Refined(j.out);
    // The model of sim.pcr.
    const std::map<std::string, double> truth = {
        {"Scale1_ph1_pat1", 1.0}, {"Ext1_ph1_pat1", 0.01}, {"X_Pb_ph1", 0.1882}, {"Z_Pb_ph1", 0.167},
        {"X_S_ph1", 0.063},       {"Z_S_ph1", 0.686},      {"X_O3_ph1", 0.085},  {"Y_O3_ph1", 0.026},
        {"Z_O3_ph1", 0.806},      {"Biso_Pb_ph1", 0.78957}, {"Biso_S_ph1", 0.78957}, {"Biso_O1_ph1", 0.78957}};
    for (const auto& [name, value] : truth) {
        const auto it = r.find(name);
        ASSERT_NE(it, r.end()) << name;
        EXPECT_LE(std::fabs(it->second.first - value), 2.0 * it->second.second + 1.0e-6) << name;
    }
    bool converged = false;
    for (const auto& l : j.screen)
        if (l.find("Convergence reached") != std::string::npos) converged = true;
    EXPECT_TRUE(converged);
}

// Pb and S started at random in the refined cell, the oxygens fixed: the annealing finds both heavy atoms
// at positions equivalent to the refined ones and keeps the best configuration as anneal.so1.
TEST(Integrated_Job, Annealing_Finds_The_Heavy_Atoms) {
    Job j("anneal", "anneal", {{"anneal.pcr", "anneal.pcr"}, {"pbso4_sx.int", "anneal.int"}});
    ASSERT_EQ(j.status, 0);
    ASSERT_TRUE(fs::exists(j.dir.file("anneal.anl")));
    ASSERT_TRUE(fs::exists(j.dir.file("anneal.cfg")));
    const auto so1 = Text_Lines(File_Text(j.dir.file("anneal.so1")));
    // The images of a 4c site (x, 1/4, z) of P n m a that keep y = 1/4: (x, z) and (x + 1/2, 1/2 - z).
    const double a = 8.48, c = 6.958;
    auto distance = [&](double x, double z, double x0, double z0) {
        double best = 1e9;
        for (const auto& [u, w] : {std::pair{x0, z0}, std::pair{x0 + 0.5, 0.5 - z0}}) {
            const double dx = std::remainder(x - u, 1.0) * a, dz = std::remainder(z - w, 1.0) * c;
            best = std::min(best, std::hypot(dx, dz));
        }
        return best;
    };
    const std::map<std::string, std::pair<double, double>> refined = {{"Pb", {0.1882, 0.167}}, {"S", {0.063, 0.686}}};
    int found = 0;
    double cost = 1e9;
    for (const auto& l : so1) {
        if (l.rfind("!  Data for PHASE number:", 0) == 0) cost = std::stod(l.substr(l.rfind(':') + 1));
        const std::string label = l.substr(0, l.find(' '));
        const auto it = refined.find(label);
        if (it == refined.end() || l.size() < 40) continue;
        const double x = std::stod(l.substr(15, 9)), z = std::stod(l.substr(33, 9));
        EXPECT_LT(distance(x, z, it->second.first, it->second.second), 0.1) << l;
        ++found;
    }
    EXPECT_EQ(found, 2);
    EXPECT_LT(cost, 3.0);
}

TEST(Integrated_Job, Single_Crystal_Beside_A_Powder_Pattern) {
    Job j("joint", "joint",
          {{"joint.pcr", "joint.pcr"},
           {"pbso4_sx.int", "sx.int"},
           {std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/PBSO4.XRA", "PBSO4.XRA"}});
    ASSERT_EQ(j.status, 0);
    // The last cycle's report holds the powder agreement of pattern 1 and the integrated one of 2.
    int last_rf2 = -1, last_bragg = -1, last_pattern2 = -1;
    for (int i = 0; i < int(j.screen.size()); ++i) {
        if (j.screen[std::size_t(i)].find("RF2 -factor") != std::string::npos) last_rf2 = i;
        if (j.screen[std::size_t(i)].find("Bragg R-factor") != std::string::npos) last_bragg = i;
        if (j.screen[std::size_t(i)].find("---------> Pattern#  2") != std::string::npos) last_pattern2 = i;
    }
    ASSERT_GT(last_rf2, last_pattern2);
    ASSERT_LT(last_bragg, last_pattern2);
    const std::string& rf2 = j.screen[std::size_t(last_rf2)];
    EXPECT_LT(std::stod(rf2.substr(rf2.find(':') + 1)), 5.0) << rf2;
    bool both = false;
    for (const auto& l : j.out)
        if (l.find("R-Factors and Chi2 for Integrated Intensity Pattern #  2") != std::string::npos) both = true;
    EXPECT_TRUE(both);
}

// The blocks of <code>_bad_refl.hkl: per block, the indices of its reflections.
std::vector<std::vector<std::string>> Bad_Reflection_Blocks(const std::string& path) {
    std::vector<std::vector<std::string>> blocks;
    for (const auto& l : Text_Lines(File_Text(path))) {
        if (l.rfind("  LIST OF REFLECTIONS", 0) == 0) blocks.emplace_back();
        else if (!blocks.empty() && l.size() > 16 && l.find("=>") == std::string::npos && l.find("---") == std::string::npos &&
                 l.find("h   k   l") == std::string::npos)
            blocks.back().push_back(l.substr(0, 16));
    }
    return blocks;
}

// A second phase beside the first (its own reflections, nothing refined) leaves the first phase's list of
// badly fitted reflections as the job without it writes it: its own block, measured against its own largest
// Dif/sig, and the second phase's block after it. Single-crystal data, the copy fitting worse (B 1.2), and a
// Laue pattern, the copy holding no observed reflection.
TEST(Integrated_Job, Each_Phase_Keeps_Its_Own_Badly_Fitted_Reflections) {
    const std::string laue = std::string(TESSERA_TEST_DATA) + "/laue/";
    struct Case {
        const char* tag;
        std::string dir, code, one, two, data, data_as;
    } cases[] = {
        {"sx", Data, "ref", "ref.pcr", "ref_two_phases.pcr", "pbso4_sx.int", "ref.int"},
        {"laue", laue, "laue", "laue.pcr", "laue_two_phases.pcr", "laue_pbso4.hkl", "laue_pbso4.hkl"},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> extra;
        if (c.code == "laue") extra = {{"", "laue.int"}};
        auto files = [&](const std::string& pcr) {
            std::vector<std::pair<std::string, std::string>> f{{pcr, c.code + ".pcr"}, {c.data, c.data_as}};
            f.insert(f.end(), extra.begin(), extra.end());
            return f;
        };
        crvk_job::Job one(std::string("bad_one_") + c.tag, c.code, files(c.one), c.dir);
        crvk_job::Job two(std::string("bad_two_") + c.tag, c.code, files(c.two), c.dir);
        ASSERT_EQ(one.status, 0) << c.tag;
        ASSERT_EQ(two.status, 0) << c.tag;
        const auto alone = Bad_Reflection_Blocks(one.dir.file(c.code + "_bad_refl.hkl"));
        const auto beside = Bad_Reflection_Blocks(two.dir.file(c.code + "_bad_refl.hkl"));
        ASSERT_EQ(alone.size(), 1u) << c.tag;
        ASSERT_EQ(beside.size(), 2u) << c.tag;
        EXPECT_GT(alone[0].size(), 10u) << c.tag;
        // The second phase moves the refined values a little, so a reflection at the threshold may go
        // either way; the list measured against the other phase's largest Dif/sig lost most of them.
        std::vector<std::string> a = alone[0], b = beside[0], differ;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(differ));
        EXPECT_LE(differ.size(), 2u) << c.tag << ": " << b.size() << " reflections against " << a.size();
    }
}

} // namespace
