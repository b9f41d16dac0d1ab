// The PbSO4 job refined, then closed by the final output with a micro-structure analysis asked for:
// the .mic file holds its header, one line per listed reflection and the averages, and the size and
// strain direction files follow (Jvi 5).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "../../listing/tests/listing_fixture.hpp"
#include "refine/run/refinement_cycles.hpp"
#include "refine/final/final_output.hpp"

namespace {

std::string Data(const char* name) { return std::string(TESSERA_SOURCE_DIR) + "/refine/" + name; }

TEST(MicroJob, PbSO4WritesItsMicroStructureFiles) {
    listing_tests::Listing_Run r;
    r.load_job(Data("console/tests/data/pbso4_xy.pcr"), {Data("data/tests/data/pbso4_xy.dat")},
               {{"   0   1   0   0   0   0\n!Ipr", "   0   0   0   0   0   0\n!Ipr"},
                // An isotropic Lorentzian size (Y) and strain (X) beside the Gaussian U.
                {"   0.020000  -0.020000   0.050000   0.000000   0.000000",
                 "   0.020000  -0.020000   0.050000   0.010000   0.020000"}});
    auto& st = *r.st;
    int status = 0;
    listing_tests::stop_of([&] { refine::Refinement_Cycles(st, status, st.Ctl.MAXS); });
    ASSERT_EQ(status, 0);
    // No resolution file: the instrumental widths are 0 and the whole width is the sample's.
    st.Pat.Res(1) = 1;
    st.Pat.Ioc(1) = 1;
    st.Ph.Jvi(1) = 5;
    refine::Write_Final_Output(st, r.files);
    const auto mic = Test_Support::Text_Lines(Test_Support::File_Text(r.dir.file("job1.mic")));
    ASSERT_GT(mic.size(), 51u + 100u);
    EXPECT_EQ(mic[0], "!  MICRO-STRUCTURAL ANALYSIS FROM CORVALIN (still under development!)");
    std::size_t lines = 0;
    for (std::size_t i = 51; i < mic.size(); ++i) lines += mic[i].size() == 184;
    EXPECT_GT(lines, 100u);
    const auto avg = std::find_if(mic.begin(), mic.end(), [](const std::string& l) {
        return l.rfind("  Average apparent size   and standard deviation (anisotropy): ", 0) == 0;
    });
    ASSERT_NE(avg, mic.end());
    EXPECT_GT(std::stof(avg->substr(63, 9)), 100.0f);
    EXPECT_EQ((avg + 1)->rfind("  Average maximum strain and standard deviation (anisotropy): ", 0), 0u);
    EXPECT_EQ(Test_Support::Text_Lines(Test_Support::File_Text(r.dir.file("job_strain_1.str"))).size(), 33u + 91 * 361);
    EXPECT_EQ(Test_Support::Text_Lines(Test_Support::File_Text(r.dir.file("job_size_1.siz"))).size(), 26u + 91 * 361);
    EXPECT_TRUE(std::filesystem::exists(r.dir.file("job_strain_1.vts")));
}

} // namespace
