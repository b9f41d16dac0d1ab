// The PbSO4 example job with its three S-O distances restrained: crvk refines it, lists the restraints and
// their sums every listed cycle, moves the distances toward the targets and writes the restraint lines
// back into the control file.
#include <algorithm>
#include <filesystem>
#include <fstream>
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

TEST(RestrainedJob, PbSO4WithSulphateDistances) {
    Test_Support::Scratch_Dir dir{"refine_restrained"};
    const fs::path old = fs::current_path();
    const std::string example = std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/";
    fs::copy_file(example + "PBSO4.XRA", dir.file("PBSO4.XRA"));
    std::string pcr = File_Text(example + "pbso4.pcr");
    const std::string header = "   5   0   0   0   0   0   0          0.0000   0   0";
    ASSERT_NE(pcr.find(header), std::string::npos);
    pcr.replace(pcr.find(header), header.size(), "   5   3   0   0   0   0   0          0.0000   0   0");
    const std::string plot = "!  2Th1/TOF1";
    ASSERT_NE(pcr.find(plot), std::string::npos);
    pcr.insert(pcr.find(plot), Restraints);
    std::ofstream(dir.file("pbso4.pcr"), std::ios::binary) << pcr;
    fs::current_path(dir.path());

    const int status = Test_Support::Run_Program({CRVK_PROGRAM, "pbso4"}, dir.file("screen.txt"),
                                                 Test_Support::Program_Input::Closed());
    const auto screen = Text_Lines(File_Text(dir.file("screen.txt")));
    const auto out = Text_Lines(File_Text("pbso4.out"));
    const auto sum = Text_Lines(File_Text("pbso4.sum"));
    const std::string written = File_Text("pbso4.pcr");
    fs::current_path(old);
    ASSERT_EQ(status, 0) << (screen.empty() ? "" : screen.back());
    EXPECT_EQ(screen.back(), " => END");

    int blocks = 0;
    for (const auto& l : out) blocks += l == " => Restraints(dist):" ? 1 : 0;
    EXPECT_GE(blocks, 2); // every cycle lists them (Sho 0), the last also on .sum
    EXPECT_NE(std::find(sum.begin(), sum.end(), " => Restraints(dist):"), sum.end());
    const auto d = last_distances(out);
    ASSERT_EQ(d.size(), 3u);
    for (double v : d) EXPECT_NEAR(v, 1.48, 0.04);
    // The refinement itself is as good as without the restraints (Rwp about 9.7 %).
    double rwp = 0.0;
    for (const auto& l : sum)
        if (const auto p = l.find("Rwp:"); l.rfind(" => Rp:", 0) == 0 && p != std::string::npos && rwp == 0.0)
            rwp = std::stod(l.substr(p + 4, 10));
    EXPECT_GT(rwp, 5.0);
    EXPECT_LT(rwp, 11.0);
    EXPECT_NE(written.find("! Soft distance constraints:\nS      O1       1"), std::string::npos);
}

} // namespace
