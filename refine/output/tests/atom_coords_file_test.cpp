// The atom-coordinates file: the PbSO4 phase expanded (one record per distinct image), the cases of the
// duplicate test on unreduced images, the whole-cell expansion of a centred group, the magnetic records
// with their moments, and the rotation table the moments turn through.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "refine/final/final_writers.hpp"
#include "refine/sfac/proper_rotation_table.hpp"
#include "result_job_fixture.hpp"
#include "symmetry/construction.hpp"

namespace {

using result_tests::PbSO4_Job;

std::vector<std::string> Records_Of(const std::vector<std::string>& l, const std::string& prefix) {
    std::vector<std::string> r;
    for (const auto& s : l)
        if (s.rfind(prefix, 0) == 0) r.push_back(s);
    return r;
}

// Phase 1 of the job rebuilt in another group with one atom.
void One_Atom(refine::Engine_State& st, const char* group, float x, float y, float z, const char* label = "Fe") {
    auto& g = st.Ph.Phase_SpaceGroup(1);
    TSML_Symmetry::Set_SpaceGroup(group, g);
    st.Ph.Phase_SpG(1) = group;
    st.Ph.Cen(1) = g.Centric_Code == 2 ? 2 : 1;
    st.Ph.Nsym(1) = g.Reduced_Op_Count;
    st.Ph.Nat(1) = 1;
    st.At.Atom_Label(1) = label;
    st.At.Atom_Typ(1) = "FE";
    st.At.Atom_Par(1, 1) = x;
    st.At.Atom_Par(1, 2) = y;
    st.At.Atom_Par(1, 3) = z;
}

TEST(AtomCoordsFile, PbSO4OneRecordPerDistinctImage) {
    PbSO4_Job job;
    auto& st = *job.st;
    st.Ph.Jdi(1) = 1;
    refine::Write_Atom_Coords_File(st, 1, 0);
    const auto l = job.file_lines("job1.atm");
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[0], "TITLE  Atom coordinates of phase no:  1");
    EXPECT_EQ(l[1], "CELL    8.480000   5.398000   6.958000  90.000000  90.000000  90.000000");
    EXPECT_EQ(l[2], "SPGR P n m a             ");
    // Pnma: the mirror sites 4c have four images, O3 on 8d eight (the reduced set only).
    EXPECT_EQ(Records_Of(l, "Pb_").size(), 4u);
    EXPECT_EQ(Records_Of(l, "O3_").size(), 4u);
    EXPECT_EQ(l[3], "Pb_1      0.18820 0.25000 0.16700");
    // The phase's own group is unchanged.
    EXPECT_EQ(st.Ph.Phase_SpaceGroup(1).Multiplicity, 8);
}

TEST(AtomCoordsFile, DuplicatesAreFoundOnUnreducedImages) {
    PbSO4_Job job;
    auto& st = *job.st;
    st.Ph.Jdi(1) = 1;
    // P 1 2 1: (0, y, 0) on the two-fold gives one record; (0.5, y, 0) two, at 0.5 and -0.5.
    One_Atom(st, "P 1 2 1", 0.0f, 0.3f, 0.0f);
    refine::Write_Atom_Coords_File(st, 1, 0);
    EXPECT_EQ(Records_Of(job.file_lines("job1.atm"), "Fe_").size(), 1u);
    One_Atom(st, "P 1 2 1", 0.5f, 0.3f, 0.0f);
    refine::Write_Atom_Coords_File(st, 1, 0);
    const auto r = Records_Of(job.file_lines("job1.atm"), "Fe_");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], "Fe_1      0.50000 0.30000 0.00000");
    EXPECT_EQ(r[1], "Fe_2     -0.50000 0.30000 0.00000");
}

TEST(AtomCoordsFile, CoordinateJustBelowOneEndsInTheCell) {
    // 0.999995 lies between 0.99999 and 1: the repeated +1/-1 reduction never ended on it.
    PbSO4_Job job;
    auto& st = *job.st;
    st.Ph.Jbt(1) = 1;
    st.Ph.Jdi(1) = -1;
    One_Atom(st, "P 1", 0.999995f, 0.25f, -0.999995f);
    refine::Write_Atom_Coords_File(st, 1, 0);
    const auto a = Records_Of(job.file_lines("job1.atm"), "ATOM ");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].substr(12, 27), "  0.00000  0.25000  0.00001");
}

TEST(AtomCoordsFile, WholeCellOfACentredGroupAndLongNames) {
    PbSO4_Job job;
    auto& st = *job.st;
    st.Ph.Jdi(1) = 2;
    // I 4/m m m, general position: 8 reduced images, 8 inverted, then 16 centred: 32 records, numbered
    // on to two digits; a long label loses its last characters in the 8-character name.
    One_Atom(st, "I 4/m m m", 0.1f, 0.2f, 0.3f, "Fe12");
    refine::Write_Atom_Coords_File(st, 1, 0);
    const auto r = Records_Of(job.file_lines("job1.atm"), "Fe12_");
    ASSERT_EQ(r.size(), 32u);
    EXPECT_EQ(r[8].substr(0, 8), "Fe12_9  ");
    EXPECT_EQ(r[9].substr(0, 8), "Fe12_10 ");
    // The inverted images come first, then the centred ones, all inside the cell.
    EXPECT_EQ(r[8].substr(9), " 0.90000 0.80000 0.70000");
    EXPECT_EQ(r[16].substr(9), " 0.60000 0.70000 0.80000");
    std::set<std::string> positions;
    for (const auto& s : r) positions.insert(s.substr(9));
    EXPECT_EQ(positions.size(), 32u);
}

TEST(AtomCoordsFile, MagneticRecordsCarryTheTurnedMoments) {
    PbSO4_Job job;
    auto& st = *job.st;
    // P -1 with an atom at (0.5, 0, 0): both operators of the rebuilt centric group, both images at the
    // reduced 0.5, each with its own moment and phase.
    One_Atom(st, "P -1", 0.5f, 0.0f, 0.0f);
    st.Ph.Jbt(1) = 1;
    st.Ph.Jdi(1) = -1;
    st.Ph.Nvk(1) = 1;
    st.Ph.Prop_Vec(1, 1, 1) = 0.5f;
    st.At.Mag(1) = 1;
    st.At.Vek(1) = 1;
    st.At.N_t(1) = 1;
    st.At.Atom_Par(1, 6) = 1.0f;
    st.At.Atom_Par(1, 7) = 2.0f;
    st.At.Atom_Par(1, 8) = 3.0f;
    st.Ph.Mag_Rot(1, 1, 1) = 1;
    st.Ph.Mag_Phase(1, 1, 1) = 0.0f;
    st.Ph.Mag_Phase(1, 1, 2) = 0.25f;
    refine::Write_Atom_Coords_File(st, 1, 0);
    const auto l = job.file_lines("job1.atm");
    EXPECT_EQ(l.at(3), "JBTV   1");
    EXPECT_EQ(l.at(4), "VECK   1");
    const auto atoms = Records_Of(l, "ATOM ");
    const auto mk = Records_Of(l, "MK_P ");
    ASSERT_EQ(atoms.size(), 2u);
    ASSERT_EQ(mk.size(), 2u);
    EXPECT_EQ(atoms[0].substr(0, 21), "ATOM Fe       0.50000");
    EXPECT_EQ(atoms[1].substr(0, 21), "ATOM Fe       0.50000");
    EXPECT_EQ(mk[0], "MK_P   1     1.000    2.000    3.000    0.000    0.000    0.000  0.00000");
    // The inversion image: -x goes to 0.5 by a whole translation +1 (k.T = 0.5), the operator's code
    // copied from the first, its own phase 0.25 added (the phases are not copied).
    EXPECT_EQ(mk[1], "MK_P   1     1.000    2.000    3.000    0.000    0.000    0.000  0.75000");
    // The phase keeps its group.
    EXPECT_EQ(st.Ph.Phase_SpaceGroup(1).Multiplicity, 2);
    EXPECT_EQ(st.Ph.Phase_SpaceGroup(1).Reduced_Op_Count, 1);
}

TEST(AtomCoordsFile, MagneticAtomLinesCarryCodewordsInEitherCodeForm) {
    PbSO4_Job job;
    auto& st = *job.st;
    One_Atom(st, "P 1", 0.1f, 0.2f, 0.3f);
    st.Ph.Jbt(1) = 1;
    st.Ph.Jdi(1) = 1;
    st.At.Mag(1) = 1;
    st.At.Vek(1) = 0;
    st.At.N_t(1) = 1;
    st.At.Atom_Par(1, 6) = 3.5f;
    st.Ph.Mag_Rot(1, 1, 1) = 1;
    for (int c = 1; c <= 15; ++c) st.At.Atom_Code(1, c) = 0, st.At.Atom_Mult(1, c) = 0.0f;
    // Split codes: parameter 3 with multiplier 0.5 is the codeword 30.50; -2 times parameter 4 is -42.
    st.Ctl.Codes_Split = true;
    st.At.Atom_Code(1, 1) = 3;
    st.At.Atom_Mult(1, 1) = 0.5f;
    st.At.Atom_Code(1, 9) = 4;
    st.At.Atom_Mult(1, 9) = -2.0f;
    refine::Write_Atom_Coords_File(st, 1, 0);
    auto l = job.file_lines("job1.atm");
    ASSERT_EQ(l.size(), 9u); // five header records, the four records of the atom
    EXPECT_EQ(l[5].substr(0, 16), "Fe     FE    1  ");
    EXPECT_EQ(l[5].substr(18, 8), " 0.10000");
    EXPECT_EQ(l[5].substr(58, 8), "   3.500");
    EXPECT_EQ(l[6].substr(16, 8), "   30.50");
    EXPECT_EQ(l[8].substr(0, 8), "  -42.00");
    // Joined codes (the control file rewritten before): the codewords as they stand.
    st.Ctl.Codes_Split = false;
    st.At.Atom_Mult(1, 1) = 41.0f;
    refine::Write_Atom_Coords_File(st, 1, 0);
    l = job.file_lines("job1.atm");
    EXPECT_EQ(l[6].substr(16, 8), "   41.00");
}

TEST(AtomCoordsFile, RotationTable) {
    int abs_sum = 0, sum = 0;
    for (const auto& m : refine::Proper_Rotation_Table) {
        const int det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                        m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        EXPECT_EQ(det, 1);
        for (const auto& r : m)
            for (int v : r) abs_sum += std::abs(v), sum += v;
    }
    EXPECT_EQ(abs_sum, 116);
    EXPECT_EQ(sum, 0);
    // Each block closes under multiplication.
    auto mul = [](const refine::Rotation_Matrix& a, const refine::Rotation_Matrix& b) {
        refine::Rotation_Matrix c{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
        return c;
    };
    for (auto [lo, hi] : {std::pair{0, 24}, std::pair{24, 36}})
        for (int i = lo; i < hi; ++i)
            for (int j = lo; j < hi; ++j) {
                const auto c = mul(refine::Proper_Rotation_Table[std::size_t(i)], refine::Proper_Rotation_Table[std::size_t(j)]);
                EXPECT_TRUE(std::find(refine::Proper_Rotation_Table.begin() + lo, refine::Proper_Rotation_Table.begin() + hi, c) !=
                            refine::Proper_Rotation_Table.begin() + hi);
            }
    const refine::Rotation_Matrix e5{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, e26{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
    EXPECT_EQ(refine::Proper_Rotation_Table[4], e5);
    EXPECT_EQ(refine::Proper_Rotation_Table[25], e26);
}

} // namespace
