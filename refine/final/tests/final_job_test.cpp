// The PbSO4 job refined and closed by the final output: its reflection listing, the R-factor block
// with the single phase at 100 %, and the pattern analysis, as a user reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../../listing/tests/listing_fixture.hpp"
#include "refine/run/refinement_cycles.hpp"
#include "refine/final/final_output.hpp"

namespace {

std::string Data(const char* name) {
    return std::string(TESSERA_SOURCE_DIR) + "/refine/" + name;
}

bool Has_Prefix(const std::vector<std::string>& lines, const std::string& p) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(p, 0) == 0; });
}

TEST(FinalJob, PbSO4FinalBlocks) {
    listing_tests::Listing_Run r;
    // Pcr 0 (the control file stays), the analysis asked for; the cell mass as the set-up of the
    // masses would give it (Z = 4 times 303.26).
    r.load_job(Data("console/tests/data/pbso4_xy.pcr"), {Data("data/tests/data/pbso4_xy.dat")},
               {{"   0   1   0   0   0   0\n!Ipr", "   0   0   0   0   0   0\n!Ipr"},
                {"   0   0   1   0   4   0   1  10   0   0   0  !-> Patt#: 1",
                 "   0   0   1   0   4   0   0  10   0   0   1  !-> Patt#: 1"},
                {"0          0.0000   0   0", "0          1213.0520   0   0"}});
    auto& st = *r.st;
    int status = 0;
    listing_tests::stop_of([&] { refine::Refinement_Cycles(st, status, st.Ctl.MAXS); });
    ASSERT_EQ(status, 0);
    refine::Write_Final_Output(st, r.files);
    const auto out = r.out();
    const auto sum = r.sum();
    EXPECT_TRUE(Has_Prefix(out, " Pattern#  1 Phase No:   1 Phase name: "));
    EXPECT_TRUE(Has_Prefix(out, "   No.  Code     H   K   L  Mult     Hw         2theta      Icalc"));
    EXPECT_TRUE(Has_Prefix(sum, " => Bragg R-factor: "));
    const auto frac = std::find_if(sum.begin(), sum.end(), [](const std::string& l) {
        return l.find("Fract(%):  100.00(") != std::string::npos;
    });
    EXPECT_NE(frac, sum.end());
    EXPECT_TRUE(Has_Prefix(sum, "       -    ANALYSIS OF THE REFINEMENT FOR PATTERN #  1   -"));
    EXPECT_TRUE(Has_Prefix(sum, " => Total number of \"independent\" reflections: "));
    EXPECT_EQ(st.PP.Final_SumIobs(1, 1), 1.0f); // the analysis left the fraction
}

} // namespace
