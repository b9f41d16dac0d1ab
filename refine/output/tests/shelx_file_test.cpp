// The SHELX instruction file: the PbSO4 job against its golden copy (read back by iotbx.shelx, see
// tools/shelx_readback.py), the lattice codes, SFAC and UNIT of several species, anisotropic records
// and the guarded site-occupation scale.
#include <gtest/gtest.h>

#include <algorithm>

#include "golden_file.hpp"
#include "refine/final/final_writers.hpp"
#include "result_job_fixture.hpp"
#include "symmetry/construction.hpp"

namespace {

using result_tests::PbSO4_Job;

std::string Starting(const std::vector<std::string>& v, const std::string& p) {
    const auto it = std::find_if(v.begin(), v.end(), [&](const std::string& s) { return s.rfind(p, 0) == 0; });
    return it == v.end() ? std::string("<none>") : *it;
}

TEST(ShelxFile, PbSO4MatchesGolden) {
    PbSO4_Job job;
    job.st->Pat.Fou(1) = 2;
    refine::Write_Shelx_Ins(*job.st, 1);
    result_tests::Expect_Golden(job.file("job.ins"), "pbso4.ins");
}

TEST(ShelxFile, LatticeCodeFromThePhasesOwnGroup) {
    struct Case {
        const char* symbol;
        const char* latt;
    };
    // Centric P 1, acentric P -1, acentric F -4, centric C 7, I centric 2, R acentric -3.
    const std::vector<Case> cases{{"P n m a", "LATT   1"}, {"P 21 21 21", "LATT  -1"}, {"F -4 3 m", "LATT  -4"},
                                  {"C 2/m", "LATT   7"},   {"I 4/m m m", "LATT   2"},  {"R 3 m", "LATT  -3"}};
    PbSO4_Job job;
    auto& st = *job.st;
    for (const auto& c : cases) {
        auto& g = st.Ph.Phase_SpaceGroup(1);
        TSML_Symmetry::Set_SpaceGroup(c.symbol, g);
        st.Ph.Cen(1) = g.Centric_Code == 2 ? 2 : 1;
        st.Ph.Nsym(1) = g.Reduced_Op_Count;
        // A group built later for another phase must not change this phase's lattice.
        TSML_Symmetry::SpaceGroup_Type other;
        TSML_Symmetry::Set_SpaceGroup("P 1", other);
        refine::Write_Shelx_Ins(st, 1);
        const auto l = job.file_lines("job.ins");
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(Starting(l, "LATT"), c.latt);
        const auto symm = std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("SYMM ", 0) == 0; });
        EXPECT_EQ(symm, g.Reduced_Op_Count - 1);
    }
}

TEST(ShelxFile, SpeciesInOrderOfFirstAppearanceAndCountsRounded) {
    PbSO4_Job job;
    auto& st = *job.st;
    // Pb, S, O, O, O: three species; counts 4 Pb, 4 S and 16 O in the cell.
    refine::Write_Shelx_Ins(st, 1);
    auto l = job.file_lines("job.ins");
    EXPECT_EQ(Starting(l, "SFAC"), "SFAC  " + st.Pat.Scat_Name(1, 1).trimmed() + "  " + st.Pat.Scat_Name(2, 1).trimmed() +
                                       "  " + st.Pat.Scat_Name(3, 1).trimmed());
    EXPECT_EQ(Starting(l, "UNIT"), "UNIT    4   4  16");
    // Counts are rounded: 3.36 atoms are 3, and 3.9999 (a refined full site) 4, not 3.
    st.At.Atom_Par(2, 5) = 0.42f;
    refine::Write_Shelx_Ins(st, 1);
    EXPECT_EQ(Starting(job.file_lines("job.ins"), "UNIT"), "UNIT    4   3  16");
    st.At.Atom_Par(2, 5) = 0.4999875f;
    refine::Write_Shelx_Ins(st, 1);
    l = job.file_lines("job.ins");
    EXPECT_EQ(Starting(l, "UNIT"), "UNIT    4   4  16");
    EXPECT_EQ(Starting(l, "Pb   ").substr(0, 10), "Pb      1 ");
    EXPECT_EQ(Starting(l, "O3  ").substr(0, 10), "O3      3 ");
    // The occupancy times m / M fixed by 10, as UNIT counts it: 10.5 for the full mirror site, 11 on
    // the general position.
    EXPECT_EQ(Starting(l, "Pb   ").substr(46, 12), "    10.50000");
    EXPECT_EQ(Starting(l, "O3   ").substr(46, 12), "    11.00000");
    // Half a Pb on its site: its own factor halves, the other sites keep theirs.
    st.At.Atom_Par(1, 5) = 0.25f;
    refine::Write_Shelx_Ins(st, 1);
    l = job.file_lines("job.ins");
    EXPECT_EQ(Starting(l, "Pb   ").substr(46, 12), "    10.25000");
    EXPECT_EQ(Starting(l, "O3   ").substr(46, 12), "    11.00000");
}

TEST(ShelxFile, ManySpeciesContinueSfacInsteadOfCuttingIt) {
    // Fourteen species of four characters (twelve fit a record) do not fit one record of 80: the old writer cut SFAC there
    // while UNIT kept every count, so the names and counts no longer matched.
    listing_tests::Listing_Run run;
    auto d = listing_tests::Small_Dims();
    d.NATS = 20;
    run.st = refine::Make_Engine_State(d);
    refine::Allocate_Refinement_Arrays(*run.st);
    run.st->Msg = run.cap.iface();
    auto& st = *run.st;
    refine::Job_Code(st.Pat) = "job";
    TSML_Symmetry::Set_SpaceGroup("P 1", st.Ph.Phase_SpaceGroup(1));
    TSML_Crystal_Metrics::Set_Cell({5.0f, 5.0f, 5.0f}, {90.0f, 90.0f, 90.0f}, st.Ph.Phase_Metrics(1));
    st.Ph.Cen(1) = 1;
    st.Ph.Nsym(1) = 1;
    const int nat = 14;
    st.Ph.Nat(1) = nat;
    for (int j = 1; j <= nat; ++j) {
        st.At.Atom_Label(j) = "A" + std::to_string(j);
        st.At.Atom_Par(j, 5) = float(j);
        st.At.Site_Mult(j) = 1;
        st.PP.Atom_Scat(j, 1, 1) = j;
        st.Pat.Scat_Name(j, 1) = "S" + std::to_string(100 + j);
    }
    refine::Write_Shelx_Ins(st, 1);
    const auto l = Test_Support::Text_Lines(Test_Support::File_Text(run.dir.file("job.ins")));
    std::vector<std::string> sfac;
    for (const auto& s : l)
        if (s.rfind("SFAC", 0) == 0) sfac.push_back(s);
    ASSERT_EQ(sfac.size(), 2u);
    EXPECT_EQ(sfac[0], "SFAC  S101  S102  S103  S104  S105  S106  S107  S108  S109  S110  S111  S112");
    EXPECT_EQ(sfac[1], "SFAC  S113  S114");
    EXPECT_LE(sfac[0].size(), 80u);
    EXPECT_EQ(Starting(l, "UNIT"), "UNIT    1   2   3   4   5   6   7   8   9  10  11  12  13  14");
    EXPECT_EQ(Starting(l, "A14 ").substr(0, 10), "A14    14 ");
    // An atom without a table species is left out of SFAC and UNIT, with a message.
    st.PP.Atom_Scat(14, 1, 1) = 0;
    run.cap.lines.clear();
    refine::Write_Shelx_Ins(st, 1);
    const auto l2 = Test_Support::Text_Lines(Test_Support::File_Text(run.dir.file("job.ins")));
    EXPECT_EQ(l2.at(5), "SFAC  S113");
    EXPECT_EQ(Starting(l2, "UNIT"), "UNIT    1   2   3   4   5   6   7   8   9  10  11  12  13");
    ASSERT_EQ(run.cap.lines.size(), 1u);
    EXPECT_NE(run.cap.lines[0].find("A14"), std::string::npos);
}

TEST(ShelxFile, AnisotropicAtomOnTwoRecordsIsotropicInRigidPhase) {
    PbSO4_Job job;
    auto& st = *job.st;
    st.At.N_t(1) = 2;
    // beta11 of a = 8.48 for U11 = 0.01: beta = 2 pi^2 U a*^2.
    const float astar = 1.0f / 8.48f, bstar = 1.0f / 5.398f, cstar = 1.0f / 6.958f;
    st.At.Atom_Par(1, 13) = 19.739208f * 0.01f * astar * astar;
    st.At.Atom_Par(1, 14) = 19.739208f * 0.02f * bstar * bstar;
    st.At.Atom_Par(1, 15) = 19.739208f * 0.03f * cstar * cstar;
    st.At.Atom_Par(1, 17) = 19.739208f * 0.004f * astar * cstar; // beta13
    refine::Write_Shelx_Ins(st, 1);
    result_tests::Expect_Golden(job.file("job.ins"), "pbso4_aniso.ins");
    auto l = job.file_lines("job.ins");
    const auto pb = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("Pb ", 0) == 0; });
    ASSERT_NE(pb, l.end());
    EXPECT_EQ(pb->substr(58), "     0.01000     0.02000 = ");
    EXPECT_EQ(*(pb + 1), "               0.03000     0.00000     0.00400     0.00000");
    st.Ph.Jbt(1) = 4;
    refine::Write_Shelx_Ins(st, 1);
    l = job.file_lines("job.ins");
    EXPECT_EQ(Starting(l, "Pb ").size(), 70u);
}

TEST(ShelxFile, ZeroFirstOccupancyChangesNoOtherSite) {
    PbSO4_Job job;
    auto& st = *job.st;
    st.At.Atom_Par(1, 5) = 0.0f;
    job.cap.lines.clear();
    refine::Write_Shelx_Ins(st, 1);
    const auto l = job.file_lines("job.ins");
    EXPECT_EQ(Starting(l, "S  ").substr(46, 12), "    10.50000");
    EXPECT_TRUE(job.cap.lines.empty());
}

TEST(ShelxFile, TitleWithCommAndSingleCrystalWavelength) {
    PbSO4_Job job;
    auto& st = *job.st;
    st.Ctl.TITLE = "COMM PbSO4";
    st.PP.Irf(1, 1) = 4;
    st.PP.Int_Lambda(1, 1) = 0.7107f;
    refine::Write_Shelx_Ins(st, 1);
    const auto l = job.file_lines("job.ins");
    EXPECT_EQ(l.at(0), "TITL  PbSO4");
    EXPECT_EQ(Starting(l, "CELL").substr(0, 13), "CELL   0.7107");
}

} // namespace
