// Site-symmetry constraints in codeword form: every Wyckoff position of the 230 default settings against
// python3-cctbx (free coordinates and their shifts, free displacement components), the displacement
// ties against the library's single-operator relations, the worked cases of the site-symmetry rules and B to betas.
#include "refine/codes/symmetry_constraints.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "data_rows.hpp"
#include "engine_fixture.hpp"
#include "hall_groups.hpp"
#include "refine/codes/param_codes.hpp"
#include "symmetry/adp_constraints.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/spacegroup_record.hpp"

namespace {

using TSML_Symmetry::SpaceGroup_Type;

std::vector<float> Reals(const std::string& text) {
    std::vector<float> v;
    std::istringstream in(text);
    for (float x; in >> x;) v.push_back(x);
    return v;
}

const SpaceGroup_Type& Group(const std::string& hall) { return tessera_test::Hall_Group(hall); }

int Distinct_Numbers(const float* codes, int n) {
    std::set<int> s;
    for (int i = 0; i < n; ++i)
        if (codes[i] != 0.0f) s.insert(refine::Split_Codeword(codes[i]).number);
    return int(s.size());
}

// beta as a symmetric matrix, and R beta R^T.
using M3 = std::array<std::array<double, 3>, 3>;
M3 Tensor(const std::array<float, 6>& b) {
    return {{{b[0], b[3], b[4]}, {b[3], b[1], b[5]}, {b[4], b[5], b[2]}}};
}
M3 Rotated(const TSML_Symmetry::Rot3& r, const M3& t) {
    M3 o{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l) o[i][j] += r[i][k] * t[k][l] * r[j][l];
    return o;
}

// Every Wyckoff position: as many free coordinates as cctbx, shifts made of the free parameters stay on
// the site (the special operator's rotation keeps them), as many free betas as cctbx, and betas made of
// the free parameters are invariant under every operator of the stabiliser.
TEST(SiteConstraints, EveryWyckoffPositionAgreesWithCctbx) {
    const auto rows = tessera_test::Table_Rows(std::string(TESSERA_TEST_DATA) + "/wyckoff_sites_cctbx.txt", '|');
    ASSERT_EQ(rows.size(), 1731u);
    int bad_x = 0, bad_b = 0;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 5u);
        const SpaceGroup_Type& g = Group(row[0]);
        const auto xv = Reals(row[1]);
        const std::array<float, 3> x{xv[0], xv[1], xv[2]};
        const int nx = std::stoi(row[2]), nu = std::stoi(row[3]);
        const auto sp = Reals(row[4]);

        int counter = 20;
        std::array<float, 3> codes{1.0f, 1.0f, 1.0f};
        refine::Get_atompos_ctr(x, g, counter, codes);
        bool ok = Distinct_Numbers(codes.data(), 3) == nx;
        // A shift of parameter n by 0.01 n moves each coordinate by its multiplier times that.
        std::array<double, 3> d{};
        for (int i = 0; i < 3; ++i) {
            const auto c = refine::Split_Codeword(codes[i]);
            d[i] = codes[i] == 0.0f ? 0.0 : c.mult * 0.01 * c.number;
        }
        for (int i = 0; i < 3; ++i) {
            double p = 0;
            for (int j = 0; j < 3; ++j) p += sp[std::size_t(3 * i + j)] * d[j];
            ok = ok && std::abs(p - d[i]) < 1e-5;
        }
        if (!ok) {
            ++bad_x;
            ADD_FAILURE() << row[0] << " at " << row[1] << ": codes " << codes[0] << ' ' << codes[1] << ' ' << codes[2];
        }

        std::array<float, 6> betas{0.01f, 0.02f, 0.03f, 0.004f, 0.005f, 0.006f};
        std::array<float, 6> bc{1, 1, 1, 1, 1, 1};
        refine::get_atombet_ctr(x, betas, bc, g, counter);
        ok = Distinct_Numbers(bc.data(), 6) == nu;
        std::array<float, 6> shifted = betas;
        for (int i = 0; i < 6; ++i)
            if (bc[i] != 0.0f) {
                const auto c = refine::Split_Codeword(bc[i]);
                shifted[i] += c.mult * 0.001f * float(c.number % 7 + 1);
            }
        const auto stab = refine::Stabiliser_Of(x, g);
        for (int s = 1; s < stab.count; ++s) {
            const M3 t = Tensor(shifted), r = Rotated(g.Ops[std::size_t(stab.ops[std::size_t(s)] - 1)].Rotation, t);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) ok = ok && std::abs(r[i][j] - t[i][j]) < 1e-6;
        }
        if (!ok) {
            ++bad_b;
            ADD_FAILURE() << row[0] << " at " << row[1] << ": beta codes " << bc[0] << ' ' << bc[1] << ' ' << bc[2] << ' '
                          << bc[3] << ' ' << bc[4] << ' ' << bc[5];
        }
        if (bad_x + bad_b > 20) break;
    }
    EXPECT_EQ(bad_x, 0);
    EXPECT_EQ(bad_b, 0);
}

// The displacement ties and the library's invariant subspace of each single operator: every relation
// that an operator of the stabiliser imposes holds for the tied betas, and a stabiliser of one operator
// leaves exactly as many free components as that operator's subspace.
TEST(SiteConstraints, BetaTiesAgreeWithTheSingleOperatorRelations) {
    const auto rows = tessera_test::Table_Rows(std::string(TESSERA_TEST_DATA) + "/wyckoff_sites_cctbx.txt", '|');
    int compared = 0;
    for (const auto& row : rows) {
        const SpaceGroup_Type& g = Group(row[0]);
        const auto xv = Reals(row[1]);
        const std::array<float, 3> x{xv[0], xv[1], xv[2]};
        std::array<float, 6> betas{0.011f, 0.023f, 0.031f, 0.0041f, 0.0052f, 0.0063f};
        std::array<float, 6> bc{1, 1, 1, 1, 1, 1};
        int counter = 0;
        refine::get_atombet_ctr(x, betas, bc, g, counter);
        const auto stab = refine::Stabiliser_Of(x, g);
        for (int s = 1; s < stab.count; ++s) {
            std::array<int, 6> c{};
            std::array<float, 6> m{};
            TSML_Symmetry::Beta_Codes_From_Op(g.Ops[std::size_t(stab.ops[std::size_t(s)] - 1)].Rotation, c, m);
            for (int i = 0; i < 6; ++i) {
                ASSERT_GE(c[i], 0) << row[0];
                // Code i with multiplier 1: free; code i with 0: fixed at zero; code j: m beta_j.
                const float want = c[i] == i + 1 ? m[i] * betas[i] : m[i] * betas[std::size_t(c[i] - 1)];
                EXPECT_NEAR(betas[i], want, 1e-6) << row[0] << " at " << row[1] << " component " << i + 1;
            }
            if (stab.count == 2) {
                int free_op = 0;
                for (int i = 0; i < 6; ++i) free_op += c[i] == i + 1 && m[i] != 0.0f ? 1 : 0;
                EXPECT_EQ(Distinct_Numbers(bc.data(), 6), free_op) << row[0] << " at " << row[1];
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 100);
}

SpaceGroup_Type Hall(const std::string& h) {
    SpaceGroup_Type g;
    TSML_Symmetry::Set_SpaceGroup(h, g, "HAL");
    return g;
}

TEST(SiteConstraints, PositionCases) {
    const auto p21c = Hall("-P 2ybc");
    struct Case {
        const char* what;
        std::array<float, 3> x;
        std::array<float, 3> in, out;
        int counter_after;
    };
    const Case cases[] = {
        // General position: codewords kept, a bare multiplier gets a new number.
        {"general", {0.1f, 0.2f, 0.3f}, {31.0f, 1.0f, -41.0f}, {31.0f, 51.0f, -41.0f}, 5},
        // An inversion centre fixes all three.
        {"centre", {0.5f, 0.0f, 0.5f}, {11.0f, 21.0f, 31.0f}, {0, 0, 0}, 4},
        // The same centre given outside the cell is folded in first.
        {"centre moved", {2.5f, -1.0f, 3.5f}, {11.0f, 21.0f, 31.0f}, {0, 0, 0}, 4},
    };
    for (const auto& c : cases) {
        int counter = 4;
        auto codes = c.in;
        refine::Get_atompos_ctr(c.x, p21c, counter, codes);
        EXPECT_EQ(codes, c.out) << c.what;
        EXPECT_EQ(counter, c.counter_after) << c.what;
    }
    // Ties: P 6/m m m 6l (x, 2x, 0): y follows x doubled; I m -3 m 8c (1/4,1/4,1/4) fixed; F m -3 m 32f
    // (x, x, x); P 4/m b m 4g (x, x+1/2, 0) keeps the tie whatever the offset; and a refined y tied to
    // an unrefined x loses its code.
    struct Tie {
        const char* hall;
        std::array<float, 3> x, in, out;
    };
    const Tie ties[] = {
        {"-P 6 2", {0.2f, 0.4f, 0.0f}, {1, 1, 1}, {11, 12, 0}},
        {"-P 6 2", {0.2f, 0.4f, 0.0f}, {-1, 1, 1}, {-11, -12, 0}},
        {"-I 4 2 3", {0.25f, 0.25f, 0.25f}, {1, 1, 1}, {0, 0, 0}},
        {"-F 4 2 3", {0.2f, 0.2f, 0.2f}, {21, 0, 0}, {21, 21, 21}},
        {"-P 4 2ab", {0.2f, 0.7f, 0.0f}, {0.5f, 1, 1}, {10.5f, 10.5f, 0}},
        {"-P 6 2", {0.2f, 0.4f, 0.0f}, {0, 31, 1}, {0, 0, 0}},
    };
    for (const auto& t : ties) {
        int counter = 0;
        auto codes = t.in;
        refine::Get_atompos_ctr(t.x, Hall(t.hall), counter, codes);
        EXPECT_EQ(codes, t.out) << t.hall << ' ' << t.x[0] << ' ' << t.x[1] << ' ' << t.x[2];
    }
}

TEST(SiteConstraints, PositionListing) {
    int counter = 0;
    std::array<float, 3> codes{1, 1, 1};
    std::ostringstream out;
    refine::Get_atompos_ctr({0.2f, 0.4f, 0.0f}, Hall("-P 6 2"), counter, codes, nullptr, &out);
    const std::string s = out.str();
    EXPECT_EQ(s.rfind(" => Atom Position:   0.20000   0.40000   0.00000\n"
                      " => List of symmetry element of the stabilizer without identity:\n",
                      0),
              0u)
        << s;
    EXPECT_NE(s.find("     Codes positions:      11.00     12.00      0.00\n"), std::string::npos) << s;
    EXPECT_NE(s.find("     Codes   string : (   a 2a  0 )\n"), std::string::npos) << s;
    EXPECT_EQ(s.find("Multipliers"), std::string::npos);
}

TEST(SiteConstraints, BetaCases) {
    // Hexagonal site on the 6-fold axis: beta22 = beta11, beta12 = beta11 / 2, beta13 = beta23 = 0.
    int counter = 7;
    std::array<float, 6> b{0.02f, 0.03f, 0.01f, 0.004f, 0.005f, 0.006f};
    std::array<float, 6> c{1, 1, 1, 1, 1, 1};
    std::ostringstream out;
    refine::get_atombet_ctr({0, 0, 0.2f}, b, c, Hall("-P 6 2"), counter, nullptr, &out);
    EXPECT_EQ(b, (std::array<float, 6>{0.02f, 0.02f, 0.01f, 0.01f, 0, 0}));
    EXPECT_EQ(c, (std::array<float, 6>{81, 81, 101, 80.5f, 0, 0}));
    EXPECT_NE(out.str().find("     Codes on Betas       :     81.00    81.00   101.00    80.50     0.00     0.00\n"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("     Codes and multipliers:  a a c a 0 0 "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("     Beta_TOT matrix:  \n"), std::string::npos);

    // A beta the file does not refine keeps code 0 even when tied to a refined one.
    counter = 0;
    b = {0.02f, 0.03f, 0.01f, 0, 0, 0};
    c = {51, 0, 61, 0, 0, 0};
    refine::get_atombet_ctr({0, 0, 0.2f}, b, c, Hall("-P 6 2"), counter);
    EXPECT_EQ(c, (std::array<float, 6>{51, 0, 61, 0, 0, 0}));
    EXPECT_FLOAT_EQ(b[1], 0.02f);

    // No beta refined: nothing changes, not even the values.
    b = {0.02f, 0.03f, 0.01f, 0.004f, 0, 0};
    c = {};
    refine::get_atombet_ctr({0, 0, 0.2f}, b, c, Hall("-P 6 2"), counter);
    EXPECT_EQ(b, (std::array<float, 6>{0.02f, 0.03f, 0.01f, 0.004f, 0, 0}));
}

// B to betas against cctbx adptbx.u_iso_as_beta(unit_cell, B / 8 pi^2), and the codes.
TEST(SiteConstraints, BisoToBetasAgreesWithAdptbx) {
    struct Case {
        TSML_Crystal_Metrics::Vec3 len, ang;
        float B;
        std::array<double, 6> beta;
    };
    const Case cases[] = {
        {{5.1f, 6.2f, 7.3f}, {81, 95, 103}, 1.7f,
         {1.726111478e-02, 1.188158588e-02, 8.199200070e-03, 3.075683821e-03, 6.423809059e-04, -1.391335781e-03}},
        {{8.4797f, 5.3975f, 6.9597f}, {90, 90, 90}, 0.85f, {2.955275401e-03, 7.294132235e-03, 4.387103650e-03, 0, 0, 0}},
        {{4.0f, 4.0f, 6.5f}, {90, 90, 120}, 2.0f, {4.166666667e-02, 4.166666667e-02, 1.183431953e-02, 2.083333333e-02, 0, 0}},
    };
    for (const auto& c : cases) {
        auto st = codes_test::Small_State();
        TSML_Crystal_Metrics::Set_Cell(c.len, c.ang, st->Ph.Phase_Metrics(2), "A");
        std::array<float, 6> betas{}, codes{};
        refine::Biso_To_Betas(*st, 2, c.B, 41.0f, betas, codes);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(betas[i], c.beta[i], 2e-7 + 1e-5 * std::abs(c.beta[i])) << i;
        EXPECT_EQ(codes, (std::array<float, 6>{41, 1, 1, 1, 1, 1}));
        refine::Biso_To_Betas(*st, 2, c.B, 0.0f, betas, codes);
        EXPECT_EQ(codes, (std::array<float, 6>{}));
    }
    // B = 4 in a cubic cell of edge a: 1/a^2 on the diagonal.
    auto st = codes_test::Small_State();
    TSML_Crystal_Metrics::Set_Cell({5.0f, 5.0f, 5.0f}, {90, 90, 90}, st->Ph.Phase_Metrics(1), "A");
    std::array<float, 6> betas{}, codes{};
    refine::Biso_To_Betas(*st, 1, 4.0f, 0.0f, betas, codes);
    EXPECT_NEAR(betas[0], 0.04f, 1e-7);
    EXPECT_NEAR(betas[2], 0.04f, 1e-7);
    EXPECT_NEAR(betas[3], 0.0f, 1e-9);
}

} // namespace
