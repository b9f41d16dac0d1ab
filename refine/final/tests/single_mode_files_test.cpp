// The single-mode and single-representation structures: flags 0, -1 and 1 for three modes (a displaced
// structure, a listing only, the reference structure with arrows), all-zero flags writing nothing, the
// name of a two-digit mode, the colour of an atom's viewer text, the MSYM form of an operator, and the
// global amplitude of a representation counting each mode once.
#include <gtest/gtest.h>

#include <filesystem>

#include "final_fixture.hpp"
#include "prx_reader.hpp"
#include "refine/final/final_writers.hpp"
#include "symmetry/construction.hpp"

namespace {

struct Mode_Job : Final_Test::Listing_Units {
    refine::Mode_Structure_Input in;
    Mode_Job() {
        auto& s = *st;
        s.Ph.Jbt(1) = 6;
        s.Ph.Nat(1) = 2;
        s.Ph.Phase_SpG(1) = "P 1 21/m 1";
        TSML_Symmetry::Set_SpaceGroup("-P 2yb", s.Ph.Phase_SpaceGroup(1), "HAL");
        TSML_Crystal_Metrics::Set_Cell({5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f}, s.Ph.Phase_Metrics(1));
        const char* labels[] = {"Ti1", "O1"};
        for (int i = 1; i <= 2; ++i) {
            s.At.Atom_Label(i) = labels[i - 1];
            s.At.Atom_Typ(i) = i == 1 ? "TI" : "O";
            s.At.Atom_Par(i, 1) = 0.25f * float(i);
            s.At.Atom_Par(i, 2) = 0.25f;
        }
        s.At.Atom_Text(1) = "# COLOR RED BOND Ti O 0 2.2";
        const auto rec = [](int nm, const char* atom, const char* irrep, float vx, float coeff) {
            refine::Mode_Vector_Type v;
            v.Nm = nm;
            v.Atm = atom;
            v.Irrep = irrep;
            v.V = {vx, 0.0f, 0.0f};
            v.Coeff = coeff;
            return v;
        };
        in.vectors = {rec(1, "Ti1", "GM1+", 0.1f, 1.0f), rec(1, "O1", "GM1+", -0.1f, 0.5f), rec(2, "O1", "GM2-", 0.2f, 1.0f),
                      rec(3, "Ti1", "GM2-", 0.0f, 1.0f)};
        in.labels = {"A1", "A2", "A3"};
        in.amplitudes = {0.5f, 0.25f, 0.1f};
        in.sigmas = {0.01f, 0.02f, 0.0f};
        in.flags = {0, -1, 1};
        in.base = dir.file("job_1");
    }
};

TEST(SingleModeFiles, FlagsChooseTheFiles) {
    Mode_Job job;
    refine::Write_Single_Mode_Structures(*job.st, 1, 0, job.in);
    EXPECT_TRUE(std::filesystem::exists(job.dir.file("job_1_mode_1.prx")));
    EXPECT_FALSE(std::filesystem::exists(job.dir.file("job_1_mode_2.prx")));
    const std::string m1 = Test_Support::File_Text(job.dir.file("job_1_mode_1.prx"));
    const auto s1 = prx_tests::Read_Prx(m1);
    ASSERT_EQ(s1.atoms.size(), 2u);
    EXPECT_NEAR(s1.atoms[0].x[0], 0.25 + 0.5 * 0.1, 1e-5); // displaced by mode 1
    EXPECT_NEAR(s1.atoms[1].x[0], 0.5 - 0.5 * 0.1 * 0.5, 1e-5);
    EXPECT_NE(m1.find("Atom Ti1    TI   0.30000     0.25000"), std::string::npos) << m1;
    EXPECT_NE(m1.find("COLOR  1.00 0.00 0.00 1.00"), std::string::npos) << m1;
    EXPECT_NE(m1.find("\nBOND Ti O 0 2.2"), std::string::npos);
    EXPECT_EQ(s1.magnetic_blocks, 0);
    // Mode 3 with flag 1: the reference positions and the arrow block, MSYM of -x,y+1/2,-z.
    const std::string m3 = Test_Support::File_Text(job.dir.file("job_1_mode_3.prx"));
    const auto s3 = prx_tests::Read_Prx(m3);
    EXPECT_NEAR(s3.atoms[0].x[0], 0.25, 1e-6);
    ASSERT_EQ(s3.magnetic_blocks, 1);
    EXPECT_NE(m3.find("SYMM -x,y+1/2,-z\nMSYM -u,v,-w, 0.0\n"), std::string::npos) << m3;
    EXPECT_NE(m3.find("   Scale   1.0000"), std::string::npos) << "no displacement: scale 1";
    const std::string out = job.text(7);
    EXPECT_NE(out.find(" => Structure corresponding to the single mode #  2 with amplitude A2 :   0.25000"), std::string::npos);

}

TEST(SingleModeFiles, AllZeroFlagsWriteNothing) {
    Mode_Job none;
    none.in.flags = {-3, 0, 0};
    refine::Write_Single_Mode_Structures(*none.st, 1, 0, none.in);
    EXPECT_FALSE(std::filesystem::exists(none.dir.file("job_1_mode_1.prx")));
    EXPECT_EQ(none.text(7), "");
}

TEST(SingleModeFiles, TwoDigitModesAndRepresentations) {
    {
        Mode_Job job; // the listing units are the fixture's: one job at a time
        job.in.amplitudes.resize(12, 0.0f);
        job.in.labels.resize(12);
        job.in.flags = {0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0};
        refine::Write_Single_Mode_Structures(*job.st, 1, 0, job.in);
        EXPECT_TRUE(std::filesystem::exists(job.dir.file("job_1_mode_12.prx")));
    }

    Mode_Job irr;
    irr.in.flags = {2, 0, 0};
    refine::Write_Single_Mode_Structures(*irr.st, 1, 0, irr.in);
    EXPECT_TRUE(std::filesystem::exists(irr.dir.file("job_1_Irrep_GM1+.prx")));
    EXPECT_TRUE(std::filesystem::exists(irr.dir.file("job_1_Irrep_GM2-.prx")));
    const std::string sum = irr.text(8);
    // GM1+ holds mode 1 twice (two records): G = 0.5, sigma = 0.01.
    EXPECT_NE(sum.find("   => Global Amplitude of Representation GM1+ :  0.500(10)"), std::string::npos) << sum;
    EXPECT_NE(sum.find("Representation GM2- : "), std::string::npos);
}

} // namespace
