/*
 * Gathers, for one diffraction pattern at a time, the sums that measure how well the calculated
 * profile fits the observed one, and turns them into agreement indicators that are stored and
 * listed. Two sets run in parallel throughout: all non-excluded points, and those with a Bragg
 * contribution. Calc_Scor reads the profile arrays and stores the sums and R-factors in the
 * engine's pattern arrays. Durbin_Watson_Stats then derives the expected values and chi-square
 * from them, and Rietveld_R_Factors prints both, so the three have to run in that order. A
 * Set_View of pointers lets the same code serve either set.
 */
#include "refine/cycle/pattern_agreement.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "math/covariance_scale.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/cycle/parallel_chunks.hpp"
#include "refine/cycle/point_loop.hpp"
#include "refine/cycle/reflection_order.hpp"

namespace refine {

// The background of point i (the cycle's background reader).
float Background_Point(const Engine_State& st, int i, int n);

namespace {

// Rpa_Unit receives lines only in a full listing with JCIL at least 1; the other two units carry
// the readable text.
constexpr int Out_Unit = 7, Sum_Unit = 8, Rpa_Unit = 2;

// a / b, and 0 where b is 0 or the quotient does not come out finite: no indicator is ever inf or NaN.
float Safe_Ratio(float a, float b) {
    // Only an exact zero is caught here. A tiny divisor can still overflow, as 1e30 / 1e-20 does
    // in single precision, and the finite test below turns that into 0 too.
    if (b == 0.0f) return 0.0f;
    const float q = a / b;
    return std::isfinite(q) ? q : 0.0f;
}
// A NaN fails the first comparison, so it gives 0 just as negative and infinite arguments do.
float Safe_Sqrt(float x) { return x > 0.0f && std::isfinite(x) ? std::sqrt(x) : 0.0f; }

// One format may produce several records; they are written in order, each as its own line.
void Put(int unit, std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    for (const auto& rec : Tessera::write_format(format, values).records) Tessera::write_record(unit, rec);
}
void Put_Text(int unit, std::string_view text) { Tessera::write_record(unit, text); }
// Keeps the first record alone, as a string, for text that goes to more than one destination; a
// format used here should therefore fit on one line.
std::string Line(std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    auto r = Tessera::write_format(format, values);
    return r.records.empty() ? std::string() : r.records.front();
}

// The sums of one set of points, in the order the indicators are formed from them.
struct Point_Sums {
    // Single-precision sums depend on the order of addition in their last digits, which is why
    // points must be added in sequence. dev and inv_yc are raw sums; Store_Set applies their
    // factors of 2 and 1/6.
    float ydif = 0, residual = 0, ycal = 0, yobs = 0, wyobs2 = 0, ynet = 0, wynet2 = 0, dev = 0, inv_yc = 0;
    // The caller passes f = yo - yc, ynt = yo less background, w = 1/variance and t, the point's
    // deviance term.
    void add(float yo, float yc, float f, float ynt, float w, float t) {
        dev += t;
        // A calculated value near zero is left out of this sum, since its reciprocal would swamp
        // the rest or overflow.
        if (std::fabs(yc) > 1.0e-10f) inv_yc += 1.0f / yc;
        ydif += std::fabs(f);
        residual += f * f * w;
        yobs += yo;
        wyobs2 += yo * yo * w;
        ynet += ynt;
        ycal += yc;
        wynet2 += ynt * ynt * w;
    }
    // Must cover each field of the struct: a sum added above but forgotten here would stay 0 for
    // the Bragg set.
    Point_Sums minus(const Point_Sums& o) const {
        Point_Sums r;
        r.ydif = ydif - o.ydif;
        r.residual = residual - o.residual;
        r.ycal = ycal - o.ycal;
        r.yobs = yobs - o.yobs;
        r.wyobs2 = wyobs2 - o.wyobs2;
        r.ynet = ynet - o.ynet;
        r.wynet2 = wynet2 - o.wynet2;
        r.dev = dev - o.dev;
        r.inv_yc = inv_yc - o.inv_yc;
        return r;
    }
};

// The fields of one set of Pattern_Agreement for pattern n (set 0: all points, 1: Bragg points).
struct Set_View {
    // The pointers lead straight into the engine's arrays, so writing through a view changes the
    // stored pattern. The two counts are copies taken when the view is made, and a later change to
    // the arrays does not reach them.
    float *SumYdif, *Residual, *SumYcal, *SumYobs, *SumwYobsSQ, *SumYnet, *SumwYnetSQ;
    float *cRp, *Rp, *Rwp, *cRwp, *Deviance, *Dev_Norm, *DW_Stat;
    float *NPC, *Rexp, *Chi2, *Dev_Star, *DW_Exp, *Nsig_GoF;
    int npts, nbad;
};

// The lists are matched to Set_View's fields by position. Nearly all are float pointers, so two
// swapped entries would compile and silently store one indicator under another's name; keep both
// lists in the declared order.
Set_View View(Engine_State& st, int n, int set) {
    auto& P = st.Pat;
    if (set == 0)
        return {&P.SumYdif(n), &P.Residual(n), &P.SumYcal(n), &P.SumYobs(n), &P.SumwYobsSQ(n), &P.SumYnet(n),
                &P.SumwYnetSQ(n), &P.cRp(n), &P.Rp(n), &P.Rwp(n), &P.cRwp(n), &P.Deviance(n), &P.Dev_Norm(n),
                &P.DW_Stat(n), &P.NPC(n), &P.Rexp(n), &P.Chi2(n), &P.Dev_Star(n), &P.DW_Exp(n), &P.Nsig_GoF(n),
                P.Npts_Used(n), P.Npts_Bad_Var(n)};
    return {&P.SumYdif_B(n), &P.Residual_B(n), &P.SumYcal_B(n), &P.SumYobs_B(n), &P.SumwYobsSQ_B(n),
            &P.SumYnet_B(n), &P.SumwYnetSQ_B(n), &P.cRp_B(n), &P.Rp_B(n), &P.Rwp_B(n), &P.cRwp_B(n),
            &P.Deviance_B(n), &P.Dev_Norm_B(n), &P.DW_Stat_B(n), &P.NPC_B(n), &P.Rexp_B(n), &P.Chi2_B(n),
            &P.Dev_Star_B(n), &P.DW_Exp_B(n), &P.Nsig_GoF_B(n), P.Npts_Bragg(n), P.Npts_Bad_Var_B(n)};
}

// Fills the indicators that need no parameter count. The plain and the background-corrected
// R-factors share their numerators, ydif and residual; they differ in the denominator, which is
// the observed sum for Rp and Rwp and the net sum for cRp and cRwp.
void Store_Set(Set_View v, const Point_Sums& s, float ndw) {
    *v.SumYdif = s.ydif;
    *v.Residual = s.residual;
    *v.SumYcal = s.ycal;
    *v.SumYobs = s.yobs;
    *v.SumwYobsSQ = s.wyobs2;
    *v.SumYnet = s.ynet;
    *v.SumwYnetSQ = s.wynet2;
    *v.DW_Stat = Safe_Ratio(ndw, s.residual);
    *v.cRp = float(Tessera::Profile_R(s.ydif, s.ynet));
    *v.Rwp = float(Tessera::Weighted_Profile_R(s.residual, s.wyobs2));
    *v.Rp = float(Tessera::Profile_R(s.ydif, s.yobs));
    *v.Dev_Norm = s.inv_yc / 6.0f;
    *v.Deviance = 2.0f * s.dev;
    *v.cRwp = float(Tessera::Weighted_Profile_R(s.residual, s.wynet2));
}

// KR has two values that mean no Bragg contribution: 0 and MaxREFLX. Testing for 0 alone would
// count the second kind as Bragg points.
bool Bragg_Point(const Engine_State& st, int i, int n) {
    const int k = st.Dyn.KR(i, n);
    return k != 0 && k != st.Dims.MaxREFLX;
}

// Parameters are shared out evenly by integer division, the remainder dropped: 10 parameters over
// 3 patterns count as 3 for each. The lower bound of 1 avoids a division by zero.
int Shared_Params(const Engine_State& st) { return st.Ctl.MAXS / std::max(1, st.Ctl.Num_Patterns); }

// Points of a set that enter its sums: those counted by the cycle less those left out for their variance.
int Set_Points(const Set_View& v) { return std::max(0, v.npts - v.nbad); }

} // namespace

// Sums and R-factors are refreshed at each call, whereas SCOR is computed only in cycle NCY or
// when marker is 123.
void Calc_Scor(Engine_State& st, int n, int cycle, int marker) {
    const auto& D = st.Dyn;
    auto& P = st.Pat;
    // The loops index Y up to npts, so the count is held to the array's extent.
    const int npts = std::min(P.NPTS(n), D.Y.extent(1));
    // The terms of every point (each of its own point alone) on the run's threads; their sums then
    // in point order on this one, as one pass would add them.
    struct Term {
        float yo, yc, f, ynet, w, d, t;
        unsigned char kind; // 0 excluded, 1 variance not positive, 2 taken
        bool bragg;
    };
    // Kept between calls to save reallocation, so entries may still hold an earlier pattern's
    // values. A lambda does not capture a thread_local variable: naming own inside the chunks
    // would reach each worker's own vector, not this one, hence the reference below.
    thread_local std::vector<Term> own;
    std::vector<Term>& terms = own; // this thread's, for the chunks on the others too
    terms.resize(std::size_t(std::max(npts, 0)));
    constexpr int Per_Chunk = 2048;
    // Rounds up: 5000 points give 7047 / 2048 = 3 chunks, the last covering points 4097 to 5000.
    const int chunks = (npts + Per_Chunk - 1) / Per_Chunk;
    Run_Chunks(chunks, Work_Threads(0.5 * double(npts), chunks, Cycle_Threads()), [&](int c, int) {
        const int last = std::min(npts, (c + 1) * Per_Chunk);
        for (int i = c * Per_Chunk + 1; i <= last; ++i) {
            Term& e = terms[std::size_t(i - 1)];
            // Set before any early exit, because kind tells the summing loop which of the
            // remaining fields are valid: none for 0, bragg alone for 1, all for 2.
            e.kind = 0;
            if (Point_Excluded(st, n, D.TXV(i, n))) continue;
            e.bragg = Bragg_Point(st, i, n);
            const float var = D.VAR(i, n);
            e.kind = 1;
            // Written as a negated comparison so that a NaN variance is rejected as well.
            if (!(var > 0.0f) || !std::isfinite(var)) continue;
            e.kind = 2;
            e.yo = D.Y(i, n);
            const float yb = Background_Point(st, i, n);
            // YC holds the calculated intensity above background, so the background is added here
            // to compare with the raw observation.
            e.yc = yb + D.YC(i, n);
            e.f = e.yo - e.yc;
            e.ynet = e.yo - yb;
            e.w = 1.0f / var;
            // The residual in units of its standard deviation, from which the Durbin-Watson
            // differences are formed.
            e.d = e.f * (1.0f / std::sqrt(var));
            e.t = 0.0f;
            // Guards the division and the logarithm; otherwise the term stays 0. With yo = 110 and
            // yc = 100 it is 110 ln 1.1 - 10, about 0.484.
            if (std::fabs(e.yc) > 1.0e-10f && std::fabs(e.yo) > 1.0e-10f)
                e.t = e.yo * std::log(std::fabs(e.yo / e.yc)) - e.f;
        }
    });
    Point_Sums all, bgonly;
    // Durbin-Watson numerators: successive points of all points, and successive points of the Bragg set.
    float ndw = 0.0f, dprev = 0.0f, ndw_b = 0.0f, dprev_b = 0.0f;
    int taken = 0, taken_b = 0, nbad = 0, nbad_b = 0;
    for (int i = 1; i <= npts; ++i) {
        const Term& e = terms[std::size_t(i - 1)];
        if (e.kind == 0) continue;
        // Such a point is counted but leaves dprev alone, so the next good point is paired with
        // the last good one across the gap.
        if (e.kind == 1) {
            ++nbad;
            if (e.bragg) ++nbad_b;
            continue;
        }
        ++taken;
        // The first point taken has no predecessor and adds no difference.
        if (taken > 1) ndw += (e.d - dprev) * (e.d - dprev);
        all.add(e.yo, e.yc, e.f, e.ynet, e.w, e.t);
        if (!e.bragg) bgonly.add(e.yo, e.yc, e.f, e.ynet, e.w, e.t);
        dprev = e.d;
        if (e.bragg) {
            // The Bragg set keeps its own predecessor: two Bragg points count as successive even
            // when background points lie between them.
            if (++taken_b > 1) ndw_b += (e.d - dprev_b) * (e.d - dprev_b);
            dprev_b = e.d;
        }
    }
    // Durbin_Watson_Stats and Rietveld_R_Factors subtract these counts from the points used, so
    // they have to be current before either runs.
    P.Npts_Bad_Var(n) = nbad;
    P.Npts_Bad_Var_B(n) = nbad_b;
    // Bragg sums come from a subtraction, so they carry the rounding of the two larger totals.
    const Point_Sums bragg = all.minus(bgonly);
    Store_Set(View(st, n, 0), all, ndw);
    Store_Set(View(st, n, 1), bragg, ndw_b);

    if (cycle != st.Ctl.NCY && marker != 123) return;
    // The last allowed cycle wrote its line before it was known to converge: its final pass does not
    // write it again.
    const bool written = cycle == st.Ctl.NCY && marker == 123;
    // Runs of residuals of one sign: the factor by which the standard deviations are to be multiplied.
    float dp = 0.0f, vp = 1.0f, a = 0.0f, b = 0.0f;
    bool in_run = false;
    for (int i = 2; i <= npts; ++i) {
        if (!Bragg_Point(st, i, n) || Point_Excluded(st, n, D.TXV(i, n))) continue;
        const float v = D.VAR(i, n);
        if (!(v > 0.0f) || !std::isfinite(v)) continue;
        const float dd = D.Y(i, n) - Background_Point(st, i, n) - D.YC(i, n);
        // A change of sign, or a zero residual, ends the run: its sum is squared into a, and b
        // restarts with the previous point alone. Residuals 1, -2, 3 with unit variances leave a =
        // 1 and b = 2, thus a + b*b = 5.
        if (dp * dd <= 0.0f) {
            in_run = false;
            a += b * b;
            b = std::fabs(dp) * (1.0f / std::sqrt(vp));
        } else {
            // On entering a run, b still holds an earlier point that does not belong to it; that
            // is squared away before the linear sum starts from zero.
            if (!in_run) {
                in_run = true;
                a += b * b;
                b = 0.0f;
            }
            const float t = dp * dp / vp;
            // u becomes a fraction between 0 and 1 that grows with the two residuals. That share
            // of the previous point is added linearly to b, where same-sign neighbours reinforce
            // each other, and the rest goes to a as independent. For t = 1 and dd * dd / v = 4, u
            // is about 0.737: b gains 0.737 and a gains 0.457, and 0.737 squared plus 0.457 is
            // again 1.
            float u = std::sqrt(6.2831855f * (dd * dd / v + t));
            u = u / (u + 2.0f);
            b += std::sqrt(t) * u;
            a += t * (1.0f - u * u);
        }
        vp = v;
        dp = dd;
    }
    // b * b closes the run still open at the end. If the Bragg residual is zero, or slightly
    // negative from the subtraction, SCOR comes out as 0.
    P.SCOR(n) = Safe_Sqrt(Safe_Ratio(a + b * b, bragg.residual));
    // SCOR has been renewed by now; only the printing is skipped.
    if (written) return;
    Put(Sum_Unit, "(a,f7.4)", {" => Scor:", P.SCOR(n)});
    Put_Text(Out_Unit, "");
    Put_Text(Out_Unit, "");
    Put(Out_Unit, "(a,f7.4)", {"   Standard deviations have to be multiplied by:", P.SCOR(n)});
    Put_Text(Out_Unit, "   (correlated residuals) See references:");
    Put_Text(Out_Unit, "   J. Appl. Cryst. 24, 1-5 (1991)");
    Put_Text(Out_Unit, "   NIST Special Publication 846, p. 63 (1992)");
    Put_Text(Out_Unit, "");
}

// Works purely from what Calc_Scor stored, adding the indicators that depend on the number of
// parameters.
void Durbin_Watson_Stats(Engine_State& st, int n) {
    const int q = Shared_Params(st);
    for (int set = 0; set < 2; ++set) {
        Set_View v = View(st, n, set);
        const int points = Set_Points(v);
        // May be 0 for an empty set; the + 2 under the root below keeps DW_Exp finite then. For
        // 1000 points and 990 degrees of freedom, DW_Exp is 2 (999/990 - 3.0902/31.65), about
        // 1.82.
        const float np = static_cast<float>(points);
        // Points less parameters, at least 1: the divisor of the chi-square and of Rexp.
        const float free = static_cast<float>(Tessera::Fit_Degrees_Of_Freedom(points, q));
        *v.NPC = free;
        *v.Rexp = float(Tessera::Expected_R(points, q, *v.SumwYobsSQ));
        *v.Dev_Star = Safe_Ratio(*v.Deviance, *v.Dev_Norm + free);
        *v.DW_Exp = 2.0f * (Safe_Ratio(np - 1.0f, free) - 3.0902f / std::sqrt(np + 2.0f));
        // (Rwp/Rexp)^2, the residual over the points less the parameters: the cycle's one rule.
        *v.Chi2 = float(Tessera::Fit_Reduced_Chi2(*v.Residual, points, q));
        *v.Nsig_GoF = (*v.Chi2 - 1.0f) * std::sqrt(free / 2.0f);
    }
}

// Prints what the two functions above stored; the one value it stores itself is Rexp_Conv.
// out_listing governs most of Out_Unit, full_listing governs Sum_Unit and Rpa_Unit, and the
// message lines for all points are written whatever the flags.
void Rietveld_R_Factors(Engine_State& st, int n, bool out_listing, bool full_listing, int cycle,
                        const std::string& fit_label) {
    const int q = Shared_Params(st);
    const bool rpa = st.Ctl.JCIL >= 1;
    // One condition number belongs to the whole normal matrix, so both sets print the same value.
    const float cond = st.Rec.Cond_Number;
    static constexpr const char* Title_All = " ==> RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS FOR PATTERN:";
    static constexpr const char* Title_Bragg =
        " ==> RELIABILITY FACTORS FOR POINTS WITH BRAGG CONTRIBUTIONS FOR PATTERN:";
    // First index is the set, second the row: plain R-factors, background-corrected ones, deviance
    // figures.
    static constexpr const char* Tags[2][3] = {{"RFAR ", "RFAC ", "DEVA "}, {"RFBR ", "RFBC ", "DEVB "}};

    for (int set = 0; set < 2; ++set) {
        const Set_View v = View(st, n, set);
        const int np = Set_Points(v);
        // Printed as it stands, without the lower limit of 1 that NPC has: 5 points with 8
        // parameters show -3.
        const int m = np - q;
        const float rexp_conv = float(Tessera::Expected_R(np, q, *v.SumwYnetSQ));
        // The second index counts from 1, hence set + 1.
        st.Rec.Rexp_Conv(n, set + 1) = rexp_conv;
        // Chi-square as the squared ratio of weighted to expected R: 12 over 6 gives 4. An
        // expected value of 0 gives 0 rather than infinity.
        const float rr = Safe_Ratio(*v.cRwp, rexp_conv);
        const float chi2_conv = rr * rr;
        // Divides by the points alone, not by points less parameters, so its square differs from
        // Chi2 when parameters are refined.
        const float gof = Safe_Sqrt(Safe_Ratio(*v.Residual, static_cast<float>(np)));

        const std::string l1 = Line("(a,2g10.3,a,g10.3,a,f8.4,a,i3)", {" => R-Factors: ", *v.Rp, *v.Rwp, " Chi2:",
                                                                       *v.Chi2, " DW-Stat.:", *v.DW_Stat,
                                                                       "   Patt#:", n});
        const std::string l2 = Line("(a,g10.3,26x,f8.4)", {" => Expected :          ", *v.Rexp, *v.DW_Exp});
        if (out_listing) {
            Put_Text(Out_Unit, "");
            Put(Out_Unit, "(a,i3)", {set == 0 ? Title_All : Title_Bragg, n});
            Put_Text(Out_Unit, "");
            Put_Text(Out_Unit, l1);
            Put_Text(Out_Unit, l2);
            Put(Out_Unit, "(a,g10.3,a,g11.4)", {" => Deviance :", *v.Deviance, "     Dev*: ", *v.Dev_Star});
            Put(Out_Unit, "(a,g9.2,a)", {" => GoF-index:", gof, "     Sqrt(Residual/N)"});
        }
        if (set == 0) {
            Write_Message_Line(st.Msg, l1);
            Write_Message_Line(st.Msg, l2);
        }
        if (full_listing) {
            Put_Text(Sum_Unit, "");
            Put(Sum_Unit, "(a,i3)", {set == 0 ? Title_All : Title_Bragg, n});
            Put_Text(Sum_Unit, "");
            if (set == 0) Put(Sum_Unit, "(a,i3,a,i3)", {"  => Cycle:", cycle, " => MaxCycle:", st.Ctl.NCY});
        }
        if (out_listing) Put(Out_Unit, "(a,i5)", {" => N-P+C: ", m});
        if (full_listing) Put(Sum_Unit, "(a,i5)", {" => N-P+C: ", m});
        if (v.nbad > 0) {
            if (out_listing) Put(Out_Unit, "(a,i8)", {" => Points left out for a non-positive variance: ", v.nbad});
            if (full_listing) Put(Sum_Unit, "(a,i8)", {" => Points left out for a non-positive variance: ", v.nbad});
        }
        if (out_listing) {
            Put_Text(Out_Unit, "");
            Put_Text(Out_Unit,
                     " =>    SumYdif       SumYobs      SumYcal      SumwYobsSQ     Residual    Condition");
            Put(Out_Unit, "(a,6g14.4)", {" ", *v.SumYdif, *v.SumYobs, *v.SumYcal, *v.SumwYobsSQ, *v.Residual, cond});
            Put_Text(Out_Unit, "");
            Put_Text(Out_Unit, "");
            Put(Out_Unit, "(a,3g10.3,g11.4)",
                {" => Conventional Rietveld Rp,Rwp,Re and Chi2: ", *v.cRp, *v.cRwp, rexp_conv, chi2_conv});
            Put_Text(Out_Unit, " => (Values obtained using Ynet, but true sigma(y))");
            Put(Out_Unit, "(a,2g14.4)", {" =>  SumYnet, Sum(w Ynet**2): ", *v.SumYnet, *v.SumwYnetSQ});
            Put_Text(Out_Unit, "");
        }
        const std::string conv = Line("(a,g10.3,a,g10.3,a,f8.2,a,g10.3)",
                                      {" => Rp:", *v.cRp, " Rwp:", *v.cRwp, " Rexp:", rexp_conv, " Chi2:", chi2_conv});
        if (set == 0) {
            const int pattern[] = {n};
            Write_Message_Ints(st.Msg, " Conventional Rietveld R-factors for Pattern:", pattern);
            Write_Message_Line(st.Msg, Line("(a,g10.3,a,g10.3,a,f8.2,a,g10.3)",
                                            {" => Rp:", *v.cRp, " Rwp:", *v.cRwp, " Rexp:", rexp_conv,
                                             "                        Chi2:", chi2_conv}));
        }
        // Has to be continue, not return: the Bragg set must still get its Rexp_Conv and its own
        // listing.
        if (!full_listing) continue;
        Put(Sum_Unit, "(a,i3)", {" =>  R-factors (not corrected for background) for Pattern:", n});
        Put(Sum_Unit, "(a,g10.3,a,g10.3,a,f8.2,a,g10.3,2a)",
            {" => Rp:", *v.Rp, " Rwp:", *v.Rwp, " Rexp:", *v.Rexp, " Chi2:", *v.Chi2, "  " + fit_label,
             " refinement"});
        Put(Sum_Unit, "(a,i3)", {" => Conventional Rietveld R-factors for Pattern:", n});
        Put_Text(Sum_Unit, conv);
        Put(Sum_Unit, "(a,g10.3,a,g11.4)", {" => Deviance: ", *v.Deviance, "     Dev*  : ", *v.Dev_Star});
        Put(Sum_Unit, "(a,f9.4,a,f10.4)", {" => DW-Stat.: ", *v.DW_Stat, "     DW-exp: ", *v.DW_Exp});
        if (rpa) {
            Put(Rpa_Unit, "(a,4g11.4)", {Tags[set][0], *v.Rp, *v.Rwp, *v.Rexp, *v.Chi2});
            Put(Rpa_Unit, "(a,4g11.4,i8)", {Tags[set][1], *v.cRp, *v.cRwp, rexp_conv, chi2_conv, m});
            Put(Rpa_Unit, "(a,4g11.4)", {Tags[set][2], *v.Deviance, *v.Dev_Star, *v.DW_Stat, *v.DW_Exp});
        }
        const char* nsig_format = set == 0 ? "(a,f8.3)" : "(a,f12.3)";
        // Goes to Out_Unit under full_listing, even when out_listing is off.
        Put(Out_Unit, nsig_format, {" => N-sigma of the GoF: ", *v.Nsig_GoF});
        Put(Sum_Unit, nsig_format, {" => N-sigma of the GoF: ", *v.Nsig_GoF});
    }
}

} // namespace refine
