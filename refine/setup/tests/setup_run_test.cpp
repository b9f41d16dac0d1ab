// The set-up of a whole job read from its control file: the stages in their order up to the end line
// with the observed points, the background and the phase stage done, and the stop of a codeword past
// the parameter limit before any codeword is joined back or any data file is read.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "file_text.hpp"
#include "math/findfmt.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/setup/setup_run.hpp"
#include "setup_fixture.hpp"
#include "tables/xray_form_table.hpp"

namespace {

namespace fs = std::filesystem;
using setup_tests::Setup_Run_Dir;

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Job_Run : Setup_Run_Dir {
    // The PbSO4 job of X, Y, sigma points; edit changes the control file's text first.
    explicit Job_Run(const std::string& from = {}, const std::string& to = {})
        : Job_Run(from.empty() ? std::vector<std::pair<std::string, std::string>>{}
                               : std::vector<std::pair<std::string, std::string>>{{from, to}}) {}
    explicit Job_Run(const std::vector<std::pair<std::string, std::string>>& edits) {
        fs::copy_file(std::string(TESSERA_SOURCE_DIR) + "/refine/data/tests/data/pbso4_xy.dat",
                      dir.file("pbso4_xy.dat"));
        std::string pcr = slurp(std::string(TESSERA_SOURCE_DIR) + "/refine/console/tests/data/pbso4_xy.pcr");
        EXPECT_TRUE(Test_Support::Replace_First(pcr, edits).empty());
        refine::Line_Source src = refine::Line_Source::From_Text(pcr, "pbso4_xy.pcr");
        st = refine::Make_Engine_State(setup_tests::Small_Dims());
        st->Msg = cap.iface();
        refine::Job_Code(st->Pat) = "pbso4_xy";
        refine::Read_Control_File(*st, src);
        const auto& f = TSML_Text_Tools::FindFMT_Status;
        EXPECT_EQ(f.Err_Code, 0) << (f.Mess_Count > 0 ? f.Mess_Lines[0].trimmed() : "") << " / "
                                 << (f.Mess_Count > 1 ? f.Mess_Lines[1].trimmed() : "");
    }
    std::size_t index_of(const std::string& part) const {
        for (std::size_t i = 0; i < cap.lines.size(); ++i)
            if (cap.lines[i].find(part) != std::string::npos) return i;
        return std::string::npos;
    }
};

TEST(SetupRun, JobRunsEveryStageToTheEndLine) {
    Job_Run r;
    auto& st = *r.st;
    ASSERT_EQ(r.stop_of([&] { refine::Setup_Run(st, r.cx); }), "");
    const auto reading = r.index_of(" => Reading intensity file of pattern  1  pbso4_xy");
    const auto generating = r.index_of("Generating reflections for pattern: ");
    const auto end = r.index_of(" => End of preliminary calculations !");
    ASSERT_NE(reading, std::string::npos);
    ASSERT_NE(generating, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LT(reading, generating);
    EXPECT_LT(generating, end);
    EXPECT_EQ(end + 1, r.cap.lines.size());

    const auto& P = st.Pat;
    EXPECT_EQ(P.NPTS(1), 6001);                 // 10 .. 160 degrees in steps of 0.025
    EXPECT_FLOAT_EQ(r.bk_at(80.0f), 220.0f);    // on a background point
    EXPECT_NEAR(r.bk_at(40.0f), 275.0f, 1e-3f); // between 30 (300) and 50 (250)
    EXPECT_EQ(P.Anom_Column(1), 3);             // Cu
    EXPECT_EQ(P.Plot_Th1(1), 16.0f);
    EXPECT_FLOAT_EQ(P.Plot_Th2(1), 158.4f);
    EXPECT_TRUE(st.Ctl.Codes_Split); // the second pass leaves numbers and multipliers for the cycles
    EXPECT_GE(st.Ctl.MAXS, 1);
    // The phase's reflections, in order of position, with Lorentz factor times multiplicity.
    const int nref = st.PP.Phase_Nref(1, 1);
    ASSERT_GT(nref, 100);
    for (int i = 2; i <= nref; ++i) ASSERT_LE(st.Dyn.REFS(i - 1, 2, 1), st.Dyn.REFS(i, 2, 1)) << i;
    for (int i = 1; i <= nref; ++i) ASSERT_GT(st.Dyn.REFS(i, 3, 1), 0.0f) << i;
    const auto sum = r.summary();
    ASSERT_FALSE(sum.empty());
    // The head of the summary comes first; the range report follows the data-file line.
    EXPECT_EQ(sum[0], " => DAT file code: pbso4_xy.dat         -> Relative contribution: 1.0000");
    EXPECT_NE(std::find(sum.begin(), sum.end(), " ==> Angular range, step and number of points:"), sum.end());
}

TEST(SetupRun, CodewordPastTheParameterLimitStopsBeforeAnythingElse) {
    Job_Run r("  1.0000       0.50000   0.00000   0.00000   0.00000   0.00000       0\n    11.00000",
              "  1.0000       0.50000   0.00000   0.00000   0.00000   0.00000       0\n  5011.00000");
    auto& st = *r.st;
    EXPECT_EQ(r.stop_of([&] { refine::Setup_Run(st, r.cx); }), " Program interrupted");
    const auto report = r.index_of(" Error during treating the content of the PCR file:");
    ASSERT_NE(report, std::string::npos);
    ASSERT_GE(r.cap.lines.size(), report + 3);
    EXPECT_FALSE(r.cap.lines[report + 1].empty()); // the two lines of the offending codeword follow
    EXPECT_EQ(r.index_of("Reading intensity file"), std::string::npos);
    EXPECT_TRUE(st.Ctl.Codes_Split); // never joined back: the control file cannot be written from it
    EXPECT_EQ(st.Pat.NPTS(1), 0);
}

TEST(SetupRun, CalculationJobHasOneCycleAndNoDataFile) {
    Job_Run r("   0   7   6   1", "   2   7   6   1");
    auto& st = *r.st;
    fs::remove(r.dir.file("pbso4_xy.dat"));
    ASSERT_EQ(r.stop_of([&] { refine::Setup_Run(st, r.cx); }), "");
    EXPECT_EQ(st.Ctl.NCY, 1);
    EXPECT_EQ(st.Pat.NPTS(1), 5697); // 16 .. 158.4 in steps of 0.025
    EXPECT_NE(r.index_of(" => End of preliminary calculations !"), std::string::npos);
}

TEST(SetupRun, FinalStageSkippedForCalculationJobsOnly) {
    // The last stage releases the reference tables; electron refinements are no calculation jobs.
    for (auto [job, kept] : {std::pair{"   0", false}, {"   2", true}, {"  -3", true}, {"   4", false}}) {
        Job_Run r("   0   7   6   1", std::string(job) + "   7   6   1");
        ASSERT_EQ(r.stop_of([&] { refine::Setup_Run(*r.st, r.cx); }), "") << job;
        EXPECT_EQ(TSML_Element_Tables::Xray_Form_Table.loaded(), kept) << job;
        EXPECT_NE(r.index_of(" => End of preliminary calculations !"), std::string::npos) << job;
    }
}

TEST(SetupRun, ProfileMatchingWithConstantScaleConvergesOnChiSquare) {
    // Its intensities move every cycle, so its shifts never settle: the cycles test the chi-square.
    for (auto [jbt, by_shifts] : {std::pair{"   0", true}, {"   2", false}, {"  -2", false}}) {
        // Numbered automatically: the atoms of a profile-matching phase hold no parameter, so the
        // file's own numbers would leave holes in the normal matrix.
        Job_Run r({{"   5   0   0   0   0   0   0", std::string("   5   0   0") + jbt + "   0   0   0"},
                   {"Aut\n   1   0   0   0   0   0   0", "Aut\n   1   0   0   0   0   0   1"}});
        ASSERT_EQ(r.stop_of([&] { refine::Setup_Run(*r.st, r.cx); }), "") << jbt;
        EXPECT_EQ(r.st->Ctl.DIV_CHECK, by_shifts) << jbt;
    }
}

TEST(SetupRun, OptionalFileThatCannotBeOpenedStops) {
    Job_Run r("   0   1   0   0   0   0\n!Ipr", "   0   1   0   0   1   0\n!Ipr");
    auto& st = *r.st;
    fs::create_directory(r.dir.file("pbso4_xy.sym")); // a folder where the .sym file should go
    const std::string s = r.stop_of([&] { refine::Setup_Run(st, r.cx); });
    EXPECT_NE(s.find("pbso4_xy.sym"), std::string::npos) << s;
}

} // namespace
