// The .pl1 and .pl2 plot files in their three layouts; fixed fields through the Fortran formatter.
#include "refine/output/plot_files.hpp"

#include <algorithm>
#include <cmath>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/vector_matrix.hpp"
#include "pattern_text.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/output/result_writers.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using Tessera::fmt_F;
using Tessera::fmt_I;

// Truncation toward zero, kept inside the range of the integer fields (a background minimum of 1.0E20
// from a pattern without points must not overflow).
long long itrunc(double v) {
    // A NaN compares unequal to itself and gives 0 here; std::clamp would hand it on unchanged,
    // and converting it to an integer is undefined.
    if (!(v == v)) return 0;
    return static_cast<long long>(std::clamp(v, -9.0e18, 9.0e18));
}

// A free-format real: seven significant digits, fixed or exponent form as its magnitude asks.
std::string free_real(float v) { return Tessera::trim_both(Tessera::fmt_G(v, 15, 7)); }

// One blank goes before each value, so a line starts with a blank and neighbouring numbers cannot
// run together.
std::string free_line(std::initializer_list<float> v) {
    std::string s;
    for (float x : v) s += " " + free_real(x);
    return s;
}

// Both ends of a region belong to it. The caller has already limited nex to the extent of LowT, so
// the loop does no bound check of its own.
bool excluded(const Pattern_Store& P, int n, int nex, float x) {
    for (int j = 1; j <= nex; ++j)
        if (P.LowT(j, n) <= x && x <= P.HighT(j, n)) return true;
    return false;
}

// The tick line shared by the Integer and Real layouts: position, level, indices in brackets and
// the IHKL entry. The two layouts differ only in how they work out the level they pass in.
std::string tick_tail(const Engine_State& st, int r, int n, long long level) {
    const auto c = Unpack_Reflection_Code(st.Dyn.IREFS(r, n));
    return fmt_F(Peak_Position(st, n, c.phase, r), 14, 4) + fmt_I(level, 8) + " (" + fmt_I(c.h, 3) + fmt_I(c.k, 3) +
           fmt_I(c.l, 3) + ") " + fmt_I(st.Dyn.IHKL(r, n), 3);
}

} // namespace

// Builds the lines of both files in memory and leaves the state unchanged. A caller must test
// written before using the lines, since the Free layout can return without making any.
Plot_File_Pair Plot_File_Lines(const Engine_State& st, int n, Plot_Layout layout, int reflection_count,
                               float bkg_min, float y_max) {
    const auto& P = st.Pat;
    const auto& D = st.Dyn;
    // The three counts are limited to the array extents, so the 1-based loops below stay inside
    // the arrays even when a stored count is negative or too large.
    const int npts = std::clamp(int(P.NPTS(n)), 0, D.TXV.extent(1));
    const int R = std::clamp(reflection_count, 0, D.IREFS.extent(1));
    const int nex = std::clamp(int(P.Nex(n)), 0, P.LowT.extent(1));
    Plot_File_Pair out;

    if (layout == Plot_Layout::Free) {
        // Returns with written still unset, which Write_Plot_Files turns into a message instead of
        // two empty files.
        if (y_max - bkg_min <= 0.0f) return out;
        // Working copies, because the points of excluded regions are set to zero below and the
        // state is const. They count from 0 while the state arrays count from 1, hence the i - 1.
        std::vector<float> y(static_cast<std::size_t>(npts)), yc(static_cast<std::size_t>(npts));
        for (int i = 1; i <= npts; ++i) {
            y[std::size_t(i - 1)] = D.Y(i, n);
            yc[std::size_t(i - 1)] = D.YC(i, n);
        }
        // With no points the span gets a null pointer, so that element 1 of the column is not
        // addressed.
        const std::span<const float> x(npts > 0 ? &D.TXV(1, n) : nullptr, std::size_t(npts));
        for (int j = 1; j <= nex; ++j) {
            long long b = 0, c = 0;
            // On a constant step the nearest point follows by arithmetic: with THMIN 10, STEP 0.5
            // and LowT 12 the sum is 4 + 1.5 = 5.5, truncated to point 5, which lies at 12.0.
            // Otherwise the abscissas are searched.
            if (P.Const_Step(n) == 1) {
                b = itrunc((P.LowT(j, n) - P.THMIN(n)) / P.STEP(n) + 1.5f);
                c = itrunc((P.HighT(j, n) - P.THMIN(n)) / P.STEP(n) + 1.5f);
            } else if (npts > 0) {
                b = TSML_Maths::Bracket_Index(x, npts, P.LowT(j, n));
                c = TSML_Maths::Bracket_Index(x, npts, P.HighT(j, n));
            }
            // The upper bound is at least 1 because std::clamp needs ordered limits; with no
            // points the test i <= npts keeps the loop below from running.
            b = std::clamp<long long>(b, 1, std::max(npts, 1));
            c = std::clamp<long long>(c, 1, std::max(npts, 1));
            for (long long i = b; i <= c && i <= npts; ++i) y[std::size_t(i - 1)] = yc[std::size_t(i - 1)] = 0.0f;
        }
        const float step = P.STEP(n);
        for (int i = 1; i <= npts; ++i) {
            const float xi = D.TXV(i, n), yo = y[std::size_t(i - 1)], ycal = yc[std::size_t(i - 1)];
            out.pl1.push_back(free_line({xi, yo, ycal, yo - ycal}));
            // Region edges are matched to points by whole tenths: 12.34 becomes 123. A matching
            // point is followed by a row of zeros placed one step outside the region.
            const long long t = itrunc(10.0f * xi);
            for (int j = 1; j <= nex; ++j) {
                if (itrunc(10.0f * (P.LowT(j, n) - step)) == t)
                    out.pl1.push_back(free_line({P.LowT(j, n) - step, 0.0f, 0.0f, 0.0f}));
                else if (itrunc(10.0f * P.HighT(j, n)) == t)
                    out.pl1.push_back(free_line({P.HighT(j, n) + step, 0.0f, 0.0f, 0.0f}));
            }
        }
        for (int r = 1; r <= R; ++r) {
            // The comparison is strict and in tenths. For a region from 20 to 21, a reflection at
            // 20.5 (205) is dropped, while one at 20.05 (200) shares the tenth of the edge and
            // stays.
            const long long tp = itrunc(10.0f * D.REFS(r, Refs::Position, n));
            bool skip = false;
            for (int j = 1; j <= nex && !skip; ++j)
                skip = itrunc(10.0f * P.LowT(j, n)) < tp && tp < itrunc(10.0f * P.HighT(j, n));
            if (skip) continue;
            const int phase = Unpack_Reflection_Code(D.IREFS(r, n)).phase;
            // The tick height falls by one per phase: 9 for phase 1, 8 for phase 2.
            out.pl2.push_back(free_line({Peak_Position(st, n, phase, r), float(10 - phase), 0.8f}));
        }
        out.written = true;
        return out;
    }

    if (layout == Plot_Layout::Integer) {
        // Offsets that move the difference and background curves down. For y_max 1600, oD is 400
        // and T is 100, so a point in an excluded region shows -400 in the difference column.
        const long long oB = itrunc(0.25f * bkg_min), oD = itrunc(0.25f * y_max), T = itrunc(0.0625f * y_max);
        for (int i = 1; i <= npts; ++i) {
            const float x = D.TXV(i, n);
            const long long d = excluded(P, n, nex, x) ? 0 : itrunc(D.Y(i, n) - D.YC(i, n));
            out.pl1.push_back(fmt_F(x, 14, 4) + " " + fmt_I(itrunc(D.Y(i, n)), 8) + " " + fmt_I(itrunc(D.YC(i, n)), 8) +
                              " " + fmt_I(d - oD, 8) + " " + fmt_I(itrunc(D.BK(i, n)) - oB, 8));
        }
        for (int r = 1; r <= R; ++r) {
            const int phase = Unpack_Reflection_Code(D.IREFS(r, n)).phase;
            // Phase 1 gets level 0, phase 2 gets -T and phase 3 gets -2T.
            out.pl2.push_back(tick_tail(st, r, n, T - phase * T));
        }
    } else {
        // T is negative and keeps its fraction here; the level is truncated after the product. For
        // y_max 1000, phase 3 lands at -125, where the Integer layout, with T cut to 62, gives
        // -124.
        const float oB = 0.25f * bkg_min, oD = 0.25f * y_max, T = -0.0625f * y_max;
        for (int i = 1; i <= npts; ++i) {
            const float x = D.TXV(i, n);
            const float d = excluded(P, n, nex, x) ? 0.0f : D.Y(i, n) - D.YC(i, n);
            std::string l;
            // Five fields of 14 characters make 70.
            l.reserve(70);
            for (float v : {x, D.Y(i, n), D.YC(i, n), d - oD, D.BK(i, n) - oB}) Tessera::append_F(l, v, 14, 4);
            out.pl1.push_back(std::move(l));
        }
        for (int r = 1; r <= R; ++r) {
            const int phase = Unpack_Reflection_Code(D.IREFS(r, n)).phase;
            out.pl2.push_back(tick_tail(st, r, n, itrunc(float(phase - 1) * T)));
        }
    }
    out.written = true;
    return out;
}

void Write_Plot_Files(const Engine_State& st, int n, Plot_Layout layout, int reflection_count, float bkg_min,
                      float y_max) {
    const Plot_File_Pair f = Plot_File_Lines(st, n, layout, reflection_count, bkg_min, y_max);
    if (!f.written) {
        Write_Message_Line(st.Msg, " => Plot files of pattern " + std::to_string(n) +
                                       " not written: the largest count does not exceed the smallest background");
        return;
    }
    // The .pl1 file is written first; if the .pl2 file then fails, write_file stops the run and
    // the .pl1 file stays.
    const std::string stem = pattern_text::pattern_stem(st, n);
    pattern_text::write_file(st, stem + ".pl1", f.pl1);
    pattern_text::write_file(st, stem + ".pl2", f.pl2);
}

// This and the next two functions write both files of the pattern under the same names and differ
// only in the layout, so a later call replaces the files of an earlier one.
void Write_Pl1_Profile(Engine_State& st, int p) {
    Write_Plot_Files(st, p, Plot_Layout::Free, st.Pat.Pattern_Nref_All(p), st.Pat.Ymin_Calc(p), st.Pat.Ymax_Calc(p));
}
void Write_Pl2_Ticks(Engine_State& st, int p) {
    Write_Plot_Files(st, p, Plot_Layout::Integer, st.Pat.Pattern_Nref_All(p), st.Pat.Ymin_Calc(p), st.Pat.Ymax_Calc(p));
}
void Write_Pl2_Ticks_Scaled(Engine_State& st, int p) {
    Write_Plot_Files(st, p, Plot_Layout::Real, st.Pat.Pattern_Nref_All(p), st.Pat.Ymin_Calc(p), st.Pat.Ymax_Calc(p));
}

} // namespace refine
