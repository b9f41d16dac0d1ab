// The anomalous-difference files: the .vgr difference plot of a resonant pattern against the
// reference, the non-resonant profile (the engine's profile step with the reference's structure
// factors), and the simulated anomalous-difference profile and graphics files.
#include "refine/output/anomalous_files.hpp"

#include <algorithm>
#include <cmath>

#include "math/fortran_format.hpp"
#include "math/random_source.hpp"
#include "math/trigonometry.hpp"
#include "pattern_text.hpp"
#include "refine/cycle/cw_steps.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/output/result_writers.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/output/eight_column.hpp"
#include "refine/output/prf_file.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using Tessera::fmt_F;
using Tessera::fmt_I;

// Degrees per radian: an angle in degrees is divided by it before std::tan, so 90 becomes about
// 1.5708.
constexpr float Rad = 57.29578f;

// Adds up the reflections of pattern p over the phases that are not excluded. The clamp keeps the
// total between 0 and the first extent of IREFS, so loops from 1 to the result stay inside the
// reflection arrays.
int reflection_total(const Engine_State& st, int p) {
    int R = 0;
    const int nph = std::min(int(st.Ctl.NPHASE), st.PP.Phase_Nref.extent(1));
    for (int ph = 1; ph <= nph; ++ph)
        if (st.Ph.Phase_Excluded(ph) == L_False) R += st.PP.Phase_Nref(ph, p);
    return std::clamp(R, 0, st.Dyn.IREFS.extent(1));
}

// A negative Nvk adds nothing: two phases in use with 2 and -1 give 2, not 1.
int vector_total_in_use(const Engine_State& st) {
    int V = 0;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph)
        if (st.Ph.Phase_Excluded(ph) == L_False) V += std::max(0, int(st.Ph.Nvk(ph)));
    return V;
}

// Day-month-year, then the time, taken from elements 2, 1, 0 and 4, 5, 6 of values; element 3 is
// passed over. The second 2 in fmt_I asks for at least two digits, so 7 is written "07".
std::string vgr_date(const Date_Time_Text& w) {
    const auto two = [](int v) { return fmt_I(v, 2, 2); };
    return "# " + two(w.values[2]) + "-" + two(w.values[1]) + "-" + fmt_I(w.values[0], 4, 4) + "  at " +
           two(w.values[4]) + ":" + two(w.values[5]) + ":" + two(w.values[6]);
}

// Head lines that do not depend on the data. vgr_lines puts them between the axis ranges and the
// number of patterns.
const char* const Vgr_Fixed[] = {
    "# X AND Y GRADUATIONS:   6  8  5  5",
    "# WRITE TEXT (X grad., Y grad. , Yneg. grad. , file_name):   1  1  1  1",
    "# GRID (X and Y):            0  0",
    "# FRAME FEATURES:           0.70    3    3    1    4    3",
    "# DRAW ERROR BARRS       :  N",
    "# MAIN TITLE COLOR       :  RGB(  0,  0,  0)",
    "# X LEGEND COLOR         :  RGB(  0,  0,  0)",
    "# Y LEGEND COLOR         :  RGB(  0,  0,  0)",
    "# X GRADUATIONS COLOR    :  RGB(  0,  0,  0)",
    "# Y GRADUATIONS COLOR    :  RGB(  0,  0,  0)",
    "# BACKGROUND SCREEN COLOR:  RGB(240,202,166)",
    "# BACKGROUND TEXT COLOR  :  RGB(255,  0,  0)",
    "# BACKGROUND PLOT COLOR  :  RGB(255,255,255)",
    "# PLOT FRAME COLOR       :  RGB(  0,  0,  0)",
};

// One curve block of a graphics file.
struct Vgr_Block {
    std::string label, title, size, color, style;
    // Not owned: the abscissas must outlive the call of vgr_lines and have at least as many
    // entries as y. The curves of one file all point to the same vector.
    const std::vector<float>* x;
    // A copy of the curve; its size is also the number of points written in the block's head.
    std::vector<float> y;
};

// The head and blocks of a graphics file, with the legend, axis texts and ranges of the caller.
std::vector<std::string> vgr_lines(const Date_Time_Text& when, const std::string& legend, const std::string& xlegend,
                                   float xmin, float xmax, float ymin, float ymax, const std::string& names,
                                   const std::vector<Vgr_Block>& blocks) {
    std::vector<std::string> out;
    // The file starts with an empty line, ahead of the creator line.
    out.emplace_back();
    out.push_back("# .VGR (Quintaro Graphics file) created by Corvalin:");
    out.push_back(vgr_date(when));
    out.push_back("#");
    out.push_back("# X SPACE:           1  0");
    out.push_back("# MAIN LEGEND TEXT:  " + legend);
    out.push_back("# X LEGEND TEXT   : " + xlegend);
    out.push_back("# Y LEGEND TEXT   : Dif-Intensity (a.u.)");
    // Both limits are written twice, followed by two ones; the Y line has the same shape.
    out.push_back("# XMIN XMAX: " + fmt_F(xmin, 14, 6) + fmt_F(xmax, 14, 6) + fmt_F(xmin, 14, 6) + fmt_F(xmax, 14, 6) +
                  fmt_I(1, 4) + fmt_I(1, 4));
    out.push_back("# YMIN YMAX: " + fmt_F(ymin, 14, 6) + fmt_F(ymax, 14, 6) + fmt_F(ymin, 14, 6) + fmt_F(ymax, 14, 6) +
                  fmt_I(1, 4) + fmt_I(1, 4));
    for (const char* l : Vgr_Fixed) out.emplace_back(l);
    // Counted from the blocks, so the head agrees with the curves that follow.
    out.push_back("# NUMBER OF PATTERNS:" + fmt_I(int(blocks.size()), 13) + std::string(10, ' '));
    const std::string rule = "#" + std::string(128, '-');
    out.push_back(rule);
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const Vgr_Block& b = blocks[k];
        out.push_back("# >>>>>>>> PATTERN #: " + fmt_I(int(k + 1), 6));
        out.push_back("#        FILE NAME  : " + b.label + names);
        out.push_back("#            TITLE  : " + b.title);
        out.push_back("#  NUMBER OF POINTS : " + fmt_I(int(b.y.size()), 10));
        out.push_back("#            MARKER : 4");
        out.push_back("#              SIZE : " + b.size);
        out.push_back("#          RGBCOLOR : " + b.color);
        out.push_back("#             STYLE : " + b.style);
        out.push_back("#         PEN WIDTH : 1");
        out.push_back("#        DATA: X Y  ");
        for (std::size_t j = 0; j < b.y.size(); ++j) out.push_back(fmt_F((*b.x)[j], 10, 6) + fmt_F(b.y[j], 14, 6));
        // The rule only separates blocks; after the last one comes the closing line instead.
        if (k + 1 < blocks.size()) out.push_back(rule);
    }
    out.push_back("# END OF FILE ");
    return out;
}

std::string pair_names(const Engine_State& st, int n, int r) {
    return Rtrim_Text(st.Pat.Dat_File(n).text) + " minus " + Rtrim_Text(st.Pat.Dat_File(r).text);
}

// Restores what the profile step writes (YC, VAR of the pattern, FF of its reflections, the count of
// refined parameters) however the calculation ends.
struct Profile_Scratch {
    // A reference, so the state must outlive this object; the destructor writes back through it.
    Engine_State& st;
    int n, npts, nref, maxs;
    std::vector<float> yc, var, ff;
    // Takes the copies at construction, so it has to be built before the first change to FF, YC,
    // VAR or MAXS. Points and refl must lie within the arrays, as both loops index from 1 to them.
    Profile_Scratch(Engine_State& s, int pattern, int points, int refl)
        : st(s), n(pattern), npts(points), nref(refl), maxs(s.Ctl.MAXS) {
        for (int i = 1; i <= npts; ++i) {
            yc.push_back(st.Dyn.YC(i, n));
            var.push_back(st.Dyn.VAR(i, n));
        }
        for (int k = 1; k <= nref; ++k) ff.push_back(st.Dyn.FF(k, n));
    }
    // Runs on a normal return and when an exception unwinds the caller, so the engine gets its own
    // profile and structure factors back in both cases.
    ~Profile_Scratch() {
        for (int i = 1; i <= npts; ++i) {
            st.Dyn.YC(i, n) = yc[std::size_t(i - 1)];
            st.Dyn.VAR(i, n) = var[std::size_t(i - 1)];
        }
        for (int k = 1; k <= nref; ++k) st.Dyn.FF(k, n) = ff[std::size_t(k - 1)];
        st.Ctl.MAXS = maxs;
    }
};

} // namespace

// Linear interpolation of the points (X, Y) at xmin + (j-1)*step. X must ascend and step must not
// be negative. Y is input and result: it is replaced by ngrid values, all 0 when there is no
// point. With X = 0, 1, 2 and Y = 0, 10, 30, the grid value at 1.5 is 10 + 0.5*20 = 20.
void Interpolate_To_Grid(int m, std::span<const float> X, std::vector<float>& Y, float xmin, float step, int ngrid) {
    std::vector<float> out(static_cast<std::size_t>(std::max(ngrid, 0)), 0.0f);
    // Never more points than both arrays hold, whatever the caller passes.
    m = std::min<int>(m, int(std::min(X.size(), Y.size())));
    if (m >= 1) {
        // k is the 1-based left end of the current interval. It only moves forward, because the
        // grid ascends, so one pass over X serves the whole grid. It stops at m-1, which keeps
        // X[k] a valid right end.
        int k = 1;
        for (int j = 1; j <= ngrid; ++j) {
            // Formed from the index rather than by repeated addition, so rounding errors do not
            // pile up along the grid.
            const float x = float(j - 1) * step + xmin;
            while (k < m - 1 && x > X[std::size_t(k)]) ++k;
            float v;
            if (m == 1 || x < X[std::size_t(k - 1)]) {
                // Left of the first point, or with a single point, the value is held constant
                // instead of extrapolated.
                v = Y[std::size_t(k - 1)];
            } else if (x <= X[std::size_t(k)]) {
                const float x0 = X[std::size_t(k - 1)], x1 = X[std::size_t(k)];
                const float y0 = Y[std::size_t(k - 1)], y1 = Y[std::size_t(k)];
                // Two points with the same abscissa would divide by zero; the left value is taken
                // then.
                v = x1 != x0 ? y0 + (x - x0) * (y1 - y0) / (x1 - x0) : y0;
            } else {
                // Past the last point the last value is held. This also catches a final grid
                // position that rounding pushes slightly beyond the end.
                v = Y[std::size_t(m - 1)];
            }
            out[std::size_t(j - 1)] = v;
        }
    }
    // Only now is Y replaced, since the loop reads the old values up to its last step.
    Y = std::move(out);
}

// For each reflection of n, the 1-based index of a reflection of r with the same code, or 0 when
// the search finds none. It relies on both lists having nearly the same order, because each search
// starts close to the previous match.
std::vector<int> Nonresonant_Correspondence(const Engine_State& st, int n, int r) {
    const int Rn = reflection_total(st, n), Rr = reflection_total(st, r);
    std::vector<int> match(std::size_t(Rn), 0);
    int s = 1;
    for (int k = 1; k <= Rn; ++k) {
        const std::int32_t code = st.Dyn.IREFS(k, n);
        for (int j = s; j <= Rr; ++j)
            if (st.Dyn.IREFS(j, r) == code) {
                match[std::size_t(k - 1)] = j;
                // Stepping back five places allows for small changes of order. After a match at 20
                // the next search starts at 15, so a code that sits at 14 is not found and keeps
                // 0. A reflection without a match leaves s where it was.
                s = std::max(1, j - 5);
                break;
            }
    }
    return match;
}

// Profile of n with the structure factors of r: FF is overwritten for a while, the cycle's profile
// step is run point by point, and its YC is collected. The state is changed during the call and
// restored on return. The result has one value per point, all 0 when Uni is not 0.
std::vector<float> Calc_Nonresonant_Profile(Engine_State& st, int n, int r) {
    const auto& P = st.Pat;
    const int npts = std::clamp(int(P.NPTS(n)), 0, st.Dyn.TXV.extent(1));
    std::vector<float> out(static_cast<std::size_t>(npts), 0.0f);
    if (P.Uni(n) != 0) {
        Write_Message_Line(st.Msg, " => Non-resonant profile of pattern " + std::to_string(n) +
                                       ": only constant-wavelength patterns are recomputed");
        return out;
    }
    const std::vector<int> match = Nonresonant_Correspondence(st, n, r);
    const int Rn = int(match.size());

    // Positions and tangents of the reflections of n, as the profile step reads them.
    Reflection_Work rw;
    rw.size(0, Rn);
    const auto& pp = st.PP.Prof_Par;
    for (int k = 1; k <= Rn; ++k) {
        // The phase number comes out of the packed reflection code and is clamped to the extent of
        // the profile parameters, because it is used as an index.
        const int ph = std::clamp(Unpack_Reflection_Code(st.Dyn.IREFS(k, n)).phase, 1, pp.extent(1));
        const float p = st.Dyn.REFS(k, Refs::Position, n);
        // Positions are 2theta in degrees: p = 60 gives tth = 1.0472 and th = 0.5236 radians.
        const float tth = p / Rad, th = 0.5f * tth;
        rw.Peak_Pos(k) = Cw_Peak_Position(st, n, ph, p, tth);
        rw.Tan_Theta(k) = std::tan(th);
        // The tangent has its pole at 90 degrees, so a huge finite number stands in for it there.
        rw.Tan_2Theta(k) = std::fabs(p - 90.0f) < 1.0E-5f ? 1.0E37f : std::tan(tth);
    }

    // Must come before the loop below, which overwrites FF; everything the profile step writes
    // after this point is undone when keep goes out of scope.
    Profile_Scratch keep(st, n, npts, Rn);
    for (int k = 1; k <= Rn; ++k) {
        const int m = match[std::size_t(k - 1)];
        // A reflection without a partner in r gets 0, not its own resonant value.
        st.Dyn.FF(k, n) = m > 0 ? st.Dyn.FF(m, r) : 0.0f;
    }
    st.Ctl.MAXS = 0; // values only: no derivatives, no normal equations
    Point_Work pw;
    pw.reset(0);
    const int maxr = st.Dims.MaxREFLX;
    for (int i = 1; i <= npts; ++i) {
        // KR packs the first and last contributing reflection as first + maxr*last. With maxr =
        // 1000, 12010 means reflections 10 to 12. A value equal to maxr leaves both at 0.
        const int c = st.Dyn.KR(i, n);
        int first = 0, last = 0;
        if (c != maxr && maxr > 0) {
            first = c % maxr;
            last = (c / maxr) % maxr;
        }
        // An incomplete or reversed range, or one beyond Rn, counts as no reflections; rw was
        // sized for Rn reflections.
        if (first == 0 || last == 0 || last < first || last > Rn) {
            first = 0;
            last = 0;
        }
        pw.KR_First = first;
        pw.KR_Last = last;
        Profile_Normal_Matrix_CW(st, rw, pw, i, n, st.Dyn.TXV(i, n));
        // Read straight after the step, since keep puts the old YC back on return. A point without
        // reflections gets 0 whatever the step left there.
        out[std::size_t(i - 1)] = first > 0 ? st.Dyn.YC(i, n) : 0.0f;
    }
    return out;
}

// Both patterns are corrected, brought to one scale through their summed calculated intensities,
// and interpolated to a common grid in 2sin(theta)/lambda, where they can be subtracted point by
// point. A refusal gives no lines and puts the reason in *problem when given.
std::vector<std::string> Vgr_Difference_Lines(const Engine_State& st, int n, int r, const Date_Time_Text& when,
                                              std::string* problem) {
    const auto& P = st.Pat;
    const auto& D = st.Dyn;
    struct Corrected {
        std::vector<float> q, yo, yc;
        // Sum of the corrected calculated intensities, in double because many floats are added;
        // the scale between the patterns comes from it.
        double S = 0;
    };
    const auto corrected = [&](int p) {
        Corrected c;
        const int npts = std::clamp(int(P.NPTS(p)), 0, D.TXV.extent(1));
        const float rp = P.Rpolarz(p), lam = P.Lambda1_2(1, p);
        for (int i = 1; i <= npts; ++i) {
            // Half of 2theta, after the pattern's zero is taken off.
            const float theta = (D.TXV(i, p) - Pattern_Zero(P, p)) / 2.0f;
            const float co = TSML_Maths::Cos_Deg(theta), s = TSML_Maths::Sin_Deg(theta);
            c.q.push_back(2.0f * s / lam);
            // cos(2theta) from sin(theta), used in the polarization term.
            const float c2 = 1.0f - 2.0f * s * s;
            const float den = co * s * s;
            float yo = 0.0f, yc = 0.0f;
            // At theta = 0 the divisor vanishes. The point stays in the list with zero
            // intensities, so that q, yo and yc keep the same length.
            if (den != 0.0f) {
                const float lp = 0.5f * ((1.0f - rp) + rp * c2 * c2) / den;
                // The background is taken off the observed counts only; YC is used as it stands.
                yo = (D.Y(i, p) - Background_Point(st, i, p)) / lp;
                yc = D.YC(i, p) / lp;
            }
            c.yo.push_back(yo);
            c.yc.push_back(yc);
            c.S += yc;
        }
        return c;
    };
    Corrected cn = corrected(n), cr = corrected(r);
    const int ngrid = int(std::max(cn.q.size(), cr.q.size()));
    const auto refuse = [&](const std::string& why) {
        if (problem) *problem = why;
        return std::vector<std::string>();
    };
    // Two points in each pattern also ensure that ngrid - 1, the divisor of the step, is at least
    // 1.
    if (cn.q.size() < 2 || cr.q.size() < 2) return refuse("fewer than two points in a pattern");
    if (!(cn.S != 0.0)) return refuse("no calculated intensity in pattern " + std::to_string(n));
    if (!(cr.S != 0.0)) return refuse("no calculated intensity in pattern " + std::to_string(r) + " (ratio 0)");
    // Brings n to the scale of r: sums of 500 for n and 1000 for r give 2, and both curves of n
    // are doubled.
    const float ratio = float(cr.S / cn.S);
    for (auto& v : cn.yo) v *= ratio;
    for (auto& v : cn.yc) v *= ratio;
    // The overlap of the two ranges; the first and last q are its limits because the points ascend
    // in angle.
    const float qmin = std::max(cn.q.front(), cr.q.front()), qmax = std::min(cn.q.back(), cr.q.back());
    if (!(qmax > qmin)) return refuse("the two patterns share no range of 2sin(theta)/lambda");
    const float step = (qmax - qmin) / float(ngrid - 1);
    std::vector<float> x(static_cast<std::size_t>(ngrid));
    for (int j = 1; j <= ngrid; ++j) x[std::size_t(j - 1)] = float(j - 1) * step + qmin;
    // From here on element j of all four curves belongs to the same x[j]. The q arrays are left
    // alone, so each serves two calls.
    Interpolate_To_Grid(int(cn.q.size()), cn.q, cn.yo, qmin, step, ngrid);
    Interpolate_To_Grid(int(cr.q.size()), cr.q, cr.yo, qmin, step, ngrid);
    Interpolate_To_Grid(int(cn.q.size()), cn.q, cn.yc, qmin, step, ngrid);
    Interpolate_To_Grid(int(cr.q.size()), cr.q, cr.yc, qmin, step, ngrid);

    std::vector<float> dobs(static_cast<std::size_t>(ngrid)), dcal(static_cast<std::size_t>(ngrid)), e(static_cast<std::size_t>(ngrid));
    float dmin = 0, ymax = 0;
    for (std::size_t j = 0; j < static_cast<std::size_t>(ngrid); ++j) {
        dobs[j] = cn.yo[j] - cr.yo[j];
        dcal[j] = cn.yc[j] - cr.yc[j];
        dmin = j == 0 ? dobs[j] : std::min(dmin, dobs[j]);
        ymax = j == 0 ? dobs[j] : std::max(ymax, dobs[j]);
    }
    // Moves the difference curve away from the other two. With dmin = -10 the shift is -12, and a
    // point with observed 3 and calculated 1 is drawn at -10.
    const float shift = 1.2f * dmin;
    float ymin = 0;
    for (std::size_t j = 0; j < static_cast<std::size_t>(ngrid); ++j) {
        e[j] = shift + dobs[j] - dcal[j];
        ymin = j == 0 ? (dobs[j] - dcal[j]) + shift : std::min(ymin, (dobs[j] - dcal[j]) + shift);
    }
    const std::vector<Vgr_Block> blocks{
        {" Observed: ", " Delta{Yobs(res)-Yobs(nres)} ", "1.0", "RGB(  0,  0,255)", "0", &x, dobs},
        {" Calculated: ", " Delta{Ycal(res)-Ycal(nres)}", "0.0", "RGB(  0,  0,  0) ", "1", &x, dcal},
        {" Difference: ", " Difference {Delta(obs)-Delta(cal)}", "0.0", "RGB(255,  0,  0) ", "1", &x, e},
    };
    return vgr_lines(when, Rtrim_Text(st.Ctl.TITLE.text), "SinTheta/Lambda (1/Angtr.)", qmin, qmax, ymin, ymax,
                     pair_names(st, n, r), blocks);
}

// Builds both files from four curves on the scale where the highest net observed count is 100:
// observed Dv, calculated B, non-resonant A and its simulated counts C. Both stay empty, with the
// reason in *problem, when no count rises above the background.
Anomalous_Pattern_Files Anomalous_Pattern_Lines(Engine_State& st, int n, int r, const Date_Time_Text& when,
                                                std::string* problem) {
    const auto& P = st.Pat;
    const auto& D = st.Dyn;
    Anomalous_Pattern_Files files;
    const int npts = std::clamp(int(P.NPTS(n)), 0, D.TXV.extent(1));
    std::vector<float> bk(static_cast<std::size_t>(npts)), Dv(static_cast<std::size_t>(npts)), B(static_cast<std::size_t>(npts)), C(static_cast<std::size_t>(npts));
    float top = 0.0f;
    for (int i = 1; i <= npts; ++i) {
        bk[std::size_t(i - 1)] = Background_Point(st, i, n);
        const float v = D.Y(i, n) - bk[std::size_t(i - 1)];
        top = i == 1 ? v : std::max(top, v);
    }
    // Written as a negation so that a top that is not a number is refused too; f below divides by
    // it.
    if (npts < 1 || !(top > 0.0f)) {
        if (problem) *problem = "no observed count above the background in pattern " + std::to_string(n);
        return files;
    }
    // A highest net count of 250 gives f = 0.4, so a net count of 50 is drawn at 20.
    const float f = 100.0f / top;
    for (int i = 1; i <= npts; ++i) {
        Dv[std::size_t(i - 1)] = (D.Y(i, n) - bk[std::size_t(i - 1)]) * f;
        B[std::size_t(i - 1)] = D.YC(i, n) * f;
    }
    // Still in counts, not yet multiplied by f: the Poisson draw below needs the count scale.
    std::vector<float> A = Calc_Nonresonant_Profile(st, n, r);
    // Draws of their own, from the run's seed: the run's stream continues afterwards as it stood.
    const std::vector<int> stream = TSML_Random::Get_Random_Seed();
    Set_Random_Seed(st.Rec.Random_Seed.Value);
    for (int i = 1; i <= npts; ++i) {
        const std::size_t k = std::size_t(i - 1);
        // The draw is made on profile plus background, as a measured count would be, and the
        // background is removed afterwards. With A = 90, bk = 10, a draw of 104 and f = 0.4, C is
        // 37.6. This must precede the scaling of A in the next step.
        C[k] = (float(pattern_text::poisson_count(A[k] + bk[k])) - bk[k]) * f;
        A[k] *= f;
    }
    // Without this, later random numbers of the run would depend on whether these files were
    // written.
    TSML_Random::Put_Random_Seed(stream);

    // The profile file: the eight-column layout with the anomalous differences.
    Eight_Column_Content c;
    c.title_line = "Anomalous-Difference patterns for : " + Title_Without_Comm(st);
    c.cw_corrections = true;
    c.width = 7;
    c.decimals = 3;
    c.zero = P.Glb_Par(Glb::Zero, n);
    c.reflection_count = reflection_total(st, n);
    c.vector_total = vector_total_in_use(st);
    for (std::size_t k = 0; k < static_cast<std::size_t>(npts); ++k) {
        // "Observed" here is the measured pattern minus the simulated non-resonant one, and
        // "calculated" the difference of the two profiles.
        c.obs.push_back(Dv[k] - C[k]);
        c.calc.push_back(B[k] - A[k]);
    }
    files.prf = Eight_Column_Lines(st, n, c);

    float dmin = 0, ymax = 0, ymin = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(npts); ++k) {
        const float o = Dv[k] - C[k];
        dmin = k == 0 ? o : std::min(dmin, o);
        ymax = k == 0 ? o : std::max(ymax, o);
    }
    const float offset = 1.2f * dmin;
    std::vector<float> x(static_cast<std::size_t>(npts)), last(static_cast<std::size_t>(npts));
    for (std::size_t k = 0; k < static_cast<std::size_t>(npts); ++k) {
        const float o = Dv[k] - C[k], cal = B[k] - A[k];
        ymin = k == 0 ? (o - cal) + offset : std::min(ymin, (o - cal) + offset);
        x[k] = D.TXV(int(k) + 1, n);
        last[k] = offset + B[k] - A[k];
    }
    const std::vector<Vgr_Block> blocks{
        {" Observed: ", " Yobs(res) ", "1.5", "RGB(  0,  0,255)", "0", &x, Dv},
        {" Observed: ", " Ycal(res) ", "0.0", "RGB(  0,  0,255)", "1", &x, B},
        {" Observed: ", " Ycal(non-res) ", "0.0", "RGB(  255,  0,0)", "1", &x, A},
        {" Calculated: ", "  Ycal(res)-Ycal(non-res)", "0.0", "RGB(  0,  0,  0) ", "1", &x, last},
    };
    files.vgr = vgr_lines(when, Rtrim_Text(st.Ctl.TITLE.text), "2Theta (degrees)", P.THMIN(n), P.THMAX(n), ymin, ymax,
                          pair_names(st, n, r), blocks);
    return files;
}

std::string Anomalous_File_Stem(const Engine_State& st, int n, int r) { return pattern_text::anomalous_stem(st, n, r); }

// The two point counts are not used; the lengths come from NPTS in the state.
void Write_Vgr_Difference(Engine_State& st, int p, int r, int, int) {
    Run_Clock clock;
    std::string problem;
    const auto lines = Vgr_Difference_Lines(st, p, r, Write_Date_Time(clock), &problem);
    if (lines.empty()) {
        Write_Message_Line(st.Msg, " => Anomalous difference file not written: " + problem);
        return;
    }
    pattern_text::write_file(st, pattern_text::anomalous_stem(st, p, r) + ".vgr", lines);
}

void Write_Anomalous_Patterns(Engine_State& st, int p, int r, int, int) {
    Run_Clock clock;
    std::string problem;
    const auto files = Anomalous_Pattern_Lines(st, p, r, Write_Date_Time(clock), &problem);
    // An empty profile part stands for a refusal of the pair, so neither file is written.
    if (files.prf.empty()) {
        Write_Message_Line(st.Msg, " => Anomalous difference files not written: " + problem);
        return;
    }
    const std::string stem = pattern_text::anomalous_stem(st, p, r);
    pattern_text::write_file(st, stem + ".prf", files.prf);
    pattern_text::write_file(st, stem + ".vgr", files.vgr);
}

} // namespace refine
