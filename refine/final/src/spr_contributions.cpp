// The profile contributions file (.spr) of a pattern: the points nearest to the peaks of the last
// profile-matching phase, each with the normalised share of every overlapping reflection of that phase.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "math/file_names.hpp"
#include "math/units.hpp"
#include "math/vector_matrix.hpp"
#include "refine/controlfile/spr_file.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/cycle/peak_profile.hpp"
#include "refine/cycle/reflection_shape.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/run_context.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

float Background_Point(const Engine_State& st, int i, int n);

namespace {

// Degrees in one radian.
constexpr float Rad = 57.29578f;

} // namespace

// Works in two passes, because the header holds the number of points and the last reflection
// number: the points are collected first, then the header is written, and then one line per point
// with the contributions computed afresh.
void Write_Spr_Contributions(Engine_State& st, int p, int npts) {
    const auto& D = st.Dyn;
    const auto& P = st.Pat;
    const int maxr = st.Dims.MaxREFLX;
    const int uni = P.Uni(p);
    std::string name = P.Spr_File(p).trimmed();
    if (name.empty()) name = Job_Code(P).trimmed();
    const std::string file = Spr_File_Name(name);
    int unit = 0;
    TSML_Text_Tools::Get_Free_Unit(unit);
    if (Tessera::open_unit(unit, file, Tessera::Unit_Action::Write) != 0) {
        Write_Message_Line(st.Msg, " => Error opening the profile contributions file: " + file);
        return;
    }
    const int nph = st.Ctl.NPHASE;
    int nref = 0;
    for (int q = 1; q <= nph; ++q) nref += st.PP.Phase_Nref(q, p);
    // The sum over the phases and the caller's npts are both capped by the size of the arrays they
    // index.
    nref = std::min(nref, D.IREFS.extent(1));
    npts = std::min(npts, D.TXV.extent(1));

    auto pp = [&](int ph, int slot) { return st.PP.Prof_Par(ph, slot, p); };
    auto corrected = [&](int ph, int k) { return Peak_Position(st, p, ph, k); };

    // Point list and the running number of each reflection among the first-wavelength reflections of its phase.
    std::vector<int> points;
    // Indexed by the position in the pattern's reflection list, counting from 1. A zero marks an
    // entry that has no running number.
    std::vector<int> running(std::size_t(nref + 1), 0);
    int sel = 0;
    std::vector<float> tx(std::size_t(std::max(npts, 0)));
    for (int i = 1; i <= npts; ++i) tx[std::size_t(i - 1)] = D.TXV(i, p);
    for (int m = 1; m <= nph; ++m) {
        if (st.Ph.Jbt(m) != 2) continue;
        sel = m;
        int run = 0;
        for (int k = 1; k <= nref; ++k) {
            const auto c = Unpack_Reflection_Code(D.IREFS(k, p));
            if (c.phase != m || c.w != 1) continue;
            // The number is given before the range and exclusion tests, so a reflection whose peak
            // yields no point still counts and the numbering has no gaps.
            running[std::size_t(k)] = ++run;
            const float T = corrected(m, k);
            if (T > P.THMAX(p) || T < P.THMIN(p)) continue; // below the range as above it: no point
            bool excluded = false;
            for (int e = 1; e <= std::min(P.Nex(p), P.LowT.extent(1)); ++e)
                if (P.LowT(e, p) <= T && T <= P.HighT(e, p)) excluded = true;
            if (excluded) continue;
            int j = 0;
            if (P.Const_Step(p) == 1 && P.STEP(p) > 0.0f)
                j = int((T - P.THMIN(p)) / P.STEP(p) + 1.5f);
            else
                j = TSML_Maths::Bracket_Index(std::span<const float>(tx), T);
            if (j < 1 || j > npts) continue;
            // Close peaks can share their nearest point, which is then listed once: the search
            // goes back over larger numbers and drops j if it meets the same one.
            auto it = points.rbegin();
            while (it != points.rend() && *it > j) ++it;
            if (it != points.rend() && *it == j) continue;
            points.push_back(j);
        }
    }

    // The header count and the loop that writes the lines both rest on npoi and must change
    // together.
    const int npoi = int(points.size()) - 1;
    auto unpack_kr = [&](int i, int& r1, int& r2) {
        // KR holds the first and last reflection of a point's range in one integer, r1 + maxr *
        // r2. With maxr = 1000, the value 12007 unpacks to 7 and 12. Both numbers have to stay
        // below maxr.
        const int kr = D.KR(i, p);
        r1 = kr % maxr;
        r2 = (kr / maxr) % maxr;
    };
    // Neff counts in the numbering of the point lines (the phase's first-wavelength reflections), as the
    // reader compares it with their reflection numbers: the last such reflection of the last listed
    // point's range, not that range's end in the pattern's list, which also holds the second wavelength
    // and the other phases.
    int neff = 0;
    if (npoi >= 1) {
        int r1 = 0, r2 = 0;
        unpack_kr(points[std::size_t(npoi - 1)], r1, r2);
        for (int k = std::min(r2, nref); k >= 1 && neff == 0; --k) neff = running[std::size_t(k)];
    }
    Write_Spr_Header(unit, npoi, neff, uni);
    // For other values of Uni the file consists of the header alone.
    if (uni != 0 && uni != 1) {
        Tessera::close_unit(unit);
        return;
    }

    // The work space is sized and the numerical profile loaded once, ahead of the loop, and then
    // reused for each reflection.
    Profile_Work w;
    w.size(st.Dims.NPHT, st.Dims.NPATT);
    w.Num_Profile.load(st.Rec);
    bool warned = false;
    for (int n = 1; n <= npoi; ++n) {
        const int i = points[std::size_t(n - 1)];
        const float bg = Background_Point(st, i, p);
        const float d = D.Y(i, p) - bg; // the net count as it is, below zero too
        int r1 = 0, r2 = 0;
        unpack_kr(i, r1, r2);
        Spr_Line l;
        l.n = n;
        l.i = i;
        int first_k = 0, last_k = 0;
        double S = 0.0;
        // The range is clipped to the reflections in use, since the unpacked limits can be 0 or
        // lie beyond nref.
        for (int k = std::max(1, r1); k <= std::min(r2, nref); ++k) {
            const auto c = Unpack_Reflection_Code(D.IREFS(k, p));
            // With Uni 0 only first-wavelength reflections count, which are the ones that hold a
            // running number.
            if (c.phase != sel || (uni == 0 && c.w != 1)) continue;
            if (first_k == 0) {
                first_k = k;
                l.nref1 = running[std::size_t(k)];
            }
            last_k = k;
            const int npr = st.PP.Npr(sel, p);
            const float T = corrected(sel, k), H = D.REFS(k, Refs::Fwhm, p),
                        bragg = D.REFS(k, Refs::Position, p);
            // The contribution starts at zero and is appended even when no profile can be
            // computed, so that the place in the list still identifies the reflection.
            float g = 0.0f;
            Peak_Profile_State ps;
            float mm = 0.0f;
            if (uni == 1 && npr != 9 && npr != 10 && npr != 13) {
                // The message is given once per file, not for each point and reflection.
                if (!warned)
                    Write_Message_Line(st.Msg, " => Profile contributions: the time-of-flight profile function " +
                                              std::to_string(npr) + " gives no contribution");
                warned = true;
            } else if (H > 0.0f && Prepare_Reflection_Shape(st, sel, p, k, bragg, H, ps, w, mm)) {
                const float Dx = D.TXV(i, p) - T;
                ps.Asym_On = uni == 0 && bragg <= P.AsyLim(p);
                ps.Peak_Pos = T;
                ps.Delta = Dx;
                ps.Point_Pos = D.TXV(i, p);
                float A = 1.0f;
                if (ps.Asym_On) {
                    float fa = 0.0f, fb = 0.0f;
                    Exp_Gauss_Terms(Dx / H, fa, fb);
                    // Half the position angle in radians: a bragg of 60 degrees gives 0.5236.
                    const float th = bragg / (2.0f * Rad);
                    A = 1.0f - (pp(sel, Prof::Asy1) * fa + pp(sel, Prof::Asy2) * fb) / std::tan(th) -
                        (pp(sel, Prof::Asy3) * fa + pp(sel, Prof::Asy4) * fb) / std::tan(2.0f * th);
                    // A correction that is not positive, or is NaN, is replaced by a small
                    // positive factor, so the asymmetry cannot turn a contribution negative.
                    if (!(A > 0.0f)) A = 1.0e-4f;
                }
                // The profile receives the squared distance from the peak in units of the width H.
                const float omega = Profile_Value(w, ps, p, npr, Dx * Dx / (H * H), T, st.Msg);
                g = omega * (uni == 0 ? A : 1.0f) * D.REFS(k, Refs::Intensity, p) * D.CORR(k, p);
                // An infinite or undefined value would spoil the whole sum of the point, so it
                // counts as zero.
                if (!std::isfinite(g)) g = 0.0f;
            }
            l.contrib.push_back(g);
            // The scale factor and FF enter only the sum S; the listed contributions are stored
            // without them.
            S += double(pp(sel, Prof::Scale)) * g * D.FF(k, p);
        }
        // The last number follows from the first and the count, as the contributions are stored
        // without gaps: first number 5 with three contributions gives 7.
        l.nref2 = l.nref1 + int(l.contrib.size()) - 1;
        const float t1 = first_k ? D.REFS(first_k, Refs::Position, p) : 0.0f,
                    t2 = last_k ? D.REFS(last_k, Refs::Position, p) : 0.0f;
        // The two layouts differ in the first and third value. With Uni 0 or several phases the
        // line starts with S, the sum for the selected phase alone, and has the net count third;
        // otherwise the net count comes first and the stored calculated value YC third.
        if (uni == 0 || nph > 1) {
            const float v[7] = {float(S), D.VAR(i, p), d, bg, D.TXV(i, p), t1, t2};
            std::copy(v, v + 7, l.v);
        } else {
            const float v[7] = {d, D.VAR(i, p), D.YC(i, p), bg, D.TXV(i, p), t1, t2};
            std::copy(v, v + 7, l.v);
        }
        Write_Spr_Line(unit, l);
    }
    Tessera::close_unit(unit);
}

} // namespace refine
