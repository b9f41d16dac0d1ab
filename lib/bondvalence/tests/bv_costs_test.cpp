// Cost functions: bond limit, like-sign terms, exclusion mark, weights and the two cost forms.
#include "bondvalence/bv_costs.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "bondvalence/bv_parameters.hpp"
#include "bv_support.hpp"

using namespace TSML_Bond_Valence;
using bv_test::conf;

namespace {
Bv_Conf_Type setup(std::vector<bv_test::A> atoms, float tol) {
    Bv_State.reset();
    auto c = conf(atoms);
    Set_Bv_Species(c, {std::nullopt, tol});
    Set_Bv_Table(c);
    return c;
}
} // namespace

TEST(GiiCost, BondLimitFactor) {
    struct Case { float tol, factor; };
    for (const Case k : {Case{20, 1.2f}, Case{0, 1.2f}, Case{0.1f, 1.2f}, Case{30, 1.3f}}) {
        auto c = setup({{"Fe", "Fe", 3.0f}, {"O", "O", -2.0f}}, k.tol);
        const float lim = (c.Radius[0] + c.Radius[1]) * k.factor;
        for (bool beyond : {false, true}) {
            const float d = beyond ? std::nextafter(lim, 10.0f) : lim;
            bv_test::coord({{{2, d}}, {{1, d}}});
            float cost = 0;
            Gii_Cost_Repulsion(c, cost);
            EXPECT_EQ(c.Atom[0].Var[2], beyond ? 0.0f : 1.0f) << k.tol;
        }
    }
}

TEST(GiiCost, LikeSignTermsAndMark) {
    auto c = setup({{"A", "Fe", 3.0f}, {"B", "Fe", 3.0f}, {"O", "O", -2.0f}}, 20);
    c.Radius[0] = 0.5f;
    bv_test::coord({{{2, 2.0f}}, {{1, 2.0f}}, {}});
    float cost = 0, rep = 0, energy = 0;
    Gii_Cost_Repulsion(c, cost, &rep);
    EXPECT_FLOAT_EQ(rep, 2.0f * std::pow(0.4f, 18.0f));
    Gii_Cost_Coulomb(c, cost, energy);
    EXPECT_FLOAT_EQ(energy, 2.0f * (9.0f / 2.0f + std::pow(0.5f, 18.0f)));
    // No bonds: every atom deviates by its whole charge; Tot_Atoms 3.
    EXPECT_FLOAT_EQ(cost, 100.0f * (3 + 3 + 2) / 3.0f);
    // A marked atom is no centre for the repulsion cost, but still a neighbour.
    c.Atom[0].Var[4] = 0.5f;
    c.Atom[0].Var[2] = 7.0f;
    Gii_Cost_Repulsion(c, cost, &rep);
    EXPECT_FLOAT_EQ(rep, std::pow(0.4f, 18.0f));
    EXPECT_EQ(c.Atom[0].Var[2], 7.0f);
    EXPECT_FLOAT_EQ(cost, 100.0f * (3 + 2) / 3.0f);
    Gii_Cost_Coulomb(c, cost, energy);
    EXPECT_EQ(c.Atom[0].Var[2], 0.0f);
}

TEST(GiiCost, ValenceRuleAndForms) {
    // Fe with six O at the distance that makes s = 0.5: V = 3 exactly (within float).
    auto c = setup({{"Fe", "Fe", 3.0f}, {"O", "O", -2.0f, 1.0f, 3}}, 20);
    const float d = 1.759f - 0.37f * std::log(0.5f);
    std::vector<bv_test::Slot> fe(6, {2, d}), o(4, {1, d});
    bv_test::coord({fe, o});
    c.Tot_Atoms = 4.0f;
    float cost = 0, rms = 0;
    Gii_Cost_Repulsion(c, cost);
    // Fe: |3 - 3| = 0; O (weight 3): |4 x 0.5 - 2| = 0.
    EXPECT_NEAR(cost, 0.0f, 1e-3f);
    bv_test::coord({fe, {{1, d}}});
    Gii_Cost_Repulsion(c, cost);
    Gii_Cost_Repulsion(c, rms, nullptr, true);
    EXPECT_NEAR(cost, 100.0f * 3 * 1.5f / 4.0f, 1e-3f);
    EXPECT_NEAR(rms, 100.0f * std::sqrt(3 * 1.5f * 1.5f / 4.0f), 1e-3f);
    c.Tot_Atoms = 0.0f;
    Gii_Cost_Repulsion(c, cost);
    EXPECT_EQ(cost, 0.0f);
    // An empty soft entry (B0 0) is no bond valence, not a division by zero.
    Bv_State.Pair_B0.set_pair(0, 1, 0.0f);
    c.Tot_Atoms = 4.0f;
    Gii_Cost_Repulsion(c, cost);
    EXPECT_TRUE(std::isfinite(cost));
}

// The forms taking a table read that table alone: the thread's own may hold anything meanwhile.
TEST(GiiCost, TableOfTheCallerIsTheOneRead) {
    auto c = setup({{"Fe", "Fe", 3.0f}, {"O", "O", -2.0f, 1.0f, 3}, {"B", "Fe", 3.0f}}, 20);
    c.Tot_Atoms = 4.0f;
    bv_test::coord({std::vector<bv_test::Slot>(6, {2, 2.0f}), {{1, 2.0f}, {3, 2.1f}}, {{1, 3.0f}}});
    float cost = 0, rep = 0, rms = 0, coulomb = 0, energy = 0;
    Gii_Cost_Repulsion(c, cost, &rep);
    Gii_Cost_Repulsion(c, rms, nullptr, true);
    Gii_Cost_Coulomb(c, coulomb, energy);
    ASSERT_GT(cost, 0.0f);
    ASSERT_GT(energy, 0.0f);
    const TSML_Geometry::Coordination_Type table = TSML_Geometry::Coord_Table;
    bv_test::coord({{}, {}, {}});
    float cost2 = 0, rep2 = 0, rms2 = 0, coulomb2 = 0, energy2 = 0;
    Gii_Cost_Repulsion(Bv_State, table, c, cost2, &rep2);
    Gii_Cost_Repulsion(Bv_State, table, c, rms2, nullptr, true);
    Gii_Cost_Coulomb(Bv_State, table, c, coulomb2, energy2);
    EXPECT_EQ(cost2, cost);
    EXPECT_EQ(rep2, rep);
    EXPECT_EQ(rms2, rms);
    EXPECT_EQ(coulomb2, coulomb);
    EXPECT_EQ(energy2, energy);
    EXPECT_EQ(c.Atom[0].Var[2], 6.0f);
    // The forms without a table read the thread's, now empty.
    Gii_Cost_Coulomb(c, coulomb2, energy2);
    EXPECT_EQ(energy2, 0.0f);
}
