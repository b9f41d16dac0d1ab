// Object form factors: the shaped bodies against scipy's numerical Fourier transforms of the body at
// several orientations, the shell and sphere against their closed forms and limits, the harmonic
// shells against sums of scipy's spherical Bessel functions and harmonics, every object parameter's
// derivative against central differences, and the orientation cache.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cell/crystal_cell.hpp"
#include "refine/sfac/object_form_factor.hpp"
#include "refine/state/array_allocation.hpp"
#include "sfac_fixture.hpp"

using namespace refine;

namespace {

// Phase 1 in a cubic cell of 5 A, atom 1 an object of species 1 (f = 1: an empty record, f' = 1).
std::unique_ptr<Engine_State> Object_State(const char* code) {
    auto st = sfac_test::New_State();
    TSML_Crystal_Metrics::Set_Cell({5.0f, 5.0f, 5.0f}, {90.0f, 90.0f, 90.0f}, st->Ph.Phase_Metrics(1));
    st->At.Atom_Typ(1) = code;
    st->Pat.Scat_Val1(1, 1) = 1.0f;
    st->Pat.Scat_Val2(1, 1) = 0.0f;
    st->PP.Atom_Scat(1, 1, 1) = -1;
    st->PP.Jtyp(1, 1) = 1;
    st->Ctl.MAXS = 1;
    st->Ctl.Cycle_Now = 1;
    return st;
}

float S2(const std::array<float, 3>& h) { return float((h[0] * h[0] + h[1] * h[1] + h[2] * h[2]) / (4.0 * 25.0)); }

float Factor(Engine_State& st, const std::array<float, 3>& h, Object_Derivs* Dre = nullptr, Object_Derivs* Dim = nullptr,
             float* im = nullptr) {
    float re = 0.0f, oi = 0.0f;
    Atom_Object_Factor(st, 1, 1, -1, 1, S2(h), h, re, oi, Dre, Dim);
    if (im) *im = oi;
    return re;
}

struct Shape_Case {
    const char* kind;
    std::array<float, 13> par; // 19..31
    std::array<float, 3> angles;
    std::array<float, 3> h;
    double value;
};
// tools/refine_reference/object_factor_reference.py (scipy integrate.nquad over the body).
const Shape_Case Shapes[] = {
    {"CYLI", {1.2f, 0.7f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.0f}, {0.4, 1.1, 0.3}, {1, 2, 3}, 0.144402921},
    {"CYLI", {0.9f, 0.0f, 1.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f}, {2.0, 0.5, 1.0}, {2, 0, 1}, 2.71095682},
    {"PARA", {0.8f, 1.1f, 0.6f, 0.3f, 0.4f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.0f}, {0.7, 0.9, -0.4}, {1, 1, 2}, 2.30324922},
    {"PARA", {1.3f, 0.5f, 0.9f, 0.2f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 2.0f, 0.0f}, {1.5, 2.2, 0.1}, {3, 1, 0}, 0.748969603},
    {"ELLI", {1.0f, 0.6f, 0.3f, 1.7f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, -0.5f, 0.25f}, {0.3, 0.8, 0.0}, {1, 2, 2}, -0.74744649},
    {"ELLI", {0.8f, 0.5f, 0.0f, 0.6f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f}, {1.0, 2.5, 0.7}, {0, 1, 3}, 0.756241208},
};

void Load_Shape(Engine_State& st, const Shape_Case& c) {
    for (int k = 19; k <= 31; ++k) st.At.Atom_Par(1, k) = c.par[std::size_t(k - 19)];
    for (int a = 0; a < 3; ++a) st.At.Atom_Par(1, 26 + a) = c.angles[std::size_t(a)];
    st.Sfac_Work.Obj_Cycle = -1000; // build the orientation again
}

} // namespace

TEST(ObjectFormFactor, ShapedBodiesMatchTheirFourierTransforms) {
    for (const auto& c : Shapes) {
        auto st = Object_State(c.kind);
        Load_Shape(*st, c);
        EXPECT_NEAR(Factor(*st, c.h), c.value, 2e-5 * std::max(1.0, std::abs(c.value))) << c.kind;
    }
}

TEST(ObjectFormFactor, EveryParameterDerivativeFollowsTheValue) {
    for (const auto& c : Shapes) {
        auto st = Object_State(c.kind);
        Load_Shape(*st, c);
        Object_Derivs Dre{}, Dim{};
        Factor(*st, c.h, &Dre, &Dim);
        for (int k = 19; k <= 31; ++k) {
            if (k == 25) continue;
            const float p0 = st->At.Atom_Par(1, k), step = 1e-3f;
            st->At.Atom_Par(1, k) = p0 + step;
            st->Sfac_Work.Obj_Cycle = -1000;
            const double up = Factor(*st, c.h);
            st->At.Atom_Par(1, k) = p0 - step;
            st->Sfac_Work.Obj_Cycle = -1000;
            const double down = Factor(*st, c.h);
            st->At.Atom_Par(1, k) = p0;
            const double fd = (up - down) / (2.0 * step);
            EXPECT_NEAR(Dre[std::size_t(k - 1)], fd, 2e-3 * std::max(1.0, std::abs(fd))) << c.kind << " parameter " << k;
        }
    }
}

TEST(ObjectFormFactor, LimitsAlongAxesAndAtZero) {
    // A cylinder along c: (0 0 l) lies on its axis, (h 0 0) across it; the regular form has values there.
    auto st = Object_State("CYLI");
    Load_Shape(*st, {"CYLI", {1.0f, 0.5f, 2.0f, 0, 0, 0, 0, 0, 0, 0, 1.0f, 1.0f, 0}, {0, 0, 0}, {}, 0});
    const double Q = 2.0 * M_PI * 2.0 / 5.0;
    const double along = M_PI * 2.0 * std::sin(2.0 * Q) / (2.0 * Q) * (1.0 + 0.25);
    EXPECT_NEAR(Factor(*st, {0, 0, 2}), along, 1e-5);
    const auto disc = [](double x) { return 2.0 * std::cyl_bessel_j(1.0, x) / x; };
    EXPECT_NEAR(Factor(*st, {2, 0, 0}), M_PI * 2.0 * (disc(Q) + 0.25 * disc(0.5 * Q)), 1e-5);
    EXPECT_NEAR(Factor(*st, {0, 0, 0}), M_PI * 2.0 * 1.25, 1e-5); // Q = 0: pi L sum w R^2

    // Shell and sphere: closed forms, and R = 0 or Q = 0 at their limits with finite derivatives.
    for (const char* code : {"SPHS", "SPHE"}) {
        auto s = Object_State(code);
        s->At.Atom_Par(1, 19) = 1.3f;
        s->At.Atom_Par(1, 20) = 0.7f;
        s->At.Atom_Par(1, 21) = 1.0f;
        const std::array<float, 3> h{1, 2, 2};
        const double x = 2.0 * M_PI * 3.0 / 5.0 * 1.3;
        const double expect = std::string(code) == "SPHS" ? 0.7 * std::sin(x) / x
                                                            : 0.7 * 3.0 * (std::sin(x) - x * std::cos(x)) / (x * x * x);
        EXPECT_NEAR(Factor(*s, h), expect, 1e-6) << code;
        s->At.Atom_Par(1, 19) = 0.0f;
        s->At.Atom_Code(1, 19) = 1;
        Object_Derivs D{};
        EXPECT_FLOAT_EQ(Factor(*s, h, &D), 0.7f) << code;
        EXPECT_TRUE(std::isfinite(D[18]));
        EXPECT_FLOAT_EQ(D[18], 0.0f);
    }
    // The second sphere profile and its limit; any other profile gives 1.
    auto s = Object_State("SPHE");
    s->At.Atom_Par(1, 19) = 1e-6f;
    s->At.Atom_Par(1, 20) = 2.0f;
    s->At.Atom_Par(1, 21) = 2.0f;
    EXPECT_NEAR(Factor(*s, {1, 0, 0}), 2.0, 1e-6);
    s->At.Atom_Par(1, 21) = 3.0f;
    EXPECT_EQ(Factor(*s, {1, 0, 0}), 1.0f);
    // A box with a zero half-edge counts with its weight; an unknown code gives 1.
    auto b = Object_State("PARA");
    Load_Shape(*b, {"PARA", {0.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 3.0f, 0.0f, 0}, {0, 0, 0}, {}, 0});
    EXPECT_FLOAT_EQ(Factor(*b, {1, 1, 0}), 3.0f);
    auto u = Object_State("TORE");
    EXPECT_EQ(Factor(*u, {1, 1, 0}), 1.0f);
}

TEST(ObjectFormFactor, SphereProfilesAgreeWithTheirSeriesAndSlopes) {
    // Across the switch from series to closed form the value and slope are continuous and the
    // slope is the derivative of the value.
    for (auto F : {&Sinc_Form, &Sphere_Form, &Sphere2_Form, &Disc_Form}) {
        for (double x : {0.0, 1e-3, 0.1, 0.4999999, 0.5000001, 3.0, 10.0}) {
            const double h = 1e-5;
            const double fd = (F(x + h).f - F(x - h).f) / (2 * h);
            EXPECT_NEAR(F(x).df, fd, 1e-6) << x;
        }
        EXPECT_NEAR(F(0.5 - 1e-12).f, F(0.5 + 1e-12).f, 1e-12);
        EXPECT_NEAR(F(0.5 - 1e-12).df, F(0.5 + 1e-12).df, 1e-10);
    }
}

TEST(ObjectFormFactor, OrientationIsKeptThroughTheCycle) {
    const auto& c = Shapes[2];
    auto st = Object_State(c.kind);
    Load_Shape(*st, c);
    const float before = Factor(*st, c.h);
    st->At.Atom_Par(1, 26) += 0.5f; // a changed angle waits for the next cycle
    EXPECT_EQ(Factor(*st, c.h), before);
    st->Ctl.Cycle_Now = 2;
    EXPECT_NE(Factor(*st, c.h), before);
    // The cache has a row for every atom of the store: an object on the last row is served.
    EXPECT_GE(st->Sfac_Work.Obj_Cache.size(), std::size_t(st->At.Atom_Par.extent(1)));
}

TEST(ObjectFormFactor, AnomalousAtomTakesItsOwnTerms) {
    auto st = Object_State("ANOM");
    st->Pat.Scat_Coef(9, 1, 1) = 2.0f; // C
    st->At.Atom_Par(1, 19) = 0.5f;
    st->At.Atom_Par(1, 20) = 0.25f;
    st->At.Atom_Code(1, 19) = 3;
    st->At.Atom_Code(1, 20) = 4;
    Object_Derivs Dre{}, Dim{};
    float im = 0.0f;
    EXPECT_FLOAT_EQ(Factor(*st, {1, 0, 0}, &Dre, &Dim, &im), 2.5f);
    EXPECT_FLOAT_EQ(im, 0.25f);
    EXPECT_EQ(Dre[18], 1.0f);
    EXPECT_EQ(Dim[19], 1.0f);
}

namespace {

struct Sash_Case {
    float R, s0;
    std::vector<float> c;
    std::vector<std::array<int, 3>> terms;
    std::array<float, 3> h;
    double re, im;
};
// tools/refine_reference/object_factor_reference.py (scipy spherical_jn and sph_harm, the real
// harmonics as sqrt(2) times the real or imaginary part, Condon-Shortley phase included).
const Sash_Case Sash[] = {
    {1.1f, 0.8f, {0.5f, -0.3f, 0.25f, 0.7f}, {{0, 0, 1}, {1, 1, 1}, {2, 1, -1}, {3, 2, 1}}, {1, 2, 3}, -0.0347567634, 0.0951498634},
    {0.7f, 1.3f, {1.0f, 0.4f, -0.6f}, {{2, 0, 1}, {4, 3, -1}, {5, 5, 1}}, {2, 1, 1}, 0.140960995, -0.0029164567},
};

void Load_Sash(Engine_State& st, const Sash_Case& c) {
    st.At.Atom_Typ(1) = "SASH";
    st.At.Atom_Par(1, 19) = c.R;
    st.At.Atom_Par(1, 20) = c.s0;
    Sash_Object_Type o;
    o.Kind = "ylmp";
    o.N_Terms = int(c.terms.size());
    for (std::size_t k = 0; k < c.terms.size(); ++k) {
        o.Terms[k] = c.terms[k];
        st.At.Atom_Par(1, 21 + int(k)) = c.c[k];
    }
    for (int i = 0; i < 3; ++i) o.Rot[std::size_t(i)][std::size_t(i)] = 1.0f;
    st.Rec.Sash_Object = {o};
    st.At.Spc(1) = 1;
}

} // namespace

TEST(SphHarmonicFormFactor, MatchesAnIndependentHarmonicSum) {
    for (const auto& c : Sash) {
        auto st = Object_State("SASH");
        Load_Sash(*st, c);
        float im = 0.0f;
        const float re = Factor(*st, c.h, nullptr, nullptr, &im);
        EXPECT_NEAR(re, c.re, 2e-6);
        EXPECT_NEAR(im, c.im, 2e-6);
    }
}

TEST(SphHarmonicFormFactor, DerivativesAndLimits) {
    const auto& c = Sash[0];
    auto st = Object_State("SASH");
    Load_Sash(*st, c);
    st->Pat.Scat_Val2(1, 1) = 0.3f; // f'' mixes real and imaginary parts
    const int last = 20 + int(c.terms.size());
    for (int k = 19; k <= last; ++k) st->At.Atom_Code(1, k) = k;
    Object_Derivs Dre{}, Dim{};
    Factor(*st, c.h, &Dre, &Dim);
    for (int k = 19; k <= last; ++k) {
        const float p0 = st->At.Atom_Par(1, k), step = 1e-3f;
        float iu = 0, id = 0;
        st->At.Atom_Par(1, k) = p0 + step;
        const double up = Factor(*st, c.h, nullptr, nullptr, &iu);
        st->At.Atom_Par(1, k) = p0 - step;
        const double down = Factor(*st, c.h, nullptr, nullptr, &id);
        st->At.Atom_Par(1, k) = p0;
        EXPECT_NEAR(Dre[std::size_t(k - 1)], (up - down) / (2 * step), 1e-3) << k;
        EXPECT_NEAR(Dim[std::size_t(k - 1)], (iu - id) / (2.0 * step), 1e-3) << k;
    }
    // R = 0: only the degree-0 term, sqrt(4 pi) s0 c1 Y00 = s0 c1.
    st->At.Atom_Par(1, 19) = 0.0f;
    float im = 1.0f;
    EXPECT_NEAR(Factor(*st, c.h, nullptr, nullptr, &im), c.s0 * c.c[0], 1e-6);
    // All coefficients 0: no factor, but the coefficient derivatives remain.
    st->At.Atom_Par(1, 19) = c.R;
    for (int k = 21; k <= last; ++k) st->At.Atom_Par(1, k) = 0.0f;
    EXPECT_EQ(Factor(*st, c.h, &Dre, &Dim), 0.0f);
    EXPECT_NE(Dre[20], 0.0f);
}
