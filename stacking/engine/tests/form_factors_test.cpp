// Layer form factors against a direct sum with cctbx's it1992 coefficients, the symmetry and radiation
// cases, the electron limit at the origin and the interpolation along l.
#include <gtest/gtest.h>

#include <cmath>

#include "peer_values.hpp"
#include "stacking/engine/form_factors.hpp"
#include "stacking/engine/kernels.hpp"
#include "stacking_fixture.hpp"

using namespace stacking;
using stacking_test::Fixture;

namespace {
// Compares Layer_Form_Factors with sums worked out independently, and APPR_F with direct
// evaluation. The tests follow the order the engine needs: reciprocal constants after a change of
// cell, Coords_To_Phase after a change of atoms, Set_HK_Phases for each h and k, and only then the
// form factors at a given 1/d^2 and l. it1992 supplies the scattering coefficients by label, and
// q2 computes 1/d^2 from the engine's own constants.
const std::array<double, 9>& it1992(const char* type) {
    for (const auto& r : peer::it1992_rows)
        if (std::string(r.type) == type) return r.coeff;
    // A label that is not in the table stops the test instead of letting it run on with wrong
    // coefficients.
    throw std::runtime_error("no row");
}

// Summed in the order of the engine's tables, so that a listed point compares exactly.
double q2(const Engine_State& s, int h, int k, double l) { return h * h * s.a0 + k * k * s.b0 + h * k * s.d0 + l * l * s.c0; }
} // namespace

TEST(Layer_Form_Factors, EqualsADirectSumWithCctbxCoefficients) {
    Fixture f(1);
    Engine_State& s = f.s;
    s.cell_a = s.cell_b = 3.0;
    s.cell_c = 5.0;
    s.cell_gamma = 120.0 * 3.141592653589793 / 180.0;
    // The cell was just changed, and q2 reads the constants derived from it.
    Set_Recip_Constants(s);
    s.def(1).atoms = {Layer_Atom{"Fe3+", {0.0, 0.0, 0.0}, 0.5, 1.0}, Layer_Atom{"O2-", {0.333, 0.667, 0.12}, 0.8, 1.0},
                      Layer_Atom{"O2-", {0.667, 0.333, -0.12}, 0.9, 0.5}};
    // Three atoms share two coefficient sets: type_of sends atom 1 to set 1 and both oxygens to
    // set 2.
    s.n_atom_types = 2;
    s.x_sf(1) = it1992("FE3+");
    s.x_sf(2) = it1992("O2- ");
    s.type_of(1, 1) = 1;
    s.type_of(1, 2) = 2;
    s.type_of(1, 3) = 2;
    // The atoms have different B values, so each must be damped on its own.
    s.uniform_biso(1) = false;
    Coords_To_Phase(s);
    for (const auto& p : peer::layer_ff_points) {
        Set_HK_Phases(s, p.h, p.k);
        Layer_Factors ff;
        Layer_Form_Factors(s, ff, q2(s, p.h, p.k, p.l), p.l);
        // The allowance grows with the real part. The imaginary check uses the same scale, so a
        // small imaginary part is not held to its own size.
        EXPECT_NEAR(ff(1).real(), p.re, 1e-9 * (1 + std::abs(p.re))) << p.h << p.k << p.l;
        EXPECT_NEAR(ff(1).imag(), p.im, 1e-9 * (1 + std::abs(p.re))) << p.h << p.k << p.l;
    }
}

TEST(Layer_Form_Factors, SymmetryUniformBAndSharedDefinitions) {
    Fixture f(2);
    Engine_State& s = f.s;
    s.layer_def(2) = 1; // both layer types use definition 1
    s.n_layer_defs = 1;
    Coords_To_Phase(s);
    Set_HK_Phases(s, 1, 0);
    const double Q2 = q2(s, 1, 0, 0.3);
    const auto& c = s.x_sf(1);
    // The coefficients are tabulated against (sin theta / lambda)^2, which is a quarter of 1/d^2.
    const double s2 = Q2 / 4;
    // Four Gaussians, each an amplitude followed by its exponent, and then the constant c[8].
    const double ft = c[0] * std::exp(-c[1] * s2) + c[2] * std::exp(-c[3] * s2) + c[4] * std::exp(-c[5] * s2) +
                      c[6] * std::exp(-c[7] * s2) + c[8];
    Layer_Factors ff;
    Layer_Form_Factors(s, ff, Q2, 0.3);
    EXPECT_NEAR(ff(1).real(), ft, 1e-12);
    EXPECT_EQ(ff(1).imag(), 0.0);
    // Both layer types use one definition, so their factors must be identical to the last bit.
    EXPECT_EQ(ff(1), ff(2));
    s.def(1).layer_symmetry = 1;
    Layer_Form_Factors(s, ff, Q2, 0.3);
    // The symmetry flag adds the centrosymmetric partner of the atom, which doubles the real
    // factor.
    EXPECT_NEAR(ff(1).real(), 2 * ft, 1e-12);
    // uniform B: the first atom's B damps the layer even when the second one's differs.
    s.def(1).layer_symmetry = 0;
    s.def(1).atoms = {Layer_Atom{"C", {0, 0, 0}, 1.0, 1.0}, Layer_Atom{"C", {0, 0, 0}, 1.0009, 1.0}};
    s.type_of(1, 2) = 1;
    // The atom list has grown, so the phases are computed again before they are used.
    Coords_To_Phase(s);
    Set_HK_Phases(s, 1, 0);
    s.uniform_biso(1) = true;
    Layer_Form_Factors(s, ff, Q2, 0.3);
    EXPECT_NEAR(ff(1).real(), 2 * ft * std::exp(-1.0 * s2), 1e-12);
    // Neutrons: the scattering length, damped and phased.
    s.radiation = neutron;
    // With the uniform flag off, each atom is damped by its own B, hence the two different
    // exponentials.
    s.uniform_biso(1) = false;
    Layer_Form_Factors(s, ff, Q2, 0.3);
    EXPECT_NEAR(ff(1).real(), 0.6646 * (std::exp(-s2) + std::exp(-1.0009 * s2)), 1e-12);
}

// Electrons at 1/d^2 = 0 take the neutral-atom limit instead of dividing by zero.
TEST(Layer_Form_Factors, ElectronsAtTheOriginUseTheNeutralAtomLimit) {
    Fixture f(1);
    Engine_State& s = f.s;
    s.radiation = electron;
    Coords_To_Phase(s);
    Set_HK_Phases(s, 0, 0);
    Layer_Factors ff;
    Layer_Form_Factors(s, ff, 0.0, 0.0);
    const auto& c = s.x_sf(1);
    // For a neutral atom the amplitudes and the constant add up to Z. As s^2 goes to 0, Z - f_x
    // tends to s^2 times the sum of amplitude times exponent, so the quotient has this finite
    // limit.
    const double limit = 0.023934 * (c[0] * c[1] + c[2] * c[3] + c[4] * c[5] + c[6] * c[7]);
    EXPECT_TRUE(std::isfinite(ff(1).real()));
    EXPECT_NEAR(ff(1).real(), limit, 1e-12);
    // Away from it the Mott-Bethe form (Z - f_x) 0.023934 / s^2.
    const double Q2 = 0.4, s2 = 0.1;
    const double fx = c[0] * std::exp(-c[1] * s2) + c[2] * std::exp(-c[3] * s2) + c[4] * std::exp(-c[5] * s2) +
                      c[6] * std::exp(-c[7] * s2) + c[8];
    Layer_Form_Factors(s, ff, Q2, 0.0);
    EXPECT_NEAR(ff(1).real(), (6 - fx) * 0.023934 / s2, 1e-12);
}

TEST(APPR_F, ExactWhereListedInterpolatedElsewhereAndFailsOnEqualAbscissae) {
    Fixture f(1);
    Engine_State& s = f.s;
    // Away from the origin the atom's phase turns with l, so the interpolation has a varying
    // complex value to follow.
    s.def(1).atoms[0].pos = {0.1, 0.2, 0.3};
    Coords_To_Phase(s);
    Set_HK_Phases(s, 1, 1);
    std::array<Layer_Factors, 16> out;
    const double table[3] = {0.0, 0.05, 0.1};
    std::array<double, 16> ol{};
    // Sixteen abscissae from 0 to 0.1, as a 16-point quadrature would ask for them.
    for (int j = 0; j < 16; ++j) ol[static_cast<std::size_t>(j)] = 0.1 * j / 15.0;
    // Positions counted from 1, so they mean elements 0, 7 and 15 of ol.
    const int exact[3] = {1, 8, 16};
    // Even spacing would give 0.04667 here; it is moved onto the middle table value so that all
    // three listed points coincide with the table.
    ol[7] = 0.05;
    bool ok = true;
    APPR_F(s, out, 1, 1, table, ol.data(), 3, exact, ok);
    ASSERT_TRUE(ok);
    Layer_Factors ref;
    for (int j : {0, 7, 15}) {
        Layer_Form_Factors(s, ref, q2(s, 1, 1, ol[static_cast<std::size_t>(j)]), ol[static_cast<std::size_t>(j)]);
        // Exact equality: a listed point has to carry the computed factor itself, not an
        // interpolated one.
        EXPECT_EQ(out[static_cast<std::size_t>(j)](1), ref(1)) << j;
    }
    // These are l = 0.02 and about 0.0733, one in each half of the table.
    for (int j : {3, 11}) { // quadratic interpolation over 0.1 in l is close
        Layer_Form_Factors(s, ref, q2(s, 1, 1, ol[static_cast<std::size_t>(j)]), ol[static_cast<std::size_t>(j)]);
        EXPECT_NEAR(std::abs(out[static_cast<std::size_t>(j)](1) - ref(1)), 0.0, 2e-3 * std::abs(ref(1))) << j;
    }
    // Polynomial interpolation divides by differences of the abscissae, and the first two are now
    // equal.
    const double same[3] = {0.0, 0.0, 0.1};
    APPR_F(s, out, 1, 1, same, ol.data(), 3, exact, ok);
    EXPECT_FALSE(ok);
    // The text shows the failure passing upwards: POLINT reports it first and APPR_F adds its own
    // line.
    EXPECT_EQ(f.text(), " ERROR: Zero denominator in POLINT.\n POLINT returned an error to APPR_F.\n");
}
