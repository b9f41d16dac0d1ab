// The magnetic-domain viewer files: one file per domain named by phase and domain, the domain's
// rotation on every moment, positions moved only for MAGDOMT sets, a twin set writing nothing, the
// box settings of the cell text on their own line, and every file read back through the test reader.
#include <gtest/gtest.h>

#include <filesystem>

#include "final_fixture.hpp"
#include "prx_reader.hpp"
#include "refine/final/final_writers.hpp"

namespace {

struct Domain_Job : Final_Test::Listing_Units {
    Domain_Job() : Listing_Units(2) {
        auto& s = *st;
        Job_Code(s.Pat) = dir.file("dom");
        s.Ph.Nat(1) = 1; // a nuclear phase before it: phase 2's atoms start at row 2
        s.Ph.Jbt(2) = 1;
        s.Ph.Nat(2) = 2;
        s.Ph.Phase_SpG(2) = "P 1";
        s.Ph.Cell_Info(2) = "  # MULTIPLE BOX -0.5 1.5 0 1 0 1";
        TSML_Crystal_Metrics::Set_Cell({5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f}, s.Ph.Phase_Metrics(2));
        for (int i = 2; i <= 3; ++i) {
            s.At.Atom_Label(i) = i == 2 ? "Fe1" : "Fe2";
            s.At.Atom_Typ(i) = "MFE3";
            s.At.N_t(i) = 1;
            s.At.Mag(i) = 1;
            s.At.Atom_Par(i, 1) = 0.1f * float(i);
            s.At.Atom_Par(i, 6) = 1.0f;
            s.At.Atom_Par(i, 7) = 2.0f;
            s.At.Atom_Par(i, 8) = 3.0f;
        }
        s.Ph.MAGDOM_INDEX(2) = 1;
        s.Rec.Magdom_Set.resize(1);
        auto& set = s.Rec.Magdom_Set[0];
        set.N_Dom = 3;
        set.Dom[0].Dom_Rot = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        set.Dom[1].Dom_Rot = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
        set.Dom[2].Dom_Rot = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
        set.Dom[2].Dom_Trans = {0.5f, 0.0f, 0.0f};
    }
    prx_tests::Prx_Structure read(int d) {
        return prx_tests::Read_Prx(Test_Support::File_Text(dir.file("dom_ph2_dom" + std::to_string(d) + ".prx")));
    }
};

TEST(DomainViewerFiles, OneFilePerDomainWithTurnedMoments) {
    Domain_Job job;
    refine::Write_Domain_Structure_Files(*job.st, 2);
    for (int d = 1; d <= 3; ++d) ASSERT_TRUE(std::filesystem::is_regular_file(job.dir.file("dom_ph2_dom" + std::to_string(d) + ".prx")));
    const auto lines = Test_Support::Text_Lines(Test_Support::File_Text(job.dir.file("dom_ph2_dom2.prx")));
    EXPECT_EQ(lines.at(0), "!   FILE for Prismel: Magnetic Domain # 2");
    EXPECT_EQ(lines.at(4), "BOX -0.5 1.5 0 1 0 1");
    EXPECT_EQ(lines.at(3).substr(lines.at(3).size() - 11), "   MULTIPLE");
    const double own[3] = {1, 2, 3}, turned2[3] = {-2, 1, 3}, turned3[3] = {-1, -2, 3};
    for (int d = 1; d <= 3; ++d) {
        const auto s = job.read(d);
        EXPECT_NEAR(s.cell[0], 5.0, 1e-6);
        EXPECT_NEAR(s.box[0], -0.5, 1e-6);
        ASSERT_EQ(s.magnetic.size(), 1u);
        const auto& m = s.magnetic[0];
        ASSERT_EQ(m.atoms.size(), 2u);
        EXPECT_EQ(m.atoms[0].label, "Fe1");
        EXPECT_NEAR(m.atoms[1].x[0], 0.3, 1e-6); // the transform flag is off: positions as stored
        const double* e = d == 1 ? own : d == 2 ? turned2 : turned3;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.atoms[0].skp[0].re[std::size_t(k)], e[k], 1e-6) << d;
    }
    // MAGDOMT: positions moved by the domain operator; a twin set writes no file.
    job.st->Rec.Magdom_Set[0].Crys_Op = true;
    refine::Write_Domain_Structure_Files(*job.st, 2);
    EXPECT_NEAR(job.read(3).magnetic[0].atoms[0].x[0], 0.5 - 0.2, 1e-6);
    std::filesystem::remove(job.dir.file("dom_ph2_dom1.prx"));
    job.st->Rec.Magdom_Set[0].Twin = true;
    refine::Write_Domain_Structure_Files(*job.st, 2);
    EXPECT_FALSE(std::filesystem::exists(job.dir.file("dom_ph2_dom1.prx")));
}

} // namespace
