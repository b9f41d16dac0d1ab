// A group given by the user's operators in a setting no symbol letter names ties the cell by its own
// rotations in a whole run: rutile with its fourfold axis along a (operators of P 42/m n m on axes c, a,
// b; the symbol line P -1 only names the reflections to generate), b and c started unequal with only b
// coded and alpha started at 90.3. The ties expected are cctbx's for the same eight operators
// (tools/cell_ties_cctbx.py, average_unit_cell): a free, c = b, the three angles fixed at 90; the class's
// standard axes put b = a instead (b set to 2.9595, and the run stops). The refined lengths against the
// truth of the synthetic pattern (refine/console/tests/data/synthetic/truth.txt, tools/synthetic_patterns.py):
// standard a = 4.5937 is b and c here, standard c = 2.9587 is a.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crvk_job.hpp"
#include "file_text.hpp"
#include "scratch_dir.hpp"

namespace {

using Test_Support::Words;

const std::string Cell_Ties_Data = std::string(TESSERA_SOURCE_DIR) + "/tests/examples/data/cell_ties/";
const std::string Rutile_Data = std::string(TESSERA_TEST_DATA) + "/synthetic/xray_rutile.dat";

// Lines following the first line that holds marker.
std::vector<std::string> lines_after(const std::string& text, const std::string& marker, int n) {
    std::istringstream in(text);
    std::vector<std::string> out;
    bool on = false;
    for (std::string l; std::getline(in, l) && static_cast<int>(out.size()) < n;) {
        if (on) out.push_back(l);
        else on = l.find(marker) != std::string::npos;
    }
    return out;
}

TEST(CellTiesJob, OperatorsWithTheFourfoldAlongATieBAndC) {
    // cctbx: the parameter each one equals, -1 for an angle fixed at 90.
    const std::array<int, 6> lead{0, 1, 1, -1, -1, -1};
    crvk_job::Job job("cell_ties_axis_a", "rutile_axis_a",
                      {{"rutile_axis_a.pcr", "rutile_axis_a.pcr"}, {Rutile_Data, "xray_rutile.dat"}}, Cell_Ties_Data);
    ASSERT_EQ(job.status, 0);

    // The rewritten control file: values and codewords as written.
    const auto pcr = lines_after(Test_Support::File_Text(job.dir.file("rutile_axis_a.pcr")), "#Cell Info", 2);
    ASSERT_EQ(pcr.size(), 2u);
    const auto values = Words(pcr[0]), codes = Words(pcr[1]);
    ASSERT_GE(values.size(), 6u);
    ASSERT_GE(codes.size(), 6u);
    // The .sum: value and su of each parameter.
    const auto sum = lines_after(Test_Support::File_Text(job.dir.file("rutile_axis_a.sum")), "=> Cell parameters", 6);
    ASSERT_EQ(sum.size(), 6u);
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE("parameter " + std::to_string(j + 1));
        const auto row = Words(sum[static_cast<std::size_t>(j)]);
        ASSERT_EQ(row.size(), 2u);
        if (lead[j] < 0) {
            EXPECT_EQ(values[j], "90.000000");
            EXPECT_EQ(codes[j], "0.00000");
            EXPECT_EQ(row[0], "90.00000");
            EXPECT_EQ(row[1], "0.00000");
        } else if (lead[j] != j) {
            EXPECT_EQ(values[j], values[lead[j]]);
            EXPECT_EQ(codes[j], codes[lead[j]]);
            EXPECT_EQ(sum[static_cast<std::size_t>(j)], sum[static_cast<std::size_t>(lead[j])]);
        } else {
            EXPECT_NE(std::stod(codes[j]), 0.0);
            EXPECT_NE(std::stod(row[1]), 0.0);
        }
    }
    // a and b refine apart: the fourfold axis does not tie them.
    EXPECT_NE(codes[0], codes[1]);
    const std::array<double, 3> truth{2.9587, 4.5937, 4.5937};
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(std::stod(values[j]), truth[j], 1.0e-4) << "length " << j + 1;
}

// A code the cell's symmetry overrides is said at its line: corundum (R -3 c on hexagonal axes) with gamma
// given a parameter of its own, which the hexagonal metric leaves without an item, stops on the hole in
// the matrix with the reason before it; gamma coded as a is what the metric does anyway and says nothing.
TEST(CellTiesJob, ACellCodeTheSymmetryOverridesIsSaid) {
    const std::string tof = std::string(TESSERA_SOURCE_DIR) + "/examples/tof/";
    const std::string pcr = Test_Support::File_Text(tof + "corundum.pcr");
    const struct {
        const char* tag;
        const char* gamma_code;
        const char* count;
        bool said;
    } cases[] = {{"own", "  121.00000", "      12", true}, {"as_a", "  101.00000", "      11", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        std::string text = pcr;
        const std::string codes = "  101.00000  101.00000  111.00000    0.00000    0.00000    0.00000";
        const std::size_t at = text.find(codes);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, codes.size(), codes.substr(0, codes.size() - 11) + c.gamma_code);
        const std::size_t count = text.find("      11    !Number of refined parameters");
        ASSERT_NE(count, std::string::npos);
        text.replace(count, 8, c.count);
        Test_Support::Scratch_Dir src(std::string("refine_cell_code_source_") + c.tag);
        std::ofstream(src.file("cor.pcr"), std::ios::binary) << text;
        crvk_job::Job job(std::string("cell_code_") + c.tag, "cor",
                          {{src.file("cor.pcr"), "cor.pcr"}, {tof + "corundum_tof.xys", "cor.dat"}}, "");
        const std::string line = " => Phase 1: the code 121.00 of gamma (line 55) is not used: the cell's symmetry fixes or ties gamma";
        const bool said = std::find(job.screen.begin(), job.screen.end(), line) != job.screen.end();
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(job.status, c.said ? 1 : 0);
    }
}

} // namespace
