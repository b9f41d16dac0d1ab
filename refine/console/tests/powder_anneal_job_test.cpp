// The powder route of the annealing, as a new user would run it through crvk: the PbSO4 refinement of
// examples/pbso4, a profile-matching run with its refined cell and profile that writes the profile
// contributions (lb.spr), an annealing of Pb and S against those points with the oxygens fixed
// (examples/pbso4_anneal), and a refinement started from the best solution file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crvk_job.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::File_Text;
using Test_Support::Text_Lines;

const std::string Examples = std::string(TESSERA_SOURCE_DIR) + "/examples/";

// Rwp of the first agreement line after the final reliability header of a .sum file.
double Final_Rwp(const std::string& sum) {
    bool seen = false;
    double rp = 0.0, rwp = -1.0;
    for (const auto& l : Text_Lines(File_Text(sum))) {
        if (l.find("RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS") != std::string::npos) seen = true;
        else if (seen && std::sscanf(l.c_str(), " => Rp: %lf Rwp: %lf", &rp, &rwp) == 2) return rwp;
    }
    return rwp;
}

// Rp of the best configuration of an annealing's .sum file (a large value when there is none).
double Best_Rp(const std::string& sum) {
    double rp = 1e9;
    for (const auto& l : Text_Lines(File_Text(sum)))
        if (std::sscanf(l.c_str(), " Sol#: 1 <Rp-Factor(y)>: %lf", &rp) == 1) break;
    return rp;
}

// x, y, z of the atom lines of a control file or solution file, by label.
std::map<std::string, std::vector<double>> Positions(const std::string& file) {
    std::map<std::string, std::vector<double>> p;
    for (const auto& l : Text_Lines(File_Text(file))) {
        std::istringstream in(l);
        std::string label, type;
        double x, y, z, b, occ;
        if (!(in >> label >> type >> x >> y >> z >> b >> occ)) continue;
        if (label == "Pb" || label == "S" || label == "O1" || label == "O2" || label == "O3") p[label] = {x, y, z};
    }
    return p;
}

// The start file with the coordinates of the atoms replaced by those given.
void Put_Positions(const std::string& from, const std::string& to, const std::map<std::string, std::vector<double>>& p) {
    std::ostringstream out;
    for (const auto& l : Text_Lines(File_Text(from))) {
        std::istringstream in(l);
        std::string label, type;
        double x, y, z;
        const auto it = p.find(l.substr(0, l.find(' ')));
        if (it != p.end() && (in >> label >> type >> x >> y >> z)) {
            char head[64];
            std::snprintf(head, sizeof head, "%-7s%-6s%10.5f%9.5f%9.5f", label.c_str(), type.c_str(), it->second[0],
                          it->second[1], it->second[2]);
            std::string rest;
            std::getline(in, rest);
            out << head << rest << "\n";
        } else {
            out << l << "\n";
        }
    }
    std::ofstream(to) << out.str();
}

TEST(Powder_Anneal_Job, Profile_Points_Give_The_Heavy_Atoms_And_The_Refinement) {
    Test_Support::Scratch_Dir dir("refine_powder_anneal");
    const fs::path d = dir.path();
    for (const char* f : {"pbso4.pcr", "PBSO4.XRA"}) fs::copy_file(Examples + "pbso4/" + f, d / f);
    for (const char* f : {"lb.pcr", "anneal.pcr", "anneal.int"}) fs::copy_file(Examples + "pbso4_anneal/" + f, d / f);

    console_tests::Run_Crvk_Job(d, "pbso4");
    const double rwp_refined = Final_Rwp(dir.file("pbso4.sum"));
    ASSERT_GT(rwp_refined, 0.0);
    const auto refined = Positions(dir.file("pbso4.pcr"));
    ASSERT_EQ(refined.size(), 5u);

    console_tests::Run_Crvk_Job(d, "lb");
    ASSERT_TRUE(fs::exists(d / "lb.spr"));
    // The annealing ends in a false minimum (Pb or S at the mirror image x -> -x of its site, or S
    // misplaced) for about half of the seeds, as one run of a stochastic search may: it is started
    // again from the next seed while its best Rp stays above 10 (seed 3 reaches 6.8; the solution
    // itself gives 7.0 against the same points).
    const std::string anneal = File_Text(dir.file("anneal.pcr"));
    const std::size_t seed_line = anneal.find('\n', anneal.find("Seed_Random")) + 1;
    const std::size_t seed_end = anneal.find('\n', seed_line);
    for (int seed = 1; seed <= 4; ++seed) {
        std::string line = anneal.substr(seed_line, seed_end - seed_line); // ... InitConf  Seed_Random
        const std::size_t last = line.find_last_not_of(' '), first = line.find_last_of(' ', last) + 1;
        line.replace(first, last + 1 - first, std::to_string(seed));
        std::ofstream(dir.file("anneal.pcr")) << anneal.substr(0, seed_line) << line << anneal.substr(seed_end);
        console_tests::Run_Crvk_Job(d, "anneal");
        if (Best_Rp(dir.file("anneal.sum")) < 10.0) break;
    }
    const auto found = Positions(dir.file("anneal.so1"));
    ASSERT_EQ(found.size(), 5u);

    // The images of a 4c site (x, 1/4, z) of P n m a that keep y = 1/4: (x, z) and (x + 1/2, 1/2 - z).
    const double a = 8.4796, c = 6.9594;
    for (const std::string atom : {"Pb", "S"}) {
        const auto& r = refined.at(atom);
        const auto& f = found.at(atom);
        double best = 1e9;
        for (const auto& [u, w] : {std::pair{r[0], r[2]}, std::pair{r[0] + 0.5, 0.5 - r[2]}})
            best = std::min(best, std::hypot(std::remainder(f[0] - u, 1.0) * a, std::remainder(f[2] - w, 1.0) * c));
        // S (16 electrons beside Pb's 82) is placed by the profile points alone to about 0.15 A; the
        // refinement from the solution below then reaches the agreement of the first.
        EXPECT_LT(best, atom == "Pb" ? 0.1 : 0.2) << atom << " at " << f[0] << " " << f[2];
        EXPECT_DOUBLE_EQ(f[1], 0.25) << atom;
    }

    // The refinement from the start file with the solution's coordinates reaches the same agreement.
    fs::create_directory(d / "from_so1");
    fs::copy_file(d / "PBSO4.XRA", d / "from_so1" / "PBSO4.XRA");
    Put_Positions(Examples + "pbso4/pbso4.pcr", (d / "from_so1" / "pbso4.pcr").string(), found);
    console_tests::Run_Crvk_Job(d / "from_so1", "pbso4");
    const double rwp = Final_Rwp((d / "from_so1" / "pbso4.sum").string());
    EXPECT_LE(std::fabs(rwp - rwp_refined), 0.01 * rwp_refined) << rwp << " against " << rwp_refined;
}

} // namespace
