// Restraint lines of the per-cycle listing. The ratios to the data's sum of squares print 0 when a run
// has no powder data (no sum to divide by); an equation line holds every term however many there are.
#include "refine/listing/restraints_listing.hpp"

#include <algorithm>
#include <string>

#include "math/fortran_format.hpp"
#include "refine/listing/listing_lines.hpp"
#include "refine/host/run_files.hpp"

namespace refine {

namespace {

// Writes the distance and angle restraints of a phase and the linear restraints of the whole run.
// kind_lines serves both distances and angles: Kind_Texts supplies the wording and the angles flag
// picks the arrays, so the two sections share one layout. Sums and counts are read from the state,
// not gathered from the printed lines. Each quotient goes through ratio, so a zero sigma or a zero
// sum prints 0 instead of an infinity or NaN.
float ratio(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

// Brings a label to exactly six characters, filling with blanks, so the numbers after it stay in
// their columns.
std::string label6(const Tessera::FixedText<6>& t) {
    std::string s(t.view());
    s.resize(6, ' ');
    return s;
}

// The wording of one kind of restraint. The sum and rms texts end in "/" because kind_lines prints
// the number of applied restraints right after them: 12 applied give "Sum{...}/ 12 =".
struct Kind_Texts {
    const char* title;
    const char* name;
    const char* sum;
    const char* sm;
    const char* s2;
    const char* rms;
};

constexpr Kind_Texts Distance_Texts{" => Distance  restraints:      Dobs     Dcalc  diff/sigma", " => Restraints(dist):",
                                    "         Sum{W(Dobs-Dcal)**2}/", "    SM= Chi2*Sum{W(Dobs-Dcal)**2} =",
                                    "    S2=      Sum{w(yobs-ycal)**2} =", "   Rms=Sqrt{Sum[Dobs-Dcal]**2/"};
constexpr Kind_Texts Angle_Texts{" => Angle restraints:       Ang_obs  Ang_calc  diff/sigma    ", " => Restraints(Angles):",
                                 "         Sum{W(Angobs-Angcal)**2}/", "    SM= Chi2*Sum{W(Angobs-Angcal)**2} =",
                                 "    S2=      Sum{w(yobs-ycal)**2}     =", "   Rms=Sqrt{Sum[Angobs-Angcal]**2/"};

// Prints one line for each listed restraint and then the totals. The totals use the applied count,
// which is held apart from the number of lines, so the two can differ.
void kind_lines(const Engine_State& st, int unit, const Kind_Texts& t, int ph, bool angles) {
    const auto& P = st.Ph;
    const int n = std::min(angles ? P.Ang(ph) : P.Dis(ph), P.Dis_Value.extent(2));
    Put_Lines(unit, "(/,a,/)", {t.title});
    for (int k = 1; k <= n; ++k) {
        if (angles) {
            const float obs = P.Ang_Value(ph, k), calc = P.Ang_Calc(ph, k);
            Put_Lines(unit, "(3(a,a),a,2f10.2,f12.5)",
                      {"    (", label6(P.Ang_Labels(1, ph, k)), " - ", label6(P.Ang_Labels(2, ph, k)), " - ",
                       label6(P.Ang_Labels(3, ph, k)), "):", obs, calc, ratio(obs - calc, P.Ang_Sigma(ph, k))});
        } else {
            // The last column is signed: observed 1.54, calculated 1.50 and sigma 0.02 give 2.0,
            // and a calculated distance that is too long gives a negative number.
            const float obs = P.Dis_Value(ph, k), calc = P.Dis_Calc(ph, k);
            Put_Lines(unit, "(a,a,a,a,a,2f10.5,f12.5)",
                      {"    (", label6(P.Dis_Labels(1, ph, k)), " - ", label6(P.Dis_Labels(2, ph, k)), "):       ", obs,
                       calc, ratio(obs - calc, P.Dis_Sigma(ph, k))});
        }
    }
    const int applied = angles ? P.Ang_Applied(ph) : P.Dis_Applied(ph);
    const float mean = angles ? P.Ang_SumW(ph) : P.Dis_SumW(ph);
    const float rms = angles ? P.Ang_Rms(ph) : P.Dis_Rms(ph);
    const float s2 = st.Rec.WSS_Total;
    // The stored figure is a mean, so multiplying by the applied count restores the weighted sum
    // before Chi2 scales it. Ten restraints with mean 0.5 and Chi2 2 give 10.
    const float sm = float(applied) * mean * st.Rec.Chi2_Global;
    Put_Lines(unit, "(/,a,/,a,i3,a,g12.3,4x,a,f12.5,/,a,g12.3,/,a,g12.3)",
              {t.name, t.sum, applied, " =", mean, " SM/S2 =", ratio(sm, s2), t.sm, sm, t.s2, s2});
    Put_Lines(unit, "(a,i3,a,f10.4)", {t.rms, applied, "}=", rms});
}

} // namespace

// Distances come before angles. A kind with a count of 0 is passed over whole, heading and totals
// included, and each flag sends the same block to its own unit.
void Write_Restraint_Results(const Engine_State& st, const Cycle_Listing& L, int ph) {
    for (const bool angles : {false, true}) {
        if ((angles ? st.Ph.Ang(ph) : st.Ph.Dis(ph)) == 0) continue;
        const Kind_Texts& t = angles ? Angle_Texts : Distance_Texts;
        if (L.Out_Listing) kind_lines(st, Run_Unit::Listing, t, ph, angles);
        if (L.Full_Listing) kind_lines(st, Run_Unit::Summary, t, ph, angles);
    }
}

// The single equations go to the listing unit only, while the closing sums go to both units. The
// VALX and DVX entries used for the terms must be those recorded in this cycle's shift step.
void Write_Linear_Restraint_Results(const Engine_State& st, const Cycle_Listing& L) {
    // NLIN is held to the number of stored restraints, so the index i - 1 below stays inside the
    // vector.
    const int nli = std::min<int>(st.Ctl.NLIN, int(st.Rec.Linear_Restraint.size()));
    if (nli <= 0) return;
    const auto& D = st.Dyn;
    if (L.Out_Listing) {
        Put_Lines(Run_Unit::Listing, "(/,/,a,/)", {" ==> GENERAL LINEAR RESTRAINTS:   Val-obs  Val-calc   diff/sigm"});
        for (int i = 1; i <= nli; ++i) {
            const auto& lr = st.Rec.Linear_Restraint[std::size_t(i - 1)];
            std::string name(lr.LR_NAME.view());
            name.resize(8, ' ');
            Put_Lines(Run_Unit::Listing, "(a,a,a,2f10.5,f12.5)",
                      {"    Indentifier: ", name, "      ", lr.LR_VALUE, lr.LR_CALC,
                       ratio(lr.LR_VALUE - lr.LR_CALC, lr.LR_SIGMA)});
            std::string eq = "    - Equation#" + Tessera::fmt_I(i, 2) + " -> ";
            // A negative term count becomes 0 and one above the stored coefficients is cut to
            // their number.
            const int terms = std::clamp(lr.LR_NCOEF, 0, int(lr.LR_COEF.size()));
            for (int t = 0; t < terms; ++t) {
                const int k = lr.LR_PAR[std::size_t(t)];
                // VALX holds the value after the shift and DVX the computed shift, so for a
                // parameter not stopped at a limit the difference is the value before the cycle:
                // 0.52 - 0.02 gives 0.50. A parameter number outside either array prints 0.
                const float v = k >= 1 && k <= D.VALX.extent(1) && k <= D.DVX.extent(1) ? D.VALX(k) - D.DVX(k) : 0.0f;
                eq += Tessera::fmt_F(lr.LR_COEF[std::size_t(t)], 10, 5) + "*" + Tessera::fmt_F(v, 10, 5) + "+";
            }
            // The last "+" gives way to the calculated and observed values.
            const std::size_t end = eq.find_last_not_of(' ');
            // With no terms there is no trailing "+", and erasing would eat into the "->" of the
            // heading.
            if (terms > 0 && end != std::string::npos) eq.erase(end);
            eq += " = " + Tessera::fmt_F(lr.LR_CALC, 10, 5) + "        Obs:" + Tessera::fmt_F(lr.LR_VALUE, 10, 5);
            Put_Line(Run_Unit::Listing, eq.substr(0, eq.find_last_not_of(' ') + 1));
        }
    }
    const float lr = st.Rec.Sum_Linear_Restraints, s2 = st.Rec.WSS_Total, chi2 = st.Rec.Chi2_Global;
    // The sum already carries the factor Chi2, as its label says, so the first figure divides by
    // both the count and Chi2: 24 with 4 restraints and Chi2 2 prints 3. The LR/S2 ratio keeps the
    // factor.
    const std::initializer_list<Tessera::Format_Value> sums{" => Sum Restraints(linear):",
                                                            "         Sum{W(Vobs-Vcal)**2}/",
                                                            nli,
                                                            " =",
                                                            ratio(ratio(lr, float(nli)), chi2),
                                                            " LR/S2 =",
                                                            ratio(lr, s2),
                                                            "    LR= Chi2*Sum{W(Vobs-Vcal)**2} =",
                                                            lr,
                                                            "    S2=      Sum{w(yobs-ycal)**2} =",
                                                            s2};
    const char* fmt = "(/,a,/,a,i3,a,g12.3,4x,a,f12.5,/,a,g12.3,/,a,g12.3)";
    if (L.Out_Listing) Put_Lines(Run_Unit::Listing, fmt, sums);
    if (L.Full_Listing) Put_Lines(Run_Unit::Summary, fmt, sums);
}

} // namespace refine
