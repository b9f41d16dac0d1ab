// The structure-plot files of both layouts and the phase-contribution file of the refined PbSO4 job
// against golden copies; the contribution with the background is the calculated profile of the run.
// A hand-made phase covers the name split, the centring lines and a phase without atoms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "golden_file.hpp"
#include "refine/cycle/cycle_background.hpp"
#include "refine/cycle/cycle_driver.hpp"
#include "refine/final/final_writers.hpp"
#include "result_files_fixture.hpp"
#include "result_job_fixture.hpp"

namespace {

TEST(StructurePlot, PbSO4FilesMatchTheirGoldenCopies) {
    result_tests::PbSO4_Job r;
    auto& st = *r.st;
    int status = 0;
    listing_tests::stop_of([&] { refine::Refinement_Cycles(st, status, st.Ctl.MAXS); });
    ASSERT_EQ(status, 0);
    for (int jvi : {1, 2}) {
        st.Ph.Jvi(1) = jvi;
        refine::Write_Sch_File(st, 1);
        result_tests::Expect_Golden(r.file("job1.sch"), jvi == 1 ? "pbso4_schakal.sch" : "pbso4_struplo.sch");
    }
    st.Pat.Ipr(1) = 2;
    refine::Write_Phase_Contributions(st, 1, 1, false);
    result_tests::Expect_Golden(r.file("job1.sub"), "pbso4.sub");
    EXPECT_TRUE(std::any_of(r.cap.lines.begin(), r.cap.lines.end(),
                            [](const std::string& l) { return l.find("Contribution to Yi for phase:") != std::string::npos; }));

    // With the background, the one phase's contribution is the calculated profile (recomputed with
    // the parameters as the last cycle left them).
    refine::Cycle_Work work;
    int eg = 0, el = 0;
    refine::Pattern_Point_Loop_CW(st, work, 1, eg, el, refine::CW_Steps(), 1);
    st.Pat.Ipr(1) = 3;
    refine::Write_Phase_Contributions(st, 1, 1, false);
    const auto lines = r.file_lines("job1.sub");
    // The data file has unequal steps: one point a line, the abscissa without the zero and displacement.
    ASSERT_EQ(int(lines.size()), st.Pat.NPTS(1) + 1);
    int far = 0;
    for (int i = 1; i <= st.Pat.NPTS(1); ++i) {
        const double got = std::stod(lines[std::size_t(i)].substr(14, 14));
        const double want = st.Dyn.YC(i, 1) + refine::Background_Point(st, i, 1);
        if (std::fabs(got - want) > 0.01 + 2e-3 * std::fabs(want)) ++far;
    }
    EXPECT_EQ(far, 0);
}

TEST(StructurePlot, NamesCentringAndEmptyPhases) {
    result_files_tests::Run r;
    auto& st = *r.st;
    TSML_Symmetry::Set_SpaceGroup("F m -3 m", st.Ph.Phase_SpaceGroup(1));
    st.Ph.Phase_SpG(1) = "F m -3 m";
    st.Ph.Cen(1) = 2;
    st.At.Atom_Label(1) = "O12";
    st.At.Atom_Label(2) = "Fe3";
    st.At.Atom_Label(3) = "Si";
    st.Ph.Nat(1) = 3;
    st.Ph.Jvi(1) = 1;
    refine::Write_Sch_File(st, 1);
    const std::string sch = result_files_tests::Slurp(r.dir.file("job1.sch"));
    const auto L = result_files_tests::Lines(sch);
    const auto dupl = std::find(L.begin(), L.end(), "DUPL  1-X,1-Y,1-Z");
    ASSERT_NE(dupl, L.end());
    EXPECT_EQ(std::vector<std::string>(dupl + 1, dupl + 4),
              (std::vector<std::string>{"DUPL X, 1/2+Y, 1/2+Z    ", "DUPL 1/2+X, Y, 1/2+Z    ", "DUPL 1/2+X, 1/2+Y, Z    "}));
    EXPECT_EQ(result_files_tests::Count_Lines_Starting(sch, "SYMM "), 24);
    st.Ph.Jvi(1) = 2;
    refine::Write_Sch_File(st, 1);
    const auto S = result_files_tests::Lines(result_files_tests::Slurp(r.dir.file("job1.sch")));
    ASSERT_EQ(S.size(), 15u);
    EXPECT_EQ(S[0].substr(75), "   F"); // the lattice letter, never a stray byte
    EXPECT_EQ(S[12].substr(0, 6), "O 12  ");
    EXPECT_EQ(S[13].substr(0, 6), "Fe 3  ");
    EXPECT_EQ(S[14].substr(0, 6), "Si  1 ");
    // No atoms: the second layout ends after END, the first has no ATOM line.
    st.Ph.Nat(1) = 0;
    refine::Write_Sch_File(st, 1);
    EXPECT_EQ(result_files_tests::Lines(result_files_tests::Slurp(r.dir.file("job1.sch"))).back(), "END");
    st.Ph.Jvi(1) = 1;
    refine::Write_Sch_File(st, 1);
    EXPECT_EQ(result_files_tests::Count_Lines_Starting(result_files_tests::Slurp(r.dir.file("job1.sch")), "ATOM"), 0);
}

} // namespace
