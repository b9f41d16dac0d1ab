// The local frame of an atom from the atoms named in its frame line, and its use by the set-up.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refine/setup/setup_stages.hpp"
#include "refine/setup/local_frame.hpp"
#include "setup_fixture.hpp"

namespace {

using setup_tests::Setup_Run_Dir;

// A monoclinic cell, so that the Cartesian bond directions differ from the fractional ones.
struct Frame_Phase : Setup_Run_Dir {
    // Atom 1 is the centre. Atom 4 lies 0.3 of a away from it (1.2 angstroms) and atom 3 lies 0.3
    // of b away (1.5 angstroms). Atom 2 shares the label O1 with atom 4 but sits elsewhere, so
    // picking the wrong one turns the frame.
    Frame_Phase() : Setup_Run_Dir(400, 1) {
        st->Ctl.NPHASE = 1;
        st->PP.Contrib(1, 1) = 1;
        TSML_Crystal_Metrics::Set_Cell({4.0f, 5.0f, 6.0f}, {90.0f, 100.0f, 90.0f}, st->Ph.Phase_Metrics(1));
        st->Ph.Nat(1) = 4;
        const char* lab[] = {"Cu1", "O1", "O2", "O1"};
        const std::array<float, 3> x[] = {{0.1f, 0.2f, 0.3f}, {0.9f, 0.9f, 0.9f}, {0.1f, 0.5f, 0.3f}, {0.4f, 0.2f, 0.3f}};
        for (int a = 1; a <= 4; ++a) {
            st->At.Atom_Label(a).assign(lab[a - 1]);
            st->At.Atom_Typ(a).assign(a == 1 ? "QUAD" : "O");
            for (int c = 0; c < 3; ++c) st->At.Atom_Par(a, c + 1) = x[a - 1][std::size_t(c)];
        }
    }
    // Bond vector between two atoms, counted from 1: the fractional difference multiplied by the
    // cell's orthogonalising matrix. The expected axes are thus in the same Cartesian system as
    // the frame.
    std::array<float, 3> cart(int from, int to) const {
        const auto& C = st->Ph.Phase_Metrics(1).Cr_Orth_cel;
        std::array<float, 3> d{}, r{};
        for (int c = 0; c < 3; ++c) d[std::size_t(c)] = st->At.Atom_Par(to, c + 1) - st->At.Atom_Par(from, c + 1);
        for (std::size_t i = 0; i < 3; ++i) r[i] = C[i][0] * d[0] + C[i][1] * d[1] + C[i][2] * d[2];
        return r;
    }
};

// Projection of v on local axis i, counted from 0. The axes are the columns of the matrix, so the
// sum runs down the rows.
double dot_col(const refine::Frame_Matrix& M, int i, const std::array<float, 3>& v) {
    return M[0][std::size_t(i)] * v[0] + M[1][std::size_t(i)] * v[1] + M[2][std::size_t(i)] * v[2];
}

TEST(LocalFrame, AxesFromTwoBonds) {
    Frame_Phase f;
    // O1 is named twice: the last atom of that label (atom 4) counts.
    const auto b1 = f.cart(1, 4), b2 = f.cart(1, 3);
    const double l1 = std::sqrt(b1[0] * b1[0] + b1[1] * b1[1] + b1[2] * b1[2]);
    // The line gives two axis numbers and two bonds: axis i lies along the first bond, and axis j
    // is in the plane of both, on the side of the second.
    for (const auto& [i, j] : {std::pair{1, 2}, {2, 1}, {3, 1}, {2, 3}}) {
        const auto M = refine::Local_Frame_Matrix(*f.st, 0, 1, std::to_string(i) + " " + std::to_string(j) + "  Cu1 O1 Cu1 O2");
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(M[std::size_t(r)][std::size_t(i - 1)], b1[std::size_t(r)] / l1, 1e-6) << i << j;
        EXPECT_GT(dot_col(M, j - 1, b2), 0.0);                      // axis j towards the second bond
        // Axis numbers add up to 6, so 6 - i - j is the remaining one; for 2 and 3 it is axis 1,
        // column 0.
        EXPECT_NEAR(dot_col(M, 6 - i - j - 1, b2), 0.0, 1e-6);      // the third axis normal to it
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                // Columns a and b must be orthonormal: product 1 with itself and 0 with another.
                double s = 0;
                for (int r = 0; r < 3; ++r) s += M[std::size_t(r)][std::size_t(a)] * M[std::size_t(r)][std::size_t(b)];
                EXPECT_NEAR(s, a == b ? 1.0 : 0.0, 1e-6);
            }
        const double det = M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) - M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
                           M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
        const bool right = (i == 1 && j == 2) || (i == 2 && j == 3) || (i == 3 && j == 1);
        // The third axis points along first bond x second bond whatever the numbering, so the
        // cyclic pairs 12, 23 and 31 are right-handed, while 21 gives determinant -1.
        EXPECT_NEAR(det, right ? 1.0 : -1.0, 1e-5) << i << j;
    }
    EXPECT_TRUE(f.listing().empty());
}

// The lines fail in turn by a repeated axis, axis numbers 4 and 0, parallel bonds, a bond of zero
// length, an unknown label, missing labels and a number that cannot be read.
TEST(LocalFrame, UnusableLinesGiveTheIdentityWithTheWarning) {
    for (const char* line : {"1 1 Cu1 O1 Cu1 O2", "1 4 Cu1 O1 Cu1 O2", "0 2 Cu1 O1 Cu1 O2", "1 2 Cu1 O1 Cu1 O1",
                             "1 2 Cu1 Cu1 Cu1 O2", "1 2 Cu1 O9 Cu1 O2", "1 2 Cu1 O1", "x 2 Cu1 O1 Cu1 O2"}) {
        // A new phase for each line keeps its listing down to one warning.
        Frame_Phase f;
        const auto M = refine::Local_Frame_Matrix(*f.st, 0, 1, line);
        EXPECT_EQ(M, (refine::Frame_Matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}})) << line;
        const std::vector<std::string> expect = {
            "", "  => WARNING! The given atom information cannot be used for calculating the rotation matrix",
            "     The input line is:" + std::string(line) + " -> The rotation matrix is fixed to be the unit matrix", ""};
        EXPECT_EQ(f.listing(), expect) << line;
    }
}

TEST(LocalFrame, TheSetUpStoresTheFrameAsTheOperatorToLocalComponents) {
    Frame_Phase f;
    f.st->At.Spc(1) = 1;
    f.st->Rec.NORB_FRAME = 1;
    auto& fr = f.st->Rec.Orbital_Frame[0];
    // With -1 here the frame is worked out from the atoms in Axes_Text.
    fr.Atoms_Given = -1;
    fr.Axes_Text = "1 2  Cu1 O1 Cu1 O2";
    refine::Report_Phase_Metrics(*f.st, f.cx, 1, 1, true);
    // The first bond seen from the atom's frame is along local x.
    const auto b = f.cart(1, 4);
    std::array<double, 3> v{};
    // Rot holds the local axes as rows, the transpose of what Local_Frame_Matrix returns, so
    // multiplying by a crystal vector gives its local components: the bond becomes (l, 0, 0).
    for (std::size_t r = 0; r < 3; ++r) v[r] = fr.Rot[r][0] * b[0] + fr.Rot[r][1] * b[1] + fr.Rot[r][2] * b[2];
    const double l = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    EXPECT_NEAR(v[0], l, 1e-5);
    EXPECT_NEAR(v[1], 0.0, 1e-5);
    EXPECT_NEAR(v[2], 0.0, 1e-5);
}

} // namespace
