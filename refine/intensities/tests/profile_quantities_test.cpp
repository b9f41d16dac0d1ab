// Per-reflection profile quantities: positions with the displacement terms, the Thompson-Cox-Hastings
// widths, the split widths of profile 11, the time-of-flight exponentials of codes 9 and 10 with the
// crossover position, the layer term, and the model hooks entering where they should.
#include <gtest/gtest.h>

#include <cmath>

#include "refine/data/tch_widths.hpp"
#include "refine/intensities/profile_quantities.hpp"
#include "refine/state/array_allocation.hpp"

namespace {

using namespace refine;

struct Fixture {
    std::unique_ptr<Engine_State> st;
    Lp_Pattern_Items lp;
    Profile_Hooks hooks;
    Fixture() {
        Refinement_Dims d;
        d.MaxREFLX = 8;
        d.MaxPOINT = 8;
        d.MaxPARAM = 3;
        d.MaxOVERL = 4;
        d.NPATT = 1;
        d.NATS = 4;
        st = Make_Engine_State(d);
        Allocate_Refinement_Arrays(*st);
    }
    Entry_Position store(const Profile_Pattern_Items& c, const Profile_Phase_Items& ph, Profile_Entry e) {
        e.n = 1;
        const Entry_Position p = Reflection_Position(1, 1, c, e, hooks);
        if (p.ok) Store_Profile_Quantities(*st, 1, 1, c, ph, lp, e, p, hooks);
        return p;
    }
    float refs(int col) const { return st->Dyn.REFS(1, col, 1); }
};

constexpr double Deg = 57.29577951308232;

TEST(ProfileQuantities, TwoThetaPositionWithDisplacementTerms) {
    Fixture f;
    Profile_Pattern_Items c;
    c.Lambda = {1.5406f, 1.5444f};
    c.Z0 = 0.05f;
    c.SyCos = 0.02f;
    c.SySin = -0.01f;
    Profile_Entry e;
    e.s = 0.25f;
    const double th = std::asin(0.25 * 1.5406);
    for (bool perp : {false, true}) {
        c.Perpendicular = perp;
        const Entry_Position p = f.store(c, {}, e);
        ASSERT_TRUE(p.ok);
        const double geo = -0.01 * std::sin(2 * th) + 0.02 * (perp ? std::cos(2 * th) : std::cos(th));
        EXPECT_NEAR(p.refs2, 2 * th * Deg, 1e-4);
        EXPECT_NEAR(p.x, 2 * th * Deg + geo + 0.05, 1e-4);
        EXPECT_NEAR(f.refs(4), std::pow(std::sin(th), 2), 1e-6);
    }
    // The second wavelength, and an entry with no Bragg angle.
    e.w = 2;
    EXPECT_NEAR(f.store(c, {}, e).refs2, 2 * std::asin(0.25 * 1.5444) * Deg, 1e-4);
    e.s = 0.7f;
    EXPECT_FALSE(Reflection_Position(1, 1, c, e, f.hooks).ok);
}

TEST(ProfileQuantities, ThompsonCoxHastingsWidthsOnTwoTheta) {
    Fixture f;
    Profile_Pattern_Items c;
    c.Lambda = {1.5406f, 1.5406f};
    c.U = {0.02f, 0.02f};
    c.V = {-0.01f, -0.01f};
    c.W = {0.005f, 0.005f};
    c.X = 0.03f;
    c.Y = 0.01f;
    Profile_Phase_Items ph;
    ph.Npr = 7;
    ph.IG = 0.002f;
    Profile_Entry e;
    e.s = 0.3f;
    const Entry_Position p = f.store(c, ph, e);
    const float HL = 0.03f * p.tant + 0.01f / p.cost;
    const float HG = std::sqrt(0.002f / p.cos2 + 0.02f * p.tan2 - 0.01f * p.tant + 0.005f);
    float H = 0, eta = 0;
    TCH_Fwhm_Eta(HG, HL, H, eta);
    EXPECT_FLOAT_EQ(f.st->Dyn.HALFG(1, 1), HG);
    EXPECT_FLOAT_EQ(f.st->Dyn.HALFL(1, 1), HL);
    EXPECT_FLOAT_EQ(f.refs(1), H);
    EXPECT_FLOAT_EQ(f.st->Dyn.GAM(1, 1), eta);
    // Strain and size from the hooks: xi splits the strain between the two parts.
    f.hooks.STRAIN = [](int, int, const Vec3r&, int, float) { return 0.04f; };
    f.hooks.Size_Broadening = [](int, int, int, const Vec3r&, int, float) { return 0.02f; };
    ph.Xi = 0.25f;
    f.store(c, ph, e);
    EXPECT_FLOAT_EQ(f.st->Dyn.HALFL(1, 1), (0.03f + 0.25f * 0.2f) * p.tant + (0.02f + 0.01f) / p.cost);
    EXPECT_FLOAT_EQ(f.st->Dyn.HALFG(1, 1),
                    std::sqrt(0.002f / p.cos2 - 0.01f * p.tant + 0.005f + (0.5625f * 0.04f + 0.02f) * p.tan2));
}

TEST(ProfileQuantities, SplitWidthsOfProfileEleven) {
    Fixture f;
    Profile_Pattern_Items c;
    c.Lambda = {1.5406f, 1.5406f};
    c.W = {0.01f, 0.01f};
    Profile_Phase_Items ph;
    ph.Npr = 11;
    ph.Wr = 0.02f;
    ph.Xl = 0.001f;
    ph.Xr = 0.003f;
    Profile_Entry e;
    e.s = 0.2f; // below 90 degrees: Xl on the left
    Entry_Position p = f.store(c, ph, e);
    EXPECT_FLOAT_EQ(f.refs(1), std::sqrt(0.01f + 0.001f / p.tan2));
    EXPECT_FLOAT_EQ(f.st->Dyn.HALFL(1, 1), std::sqrt(0.02f));
    e.s = 0.55f; // above 90 degrees: Xr on the right
    p = f.store(c, ph, e);
    ASSERT_GT(p.x, 90.0f);
    EXPECT_FLOAT_EQ(f.refs(1), std::sqrt(0.01f));
    EXPECT_FLOAT_EQ(f.st->Dyn.HALFL(1, 1), std::sqrt(0.02f + 0.003f / p.tan2));
}

TEST(ProfileQuantities, TimeOfFlightExponentialsAndCrossover) {
    Fixture f;
    Profile_Pattern_Items c;
    c.Uni = 1;
    c.Dtt1 = 5000.0f;
    c.Dtt2 = -2.0f;
    c.Z0 = 3.0f;
    Profile_Phase_Items ph;
    ph.Npr = 9;
    ph.alph0 = 0.1f;
    ph.alph1 = 0.2f;
    ph.beta0 = 0.03f;
    ph.beta1 = 0.004f;
    ph.Sig1 = 40.0f;
    Profile_Entry e;
    e.s = 0.25f; // d = 2
    c.Npr = 9;
    Entry_Position p = f.store(c, ph, e);
    EXPECT_FLOAT_EQ(p.refs2, 10000.0f);
    EXPECT_FLOAT_EQ(p.x, 10000.0f - 8.0f + 3.0f);
    EXPECT_FLOAT_EQ(f.refs(5), 0.1f + 0.1f);
    EXPECT_FLOAT_EQ(f.refs(6), 0.03f + 0.004f / 16.0f);
    EXPECT_FLOAT_EQ(f.st->Dyn.HALFG(1, 1), 160.0f);
    EXPECT_FLOAT_EQ(f.refs(4), 2.0f);
    // Crossover: far above x-cross the epithermal line, far below the thermal one; 1/alpha, 1/beta.
    c.Npr = 10;
    c.Wcross = 50.0f;
    c.Ztherm = 7.0f;
    c.Dtt1t = 4900.0f;
    c.Dtt2t = 10.0f;
    ph.alph0t = 0.5f;
    ph.beta0t = 0.05f;
    c.Xcross = 0.1f; // 1/d = 0.5 far above
    p = f.store(c, ph, e);
    EXPECT_NEAR(p.refs2, 3.0f + 10000.0f, 1e-2);
    EXPECT_FLOAT_EQ(f.refs(5), 1.0f / (0.1f + 0.4f));
    c.Xcross = 0.9f; // far below
    p = f.store(c, ph, e);
    EXPECT_NEAR(p.refs2, 7.0f + 9800.0f - 5.0f, 1e-2);
    EXPECT_NEAR(f.refs(5), 1.0f / 0.5f, 1e-5);
    EXPECT_NEAR(f.refs(6), 1.0f / 0.05f, 1e-4);
    // Profile code 7 of the phase: no exponentials.
    ph.Npr = 7;
    f.store(c, ph, e);
    EXPECT_EQ(f.refs(5), 0.0f);
    EXPECT_EQ(f.refs(6), 0.0f);
}

TEST(ProfileQuantities, LayerTermOnlyForNonAxialReflections) {
    Fixture f;
    Profile_Pattern_Items c;
    c.Lambda = {1.5406f, 1.5406f};
    Profile_Phase_Items ph;
    ph.Npr = 7;
    ph.Layer_Axis = 3;
    ph.Layer_Rec_Len2 = 0.04f;
    Profile_Entry e;
    e.v = {0, 0, 2};
    e.s = 0.2f;
    f.store(c, ph, e);
    EXPECT_EQ(f.st->Dyn.HALFG(1, 1), 0.0f);
    e.v = {1, 0, 2};
    const Entry_Position p = f.store(c, ph, e);
    const float T = 2.0f * 0.04f * p.d * 114.59156f * 1.5406f;
    EXPECT_FLOAT_EQ(f.st->Dyn.HALFG(1, 1), std::sqrt(T * T / p.cos2));
}

} // namespace

namespace {

TEST(ProfileQuantities, NearestPointAlikeOnConstantAndVariableSteps) {
    // Eight equal steps of 0.05 from 10, flagged as constant and as variable step: the same point for
    // abscissae in either half of a step and beyond both ends.
    Fixture f;
    auto& P = f.st->Pat;
    P.NPTS(1) = 8;
    P.THMIN(1) = 10.0f;
    P.STEP(1) = 0.05f;
    P.THMAX(1) = 10.35f;
    for (int i = 1; i <= 8; ++i) f.st->Dyn.TXV(i, 1) = 10.0f + 0.05f * float(i - 1);
    struct Case {
        float x;
        int point;
    };
    for (const Case c : {Case{9.0f, 1}, {9.99f, 1}, {10.01f, 1}, {10.04f, 2}, {10.06f, 2}, {10.18f, 5},
                         {10.34f, 8}, {10.5f, 8}})
        for (const int cs : {1, 0}) {
            P.Const_Step(1) = cs;
            EXPECT_EQ(Nearest_Point(*f.st, 1, c.x), c.point) << c.x << " " << cs;
        }
}

} // namespace
