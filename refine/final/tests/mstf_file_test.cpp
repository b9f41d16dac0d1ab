// The magnetic structure-factor file and the phase reflection list: both against golden copies for a
// phase with a propagation vector (merged equivalent lines, a weak reflection left out, exclusions on
// the range limits and on a region limit), the interaction vector of a moment along the scattering
// vector, the heading without vectors, IWW left alone and an unwritable .mstf reported by name.
#include <gtest/gtest.h>

#include "math/units.hpp"

#include <complex>

#include "../../output/tests/golden_file.hpp"
#include "final_fixture.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/state/reflection_code.hpp"

namespace {

struct Mstf_Job : Final_Test::Listing_Units {
    explicit Mstf_Job(int nvk) {
        auto& s = *st;
        Job_Code(s.Pat) = dir.file("mag");
        s.Ph.Phase_Name(1) = "Magnetic phase of a tetragonal cell, k=(0,0,1/2)";
        for (int c = 1; c <= 6; ++c) s.PP.Phase_Cell(1, c, 1) = c <= 2 ? 4.0f : c == 3 ? 6.0f : 90.0f;
        s.Ph.Nvk(1) = nvk;
        if (nvk > 0) s.Ph.Prop_Vec(1, 1, 3) = 0.5f;
        s.Ph.SAVE_MAG_STRF(1) = 1;
        s.Pat.Run_Number(1) = 4321;
        s.Pat.TSAMP(1) = 1.5f;
        s.Pat.THMIN(1) = 10.0f;
        s.Pat.THMAX(1) = 80.0f;
        s.Pat.Nex(1) = 1;
        s.Pat.LowT(1, 1) = 40.0f;
        s.Pat.HighT(1, 1) = 45.0f;
        s.Pat.Glb_Par(1, 1) = 0.0f;
        // (h k l, vector, position, FF, observed, multiplicity); 2 and 3 equivalent, 4 and 5 at one
        // position with different intensities (listed by decreasing FF), 6 too weak, 7 on Thmax, 8 on a
        // region limit, 9 of another phase.
        struct R {
            int h, k, l, n;
            float pos, ff, obs;
            int mult;
            std::complex<float> m[3];
        } rows[] = {
            {0, 0, 0, 1, 12.5f, 50.0f, 48.0f, 2, {{0.0f, 0.0f}, {0.0f, 0.0f}, {3.0f, 0.0f}}}, // m along H: Mp = 0
            {1, 0, 0, 1, 20.0f, 30.0f, 33.0f, 8, {{0.0f, 0.0f}, {2.0f, -1.0f}, {0.5f, 0.0f}}},
            {0, 1, 0, 1, 20.0005f, 30.01f, 31.0f, 8, {{-2.0f, 1.0f}, {0.0f, 0.0f}, {0.5f, 0.0f}}},
            {1, 1, 0, 1, 30.0f, 5.0f, 6.0f, 8, {}},
            {0, 0, 1, 1, 30.0004f, 12.0f, 10.0f, 2, {{1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}}},
            {1, 1, 1, 1, 35.0f, 0.0005f, 0.0f, 16, {}},
            {2, 0, 0, 1, 80.0f, 7.0f, 9.0f, 4, {}},
            {2, 1, 0, 1, 45.0f, 3.0f, 1.0f, 8, {}},
            {2, 1, 1, 1, 50.0f, 3.0f, 1.0f, 8, {}},
        };
        int i = 0;
        for (const auto& r : rows) {
            ++i;
            auto& D = s.Dyn;
            D.IREFS(i, 1) = refine::Reflection_Code(r.h, r.k, r.l, 1, i == 9 ? 2 : 1);
            D.IHKL(i, 1) = nvk > 0 ? r.n : 0;
            D.REFS(i, 2, 1) = r.pos;
            D.REFS(i, 4, 1) = 1.0f / std::sqrt(float(r.h * r.h + r.k * r.k) / 16.0f +
                                               std::pow(r.l + (nvk > 0 ? 0.5f : 0.0f), 2.0f) / 36.0f);
            D.FF(i, 1) = r.ff;
            D.BSFA(i, 1) = r.obs;
            D.MLT(i, 1) = r.mult;
            D.IWW(i, 1) = 100 + i;
            for (int k = 0; k < 3; ++k) D.Mhv(k + 1, i) = r.m[k];
        }
    }
};

TEST(MstfFile, FilesMatchGolden) {
    Mstf_Job job(1);
    refine::Write_Mstf_File(*job.st, 1, 9, 1);
    const std::string mstf = Test_Support::File_Text(job.dir.file("mag_ph1.mstf"));
    const std::string hkl = Test_Support::File_Text(job.dir.file("mag1.hkl"));
    result_tests::Expect_Golden(mstf, "mag_ph1.mstf");
    result_tests::Expect_Golden(hkl, "mag1_k.hkl");
    const auto m = Test_Support::Text_Lines(mstf);
    ASSERT_GE(m.size(), 6u);
    EXPECT_EQ(m.at(3).size(), 191u);
    EXPECT_EQ(m.at(4).size(), 205u);
    // 0 0 1/2 with m along c: the interaction vector vanishes; every reflection of the phase is listed.
    EXPECT_EQ(m.at(5).substr(0, 45), "   0   0   0   1     0.0000   0.0000   0.5000");
    EXPECT_EQ(m.size(), 5u + 8u);
    // 1 0 1/2: the interaction vector is M less its part along H (checked by hand: Mp . H = 0).
    EXPECT_EQ(m.at(6).substr(118, 25), "     -0.15000     2.00000");
    EXPECT_NE(m.at(5).find("     3.00000     0.00000     0.00000     0.00000       0.00000     0.00000     0.00000     0.00000     0.00000     0.00000"), std::string::npos) << m.at(5);
    const auto l = Test_Support::Text_Lines(hkl);
    // 6 lines: 2+3 merged (multiplicity 16), 5 before 4, the weak one and the other phase's out.
    EXPECT_EQ(std::stoi(l.at(1).substr(0, 8)), 6);
    EXPECT_NE(l.at(1).find("RF2"), std::string::npos);
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(job.st->Dyn.IWW(i, 1), 100 + i);
}

TEST(MstfFile, WithoutVectorsAndWithoutTheMstfRequest) {
    Mstf_Job job(0);
    job.st->Ph.SAVE_MAG_STRF(1) = 0;
    refine::Write_Mstf_File(*job.st, 1, 9, 1);
    EXPECT_FALSE(std::filesystem::exists(job.dir.file("mag_ph1.mstf")));
    const auto l = Test_Support::Text_Lines(Test_Support::File_Text(job.dir.file("mag1.hkl")));
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l.at(2), "   h   k   k  Mult       F2(obs)      F2(calc)     d-spacing");
    EXPECT_EQ(l.at(3).substr(0, 17), "   0   0   0    2");
}

TEST(MstfFile, AnUnwritableMstfIsReportedAndTheListStillWritten) {
    Mstf_Job job(1);
    std::filesystem::create_directories(job.dir.file("mag_ph1.mstf")); // a folder of that name
    refine::Write_Mstf_File(*job.st, 1, 9, 1);
    bool named = false;
    for (const auto& line : job.cap.lines) named = named || line.find("mag_ph1.mstf") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_NE(job.text(7).find("mag_ph1.mstf"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_regular_file(job.dir.file("mag1.hkl")));
    // The file that could not be made fails the run at its end; the next test's run answers for its own.
    EXPECT_EQ(Tessera::first_write_failure(), job.dir.file("mag_ph1.mstf"));
    Tessera::clear_write_failures();
}

} // namespace
