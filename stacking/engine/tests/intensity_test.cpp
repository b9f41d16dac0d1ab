// Point intensities: the explicit sum and the recursive solves against numpy on the three-type case
// of peer_values.hpp, the stated single-layer cases, BINPOW and the matrix powers.
#include <gtest/gtest.h>

#include <cmath>

#include "peer_values.hpp"
#include "stacking/engine/kernels.hpp"
#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/optimisation.hpp"
#include "stacking/engine/point_intensity.hpp"
#include "stacking_fixture.hpp"

using namespace stacking;
using stacking_test::Fixture;

namespace {
// The three-type model of the peer case, prepared as OPTIMZ leaves it (no uncertainty factors).
void load_case(Fixture& f) {
    // The form factors are not set here; case_f hands them to the tests ready made, so the
    // stacking recursion is checked apart from the atoms.
    const auto& c = peer::stack_case;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            // Row by row from 0: transition 2 to 3 has q = 5, and its three shift components are
            // R[15] to R[17].
            const std::size_t q = static_cast<std::size_t>((i - 1) * 3 + (j - 1));
            f.transition(i, j, c.alpha[q], c.R[q * 3], c.R[q * 3 + 1], c.R[q * 3 + 2]);
        }
    // Damping works on the transitions, so they must all be set by now.
    Damp_Transitions(f.s);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            // These tests do not call Optimz_Prepare, so the flags are given by hand.
            f.s.trans_exists(i, j) = true;
            f.s.fw_zero(i, j) = true;
        }
    f.s.uniform_fw = true;
    f.s.uniform_fw_zero = true;
    // ASSERT_TRUE leaves only this helper when it fails; the calling test carries on.
    ASSERT_TRUE(GET_G(f.s));
}
Vec1<cplx, max_layers> case_f() {
    Vec1<cplx, max_layers> f{};
    for (int i = 1; i <= 3; ++i) f(i) = {peer::stack_case.f_re[static_cast<std::size_t>(i - 1)], peer::stack_case.f_im[static_cast<std::size_t>(i - 1)]};
    return f;
}
} // namespace

TEST(Intens_From_F, InfiniteAndFiniteRecursionsMatchNumpy) {
    const auto& c = peer::stack_case;
    Fixture fx(3);
    load_case(fx);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(fx.s.layer_prob(i), c.g[static_cast<std::size_t>(i - 1)], 1e-12);
    const auto f = case_f();
    // The matrix depends on h and k, so it has to be set before the intensity is asked for.
    Set_HK_Matrix(fx.s, c.h, c.k);
    fx.s.stacking_recursive = true;
    fx.s.infinite_thickness = true;
    // Starts false, so the assertion below proves that the call reports success.
    bool ok = false;
    const double inf = Intens_From_F(fx.s, f, c.h, c.k, c.l, ok);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(inf, c.i_inf, 1e-10 * std::abs(c.i_inf));
    for (int i = 1; i <= 3; ++i) {
        // The solution of the recursion stays in seq_s, so it is compared as well as the intensity
        // made from it.
        EXPECT_NEAR(fx.s.seq_s(i).real(), c.s_inf_re[static_cast<std::size_t>(i - 1)], 1e-10);
        EXPECT_NEAR(fx.s.seq_s(i).imag(), c.s_inf_im[static_cast<std::size_t>(i - 1)], 1e-10);
    }
    fx.s.infinite_thickness = false;
    for (int q = 0; q < 3; ++q) {
        fx.s.l_cnt = static_cast<float>(c.n_finite[static_cast<std::size_t>(q)]);
        // The finite recursion uses the power one above the layer count, and its binary digits are
        // kept in the state. They must be renewed whenever l_cnt changes.
        ASSERT_TRUE(BINPOW(fx.s, fx.s.l_cnt + 1.0f));
        const double x = Intens_From_F(fx.s, f, c.h, c.k, c.l, ok);
        ASSERT_TRUE(ok);
        EXPECT_NEAR(x, c.i_finite[static_cast<std::size_t>(q)], 1e-9 * std::abs(c.i_finite[static_cast<std::size_t>(q)])) << fx.s.l_cnt;
    }
    // One layer: s = f, the intensity is sum g |f|^2.
    fx.s.l_cnt = 1;
    BINPOW(fx.s, 2.0f);
    Intens_From_F(fx.s, f, c.h, c.k, c.l, ok);
    // The modulus of the difference checks the real and imaginary parts together.
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(std::abs(fx.s.seq_s(i) - f(i)), 0.0, 1e-12);
}

TEST(Intens_From_F_Explicit, EqualsTheNumpySumOfPhasedLayers) {
    const auto& c = peer::stack_case;
    Fixture fx(3);
    load_case(fx);
    fx.s.stacking_explicit = true;
    fx.s.l_cnt = 12;
    // The sequence is counted from 1 in the engine and from 0 in the peer data.
    for (int k = 1; k <= 12; ++k) fx.s.layer_sequence(k) = c.seq[static_cast<std::size_t>(k - 1)];
    Set_HK_Matrix(fx.s, c.h, c.k);
    bool ok = false;
    const double x = Intens_From_F_Explicit(fx.s, case_f(), c.h, c.k, c.l, ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(x, c.i_explicit, 1e-10 * c.i_explicit);
}

TEST(INTENS, ExplicitUniformSequencesAndTheSingleLayer) {
    Fixture f(1);
    f.transition(1, 1, 1.0, 0.0, 0.0, 1.0);
    f.s.stacking_explicit = true;
    f.s.radiation = neutron;
    f.s.l_cnt = 10;
    for (int k = 1; k <= 10; ++k) f.s.layer_sequence(k) = 1;
    bool ok = true;
    // Optimz_Prepare examines the sequence and sets same_layer_seq, so it runs after the ten
    // layers are filled in.
    ASSERT_TRUE(Optimz_Prepare(f.s, ok));
    Coords_To_Phase(f.s);
    EXPECT_TRUE(f.s.same_layer_seq);
    const double b2 = 0.6646 * 0.6646;
    // Ten layers in phase scatter (10 b)^2, and the result is per layer: 10 b^2, about 4.417.
    EXPECT_NEAR(INTENS(f.s, 0, 0, 2.0, ok), 10 * b2, 1e-12); // in phase: L |f|^2
    // The phase now slips by 2 pi times 0.00002 per layer, which lowers the sum by about 5.8e-7.
    // That fits the tolerance of 1e-6, yet the value must still fall below the peak.
    const double off = INTENS(f.s, 0, 0, 2.0 + 2e-5, ok);     // just off: geometric series, close to it
    EXPECT_NEAR(off, 10 * b2, 1e-6);
    EXPECT_LT(off, 10 * b2);
    f.s.l_cnt = 1;
    // The layer count has changed, so the preparation is repeated.
    ASSERT_TRUE(Optimz_Prepare(f.s, ok));
    // A lone layer has nothing to interfere with, so an arbitrary l gives b^2.
    EXPECT_NEAR(INTENS(f.s, 0, 0, 0.37, ok), b2, 1e-12);
}

TEST(INTENS, InfiniteSingleLayerIsLargeButFiniteAtIntegerL) {
    Fixture f(1);
    f.transition(1, 1, 1.0, 0.0, 0.0, 1.0);
    f.s.stacking_recursive = true;
    f.s.infinite_thickness = true;
    f.s.radiation = neutron;
    // Without damping, identical layers in phase at integer l would make the denominator of the
    // infinite sum zero.
    Damp_Transitions(f.s);
    ASSERT_TRUE(GET_G(f.s));
    bool ok = true;
    ASSERT_TRUE(Optimz_Prepare(f.s, ok));
    Coords_To_Phase(f.s);
    const double b2 = 0.6646 * 0.6646;
    const double x = INTENS(f.s, 0, 0, 1.0, ok);
    ASSERT_TRUE(ok);
    // s = f / (1 - 0.999): 2 b^2 / 0.001 - b^2.
    EXPECT_NEAR(x, b2 * (2.0 / 0.001 - 1.0), 1e-6 * x);
    // X-rays add the polarisation factor (1 + cos^2 2 theta) / 2.
    f.s.radiation = xray;
    const double xr = INTENS(f.s, 1, 0, 0.5, ok);
    f.s.radiation = neutron;
    ASSERT_TRUE(ok);
    EXPECT_GT(xr, 0.0);
}

TEST(INTENS, SingularSystemReportsAndGivesZero) {
    Fixture f(2);
    // Damp_Transitions is left out on purpose here, since damping would make the system solvable.
    f.singular_pair(); // undamped: T - I singular at l = 0
    bool ok = true;
    // A failed solve shows in ok; the value 0 alone could also be a real intensity.
    EXPECT_EQ(INTENS(f.s, 0, 0, 0.0, ok), 0.0);
    EXPECT_FALSE(ok);
    const std::string t = f.text();
    // Two messages are expected, one from the solver and one from the caller, both naming the
    // point.
    EXPECT_NE(t.find(" GET_S: Solving for sequence produces a singular matrix.\n h =   0 k =   0 l =   0.0000    \n"), std::string::npos) << t;
    EXPECT_NE(t.find(" ERROR returned from INTENS in subroutine PNTINT\n h,k,l =   0,  0,  0.0000    \n"), std::string::npos) << t;
}

TEST(BINPOW, DigitsAndLimits) {
    Fixture f;
    // 1023 is ten binary ones, the largest exponent accepted.
    ASSERT_TRUE(BINPOW(f.s, 1023.0f));
    EXPECT_EQ(f.s.n_pow_bits, 10);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(f.s.pow_bits(i), 1);
    ASSERT_TRUE(BINPOW(f.s, 6.0f));
    EXPECT_EQ(f.s.n_pow_bits, 3);
    // The lowest digit comes first: 6 is 110 in binary and is stored as 0, 1, 1.
    EXPECT_EQ(f.s.pow_bits(1), 0);
    EXPECT_EQ(f.s.pow_bits(2), 1);
    EXPECT_EQ(f.s.pow_bits(3), 1);
    // An exponent below 1 is accepted and leaves no digits.
    ASSERT_TRUE(BINPOW(f.s, 0.5f));
    EXPECT_EQ(f.s.n_pow_bits, 0);
    f.text();
    // 1024 would need an eleventh digit. The message allows 1022 layers because the exponent is
    // one more than the layer count.
    EXPECT_FALSE(BINPOW(f.s, 1024.0f));
    EXPECT_EQ(f.text(), "  ERROR in BINPOW: Invalid exponent     1024\n  Maximum No. of layers allowed =     1022\n"
                        "  Maximum supported by Strativ is    2047\n");
    EXPECT_FALSE(BINPOW(f.s, -3.0f));
    // This value is far outside the range of int and must be refused as well.
    EXPECT_FALSE(BINPOW(f.s, 1.0e30f));
}

TEST(Stack_Matrix_Power, PowersByBinaryDigits) {
    Fixture f(2);
    f.s.trans_mat(1, 1) = {0.5, 0.1};
    f.s.trans_mat(1, 2) = {0.2, -0.3};
    f.s.trans_mat(2, 1) = {-0.1, 0.4};
    f.s.trans_mat(2, 2) = {0.3, 0.0};
    CMat20 A, ref;
    // The exponents cover a single digit, a mixture of zeros and ones, and all ten digits set.
    for (int N : {1, 6, 1023}) {
        // Stack_Matrix_Power takes no exponent of its own; it reads the digits BINPOW has just
        // stored.
        BINPOW(f.s, static_cast<float>(N));
        Stack_Matrix_Power(f.s, A);
        // Reference by repeated multiplication.
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j) ref(i, j) = i == j ? 1.0 : 0.0;
        for (int q = 0; q < N; ++q) {
            CMat20 t{};
            for (int i = 1; i <= 2; ++i)
                for (int j = 1; j <= 2; ++j) t(i, j) = ref(i, 1) * f.s.trans_mat(1, j) + ref(i, 2) * f.s.trans_mat(2, j);
            // The product is built in t because each new element still needs the previous values
            // of ref.
            ref = t;
        }
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j) EXPECT_NEAR(std::abs(A(i, j) - ref(i, j)), 0.0, 1e-12) << N;
    }
    BINPOW(f.s, 0.0f);
    Stack_Matrix_Power(f.s, A);
    // With no digits the power is the identity matrix, and it must be exact because nothing has
    // been multiplied.
    EXPECT_EQ(A(1, 1), cplx(1.0));
    EXPECT_EQ(A(1, 2), cplx(0.0));
}
