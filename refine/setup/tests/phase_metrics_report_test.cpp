// The metric step of the per-pattern pass: metric information and orbital-model rotations on the
// phase's first pattern only, and the orthogonalisation matrices copied in every pattern.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refine/setup/setup_stages.hpp"
#include "setup_fixture.hpp"

namespace {

using setup_tests::Setup_Run_Dir;

// One phase contributes to both patterns. Its cell is monoclinic (beta 100), so the
// orthogonalisation matrices have an off-diagonal term and a transposed copy cannot pass for the
// right one.
struct Metrics_Report : Setup_Run_Dir {
    Metrics_Report() : Setup_Run_Dir(400, 2) {
        st->Ctl.NPHASE = 1;
        st->PP.Contrib(1, 1) = st->PP.Contrib(1, 2) = 1;
        TSML_Crystal_Metrics::Set_Cell({4.0f, 5.0f, 6.0f}, {90.0f, 100.0f, 90.0f}, st->Ph.Phase_Metrics(1));
        st->Ph.Nat(1) = 3;
        const char* typ[] = {"DIPO", "MPOL", "QUAD"};
        for (int a = 1; a <= 3; ++a) {
            st->At.Atom_Label(a).assign("At" + std::to_string(a));
            st->At.Atom_Typ(a).assign(typ[a - 1]);
        }
        st->At.Spc(1) = 1; // angle 0 about no axis: the unit matrix
        // Spc counts frames from 1 while Orbital_Frame counts from 0, so atom 3 uses
        // Orbital_Frame[1], the quarter turn set just below.
        st->At.Spc(3) = 2;
        auto& f2 = st->Rec.Orbital_Frame[1];
        f2.Angle = 90.0f;
        f2.Axis = {0.0f, 0.0f, 1.0f};
        st->Rec.NORB_FRAME = 2;
    }
};

TEST(PhaseMetricsReport, MetricInformationAndRotationsOnTheFirstPatternOnly) {
    Metrics_Report r;
    refine::Report_Phase_Metrics(*r.st, r.cx, 1, 1, true);
    const auto first = r.listing();
    // The listing accumulates over calls, so an unchanged result here shows that pattern 2, called
    // with the flag false, added no line.
    refine::Report_Phase_Metrics(*r.st, r.cx, 1, 2, false);
    EXPECT_EQ(r.listing(), first);
    EXPECT_EQ(std::count(first.begin(), first.end(), "        Metric information:"), 1);
    const std::vector<std::string> unit = {
        "",
        " => Rotation matrix to local cartesian axis for atom: At1     DIPO",
        "      1.0000      0.0000      0.0000",
        "      0.0000      1.0000      0.0000",
        "      0.0000      0.0000      1.0000",
        "",
    };
    EXPECT_NE(std::search(first.begin(), first.end(), unit.begin(), unit.end()), first.end());
    EXPECT_EQ(std::count_if(first.begin(), first.end(),
                            [](const std::string& l) { return l.find("local cartesian axis") != std::string::npos; }),
              2); // MPOL gets none
    // A right-hand quarter turn about c, written column by column, stored with the frame.
    const auto& rot = r.st->Rec.Orbital_Frame[1].Rot;
    // The first index is the column. The turn takes x to y, so column 0 is (0, 1, 0), and y to -x,
    // so column 1 is (-1, 0, 0).
    EXPECT_NEAR(rot[0][1], 1.0f, 1e-6f);
    EXPECT_NEAR(rot[1][0], -1.0f, 1e-6f);
    EXPECT_NEAR(rot[2][2], 1.0f, 1e-6f);
}

TEST(PhaseMetricsReport, CartesianMatricesCopiedByColumns) {
    Metrics_Report r;
    refine::Report_Phase_Metrics(*r.st, r.cx, 1, 2, false);
    const auto& c = r.st->Ph.Phase_Metrics(1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The stores count the nine elements from 1 down the columns: row 2, column 1 (both
            // from 0) is element 1 + 2 + 3 = 6.
            const int e = 1 + i + 3 * j;
            EXPECT_FLOAT_EQ(r.st->Ph.Phase_Cr_Orth(e, 1), c.Cr_Orth_cel[std::size_t(i)][std::size_t(j)]);
            EXPECT_FLOAT_EQ(r.st->Ph.Phase_Orth_Cr(e, 1), c.Orth_Cr_cel[std::size_t(i)][std::size_t(j)]);
            // The indices on the right are swapped because this store holds the transpose of
            // Phase_Orth_Cr.
            EXPECT_FLOAT_EQ(r.st->Ph.Phase_Orth_Cr_T(e, 1), c.Orth_Cr_cel[std::size_t(j)][std::size_t(i)]);
        }
    EXPECT_TRUE(r.listing().empty());
}

} // namespace
