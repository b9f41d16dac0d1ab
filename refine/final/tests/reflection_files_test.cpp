// The reflection files of the final output on two reflections of the PbSO4 phase with fixed values:
// every Fou and Hkl form against golden copies (the Fourier program and the engine's readers take them
// as they stand), the moduli rules, the kinds that reach each file, the profile-matching files and the
// .sav blocks; then the whole job, whose files hold one line per reflection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../../output/tests/golden_file.hpp"
#include "../../output/tests/result_job_fixture.hpp"
#include "refine/run/refinement_cycles.hpp"
#include "refine/final/final_output.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/host/run_files.hpp"

namespace {

using result_tests::PbSO4_Job;

struct Reflection_Job : PbSO4_Job {
    refine::Reflection_File_Values r1, r2, r3;
    Reflection_Job() {
        auto& s = *st;
        auto& D = s.Dyn;
        s.PP.Prof_Par(1, 1, 1) = 2.5f; // scale
        s.Ph.Occ_Scale(1) = 0.5f;
        s.Pat.Run_Number(1) = 1234;
        s.Pat.TSAMP(1) = 295.5f;
        s.PP.Phase_Nref(1, 1) = 3;
        for (int c = 1; c <= 6; ++c)
            s.PP.Phase_Cell(1, c, 1) = c <= 3 ? s.Ph.Phase_Metrics(1).Lengths[std::size_t(c - 1)] : 90.0f;
        // Reflection 1 (1 1 1), reflection 2 (2 0 0) with a weak observation, 3 the second wavelength of 1.
        const float ff[] = {400.0f, 25.0f, 400.0f}, a[] = {16.0f, -4.0f, 16.0f}, b[] = {12.0f, 3.0f, 12.0f};
        const float phase[] = {0.6435011f, 2.4980915f, 0.6435011f};
        for (int k = 1; k <= 3; ++k) {
            D.FF(k, 1) = ff[k - 1];
            D.ASFA(k, 1) = a[k - 1];
            D.BSFA(k, 1) = b[k - 1];
            D.PHASEN(k, 1) = phase[k - 1];
            D.CORR(k, 1) = 1.0f;
            D.REFS(k, 3, 1) = 4.0f;
            D.ICOD(k, 1) = k;
        }
        r1 = {1, 1, 1, 1, 1, 0, 8, 1, 1, 1, 26.7123f, 0.08123f, 3.3345f, 4000.5f, 3900.25f, 61.5f, 20.0f, 19.75f};
        r2 = {2, 1, 2, 0, 0, 0, 2, 2, 0, 0, 21.0456f, 0.07512f, 4.2400f, 1.0e-9f, 250.0f, 0.0f, 0.0f, 5.0f};
        r3 = {3, 2, 1, 1, 1, 0, 8, 1, 1, 1, 26.7893f, 0.08123f, 3.3345f, 2000.25f, 1950.125f, 31.0f, 14.1f, 13.9f};
    }
    void open(int unit, const std::string& name) {
        Tessera::close_unit(unit);
        Tessera::open_unit(unit, dir.file(name), Tessera::Unit_Action::Stream);
    }
    std::string close(int unit, const std::string& name) {
        Tessera::close_unit(unit);
        return file(name);
    }
    void reflections() {
        for (const auto* r : {&r1, &r2, &r3}) refine::Write_Reflection_File_Lines(*st, 1, 1, *r);
    }
};

TEST(ReflectionFiles, FourierFormsMatchGolden) {
    Reflection_Job job;
    auto& st = *job.st;
    job.open(refine::Run_Unit::Fourier, "all.fou");
    for (int fou : {1, -1, 2, -2, 3, -3, 4, -4, 6, -6, 7, -7, 5}) {
        st.Pat.Fou(1) = fou;
        refine::Write_Reflection_File_Headers(st, 1, 1);
        job.reflections();
    }
    const std::string text = job.close(refine::Run_Unit::Fourier, "all.fou");
    result_tests::Expect_Golden(text, "reflections_fou.txt");
    const auto l = Test_Support::Text_Lines(text);
    // Fou 1: FcI, PHI in degrees, FoI and its deviation from the listing's intensities.
    EXPECT_EQ(l.at(1), "    1    1    1   19.7500   36.8699   20.0000    0.1537");
    // Fou -1: Fc = |A + iB| / g = 40, r = sqrt(Icalc / Iobs).
    const float r = std::sqrt(3900.25f / 4000.5f);
    EXPECT_NEAR(std::stof(l.at(4).substr(15, 10)), 40.0f, 1e-4);
    EXPECT_NEAR(std::stof(l.at(4).substr(35, 10)), 40.0f / r, 1e-3);
    // An observation at or below 1.0E-8 gives r = 1 (Fo = Fc) and, Fo being 10, sFo 0: no 1.0 rule.
    EXPECT_EQ(l.at(5), "    2    0    0   10.0000  143.1301   10.0000    0.0000");
    // Fou 7 writes lines without a header; Fou -7 and 5 a header without lines.
    const auto n7 = std::count(l.begin(), l.end(), " Phase no.:   1 " + st.Ph.Phase_Name(1).text.substr(0, 30));
    EXPECT_EQ(n7, 12);
}

TEST(ReflectionFiles, ReflectionListFormsMatchGolden) {
    Reflection_Job job;
    auto& st = *job.st;
    job.open(refine::Run_Unit::Hkl_Out, "all.hkl");
    for (int hkl : {1, 2, -2, 3, 4, 5}) {
        st.Pat.Hkl(1) = hkl;
        refine::Write_Reflection_File_Headers(st, 1, 1);
        job.reflections();
    }
    // Only calculated data: Hkl 1 in its calculation form.
    st.Pat.Job(1) = 2;
    st.Pat.Hkl(1) = 1;
    refine::Write_Reflection_File_Headers(st, 1, 1);
    job.reflections();
    st.Pat.Job(1) = 0;
    // A phase with a propagation vector.
    st.Ph.Nvk(1) = 1;
    st.Ph.Prop_Vec(1, 1, 1) = 0.5f;
    for (int hkl : {1, 4, 5}) {
        st.Pat.Hkl(1) = hkl;
        refine::Write_Reflection_File_Headers(st, 1, 1);
        job.reflections();
    }
    const std::string text = job.close(refine::Run_Unit::Hkl_Out, "all.hkl");
    result_tests::Expect_Golden(text, "reflections_hkl.txt");
    const auto l = Test_Support::Text_Lines(text);
    EXPECT_EQ(l.at(0), ">Phase no.:   1 PbSO4                3 reflections, N&T:     1234  295.50    (The # of eff. reflections may be lower)");
    // Hkl 1 with refined data takes every reflection, the second wavelength too.
    EXPECT_EQ(l.at(3), "  1   1   1   1     8  3.334500    26.712  0.081230      4000.5      3900.2       100.2");
    EXPECT_EQ(l.at(5).substr(0, 3), "  2");
    // Hkl -2: the column header alone, no ">Phase no.:" record.
    const auto m2 = std::find(l.begin(), l.end(), std::string(">  h   k   l          Fwhm         F2 "));
    ASSERT_NE(m2, l.end());
    EXPECT_EQ((m2 - 1)->substr(0, 4), "   2");
}

TEST(ReflectionFiles, HklFourReadsUnderItsOwnDeclaredFormat) {
    Reflection_Job job;
    auto& st = *job.st;
    st.Pat.Hkl(1) = 4;
    job.open(refine::Run_Unit::Hkl_Out, "f4.hkl");
    refine::Write_Reflection_File_Headers(st, 1, 1);
    job.reflections();
    const auto l = Test_Support::Text_Lines(job.close(refine::Run_Unit::Hkl_Out, "f4.hkl"));
    // (3i4,2f12.4,i4,3f8.4): F2 in columns 13-24, sF2 in 25-36, the code 1 in 37-40.
    ASSERT_EQ(l.at(2), "(3i4,2f12.4,i4,3f8.4)");
    const std::string& d = l.at(4);
    EXPECT_EQ(d.size(), 40u);
    EXPECT_EQ(std::stof(d.substr(12, 12)), 400.0f);
    EXPECT_NEAR(std::stof(d.substr(24, 12)), 61.5f / 10.0f, 1e-4);
    EXPECT_EQ(d.substr(36, 4), "   1");
}

TEST(ReflectionFiles, ProfileMatchingPhaseFileAndSaveBlocks) {
    Reflection_Job job;
    auto& st = *job.st;
    st.Ph.Jbt(1) = 2;
    st.Ctl.JCIL = 2;
    st.Pat.Plot_Th1(1) = 22.0f;
    st.Pat.Plot_Th2(1) = 150.0f;
    job.open(refine::Run_Unit::Phase_Hkl, "job1.hkl");
    job.open(refine::Run_Unit::Save, "job.sav");
    refine::Write_Sav_Header(st, 1);
    refine::Write_Phase_Hkl_Header(st, 1, 1, 2);
    job.reflections();
    refine::Write_Sav_End(st, 1);
    const auto ph = Test_Support::Text_Lines(job.close(refine::Run_Unit::Phase_Hkl, "job1.hkl"));
    const auto sav = Test_Support::Text_Lines(job.close(refine::Run_Unit::Save, "job.sav"));
    ASSERT_EQ(ph.size(), 4u); // two header records, the two first-wavelength reflections
    EXPECT_EQ(ph.at(0).substr(0, 25), " Pattern#  1 Phase No:   ");
    // Iobs / (jLPC Scale) = 4000.5 / 10; the weak reflection is raised to 0.001 and 0.002.
    EXPECT_EQ(ph.at(2), "   1   1   1    8        400.050          6.150      26.7123       0.0812");
    EXPECT_EQ(ph.at(3), "   2   0   0    2          0.001          0.002      21.0456       0.0751");
    // .sav: the title, the counts, the reflections inside the plot range, -100.
    ASSERT_EQ(sav.size(), 4u);
    EXPECT_EQ(sav.at(1), "       1    1234  295.50");
    EXPECT_EQ(sav.at(2), "   1   1   1   8      4000.500     26.7123    3.334500");
    EXPECT_EQ(sav.at(3), "-100");
}

TEST(ReflectionFiles, PbSO4RunWritesOneLinePerReflection) {
    // Pcr 0, Hkl 1 and Fou 4 on the pattern line; the cycles first, then the final output.
    PbSO4_Job job({{"   0   1   0   0   0   0\n!Ipr", "   0   0   0   0   0   0\n!Ipr"},
                   {"   0   0   1   0   4   0   1  10   0   0   0  !-> Patt#: 1",
                    "   0   0   0   0   0   0   0  10   1   4   0  !-> Patt#: 1"}});
    auto& st = *job.st;
    int status = 0;
    listing_tests::stop_of([&] { refine::Refinement_Cycles(st, status, st.Ctl.MAXS); });
    ASSERT_EQ(status, 0);
    refine::Write_Final_Output(st, job.files);
    const auto hkl = job.file_lines("job.hkl");
    const auto fou = job.file_lines("job.fou");
    const auto inp = job.file_lines("job.inp");
    ASSERT_GE(hkl.size(), 4u);
    // Header, SPGR line, column header, every reflection of the pass, the closing eight blanks.
    EXPECT_EQ(hkl.back(), "        ");
    const int nref = int(hkl.size()) - 4;
    EXPECT_GT(nref, 100);
    // The .fou holds the first-wavelength reflections only, after its phase line.
    EXPECT_EQ(fou.at(0), " Phase no.:   1 " + st.Ph.Phase_Name(1).text.substr(0, 30));
    EXPECT_GT(int(fou.size()) - 1, 0);
    EXPECT_LT(int(fou.size()) - 1, nref);
    EXPECT_NE(std::find(inp.begin(), inp.end(), "File  fou job.fou"), inp.end());
}

} // namespace
