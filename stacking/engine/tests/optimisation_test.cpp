// OPTIMZ and its parts: flags from the model, the checks that fail the set-up, the threshold from the
// subtractive generator and the wedge angles.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/optimisation.hpp"
#include "stacking_fixture.hpp"

using namespace stacking;
using stacking_test::Fixture;

namespace {
constexpr double pi = 3.141592653589793;
// Makes every transition equally likely, with a displacement that depends on the pair, so with two
// layers 1 to 2 has probability 0.5 and displacement (0.1, 0.4, 1). Damping and existence
// probabilities come last because they belong to the finished transitions.
void recursive(Fixture& f) {
    for (int i = 1; i <= f.s.n_layers; ++i)
        for (int j = 1; j <= f.s.n_layers; ++j) f.transition(i, j, 1.0 / f.s.n_layers, 0.1 * i, 0.2 * j, 1.0);
    f.s.stacking_recursive = true;
    f.s.infinite_thickness = true;
    Damp_Transitions(f.s);
    GET_G(f.s);
}
} // namespace

TEST(ran3, FirstDrawsWithSeedMinusOne) {
    Random_State r;
    // The seed has to be a variable kept between draws: a negative one restarts the generator, and
    // the five different values show that this happens only once.
    int seed = -1;
    const double expect[5] = {0.0335295, 0.2318482, 0.9095480, 0.3856362, 0.8914785};
    // Half a unit in the seventh decimal, the precision of the expected values.
    for (double e : expect) EXPECT_NEAR(ran3(r, seed), e, 5e-8);
}

TEST(OPTIMZ, FlagsFromTheModel) {
    Fixture f(2);
    recursive(f);
    // These two lie either side of the limit: a transition exists from 1e-7 upwards, so 1 to 2 is
    // dropped and 2 to 1 is kept.
    f.transition(1, 2, 9.9e-8);
    f.transition(2, 1, 1.0e-7);
    // The third value of each atom is what uniform_biso compares. A difference of 0.001 counts as
    // equal in layer 1, while 0.01 in layer 2 does not.
    f.s.def(1).atoms = {Layer_Atom{"C", {0, 0, 0}, 1.000, 1}, Layer_Atom{"C", {0.5, 0, 0}, 1.001, 1}};
    f.s.def(2).atoms = {Layer_Atom{"C", {0, 0, 0}, 1.0, 1}, Layer_Atom{"C", {0.5, 0, 0}, 1.01, 1}};
    f.s.type_of(1, 2) = f.s.type_of(2, 2) = 1;
    bool ok = true;
    ASSERT_TRUE(Optimz_Prepare(f.s, ok));
    EXPECT_FALSE(f.s.trans_exists(1, 2));
    EXPECT_TRUE(f.s.trans_exists(2, 1));
    EXPECT_TRUE(f.s.uniform_biso(1));
    EXPECT_FALSE(f.s.uniform_biso(2));
    // With all uncertainty factors zero, both the uniform flag and the stricter zero flag are set.
    EXPECT_TRUE(f.s.uniform_fw_zero);
    EXPECT_TRUE(f.s.uniform_fw);
    EXPECT_FALSE(f.s.all_centro);
    // Equal negative factors are not uniform (absolute averages); equal positive ones are.
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) f.s.t(i, j).C33 = -0.01;
    ASSERT_TRUE(Optimz_Prepare(f.s, ok));
    // The average of the absolute values is 0.01, and each entry of -0.01 lies 0.02 away from it.
    EXPECT_FALSE(f.s.uniform_fw);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) f.s.t(i, j).C33 = 0.01, f.s.t(i, j).C11 = 0.01, f.s.t(i, j).C22 = 0.01;
    ASSERT_TRUE(Optimz_Prepare(f.s, ok));
    EXPECT_TRUE(f.s.uniform_fw);
    EXPECT_NEAR(f.s.C33_all, 0.01, 1e-15);
    EXPECT_FALSE(f.s.uniform_fw_zero);
}

TEST(OPTIMZ, NonPhysicalUncertaintyFactor) {
    Fixture f(2);
    recursive(f);
    f.s.t(1, 2).C11 = f.s.t(1, 2).C22 = 1.0;
    // Just past the limit: C12 squared is about 1.0000002, while C11 * C22 is 1.
    f.s.t(1, 2).C12 = 1.0000001;
    f.s.t(2, 1) = f.s.t(1, 2);
    bool ok = true;
    EXPECT_FALSE(Optimz_Prepare(f.s, ok));
    EXPECT_FALSE(ok);
    // Pair 2 to 1 carries the same bad factors, yet only 1 to 2 is named, so the check stops at
    // the first offender.
    EXPECT_EQ(f.text(), " ERROR: Non-physical interlayer uncertainty factor C12\n"
                        "        for stacking from layer  1 to  2\n"
                        "        It is too large relative to C11 and C22\n");
}

TEST(OPTIMZ, LayerCountsOfFiniteCrystals) {
    Fixture f(1);
    recursive(f);
    f.s.infinite_thickness = false;
    bool ok = true;
    // The matrix power is l_cnt + 1 = 1023, which is ten binary ones, so it needs exactly 10 bits.
    // One more layer makes 1024, which needs an eleventh bit and is refused.
    f.s.l_cnt = 1022;
    ASSERT_TRUE(Optimz_Prepare(f.s, ok));
    EXPECT_EQ(f.s.n_pow_bits, 10);
    f.s.l_cnt = 1023;
    EXPECT_FALSE(Optimz_Prepare(f.s, ok));
    EXPECT_EQ(f.text(), "  ERROR in BINPOW: Invalid exponent     1024\n  Maximum No. of layers allowed =     1022\n"
                        "  Maximum supported by Strativ is    2047\n => ERROR returned by BINPOW to OPTIMZ\n"
                        "    The argument passed was l_cnt+1 =   1024\n");
    // Fewer than one layer fails instead of dividing by zero later.
    f.s.l_cnt = 0.5f;
    // Rounding to the nearest integer would turn 0.5 into 1, so the check has to use the count
    // before it is rounded.
    EXPECT_FALSE(Optimz_Prepare(f.s, ok));
    EXPECT_EQ(f.text(), " ERROR: Number of layers must be at least 1 for a finite crystal\n");
}

// A forbidden transition in an explicit sequence fails the set-up; nothing ends the process.
TEST(OPTIMZ, ForbiddenTransitionInAnExplicitSequenceReturnsFalse) {
    Fixture f(2);
    // Each layer may follow only itself, so the sequence 1, 2, 2 breaks at its first step.
    f.transition(1, 1, 1.0);
    f.transition(2, 2, 1.0);
    f.s.stacking_explicit = true;
    f.s.l_cnt = 3;
    f.s.layer_sequence(1) = 1;
    f.s.layer_sequence(2) = 2;
    f.s.layer_sequence(3) = 2;
    bool ok = true;
    EXPECT_FALSE(OPTIMZ(f.s, "job", ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(f.text(), " => Checking for conflicts in layer stackings . . .\n ERROR: Layer  2 cannot stack after layer  1\n");
    f.s.layer_sequence(2) = 1;
    f.s.layer_sequence(3) = 1;
    // The flag still holds false from the failed call; success must not depend on its value on
    // entry.
    EXPECT_TRUE(OPTIMZ(f.s, "job", ok));
    EXPECT_TRUE(f.s.same_layer_seq);
    f.s.l_cnt = 1;
    EXPECT_TRUE(OPTIMZ(f.s, "job", ok));
    // A single layer contains no transition, so it does not count as a sequence of repeated
    // layers.
    EXPECT_FALSE(f.s.same_layer_seq);
}

// Each row breaks one limit and leaves the other counts valid. The limits must be checked before
// any loop uses the counts, since these size the loops over fixed tables.
TEST(OPTIMZ, CountsOutOfRangeFailWithAMessage) {
    struct Case { int n_layers, n_defs, atoms; const char* text; };
    const Case cases[] = {{0, 1, 1, "Number of layer types must be 1 to 20"},
                          {21, 1, 1, "Number of layer types must be 1 to 20"},
                          {1, 21, 1, "Number of layer definitions must be 1 to 20"},
                          {1, 1, 201, "has more than 200 atoms"}};
    for (const Case& c : cases) {
        // The fixture is built with one valid layer and its counts are changed afterwards, so only
        // OPTIMZ meets the bad values.
        Fixture f(1);
        f.s.n_layers = c.n_layers;
        f.s.n_layer_defs = c.n_defs;
        f.s.def(1).atoms.resize(static_cast<std::size_t>(c.atoms));
        bool ok = true;
        EXPECT_FALSE(OPTIMZ(f.s, "job", ok));
        EXPECT_NE(f.text().find(c.text), std::string::npos) << c.text;
    }
    Fixture e(1);
    e.s.stacking_explicit = true;
    e.s.l_cnt = 5001;
    bool ok = true;
    EXPECT_FALSE(OPTIMZ(e.s, "job", ok));
}

// The angles are measured in the reciprocal plane. A cell angle of 120 degrees gives 60 there, so
// code 10, from (1, 0) to (1, 1), spans 30 degrees, and code 5, from (1, 0) to (-1, 1), spans 120.
// Codes 1 and 11 have coinciding edges and take the full circle.
TEST(OPTIMZ, WedgeAnglesOfThePart) {
    struct Case { double a, b, gamma_deg; int code; double start, end; };
    const Case cases[] = {{3, 4, 90, 4, 0, pi / 2}, {3, 3, 120, 5, 0, 2 * pi / 3}, {3, 3, 120, 10, 0, pi / 6},
                          {3, 3, 120, 1, -pi, pi}, {3, 3, 120, 11, -pi, pi}};
    for (const Case& c : cases) {
        Fixture f(1);
        recursive(f);
        f.s.cell_a = c.a;
        f.s.cell_b = c.b;
        f.s.cell_gamma = c.gamma_deg * pi / 180;
        // The reciprocal constants depend on the cell and must be renewed after it changes, before
        // OPTIMZ derives the angles.
        Set_Recip_Constants(f.s);
        f.s.laue_code = c.code;
        bool ok = true;
        ASSERT_TRUE(OPTIMZ(f.s, "job", ok)) << f.text();
        EXPECT_NEAR(f.s.wedge_start_angle, c.start, 1e-12) << c.code;
        EXPECT_NEAR(f.s.wedge_end_angle, c.end, 1e-12) << c.code;
        EXPECT_EQ(f.s.horizontal_mirror, !(c.code == 1 || c.code == 5 || c.code == 11)) << c.code;
    }
}

// The threshold is drawn after the positions become phases and repeats from call to call.
TEST(OPTIMZ, ThresholdIsRepeatableAndUsesPhases) {
    Fixture f(2);
    recursive(f);
    // An atom away from the origin on all three axes, so that mistaking fractions for phases would
    // change the intensities.
    f.s.def(1).atoms[0].pos = {0.1, 0.3, 0.2};
    bool ok = true;
    ASSERT_TRUE(OPTIMZ(f.s, "job", ok));
    const double first = f.s.threshold_intensity;
    EXPECT_GT(first, 0.0);
    EXPECT_EQ(f.s.n_sym_trials, 25);
    EXPECT_DOUBLE_EQ(f.s.sample_max_angle, pi / 4);
    ASSERT_TRUE(OPTIMZ(f.s, "job", ok));
    // Exact equality holds only if the generator restarts on every call and the first call leaves
    // the model as it found it.
    EXPECT_EQ(f.s.threshold_intensity, first);
    // OPTIMZ may change the wavelength while it samples, but must put the old value back.
    EXPECT_EQ(f.s.lambda1, 1.5406); // restored
    EXPECT_EQ(f.s.def(1).atoms[0].pos[0], 0.1); // fractions unchanged
    // The threshold equals 1e-5 of the mean over the same 25 points, INTENS on phases.
    EXPECT_NEAR(f.s.phase_pos(1, 1, 0), 2 * pi * 0.1, 1e-15);
    // With a short wavelength the sampling bounds reach their limits.
    f.s.lambda1 = 0.1;
    ASSERT_TRUE(OPTIMZ(f.s, "job", ok));
    // A shorter wavelength reaches higher indices, so without these caps the sampling range would
    // keep growing.
    EXPECT_EQ(f.s.h_sample_max, 10);
    EXPECT_EQ(f.s.l_sample_max, 10.0);
}

TEST(OPTIMZ, FiniteWidthTable) {
    Fixture f(1);
    recursive(f);
    f.s.finite_width = true;
    f.s.width_a = 100;
    f.s.width_b = 200;
    bool ok = true;
    ASSERT_TRUE(OPTIMZ(f.s, "job", ok));
    EXPECT_EQ(f.s.width_table_step, 0.10571428571428572);
    EXPECT_EQ(f.s.width_at(0), 1.0);
    // Entry i stands for x = i * step and holds 1 / (1 + x^2) near the centre; negative indices
    // mirror positive ones.
    EXPECT_NEAR(f.s.width_at(-1), 1 / (1 + 0.10571428571428572 * 0.10571428571428572), 1e-15);
    // Beyond the join the curve is brought down to exactly zero at the end of the table, where 1 /
    // (1 + x^2) alone would still be about 0.009.
    EXPECT_EQ(f.s.width_at(100), 0.0);
    EXPECT_NEAR(f.s.width_at(66), 0.02, 1e-3); // x = 6.98 near the join at 7
}

// A wavelength or metric that no halving brings to two rows (infinite, not a number, a cell of no area)
// ends the threshold with a message instead of looping; a huge finite wavelength still ends.
TEST(OPTIMZ, ThresholdEndsOnValuesThatAreNoCell) {
    // A negative a0 leaves the fixture's own value in place.
    struct Case { double lambda, a0; bool ends_well; };
    for (const Case& c : {Case{INFINITY, -1, false}, Case{NAN, -1, false}, Case{1.5406, INFINITY, false},
                          Case{1.0e30, -1, true}}) {
        Fixture f(2);
        recursive(f);
        f.s.lambda1 = c.lambda;
        if (c.a0 > 0) f.s.a0 = c.a0;
        std::ostringstream said;
        // Messages go to a local stream, which has to outlive the OPTIMZ call that writes to it.
        f.s.out = &said;
        bool ok = true;
        // Halving leaves infinity and not-a-number unchanged, whereas 1e30 comes down to about 0.8
        // after 100 halvings, so only that case can finish normally.
        EXPECT_EQ(OPTIMZ(f.s, "job", ok), c.ends_well) << c.lambda << " " << c.a0;
        EXPECT_EQ(ok, c.ends_well);
        if (!c.ends_well) EXPECT_NE(said.str().find("ERROR in"), std::string::npos) << said.str();
    }
}
