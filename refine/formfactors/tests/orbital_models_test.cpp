// Radial integrals against direct quadrature, the density coefficients against the published check
// values, and every model's value and derivatives.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "reflections/spherical_harmonics.hpp"
#include "refine/formfactors/orbital_models.hpp"

namespace refine {
namespace {

constexpr double Pi = 3.141592653589793;

// Reference values: mpmath 1.2 quadrature (30 digits) of R^2 j_L(Q r) r^2 with R built from
// mpmath.laguerre (hydrogen-like) or r^n exp(-zeta r), normalised numerically; a0 = 0.52917725.
struct Radial_Case {
    // l is not used for Slater functions; those rows carry 0.
    char kind; // H hydrogen-like (n, l, Zeff), S Slater (n, zeta)
    int n, l;
    float z, Q;
    // Entry k belongs to order L = 2k, so the length of the list also sets the highest order
    // requested.
    std::vector<double> j;
};
// The hydrogen-like rows go up to L = 2l, the highest even order that two orbitals of the same l
// can couple to. Several Q are large enough for <j0> to be negative, which tests the oscillating
// part as well.
const std::vector<Radial_Case> Radial_Cases = {
    {'H', 3, 2, 5.0f, 3.0f, {0.08663173613569733, 0.22422248133961142, 0.08047883530024388}},
    {'H', 2, 1, 2.0f, 5.0f, {-0.013113574329937405, 0.061188358879673034}},
    {'H', 4, 3, 10.0f, 6.0f, {-0.04989092976169022, 0.07445881979824544, 0.12102026800389083, 0.06978402351008615}},
    {'H', 3, 0, 1.5f, 2.0f, {0.031868223853497656}},
    {'H', 4, 1, 3.0f, 4.5f, {0.019691824257494536, 0.0011419005656593132}},
    {'S', 3, 0, 3.0f, 4.0f, {-0.04307077580323225, 0.05799301577539651, 0.11515874173944643}},
    {'S', 1, 0, 2.0f, 3.0f, {0.07340032, 0.18874368}},
    {'S', 5, 0, 6.0f, 7.0f, {0.0013230121278935121, -0.015420880983368202, 0.0690461085007441, 0.09046302201558774}},
};

// Runs the integral that matches the case at a freely chosen z, so that the caller can step it for
// finite differences. Both outputs are sized here, before the call, because the integrals fill
// existing storage.
void radial(const Radial_Case& c, float z, std::vector<float>& j, std::vector<float>& dj) {
    j.assign(c.j.size(), 0.0f);
    dj.assign(c.j.size(), 0.0f);
    // Three reference values stand for L = 0, 2, 4 and give lmax = 4.
    const int lmax = 2 * int(c.j.size() - 1);
    if (c.kind == 'H')
        Hydrogen_Like_Radial(c.n, c.l, lmax, z, c.Q, j, dj);
    else
        Slater_Radial_Integrals_Any(c.n, lmax, z, c.Q, j, dj);
}

TEST(RadialIntegrals, AgreeWithQuadratureAndTheirZeffDerivativesWithFiniteDifferences) {
    for (const auto& c : Radial_Cases) {
        SCOPED_TRACE(std::string(1, c.kind) + std::to_string(c.n) + " " + std::to_string(c.l));
        std::vector<float> j, dj, jp, jm, unused;
        radial(c, c.z, j, dj);
        // One per cent of the exponent, for example 0.05 at 5.0. The results are floats, so a much
        // smaller step would lose the difference in rounding.
        const float h = 1.0e-2f * c.z;
        radial(c, c.z + h, jp, unused);
        radial(c, c.z - h, jm, unused);
        for (std::size_t k = 0; k < c.j.size(); ++k) {
            EXPECT_NEAR(j[k], c.j[k], 1.0e-5) << "L = " << 2 * k;
            // Converted to double before subtracting, so that the subtraction adds no further
            // float rounding.
            const double fd = (double(jp[k]) - jm[k]) / (2.0 * h);
            EXPECT_NEAR(dj[k], fd, 2.0e-3 * std::max(1.0, std::fabs(fd))) << "L = " << 2 * k;
        }
    }
}

TEST(RadialIntegrals, NormalisedAtZeroAndTheOneSFormula) {
    for (const auto& [n, l] : {std::pair{2, 0}, {3, 1}, {4, 2}, {5, 4}}) {
        std::array<float, 4> j{}, dj{};
        // At Q = 0, j_0 is 1 and the higher orders vanish, so <j0> is the norm of the radial
        // function. lmax = 6 fills four entries, and entry 3 is L = 6.
        Hydrogen_Like_Radial(n, l, 6, 2.5f, 0.0f, j, dj);
        EXPECT_NEAR(j[0], 1.0, 1.0e-5) << n << l;
        EXPECT_NEAR(j[1], 0.0, 1.0e-6);
        EXPECT_NEAR(j[3], 0.0, 1.0e-6);
    }
    for (float Q : {0.5f, 2.0f, 6.0f}) {
        std::array<float, 1> j{}, dj{};
        Hydrogen_Like_Radial(1, 0, 0, 1.0f, Q, j, dj);
        // Known form factor of the 1s density, 1 / (1 + x^2)^2 with x = Q a0 / (2 Z) and Z = 1. At
        // Q = 2, x is 0.529 and the value about 0.610.
        const double x = Q * 0.52917725 / 2.0;
        EXPECT_NEAR(j[0], 1.0 / ((1 + x * x) * (1 + x * x)), 1.0e-6);
    }
    // Slater with n = 1: <j4> vanishes while its derivative does not.
    std::array<float, 3> j{}, dj{};
    Slater_Radial_Integrals_Any(1, 4, 3.0f, 5.0f, j, dj);
    EXPECT_EQ(j[2], 0.0f);
    // A derivative formed by multiplying the value by a factor would give 0 here, so the value and
    // its derivative need separate terms.
    EXPECT_NE(dj[2], 0.0f);
}

TEST(RadialIntegrals, HydrogenCrossTermAgreesWithQuadrature) {
    // mpmath quadrature of R_n0(Zs) R_n1(Zp) j_1(Q r) r^2 (as above).
    struct C { int n; float zp, zs, Q; double ref; };
    // The arguments are n, then the charge of the p function, then that of the s function. The
    // derivatives come back in the same order: d[0] for zp and d[1] for zs.
    for (const C& c : {C{2, 3.0f, 2.5f, 2.0f, -0.29134204760133725}, C{3, 4.0f, 5.0f, 3.5f, 0.0035064769972103942}}) {
        float jx = 0.0f;
        std::array<float, 2> d{};
        Hydrogen_Cross_Radial(c.n, c.zp, c.zs, c.Q, jx, d);
        EXPECT_NEAR(jx, c.ref, 1.0e-5) << c.n;
        // The step is absolute. With values below 0.3 in size, float rounding contributes a few
        // 1e-5 to the quotient, well under the tolerance.
        const float h = 1.0e-3f;
        float a = 0, b = 0;
        std::array<float, 2> u{};
        Hydrogen_Cross_Radial(c.n, c.zp + h, c.zs, c.Q, a, u);
        Hydrogen_Cross_Radial(c.n, c.zp - h, c.zs, c.Q, b, u);
        EXPECT_NEAR(d[0], (a - b) / (2 * h), 2e-3);
        Hydrogen_Cross_Radial(c.n, c.zp, c.zs + h, c.Q, a, u);
        Hydrogen_Cross_Radial(c.n, c.zp, c.zs - h, c.Q, b, u);
        EXPECT_NEAR(d[1], (a - b) / (2 * h), 2e-3);
    }
    // Starts at 1 so that the 0 expected from j_1(0) must have been written by the call.
    float jx = 1.0f;
    std::array<float, 2> d{};
    Hydrogen_Cross_Radial(2, 3.0f, 2.0f, 0.0f, jx, d);
    EXPECT_EQ(jx, 0.0f);
}

TEST(RadialIntegrals, InvalidQuantumNumbersAndChargesStop) {
    std::array<float, 2> j{}, dj{};
    float x = 0.0f;
    std::array<float, 2> d{};
    // Returns the message of the stop, or "no stop" if the call finishes. Other exception types
    // pass through and fail the test.
    const auto text = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const Orbital_Model_Stop& e) {
            return std::string(e.what());
        }
        return std::string("no stop");
    };
    // The texts are compared exactly, including leading and trailing blanks, which differ between
    // the two functions. n = 2 with l = 2 breaks n > l.
    EXPECT_EQ(text([&] { Hydrogen_Like_Radial(2, 2, 2, 1.0f, 1.0f, j, dj); }), " Invalid n in hydrogen-like radial function");
    EXPECT_EQ(text([&] { Hydrogen_Like_Radial(0, 0, 0, 1.0f, 1.0f, j, dj); }), " Invalid n in hydrogen-like radial function");
    EXPECT_EQ(text([&] { Hydrogen_Like_Radial(3, 1, 2, 0.0f, 1.0f, j, dj); }),
              "Zeff smaller or equal zero in hydrogen-like radial function");
    // The cross term needs a p function with the same n, so n = 1 is refused although an s
    // function exists for it.
    EXPECT_EQ(text([&] { Hydrogen_Cross_Radial(1, 1.0f, 1.0f, 1.0f, x, d); }), " Invalid n in hydrogen-like radial function ");
    // The second charge is checked as well as the first.
    EXPECT_EQ(text([&] { Hydrogen_Cross_Radial(2, 1.0f, -1.0f, 1.0f, x, d); }),
              "Zeff smaller or equal zero in hydrogen-like radial function");
}

TEST(RadialIntegrals, OrdersBeyondTheFactorialsAreRefused) {
    // Most rows come in pairs on either side of a limit, such as DIPO with -5 accepted and -6
    // refused. An empty text from the check means accepted. HXAP with 3 is accepted although f
    // orbitals start at n = 4, so this check does not compare n with l.
    struct C { const char* typ; std::array<int, 6> r; bool ok; };
    for (const C& c : {C{"DIPO", {0, -5, 0, 0, 0, 0}, true}, C{"DIPO", {0, -6, 0, 0, 0, 0}, false},
                       C{"QUAD", {0, 10, 0, 0, 0, 0}, true}, C{"QUAD", {0, 11, 0, 0, 0, 0}, false},
                       C{"HXAP", {0, 9, 0, 0, 0, 0}, true}, C{"HXAP", {0, 10, 0, 0, 0, 0}, false},
                       C{"HXAP", {0, 3, 0, 0, 0, 0}, true}, C{"DISP", {3, 2, -1, 0, 0, 0}, true},
                       C{"DISP", {6, 2, -1, 0, 0, 0}, false}, C{"DISP", {11, 11, 1, 0, 0, 0}, true},
                       C{"DISP", {2, 12, 1, 0, 0, 0}, false}, C{"MULT", {2, 4, 4, 6, 8, 10}, true},
                       C{"MULT", {2, 4, 4, 6, 8, 11}, false}, C{"MULT", {2, -1, 4, 6, 8, 10}, false}, C{"OCTU", {0, -9, 0, 0, 0, 0}, true}})
        EXPECT_EQ(Orbital_Radial_Check(c.typ, c.r).empty(), c.ok) << c.typ << " " << c.r[0] << " " << c.r[1];
}

// ---- density coefficients ----
float coeff(int l, Harmonic_Id h, int a, int b) {
    // Terms are stored once with a <= b, and min and max let the caller give the pair in either
    // order. A product that is not listed returns 0, so a test row expecting 0 passes whether the
    // term is absent or stored as zero.
    for (const auto& o : Orbital_Density_Orders(l)) {
        if (o.L != h.l) continue;
        for (const auto& t : o.terms) {
            const auto& H = o.harmonics[std::size_t(t.harmonic)];
            if (H.m == h.m && H.kind == h.kind && t.a == std::min(a, b) && t.b == std::max(a, b)) return t.coeff;
        }
    }
    return 0.0f;
}

TEST(DensityCoefficients, ReproduceTheDipoleTable) {
    // u1 A(11+), u2 A(11-), u3 A(10+) (0-based here).
    struct C { Harmonic_Id h; int a, b; double v; };
    // The off-diagonal values are twice the corresponding size, 0.4370194 against 0.2185097,
    // because one stored term stands for both u_a u_b and u_b u_a. The diagonal (2,0) values sum
    // to zero, as three equally filled p orbitals are spherical.
    for (const C& c : {C{{2, 0, 1}, 2, 2, 0.2523133}, C{{2, 0, 1}, 0, 0, -0.12615664}, C{{2, 0, 1}, 1, 1, -0.12615664},
                       C{{2, 1, 1}, 0, 2, 0.4370194}, C{{2, 1, -1}, 1, 2, 0.4370194}, C{{2, 2, 1}, 0, 0, 0.2185097},
                       C{{2, 2, 1}, 1, 1, -0.2185097}, C{{2, 2, -1}, 0, 1, 0.4370194}, C{{2, 0, 1}, 0, 2, 0.0}})
        EXPECT_NEAR(coeff(1, c.h, c.a, c.b), c.v, 1.0e-7) << c.h.l << c.h.m << c.h.kind << " " << c.a << c.b;
    // The eight nonzero rows above are therefore the whole list for L = 2.
    EXPECT_EQ(Orbital_Density_Orders(1)[0].terms.size(), 8u);
}

TEST(DensityCoefficients, ReproduceTheQuadrupoleAndFOrbitalChecks) {
    struct C { int l; Harmonic_Id h; int a, b; double v; };
    // QUAD u: A(22+), A(22-), A(21+), A(21-), A(20+); HXAP u: A(33+), A(33-), A(32+), A(32-), A(31+), A(31-), A(30+).
    for (const C& c : {C{2, {2, 0, 1}, 4, 4, 0.18022375}, C{2, {2, 0, 1}, 2, 2, 0.09011188}, C{2, {2, 0, 1}, 3, 3, 0.09011188},
                       C{2, {2, 0, 1}, 0, 0, -0.18022375}, C{2, {2, 0, 1}, 1, 1, -0.18022375},
                       C{2, {4, 2, 1}, 0, 4, 0.31215669}, C{2, {4, 2, 1}, 2, 2, 0.18022375}, C{2, {4, 2, 1}, 3, 3, -0.18022375},
                       C{2, {4, 3, 1}, 0, 2, 0.33716777}, C{2, {4, 3, 1}, 1, 3, -0.33716777},
                       C{2, {4, 4, 1}, 0, 0, 0.23841361}, C{2, {4, 4, 1}, 1, 1, -0.23841361}, C{2, {4, 4, -1}, 0, 1, 0.47682723},
                       C{3, {2, 0, 1}, 6, 6, 0.16820883}, C{3, {2, 0, 1}, 4, 4, 0.12615663}, C{3, {2, 0, 1}, 5, 5, 0.12615663},
                       C{3, {2, 0, 1}, 0, 0, -0.21026104}, C{3, {2, 0, 1}, 2, 2, 0.0}, C{3, {2, 0, 1}, 3, 3, 0.0},
                       C{3, {6, 0, 1}, 6, 6, 0.23708793}, C{3, {6, 0, 1}, 4, 4, -0.17781595}, C{3, {6, 0, 1}, 2, 2, 0.07112638},
                       C{3, {6, 0, 1}, 1, 1, -0.01185440}, C{3, {6, 6, 1}, 0, 0, 0.25480060}, C{3, {6, 6, 1}, 1, 1, -0.25480060},
                       C{3, {6, 6, -1}, 0, 1, 0.50960120}})
        EXPECT_NEAR(coeff(c.l, c.h, c.a, c.b), c.v, 2.0e-7) << c.l << " " << c.h.l << c.h.m << c.h.kind << " " << c.a << c.b;

    // The 13 distinct magnitudes (to the six digits given; 0.360447 is 0.3604475 cut).
    const std::vector<double> expect{0.040299, 0.090112, 0.127437, 0.156078, 0.161197, 0.180224, 0.238414,
                                     0.241796, 0.312157, 0.337168, 0.360447, 0.441456, 0.476827};
    // Collects which listed magnitudes occur. Together with the search below it checks both
    // directions: no coefficient outside the list, and no listed magnitude without a coefficient.
    std::set<std::size_t> seen;
    for (const auto& o : Orbital_Density_Orders(2))
        for (const auto& t : o.terms) {
            // If nothing matches, k ends at the size of the list. The tolerance of 1.2e-6 covers
            // the cut sixth digit, such as 0.3604475 against 0.360447.
            std::size_t k = 0;
            while (k < expect.size() && std::fabs(std::fabs(t.coeff) - expect[k]) > 1.2e-6) ++k;
            EXPECT_LT(k, expect.size()) << t.coeff;
            seen.insert(k);
        }
    EXPECT_EQ(seen.size(), expect.size());

    // k is the position in the list of orders, not L itself.
    const auto count = [](int l, std::size_t k) { return Orbital_Density_Orders(l)[k].terms.size(); };
    EXPECT_EQ(count(2, 0), 16u);
    EXPECT_EQ(count(2, 1), 23u);
    EXPECT_EQ(count(3, 0), 24u);
    EXPECT_EQ(count(3, 1), 39u);
    EXPECT_EQ(count(3, 2), 46u);
}

// ---- models ----
Orbital_Atom atom(const char* typ, std::array<int, 6> radial, std::initializer_list<std::pair<int, float>> cols) {
    // Columns not listed keep the defaults of Orbital_Atom. P is indexed by the column number
    // itself, without an offset.
    Orbital_Atom a;
    a.typ = typ;
    a.radial = radial;
    for (const auto& [c, v] : cols) a.P[std::size_t(c)] = v;
    return a;
}
using Model = Orbital_Result (*)(Orbital_Atom&, float, const Dir3&, Column_Derivs*, Column_Derivs*);

// Every column's derivative of both parts against a central difference.
void check_derivatives(Model f, const Orbital_Atom& base, const std::vector<int>& cols, float s2, const Dir3& d) {
    // The models take the atom by non-const reference and reduce its phases in place, so base is
    // copied before each use.
    Orbital_Atom a = base;
    Column_Derivs dre{}, dim{};
    f(a, s2, d, &dre, &dim);
    for (int c : cols) {
        // A phase of 30 degrees moves by 0.03, an amplitude of 0.4 by 0.001.
        const float h = 1.0e-3f * std::max(1.0f, std::fabs(base.P[std::size_t(c)]));
        Orbital_Atom p = base, m = base;
        // Amplitudes are stepped as entered, before the model normalises them. The derivative must
        // therefore include the change of the norm, not just that of the single term.
        p.P[std::size_t(c)] += h;
        m.P[std::size_t(c)] -= h;
        const Orbital_Result rp = f(p, s2, d, nullptr, nullptr), rm = f(m, s2, d, nullptr, nullptr);
        const double fr = (double(rp.re) - rm.re) / (2 * h), fi = (double(rp.im) - rm.im) / (2 * h);
        // Both parts are tested for every model. Where the imaginary part does not depend on the
        // column, the difference and the derivative must both be near 0.
        EXPECT_NEAR(dre[std::size_t(c)], fr, 3.0e-3 * std::max(1.0, std::fabs(fr))) << base.typ << " column " << c;
        EXPECT_NEAR(dim[std::size_t(c)], fi, 3.0e-3 * std::max(1.0, std::fabs(fi))) << base.typ << " column " << c;
    }
}

// A unit vector: 0.1296 + 0.2304 + 0.64 = 1. It lies on no axis or coordinate plane, where many
// harmonics vanish and would hide an error in their terms.
const Dir3 Oblique{0.36f, -0.48f, 0.8f};

TEST(OrbitalModels, DerivativesAgreeWithFiniteDifferences) {
    const Orbital_Atom dipo = atom("DIPO", {0, -3, 0, 0, 0, 0}, {{19, 1.3f}, {20, 0.4f}, {21, 0.7f}, {22, 30.0f}, {23, 0.5f}, {24, -50.0f}, {25, 4.0f}});
    check_derivatives(Orbital_FF_DIPO, dipo, {19, 20, 21, 22, 23, 24, 25}, 0.09f, Oblique);
    Orbital_Atom dipo_h = dipo;
    // The sign of radial[1] selects the radial function: -3 is Slater with n = 3, and 3 is
    // hydrogen-like with n = 3. The second run covers the other Zeff derivative with the same
    // angular part.
    dipo_h.radial[1] = 3;
    check_derivatives(Orbital_FF_DIPO, dipo_h, {19, 20, 21, 22, 23, 24, 25}, 0.09f, Oblique);
    const Orbital_Atom quad = atom("QUAD", {0, 3, 0, 0, 0, 0},
                                   {{19, 1.0f}, {20, 0.3f}, {21, 0.6f}, {22, 20.0f}, {23, 0.2f}, {24, 70.0f}, {25, -0.4f},
                                    {26, 110.0f}, {27, 0.5f}, {28, -35.0f}, {29, 6.0f}});
    check_derivatives(Orbital_FF_QUAD, quad, {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}, 0.12f, Oblique);
    Orbital_Atom quad_s = quad;
    quad_s.radial[1] = -4;
    check_derivatives(Orbital_FF_QUAD, quad_s, {19, 20, 25, 26, 29}, 0.12f, Oblique);
    Orbital_Atom hxap = atom("HXAP", {0, 4, 0, 0, 0, 0}, {{19, 1.0f}, {33, 9.0f}});
    // k counts from 0 at column 20. Column 20 gets 0.2, column 21 gets 0.3, column 23 gets 5 and
    // column 32 gets 1.4, so all thirteen values are nonzero and distinct.
    for (int c = 20, k = 0; c <= 32; ++c, ++k) hxap.P[std::size_t(c)] = (c % 2 == 0 || c == 21) ? 0.2f + 0.1f * k : 15.0f * k - 40.0f;
    check_derivatives(Orbital_FF_HXAP, hxap, {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33}, 0.1f, Oblique);
    const Orbital_Atom disp = atom("DISP", {3, 2, -1, 0, 0, 0},
                                   {{19, 1.1f}, {20, 0.3f}, {21, 0.5f}, {22, 25.0f}, {23, 0.6f}, {24, -40.0f}, {25, 0.4f},
                                    {26, 60.0f}, {27, 4.0f}, {28, 3.0f}});
    check_derivatives(Orbital_FF_DISP, disp, {19, 20, 21, 22, 23, 24, 25, 26, 27, 28}, 0.08f, Oblique);
    Orbital_Atom disp_h = disp;
    // The third entry switches from Slater to hydrogen-like functions. Both parts now have n = 3,
    // since the hydrogen cross term takes a single n for its s and p functions.
    disp_h.radial = {3, 3, 1, 0, 0, 0};
    check_derivatives(Orbital_FF_DISP, disp_h, {19, 20, 21, 22, 23, 24, 25, 26, 27, 28}, 0.08f, Oblique);
    Orbital_Atom mult = atom("MULT", {2, 4, 3, 4, 5, 6}, {{19, 2.0f}, {20, 3.0f}, {21, 1.0f}, {22, 6.0f}, {26, 4.0f}, {32, 5.0f}, {40, 5.5f}, {50, 6.0f}});
    // Columns 26, 32 and 40 are exponents and keep their values. The rest get populations between
    // -0.2 and 0.3, for example 0.15 in column 23, where 161 % 11 = 7.
    for (int c = 23; c <= 49; ++c)
        if (c != 26 && c != 32 && c != 40) mult.P[std::size_t(c)] = 0.05f * float((c * 7) % 11) - 0.2f;
    std::vector<int> all;
    // Covers every MULT column from 19 to 50, populations and exponents alike.
    for (int c = 19; c <= 50; ++c) all.push_back(c);
    check_derivatives(Orbital_FF_MULT, mult, all, 0.1f, Oblique);
}

TEST(OrbitalModels, PzOrbitalAlongItsAxisAndValuesAtZeroScattering) {
    Orbital_Atom pz = atom("DIPO", {0, -2, 0, 0, 0, 0}, {{19, 1.5f}, {23, 1.0f}, {25, 5.0f}});
    // The radial integrals take Q while the models take s2, so the reference integral has to be
    // evaluated at the matching Q.
    const float s2 = 0.05f, Q = float(Four_Pi_Q * std::sqrt(0.05));
    std::array<float, 2> j{}, dj{};
    Slater_Radial_Integrals_Any(2, 2, 5.0f, Q, j, dj);
    // Along its own axis a pure p_z orbital gives Occ (<j0> - 2 <j2>); j[1] is order 2, not 1.
    EXPECT_NEAR(Orbital_FF_DIPO(pz, s2, {0, 0, 1}, nullptr, nullptr).re, 1.5 * (j[0] - 2.0 * j[1]), 2e-6);
    // At s2 = 0 only Occ <j0>(0) = Occ remains, whatever the orbital and direction.
    Orbital_Atom quad = atom("QUAD", {0, 4, 0, 0, 0, 0}, {{19, 0.8f}, {20, 1.0f}, {25, 0.4f}, {29, 7.0f}});
    Orbital_Atom hxap = atom("HXAP", {0, -5, 0, 0, 0, 0}, {{19, 2.0f}, {27, 1.0f}, {31, 0.3f}, {33, 8.0f}});
    EXPECT_NEAR(Orbital_FF_QUAD(quad, 0.0f, Oblique, nullptr, nullptr).re, 0.8, 1e-5);
    EXPECT_NEAR(Orbital_FF_HXAP(hxap, 0.0f, Oblique, nullptr, nullptr).re, 2.0, 1e-5);
    // An f orbital with only A(30+) is invariant under rotation about the local z axis.
    Orbital_Atom f0 = atom("HXAP", {0, 4, 0, 0, 0, 0}, {{19, 1.0f}, {31, 1.0f}, {33, 9.0f}});
    // The three directions share the z component 0.8 and the radius 0.6 in the xy plane, at
    // azimuths of 0, 90 and -60 degrees.
    const float a = Orbital_FF_HXAP(f0, 0.1f, {0.6f, 0.0f, 0.8f}, nullptr, nullptr).re;
    EXPECT_NEAR(Orbital_FF_HXAP(f0, 0.1f, {0.0f, 0.6f, 0.8f}, nullptr, nullptr).re, a, 1e-6);
    EXPECT_NEAR(Orbital_FF_HXAP(f0, 0.1f, {0.3f, -0.519615242f, 0.8f}, nullptr, nullptr).re, a, 1e-6);
}

TEST(OrbitalModels, NormalisationPhasesAndZeroNorm) {
    Orbital_Atom q = atom("QUAD", {0, -3, 0, 0, 0, 0}, {{19, 1.0f}, {20, 0.3f}, {21, 0.6f}, {22, 370.0f}, {27, 0.5f}, {28, -370.0f}, {29, 6.0f}});
    // This call also reduces the phases stored in q: 370 becomes 10 and -370 becomes -10. The copy
    // s below starts from those reduced values.
    const float v = Orbital_FF_QUAD(q, 0.1f, Oblique, nullptr, nullptr).re;
    EXPECT_EQ(q.P[22], 10.0f);
    EXPECT_EQ(q.P[28], -10.0f);
    Orbital_Atom s = q;
    // A common factor on all five amplitudes cancels in the normalisation, and a full turn of a
    // phase changes nothing, so the value has to stay the same.
    for (int c : {20, 21, 23, 25, 27}) s.P[std::size_t(c)] *= 7.0f;
    s.P[22] += 360.0f;
    EXPECT_NEAR(Orbital_FF_QUAD(s, 0.1f, Oblique, nullptr, nullptr).re, v, 1e-6);
    EXPECT_EQ(s.P[22], 10.0f);

    // An amplitude of 1e-5 still counts as zero norm, while 1.1e-5 further down does not, which
    // places the limit between them.
    for (float amp : {0.0f, 1.0e-5f}) {
        Orbital_Atom z = atom("DIPO", {0, -2, 0, 0, 0, 0}, {{19, 1.0f}, {23, amp}, {25, 3.0f}});
        Column_Derivs d{};
        // Filled beforehand to show that the early return for zero norm also clears the
        // derivatives, so the caller cannot pick up old ones.
        d[19] = 5.0f;
        const Orbital_Result r = Orbital_FF_DIPO(z, 0.1f, Oblique, &d, nullptr);
        EXPECT_TRUE(r.zero_norm);
        EXPECT_EQ(r.re, 0.0f);
        EXPECT_EQ(d[19], 0.0f);
    }
    Orbital_Atom above = atom("DIPO", {0, -2, 0, 0, 0, 0}, {{19, 1.0f}, {23, 1.1e-5f}, {25, 3.0f}});
    EXPECT_FALSE(Orbital_FF_DIPO(above, 0.0f, Oblique, nullptr, nullptr).zero_norm);
    // A tabulated radial model ignores Zeff.
    const std::array<float, 28> sp{0.4f, 20.0f, 0.5f, 8.0f, 0.1f, 2.0f, 0.0f, 1.0f, 10.0f, 0.8f, 3.0f, 0.1f, 1.0f, 0.0f};
    Orbital_Atom t = atom("DIPO", {0, 1, 0, 0, 0, 0}, {{19, 1.0f}, {20, 0.5f}, {23, 0.5f}, {25, 3.0f}});
    // radial[1] = 1 takes the radial integrals from the species coefficients. Moving column 25
    // from 3 to 9 must then leave the result exactly equal.
    t.species = sp;
    const float tv = Orbital_FF_DIPO(t, 0.1f, Oblique, nullptr, nullptr).re;
    t.P[25] = 9.0f;
    EXPECT_EQ(Orbital_FF_DIPO(t, 0.1f, Oblique, nullptr, nullptr).re, tv);
}

TEST(OrbitalModels, HybridLimitsAndMultipoleProperties) {
    // Without the s amplitude DISP is the DIPO orbital with the same radial function.
    Orbital_Atom p = atom("DISP", {3, 2, -1, 0, 0, 0}, {{19, 1.2f}, {20, 0.3f}, {21, 0.5f}, {22, 25.0f}, {23, 0.6f}, {24, -40.0f}, {27, 4.0f}, {28, 3.0f}});
    // The DISP entries 3 and 2 are n for the p and the s function, with their exponents in columns
    // 27 and 28. The matching DIPO therefore has -3 and the exponent 4.0.
    Orbital_Atom d = atom("DIPO", {0, -3, 0, 0, 0, 0}, {{19, 1.2f}, {20, 0.3f}, {21, 0.5f}, {22, 25.0f}, {23, 0.6f}, {24, -40.0f}, {25, 4.0f}});
    const Orbital_Result rp = Orbital_FF_DISP(p, 0.07f, Oblique, nullptr, nullptr);
    EXPECT_NEAR(rp.re, Orbital_FF_DIPO(d, 0.07f, Oblique, nullptr, nullptr).re, 1e-6);
    // Exactly 0, because the imaginary part comes from the s-p product alone.
    EXPECT_EQ(rp.im, 0.0f);
    // Only the s amplitude: Occ <j0>_s.
    Orbital_Atom s = atom("DISP", {3, 2, -1, 0, 0, 0}, {{19, 1.2f}, {25, 1.0f}, {27, 4.0f}, {28, 3.0f}});
    std::array<float, 1> j{}, dj{};
    // n = 2 and exponent 3.0 are those of the s function, the second entry of radial and column
    // 28.
    Slater_Radial_Integrals_Any(2, 0, 3.0f, float(Four_Pi_Q * std::sqrt(0.07)), j, dj);
    const Orbital_Result rs = Orbital_FF_DISP(s, 0.07f, Oblique, nullptr, nullptr);
    EXPECT_NEAR(rs.re, 1.2 * j[0], 1e-6);
    EXPECT_EQ(rs.im, 0.0f);
    // The Slater cross term against quadrature: mpmath <j1> of normalised r^2 e^(-3r) and r^3 e^(-4r) at Q = 2.5
    // is 0.30736495901401767; f_im = 4 pi Occ <j1> S1 with S1 = 0.56418955 u3 u4 y(1,0,+) along z.
    Orbital_Atom sp = atom("DISP", {3, 2, -1, 0, 0, 0}, {{19, 1.0f}, {23, 1.0f}, {25, 1.0f}, {27, 4.0f}, {28, 3.0f}});
    // Inverts Q = Four_Pi_Q sqrt(s2), so that the model runs at the Q = 2.5 of the quadrature
    // value.
    const float s2 = float((2.5 / Four_Pi_Q) * (2.5 / Four_Pi_Q));
    // The amplitudes 1 and 1 are normalised to 1 / sqrt(2) each, which gives the factor 0.5 for u3
    // u4. The expected value is about 0.532.
    EXPECT_NEAR(Orbital_FF_DISP(sp, s2, {0, 0, 1}, nullptr, nullptr).im,
                4 * Pi * 0.30736495901401767 * 0.56418955 * 0.5 * 0.48860251, 2e-5);

    // MULT: monopoles count electrons at s2 = 0; odd orders only give the imaginary part.
    Orbital_Atom m = atom("MULT", {2, 4, 3, 4, 5, 6}, {{19, 2.0f}, {20, 3.0f}, {21, 1.5f}, {22, 6.0f}, {29, 0.4f}, {32, 5.0f}, {45, 0.3f}, {50, 6.0f}});
    // The two monopole populations, 2.0 and 1.5, add up to 3.5. The populations in columns 29 and
    // 45 do not contribute, since their Bessel functions vanish at Q = 0.
    EXPECT_NEAR(Orbital_FF_MULT(m, 0.0f, Oblique, nullptr, nullptr).re, 3.5, 1e-5);
    // Only even orders are populated in m, so no term reaches the imaginary part.
    EXPECT_EQ(Orbital_FF_MULT(m, 0.1f, Oblique, nullptr, nullptr).im, 0.0f);
    // Radial integral of the quadrupole order against quadrature: mpmath <j2> of the normalised
    // density r^4 e^(-8 r) at Q = 3 is 0.22402994302197934.
    Orbital_Atom q = atom("MULT", {0, 0, 0, 4, 0, 0}, {{29, 1.0f}, {32, 8.0f * 0.52917725f}});
    // The exponent in column 32 is given per Bohr radius: 8 per angstrom times 0.52917725. Without
    // this conversion the model and the quadrature would describe different densities.
    const float sq = float((3.0 / Four_Pi_Q) * (3.0 / Four_Pi_Q));
    const double y20 = TSML_Harmonics::Real_Harmonic_Norm(2, 0, 1, {0, 0, 1});
    // The minus sign is i^2 for L = 2; even orders alternate in sign in this way.
    EXPECT_NEAR(Orbital_FF_MULT(q, sq, {0, 0, 1}, nullptr, nullptr).re, -4 * Pi * 0.22402994302197934 * y20, 2e-5);
    // A non-positive exponent switches the order off, derivatives included.
    Orbital_Atom off = m;
    off.P[32] = 0.0f;
    Column_Derivs dr{}, di{};
    Orbital_FF_MULT(off, 0.1f, Oblique, &dr, &di);
    // Columns 27 to 31 are the populations of the switched-off order and 32 is its exponent. All
    // six must stay 0, or a refinement would shift parameters that have no effect.
    for (int c = 27; c <= 32; ++c) EXPECT_EQ(dr[std::size_t(c)], 0.0f) << c;
    // With no exponents given, the monopole populations alone must produce nothing.
    Orbital_Atom none = atom("MULT", {2, 4, 3, 4, 5, 6}, {{19, 2.0f}, {21, 1.0f}});
    const Orbital_Result rn = Orbital_FF_MULT(none, 0.1f, Oblique, nullptr, nullptr);
    EXPECT_EQ(rn.re, 0.0f);
    EXPECT_EQ(rn.im, 0.0f);
}

} // namespace
} // namespace refine
