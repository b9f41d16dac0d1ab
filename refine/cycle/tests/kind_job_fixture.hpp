// The PbSO4 job of the constant-wavelength tests turned into a time-of-flight or energy-dispersive
// pattern: the first-wavelength reflections in order of increasing abscissa, an equal-step scale
// over their d range, the kind's items set, the background flat; calculated by the steps the cycle
// chooses for the pattern.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "cw_job_fixture.hpp"
#include "refine/cycle/pattern_steps.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/editor_services.hpp"

namespace kind_tests {

struct Kind_Job : cw_tests::CW_Job {
    int uni = 1;
    int pat = 1; // the pattern turned into the kind

    // uni 1 (time of flight) or 2 (energy dispersive), with profile npr.
    explicit Kind_Job(int uni_, int npr) : uni(uni_) { convert(npr); }

    // With joint set, pattern 2 becomes a copy of the constant-wavelength pattern 1 turned into the kind.
    Kind_Job(int uni_, int npr, bool joint) : uni(uni_) {
        if (joint) {
            clear_codes();
            profile_matching();
            EXPECT_TRUE(refine::Copy_Pattern(*st, 1));
            st->Ctl.Num_Patterns = 2;
            pat = 2;
        }
        convert(npr);
    }

    void convert(int npr) {
        const int n = pat;
        auto& s = *st;
        auto& D = s.Dyn;
        auto& P = s.Pat;
        auto& pp = s.PP.Prof_Par;
        clear_codes();
        profile_matching();
        cw_tests::CW_Job::reflections(); // the d-spacings of the listed reflections

        // The first-wavelength reflections of the constant-wavelength pattern, largest d first for energy, smallest first for TOF.
        struct R {
            std::int32_t code;
            int mult;
            float d, ff;
        };
        std::vector<R> r;
        for (int k = 1; k <= nref(); ++k)
            if (refine::Unpack_Reflection_Code(D.IREFS(k, 1)).w == 1 && D.REFS(k, 4, 1) > 1.2f)
                r.push_back({D.IREFS(k, 1), D.MLT(k, 1), D.REFS(k, 4, 1), D.FF(k, 1)});
        std::stable_sort(r.begin(), r.end(), [&](const R& a, const R& b) { return uni == 1 ? a.d < b.d : a.d > b.d; });
        const int nr = int(r.size());
        s.PP.Phase_Nref(1, n) = nr;
        for (int k = 1; k <= D.IREFS.extent(1); ++k) {
            D.SPEC_REF(k, n) = 0;
            D.IHKL(k, n) = 0;
        }
        for (int k = 1; k <= nr; ++k) {
            const R& e = r[std::size_t(k - 1)];
            D.IREFS(k, n) = e.code;
            D.MLT(k, n) = e.mult;
            D.FF(k, n) = e.ff;
            D.REFS(k, 3, n) = float(e.mult) * (uni == 1 ? e.d * e.d * e.d * e.d : e.d * e.d);
            D.REFS(k, 4, n) = e.d; // the d of the intensity factor, as the generation leaves it
        }
        const float dmin = r.front().d < r.back().d ? r.front().d : r.back().d;
        const float dmax = std::max(r.front().d, r.back().d);

        P.Uni(n) = uni;
        P.Npr_Patt(n) = npr;
        s.PP.Npr(1, n) = npr;
        P.Res(n) = 0;
        P.Nex(n) = 0;
        P.Back_Refined(n) = 0;
        P.Nba(n) = 2;
        for (int k = 1; k <= 12; ++k) P.Glb_Par(k, n) = 0.0f;
        for (int k = 2; k <= 97; ++k)
            if (k < 6 || k > 11) pp(1, k, n) = 0.0f;
        pp(1, 1, n) = 1.0f; // scale
        float lo, hi;
        if (uni == 1) {
            P.Glb_Par(1, n) = -4.0f;    // Zero
            P.Glb_Par(2, n) = 5000.0f;  // Dtt1
            P.Glb_Par(3, n) = -1.5f;    // Dtt2
            P.Glb_Par(9, n) = 1.9074f;  // 2 sin theta of a 145 degree bank
            P.Dtt1_Eff(n) = P.Glb_Par(2, n);
            P.Dtt2_Eff(n) = P.Glb_Par(3, n);
            lo = 5000.0f * dmin * 0.97f;
            hi = 5000.0f * dmax * 1.03f;
            pp(1, 4, n) = 40.0f;  // Sig-1
            pp(1, 5, n) = 20.0f;  // Sig-0
            pp(1, 47, n) = 2.0f;  // Gam-1
            pp(1, 48, n) = 1.0f;  // Gam-0
            pp(1, 14, n) = 0.05f; // alph0
            pp(1, 36, n) = 0.08f; // alph1
            pp(1, 35, n) = 0.02f; // beta0
            pp(1, 37, n) = 0.01f; // beta1
            if (npr == 13) {
                pp(1, 14, n) = 2.0f; // 1/(alph0 + alph1 lambda)
                pp(1, 36, n) = 6.0f;
                pp(1, 35, n) = 30.0f; // 1/beta0
                pp(1, 37, n) = 0.4f;  // kappa
            }
            if (npr == 10) {
                P.Glb_Par(4, n) = 3.0f;     // Zerot
                P.Glb_Par(5, n) = 4990.0f;  // Dtt1t
                P.Glb_Par(6, n) = 2.0f;     // Dtt2t
                P.Glb_Par(7, n) = 0.45f;    // x-cross
                P.Glb_Par(8, n) = 5.0f;     // Width
                pp(1, 14, n) = 20.0f;       // 1/alpha, epithermal
                pp(1, 36, n) = 2.0f;
                pp(1, 35, n) = 50.0f;       // 1/beta
                pp(1, 37, n) = 5.0f;
                pp(1, 60, n) = 25.0f;       // thermal
                pp(1, 62, n) = 1.0f;
                pp(1, 61, n) = 60.0f;
                pp(1, 63, n) = 2.0f;
            }
        } else {
            P.Glb_Par(1, n) = 0.05f;   // Zero
            P.Glb_Par(2, n) = 71.0f;   // Dtt1 = hc / (2 sin theta), 2 theta = 10 degrees
            P.Glb_Par(3, n) = 0.02f;   // Dtt2
            P.Glb_Par(9, n) = 0.1743f;
            lo = 71.0f / dmax * 0.97f;
            hi = 71.0f / dmin * 1.03f;
            pp(1, 3, n) = 0.0004f; // U
            pp(1, 4, n) = 0.003f;  // V
            pp(1, 5, n) = 0.02f;   // W
            pp(1, 15, n) = npr == 7 ? 0.004f : 0.01f; // X
            pp(1, 16, n) = 0.02f;  // Y
            pp(1, 17, n) = 0.3f;   // Shape1
        }
        const int np = npts();
        P.THMIN(n) = lo;
        P.THMAX(n) = hi;
        P.STEP(n) = (hi - lo) / float(np - 1);
        P.Const_Step(n) = 1;
        P.Wdt(n) = uni == 1 ? 8.0f : 10.0f;
        for (int i = 1; i <= np; ++i) {
            D.TXV(i, n) = lo + P.STEP(n) * float(i - 1);
            D.BK(i, n) = 30.0f;
            D.VAR(i, n) = 30.0f;
        }
        rw = {};
    }

    refine::Point_Loop_Steps steps() const { return refine::Pattern_Steps(*st, pat); }
    int nref_kind() const { return st->PP.Phase_Nref(1, pat); }

    void reflections_kind() {
        rw.size(st->Ctl.MAXS, nref_kind());
        const auto s = steps();
        for (int ir = 1; ir <= nref_kind(); ++ir) s.reflection(*st, rw, ir, pat, errG, errL);
    }

    // The reflections whose window (with the exponential tails) reaches x; every reflection when
    // all_reach is set, so that no window edge moves with a parameter.
    bool all_reach = false;
    std::pair<int, int> range_kind(float x) const {
        if (all_reach) return {1, nref_kind()};
        const auto& D = st->Dyn;
        const float wdt = st->Pat.Wdt(pat);
        int first = 0, last = -1;
        for (int k = 1; k <= nref_kind(); ++k) {
            float reach = wdt * D.REFS(k, 1, pat);
            if (uni == 1 && st->PP.Npr(1, pat) != 7) {
                const float a = D.REFS(k, 5, pat), b = D.REFS(k, 6, pat);
                reach = wdt * (D.REFS(k, 1, pat) + 1.3862944f / std::min(a, b));
            }
            if (std::fabs(x - rw.Peak_Pos(k)) <= reach) {
                if (first == 0) first = k;
                last = k;
            }
        }
        return {first, last};
    }

    void point_kind(int i) {
        const auto [first, last] = range_kind(st->Dyn.TXV(i, pat));
        pw.KR_First = first;
        pw.KR_Last = last;
        steps().profile(*st, rw, pw, i, pat, st->Dyn.TXV(i, pat));
    }

    std::vector<double> pattern_kind(const std::vector<int>& points) {
        reflections_kind();
        pw.reset(st->Ctl.MAXS);
        std::vector<double> y;
        for (int i : points) {
            point_kind(i);
            y.push_back(st->Dyn.YC(i, pat));
        }
        return y;
    }
};

} // namespace kind_tests
