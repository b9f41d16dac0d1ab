// The symmetry-mode kernel: zero amplitudes give the crystal kernel on the reference structure,
// amplitudes give the structure displaced by the modes (python3-cctbx direct structure factors),
// amplitude derivatives follow the value, a refined coordinate keeps its own derivative, and the
// positions are built once per cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "refine/sfac/sfac_modes.hpp"
#include "sfac_fixture.hpp"

using namespace refine;

namespace {

// tools/refine_reference/mode_structure_reference.py (python3-cctbx, neutron lengths).
const sfac_test::Sfac_Case Mode_Case{
    "P21 modes",
    " P 2yb",
    false,
    1.0,
    {{"Ti1", {0.1, 0.2, 0.3}, 0.5, 1.0, {}, {}, -3.438, 0.0},
     {"O1", {0.4, 0.15, 0.8}, 0.8, 1.0, {}, {}, 5.803, 0.0},
     {"O2", {0.7, 0.6, 0.05}, 1.1, 1.0, {}, {}, 5.803, 0.0}},
    {}};
struct Ref {
    std::array<float, 3> h;
    double f2;
};
const Ref Zero[] = {{{1, 0, 0}, 338.459286}, {{1, 1, 1}, 338.485674}, {{2, 1, -1}, 38.2362722},
                    {{0, 3, 2}, 128.310549}, {{1, 2, 3}, 65.5637233}, {{3, 1, -2}, 3.84149393}};
const Ref Displaced[] = {{{1, 0, 0}, 313.96419}, {{1, 1, 1}, 332.705572}, {{2, 1, -1}, 48.3840454},
                         {{0, 3, 2}, 117.68829}, {{1, 2, 3}, 59.313271},  {{3, 1, -2}, 2.9352317}};

Mode_Vector_Type Vec(int nm, const char* atm, std::array<float, 3> v, float c) {
    Mode_Vector_Type m;
    m.Nm = nm;
    m.Atm = atm;
    m.V = v;
    m.Coeff = c;
    return m;
}

std::unique_ptr<Engine_State> Mode_State(float a1, float a2) {
    auto st = sfac_test::New_State();
    EXPECT_TRUE(sfac_test::Load_Case(*st, Mode_Case, 1));
    st->Ph.Jbt(1) = 6;
    for (int i = 1; i <= 3; ++i) st->At.Atom_Label(i) = Mode_Case.atoms[std::size_t(i - 1)].label;
    TSML_Crystal_Metrics::Set_Cell({5.1f, 6.2f, 7.3f}, {90.0f, 101.0f, 90.0f}, st->Ph.Phase_Metrics(1));
    // Two records of mode 2 on O1 add up; the record on Zn9 names no atom and moves nothing.
    st->Rec.Vector_Modes = {{Vec(1, "Ti1", {0, 0, 1}, 0.5f), Vec(2, "O1", {1, 0, 0}, 0.25f),
                             Vec(2, "O2", {0, 1, 0}, 0.125f), Vec(2, "O1", {0, 0, 1}, 0.2f),
                             Vec(1, "Zn9", {1, 1, 1}, 1.0f)}};
    st->Rec.N_vector_modes(1) = 5;
    st->Rec.N_amplitudes(1) = 2;
    st->PP.Prof_Par(1, 98, 1) = a1;
    st->PP.Prof_Par(1, 99, 1) = a2;
    return st;
}

float S2(const Engine_State& st, const std::array<float, 3>& h) {
    const auto& G = st.Ph.Phase_Metrics(1).GR;
    double q = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q += h[std::size_t(i)] * G[std::size_t(i)][std::size_t(j)] * h[std::size_t(j)];
    return float(q / 4.0);
}

float Modes(Engine_State& st, const std::array<float, 3>& h, float* deriv = nullptr) {
    float r = 0.0f;
    Sfac_Modes(st, 1, 1, 1, st.Ph.Nsym(1), 3, 0, st.Ph.Cen(1), h, S2(st, h), r, deriv);
    return r;
}

} // namespace

TEST(SfacModes, ZeroAmplitudesGiveTheReferenceStructure) {
    auto st = Mode_State(0.0f, 0.0f);
    for (const auto& r : Zero) {
        st->Ph.Sfac_Ready(1, 1) = 0;
        const float m = Modes(*st, r.h);
        EXPECT_NEAR(m, r.f2, 2e-4 * r.f2) << r.h[0] << r.h[1] << r.h[2];
        float c = 0.0f;
        Sfac_Crystal(*st, 1, 1, 1, st->Ph.Nsym(1), 3, 0, st->Ph.Cen(1), r.h, S2(*st, r.h), c, nullptr);
        EXPECT_FLOAT_EQ(m, c);
    }
}

TEST(SfacModes, AmplitudesDisplaceTheAtomsAlongTheirModes) {
    auto st = Mode_State(0.04f, -0.06f);
    for (const auto& r : Displaced) EXPECT_NEAR(Modes(*st, r.h), r.f2, 2e-4 * r.f2) << r.h[0] << r.h[1] << r.h[2];
    // Ti1's z moved by 0.04 x 0.5; O1 by -0.06 x (0.25, 0, 0.2); Zn9's record moved nothing.
    const auto& p = st->Sfac_Work.Modes[0].pos;
    EXPECT_FLOAT_EQ(p[0][2], 0.3f + 0.02f);
    EXPECT_FLOAT_EQ(p[1][0], 0.4f - 0.015f);
    EXPECT_FLOAT_EQ(p[1][2], 0.8f - 0.012f);
    EXPECT_FLOAT_EQ(p[0][0], 0.1f);
}

TEST(SfacModes, AmplitudeDerivativesFollowTheValue) {
    auto st = Mode_State(0.04f, -0.06f);
    st->Ctl.MAXS = 3;
    st->PP.Prof_Code(1, 98, 1) = 1;
    st->PP.Prof_Mult(1, 98, 1) = 1.0f;
    st->PP.Prof_Code(1, 99, 1) = 2;
    st->PP.Prof_Mult(1, 99, 1) = -1.0f; // a negative multiplier flips the sign
    const std::array<float, 3> h{1, 2, 3};
    std::vector<float> d(4, 0.0f);
    Modes(*st, h, d.data());
    for (int k = 1; k <= 2; ++k) {
        const float a0 = st->PP.Prof_Par(1, 97 + k, 1), step = 1e-3f;
        st->PP.Prof_Par(1, 97 + k, 1) = a0 + step;
        st->Ph.Sfac_Ready(1, 1) = 0;
        const double up = Modes(*st, h);
        st->PP.Prof_Par(1, 97 + k, 1) = a0 - step;
        st->Ph.Sfac_Ready(1, 1) = 0;
        const double down = Modes(*st, h);
        st->PP.Prof_Par(1, 97 + k, 1) = a0;
        const double fd = (up - down) / (2.0 * step) * (k == 2 ? -1.0 : 1.0);
        EXPECT_NEAR(d[std::size_t(k)], fd, 2e-3 * std::abs(fd) + 1e-2) << k;
    }
    // Only the refined amplitudes keep derivative rows.
    EXPECT_EQ(st->Sfac_Work.Modes[0].amps.size(), 2u);

    // Ti1's z refined itself: it takes the coordinate's derivative, amplitude 1 (only on that z) none.
    st->Ph.Sfac_Ready(1, 1) = 0;
    st->At.Atom_Code(1, 3) = 3;
    st->At.Atom_Mult(1, 3) = 1.0f;
    std::vector<float> e(4, 0.0f);
    Modes(*st, h, e.data());
    EXPECT_EQ(e[1], 0.0f);
    EXPECT_NEAR(e[3], d[1] / 0.5f, 1e-3 * std::abs(e[3]));
    EXPECT_FLOAT_EQ(e[2], d[2]);
}

TEST(SfacModes, PositionsAreBuiltOncePerCycle) {
    auto st = Mode_State(0.04f, -0.06f);
    const std::array<float, 3> h{2, 1, -1};
    const float first = Modes(*st, h);
    st->PP.Prof_Par(1, 98, 1) = 0.2f; // not applied until the flag is cleared
    EXPECT_EQ(Modes(*st, h), first);
    Clear_Sfac_Cycle_Flags(*st);
    EXPECT_NE(Modes(*st, h), first);
    // A phase without amplitudes or vectors is its reference structure.
    auto plain = Mode_State(0.0f, 0.0f);
    plain->Rec.Vector_Modes.clear();
    plain->Rec.N_amplitudes(1) = 0;
    EXPECT_NEAR(Modes(*plain, h), Zero[2].f2, 2e-4 * Zero[2].f2);
}
