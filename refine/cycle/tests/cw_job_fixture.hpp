// The PbSO4 job of X, Y, sigma points set up as a run would be (control file read, Setup_Run), then
// calculated by the constant-wavelength steps point by point: every reflection once, then each
// point over the reflections whose window can reach it. The tests change items and codes between
// calculations as a refinement would.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reflections/axial_divergence.hpp"

#include "file_text.hpp"
#include "../../setup/tests/setup_fixture.hpp"
#include "math/findfmt.hpp"
#include "refine/cycle/cw_steps.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/setup/setup_run.hpp"

namespace cw_tests {

namespace fs = std::filesystem;

inline std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Multipliers other than 1 and of either sign, in turn, for parameter p of a derivative check.
inline float Test_Mult(std::size_t p) { return p % 3 == 0 ? 1.0f : (p % 3 == 1 ? -0.5f : 2.0f); }

struct CW_Job : setup_tests::Setup_Run_Dir {
    refine::Reflection_Work rw;
    refine::Point_Work pw;
    int errG = 0, errL = 0;

    // edits: pairs of texts of the control file, each replaced once before it is read.
    explicit CW_Job(const std::vector<std::pair<std::string, std::string>>& edits = {}) {
        fs::copy_file(std::string(TESSERA_SOURCE_DIR) + "/refine/data/tests/data/pbso4_xy.dat",
                      dir.file("pbso4_xy.dat"));
        std::string pcr = Slurp(std::string(TESSERA_SOURCE_DIR) + "/refine/console/tests/data/pbso4_xy.pcr");
        EXPECT_TRUE(Test_Support::Replace_First(pcr, edits).empty());
        refine::Line_Source src = refine::Line_Source::From_Text(pcr, "pbso4_xy.pcr");
        st = refine::Make_Engine_State(setup_tests::Small_Dims());
        st->Msg = cap.iface();
        refine::Job_Code(st->Pat) = "pbso4_xy";
        refine::Read_Control_File(*st, src);
        EXPECT_EQ(TSML_Text_Tools::FindFMT_Status.Err_Code, 0);
        EXPECT_EQ(stop_of([&] { refine::Setup_Run(*st, cx); }), "");
    }

    int nref() const { return st->PP.Phase_Nref(1, 1); }
    int npts() const { return st->Pat.NPTS(1); }

    // Every code of the run cleared: the tests give their own parameter numbers.
    // Every multiplier is set to 1, as a codeword 10 p + 1 gives it; a test may set another.
    void clear_codes() {
        auto& s = *st;
        for (int k = 1; k <= s.PP.Prof_Code.upper(2); ++k) s.PP.Prof_Code(1, k, 1) = 0, s.PP.Prof_Mult(1, k, 1) = 1.0f;
        for (int k = 1; k <= s.Pat.Glb_Code.upper(1); ++k) s.Pat.Glb_Code(k, 1) = 0, s.Pat.Glb_Mult(k, 1) = 1.0f;
        for (int a = 1; a <= s.At.Atom_Code.upper(1); ++a)
            for (int c = 1; c <= s.At.Atom_Code.upper(2); ++c) s.At.Atom_Code(a, c) = 0, s.At.Atom_Mult(a, c) = 1.0f;
        s.Ctl.MAXS = 0;
    }

    // Profile matching keeps FF: a fixed intensity per reflection, whatever the structure-factor kernel.
    void profile_matching() {
        st->Ph.Jbt(1) = 2;
        for (int k = 1; k <= nref(); ++k) st->Dyn.FF(k, 1) = 50.0f + 40.0f * float(k % 7);
    }

    // The reflection step for every reflection of the pattern.
    void reflections() {
        const int npar = st->Ctl.MAXS;
        rw.size(npar, nref());
        for (int ir = 1; ir <= nref(); ++ir) refine::Calc_Reflections_CW(*st, rw, ir, 1, errG, errL);
    }

    // The first and last reflection whose window (Wdt FWHMs) reaches x; 0, -1 for none.
    std::pair<int, int> range_at(float x) const {
        const float wdt = st->Pat.Wdt(1);
        int first = 0, last = -1;
        for (int k = 1; k <= nref(); ++k) {
            const float reach = wdt * std::max(st->Dyn.REFS(k, 1, 1), st->Dyn.HALFL(k, 1)) + 1.0f;
            if (std::fabs(x - rw.Peak_Pos(k)) <= reach) {
                if (first == 0) first = k;
                last = k;
            }
        }
        return {first, last};
    }

    // The profile step at point i (after reflections()); the point's YC and DERIV stay.
    void point(int i) {
        const auto [first, last] = range_at(st->Dyn.TXV(i, 1));
        pw.KR_First = first;
        pw.KR_Last = last;
        refine::Profile_Normal_Matrix_CW(*st, rw, pw, i, 1, st->Dyn.TXV(i, 1));
    }

    // Which peaks reach point i and which of them are asymmetric, as a number: the value jumps where
    // it changes (a window edge or the asymmetry limit crossed), so differences across it are no slope.
    std::uint64_t reach_signature(int i) const {
        const auto& D = st->Dyn;
        const float x = D.TXV(i, 1), w2 = st->Pat.Wdt(1) * st->Pat.Wdt(1);
        std::uint64_t h = 1469598103934665603ull;
        const auto [first, last] = range_at(x);
        for (int k = std::max(first, 1); k <= last; ++k) {
            const float delta = x - rw.Peak_Pos(k);
            const float Hs = st->PP.Npr(1, 1) == 11 && delta > 0.0f ? D.HALFL(k, 1) : D.REFS(k, 1, 1);
            const bool in = !((delta / Hs) * (delta / Hs) > w2);
            const bool asym = D.REFS(k, 2, 1) <= st->Pat.AsyLim(1);
            h = (h ^ std::uint64_t(k * 4 + int(in) * 2 + int(asym))) * 1099511628211ull;
            // The axial-divergence sum changes its quadrature rule with the divergence range: a jump.
            const int npr = st->PP.Npr(1, 1);
            if (asym && (npr == 7 || npr == 12)) {
                const float S_L = D.SL_I(k, 1) + st->PP.Prof_Par(1, 41, 1), D_L = D.DL_I(k, 1) + st->PP.Prof_Par(1, 42, 1);
                float v[6];
                TSML_Peak_Shapes::Asym_Axial_PseudoVoigt(0.5f, D.REFS(k, 1, 1), S_L, D_L, rw.Peak_Pos(k), rw.Peak_Pos(k), v[0],
                                                         v[1], v[2], v[3], v[4], v[5], true, false);
                h = (h ^ std::uint64_t(TSML_Peak_Shapes::Asym_Cache.Rule_Points)) * 1099511628211ull;
            }
        }
        return h;
    }

    // YC at the given points after a full reflection pass, with the points' reach signatures.
    std::vector<double> pattern(const std::vector<int>& points, std::vector<std::uint64_t>* sig = nullptr) {
        reflections();
        pw.reset(st->Ctl.MAXS);
        std::vector<double> y;
        if (sig) sig->clear();
        for (int i : points) {
            point(i);
            y.push_back(st->Dyn.YC(i, 1));
            if (sig) sig->push_back(reach_signature(i));
        }
        return y;
    }

    // The points between two angles, every step-th.
    std::vector<int> points_between(float lo, float hi, int step = 1) const {
        std::vector<int> p;
        for (int i = 1; i <= npts(); i += step)
            if (st->Dyn.TXV(i, 1) >= lo && st->Dyn.TXV(i, 1) <= hi) p.push_back(i);
        return p;
    }
};

} // namespace cw_tests
