// The crystal structure factor against python3-cctbx's direct summation on the same structures
// (X-ray with f' and f'', neutrons with the library's lengths; acentric, centric and centred groups,
// special positions with partial occupancy, anisotropic betas, PbSO4 in P n m a), its derivatives
// against central differences of its own value for every atom parameter, and its edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "refine/controlfile/line_source.hpp"
#include "math/findfmt.hpp"

#include "refine/setup/control_file_setup.hpp"
#include "refine/sfac/scattering_setup.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "scratch_dir.hpp"
#include "sfac_fixture.hpp"
#include "symmetry/reference_tables.hpp"
#include "tables/element_lookups.hpp"

namespace {

using namespace sfac_test;
#include "data/sfac_cctbx_cases.inc"

std::array<float, 3> idx(const Sfac_Refl& r) { return {float(r.h[0]), float(r.h[1]), float(r.h[2])}; }

// The centric codes a case is tried with: its own, and 1 (every operator summed) for a centric group.
std::vector<int> cen_codes(const TSML_Symmetry::SpaceGroup_Type& g) {
    if (g.Centric_Code == 2) return {2, 1};
    return {1};
}

TEST(SfacCrystal, MatchesCctbxDirectSummation) {
    for (const Sfac_Case* c : Sfac_Cases) {
        auto st = New_State();
        ASSERT_TRUE(Load_Case(*st, *c, 1)) << c->name;
        for (int cen : cen_codes(st->Ph.Phase_SpaceGroup(1))) {
            ASSERT_TRUE(Load_Case(*st, *c, cen));
            int ir = 0;
            for (const auto& r : c->refl) {
                ++ir;
                const float v = Value(*st, ir, idx(r), float(r.s2));
                SCOPED_TRACE(std::string(c->name) + " cen " + std::to_string(cen) + " hkl " +
                             std::to_string(r.h[0]) + " " + std::to_string(r.h[1]) + " " + std::to_string(r.h[2]));
                const double F = std::sqrt(r.mean);
                EXPECT_NEAR(std::sqrt(double(v)), F, 2e-5 * F);
                // The stored amplitude is the whole cell's F(h), phase convention included.
                const double Fh = std::hypot(r.fre, r.fim);
                EXPECT_NEAR(st->Dyn.ASFA(ir, 1), r.fre, 2e-5 * Fh);
                EXPECT_NEAR(st->Dyn.BSFA(ir, 1), r.fim, 2e-5 * Fh);
                // Integrated data without Friedel averaging (|Irf| 4, |iPow| < 2): |F(h)|^2 itself.
                st->PP.Irf(1, 1) = 4;
                EXPECT_NEAR(std::sqrt(double(Value(*st, ir, idx(r), float(r.s2)))), Fh, 2e-5 * Fh);
                st->PP.iPow(1, 1) = -2;
                EXPECT_NEAR(std::sqrt(double(Value(*st, ir, idx(r), float(r.s2)))), F, 2e-5 * F);
                st->PP.Irf(1, 1) = 0;
                st->PP.iPow(1, 1) = 0;
            }
        }
    }
}

// The PbSO4 test job as the control-file reader and the scattering set-up leave it (group, counts,
// occupancies, species, the library's Cu K-alpha anomalous terms) gives cctbx's values.
TEST(SfacCrystal, PbSO4TestJobAsReadAndSetUp) {
    // The reader looks for the job's data file in the working folder.
    Test_Support::Scratch_Dir dir{"refine_sfac"};
    const auto old = std::filesystem::current_path();
    std::filesystem::copy_file(std::string(TESSERA_SOURCE_DIR) + "/refine/data/tests/data/pbso4_xy.dat",
                               dir.path() / "pbso4_xy.dat");
    std::ifstream in(std::string(TESSERA_SOURCE_DIR) + "/refine/console/tests/data/pbso4_xy.pcr");
    std::stringstream text;
    text << in.rdbuf();
    auto src = refine::Line_Source::From_Text(text.str(), "pbso4_xy.pcr");
    auto st = refine::Make_Engine_State(Dims());
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    refine::Job_Code(st->Pat) = "pbso4_xy";
    std::filesystem::current_path(dir.path());
    refine::Read_Control_File(*st, src);
    std::filesystem::current_path(old);
    const auto& f = TSML_Text_Tools::FindFMT_Status;
    ASSERT_EQ(f.Err_Code, 0) << (f.Mess_Count > 0 ? f.Mess_Lines[0].trimmed() : "") << " / "
                             << (f.Mess_Count > 1 ? f.Mess_Lines[1].trimmed() : "");
    ASSERT_EQ(st->Ph.Nat(1), 5);
    refine::Allocate_Refinement_Arrays(*st);
    std::vector<std::string> listing;
    refine::Set_Scattering_Factors(*st, refine::Library_Scattering_Tables(),
                                   [&](std::string_view l) { listing.emplace_back(l); }, 1, 1, 5, 0, 3, 0);
    const auto& ph = st->Ph;
    EXPECT_EQ(ph.Cen(1), 2);
    int ir = 0;
    for (const auto& r : Case_pbso4_library.refl) {
        float v = 0.0f;
        refine::Sfac_Crystal(*st, 1, ++ir, 1, ph.Nsym(1), ph.Nat(1), 0, ph.Cen(1), idx(r), float(r.s2), v, nullptr);
        EXPECT_NEAR(std::sqrt(double(v)), std::sqrt(r.mean), 2e-5 * std::sqrt(r.mean))
            << r.h[0] << " " << r.h[1] << " " << r.h[2];
        // The reduced set the reader stored (reference rotations) sums to the same value.
        st->Ph.Isy(1) = 1;
        float u = 0.0f;
        refine::Sfac_Crystal(*st, 1, ir, 1, ph.Nsym(1), ph.Nat(1), 0, ph.Cen(1), idx(r), float(r.s2), u, nullptr);
        st->Ph.Isy(1) = 0;
        EXPECT_NEAR(u, v, 1e-6f * v);
    }
}

// The neutron cases use the engine library's bound coherent lengths.
TEST(SfacCrystal, NeutronCasesUseTheLibraryLengths) {
    const auto t = refine::Library_Scattering_Tables();
    for (const Sfac_Case* c : Sfac_Cases) {
        if (c->xray) continue;
        for (const auto& a : c->atoms) {
            std::string el(a.label);
            while (!el.empty() && std::isdigit(static_cast<unsigned char>(el.back()))) el.pop_back();
            EXPECT_FLOAT_EQ(float(a.fp), TSML_Element_Tables::Elem_Scattering_Length(t.elements, el)) << a.label;
        }
    }
}

// A group given by user operators reads the stored reduced set (reference rotations and translations)
// and gives the values of the group record.
TEST(SfacCrystal, StoredOperatorsGiveTheRecordValues) {
    for (const Sfac_Case* c : Sfac_Cases) {
        auto st = New_State();
        ASSERT_TRUE(Load_Case(*st, *c, 1));
        const auto& g = st->Ph.Phase_SpaceGroup(1);
        const int first = g.Hexagonal ? 25 : 1, last = g.Hexagonal ? 36 : 24;
        for (int k = 1; k <= st->Ph.Nsym(1); ++k) {
            const auto& op = g.Ops[std::size_t(k - 1)];
            st->Ph.Op_Rot(1, k) = TSML_Symmetry::Reference_Op_Number(op.Rotation, first, last);
            for (int a = 0; a < 3; ++a) st->Ph.Op_Trans(1, k, a + 1) = op.Translation[std::size_t(a)];
        }
        std::vector<float> by_record;
        for (const auto& r : c->refl) by_record.push_back(Value(*st, 1, idx(r), float(r.s2)));
        st->Ph.Isy(1) = 1;
        for (std::size_t k = 0; k < c->refl.size(); ++k)
            EXPECT_FLOAT_EQ(Value(*st, 1, idx(c->refl[k]), float(c->refl[k].s2)), by_record[k]) << c->name;
    }
}

// Every atom parameter refined, with multipliers of either sign and other than 1 (the derivative is
// taken times the multiplier, as the shift is); returns the number of parameters.
int refine_everything(refine::Engine_State& st) {
    int p = 0;
    for (int i = 1; i <= st.Ph.Nat(1); ++i) {
        st.At.N_t(i) = 2;
        for (int c : {1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 18}) {
            st.At.Atom_Code(i, c) = ++p;
            st.At.Atom_Mult(i, c) = p % 3 == 0 ? -0.5f : (p % 3 == 1 ? 1.0f : 2.0f);
        }
    }
    st.Ctl.MAXS = p;
    return p;
}

struct Fd_Case {
    const Sfac_Case* c;
    int cen;
    int irf;  // 4 with iPow 0: |F|^2 without the Friedel mean
    bool aniso_everywhere;
};

// Analytic derivatives against central differences of the kernel's own value, for every role.
TEST(SfacCrystal, DerivativesMatchCentralDifferences) {
    const Fd_Case cases[] = {
        {&Case_pbso4_pnma, 2, 0, false},       {&Case_pbso4_pnma, 1, 0, true},
        {&Case_zno_p63mc, 1, 0, true},         {&Case_zno_p63mc, 1, 4, true},
        {&Case_c2c_mixed, 2, 0, false},        {&Case_cufes2_i42d, 1, 0, true},
        {&Case_batio3_p4mm_neutron, 1, 0, false},
    };
    for (const auto& fc : cases) {
        auto st = New_State();
        ASSERT_TRUE(Load_Case(*st, *fc.c, fc.cen));
        st->PP.Irf(1, 1) = fc.irf;
        const int np = refine_everything(*st);
        // General anisotropic betas on every atom (the derivative does not care about site symmetry).
        if (fc.aniso_everywhere)
            for (int i = 1; i <= st->Ph.Nat(1); ++i)
                for (int m = 0; m < 6; ++m) st->At.Atom_Par(i, 13 + m) = 0.002f + 0.0007f * float((i + m) % 4) - (m >= 3 ? 0.002f : 0.0f);
        for (std::size_t q = 0; q < fc.c->refl.size(); q += 3) {
            const auto& r = fc.c->refl[q];
            const auto h = idx(r);
            const float s2 = float(r.s2);
            std::vector<float> d(std::size_t(np) + 1, 0.0f);
            const float v0 = Value(*st, 1, h, s2, d.data());
            EXPECT_FLOAT_EQ(v0, Value(*st, 1, h, s2));
            std::vector<double> fd(std::size_t(np) + 1, 0.0), noise(std::size_t(np) + 1, 0.0);
            double scale = 0.0;
            for (int i = 1; i <= st->Ph.Nat(1); ++i)
                for (int c : {1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 18}) {
                    const int p = st->At.Atom_Code(i, c);
                    const float step = c <= 3 ? 1e-4f : (c <= 5 ? 2e-3f : 2e-5f);
                    float& x = st->At.Atom_Par(i, c);
                    const float x0 = x;
                    x = x0 + step;
                    const double up = Value(*st, 1, h, s2);
                    x = x0 - step;
                    const double dn = Value(*st, 1, h, s2);
                    x = x0;
                    const double mult = st->At.Atom_Mult(i, c);
                    fd[std::size_t(p)] = mult * (up - dn) / (double(x0 + step) - double(x0 - step));
                    scale = std::max(scale, std::abs(fd[std::size_t(p)]));
                    // The value is a 4-byte real: its rounding over the difference's width.
                    noise[std::size_t(p)] = 4.0 * 6e-8 * std::abs(double(v0)) / double(step);
                }
            for (int p = 1; p <= np; ++p) {
                SCOPED_TRACE(std::string(fc.c->name) + " cen " + std::to_string(fc.cen) + " irf " +
                             std::to_string(fc.irf) + " refl " + std::to_string(q) + " par " + std::to_string(p));
                EXPECT_NEAR(d[std::size_t(p)], fd[std::size_t(p)], 2e-3 * std::abs(fd[std::size_t(p)]) + 2e-5 * scale + noise[std::size_t(p)]);
            }
        }
    }
}

// Derivatives are added, never cleared; they are formed only with refined parameters, |Cry| < 2 and
// a phase that is not fixed.
TEST(SfacCrystal, DerivativeGates) {
    auto st = New_State();
    ASSERT_TRUE(Load_Case(*st, Case_zno_p63mc, 1));
    const int np = refine_everything(*st);
    const auto& r = Case_zno_p63mc.refl[5];
    std::vector<float> once(std::size_t(np) + 1, 0.0f), twice(std::size_t(np) + 1, 0.0f);
    Value(*st, 1, idx(r), float(r.s2), once.data());
    Value(*st, 1, idx(r), float(r.s2), twice.data());
    Value(*st, 1, idx(r), float(r.s2), twice.data());
    for (int p = 1; p <= np; ++p) EXPECT_FLOAT_EQ(twice[std::size_t(p)], 2.0f * once[std::size_t(p)]);
    EXPECT_NE(once[4], 0.0f);

    struct Gate {
        const char* what;
        int maxs, cry;
        bool fixed;
    };
    for (const Gate& g : {Gate{"no refined parameter", 0, 0, false}, Gate{"Monte Carlo", np, 2, false},
                          Gate{"annealing", np, -3, false}, Gate{"fixed phase", np, 0, true}}) {
        st->Ctl.MAXS = g.maxs;
        st->Ctl.ICRYG = g.cry;
        st->Ph.Fixed_Phase(1) = g.fixed ? 1 : 0;
        std::vector<float> d(std::size_t(np) + 1, 0.0f);
        const float v = Value(*st, 1, idx(r), float(r.s2), d.data());
        EXPECT_FLOAT_EQ(v, Value(*st, 1, idx(r), float(r.s2))) << g.what;
        for (int p = 1; p <= np; ++p) EXPECT_EQ(d[std::size_t(p)], 0.0f) << g.what;
    }
}

TEST(SfacCrystal, EdgeCases) {
    auto st = New_State();
    ASSERT_TRUE(Load_Case(*st, Case_cufes2_i42d, 1));
    const auto& r = Case_cufes2_i42d.refl[4];
    const auto h = idx(r);
    const float s2 = float(r.s2);
    const float full = Value(*st, 1, h, s2);

    // No atoms: zero, and zero amplitudes stored.
    st->Dyn.ASFA(2, 1) = st->Dyn.BSFA(2, 1) = 7.0f;
    float v = 1.0f;
    refine::Sfac_Crystal(*st, 1, 2, 1, st->Ph.Nsym(1), 0, 0, 1, h, s2, v, nullptr);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(st->Dyn.ASFA(2, 1), 0.0f);
    EXPECT_EQ(st->Dyn.BSFA(2, 1), 0.0f);

    // Integrated data with a fixed part (Irf 3): the stored parts are read, added and kept.
    st->PP.Irf(1, 1) = 3;
    refine::Sfac_Crystal(*st, 1, 2, 1, st->Ph.Nsym(1), 0, 0, 1, h, s2, v, nullptr);
    EXPECT_EQ(st->Dyn.ASFA(2, 1), 0.0f);
    st->Dyn.ASFA(2, 1) = 6.0f;
    st->Dyn.BSFA(2, 1) = -8.0f;
    refine::Sfac_Crystal(*st, 1, 2, 1, st->Ph.Nsym(1), 0, 0, 1, h, s2, v, nullptr);
    EXPECT_FLOAT_EQ(v, 100.0f); // K (6^2 + 8^2) / Sym_Mult^2 x Sym_Mult^2
    EXPECT_EQ(st->Dyn.ASFA(2, 1), 6.0f);
    st->PP.Irf(1, 1) = 0;

    // An atom without a species scatters with f = 1, f'' = 0.
    {
        auto one = New_State();
        ASSERT_TRUE(Load_Case(*one, Case_cufes2_i42d, 1));
        one->Ph.Nat(1) = 1;
        one->PP.Atom_Scat(1, 1, 1) = 0;
        one->At.Atom_Par(1, 4) = 0.0f;
        one->At.Atom_Par(1, 5) = 1.0f;
        // Cu at the origin: the phases are those of the translations alone.
        const auto& g = one->Ph.Phase_SpaceGroup(1);
        const std::array<float, 3> hh{2, 1, 3};
        double re = 0.0, im = 0.0;
        for (int k = 0; k < one->Ph.Nsym(1); ++k) {
            const auto& t = g.Ops[std::size_t(k)].Translation;
            const double phi = 2.0 * M_PI * (hh[0] * t[0] + hh[1] * t[1] + hh[2] * t[2]);
            re += std::cos(phi);
            im += std::sin(phi);
        }
        EXPECT_NEAR(Value(*one, 1, hh, 0.05f), one->Ph.Sym_Mult_Sq(1) * (re * re + im * im), 1e-4);
    }

    // An atom whose operator range is empty contributes nothing, not even derivatives.
    {
        const int np = refine_everything(*st);
        std::vector<float> d(std::size_t(np) + 1, 0.0f);
        st->At.In_Fin(3, 1) = 3;
        st->At.In_Fin(3, 2) = 2;
        const float without = Value(*st, 1, h, s2, d.data());
        auto ref = New_State();
        ASSERT_TRUE(Load_Case(*ref, Case_cufes2_i42d, 1));
        ref->Ph.Nat(1) = 2;
        EXPECT_FLOAT_EQ(without, Value(*ref, 1, h, s2));
        for (int c = 1; c <= 11; ++c) EXPECT_EQ(d[std::size_t(st->At.Atom_Code(3, c))], 0.0f);
        // A range of the first operator only is its own sum.
        st->At.In_Fin(3, 1) = st->At.In_Fin(3, 2) = 1;
        EXPECT_NE(Value(*st, 1, h, s2), without);
        st->At.In_Fin(3, 1) = st->At.In_Fin(3, 2) = 0;
        EXPECT_FLOAT_EQ(Value(*st, 1, h, s2), full);
        st->Ctl.MAXS = 0;
    }

    // The phase angle is written only when Fou is set or Rpa is -1, -4 or -5.
    st->Dyn.PHASEN(1, 1) = -9.0f;
    Value(*st, 1, h, s2);
    EXPECT_EQ(st->Dyn.PHASEN(1, 1), -9.0f);
    for (int rpa : {-1, -4, -5}) {
        st->Ctl.JCIL = rpa;
        st->Dyn.PHASEN(1, 1) = -9.0f;
        Value(*st, 1, h, s2);
        const float a = std::atan2(st->Dyn.BSFA(1, 1), st->Dyn.ASFA(1, 1));
        EXPECT_NEAR(st->Dyn.PHASEN(1, 1), a < 0 ? a + 6.2831855f : a, 1e-4f) << rpa;
    }
    st->Ctl.JCIL = 0;
    st->Pat.Fou(1) = 1;
    st->Dyn.PHASEN(1, 1) = -9.0f;
    Value(*st, 1, h, s2);
    EXPECT_GE(st->Dyn.PHASEN(1, 1), 0.0f);
    // A vanishing amplitude has phase 0.
    refine::Sfac_Crystal(*st, 1, 1, 1, st->Ph.Nsym(1), 0, 0, 1, h, s2, v, nullptr);
    EXPECT_EQ(st->Dyn.PHASEN(1, 1), 0.0f);

    // Counts and places beyond the stores are cut to them, never read past.
    {
        auto bad = New_State();
        ASSERT_TRUE(Load_Case(*bad, Case_cufes2_i42d, 1));
        float w = -1.0f;
        refine::Sfac_Crystal(*bad, 1, 9999, 1, 100000, 100000, 0, 1, h, s2, w, nullptr);
        EXPECT_TRUE(std::isfinite(w));
        refine::Sfac_Crystal(*bad, 1, 1, 1, bad->Ph.Nsym(1), 3, 100000, 1, h, s2, w, nullptr);
        EXPECT_EQ(w, 0.0f);
        refine::Sfac_Crystal(*bad, 1, 1, 1, bad->Ph.Nsym(1), 3, -5, 1, h, s2, w, nullptr);
        EXPECT_EQ(w, 0.0f);
        refine::Sfac_Crystal(*bad, 1, 1, 1, -2, 3, 0, 1, h, s2, w, nullptr);
        EXPECT_EQ(w, 0.0f);
        bad->PP.Atom_Scat(1, 1, 1) = 10000; // no such species: f = 1
        bad->PP.Atom_Scat(2, 1, 1) = 0;
        const float beyond = Value(*bad, 1, h, s2);
        bad->PP.Atom_Scat(1, 1, 1) = 0;
        EXPECT_FLOAT_EQ(beyond, Value(*bad, 1, h, s2));
    }

    // A user object whose code names no kind scatters with the factor 1, as an atom without species.
    st->At.Atom_Typ(1) = "XXXX";
    st->PP.Atom_Scat(1, 1, 1) = 0;
    const float plain = Value(*st, 1, h, s2);
    st->PP.Atom_Scat(1, 1, 1) = -1;
    EXPECT_FLOAT_EQ(Value(*st, 1, h, s2), plain);
}

TEST(SfacCrystal, ClearCycleFlags) {
    auto st = New_State();
    st->Ph.Sfac_Ready(1, 1) = 1;
    st->Ph.Sfac_Ready(2, 2) = 1;
    refine::Clear_Sfac_Cycle_Flags(*st);
    EXPECT_EQ(st->Ph.Sfac_Ready(1, 1), 0);
    EXPECT_EQ(st->Ph.Sfac_Ready(2, 2), 0);
}

} // namespace
