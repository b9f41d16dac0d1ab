// Existence probabilities, drawn sequences, damping and the integration wedge.
#include <gtest/gtest.h>

#include <cmath>

#include "peer_values.hpp"
#include "stacking/engine/layer_statistics.hpp"
#include "stacking_fixture.hpp"

using namespace stacking;
using stacking_test::Fixture;

// Each chain of the table is loaded into a fresh fixture and GET_G's existence probabilities are
// compared with the tabulated ones.
TEST(GET_G, MatchesNumpyStationaryDistributions) {
    for (const auto& c : peer::chains) {
        Fixture f(c.n);
        // The tabulated rows are 6 wide whatever the chain's size, so with two layers alpha(2,1)
        // sits at index 6, not 2.
        for (int i = 1; i <= c.n; ++i)
            for (int j = 1; j <= c.n; ++j) f.transition(i, j, c.alpha[static_cast<std::size_t>((i - 1) * 6 + (j - 1))]);
        ASSERT_TRUE(GET_G(f.s));
        for (int i = 1; i <= c.n; ++i) EXPECT_NEAR(f.s.layer_prob(i), c.g[static_cast<std::size_t>(i - 1)], 1e-12) << c.n;
    }
}

// Two chains where the stationary solution needs care. Layers 2 and 3 are both absorbing, so any
// split (0, p, 1 - p) is stationary, and the test pins the equal one. Layers that alternate
// strictly have period two, where plain iteration from an uneven start would swing for ever, yet
// the answer is one half each.
TEST(GET_G, AbsorbingAndAlternatingLayers) {
    Fixture a(3);
    a.transition(1, 1, 0.5);
    a.transition(1, 2, 0.5);
    a.transition(2, 2, 1.0);
    a.transition(3, 3, 1.0);
    ASSERT_TRUE(GET_G(a.s));
    EXPECT_EQ(a.s.layer_prob(1), 0.0);
    EXPECT_EQ(a.s.layer_prob(2), 0.5);
    EXPECT_EQ(a.s.layer_prob(3), 0.5);
    Fixture b(2);
    b.transition(1, 2, 1.0);
    b.transition(2, 1, 1.0);
    ASSERT_TRUE(GET_G(b.s));
    EXPECT_NEAR(b.s.layer_prob(1), 0.5, 1e-15);
    EXPECT_NEAR(b.s.layer_prob(2), 0.5, 1e-15);
    Fixture bad(1);
    // One more than the 20 layer types allowed, so GET_G has to report failure through its return
    // value.
    bad.s.n_layers = 21;
    EXPECT_FALSE(GET_G(bad.s));
}

namespace {
// The existence probabilities are computed after all four transitions are set, because they follow
// from them. Balance gives 0.4 g1 = 0.7 g2, so g1 = 7/11 and g2 = 4/11.
Fixture& two_layer_chain(Fixture& f) {
    f.transition(1, 1, 0.6);
    f.transition(1, 2, 0.4);
    f.transition(2, 1, 0.7);
    f.transition(2, 2, 0.3);
    GET_G(f.s);
    Set_Sequence_Seed(f.s, 42);
    return f;
}
} // namespace

TEST(GETLAY, CompletesEveryUnsetPositionAndKeepsPossibleGivenLayers) {
    Fixture f(3);
    // Every pair is possible, so no given layer can clash with a drawn neighbour and all three
    // must survive.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) f.transition(i, j, 1.0 / 3.0);
    GET_G(f.s);
    Set_Sequence_Seed(f.s, 7);
    f.s.l_cnt = 6;
    // A zero marks a position that GETLAY has to draw.
    const int given[6] = {1, 0, 0, 2, 0, 3};
    for (int k = 1; k <= 6; ++k) f.s.layer_sequence(k) = given[k - 1];
    ASSERT_TRUE(GETLAY(f.s));
    for (int k = 1; k <= 6; ++k) {
        EXPECT_GE(f.s.layer_sequence(k), 1);
        if (given[k - 1] != 0) {
            EXPECT_EQ(f.s.layer_sequence(k), given[k - 1]);
        }
    }
    EXPECT_NE(f.text().find(" => Generating a random sequence of 6 layers."), std::string::npos);
}

TEST(GETLAY, ForbiddenGivenLayerRemovesItsPredecessor) {
    Fixture f(2);
    f.transition(1, 2, 1.0); // 1 -> 2 only
    f.transition(2, 2, 1.0);
    // The probabilities are set by hand, since nothing leads into layer 1 and a stationary
    // solution would give it zero.
    f.s.layer_prob(1) = 0.5;
    f.s.layer_prob(2) = 0.5;
    Set_Sequence_Seed(f.s, 3);
    f.s.l_cnt = 4;
    // Position 2 draws 2; the given 1 at 3 cannot follow it, so it moves to 2 and 3 is drawn again.
    const int given[4] = {1, 0, 1, 0};
    for (int k = 1; k <= 4; ++k) f.s.layer_sequence(k) = given[k - 1];
    ASSERT_TRUE(GETLAY(f.s));
    // Each layer has a single possible successor, so every draw is forced and the expected
    // sequence does not depend on the seed.
    const int expect[4] = {1, 1, 2, 2};
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(f.s.layer_sequence(k), expect[k - 1]) << k;
}

// Every call of a run restarts from the run's seed: a refinement sees one crystal, not a new one per call.
TEST(GETLAY, RestartsFromTheRunSeedAtEveryCall) {
    Fixture f(2);
    two_layer_chain(f);
    f.s.l_cnt = 200;
    ASSERT_TRUE(GETLAY(f.s));
    const auto first = f.s.layer_sequence;
    // The positions must be cleared first: GETLAY keeps layers that are already given, so without
    // this the second call would have nothing to draw and the comparison would prove nothing.
    for (int k = 1; k <= 200; ++k) f.s.layer_sequence(k) = 0;
    ASSERT_TRUE(GETLAY(f.s));
    for (int k = 1; k <= 200; ++k) EXPECT_EQ(f.s.layer_sequence(k), first(k)) << k;
    // Without a seed the clock gives one, printed once.
    Fixture g(2);
    g.transition(1, 1, 1.0);
    g.transition(2, 2, 1.0);
    GET_G(g.s);
    g.s.l_cnt = 3;
    ASSERT_TRUE(GETLAY(g.s));
    EXPECT_NE(g.text().find(" => Random seed for layer sequences: "), std::string::npos);
    ASSERT_TRUE(GETLAY(g.s));
    // The earlier text() call also emptied the gathered output, so this sees only what the second
    // call printed.
    EXPECT_EQ(g.text().find("Random seed"), std::string::npos);
}

TEST(GETLAY, RefusesMoreLayersThanTheSequenceHoldsAndFailedDraws) {
    Fixture f(2);
    two_layer_chain(f);
    f.s.l_cnt = 5001;
    EXPECT_FALSE(GETLAY(f.s));
    // The count is a real number and is rounded with halves going away from zero, so position 11
    // is filled and position 12 keeps its zero.
    f.s.l_cnt = 10.5f; // 11 layers
    ASSERT_TRUE(GETLAY(f.s));
    EXPECT_GE(f.s.layer_sequence(11), 1);
    EXPECT_EQ(f.s.layer_sequence(12), 0);
    Fixture z(2); // outgoing probabilities of layer 1 sum to 0.3: draws above fail
    z.transition(1, 1, 0.1);
    z.transition(1, 2, 0.2);
    z.s.layer_prob(1) = 1.0;
    Set_Sequence_Seed(z.s, 5);
    // A draw finds no successor of layer 1 about seven times in ten, and layer 2 has no successor
    // at all, so a sequence of 500 cannot realistically complete.
    z.s.l_cnt = 500;
    EXPECT_FALSE(GETLAY(z.s));
    EXPECT_NE(z.text().find(" ERROR: GETLAY could not generate layer "), std::string::npos);
    EXPECT_EQ(nint(10.5), 11);
    EXPECT_EQ(nint(10.4), 10);
    EXPECT_EQ(nint(-2.5), -3);
}

TEST(Damp_Transitions, DampsEveryPairPossibleOrNot) {
    Fixture f(3);
    Damp_Transitions(f.s);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(f.s.trans_damp(i, j), 0.999);
    // The damping covers only the leading block of n_layers by n_layers; entries beyond it keep
    // their zero.
    EXPECT_EQ(f.s.trans_damp(4, 4), 0.0);
}

TEST(Set_Integration_Wedge, TableRowsAndTheConfusedMirrorFallback) {
    // A Laue code with its two mirror flags, then the expected edge vectors (h1, k1) and (h2, k2),
    // wedge count, edge weight and rotation flag.
    struct Row { int code; bool ac, bc; double h1, k1, h2, k2, count, weight; bool rot; };
    const Row rows[] = {{1, false, false, 1, 0, 1, 0, 1, 1.0, true},   {2, false, false, 1, 0, -1, 0, 2, 1.0, true},
                        {3, true, false, 1, 0, -1, 0, 2, 0.5, false},  {3, false, true, 0, 1, 0, -1, 2, 0.5, false},
                        {4, false, false, 1, 0, 0, 1, 4, 0.5, false},  {5, false, false, 1, 0, -1, 1, 3, 1.0, true},
                        {6, false, false, 1, 0, 0, 1, 6, 0.5, false},  {7, false, false, 1, 0, 0, 1, 4, 1.0, true},
                        {8, false, false, 1, 0, 1, 1, 8, 0.5, false},  {9, false, false, 1, 0, 0, 1, 6, 1.0, true},
                        {10, false, false, 1, 0, 1, 1, 12, 0.5, false}, {11, false, false, 1, 0, 1, 0, 1, 1.0, true}};
    // In every row the edge weight is 1 where rotation_only is set and 0.5 where it is not. Code 3
    // appears twice because the mirror flag decides whether its edges lie along h or along k.
    for (const Row& r : rows) {
        Fixture f;
        f.s.laue_code = r.code;
        f.s.mirror_ac = r.ac;
        f.s.mirror_bc = r.bc;
        Set_Integration_Wedge(f.s);
        EXPECT_EQ(f.s.wedge_h1, r.h1) << r.code;
        EXPECT_EQ(f.s.wedge_k1, r.k1) << r.code;
        EXPECT_EQ(f.s.wedge_h2, r.h2) << r.code;
        EXPECT_EQ(f.s.wedge_k2, r.k2) << r.code;
        EXPECT_EQ(f.s.wedge_count, r.count) << r.code;
        EXPECT_EQ(f.s.edge_weight, r.weight) << r.code;
        EXPECT_EQ(f.s.rotation_only, r.rot) << r.code;
    }
    Fixture f;
    f.s.laue_code = 3;
    f.s.mirror_ac = f.s.mirror_bc = true;
    // This impossible count is preset so that the 1 expected below shows the fallback fills in the
    // whole wedge, not just the code and the name.
    f.s.wedge_count = 99;
    Set_Integration_Wedge(f.s);
    EXPECT_EQ(f.s.laue_code, 1);
    EXPECT_EQ(f.s.point_group_name, "-1          ");
    EXPECT_EQ(f.s.wedge_count, 1);
    EXPECT_EQ(f.text(), " => Strativ is confused about vertical mirrors.\n => To be safe, symmetry is being set to -1\n");
    f.s.laue_code = 0; // unknown code: fields unchanged
    f.s.wedge_count = 7;
    Set_Integration_Wedge(f.s);
    EXPECT_EQ(f.s.wedge_count, 7);
}

TEST(Random_Transitions, RowsSumToOne) {
    Fixture f(5);
    ASSERT_TRUE(Random_Transitions(f.s));
    // Probabilities are normalised along i, the layer being left; sums over j are therefore 1 up
    // to rounding, while columns are free.
    for (int i = 1; i <= 5; ++i) {
        double sum = 0;
        for (int j = 1; j <= 5; ++j) {
            EXPECT_GE(f.s.t(i, j).alpha, 0.0);
            sum += f.s.t(i, j).alpha;
        }
        EXPECT_NEAR(sum, 1.0, 1e-12);
    }
}
