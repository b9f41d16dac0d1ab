// Simulated annealing of a magnetic phase and of a phase described by a structural mode through
// crvk, as a new user would run them: a simulation (Cry 4) writes the integrated intensities, and an
// annealing job started at random finds the moments (or the mode amplitude) that made them; a Monte
// Carlo search of satellites does the same for MnO.
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crvk_job.hpp"

namespace {

using Test_Support::File_Text;
using Test_Support::Text_Lines;

const std::string Data = std::string(TESSERA_TEST_DATA) + "/search_magnetic/";

struct Job : crvk_job::Job {
    Job(const std::string& tag, const std::string& code, const std::vector<std::pair<std::string, std::string>>& files)
        : crvk_job::Job("search_magnetic_" + tag, code, files, Data) {}
};

std::vector<std::string> words(const std::string& l) {
    std::istringstream in(l);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

TEST(Search_Magnetic_Job, Annealing_Finds_The_Moments) {
    Job sim("magsim", "magsim", {{"magsim.pcr", "magsim.pcr"}, {"", "magsim.int"}});
    ASSERT_EQ(sim.status, 0);
    Job ann("magann", "magann", {{"magann.pcr", "magann.pcr"}, {sim.dir.file("magsim.int"), "magann.int"}});
    ASSERT_EQ(ann.status, 0);
    // Two moments of one cell: the one that made the intensities (the search starts at random).
    const double want[2][3] = {{2.0, 0.0, 1.0}, {-1.0, 1.5, 0.5}};
    int found = 0;
    for (const auto& l : Text_Lines(File_Text(ann.dir.file("magann.so1")))) {
        const auto w = words(l);
        if (w.size() < 12 || (w[0] != "Fe1" && w[0] != "Fe2")) continue;
        const int a = w[0] == "Fe1" ? 0 : 1;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(std::stod(w[std::size_t(9 + c)]), want[a][c], 0.02) << l;
        ++found;
    }
    EXPECT_EQ(found, 2);
    bool listed = false;
    for (const auto& l : ann.screen)
        if (l.find("Sol#: 1 <R-factor(F2)>:") != std::string::npos) {
            listed = true;
            EXPECT_LT(std::stod(l.substr(l.find(">:") + 2)), 0.5) << l;
        }
    EXPECT_TRUE(listed);
    // The final listing's "average values and sigma" are those of the last temperature's block.
    std::vector<double> avg, sig;
    std::vector<std::string> final_lines;
    for (std::size_t i = 0; i < ann.out.size(); ++i) {
        if (ann.out[i] == " => Average value of parameters, sigmas and steps:" && i + 4 < ann.out.size()) {
            avg.clear(), sig.clear();
            for (const auto& w : words(ann.out[i + 3])) avg.push_back(std::stod(w));
            for (const auto& w : words(ann.out[i + 4])) sig.push_back(std::stod(w));
        }
        if (ann.out[i].find(" ->  Parameter number ") != std::string::npos && ann.out[i].find("( +/-") != std::string::npos)
            final_lines.push_back(ann.out[i]);
    }
    ASSERT_EQ(avg.size(), 6u);
    ASSERT_EQ(final_lines.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        const std::string& l = final_lines[k];
        const std::size_t at = l.find("( +/-");
        const double value = std::stod(words(l.substr(0, at)).back());
        const double sigma = std::stod(words(l.substr(at + 5)).front());
        EXPECT_NEAR(value, avg[k], 5.1e-5) << l;
        EXPECT_NEAR(sigma, sig[k], 5.1e-5) << l;
    }
}

// A Monte Carlo search of MnO's moment (k = 1/2 1/2 1/2, every reflection but (0 0 0) + k a satellite)
// against the intensities its simulation wrote: the search reads the simulated file back, its cost at
// the model is nought (the satellites' (sin theta / lambda)^2 from their own vectors), and the final
// listing gives the best configuration, as the solution file holds it.
TEST(Search_Magnetic_Job, Monte_Carlo_Of_Satellites_Keeps_Its_Best_Configuration) {
    Job sim("mnosim", "mnosim", {{"mnosim.pcr", "mnosim.pcr"}, {"", "mnosim.int"}});
    ASSERT_EQ(sim.status, 0);
    Job mc("mnomc", "mnomc", {{"mnomc.pcr", "mnomc.pcr"}, {sim.dir.file("mnosim.int"), "mnomc.int"}});
    ASSERT_EQ(mc.status, 0);
    double best = -1;
    for (const auto& l : mc.screen)
        if (l.find("Sol#: 1 RF2=") != std::string::npos && best < 0) best = std::stod(l.substr(l.find("RF2=") + 4));
    EXPECT_GE(best, 0.0);
    EXPECT_LT(best, 0.1); // the simulated values to their four decimals
    double so1 = 0;
    for (const auto& l : Text_Lines(File_Text(mc.dir.file("mnomc.so1")))) {
        const auto w = words(l);
        if (w.size() >= 12 && w[0] == "Mn1") so1 = std::stod(w[9]);
    }
    EXPECT_GE(so1, 1.5);
    EXPECT_LE(so1, 2.2);
    bool listed = false;
    for (const auto& l : mc.out)
        if (l.find(" ->  Parameter number    1 :   Rx_Mn1") != std::string::npos) {
            listed = true;
            EXPECT_NEAR(std::stod(words(l.substr(0, l.find("( +/-"))).back()), so1, 5e-4) << l;
        }
    EXPECT_TRUE(listed);
}

TEST(Search_Magnetic_Job, Annealing_Finds_The_Mode_Amplitude) {
    Job sim("modesim", "modesim", {{"modesim.pcr", "modesim.pcr"}, {"", "modesim.int"}});
    ASSERT_EQ(sim.status, 0);
    Job ann("modeann", "modeann", {{"modeann.pcr", "modeann.pcr"}, {sim.dir.file("modesim.int"), "modeann.int"}});
    ASSERT_EQ(ann.status, 0);
    // The mode moves the second atom along c: amplitude 0.6, or -0.4 (the same position a cell lower).
    int found = 0;
    for (const auto& l : Text_Lines(File_Text(ann.dir.file("modeann.so1")))) {
        const auto w = words(l);
        if (w.size() < 3 || w[0] != "GM1_1") continue;
        EXPECT_LT(std::fabs(std::remainder(std::stod(w[1]) - 0.6, 1.0)), 0.01) << l;
        EXPECT_EQ(w[2], "11.000000") << l; // still refined as parameter 1
        ++found;
    }
    EXPECT_EQ(found, 1);
}

// A phase given by its magnetic space group (structural and magnetic modes) simulated as single-crystal
// data: the reflections come from the group's operators (as many as for the same cell described by a
// structural mode alone) and the nuclear intensities from its full operator list, so that the
// anti-translation (1/2,1/2,1/2) leaves no nuclear part at h+k+l odd and quadruples the others; the
// magnetic mode puts (3.825, 0, 2.4) muB on Mn1 and the opposite on Mn2, reversed by the
// anti-translation, so h+k+l odd are purely magnetic.
TEST(Search_Magnetic_Job, Simulation_Of_A_Magnetic_Group_Phase_Writes_Its_Reflections) {
    Job sim("nucmagsim", "nucmagsim", {{"nucmagsim.pcr", "nucmagsim.pcr"}, {"", "nucmagsim.int"}});
    ASSERT_EQ(sim.status, 0);
    Job modes("modesim_count", "modesim", {{"modesim.pcr", "modesim.pcr"}, {"", "modesim.int"}});
    ASSERT_EQ(modes.status, 0);
    auto reflections = [](const std::string& file) {
        std::map<std::array<int, 3>, double> r;
        const auto lines = Text_Lines(File_Text(file));
        for (std::size_t i = 5; i < lines.size(); ++i) {
            const auto w = words(lines[i]);
            if (w.size() < 4) continue;
            std::array<int, 3> h{std::stoi(w[0]), std::stoi(w[1]), std::stoi(w[2])};
            if (h < std::array<int, 3>{-h[0], -h[1], -h[2]}) h = {-h[0], -h[1], -h[2]};
            r[h] = std::stod(w[3]);
        }
        return r;
    };
    const auto got = reflections(sim.dir.file("nucmagsim.int"));
    EXPECT_EQ(got.size(), reflections(modes.dir.file("modesim.int")).size());
    // |F|^2 by hand: b(Mn) = -0.373, B = 0.5, Mn at 0 and at (0.31, 0.22, 0.13 + 0.6), doubled by the
    // anti-translation; (0 0 1) and (1 0 0): p^2 |M_perp|^2 <j0>^2 exp(-2 B s^2) over the four moments,
    // p = 0.269542, <j0> of Mn2+ (0.4220, 17.684, 0.5948, 6.005, 0.0043, -0.609, -0.0219).
    const struct {
        std::array<int, 3> h;
        double F2;
    } want[] = {{{0, 0, 1}, 8.5540}, {{1, 0, 0}, 3.6737}, {{0, 1, 1}, 2.1476}, {{1, 0, 1}, 2.1597},
                {{1, -1, 0}, 2.0204}, {{2, 0, 0}, 0.2903}, {{1, 2, 3}, 1.9863}};
    for (const auto& c : want) {
        const auto it = got.find(c.h);
        ASSERT_NE(it, got.end()) << c.h[0] << c.h[1] << c.h[2];
        EXPECT_NEAR(it->second, c.F2, 2e-4) << c.h[0] << c.h[1] << c.h[2];
    }
}

} // namespace
