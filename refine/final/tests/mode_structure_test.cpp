// The final structure of a symmetry-mode phase: the positions with their deviations in the .out,
// .sum and TSL files, the TSL file read back by the library's reader to the listed positions, the
// phase's atoms moved to them, and the tail by Jdi.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../../output/tests/result_job_fixture.hpp"
#include "refine/final/final_writers.hpp"
#include "structfiles/read_structure_file.hpp"
#include "structfiles/tsl_structure.hpp"
#include "structfiles/structfile_error.hpp"

namespace {

using result_tests::PbSO4_Job;

refine::Mode_Vector_Type Vec(int nm, const char* atm, std::array<float, 3> v, float c) {
    refine::Mode_Vector_Type m;
    m.Nm = nm;
    m.Atm = atm;
    m.V = v;
    m.Coeff = c;
    return m;
}

// PbSO4's phase as a mode phase: mode 1 moves Pb along x and O1 along z, mode 2 (not refined) S along y.
struct Mode_Job : PbSO4_Job {
    float x0 = 0, z0 = 0, y0 = 0;
    Mode_Job() {
        auto& s = *st;
        s.Ph.Jbt(1) = 6;
        s.Rec.Vector_Modes = {{Vec(1, "Pb", {1, 0, 0}, 0.5f), Vec(1, "O1", {0, 0, 1}, -0.25f), Vec(2, "S", {0, 1, 0}, 1.0f)}};
        s.Rec.N_vector_modes(1) = 3;
        s.Rec.N_amplitudes(1) = 2;
        s.PP.Prof_Par(1, 98, 1) = 0.02f;
        s.PP.Prof_Code(1, 98, 1) = 1;
        s.Dyn.SVALX(1) = 0.004f;
        s.PP.Prof_Par(1, 99, 1) = -0.01f;
        s.PP.Prof_Code(1, 99, 1) = 0;
        x0 = s.At.Atom_Par(1, 1);
        y0 = s.At.Atom_Par(2, 2);
        z0 = s.At.Atom_Par(3, 3);
    }
};

} // namespace

TEST(ModeStructure, FinalPositionsReadBackFromTheTslFile) {
    Mode_Job job;
    auto& st = *job.st;
    ASSERT_EQ(st.At.Atom_Label(1).trimmed(), "Pb");
    ASSERT_EQ(st.At.Atom_Label(2).trimmed(), "S");
    ASSERT_EQ(st.At.Atom_Label(3).trimmed(), "O1");
    st.Ph.Jdi(1) = 0;
    refine::Write_Mode_Structures(st, 1, st.Ph.Nat(1));
    // The engine's atoms now hold the final positions.
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 1), job.x0 + 0.01f);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(2, 2), job.y0 - 0.01f); // an amplitude not refined still moves
    EXPECT_FLOAT_EQ(st.At.Atom_Par(3, 3), job.z0 - 0.005f);

    const auto tsl = job.file_lines("job_1.tsl");
    ASSERT_GE(tsl.size(), 10u);
    EXPECT_EQ(tsl[1], "Title  TSL-file generated from Corvalin for phase: PbSO4");
    EXPECT_EQ(tsl[2].substr(0, 5), "CELL ");
    EXPECT_EQ(tsl[4], "SpGR  P n m a");
    EXPECT_EQ(tsl[6], "!  Atom-strings in the order: Label, Species, x, y, z, Biso, Occ [,2*Spin, charge]");
    // Pb's x carries the deviation of mode 1, 0.5 x 0.004, with the two su digits of a file read back;
    // S's y none (mode 2 is not refined).
    EXPECT_EQ(tsl[7].substr(0, 30), "Atom Pb     PB     0.1982(20) ") << tsl[7];
    EXPECT_EQ(tsl[8].substr(0, 40), "Atom S      S      0.06300       0.24000") << tsl[8];
    EXPECT_NE(std::find(tsl.begin(), tsl.end(), "DISTANCE "), tsl.end()); // Jdi 0 writes them

    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Symmetry::SpaceGroup_Type g;
    TSML_Atoms::Atom_List_Type atoms;
    TSML_Structure_Files::Err_Structfile.reset();
    TSML_Structure_Files::Read_Tsl_Structure(tsl, int(tsl.size()), cell, g, atoms);
    ASSERT_FALSE(TSML_Structure_Files::Err_Structfile.Err_Flag) << TSML_Structure_Files::Err_Structfile.message();
    ASSERT_EQ(atoms.N_Atoms, st.Ph.Nat(1));
    for (int j = 1; j <= st.Ph.Nat(1); ++j)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(atoms.Atoms[std::size_t(j - 1)].X[std::size_t(k)], st.At.Atom_Par(j, k + 1), 2.5e-3) << j << k;
    EXPECT_FLOAT_EQ(atoms.Atoms[0].X[0], 0.1982f); // the value as listed with its deviation
    EXPECT_FLOAT_EQ(atoms.Atoms[0].X_Sigma[0], 0.0020f);

    // The listing: the heading, the columns and the displacement with its length in angstroms.
    Tessera::close_unit(7);
    Tessera::close_unit(8);
    const std::string out = job.file("job.out");
    EXPECT_NE(out.find("   === FINAL ATOMS POSITIONS CALCULATED FROM SYMMETRY MODES FOR PHASE:   1"), std::string::npos);
    EXPECT_NE(out.find(" => Final Complete Structure with contribution of all modes "), std::string::npos);
    const float a = st.Ph.Phase_Metrics(1).Lengths[0];
    EXPECT_NE(out.find(Tessera::fmt_F(0.01f, 10, 5) + Tessera::fmt_F(0.0f, 10, 5) + Tessera::fmt_F(0.0f, 10, 5) +
                       Tessera::fmt_F(0.01f * a, 12, 5)),
              std::string::npos)
        << out;
    const std::string sum = job.file("job.sum");
    EXPECT_NE(sum.find("     Atom Pb"), std::string::npos) << sum;
}

TEST(ModeStructure, JdiFourLeavesOutTheDistanceInstructions) {
    Mode_Job job;
    auto& st = *job.st;
    st.Ph.Jdi(1) = 4;
    refine::Write_Mode_Structures(st, 1, st.Ph.Nat(1));
    const auto tsl = job.file_lines("job_1.tsl");
    EXPECT_EQ(std::find(tsl.begin(), tsl.end(), "DISTANCE "), tsl.end());
    EXPECT_EQ(tsl[tsl.size() - 3], "!   Kovalent instructions ");
}

TEST(ModeStructure, PhaseWithoutAtomsKeepsHeaderAndTail) {
    Mode_Job empty;
    refine::Write_Mode_Structures(*empty.st, 1, 0);
    const auto t = empty.file_lines("job_1.tsl");
    EXPECT_NE(std::find(t.begin(), t.end(), "!  Atom-strings in the order: Label, Species, x, y, z, Biso, Occ [,2*Spin, charge]"),
              t.end());
    EXPECT_EQ(t.back().substr(0, 4), "TOL ");
}
