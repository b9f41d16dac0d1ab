/*
 * Finds, for one pattern, which reflections reach each profile point, and packs the lowest and
 * highest of their numbers into one integer per point in D.KR. With several phases the reflections
 * are sorted first; each then gets a window around its peak, the window becomes a run of points,
 * and the runs are painted into first and last. Excluded points overwrite their entries with a
 * marker before the packing. The checks at the end use the packed values together with first and
 * last, so they depend on every earlier step. Problems go to the listing and to
 * Stop_Warning_Message.
 */
#include "refine/cycle/reflection_order.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "math/vector_matrix.hpp"
#include "refine/cycle/cycle_background.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/intensities/reflection_sort.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/point_position.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

void list_line(std::string_view text) { Tessera::write_record(Run_Unit::Listing, text); }

// Index of the point nearest to abscissa v (as the window ends are placed): direct with a constant
// step, by the position between the bracketing abscissae otherwise, so both agree on equal steps. Out of range values give indices outside 1..npts.
int point_index(const Engine_State& st, int n, int npts, float v) {
    const auto& P = st.Pat;
    if (P.Const_Step(n) == 1 && P.STEP(n) > 0.0f) {
        // Adding 1.5 makes the index one-based and rounds to the nearest point once int()
        // truncates: with THMIN 10, STEP 0.02 and v 10.044 the sum is 2.2 + 1.5 = 3.7, giving
        // point 3 at 10.04. The clamp has to precede the conversion, because converting a float
        // beyond the range of int is undefined.
        const float f = (v - P.THMIN(n)) / P.STEP(n) + 1.5f;
        return int(std::clamp(f, -1.0e9f, 1.0e9f));
    }
    const float* x = &st.Dyn.TXV(1, n);
    const double o = Variable_Step_Position(std::span<const float>(x, std::size_t(npts)), npts, v) + 0.5;
    return int(std::clamp(o, -1.0e9, 1.0e9));
}

std::string label_of(int uni) {
    switch (uni) {
    case 1: return " T.O.F. us";
    case 2: return "Energy Kev";
    case 3: return "  Q-value ";
    case 4: return "  S-value ";
    default: return "  2theta  ";
    }
}

} // namespace

void Order_Reflections(Engine_State& st, int n, int npts) {
    auto& D = st.Dyn;
    const auto& P = st.Pat;
    const int maxr = st.Dims.MaxREFLX, maxo = st.Dims.MaxOVERL;
    // KR is written for points 1..npts, so the count is held to its extent; a negative count
    // becomes an empty pattern.
    npts = std::clamp(npts, 0, D.KR.extent(1));
    int N = 0;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) N += st.PP.Phase_Nref(ph, n);
    const int nrefl_max = std::min(maxr - 1, D.REFS.extent(1));
    Write_Message_Ints(st.Msg, " Ordering reflections contributing to each point for pattern:", std::array{n});
    // A reflection numbered MaxREFLX or more cannot be packed into KR.
    if (N > nrefl_max || N < 0) {
        list_line(" => Too many reflections for pattern " + Tessera::fmt_I(n, 3) + ":" + Tessera::fmt_I(N, 8) +
                  " (at most" + Tessera::fmt_I(nrefl_max, 8) + ")");
        Stop_Warning_Message(st.Msg, " Too many reflections for the packed ranges (MaxREFLX)", 1);
    }
    // Reflection numbers are positions in this order, so the sort has to come before anything that
    // prints or stores a number.
    if (st.Ctl.NPHASE > 1) Sort_Reflections(st, n, maxr, 1000);

    // Points keep their one-based numbers, with entry 0 as padding. A first and last of 0 mean
    // that no reflection reaches the point.
    std::vector<int> first(std::size_t(npts) + 1, 0), last(std::size_t(npts) + 1, 0);

    if (P.Ls1(n) != 0) {
        bool kvec = false;
        for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) kvec = kvec || st.Ph.Nvk(ph) != 0;
        for (int i = 1; i <= N; ++i) {
            if ((i - 1) % 100 == 0)
                list_line(kvec ? " No.  Code    H   K   L  IVK   Phase      Hw           2THETA/TOF "
                               : " No.  Code    H   K   L  Phase      Hw           2THETA/TOF   ");
            const auto f = Unpack_Reflection_Code(D.IREFS(i, n));
            std::string s = Tessera::fmt_I(i, 4) + Tessera::fmt_I(f.w, 6) + Tessera::fmt_I(f.h, 4) +
                            Tessera::fmt_I(f.k, 4) + Tessera::fmt_I(f.l, 4);
            if (kvec) s += Tessera::fmt_I(D.IHKL(i, n), 5);
            s += Tessera::fmt_I(f.phase, 7) +
                 Tessera::write_format("(2F14.4)", {D.REFS(i, Refs::Fwhm, n), D.REFS(i, Refs::Position, n)})
                     .records.at(0);
            list_line(s);
        }
    }

    const float wdt = P.Wdt(n);
    const int uni = P.Uni(n);
    // Each reflection's range of points; then, point by point, the last and the first reflection whose
    // range holds it. Each is painted once: the ranges met in turn (descending for the last, ascending
    // for the first) fill only points not yet filled, found through a pointer to the next one left.
    std::vector<std::array<int, 2>> range(std::size_t(std::max(N, 0)) + 1, {1, 0});
    for (int r = 1; r <= N; ++r) {
        const auto f = Unpack_Reflection_Code(D.IREFS(r, n));
        const int ph = std::clamp(f.phase, 1, st.Dims.NPHT);
        const float H = D.REFS(r, Refs::Fwhm, n), pos = D.REFS(r, Refs::Position, n);
        // The window starts symmetric. Npr 11 takes its right side from HALFL, and with uni 1 both
        // sides are replaced, except for Npr 7, by ones widened with a term in 1/alpha on the left
        // and 1/beta on the right. A zero alpha or beta adds nothing, which also avoids the
        // division.
        float left = wdt * H, right = wdt * H;
        const int npr = st.PP.Npr(ph, n);
        if (npr == 11) right = wdt * D.HALFL(r, n);
        if (uni == 1 && npr != 7) {
            const float a = D.REFS(r, Refs::Tof_Alpha, n), b = D.REFS(r, Refs::Tof_Beta, n);
            left = wdt * (H + (a != 0.0f ? 1.3862944f / a : 0.0f));
            right = wdt * (H + (b != 0.0f ? 1.3862944f / b : 0.0f));
        }
        // The window is centred where the cycle puts the peak; Laue sets keep the stored position.
        const float c = uni >= 0 && uni <= 2 ? Peak_Position(st, n, ph, r) : pos;
        const float U = c - left, V = c + right;
        const int iU = point_index(st, n, npts, U), iV = point_index(st, n, npts, V);
        // A window wholly before the pattern has p2 below p1 and paints nothing. One wholly beyond
        // the end collapses to the single point npts.
        const int p1 = std::min(npts, std::max(iU, 1)), p2 = std::min(npts, iV);
        range[std::size_t(r)] = {p1, p2};
    }
    // next[p] equals p while point p is unfilled and otherwise leads to a later point. The extra
    // entry for npts + 1 is never filled, because p2 stops at npts, so every search has an end.
    std::vector<int> next(std::size_t(npts) + 2);
    const auto paint = [&](std::vector<int>& into, int r) {
        const auto [p1, p2] = range[std::size_t(r)];
        const auto left = [&](int p) { // the first point at or after p not yet filled
            // The first loop finds the free point; the second makes every entry on the way lead
            // straight to it, so later searches across a long filled run stay short.
            int q = p;
            while (next[std::size_t(q)] != q) q = next[std::size_t(q)];
            while (next[std::size_t(p)] != q) p = std::exchange(next[std::size_t(p)], q);
            return q;
        };
        for (int p = left(p1); p <= p2; p = left(p)) {
            into[std::size_t(p)] = r;
            next[std::size_t(p)] = p + 1;
        }
    };
    std::iota(next.begin(), next.end(), 0);
    // With reflection 1 on points 1 to 5 and reflection 2 on points 4 to 8, this pass gives last =
    // 2 at points 4 to 8 and last = 1 at points 1 to 3.
    for (int r = N; r >= 1; --r) paint(last, r);
    // The first pass has used up the free points, so they must all be freed again before the
    // second. In the same example that one gives first = 1 at points 1 to 5 and 2 at points 6 to
    // 8.
    std::iota(next.begin(), next.end(), 0);
    for (int r = 1; r <= N; ++r) paint(first, r);

    // Excluded points by the exact test low <= x <= high, as the reflections are tested.
    if (P.Nex(n) > 0)
        for (int p = 1; p <= npts; ++p)
            if (Point_Excluded(st, n, D.TXV(p, n))) {
                // A first of 0 with a last of 1 packs to exactly MaxREFLX, which no real range can
                // give, since its first is at least 1. Painting must be finished by now or it
                // would overwrite the marker.
                first[std::size_t(p)] = 0;
                last[std::size_t(p)] = 1;
            }

    // The first point reached by reflections: the range starts no lower than MaxOVERL reflections below
    // its last one (the reflections below it reach no point, so they need not be in its range).
    for (int p = 1; p <= npts; ++p)
        if (first[std::size_t(p)] >= 2) {
            // The range then holds at most MaxOVERL reflections: with MaxOVERL 100, a last of 250
            // gives a first of 151, and a last of 40 gives 1.
            first[std::size_t(p)] = std::max(1, last[std::size_t(p)] - maxo + 1);
            break;
        }

    bool any = false;
    for (int p = 1; p <= npts; ++p) {
        // Quotient and remainder by MaxREFLX give back last and first, so first must stay below
        // MaxREFLX. With MaxREFLX 1000, a range of 9 to 12 packs to 12009.
        const std::int32_t kr = std::int32_t(maxr) * last[std::size_t(p)] + first[std::size_t(p)];
        D.KR(p, n) = kr;
        any = any || (kr != 0 && kr != maxr);
    }

    if (P.Ls3(n) != 0) {
        const std::string lab = label_of(uni);
        if (P.Const_Step(n) == 1)
            list_line(Tessera::write_format("(A,F10.4,A,F10.4,A,F10.4,A)", {" Pattern from ", P.THMIN(n), " to ", P.THMAX(n),
                                                                          " in steps of ", P.STEP(n), lab})
                          .records.at(0));
        else
            list_line(Tessera::write_format("(A,F10.4,A,F10.4,A,A)", {"Pattern from ", P.THMIN(n), " to ", P.THMAX(n), " in", lab})
                          .records.at(0));
        list_line("   " + lab + "       Ytotal         Backg" + "         Ynet      Variance  K11  K21");
        // K11 and K21 are first and last, so an excluded point is listed with 0 and 1.
        for (int p = 1; p <= npts; ++p) {
            const float bk = Background_Point(st, p, n);
            list_line(Tessera::write_format("(F12.4,4F14.2,2I5)", {D.TXV(p, n), D.Y(p, n), bk, D.Y(p, n) - bk, D.VAR(p, n),
                                                                  first[std::size_t(p)], last[std::size_t(p)]})
                          .records.at(0));
        }
    }

    for (int p = 1; p <= npts; ++p) {
        if (D.KR(p, n) == maxr) continue;
        // This counts the numbers from first to last, including any reflection between them whose
        // own window misses the point.
        const int count = first[std::size_t(p)] == 0 ? 0 : last[std::size_t(p)] - first[std::size_t(p)] + 1;
        if (count > maxo) {
            Write_Message_Line(st.Msg, " Excessive peak overlap! (see *.OUT)");
            list_line(" => Excessive peak overlap for pattern " + Tessera::fmt_I(n, 3));
            list_line("    at the " + Tessera::fmt_I(p, 6) + "th step there are " + Tessera::fmt_I(count, 6) + " reflections");
            list_line(" => Solutions: ");
            list_line("    Decrease the value of *WDT* which is now " + Tessera::write_format("(F8.3)", {wdt}).records.at(0));
            list_line("    Perhaps the FWHM parameters give too broad peaks");
            list_line("    Change the starting values of FWHM parameters!");
            list_line("    The maximun allowed number of reflections contributing");
            list_line("    to a single point is: " + Tessera::fmt_I(maxo, 6));
            Stop_Warning_Message(st.Msg, " Excessive peak overlap", 1);
        }
    }
    if (!any) Stop_Warning_Message(st.Msg, " NO REFLECTIONS FOUND -> Check your input data", 1);

    if (uni == 0) {
        for (int p = 1; p <= npts; ++p) {
            const auto k = Decode_KR(D.KR(p, n), maxr);
            // Only the first point that is not excluded and has reflections is tested: the loop
            // skips up to it and breaks after it.
            if (k.excluded || k.first == 0 || k.last == 0) continue;
            if (D.REFS(k.first, Refs::Position, n) >= P.AsyLim(n) && st.PP.Prof_Code(1, Prof::Asy1, n) != 0) {
                list_line(" => Asymmetry parameters usage invalid !!");
                Write_Message_Line(st.Msg, " Asymmetry parameters usage invalid !! ... Check RLIM or diminish WDT!");
                Stop_Warning_Message(st.Msg, " Asymmetry parameters usage invalid !!", 1);
            }
            break;
        }
    }
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
        const auto& pp = st.PP.Prof_Par;
        // Both values being practically zero while Pref2 carries a nonzero code is the combination
        // rejected here.
        if (std::fabs(pp(ph, Prof::Pref1, n)) <= 1.0e-7f && std::fabs(pp(ph, Prof::Pref2, n)) <= 1.0e-7f &&
            st.PP.Prof_Code(ph, Prof::Pref2, n) != 0) {
            list_line(" => Preferred orientation usage invalid !!");
            Write_Message_Line(st.Msg, " Preferred orientation usage invalid !!");
            Stop_Warning_Message(st.Msg, " Preferred orientation usage invalid !!", 1);
        }
    }
}

} // namespace refine
