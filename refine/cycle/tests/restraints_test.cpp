// Soft restraints: the operator table, distances and angles against cctbx, gradients against finite
// differences (angles in degrees, bounded at 180), and the contract of the normal equations: weight,
// multipliers, no terms between atoms, unrefined atoms, skipped restraints and empty statistics.
#include "refine/cycle/restraints.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "cycle_test_state.hpp"
#include "data_rows.hpp"
#include "refine/state/messages.hpp"
#include "symmetry/operator_texts.hpp"

namespace {

using refine::Engine_State;

std::vector<float> Reals(const std::string& text) {
    std::vector<float> v;
    std::istringstream in(text);
    for (float x; in >> x;) v.push_back(x);
    return v;
}

bool has(const refine::Capture_Messages& c, const std::string& line) {
    return std::find(c.lines.begin(), c.lines.end(), line) != c.lines.end();
}

// One phase of three atoms in the given cell; parameters 1..9 for the coordinates unless told.
struct Restraint_State {
    std::unique_ptr<Engine_State> st;
    refine::Capture_Messages cap;
    explicit Restraint_State(const std::array<float, 6>& cell) {
        refine::Refinement_Dims d = cycle_test::Small_Dims(10, 10, 20, 4);
        d.NATS = 4;
        d.NCONST = 6;
        st = refine::Make_Engine_State(d);
        st->Ctl.Num_Patterns = 1;
        refine::Allocate_Refinement_Arrays(*st);
        st->Msg = cap.iface();
        st->Ctl.NPHASE = 1;
        st->Ctl.MAXS = 12;
        st->Ph.Nat(1) = 3;
        st->PP.Contrib(1, 1) = 1;
        for (int j = 0; j < 6; ++j) st->PP.Phase_Cell(1, j + 1, 1) = cell[std::size_t(j)];
        const char* labels[] = {"O1", "S1", "O2", "Fe1"};
        for (int u = 1; u <= 4; ++u) {
            st->At.Atom_Label(u) = labels[u - 1];
            for (int c = 1; c <= 3; ++c) {
                st->At.Atom_Code(u, c) = 3 * (u - 1) + c;
                st->At.Atom_Mult(u, c) = 1.0f;
            }
        }
    }
    void atom(int u, std::array<float, 3> x) {
        for (int c = 1; c <= 3; ++c) st->At.Atom_Par(u, c) = x[std::size_t(c - 1)];
    }
    void distance(int k, int a1, int a2, int op, std::array<float, 3> t, float target, float sigma) {
        auto& ph = st->Ph;
        ph.Dis(1) = std::max(ph.Dis(1), k);
        ph.Dis_Atoms(1, 1, k) = a1;
        ph.Dis_Atoms(2, 1, k) = a2;
        ph.Dis_Symop(1, k) = op;
        for (int i = 1; i <= 3; ++i) ph.Dis_Trans(i, 1, k) = t[std::size_t(i - 1)];
        ph.Dis_Value(1, k) = target;
        ph.Dis_Sigma(1, k) = sigma;
    }
    void angle(int k, std::array<int, 3> a, std::array<int, 2> ops, std::array<float, 6> t, float target, float sigma) {
        auto& ph = st->Ph;
        ph.Ang(1) = std::max(ph.Ang(1), k);
        for (int i = 1; i <= 3; ++i) ph.Ang_Atoms(i, 1, k) = a[std::size_t(i - 1)];
        ph.Ang_Symop(1, 1, k) = ops[0];
        ph.Ang_Symop(2, 1, k) = ops[1];
        for (int i = 1; i <= 6; ++i) ph.Ang_Trans(i, 1, k) = t[std::size_t(i - 1)];
        ph.Ang_Value(1, k) = target;
        ph.Ang_Sigma(1, k) = sigma;
    }
    void clear_equations() {
        for (int i = 1; i <= 20; ++i) {
            st->Dyn.VX(i) = 0.0f;
            for (int j = 1; j <= 20; ++j) st->Dyn.RJAC(i, j) = 0.0f;
        }
    }
};

// The table of the restraint lines is the library's reference rotations in the order of the texts.
TEST(Restraints, OperatorTableFollowsTheTexts) {
    const char* texts[36] = {"x,y,z",   "-x,-y,z", "-x,y,-z",  "x,-y,-z",  "z,x,y",   "z,-x,-y", "-z,-x,y", "-z,x,-y",
                             "y,z,x",   "-y,z,-x", "y,-z,-x",  "-y,-z,x",  "y,x,-z",  "-y,-x,-z", "y,-x,z", "-y,x,z",
                             "x,z,-y",  "-x,z,y",  "-x,-z,-y", "x,-z,y",   "z,y,-x",  "z,-y,x",  "-z,y,x",  "-z,-y,-x",
                             "x,y,z",   "-y,x-y,z", "-x+y,-x,z", "-x,-y,z", "y,-x+y,z", "x-y,x,z", "y,x,-z", "x-y,-y,-z",
                             "-x,-x+y,-z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"};
    for (int n = 1; n <= 36; ++n) {
        TSML_Symmetry::Rot3 r{}, want{};
        TSML_Symmetry::Vec3f t{};
        TSML_Symmetry::Xyz_to_Op(texts[n - 1], 1, want, t);
        ASSERT_TRUE(refine::Restraint_Operator(n, r));
        EXPECT_EQ(r, want) << n;
    }
    TSML_Symmetry::Rot3 r{};
    EXPECT_FALSE(refine::Restraint_Operator(0, r));
    EXPECT_FALSE(refine::Restraint_Operator(37, r));
    EXPECT_FALSE(refine::Restraint_Operator(-37, r));
    EXPECT_EQ(r, TSML_Symmetry::Identity_Rotation);
}

TEST(Restraints, GeometryAgreesWithCctbx) {
    const auto rows = tessera_test::Table_Rows(std::string(TESSERA_TEST_DATA) + "/restraint_geometry_cctbx.txt", '|');
    ASSERT_EQ(rows.size(), 6u);
    for (const auto& row : rows) {
        const auto c = Reals(row[0]);
        Restraint_State rs({c[0], c[1], c[2], c[3], c[4], c[5]});
        const auto x1 = Reals(row[1]), x2 = Reals(row[2]), t2 = Reals(row[4]), x3 = Reals(row[5]), t3 = Reals(row[7]);
        const int n2 = std::stoi(row[3]), n3 = std::stoi(row[6]);
        rs.distance(1, 1, 2, n2, {t2[0], t2[1], t2[2]}, 1.0f, 0.01f);
        rs.angle(1, {1, 2, 3}, {n2, n3}, {t2[0], t2[1], t2[2], t3[0], t3[1], t3[2]}, 100.0f, 1.0f);
        const std::array<float, 3> a{x1[0], x1[1], x1[2]}, b{x2[0], x2[1], x2[2]}, e{x3[0], x3[1], x3[2]};
        const auto d = refine::Restraint_Distance_Derivs(*rs.st, a, b, 1, 1);
        EXPECT_NEAR(d.distance, std::stod(row[8]), 2e-5) << row[0];
        // The angle of cctbx has its vertex at the second point; that of the restraint at the second atom.
        const auto g = refine::Restraint_Angle_Derivs(*rs.st, a, b, e, 1, 1);
        EXPECT_NEAR(g.angle, std::stod(row[9]), 2e-3) << row[0];
    }
}

// Gradients against central differences of the values, for the stored coordinates of each atom.
TEST(Restraints, GradientsMatchFiniteDifferences) {
    Restraint_State rs({5.1f, 6.2f, 7.3f, 81, 95, 103});
    rs.distance(1, 1, 2, -9, {1, 0, 0}, 1.0f, 0.01f);
    rs.angle(1, {1, 2, 3}, {26, -5}, {0, 1, 0, 1, 0, 1}, 100.0f, 1.0f);
    std::array<std::array<float, 3>, 3> x{{{0.1f, 0.2f, 0.3f}, {0.15f, 0.35f, 0.25f}, {0.3f, 0.1f, 0.4f}}};
    const auto d = refine::Restraint_Distance_Derivs(*rs.st, x[0], x[1], 1, 1);
    const auto a = refine::Restraint_Angle_Derivs(*rs.st, x[0], x[1], x[2], 1, 1);
    const float h = 1e-3f;
    for (int atom = 0; atom < 3; ++atom)
        for (int c = 0; c < 3; ++c) {
            auto p = x, m = x;
            p[std::size_t(atom)][std::size_t(c)] += h;
            m[std::size_t(atom)][std::size_t(c)] -= h;
            const double na = (refine::Restraint_Angle_Derivs(*rs.st, p[0], p[1], p[2], 1, 1).angle -
                               refine::Restraint_Angle_Derivs(*rs.st, m[0], m[1], m[2], 1, 1).angle) /
                              (2 * h);
            const auto& ga = atom == 0 ? a.g1 : atom == 1 ? a.g2 : a.g3;
            EXPECT_NEAR(ga[std::size_t(c)], na, 0.02 * std::abs(na) + 0.05) << "angle atom " << atom << " coord " << c;
            if (atom == 2) continue;
            const double nd = (refine::Restraint_Distance_Derivs(*rs.st, p[0], p[1], 1, 1).distance -
                               refine::Restraint_Distance_Derivs(*rs.st, m[0], m[1], 1, 1).distance) /
                              (2 * h);
            const auto& gd = atom == 0 ? d.g1 : d.g2;
            EXPECT_NEAR(gd[std::size_t(c)], nd, 2e-3 * std::abs(nd) + 2e-3) << "distance atom " << atom << " coord " << c;
        }
    // A straight angle: 180 degrees with finite gradients.
    Restraint_State line({5, 5, 5, 90, 90, 90});
    line.angle(1, {1, 2, 3}, {1, 1}, {}, 180.0f, 1.0f);
    const auto st = refine::Restraint_Angle_Derivs(*line.st, {0.1f, 0.2f, 0.3f}, {0.2f, 0.2f, 0.3f}, {0.3f, 0.2f, 0.3f}, 1, 1);
    EXPECT_NEAR(st.angle, 180.0f, 1e-3);
    for (float v : st.g1) EXPECT_TRUE(std::isfinite(v));
    for (float v : st.g2) EXPECT_TRUE(std::isfinite(v));
}

TEST(Restraints, NormalEquationsOfOneDistance) {
    // Two atoms 1.5 A apart along a, target 1.6, sigma 0.01, chi2 4: weight 40000.
    Restraint_State rs({10, 10, 10, 90, 90, 90});
    rs.atom(1, {0.10f, 0.2f, 0.3f});
    rs.atom(2, {0.25f, 0.2f, 0.3f});
    rs.distance(1, 1, 2, 1, {0, 0, 0}, 1.6f, 0.01f);
    const float chi2 = 4.0f;
    refine::Distance_Angle_Restraints(*rs.st, chi2);
    auto& D = rs.st->Dyn;
    auto& ph = rs.st->Ph;
    EXPECT_NEAR(ph.Dis_Calc(1, 1), 1.5f, 1e-5);
    EXPECT_EQ(ph.Dis_Applied(1), 1);
    EXPECT_NEAR(ph.Dis_SumW(1), 40000.0 * 0.01, 0.05);
    EXPECT_NEAR(ph.Dis_Rms(1), 0.1, 1e-5);
    // g1 = (-10, 0, 0), g2 = (10, 0, 0): VX = w delta m g and RJAC = w g g^T over both atoms' coordinates
    // (upper triangle), the term between the atoms included: the restraint ties x1 to x2.
    EXPECT_NEAR(D.VX(1), 40000.0 * 0.1 * -10.0, 0.5);
    EXPECT_NEAR(D.VX(4), 40000.0 * 0.1 * 10.0, 0.5);
    EXPECT_NEAR(D.RJAC(1, 1), 40000.0 * 100.0, 1.0);
    EXPECT_NEAR(D.RJAC(4, 4), 40000.0 * 100.0, 1.0);
    EXPECT_NEAR(D.RJAC(1, 4), 40000.0 * -100.0, 1.0);
    EXPECT_EQ(D.RJAC(4, 1), 0.0f);
    const float vx1 = D.VX(1), rj11 = D.RJAC(1, 1);

    // A doubled multiplier doubles the vector term and quadruples the diagonal.
    rs.clear_equations();
    rs.st->At.Atom_Mult(1, 1) = 2.0f;
    refine::Distance_Angle_Restraints(*rs.st, chi2);
    EXPECT_NEAR(D.VX(1), 2 * vx1, 1.0);
    EXPECT_NEAR(D.RJAC(1, 1), 4 * rj11, 4.0);

    // Two coordinates of one atom on one code add their whole block to the diagonal.
    rs.clear_equations();
    rs.st->At.Atom_Mult(1, 1) = 1.0f;
    rs.atom(2, {0.25f, 0.35f, 0.3f});
    refine::Distance_Angle_Restraints(*rs.st, chi2);
    const float a = D.RJAC(1, 1), b = D.RJAC(2, 2), ab = D.RJAC(1, 2);
    rs.clear_equations();
    rs.st->At.Atom_Code(1, 2) = 1;
    refine::Distance_Angle_Restraints(*rs.st, chi2);
    EXPECT_NEAR(D.RJAC(1, 1), a + b + 2 * ab, 1e-3 * std::abs(a + b + 2 * ab));

    // Unrefined atoms still count, but change nothing; codes beyond MAXS are left out.
    rs.clear_equations();
    for (int u = 1; u <= 2; ++u)
        for (int c = 1; c <= 3; ++c) rs.st->At.Atom_Code(u, c) = c == 1 ? 0 : 13;
    refine::Distance_Angle_Restraints(*rs.st, chi2);
    EXPECT_EQ(ph.Dis_Applied(1), 1);
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(D.VX(i), 0.0f) << i;
}

TEST(Restraints, SkippedRestraintsAndEmptyStatistics) {
    Restraint_State rs({10, 10, 10, 90, 90, 90});
    rs.atom(1, {0.1f, 0.2f, 0.3f});
    rs.atom(2, {0.2f, 0.2f, 0.3f});
    rs.atom(3, {0.2f, 0.3f, 0.3f});
    rs.distance(1, 1, 0, 1, {0, 0, 0}, 1.0f, 0.01f);  // an atom the phase does not have
    rs.distance(2, 1, 2, 40, {0, 0, 0}, 1.0f, 0.01f); // an operator outside the table
    rs.angle(1, {1, 0, 3}, {1, 1}, {}, 90.0f, 1.0f);
    refine::Distance_Angle_Restraints(*rs.st, 1.0f);
    EXPECT_TRUE(has(rs.cap, " => Warning distance constraint:   1 not applied!"));
    EXPECT_TRUE(has(rs.cap, " => Warning distance constraint:   2 not applied!"));
    EXPECT_TRUE(has(rs.cap, " => Warning angle constraint:   1 not applied!"));
    auto& ph = rs.st->Ph;
    EXPECT_EQ(ph.Dis_Applied(1), 0);
    EXPECT_EQ(ph.Dis_SumW(1), 0.0f);
    EXPECT_EQ(ph.Dis_Rms(1), 0.0f);
    EXPECT_EQ(ph.Ang_SumW(1), 0.0f);

    // The right angle at atom 2, and the inversion image of the second atom.
    rs.angle(1, {1, 2, 3}, {1, 1}, {}, 90.0f, 1.0f);
    rs.distance(1, 1, 2, -1, {0, 0, 0}, 1.0f, 0.01f);
    rs.st->Ph.Dis(1) = 1;
    refine::Distance_Angle_Restraints(*rs.st, 1.0f);
    EXPECT_NEAR(ph.Ang_Calc(1, 1), 90.0f, 1e-4);
    EXPECT_NEAR(ph.Dis_Calc(1, 1), 10.0 * std::sqrt(0.3 * 0.3 + 0.4 * 0.4 + 0.6 * 0.6), 1e-4);
}

TEST(Restraints, MomentRestraints) {
    Restraint_State rs({5, 5, 8, 90, 90, 120});
    auto& ph = rs.st->Ph;
    auto& at = rs.st->At;
    ph.Jbt(1) = 1;
    ph.Mom(1) = 1;
    ph.Mom_Labels(1, 1) = "Fe1";
    ph.Mom_Value(1, 1) = 2.5f;
    ph.Mom_Sigma(1, 1) = 0.1f;
    at.Atom_Label(2) = "Fe1";
    at.Mag(2) = 1;
    for (int c = 6; c <= 8; ++c) {
        at.Atom_Code(2, c) = c - 5;
        at.Atom_Mult(2, c) = 1.0f;
    }
    struct Case {
        int jbt;
        std::array<float, 3> m;
        float calc;
    };
    const Case cases[] = {{1, {2, 0, 0}, 2.0f}, {1, {1, 1, 0}, 1.0f}, {10, {0, 0, 3}, 3.0f}, {-1, {1.5f, 1, 0}, 1.5f}};
    for (const auto& c : cases) {
        rs.clear_equations();
        ph.Jbt(1) = c.jbt;
        for (int i = 0; i < 3; ++i) at.Atom_Par(2, 6 + i) = c.m[std::size_t(i)];
        refine::Distance_Angle_Restraints(*rs.st, 1.0f);
        EXPECT_EQ(ph.Mom_Applied(1), 1) << c.jbt;
        EXPECT_NEAR(ph.Mom_Rms(1), std::abs(2.5f - c.calc), 1e-5) << c.jbt;
        if (c.jbt == -1) {
            EXPECT_NEAR(rs.st->Dyn.VX(1), 100.0 * 1.0, 1e-3); // w delta with derivative 1
            EXPECT_EQ(rs.st->Dyn.VX(2), 0.0f);
        }
    }
    // A magnetic indicator of 0 or a name of no atom: nothing applied, no message.
    at.Mag(2) = 0;
    refine::Distance_Angle_Restraints(*rs.st, 1.0f);
    EXPECT_EQ(ph.Mom_Applied(1), 0);
    EXPECT_TRUE(rs.cap.lines.empty());
}

// Gauss-Newton on the restraints alone: one refined coordinate per restraint, the shift VX / RJAC each
// step, reaches the target distance and angle (the signs of residual and gradient agree).
TEST(Restraints, RestrainedCoordinatesConverge) {
    Restraint_State rs({6.1f, 7.3f, 5.2f, 90, 101, 90});
    rs.atom(1, {0.10f, 0.20f, 0.30f});
    rs.atom(2, {0.32f, 0.25f, 0.35f});
    rs.atom(3, {0.30f, 0.45f, 0.20f});
    for (int u = 1; u <= 3; ++u)
        for (int c = 1; c <= 3; ++c) rs.st->At.Atom_Code(u, c) = 0;
    rs.st->At.Atom_Code(1, 1) = 1; // the distance moves x of atom 1
    rs.st->At.Atom_Code(3, 2) = 2; // the angle moves y of atom 3
    rs.st->Ctl.MAXS = 2;
    rs.distance(1, 1, 2, 1, {0, 0, 0}, 1.55f, 0.01f);
    rs.angle(1, {1, 2, 3}, {1, 1}, {}, 95.0f, 0.5f);
    auto& D = rs.st->Dyn;
    for (int it = 0; it < 12; ++it) {
        rs.clear_equations();
        refine::Distance_Angle_Restraints(*rs.st, 1.0f);
        rs.st->At.Atom_Par(1, 1) += D.VX(1) / D.RJAC(1, 1);
        rs.st->At.Atom_Par(3, 2) += D.VX(2) / D.RJAC(2, 2);
    }
    refine::Distance_Angle_Restraints(*rs.st, 1.0f);
    EXPECT_NEAR(rs.st->Ph.Dis_Calc(1, 1), 1.55f, 1e-4);
    EXPECT_NEAR(rs.st->Ph.Ang_Calc(1, 1), 95.0f, 1e-2);
    EXPECT_LT(rs.st->Ph.Dis_Rms(1), 1e-4);
}

} // namespace
