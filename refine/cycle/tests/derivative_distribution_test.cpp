// The distribution of stored derivatives over a point, against central differences of the point's
// contribution Omega A (one reflection, P = 1, intensity factor and scale 1): a small reflection step
// forms the widths and eta from U, V, W, X, Y, GauSiz and the shape items as the pattern calculations
// do, stores P times their derivatives, and the distributed DERIV must equal d(Omega A)/dp.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "refine/cycle/derivative_distribution.hpp"
#include "refine/data/tch_widths.hpp"
#include "refine/state/profile_slots.hpp"
#include "refine/state/array_allocation.hpp"

namespace {

using namespace refine;

std::unique_ptr<Engine_State> small_state(int maxs) {
    Refinement_Dims d;
    d.MaxPOINT = 10;
    d.MaxREFLX = 4;
    d.MaxPARAM = 40;
    d.MaxOVERL = 4;
    d.NPATT = 1;
    d.NATS = 2;
    d.MPAR = 120;
    d.NPHT = 1;
    d.N_EQ = 4;
    d.NGL = 20;
    d.NCONST = 4;
    auto st = Make_Engine_State(d);
    st->Ctl.Num_Patterns = 1;
    Allocate_Refinement_Arrays(*st);
    st->Ctl.MAXS = maxs;
    return st;
}

constexpr int Refl = 2, Slot = 3;
constexpr float Tth = 40.0f, Point = 40.04f;

// Items by profile slot (0 for the pattern's Zero), with their values; parameter j is item j - 1.
struct Item {
    const char* name;
    int slot;
    double value, step;
};

struct Model {
    bool tch;               // profile 7 from TCH widths, else profile 12 with H^2 and eta directly
    float S_L = 0, D_L = 0; // asymmetry of the axial-divergence shape
    std::vector<Item> items;

    double get(const std::vector<double>& p, int slot) const {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].slot == slot) return p[i];
        return 0.0;
    }

    // The point's contribution Omega A; fills the state's reflection arrays, ps and the stored
    // derivatives DERSTO(Slot, j) = P dq/dp_j when st is given.
    double value(const std::vector<double>& p, Engine_State* st, Peak_Profile_State* out, float* Fa_out,
                 float* Fb_out, float* A_out) const {
        const float th = 0.5f * Tth * 0.017453292f;
        const float t = std::tan(th), c0 = std::cos(th);
        const float U = float(get(p, 3)), V = float(get(p, 4)), W = float(get(p, 5)), X = float(get(p, 15)),
                    Y = float(get(p, 16)), GS = float(get(p, 34)), Sh = float(get(p, 17)),
                    LS = float(get(p, 33)), Zero = float(get(p, 0)), Asy1 = float(get(p, 14));
        const float HG2 = U * t * t + V * t + W + GS / (c0 * c0);
        float H, eta, HG = 0, HL = 0;
        if (tch) {
            // A negative width is held as the reflection steps hold it.
            HG = HG2 >= 0.0f ? std::sqrt(HG2) : Held_Width;
            HL = X * t + Y / c0;
            if (HL < 0.0f) HL = Held_Width;
            TCH_Fwhm_Eta(HG, HL, H, eta);
        } else {
            H = std::sqrt(HG2);
            eta = LS * H + X * Tth + Sh;
        }
        Peak_Profile_State ps;
        ps.Phase_Now = 1;
        ps.Asym_On = true;
        ps.Fwhm = H;
        ps.Shape_Now = eta;
        ps.Peak_S_L = S_L;
        ps.Peak_D_L = D_L;
        ps.Point_Pos = Point;
        ps.Peak_Pos = Tth + Zero;
        ps.Delta = Point - ps.Peak_Pos;
        const float z = ps.Delta / H;
        float Fa, Fb;
        Exp_Gauss_Terms(z, Fa, Fb);
        const float A = 1.0f - Asy1 * Fa / t;
        Profile_Work w;
        Message_Interface msg;
        const float om = Profile_Value(w, ps, 1, tch ? 7 : 12, z * z, ps.Peak_Pos, msg);
        if (st) {
            st->Dyn.HALFG(Refl, 1) = HG;
            st->Dyn.HALFL(Refl, 1) = HL;
            st->Dyn.REFS(Refl, 1, 1) = H;
            st->Dyn.REFS(Refl, 2, 1) = Tth;
            st->Dyn.TANN(Slot) = t;
            st->Dyn.HSS(Slot) = 0.0f;
            for (size_t i = 0; i < items.size(); ++i) {
                float d = 1.0f; // Zero, W, S_L, D_L, Shape1
                switch (items[i].slot) {
                case 3:
                    d = t * t;
                    break;
                case 4:
                    d = t;
                    break;
                case 34:
                    d = 1.0f / (c0 * c0);
                    break;
                case 15:
                    d = tch ? 1.0f : Tth;
                    break;
                case 16:
                    d = 1.0f / c0;
                    break;
                case 33:
                    d = H;
                    break;
                case 14:
                    d = -1.0f / t;
                    break;
                }
                st->Dyn.DERSTO(Slot, int(i) + 1) = d;
                st->Ctl.MAXS = int(items.size());
                if (items[i].slot == 0)
                    st->Pat.Glb_Code(1, 1) = int(i) + 1;
                else
                    st->PP.Prof_Code(1, items[i].slot, 1) = int(i) + 1;
                if (items[i].slot > 0) st->PP.Prof_Par(1, items[i].slot, 1) = float(p[i]);
            }
            *out = ps;
            *Fa_out = Fa;
            *Fb_out = Fb;
            *A_out = A;
        }
        return double(om) * A;
    }

    void check(double tol) const {
        auto st = small_state(int(items.size()));
        std::vector<double> p;
        for (const Item& it : items) p.push_back(it.value);
        Peak_Profile_State ps;
        float Fa, Fb, A;
        const double O = value(p, st.get(), &ps, &Fa, &Fb, &A);
        const float om = float(O / A);
        for (int j = 1; j <= st->Ctl.MAXS; ++j) st->Dyn.DERIV(j) = 0.0f;
        const float w = om * A; // intensity factor and scale 1
        if (tch)
            Distribute_Derivatives_TCH(*st, ps, 1, Refl, Slot, 0, w, om, Fa, Fb, A, 0);
        else
            Distribute_Derivatives_PV(*st, ps, 1, Slot, 0, w, om, Fa, Fb, 1.0f - A, A);
        for (size_t i = 0; i < items.size(); ++i) {
            std::vector<double> a = p, b = p;
            a[i] += items[i].step;
            b[i] -= items[i].step;
            const double fd = (value(a, nullptr, nullptr, nullptr, nullptr, nullptr) -
                               value(b, nullptr, nullptr, nullptr, nullptr, nullptr)) /
                              (2 * items[i].step);
            SCOPED_TRACE(std::string(tch ? "TCH " : "PV ") + items[i].name);
            EXPECT_NEAR(st->Dyn.DERIV(int(i) + 1), fd, tol * (std::fabs(fd) + O));
        }
    }
};

TEST(DerivativeDistribution, TchWidthsAgreeWithDifferences) {
    Model m{true,
            0.0f,
            0.0f,
            {{"U", 3, 0.02, 1e-3},
             {"V", 4, -0.01, 1e-3},
             {"W", 5, 0.01, 5e-4},
             {"X", 15, 0.05, 2e-3},
             {"Y", 16, 0.02, 1e-3},
             {"GauSiz", 34, 0.002, 2e-4},
             {"Zero", 0, 0.01, 2e-3},
             {"Asy1", 14, 0.0, 2e-3}}};
    m.check(2e-3);
}

TEST(DerivativeDistribution, TchWithAxialAsymmetry) {
    Model m{true,
            0.02f,
            0.01f,
            {{"U", 3, 0.02, 1e-3},
             {"W", 5, 0.01, 5e-4},
             {"X", 15, 0.05, 2e-3},
             {"Y", 16, 0.02, 1e-3},
             {"Zero", 0, 0.01, 2e-3}}};
    m.check(2e-2);
}

// The derivatives the distribution gives a model at parameters p, with the pattern's step.
std::vector<float> distributed(const Model& m, const std::vector<double>& p, float step, float* HG = nullptr,
                               float* HL = nullptr) {
    auto st = small_state(int(m.items.size()));
    st->Pat.STEP(1) = step;
    Peak_Profile_State ps;
    float Fa, Fb, A;
    const double O = m.value(p, st.get(), &ps, &Fa, &Fb, &A);
    if (HG) *HG = st->Dyn.HALFG(Refl, 1);
    if (HL) *HL = st->Dyn.HALFL(Refl, 1);
    for (int j = 1; j <= st->Ctl.MAXS; ++j) st->Dyn.DERIV(j) = 0.0f;
    Distribute_Derivatives_TCH(*st, ps, 1, Refl, Slot, 0, float(O), float(O / A), Fa, Fb, A, 0);
    std::vector<float> d;
    for (int j = 1; j <= st->Ctl.MAXS; ++j) d.push_back(st->Dyn.DERIV(j));
    return d;
}

// A held Gaussian width (its square negative) passes finite derivatives to U, V, W, of the sign of
// those of a peak whose Gaussian width is one step of the scan and no larger, where the held 1e-10
// made them some 1e9 times too large; without a constant step, none. A held Lorentzian width passes
// the finite derivatives at zero width, those of a width just above zero.
TEST(DerivativeDistribution, HeldWidthsPassFiniteDerivatives) {
    const float t = std::tan(0.5f * Tth * 0.017453292f), c0 = std::cos(0.5f * Tth * 0.017453292f);
    const Model m{true,
                  0.0f,
                  0.0f,
                  {{"U", 3, 0, 0}, {"V", 4, 0, 0}, {"W", 5, 0, 0}, {"X", 15, 0, 0}, {"Y", 16, 0, 0}}};
    const std::vector<double> p = {-0.05, -0.01, 0.001, 0.05, 0.02};
    for (const float step : {0.0f, 0.02f}) {
        SCOPED_TRACE("step " + std::to_string(step));
        float HG = 0.0f;
        const std::vector<float> d = distributed(m, p, step, &HG);
        ASSERT_EQ(HG, Held_Width);
        // The same peak with W raised so that its Gaussian width is one step.
        std::vector<double> q = p;
        q[2] += double(step) * step - (p[0] * t * t + p[1] * t + p[2]);
        const double slope[3] = {double(t) * t, t, 1.0};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(m.items[size_t(i)].name);
            ASSERT_TRUE(std::isfinite(d[size_t(i)]));
            if (step == 0.0f) {
                EXPECT_EQ(d[size_t(i)], 0.0f);
                continue;
            }
            std::vector<double> a = q, b = q;
            const double h = 1e-3 * step * step / slope[i];
            a[size_t(i)] += h;
            b[size_t(i)] -= h;
            const double fd = (m.value(a, nullptr, nullptr, nullptr, nullptr, nullptr) -
                               m.value(b, nullptr, nullptr, nullptr, nullptr, nullptr)) /
                              (2 * h);
            EXPECT_GT(d[size_t(i)] / fd, 0.0) << d[size_t(i)] << " against " << fd;
            EXPECT_LE(d[size_t(i)] / fd, 1.2) << d[size_t(i)] << " against " << fd;
        }
    }
    // HL = X tan(theta) + Y / cos(theta) below zero, and 1e-5 above it.
    const std::vector<double> below = {0.02, -0.01, 0.01, -0.0549, 0.01};
    std::vector<double> above = below;
    above[3] = (1e-5 - below[4] / c0) / t;
    float HL = 0.0f;
    const std::vector<float> held = distributed(m, below, 0.02f, nullptr, &HL), near = distributed(m, above, 0.02f);
    ASSERT_EQ(HL, Held_Width);
    for (int i = 3; i < 5; ++i) {
        SCOPED_TRACE(m.items[size_t(i)].name);
        ASSERT_TRUE(std::isfinite(held[size_t(i)]));
        EXPECT_NEAR(held[size_t(i)], near[size_t(i)], 0.05 * std::fabs(near[size_t(i)]));
    }
}

TEST(DerivativeDistribution, PvWidthsAndShapeAgreeWithDifferences) {
    Model m{false,
            0.0f,
            0.0f,
            {{"U", 3, 0.02, 1e-3},
             {"V", 4, -0.01, 1e-3},
             {"W", 5, 0.01, 5e-4},
             {"GauSiz", 34, 0.002, 2e-4},
             {"Shape1", 17, 0.3, 1e-2},
             {"X", 15, 0.002, 1e-4},
             {"LorStr", 33, 0.5, 2e-2},
             {"Zero", 0, 0.01, 2e-3},
             {"Asy1", 14, 0.0, 2e-3}}};
    m.check(2e-3);
}

// With the Gaussian asymmetry on (A != 1) the weight already holds A: widths, shape and position rows
// divide by Omega alone, and the position and widths move A through z = Delta/H as well.
TEST(DerivativeDistribution, GaussianAsymmetryFactorNotCountedTwice) {
    Model tch{true,
              0.0f,
              0.0f,
              {{"U", 3, 0.02, 1e-3},
               {"W", 5, 0.01, 5e-4},
               {"X", 15, 0.05, 2e-3},
               {"Y", 16, 0.02, 1e-3},
               {"Zero", 0, 0.01, 2e-3},
               {"Asy1", 14, 0.08, 2e-3}}};
    tch.check(2e-3);
    Model pv{false,
             0.0f,
             0.0f,
             {{"U", 3, 0.02, 1e-3},
              {"W", 5, 0.01, 5e-4},
              {"Shape1", 17, 0.3, 1e-2},
              {"LorStr", 33, 0.5, 2e-2},
              {"Zero", 0, 0.01, 2e-3},
              {"Asy1", 14, 0.08, 2e-3}}};
    pv.check(2e-3);
}

// The order of the rows: DERSTO 1, w 1, Omega 1 and A 1 make DERIV(j) the factor of parameter j.
TEST(DerivativeDistribution, RowOrderSpecialItemsAndAsymmetrySwitch) {
    auto st = small_state(8);
    auto& code = st->PP.Prof_Code;
    code(1, 3, 1) = 1; // U, and the special D-HL of the class below
    code(1, 102, 1) = 1;
    code(1, 16, 1) = 2; // Y
    code(1, 4, 1) = 3;  // V
    code(1, 5, 1) = 4;  // W and S_L
    code(1, 41, 1) = 4;
    code(1, 64, 1) = 5;  // an anisotropic shift, the phase having none
    code(1, 51, 1) = 6;  // LorSiz
    code(1, 95, 1) = 7;  // Zero_ph
    code(1, 103, 1) = 8; // Shft_ref
    st->Dyn.HALFG(Refl, 1) = 0.1f;
    st->Dyn.HALFL(Refl, 1) = 0.05f;
    float H, eta;
    TCH_Fwhm_Eta(0.1f, 0.05f, H, eta);
    st->Dyn.REFS(Refl, 1, 1) = H;
    st->Dyn.TANN(Slot) = 0.4f;
    for (int j = 1; j <= 8; ++j) st->Dyn.DERSTO(Slot, j) = 1.0f;
    Peak_Profile_State ps;
    ps.Phase_Now = 1;
    ps.dOmega_dH = -3.0f;
    ps.dOmega_dEta = 0.8f;
    ps.dOmega_dPos = 1.7f;
    ps.dOmega_dSL = 0.37f;
    const auto run = [&](bool asym, int options, float omega) {
        ps.Asym_On = asym;
        for (int j = 1; j <= 8; ++j) st->Dyn.DERIV(j) = 0.0f;
        Distribute_Derivatives_TCH(*st, ps, 1, Refl, Slot, 100, 1.0f, omega, 0.0f, 0.0f, 1.0f, options);
        std::vector<float> d;
        for (int j = 1; j <= 8; ++j) d.push_back(st->Dyn.DERIV(j));
        return d;
    };
    const auto off = run(false, 0, 1.0f);
    EXPECT_EQ(off[0], off[1]); // the special D-HL comes after U: a Lorentzian width
    EXPECT_NE(off[2], off[1]);
    EXPECT_EQ(off[3], off[2]);     // S_L keeps W's factor while the correction is off
    EXPECT_EQ(off[4], 1.0f);       // shift coefficients only with additional shifts
    EXPECT_EQ(off[5], off[1]);     // LorSiz: Lorentzian width
    EXPECT_FLOAT_EQ(off[6], 1.7f); // Zero_ph: position
    EXPECT_FLOAT_EQ(off[7], 1.7f); // Shft_ref: position
    const auto on = run(true, 0, 1.0f);
    EXPECT_FLOAT_EQ(on[3], 0.37f); // S_L's own row once the correction applies
    EXPECT_EQ(run(false, Deriv_Skip_Lor_Size, 1.0f)[5], 1.0f);
    st->Ph.ModS(1) = 1;
    EXPECT_FLOAT_EQ(run(false, 0, 1.0f)[4], 1.7f);
    for (float v : run(false, 0, 1.0E-7f)) EXPECT_EQ(v, 0.0f); // a vanishing profile adds nothing
}

// The terms of a reflection over its plan (the parameters whose stored derivatives are not zero, a
// long stretch of zeros left out) give the point the same numbers, bit for bit, as over every
// parameter; with a factor that is not finite the plan is not used (the zeros' terms then count).
TEST(DerivativeDistribution, PlannedTermsMatchTheFullLoopBitForBit) {
    constexpr int Maxs = 30;
    auto st = small_state(Maxs);
    auto& code = st->PP.Prof_Code;
    code(1, 3, 1) = 5;   // U: Gaussian width
    code(1, 16, 1) = 12; // Y: Lorentzian width
    code(1, 95, 1) = 20; // Zero_ph: position, its stored derivative zero below
    code(1, 4, 1) = 24;  // V, inside the long stretch of zeros
    const Derivative_Roles roles = Build_Derivative_Roles(*st, 1, 1, Deriv_Variant::TCH);
    std::vector<float> stored(Maxs, 0.0f);
    for (int j : {1, 2, 3, 5, 9, 12, 14, 15, 16, 27, 28, 29, 30}) stored[std::size_t(j - 1)] = 0.1f * float(j) - 1.3f;
    stored[6] = -0.0f; // a negative zero in a short gap
    std::vector<std::uint16_t> plan(Plan_Size(Maxs));
    Plan_Role_Factors(roles, false, stored.data(), Maxs, plan.data());
    // The runs skip the ten zeros from 17 on; the others keep U and Y, not Zero_ph or V.
    std::vector<int> covered;
    for (int r = 0; r < plan[0]; ++r)
        for (int j = plan[2 + 2 * r]; j <= plan[3 + 2 * r]; ++j) covered.push_back(j);
    for (int j = 17; j <= 26; ++j) EXPECT_EQ(std::count(covered.begin(), covered.end(), j), 0) << j;
    std::vector<int> others(plan.begin() + 2 + 2 * plan[0], plan.begin() + 2 + 2 * plan[0] + plan[1]);
    EXPECT_EQ(others, (std::vector<int>{5, 12}));

    Role_Factors f{};
    for (std::size_t r = 0; r < f.size(); ++r) f[r] = 0.37f * float(r) - 2.1f;
    f[std::size_t(Deriv_Role::Intensity)] = 1.0f;
    const auto terms = [&](const std::uint16_t* p, const Role_Factors& fac, float w) {
        std::vector<float> d(Maxs, 0.0f);
        for (int j = 1; j <= Maxs; ++j) d[std::size_t(j - 1)] = j % 3 == 0 ? 0.25f * float(j) : 0.0f;
        Distribute_Role_Factors(*st, roles, false, stored.data(), 1, d.data(), 0, w, fac, p);
        return d;
    };
    const auto same_bits = [](const std::vector<float>& a, const std::vector<float>& b) {
        for (std::size_t j = 0; j < a.size(); ++j)
            if (std::bit_cast<std::uint32_t>(a[j]) != std::bit_cast<std::uint32_t>(b[j])) return false;
        return true;
    };
    for (const float w : {3.7f, -1.0E-20f, 6.0E12f})
        EXPECT_TRUE(same_bits(terms(plan.data(), f, w), terms(nullptr, f, w))) << w;
    Role_Factors g = f;
    g[std::size_t(Deriv_Role::Position)] = std::numeric_limits<float>::infinity();
    const auto inf = terms(plan.data(), g, 2.0f);
    EXPECT_TRUE(same_bits(inf, terms(nullptr, g, 2.0f)));
    EXPECT_TRUE(std::isnan(inf[19])); // Zero_ph: zero times the infinite factor, as without the plan
}

// The TCH terms formed in the batch, eight points to a vector, are those of Distribute_Derivatives_TCH
// point by point, bit for bit: one peak at 70 points (past a full batch) with and without the
// asymmetry, each of a table's entries making the peak (a held Gaussian width, no strain width among
// them) and the points taking all of them in turn (a Gaussian asymmetry factor and one held, a profile
// too small to count, a factor that is not finite (the full loop then), a point far out).
TEST(DerivativeDistribution, TchBatchMatchesOneEntryAtATimeBitForBit) {
    constexpr int Maxs = 30;
    auto st = small_state(Maxs);
    st->Pat.STEP(1) = 0.01f;
    st->PP.Prof_Par(1, Prof::LorStr, 1) = 0.3f;
    auto& code = st->PP.Prof_Code;
    code(1, Prof::U, 1) = 5;
    code(1, Prof::X, 1) = 8;
    code(1, Prof::Y, 1) = 12;
    code(1, Prof::Str1, 1) = 14;
    code(1, Prof::LorStr, 1) = 16;
    code(1, Prof::Metric_A, 1) = 18;
    code(1, Prof::S_L, 1) = 22;
    code(1, Prof::D_L, 1) = 23;
    code(1, Prof::Asy1, 1) = 25;
    code(1, Prof::Asy2, 1) = 26;
    const Derivative_Roles roles = Build_Derivative_Roles(*st, 1, 1, Deriv_Variant::TCH);
    std::vector<float> stored(Maxs);
    for (int j = 1; j <= Maxs; ++j) stored[std::size_t(j - 1)] = j % 7 == 3 ? 0.0f : 0.13f * float(j) - 1.7f;
    std::vector<std::uint16_t> plan_on(Plan_Size(Maxs)), plan_off(Plan_Size(Maxs));
    Plan_Role_Factors(roles, true, stored.data(), Maxs, plan_on.data());
    Plan_Role_Factors(roles, false, stored.data(), Maxs, plan_off.data());
    const float slopes[4] = {0.7f, 0.4f, -2.5f, 3.1f};

    struct Entry {
        bool asym_on;
        float delta, omega, A, dA_dz, Fa, Fb, HG, hss, dpos, dH, deta, dSL, dDL, w;
        bool held;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Entry> table = {
        {true, 0.01f, 12.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.05f, 0.02f, 3.0f, -40.0f, 2.0f, 0.5f, -0.3f, 2.5f, false},
        {true, -0.03f, 4.0f, 0.93f, 0.8f, 0.21f, -0.07f, 0.05f, 0.02f, -1.5f, -9.0f, 1.1f, 0.2f, 0.1f, 0.7f, false},
        {true, 0.2f, 0.5f, 1.0E-4f, 0.0f, 0.3f, 0.1f, 0.05f, 0.02f, 0.2f, 1.0f, 0.3f, 0.0f, 0.0f, 1.0E-5f, true},
        {true, 0.0f, 1.0E-7f, 1.0f, 0.0f, 0.0f, 0.0f, 0.05f, 0.02f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 3.0f, false},
        {false, 0.05f, 2.0f, 1.0f, 0.0f, 0.0f, 0.0f, Held_Width, 0.0f, 0.7f, -3.0f, 0.4f, 0.0f, 0.0f, 1.5f, false},
        {true, 0.07f, 3.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.05f, 0.02f, inf, -3.0f, 0.4f, 0.0f, 0.0f, 1.5f, false},
        {true, 1.0E30f, 6.0E-30f, 1.0f, 0.0f, 0.0f, 0.0f, 0.05f, 0.02f, 1.0E30f, 2.0f, 0.4f, 1.0f, 1.0f, 6.0E12f, false},
        {false, -0.01f, 20.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.04f, 0.0f, -2.0f, -60.0f, 5.0f, 0.0f, 0.0f, -0.9f, false},
    };
    const auto put = [](const Entry& e, Peak_Profile_State& ps, Gauss_Asymmetry& a) {
        ps.Phase_Now = 1;
        ps.Asym_On = e.asym_on;
        ps.Delta = e.delta;
        ps.dOmega_dPos = e.dpos;
        ps.dOmega_dH = e.dH;
        ps.dOmega_dEta = e.deta;
        ps.dOmega_dSL = e.dSL;
        ps.dOmega_dDL = e.dDL;
        a = Gauss_Asymmetry{e.Fa, e.Fb, 1.0f - e.A, e.A, e.dA_dz, e.held};
    };
    const auto reflection = [&](const Entry& e) { return TCH_Reflection{e.HG, 0.03f, 0.08f, e.hss, 0.36f, slopes}; };
    const auto start = [](int points) {
        std::vector<float> d(std::size_t(points) * Maxs);
        for (std::size_t j = 0; j < d.size(); ++j) d[j] = j % 5 == 0 ? 0.125f * float(j % 11) : 0.0f;
        return d;
    };
    const auto same_bits = [](const std::vector<float>& a, const std::vector<float>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t j = 0; j < a.size(); ++j)
            if (std::bit_cast<std::uint32_t>(a[j]) != std::bit_cast<std::uint32_t>(b[j])) return false;
        return true;
    };
    const auto plan_of = [&](const Entry& e) { return e.asym_on ? plan_on.data() : plan_off.data(); };
    TCH_Peak_Batch batch;

    // One peak at 70 points (a full batch and more): the peak's items once, each point's own. Each
    // entry's width items in turn make the peak, with and without the asymmetry; the points' rows each
    // their own, or shared by every ninth point (each element's terms then in the order of the points).
    for (std::size_t p = 0; p < table.size(); ++p)
        for (const bool asym_on : {true, false})
            for (const int share : {0, 9}) {
                constexpr int Points = 70;
                std::vector<float> by_one = start(Points), by_peak = start(Points);
                Entry e0 = table[p];
                e0.asym_on = asym_on;
                Peak_Profile_State ps;
                Gauss_Asymmetry a;
                put(e0, ps, a);
                const TCH_Reflection r = reflection(e0);
                TCH_Batch_Begin_Peak(*st, batch, roles, ps, 1, r, stored.data(), 0, plan_of(e0), 0.3f);
                for (int q = 0; q < Points; ++q) {
                    Entry e = table[std::size_t(q) % table.size()];
                    e.asym_on = asym_on;
                    put(e, ps, a);
                    const std::size_t row = std::size_t(share > 0 ? q % share : q);
                    float* d1 = by_one.data() + row * Maxs;
                    float* d2 = by_peak.data() + row * Maxs;
                    Distribute_Derivatives_TCH(*st, roles, ps, 1, r, stored.data(), 1, d1, 0, e.w, e.omega, a,
                                               plan_of(e0));
                    TCH_Batch_Add_Point(*st, batch, d2, ps, e.w, e.omega, a);
                }
                TCH_Batch_Flush(*st, batch);
                EXPECT_TRUE(same_bits(by_one, by_peak)) << p << " " << asym_on << " " << share;
            }
}

} // namespace

namespace {

// The planned TCH terms of a part of the pattern taken through its products by peak and point: each
// point's row against the sum over the peaks reaching it of stored(j) w f(role of j), the factors
// written out here from their definitions (no Gaussian asymmetry: A = 1). Two phases, each reflection
// a K-alpha1 peak and a K-alpha2 peak 0.04 deg above it at half the intensity (stored derivatives
// halved), the peaks of both phases overlapping at every point: phase 1 with 19 intensity parameters
// (the product by points and parameters) and the axial asymmetry on, phase 2 with 5 (by parameters
// and points) once with the asymmetry on and twice off; a peak skipping a point of its range, a
// profile too small to count, a factor that is not finite (that point's terms then one by one); phase
// 2's columns (29 intensity, then 1 and 31..35) not one run though their ends are as far apart as one.
TEST(DerivativeDistribution, PartProductsMatchTheSumOverPeaks) {
    constexpr int Maxs = 40, M = 40;
    Refinement_Dims d;
    d.MaxPOINT = 10;
    d.MaxREFLX = 4;
    d.MaxPARAM = 50;
    d.MaxOVERL = 4;
    d.NPATT = 1;
    d.NATS = 2;
    d.MPAR = 120;
    d.NPHT = 2;
    d.N_EQ = 4;
    d.NGL = 20;
    d.NCONST = 4;
    // The parameters (slot, code) of each phase: the part forms only the factors its roles take, so
    // each set of roles must still give every sum (the rest are intensity parameters).
    struct Case {
        const char* what;
        bool zero; // Zero: a position parameter of both phases
        std::vector<std::pair<int, int>> p1, p2;
    };
    const Case cases[] = {
        {"every role", true,
         {{Prof::U, 21}, {Prof::Y, 22}, {Prof::Metric_A, 23}, {Prof::S_L, 24}, {Prof::D_L, 25}},
         {{Prof::U, 31}, {Prof::X, 32}, {Prof::Metric_A, 33}, {Prof::LorStr, 34}, {Prof::Str1, 35}}},
        {"intensity alone", false, {}, {}},
        {"position alone", true, {}, {}},
        {"Gaussian width; Lorentzian through tan", false, {{Prof::U, 21}}, {{Prof::X, 32}}},
        {"Lorentzian width; strain", false, {{Prof::Y, 22}}, {{Prof::Str1, 35}}},
        {"axial rows; Lorentzian strain", false, {{Prof::S_L, 24}, {Prof::D_L, 25}}, {{Prof::LorStr, 34}}},
        {"cell and Gaussian width; strain and position", false, {{Prof::Metric_A, 23}, {Prof::U, 21}},
         {{Prof::Str1, 35}, {Prof::Metric_A, 33}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto st = Make_Engine_State(d);
        st->Ctl.Num_Patterns = 1;
        Allocate_Refinement_Arrays(*st);
        st->Ctl.MAXS = Maxs;
        st->Pat.STEP(1) = 0.01f;
        if (c.zero) st->Pat.Glb_Code(1, 1) = 1;
        auto& code = st->PP.Prof_Code;
        for (const auto& [slot, j] : c.p1) code(1, slot, 1) = j;
        for (const auto& [slot, j] : c.p2) code(2, slot, 1) = j;
        const float xi[2] = {0.0f, 0.3f};
        const Derivative_Roles roles[2] = {Build_Derivative_Roles(*st, 1, 1, Deriv_Variant::TCH),
                                           Build_Derivative_Roles(*st, 2, 1, Deriv_Variant::TCH)};

        struct Peak {
            int phase;
            bool asym_on;
            float pos, ratio, HG, HL, H, hss, tann;
            float slopes[4];
            std::vector<float> stored;
            std::vector<std::uint16_t> plan;
        };
        // The reflections (phase, position, asymmetry, widths); each gives two peaks.
        struct Refl {
            int phase;
            float pos;
            bool asym_on;
            float HG, HL, hss;
        };
        const Refl refl[] = {{1, 20.06f, true, 0.050f, 0.030f, 0.010f}, {2, 20.09f, true, 0.060f, 0.020f, 0.020f},
                             {1, 20.17f, true, 0.045f, 0.035f, 0.000f}, {2, 20.21f, false, 0.055f, 0.025f, 0.015f},
                             {2, 20.26f, false, 0.070f, 0.010f, 0.030f}};
        std::vector<Peak> peaks;
        for (std::size_t h = 0; h < std::size(refl); ++h) {
            const Refl& r = refl[h];
            std::vector<float> s(Maxs, 0.0f);
            const int lo = r.phase == 1 ? 2 : 26, hi = r.phase == 1 ? 25 : 35;
            s[0] = 0.8f + 0.1f * float(h);
            for (int j = lo; j <= hi; ++j)
                s[std::size_t(j - 1)] = std::sin(0.7f * float(j) + float(h)) * (1.0f + 0.2f * float(j));
            if (r.phase == 2) s[29] = 0.0f; // phase 2's intensity terms end at 29, a column before its single ones
            for (const float ratio : {1.0f, 0.5f}) {
                Peak p{r.phase, r.asym_on, r.pos + (ratio < 1.0f ? 0.04f : 0.0f), ratio, r.HG, r.HL, 0.0f, r.hss,
                       0.18f + 0.001f * float(h), {}, s, std::vector<std::uint16_t>(Plan_Size(Maxs))};
                float eta;
                TCH_Fwhm_Eta(p.HG, p.HL, p.H, eta);
                TCH_Derivatives(p.HG, p.HL, p.H, p.slopes[0], p.slopes[1], p.slopes[2], p.slopes[3]);
                for (float& v : p.stored) v *= ratio;
                Plan_Role_Factors(roles[p.phase - 1], p.asym_on, p.stored.data(), Maxs, p.plan.data());
                peaks.push_back(std::move(p));
            }
        }
        std::sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.pos < b.pos; });

        // Each point's items at a peak.
        struct Items {
            float omega, w, dpos, dH, deta, dSL, dDL;
        };
        const auto items = [&](std::size_t k, int q) {
            const Peak& p = peaks[k];
            const float x = 20.0f + 0.01f * float(q), z = (x - p.pos) / 0.08f;
            Items it{5.0f * std::exp(-z * z) + 0.02f, 0, 3.0f * z, -2.0f + 0.3f * z * z, 0.5f * std::cos(z), 0.2f * z,
                     -0.1f + 0.05f * z};
            it.w = it.omega * 3.7f * p.ratio;
            if (k == 3 && q == 11) it.omega = 1.0E-8f; // too small: no terms
            if (k == 6 && q == 20) it.dpos = std::numeric_limits<float>::infinity();
            return it;
        };
        const auto reaches = [&](std::size_t k, int q) {
            const float x = 20.0f + 0.01f * float(q);
            return std::fabs(x - peaks[k].pos) <= 0.25f && !(k == 4 && q == 17);
        };

        // The part: rows with terms already in them, each peak's points through the batch.
        const std::size_t stride = Maxs + 3;
        std::vector<float> rows(stride * M);
        for (std::size_t e = 0; e < rows.size(); ++e) rows[e] = e % 3 == 0 ? 0.125f * float(e % 7) : 0.0f;
        const std::vector<float> start = rows;
        TCH_Part_Terms terms;
        TCH_Peak_Batch batch;
        TCH_Part_Begin(terms, rows.data(), stride, M, 1, int(peaks.size()), Maxs);
        batch.Part = &terms;
        for (std::size_t k = 0; k < peaks.size(); ++k) {
            const Peak& p = peaks[k];
            Peak_Profile_State ps;
            ps.Phase_Now = p.phase;
            ps.Asym_On = p.asym_on;
            const TCH_Reflection r{p.HG, p.HL, p.H, p.hss, p.tann, p.slopes};
            TCH_Batch_Begin_Peak(*st, batch, roles[p.phase - 1], ps, 1, r, p.stored.data(), 0, p.plan.data(),
                                 xi[p.phase - 1], int(k));
            for (int q = 0; q < M; ++q) {
                if (!reaches(k, q)) continue;
                const Items it = items(k, q);
                ps.Delta = 20.0f + 0.01f * float(q) - p.pos;
                ps.dOmega_dPos = it.dpos;
                ps.dOmega_dH = it.dH;
                ps.dOmega_dEta = it.deta;
                ps.dOmega_dSL = it.dSL;
                ps.dOmega_dDL = it.dDL;
                TCH_Batch_Add_Point(*st, batch, rows.data() + std::size_t(q) * stride, ps, it.w, it.omega,
                                    Gauss_Asymmetry{}, q);
            }
        }
        TCH_Batch_Flush(*st, batch);
        TCH_Part_Finish(terms);

        // The sums written out, in double.
        for (int q = 0; q < M; ++q)
            for (int j = 1; j <= Maxs; ++j) {
                double sum = start[std::size_t(q) * stride + std::size_t(j - 1)], size = std::fabs(sum);
                for (std::size_t k = 0; k < peaks.size(); ++k) {
                    if (!reaches(k, q)) continue;
                    const Peak& p = peaks[k];
                    const Items it = items(k, q);
                    if (!(it.omega > 1.0E-6f)) continue;
                    const double om = it.omega, x = xi[p.phase - 1], tann = p.tann, hss = p.hss;
                    const double gG = (double(it.deta) * p.slopes[2] + double(it.dH) * p.slopes[0]) / om;
                    const double gL = (double(it.deta) * p.slopes[3] + double(it.dH) * p.slopes[1]) / om;
                    const double mG = gG / p.HG, l = hss > 0 ? gL / hss : 0.0;
                    double f = 0;
                    switch ((p.asym_on ? roles[p.phase - 1].On : roles[p.phase - 1].Off)[std::size_t(j)]) {
                    case Deriv_Role::Intensity: f = 1; break;
                    case Deriv_Role::Gauss_Width: f = 0.5 * mG; break;
                    case Deriv_Role::Strain: f = x * l + mG * tann * (1 - x) * (1 - x); break;
                    case Deriv_Role::Lor_Tan: f = gL * tann; break;
                    case Deriv_Role::Lor_Width: f = gL; break;
                    case Deriv_Role::Position: f = it.dpos / om; break;
                    case Deriv_Role::Lor_Strain: f = gL + (x - 1) * hss * mG * tann; break;
                    case Deriv_Role::Asym_SL: f = it.dSL / om; break;
                    case Deriv_Role::Asym_DL: f = it.dDL / om; break;
                    default: ADD_FAILURE() << "role of " << j; break;
                    }
                    const double t = double(p.stored[std::size_t(j - 1)]) * it.w * f;
                    if (p.stored[std::size_t(j - 1)] == 0.0f) continue; // no term (nor 0 times infinity)
                    sum += t;
                    size += std::fabs(t);
                }
                const float got = rows[std::size_t(q) * stride + std::size_t(j - 1)];
                if (std::isinf(sum)) {
                    EXPECT_EQ(got, float(sum)) << q << " " << j;
                } else {
                    EXPECT_NEAR(got, sum, 4.0E-7 * size + 1.0E-30) << q << " " << j;
                }
            }
        // The rows' padding is left alone.
        for (int q = 0; q < M; ++q)
            for (std::size_t e = Maxs; e < stride; ++e)
                EXPECT_EQ(rows[std::size_t(q) * stride + e], start[std::size_t(q) * stride + e]);
    }
}

} // namespace
