// Rigid-group atom lines: free atoms, the first atom of a group and further group atoms read into
// their columns, the conversions of coordinate kind and angle unit, the written lines reading back
// to the same state, angles written in degrees only once the run has turned them into radians, and
// a line that does not read stopping the block with the line number.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "refine/controlfile/atom_lines.hpp"
#include "refine/controlfile/blocks.hpp"
#include "read_support.hpp"

using namespace refine;
using TSML_Text_Tools::FindFMT_Status;

namespace {

std::unique_ptr<Engine_State> state_for(int nat, int jbt = 4) {
    Refinement_Dims d;
    d.NPATT = 1;
    d.NPHT = 2;
    d.NATS = 8;
    d.MPAR = 160;
    d.NCONST = 10;
    d.N_EQ = 8;
    auto st = Make_Engine_State(d);
    st->Ph.Jbt(1) = jbt;
    st->Ph.Nat(1) = nat;
    return st;
}

bool read_block(Engine_State& st, const std::string& text) { return read_support::Read_Phase1_Atoms(st, text, "rigid.pcr"); }

// O free with betas, C1 first atom of a spherical group in degrees, C2 and C3 further atoms, N free.
const char* Block =
    "O    O     0.10000  0.20000  0.30000  0.50000  1.00000  2.00000  0.00000  0.00000  0  # free\n"
    "             11.00    0.00     0.00     0.00    21.00\n"
    "  0.001 0.002 0.003 0.0001 0.0002 0.0003\n"
    "  0 0 0 0 0 0\n"
    "C1   C     0.00000  0.00000  0.00000  1.00000  1.00000  1.00000 30.00000 45.00000  0\n"
    "             0.00     0.00     0.00    31.00     0.00     0.00    41.00    51.00\n"
    "    0.00000  0.00000  0.00000  0.25000  0.25000  0.25000 60.00000  0.00000     1     0\n"
    "             0.00     0.00     0.00    61.00    71.00    81.00    91.00\n"
    "C2   C     0.00000  0.00000  0.00000  1.20000  1.00000   1   0   0   0\n"
    "             0.00     0.00     0.00   101.00     0.00\n"
    "    1.50000 90.00000 10.00000\n"
    "           111.00     0.00     0.00\n"
    "C3   C     0.00000  0.00000  0.00000  1.20000  1.00000   2   1   0   0\n"
    "             0.00     0.00     0.00     0.00     0.00\n"
    "    1.50000 109.50000 -60.00000\n"
    "             0.00   121.00     0.00\n"
    "N    N     0.50000  0.50000  0.50000  0.70000  1.00000  0.00000  0.00000  0.00000  0\n"
    "              0.00    0.00     0.00     0.00     0.00\n";

TEST(RigidAtoms, ColumnsOfEveryKindOfLineReadAndWrittenBack) {
    auto a = state_for(5);
    ASSERT_TRUE(read_block(*a, Block)) << read_support::Message_Lines();
    const auto& at = a->At;
    const auto& P = at.Atom_Par;
    const auto& M = at.Atom_Mult;
    // Free atoms: N_t from column 6, DEG and KIND 0, betas by N_t.
    EXPECT_EQ(at.N_t(1), 2);
    EXPECT_EQ(at.N_t(5), 0);
    EXPECT_EQ(at.Vek(1), 0);
    EXPECT_FLOAT_EQ(P(1, 15), 0.003f);
    EXPECT_FLOAT_EQ(M(1, 1), 11.0f);
    EXPECT_FLOAT_EQ(M(1, 5), 21.0f);
    EXPECT_EQ(at.Atom_Text(1).trimmed(), "# free");
    // First atom: columns 6-16, DEG, KIND and the codewords of 1-15.
    EXPECT_FLOAT_EQ(P(2, 7), 30.0f);
    EXPECT_FLOAT_EQ(P(2, 8), 45.0f);
    EXPECT_FLOAT_EQ(P(2, 12), 0.25f);
    EXPECT_FLOAT_EQ(P(2, 15), 60.0f);
    EXPECT_FLOAT_EQ(M(2, 7), 41.0f);
    EXPECT_FLOAT_EQ(M(2, 15), 91.0f);
    EXPECT_EQ(at.Vek(2), 1);
    EXPECT_EQ(at.Mag(2), 0);
    // Further atoms: integers in columns 6-8, internal coordinates, DEG and KIND of the first atom.
    EXPECT_FLOAT_EQ(P(4, 6), 2.0f);
    EXPECT_FLOAT_EQ(P(4, 7), 1.0f);
    EXPECT_FLOAT_EQ(P(3, 10), 90.0f);
    EXPECT_FLOAT_EQ(P(4, 11), -60.0f);
    EXPECT_FLOAT_EQ(M(3, 4), 101.0f);
    EXPECT_FLOAT_EQ(M(3, 9), 111.0f);
    EXPECT_FLOAT_EQ(M(4, 10), 121.0f);
    EXPECT_EQ(at.Vek(4), 1);

    const std::string w1 = read_support::Write_Phase1_Atoms(*a);
    EXPECT_NE(w1.find("r/xc/rho the/yc/phi"), std::string::npos);
    auto b = state_for(5);
    ASSERT_TRUE(read_block(*b, w1)) << read_support::Message_Lines() << w1;
    for (int u = 1; u <= 5; ++u)
        for (int c = 1; c <= 18; ++c) {
            EXPECT_NEAR(b->At.Atom_Par(u, c), P(u, c), 1e-4) << "atom " << u << " column " << c;
            EXPECT_NEAR(b->At.Atom_Mult(u, c), M(u, c), 1e-4) << "atom " << u << " column " << c;
        }
    EXPECT_EQ(read_support::Write_Phase1_Atoms(*b), w1);
}

TEST(RigidAtoms, DegreesWrittenBackFromTheRadiansOfARun) {
    auto a = state_for(5);
    ASSERT_TRUE(read_block(*a, Block));
    // What the set-up does: angles to radians, and the phase marked.
    constexpr float rad = 0.017453292519943295f;
    for (int c : {7, 8, 15}) a->At.Atom_Par(2, c) *= rad;
    for (int u : {3, 4}) a->At.Atom_Par(u, 10) *= rad, a->At.Atom_Par(u, 11) *= rad;
    a->At.Rigid_Angles_Radians(1) = L_True;
    const std::string w = read_support::Write_Phase1_Atoms(*a);
    EXPECT_NEAR(a->At.Atom_Par(2, 7), 30.0f * rad, 1e-6) << "the writer leaves the run's values alone";
    auto b = state_for(5);
    ASSERT_TRUE(read_block(*b, w)) << w;
    EXPECT_NEAR(b->At.Atom_Par(2, 7), 30.0f, 2e-3);
    EXPECT_NEAR(b->At.Atom_Par(2, 15), 60.0f, 2e-3);
    EXPECT_NEAR(b->At.Atom_Par(4, 10), 109.5f, 2e-3);
    EXPECT_NEAR(b->At.Atom_Par(4, 11), -60.0f, 2e-3);
}

std::string group(const std::string& p9_11, int deg, int kind) {
    char l3[160];
    std::snprintf(l3, sizeof l3, "    %s  0.00000  0.00000  0.00000  0.00000  0.00000 %5d %5d\n", p9_11.c_str(), deg,
                  kind);
    return std::string("C1   C     0.0 0.0 0.0 1.0 1.0 1.0 0.5 0.25  0\n  0 0 0 0 0 0 0 0\n") + l3 +
           "  0 0 0 0 0 0 0\n";
}

TEST(RigidAtoms, KindAndUnitConversionsOnRequest) {
    struct Case {
        const char* name;
        std::string p9_11;
        int deg, kind;
        float c9, c10, c11;
        int deg_after, kind_after;
        float c7;
    };
    const Case cases[] = {
        {"spherical degrees to Cartesian", "1.5 90.0 0.0", 1, -1, 1.5f, 0.0f, 0.0f, 1, 1, 0.5f},
        {"Cartesian to spherical degrees", "0.0 2.0 0.0", 1, -10, 2.0f, 90.0f, 90.0f, 1, 0, 0.5f},
        {"cylindrical to Cartesian radians", "2.0 1.5707963 3.0", 0, -21, 0.0f, 2.0f, 3.0f, 0, 1, 0.5f},
        {"Cartesian to cylindrical degrees", "0.0 -1.0 4.0", 1, -12, 1.0f, -90.0f, 4.0f, 1, 2, 0.5f},
        {"spherical radians to degrees", "1.0 0.5 0.25", -1, 0, 1.0f, 28.647890f, 14.323945f, 1, 0, 28.647890f},
        {"cylindrical radians to degrees", "1.0 0.5 0.25", -1, 2, 1.0f, 28.647890f, 0.25f, 1, 2, 28.647890f},
        {"no conversion for an unknown code", "1.0 2.0 3.0", 1, -7, 1.0f, 2.0f, 3.0f, 1, -7, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = state_for(1);
        ASSERT_TRUE(read_block(*a, group(c.p9_11, c.deg, c.kind))) << read_support::Message_Lines();
        EXPECT_NEAR(a->At.Atom_Par(1, 9), c.c9, 1e-4);
        EXPECT_NEAR(a->At.Atom_Par(1, 10), c.c10, 1e-3);
        EXPECT_NEAR(a->At.Atom_Par(1, 11), c.c11, 1e-3);
        EXPECT_NEAR(a->At.Atom_Par(1, 7), c.c7, 1e-3);
        EXPECT_EQ(a->At.Vek(1), c.deg_after);
        EXPECT_EQ(a->At.Mag(1), c.kind_after);
    }
}

TEST(RigidAtoms, LabelsDecideTheRoleOfALine) {
    // Zn1 opens a group (number after two letters); O0 has no digit 1-9 and is free; a group atom's
    // three lines follow only Zn2.
    const std::string text =
        "O0   O     0.1 0.2 0.3 0.5 1.0 0.0 0.0 0.0  0\n  0 0 0 0 0\n" +
        group("1.0 2.0 3.0", 0, 1).replace(0, 4, "Zn1 ").replace(5, 4, "ZN  ") +
        "Zn2  ZN    0.0 0.0 0.0 1.0 1.0 0 0 0 0\n  0 0 0 0 0\n  1.0 0.0 0.0\n  0 0 0\n";
    auto a = state_for(3);
    ASSERT_TRUE(read_block(*a, text)) << read_support::Message_Lines();
    EXPECT_EQ(a->At.Mag(2), 1);
    EXPECT_EQ(a->At.Mag(3), 1);
    EXPECT_FLOAT_EQ(a->At.Atom_Par(3, 9), 1.0f);
    EXPECT_EQ(a->At.Mag(1), 0);
}

TEST(RigidAtoms, ALineThatDoesNotReadNamesItsLine) {
    const std::string text = "C1   C     0.0 0.0 0.0 1.0 1.0 1.0 0.5 0.25  0\n  0 0 0 0 0 0 0 0\n"
                             "    1.0 abc 0.0 0.0 0.0 0.0 0.0 0.0 1 0\n  0 0 0 0 0 0 0\n";
    auto a = state_for(1);
    EXPECT_FALSE(read_block(*a, text));
    EXPECT_NE(FindFMT_Status.Err_Code, 0);
    EXPECT_NE(read_support::Message_Lines().find("at line:      3"), std::string::npos) << read_support::Message_Lines();
    // End of file inside a group atom's lines.
    auto b = state_for(2);
    EXPECT_FALSE(read_block(*b, group("1.0 2.0 3.0", 0, 0) + "C2   C     0.0 0.0 0.0 1.0 1.0 0 0 0 0\n"));
    EXPECT_NE(read_support::Message_Lines().find("End of file inside the atom block of phase 1"), std::string::npos)
        << read_support::Message_Lines();
    // Integer fields of a further group atom that an integer would not give back whole.
    for (const std::string f : {"2147483648   0", "1   1.5"}) {
        auto c = state_for(2);
        EXPECT_FALSE(read_block(*c, group("1.0 2.0 3.0", 0, 0) + "C2   C     0.0 0.0 0.0 1.0 1.0   " + f +
                                        "   0   0\n  0 0 0 0 0\n    1.5 90.0 10.0\n  0 0 0\n"))
            << f;
        EXPECT_NE(read_support::Message_Lines().find("where an integer is read (the three fields after its occupancy)"),
                  std::string::npos)
            << read_support::Message_Lines();
        EXPECT_NE(read_support::Message_Lines().find("at line: 5"), std::string::npos) << read_support::Message_Lines();
    }
}

} // namespace
