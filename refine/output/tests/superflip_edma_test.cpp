// Superflip and EDMA inputs: records in their order, operators with the commas turned into blank
// pairs, the cell content by species in order of first appearance, the reflection file named.
#include <gtest/gtest.h>

#include "refine/final/final_writers.hpp"
#include "refine/output/other_program_files.hpp"
#include "result_files_fixture.hpp"

namespace {

using result_files_tests::Has_Line;
using result_files_tests::Lines;

TEST(SuperflipEdma, RecordsOfTheFirstPhase) {
    result_files_tests::Run r;
    auto& st = *r.st;
    const auto s = Lines(refine::Superflip_Input_Text(st, 1));
    const int nops = st.Ph.Phase_SpaceGroup(1).Multiplicity;
    ASSERT_EQ(nops, 8);
    ASSERT_EQ(s.size(), 45u + 8u);
    EXPECT_EQ(s[0], "# Superflip input file from Corvalin");
    EXPECT_EQ(s[1], "");
    EXPECT_EQ(s[2], "title  PbSO4 test");
    EXPECT_EQ(s[15], "cell     8.4796    5.3981    6.9594   90.0000   90.0000   90.0000");
    EXPECT_EQ(s[17], "# Space group  P n m a");
    EXPECT_EQ(s[19], "symmetry");
    EXPECT_EQ(s[20], "x  y  z" + std::string(41, ' '));
    for (int i = 0; i < nops; ++i) {
        EXPECT_EQ(s[20 + i].size(), 48u);
        EXPECT_EQ(s[20 + i].find(','), std::string::npos);
    }
    EXPECT_EQ(s[28], "endsymmetry");
    // Pb and S on 4c, O1 and O2 on 4c, O3 on 8d: four Pb, four S, sixteen O.
    EXPECT_EQ(s[40], "composition   Pb4  S4  O16");
    EXPECT_EQ(s[s.size() - 2], "fbegin  job.fou");
    EXPECT_EQ(s.back(), "endf");

    const auto e = Lines(refine::Edma_Input_Text(st, 1));
    ASSERT_EQ(e.size(), 20u + 8u);
    EXPECT_EQ(e[0], "# EDMA input file from Corvalin");
    EXPECT_EQ(e[9], "composition   Pb4  S4  O16");
    EXPECT_EQ(e[14], s[15]);
    EXPECT_EQ(e.back(), "endsymmetry");

    // On disk: job.spf and edma.input.
    refine::Write_Superflip_Input(st, 1);
    refine::Write_Edma_Input(st, 1);
    EXPECT_EQ(result_files_tests::Slurp(r.file("job.spf")), refine::Superflip_Input_Text(st, 1));
    EXPECT_EQ(result_files_tests::Slurp(r.file("edma.input")), refine::Edma_Input_Text(st, 1));
}

TEST(SuperflipEdma, CompositionAndNames) {
    result_files_tests::Run r(3);
    auto& st = *r.st;
    // A centric primitive group of four reduced operators: 0.5 x 8 + 0.25 x 8 = 6; 3.9999 is 4 (rounded).
    st.Ph.Cen(1) = 2;
    st.Ph.Nsym(1) = 4;
    st.Ph.Nat(1) = 4;
    st.Pat.Scat_Name(1, 2) = "FE3+";
    st.Pat.Scat_Name(2, 2) = "O";
    st.PP.Atom_Scat(1, 1, 2) = 1;
    st.PP.Atom_Scat(2, 1, 2) = 2;
    st.PP.Atom_Scat(3, 1, 2) = 1;
    st.PP.Atom_Scat(4, 1, 2) = -2; // user form factor of a table species: its absolute value counts
    st.At.Atom_Par(1, 5) = 0.5f;
    st.At.Atom_Par(2, 5) = 0.25f;
    st.At.Atom_Par(3, 5) = 0.25f;
    st.At.Atom_Par(4, 5) = 0.2499875f;
    const auto s = refine::Superflip_Input_Text(st, 2);
    EXPECT_TRUE(Has_Line(s, "composition   Fe3+6  O4")) << s;
    EXPECT_TRUE(Has_Line(s, "fbegin  job_2.fou"));

    // No table species: left out with a message; a species beyond the sixteenth is counted all the
    // same, and a count of 10000 or more keeps all its digits.
    st.PP.Atom_Scat(1, 1, 2) = 0;
    st.PP.Atom_Scat(3, 1, 2) = 20;
    st.Pat.Scat_Name(20, 2) = "ZR";
    st.At.Atom_Par(3, 5) = 1250.0f;
    r.cap.lines.clear();
    const auto t = refine::Superflip_Input_Text(st, 2);
    EXPECT_TRUE(Has_Line(t, "composition   O4  Zr10000")) << t;
    ASSERT_FALSE(r.cap.lines.empty());
    EXPECT_NE(r.cap.lines[0].find("atom Pb has no scattering species"), std::string::npos) << r.cap.lines[0];

    // An operator line that grows past 48 characters with its blank pairs is written whole.
    auto& g = st.Ph.Phase_SpaceGroup(1);
    g.Op_Texts[1] = "-x+1/2+1/3+1/4,-y+1/2+1/3+1/4,-z+1/2+1/3+1/4+1/5";
    EXPECT_TRUE(Has_Line(refine::Edma_Input_Text(st, 2), "-x+1/2+1/3+1/4  -y+1/2+1/3+1/4  -z+1/2+1/3+1/4+1/5"));

    // A first phase without atoms: the commented example.
    st.Ph.Nat(1) = 0;
    EXPECT_TRUE(Has_Line(refine::Edma_Input_Text(st, 2), "#composition C62 H46 N14 (cell content !)"));
}

} // namespace

namespace {

// A run without phases reads no phase table: "?" for the group, no cell values, the commented
// composition; the VESTA file keeps its default bounds and no bonds.
TEST(SuperflipEdma, RunWithoutPhases) {
    result_files_tests::Run r;
    auto& st = *r.st;
    st.Ctl.NPHASE = 0;
    const std::string s = refine::Superflip_Input_Text(st, 1);
    EXPECT_TRUE(Has_Line(s, "cell "));
    EXPECT_TRUE(Has_Line(s, "# Space group  ?"));
    EXPECT_TRUE(Has_Line(s, "#composition C62 H46 N14 (cell content !)"));
    const std::string v = refine::Vesta_File_Text(st, 0, ' ');
    EXPECT_TRUE(Has_Line(v, "    -0.1      1.1      -0.1      1.1      -0.1     1.1 "));
    EXPECT_NE(v.find("SBOND\n  0 0 0 0\n"), std::string::npos);
}

} // namespace
