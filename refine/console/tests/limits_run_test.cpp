// The PbSO4 example job run by crvk with a limit line: the refined parameter stops at its bound, the
// control file written back carries the limit with the parameter's symbolic name, and that file runs
// again.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sstream>

#include "file_text.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::File_Text;
using Test_Support::Text_Lines;

bool has(const std::vector<std::string>& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
}

} // namespace

TEST(CrvkLimits, BoxedParameterStopsAtItsBoundAndTheWrittenFileRunsAgain) {
    Test_Support::Scratch_Dir dir{"refine_crvk_limits"};
    const fs::path old = fs::current_path();
    const fs::path example = fs::path(TESSERA_SOURCE_DIR) / "examples" / "pbso4";
    for (const char* f : {"PBSO4.XRA", "INST_XRY.PRM"}) fs::copy_file(example / f, dir.file(f));
    std::string pcr = File_Text((example / "pbso4.pcr").string());
    const std::string header = "   1   0   1   0   0   0   0\n";
    const std::string plot = "!  2Th1/TOF1";
    ASSERT_NE(pcr.find(header), std::string::npos);
    ASSERT_NE(pcr.find(plot), std::string::npos);
    pcr.replace(pcr.find(header), header.size(), "   1   0   1   1   0   0   0\n");
    // Parameter 11 is x of Pb, which refines to about 0.1878 without the box.
    pcr.insert(pcr.find(plot), "  11  0.1870  0.1875  0.0  0  xPb\n");
    std::ofstream(dir.file("pbso4.pcr"), std::ios::binary) << pcr;
    fs::current_path(dir.path());
    const int first = Test_Support::Run_Program({CRVK_PROGRAM, "pbso4"}, dir.file("screen.txt"),
                                                Test_Support::Program_Input::Closed());
    const auto written = Text_Lines(File_Text(dir.file("pbso4.pcr")));
    const auto out = Text_Lines(File_Text(dir.file("pbso4.out")));
    const int second = Test_Support::Run_Program({CRVK_PROGRAM, "pbso4"}, dir.file("screen2.txt"),
                                                 Test_Support::Program_Input::Closed());
    fs::current_path(old);
    ASSERT_EQ(first, 0);
    EXPECT_TRUE(has(out, "  -> Parameter no.:  11 Fixed to:     0.1875"));
    EXPECT_TRUE(has(written, "! Limits for selected parameters :"));
    EXPECT_TRUE(has(written, "  11      0.1870      0.1875      0.0000   0  X_Pb_ph1"));
    const auto pb = std::find_if(written.begin(), written.end(), [](const std::string& l) { return l.rfind("Pb ", 0) == 0; });
    ASSERT_NE(pb, written.end());
    // Written with one digit beyond its su (0.00009), reading back as the bound.
    std::istringstream fields(*pb);
    std::string label, type;
    float x = 0.0f;
    fields >> label >> type >> x;
    EXPECT_EQ(x, 0.1875f) << *pb;
    EXPECT_EQ(second, 0);
}
