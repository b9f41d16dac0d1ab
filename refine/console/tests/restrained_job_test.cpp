// The PbSO4 example job restrained: its three S-O distances (crvk refines it, lists the restraints and
// their sums every listed cycle, holds the distances near the targets and writes the restraint lines
// back), and a cell edge limited through the metric form.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_text.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::File_Text;
using Test_Support::Text_Lines;

const std::string Restraints = "! Soft distance constraints:\n"
                               "S      O1       1    0.00000    0.00000    0.00000    1.48000    0.01000\n"
                               "S      O2       1    0.00000    0.00000    0.00000    1.48000    0.01000\n"
                               "S      O3       1    0.00000    0.00000    0.00000    1.48000    0.01000\n";

// The calculated distances of the last restraint block of the listing.
std::vector<double> last_distances(const std::vector<std::string>& out) {
    std::vector<double> d;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i].rfind(" => Distance  restraints:", 0) == 0) {
            d.clear();
            for (std::size_t k = i + 2; k < out.size() && out[k].rfind("    (", 0) == 0; ++k)
                d.push_back(std::stod(out[k].substr(out[k].size() - 22, 10)));
        }
    return d;
}

// The PbSO4 example with edits of its control file, run by crvk in a scratch folder.
struct Example_Run {
    Test_Support::Scratch_Dir dir{"refine_restrained" + std::to_string(count++)};
    static inline int count = 0;
    int status = -1;
    std::vector<std::string> screen, out, sum;
    std::string written;

    // edits: (text, replacement) in order; a replacement of "+" + text inserts before the text.
    explicit Example_Run(const std::vector<std::pair<std::string, std::string>>& edits) {
        const fs::path old = fs::current_path();
        const std::string example = std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/";
        fs::copy_file(example + "PBSO4.XRA", dir.file("PBSO4.XRA"));
        std::string pcr = File_Text(example + "pbso4.pcr");
        for (const auto& [from, to] : edits) {
            const auto at = pcr.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) pcr.replace(at, from.size(), to);
        }
        std::ofstream(dir.file("pbso4.pcr"), std::ios::binary) << pcr;
        fs::current_path(dir.path());
        status = Test_Support::Run_Program({CRVK_PROGRAM, "pbso4"}, dir.file("screen.txt"),
                                           Test_Support::Program_Input::Closed());
        screen = Text_Lines(File_Text(dir.file("screen.txt")));
        out = Text_Lines(File_Text("pbso4.out"));
        sum = Text_Lines(File_Text("pbso4.sum"));
        written = File_Text("pbso4.pcr");
        fs::current_path(old);
    }
    // Rwp of the first agreement line of the .sum (the final cycle's).
    double rwp() const {
        for (const auto& l : sum)
            if (const auto p = l.find("Rwp:"); l.rfind(" => Rp:", 0) == 0 && p != std::string::npos)
                return std::stod(l.substr(p + 4, 10));
        return 0.0;
    }
};

const std::string Phase_Counts = "   5   0   0   0   0   0   0          0.0000   0   0";
const std::string Plot_Line = "!  2Th1/TOF1";

TEST(RestrainedJob, PbSO4WithSulphateDistances) {
    const Example_Run r({{Phase_Counts, "   5   3   0   0   0   0   0          0.0000   0   0"},
                         {Plot_Line, Restraints + Plot_Line}});
    ASSERT_EQ(r.status, 0) << (r.screen.empty() ? "" : r.screen.back());
    EXPECT_EQ(r.screen.back(), " => END");

    int blocks = 0;
    for (const auto& l : r.out) blocks += l == " => Restraints(dist):" ? 1 : 0;
    EXPECT_GE(blocks, 2); // every cycle lists them (Sho 0), the last also on .sum
    EXPECT_NE(std::find(r.sum.begin(), r.sum.end(), " => Restraints(dist):"), r.sum.end());
    const auto d = last_distances(r.out);
    ASSERT_EQ(d.size(), 3u);
    for (double v : d) EXPECT_NEAR(v, 1.48, 0.04);
    // The refinement itself is as good as without the restraints (Rwp about 9.7 %).
    EXPECT_GT(r.rwp(), 5.0);
    EXPECT_LT(r.rwp(), 11.0);
    EXPECT_NE(r.written.find("! Soft distance constraints:\nS      O1       1"), std::string::npos);
}

// A limited cell edge: the cycles hold a inside its limits through the metric form, the set-up lists
// the converted limits, and the control file gets the limits back in angstrom.
TEST(RestrainedJob, PbSO4WithALimitedCellEdge) {
    const Example_Run r({{"!Nph Dum Ias Nre Cry Opt Aut\n   1   0   1   0", "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   1   1"},
                         {Plot_Line, "! Limits for selected parameters :\n   3      8.4700      8.4750      0.0000   0  Cell_a\n" +
                                         Plot_Line}});
    ASSERT_EQ(r.status, 0) << (r.screen.empty() ? "" : r.screen.back());
    const std::string converted = "  -> Modified internal limit for cell parameter no.:    3 Limits:      0.01392     0.01394";
    EXPECT_NE(std::find(r.out.begin(), r.out.end(), converted), r.out.end());
    EXPECT_NE(r.written.find("   3      8.4700      8.4750      0.0000   0  "), std::string::npos);
    // The refined a as written back: at or inside the upper limit.
    const auto at = r.written.find("#Cell Info\n");
    ASSERT_NE(at, std::string::npos);
    const double a = std::stod(r.written.substr(at + 11, 12));
    EXPECT_GE(a, 8.47 - 1e-4);
    EXPECT_LE(a, 8.475 + 1e-4);
}

} // namespace
