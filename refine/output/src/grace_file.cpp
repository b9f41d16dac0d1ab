// The Grace project file; the fixed lines come from grace_lines.inc in the order of the file, the
// numbers through the Fortran formatter.
#include "refine/output/grace_file.hpp"

#include <algorithm>
#include <cmath>

#include "grace_lines.inc"
#include "math/fortran_format.hpp"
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
namespace G = grace_lines;

// Rounding a non-finite or oversized value to an integer has no defined result, so the former
// gives 0 and the latter is clamped first. Halves go away from zero: 2.5 gives 3.
long long nint(float v) { return std::isfinite(v) ? std::llround(std::clamp(v, -9.0e18f, 9.0e18f)) : 0; }

// A major tick spacing doubled while the range holds ten or more of it.
long long tick_spacing(long long start, float range) {
    // The ratio is rounded before the test, so 9.5 already counts as ten. A start of 100 over a
    // range of 5000 gives the ratios 50, 25, 13 and 6, and so a spacing of 800. A non-finite range
    // leaves the start value.
    long long s = start;
    for (int k = 0; k < 62 && nint(range / float(s)) >= 10; ++k) s *= 2;
    return s;
}

// Copies count entries from position from. A caller that gives from must give count as well, since
// the default count is the full length and would run past the end.
template <std::size_t N> void append(std::vector<std::string>& out, const std::array<std::string_view, N>& a,
                                     std::size_t from = 0, std::size_t count = N) {
    for (std::size_t i = from; i < from + count; ++i) out.emplace_back(a[i]);
}

} // namespace

std::string Grace_File_Name(const Engine_State& st, int n) { return pattern_text::pattern_stem(st, n) + ".agr"; }

std::vector<std::string> Grace_File_Lines(const Engine_State& st, int n, int R, float ymax, int npts,
                                          const Date_Time_Text& when) {
    const auto& P = st.Pat;
    const auto& D = st.Dyn;
    std::vector<std::string> out;
    const int N = std::min(npts, D.TXV.extent(1));
    // An empty result means that there are no points; Write_Grace_File relies on it to report this
    // instead of writing a file.
    if (N < 1) return out;
    R = std::clamp(R, 0, D.IREFS.extent(1));
    const int nex = std::clamp(int(P.Nex(n)), 0, P.LowT.extent(1));
    // Both ends of a region belong to it. The points of the three curves and the reflection marks
    // go through this same test.
    const auto excluded = [&](float x) {
        for (int j = 1; j <= nex; ++j)
            if (P.LowT(j, n) <= x && x <= P.HighT(j, n)) return true;
        return false;
    };

    // One sixteenth of the maximum, cut to a whole number, is the vertical step between the mark
    // rows of successive phases.
    const long long q16 = static_cast<long long>(std::clamp(ymax * 0.0625f, -9.0e18f, 9.0e18f));
    std::vector<float> diff(static_cast<std::size_t>(N));
    float ymin = 0.0f;
    for (int i = 1; i <= N; ++i) {
        const float x = D.TXV(i, n);
        // Excluded points get no difference, so they cannot pull down ymin, which sets the lower
        // edge of the plot.
        const float d = excluded(x) ? 0.0f : D.Y(i, n) - D.YC(i, n);
        // The difference curve is moved down by a quarter of the maximum to lie below the
        // profiles: ymax = 1000 and a difference of 30 give -220.
        diff[std::size_t(i - 1)] = d - 0.25f * ymax;
        ymin = i == 1 ? diff[0] : std::min(ymin, diff[std::size_t(i - 1)]);
    }

    const bool tof = P.Uni(n) == 1;
    const int xdec = tof ? 3 : 5;
    // These defaults serve a maximum of a million or more. Below that, each power of ten adds a
    // decimal, up to four, and lowers the first tick spacing tenfold, down to 100.
    int ydec = 0;
    long long ystart = 1000000;
    if (ymax < 1000.0f) ydec = 4, ystart = 100;
    else if (ymax < 10000.0f) ydec = 3, ystart = 1000;
    else if (ymax < 100000.0f) ydec = 2, ystart = 10000;
    else if (ymax < 1000000.0f) ydec = 1, ystart = 100000;
    const long long xspacing = tof ? tick_spacing(500, D.TXV(N, n) - D.TXV(1, n)) : 10;
    const long long yspacing = tick_spacing(ystart, ymax - ymin);

    append(out, G::Grace_Preamble);
    out.push_back("@timestamp def  \"" + Rtrim_Text(when.text) + "\" ");
    append(out, G::Grace_Regions);
    append(out, G::Grace_Graph_Head);
    out.push_back("@    world xmin " + fmt_F(D.TXV(1, n), 14, 5));
    out.push_back("@    world xmax " + fmt_F(D.TXV(N, n), 14, 5));
    out.push_back("@    world ymin " + fmt_F(ymin, 14, 2));
    out.push_back("@    world ymax " + fmt_F(ymax, 14, 2));
    append(out, G::Grace_Graph_View);
    out.push_back("@    title \" " + Title_Without_Comm(st) + " \" ");
    append(out, G::Grace_Title_Tail);

    // Grace_Axes holds the 51 x-axis rows followed by the 51 y-axis rows. The row numbers count
    // from the start of each block, so a line added to the table means changing these constants
    // too.
    constexpr std::size_t axis = 51, label_row = 7, tick_row = 15;
    for (std::size_t r = 0; r < axis; ++r) {
        if (r == label_row)
            out.push_back(P.Uni(n) == 0 ? "@    xaxis  label \"2Theta (degrees)\""
                          : tof         ? "@    xaxis  label \"T.O.F.(micro-seconds)\""
                                        : "@    xaxis  label \"Energy(KeV)\"  ");
        else if (r == tick_row)
            out.push_back("@    xaxis  tick major" + fmt_I(xspacing, 8));
        else
            out.emplace_back(G::Grace_Axes[r]);
    }
    // Only the tick row is replaced for the y axis; its label is the fixed text of the table.
    for (std::size_t r = 0; r < axis; ++r)
        out.push_back(r == tick_row ? "@    yaxis  tick major" + fmt_I(yspacing, 8) : std::string(G::Grace_Axes[axis + r]));
    append(out, G::Grace_Legend_Frame);
    append(out, G::Grace_Set_Styles);

    const auto point = [&](float x, float y) {
        std::string l;
        l.reserve(24);
        Tessera::append_F(l, x, 12, xdec);
        Tessera::append_F(l, y, 12, ydec);
        return l;
    };
    // Sets 0, 1 and 2 are the observed, calculated and difference curves, in the order the style
    // block above refers to by number.
    for (int set = 0; set < 3; ++set) {
        out.push_back("@target G0.S" + std::to_string(set));
        out.push_back("@type xy");
        for (int i = 1; i <= N; ++i) {
            const float x = D.TXV(i, n);
            if (excluded(x)) continue;
            const float y = set == 0 ? D.Y(i, n) : set == 1 ? D.YC(i, n) : diff[std::size_t(i - 1)];
            out.push_back(point(x, y));
        }
    }
    out.push_back("@target G0.S3");
    out.push_back("@type xy");
    for (int k = 1; k <= R; ++k) {
        const int phase = Unpack_Reflection_Code(D.IREFS(k, n)).phase;
        const float p = Peak_Position(st, n, phase, k);
        if (excluded(p)) continue;
        // Phase 1 is marked at height 0 and later phases below it: with ymax = 1600 the step is
        // 100, so phase 3 is drawn at -200.
        out.push_back(fmt_F(p, 12, xdec) + fmt_I(q16 * (1 - phase), 10));
    }
    return out;
}

// Takes the time once and passes it in, so the line builder reads no clock. A negative maximum is
// raised to 0 before it is used for offsets and ranges.
void Write_Grace_File(Engine_State& st, int p) {
    Run_Clock clock;
    const Date_Time_Text when = Write_Date_Time(clock);
    const auto lines = Grace_File_Lines(st, p, st.Pat.Pattern_Nref_All(p), std::max(0.0f, st.Pat.Ymax_Calc(p)),
                                        st.Pat.NPTS(p), when);
    if (lines.empty()) {
        Write_Message_Line(st.Msg, " => Grace file of pattern " + std::to_string(p) + " not written: the pattern has no points");
        return;
    }
    pattern_text::write_file(st, Grace_File_Name(st, p), lines);
}

} // namespace refine
