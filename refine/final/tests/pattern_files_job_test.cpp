// The PbSO4 example job (constant-step GSAS data) refined and closed by the final output with a background file and the eight-column
// profile file asked for: the .bac reads back through the engine's background reader to the refined
// background point by point, the eight-column file holds every point and reflection, and the Grace
// file of the refined pattern renders with gracebat.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "../../listing/tests/listing_fixture.hpp"
#include "refine/run/refinement_cycles.hpp"
#include "refine/final/final_output.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/setup/background_curve.hpp"
#include "refine/setup/control_file_setup.hpp"

namespace {

int Lines_Of(int n, int per) { return n == 0 ? 1 : (n + per - 1) / per; }

TEST(PatternFilesJob, PbSO4BackgroundAndEightColumnFiles) {
    listing_tests::Listing_Run r;
    // The example refines more parameters than the fixture's small limits hold: read and set up here
    // with room for them, as load_job does.
    const std::string ex = std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/";
    for (const char* f : {"PBSO4.XRA", "INST_XRY.PRM"})
        std::filesystem::copy_file(ex + f, r.dir.file(f), std::filesystem::copy_options::overwrite_existing);
    std::string pcr = listing_tests::slurp(ex + "pbso4.pcr");
    ASSERT_TRUE(Test_Support::Replace_First(pcr, {{"   0   0   1   0   4   0   3  12   0   0   0  !-> Patt#: 1",
                                                  "   0   2   1   0   4   0   1  12   0   0   0  !-> Patt#: 1"}})
                    .empty());
    refine::Refinement_Dims dims = listing_tests::Small_Dims();
    dims.MaxPARAM = 100;
    r.st = refine::Make_Engine_State(dims);
    auto& st = *r.st;
    st.Msg = r.cap.iface();
    refine::Job_Code(st.Pat) = "job";
    refine::Line_Source src = refine::Line_Source::From_Text(pcr, "job.pcr");
    refine::Read_Control_File(st, src);
    ASSERT_EQ(TSML_Text_Tools::FindFMT_Status.Err_Code, 0);
    ASSERT_EQ(listing_tests::stop_of([&] { refine::Setup_Run(st, r.files); }), "");
    r.open_units();
    st.Ctl.NXT = 0;
    int status = 0;
    listing_tests::stop_of([&] { refine::Refinement_Cycles(st, status, st.Ctl.MAXS); });
    ASSERT_EQ(status, 0);
    ASSERT_EQ(listing_tests::stop_of([&] { refine::Write_Final_Output(st, r.files); }), "");
    const int npts = st.Pat.NPTS(1);
    ASSERT_GT(npts, 100);

    // The background file, read back as a background file of the next run.
    std::vector<float> refined(static_cast<std::size_t>(npts));
    for (int i = 1; i <= npts; ++i) refined[std::size_t(i - 1)] = st.Dyn.BK(i, 1);
    ASSERT_TRUE(std::filesystem::exists("job.bac"));
    st.Pat.Nba(1) = 1;
    st.Pat.Nba_Sign(1) = 1;
    refine::Setup_Context cx(r.files);
    ASSERT_EQ(listing_tests::stop_of([&] { refine::Initial_Background(st, cx, 1); }), "");
    for (int i = 1; i <= npts; ++i) { // the values as refined, to seven significant digits
        const float want = refined[std::size_t(i - 1)];
        ASSERT_NEAR(st.Dyn.BK(i, 1), want, 1.0e-6f * std::fabs(want)) << i;
    }

    // The eight-column file: head, both profiles eight to a line, codes and positions, regions.
    const auto prf = listing_tests::Listing_Run::lines_of("job.prf");
    const int M = st.Pat.Pattern_Nref_All(1);
    ASSERT_GT(M, 10);
    EXPECT_EQ(prf[1].substr(0, 13), "3111   1.0000");
    EXPECT_EQ(std::stoi(prf[3].substr(3, 7)), npts);
    const int nex = st.Pat.Nex(1);
    const std::size_t want_lines = 5 + 2 * std::size_t(Lines_Of(npts, 8)) + std::size_t(Lines_Of(M, 8)) +
                                   std::size_t(Lines_Of(M, 10)) + 1 + std::size_t(nex);
    EXPECT_EQ(prf.size(), want_lines);
    for (const auto& l : prf) EXPECT_EQ(l.find('*'), std::string::npos) << l;

    // The Grace file of the refined pattern renders.
    if (std::system("command -v gracebat > /dev/null 2>&1") != 0) GTEST_SKIP() << "gracebat not installed";
    refine::Write_Grace_File(st, 1);
    EXPECT_EQ(std::system("gracebat job.agr -hdevice PNG -printfile job.png > gracebat.log 2>&1"), 0);
    EXPECT_EQ(Test_Support::File_Text("gracebat.log").find("rror"), std::string::npos);
}

} // namespace
