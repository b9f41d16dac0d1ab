// The structure-plot files of both layouts and the phase-contribution file of the refined PbSO4 job
// against golden copies; the contribution with the background is the calculated profile of the run.
// A hand-made phase covers the name split, the centring lines and a phase without atoms. The
// time-of-flight and energy-dispersive patterns and the magnetic-only file are checked against the
// calculated profile of the pattern kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "../../cycle/tests/kind_job_fixture.hpp"
#include "golden_file.hpp"
#include "refine/cycle/reflection_order.hpp"
#include "refine/cycle/cycle_background.hpp"
#include "refine/run/refinement_cycles.hpp"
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

// A pattern of another kind calculated as the cycle does it: every reflection, the points' ranges, then
// each point. The .sub file of phase 1 read back: the abscissae (variable step only) and the values.
struct Kind_Sub {
    std::vector<double> x, v;
    int header_lines = 0;
};

void Calculate_Kind(kind_tests::Kind_Job& j) {
    auto& st = *j.st;
    j.reflections_kind();
    refine::Order_Reflections(st, j.pat, st.Pat.NPTS(j.pat));
    refine::Cycle_Work work;
    int eg = 0, el = 0;
    refine::Pattern_Point_Loop_CW(st, work, j.pat, eg, el, refine::Pattern_Steps(st, j.pat), 1);
}

Kind_Sub Read_Sub(kind_tests::Kind_Job& j, bool magnetic) {
    auto& st = *j.st;
    refine::Write_Phase_Contributions(st, j.pat, 1, magnetic);
    Kind_Sub r;
    const auto lines = Test_Support::Text_Lines(Test_Support::File_Text(j.dir.file("pbso4_xy1.sub")));
    for (const auto& l : lines) {
        if (l.find("! Phase No:") != std::string::npos) {
            ++r.header_lines;
            continue;
        }
        std::istringstream in(l);
        if (st.Pat.Const_Step(j.pat) == 1) {
            for (double v = 0; in >> v;) r.v.push_back(v); // 8ES15.6
        } else {
            double x = 0, v = 0;
            in >> x >> v;
            r.x.push_back(x);
            r.v.push_back(v);
        }
    }
    return r;
}

// Every profile of both kinds: the phase's file is the calculated pattern (YC, without background)
// point by point, with the background added for Ipr 3; a variable-step time-of-flight file carries
// the abscissae less Zero, both layouts the values to seven significant digits.
TEST(PhaseContributions, TimeOfFlightAndEnergyDispersiveAreTheCalculatedProfile) {
    struct Case {
        int uni, npr;
        bool variable;
    };
    for (const Case c : {Case{1, 7, true}, Case{1, 9, true}, Case{1, 10, false}, Case{1, 13, true}, Case{2, 0, false},
                         Case{2, 5, false}, Case{2, 7, false}}) {
        SCOPED_TRACE("uni " + std::to_string(c.uni) + " npr " + std::to_string(c.npr));
        kind_tests::Kind_Job j(c.uni, c.npr);
        auto& st = *j.st;
        const int n = j.pat;
        st.PP.Prof_Par(1, 1, n) = c.uni == 1 ? 20.0f : 2000.0f; // counts well above the rounding
        if (c.variable) st.Pat.Const_Step(n) = 0;
        Calculate_Kind(j);
        const int N = st.Pat.NPTS(n);
        for (int ipr : {2, 3}) {
            st.Pat.Ipr(n) = ipr;
            const Kind_Sub f = Read_Sub(j, false);
            EXPECT_EQ(f.header_lines, 1);
            ASSERT_EQ(int(f.v.size()), N);
            int far = 0, lit = 0;
            double peak = 0;
            for (int i = 1; i <= N; ++i) {
                const double want = st.Dyn.YC(i, n) + (ipr > 2 ? refine::Background_Point(st, i, n) : 0.0f);
                const double got = f.v[std::size_t(i - 1)];
                const double tol = 1e-3 + 1e-5 * std::fabs(want);
                if (std::fabs(got - want) > tol) ++far;
                if (st.Dyn.YC(i, n) > 1.0f) ++lit;
                peak = std::max(peak, double(st.Dyn.YC(i, n)));
                if (c.variable && ipr == 2) {
                    EXPECT_NEAR(f.x[std::size_t(i - 1)], st.Dyn.TXV(i, n) - st.Pat.Glb_Par(1, n), 1e-3);
                }
            }
            EXPECT_EQ(far, 0);
            EXPECT_GT(lit, N / 10); // the peaks are there, not a file of zeros
            EXPECT_GT(peak, 100.0);
        }
    }
}

// The magnetic-only file (a phase of nuclear and magnetic structure together) holds the phase's
// magnetic contribution: F^2 is each reflection's magnetic part, as the cycle keeps it. With the
// magnetic part equal to FF on a few reflections and 0 elsewhere, the file is the whole-F^2 file of
// those reflections alone.
TEST(PhaseContributions, MagneticOnlyHoldsTheMagneticParts) {
    for (int uni : {1, 2}) {
        SCOPED_TRACE("uni " + std::to_string(uni));
        kind_tests::Kind_Job j(uni, 7);
        auto& st = *j.st;
        auto& D = st.Dyn;
        const int n = j.pat;
        st.PP.Prof_Par(1, 1, n) = uni == 1 ? 20.0f : 2000.0f;
        st.Pat.Const_Step(n) = 0;
        st.Pat.Ipr(n) = 2;
        Calculate_Kind(j); // profile matching: FF as the fixture set it
        const int nref = st.PP.Phase_Nref(1, n);
        const int row0 = st.Dims.MaxPOINT - st.Dims.MaxREFLX;
        ASSERT_GT(row0 + 1, st.Pat.NPTS(n)) << "the fixture's points reach the magnetic store";
        const std::set<int> magnetic{2, 5, nref / 2, nref - 1};
        for (int l = 1; l <= nref; ++l) D.BK(row0 + l, n) = magnetic.count(l) ? D.FF(l, n) : 0.0f;
        if (uni == 2) st.Pat.Const_Step(n) = 1; // a variable-step energy file has no data lines
        const Kind_Sub mag = Read_Sub(j, true);
        for (int l = 1; l <= nref; ++l)
            if (!magnetic.count(l)) D.FF(l, n) = 0.0f;
        const Kind_Sub whole = Read_Sub(j, false);
        ASSERT_EQ(mag.v.size(), whole.v.size());
        ASSERT_EQ(int(mag.v.size()), st.Pat.NPTS(n));
        double sum = 0;
        for (std::size_t i = 0; i < mag.v.size(); ++i) {
            EXPECT_NEAR(mag.v[i], whole.v[i], 1e-3 + 1e-5 * std::fabs(whole.v[i])) << "point " << i + 1;
            sum += mag.v[i];
        }
        EXPECT_GT(sum, 100.0);
    }
}

// The constant-wavelength magnetic-only file: the magnetic parts set as above against the whole-F^2
// file of the same reflections, on the refined PbSO4 job.
TEST(PhaseContributions, MagneticOnlyConstantWavelength) {
    result_tests::PbSO4_Job r;
    auto& st = *r.st;
    int status = 0;
    listing_tests::stop_of([&] { refine::Refinement_Cycles(st, status, st.Ctl.MAXS); });
    ASSERT_EQ(status, 0);
    auto& D = st.Dyn;
    st.Pat.Ipr(1) = 2;
    const int nref = st.PP.Phase_Nref(1, 1);
    const int row0 = st.Dims.MaxPOINT - st.Dims.MaxREFLX;
    ASSERT_GT(row0 + 1, st.Pat.NPTS(1)) << "the job's points reach the magnetic store";
    for (int l = 1; l <= nref; ++l) D.BK(row0 + l, 1) = l % 3 == 0 ? D.FF(l, 1) : 0.0f;
    refine::Write_Phase_Contributions(st, 1, 1, true);
    const auto mag = r.file_lines("job1.sub");
    for (int l = 1; l <= nref; ++l)
        if (l % 3 != 0) D.FF(l, 1) = 0.0f;
    refine::Write_Phase_Contributions(st, 1, 1, false);
    const auto whole = r.file_lines("job1.sub");
    ASSERT_EQ(mag.size(), whole.size());
    ASSERT_EQ(int(mag.size()), st.Pat.NPTS(1) + 1);
    double sum = 0;
    for (std::size_t i = 1; i < mag.size(); ++i) {
        const double m = std::stod(mag[i].substr(14, 14)), w = std::stod(whole[i].substr(14, 14));
        EXPECT_NEAR(m, w, 1e-3 + 1e-5 * std::fabs(w)) << "point " << i;
        sum += m;
    }
    EXPECT_GT(sum, 100.0);
}

} // namespace
