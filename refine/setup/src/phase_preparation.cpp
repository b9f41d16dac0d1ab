// Per-pattern preparation of a phase. The reflection sources are chosen by the phase's Irf in the
// pattern; the plot range keeps inside the data and its excluded ends.
#include "refine/setup/phase_preparation.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/intensities/integrated_file.hpp"
#include "refine/intensities/laue_data.hpp"
#include "refine/intensities/reflection_generation.hpp"
#include "refine/intensities/user_reflection_lists.hpp"
#include "refine/setup/setup_stages.hpp"
#include "refine/sfac/scattering_setup.hpp"
#include "refine/state/slot_names.hpp"
#include "tables/anomalous_energy.hpp"

namespace refine {

namespace {

// Prepares one phase in every pattern it contributes to: widths, reflections, plot range,
// scattering factors and, on request, the reflection list. Prepare_Phase_Patterns runs these steps
// in a fixed order and ends by multiplying the stored intensities by their multiplicities, so the
// list still shows them without that factor. The reflections of all phases of a pattern lie one
// after another in shared arrays, and Phase_Reflections finds a phase by adding the counts of the
// phases before it. Phases must therefore be prepared in rising order.
void announce(Engine_State& st, const char* first, const char* second, int k, int p) {
    const int kk[1] = {k}, pp[1] = {p};
    Write_Message_Ints(st.Msg, first, kk);
    Write_Message_Ints(st.Msg, second, pp);
}

void widths(Engine_State& st, Setup_Context& cx, int p, int k) {
    auto& P = st.Pat;
    const auto& PP = st.PP;
    // The second wavelength has its own U, V, W in slots 43 to 45 only when UVW2_Flag is set;
    // otherwise it repeats slots 3 to 5.
    const int second = P.UVW2_Flag(k) != 0 ? 43 : 3;
    for (int w = 1; w <= 2; ++w) {
        const int s = w == 1 ? 3 : second;
        // The targets belong to the pattern, not the phase, so each phase overwrites the widths of
        // the one before. They have to be set again before that phase's reflections are made.
        P.U_Lam(w, k) = PP.Prof_Par(p, s, k);
        P.V_Lam(w, k) = PP.Prof_Par(p, s + 1, k);
        P.W_Lam(w, k) = PP.Prof_Par(p, s + 2, k);
    }
    // For other profile functions the two general parameters keep whatever value they had.
    if (PP.Npr(p, k) == 7) {
        P.Gen_Par1(k) = PP.Prof_Par(p, Prof::X, k);
        P.Gen_Par2(k) = PP.Prof_Par(p, Prof::Y, k);
    }
    for (int c = 0; c < 6; ++c) cx.SX_Calc_Cell[std::size_t(c)] = PP.Prof_Par(p, Prof::Metric_A + c, k);
}

void reflections(Engine_State& st, int p, int k) {
    const int irf = st.PP.Irf(p, k), maxr = st.Dims.MaxREFLX;
    const bool in_use = st.Pat.Patt_Flag(k) != 0;
    if (st.Ctl.ICRYG == 4) {
        // With ICRYG at 4 the reflections are generated whatever Irf says. The orientation matrix
        // is passed by the address of its first element, or as null when none was given.
        Generate_SX_Reflections(st, k, maxr, p, st.Ph.UB_Given(p) != 0 ? &st.Ph.UB_matrix(1, p) : nullptr);
        return;
    }
    if (in_use && st.Ph.ModS(p) == 2 && st.PP.Contrib(p, k) != 0 && std::abs(irf) != 4) {
        // The model's coefficients come with the reflections (a generated list has none and would shift
        // nothing), and its shift Shift1 tan(theta) c is one in 2theta. Integrated intensities have no peaks.
        const std::string who = " => ModS 2 (phase " + std::to_string(p) + ", pattern " + std::to_string(k) + ") ";
        std::string text;
        if (st.Pat.Uni(k) != 0) text = who + "shifts peaks in 2theta: it applies to constant-wavelength patterns only";
        else if (!(irf == 1 && st.Ph.Sol(p) == 1))
            text = who + "needs the coefficient of each reflection: give the list in a file with Irf 1 and Sol 1";
        if (!text.empty()) {
            Tessera::write_record(Run_Unit::Listing, text);
            Stop_Warning_Message(st.Msg, text, 1);
            // The throw makes sure that no reflections are made for this phase even if the stop
            // message returns.
            throw Fatal_Stop(text);
        }
    }
    // The sign of Irf matters only for 1: -1 generates reflections like 0, while 1 reads a file.
    // The pairs 2, 3 and 4 behave alike here for either sign.
    switch (irf) {
    case 0:
    case -1:
        if (!in_use) return;
        announce(st, "Generating reflections for pattern: ", "                      Phase number: ", k, p);
        Generate_Reflections(st, k, maxr, p);
        return;
    case 1:
        if (!in_use) return;
        announce(st, " => Reading reflections for pattern: ", "                       Phase number: ", k, p);
        Read_Reflections_File(st, k, maxr, p);
        return;
    case 2:
    case -2:
    case 3:
    case -3:
        if (!in_use) return;
        announce(st, "Reading reflections for pattern: ", "                   Phase number: ", k, p);
        Read_Reflections_File(st, k, maxr, p);
        return;
    case 4:
    case -4:
        // Unlike the cases above, integrated data are read even when Patt_Flag is zero. A Uni of
        // 10 selects the Laue reader.
        if (st.Pat.Uni(k) == 10)
            Read_Laue_Intensities(st, k, p);
        else
            Read_Integrated_Intensities(st, k, p);
        return;
    default:
        Stop_Warning_Message(st.Msg, " Illegal IRF value ", 1);
    }
}

// A12-like fixed fields of the list lines.
std::string I(long long v, int w) {
    return Tessera::fmt_I(v, w);
}
std::string F(double v, int w, int d) {
    return Tessera::fmt_F(v, w, d);
}

} // namespace

int Anode_Index(float w, bool with_ag_limit) {
    if (w > 2.28962f) return 1;
    if (w > 1.93597f) return 2;
    if (w > 1.54051f) return 3;
    if (w > 0.70926f) return 4;
    if (!with_ag_limit || w > 0.556363f) return 5;
    return 6;
}

void Set_Plot_Range(Pattern_Store& P, int k) {
    float lo = P.THMIN(k), hi = P.THMAX(k);
    // The number of excluded regions is capped by the size of the array before it is used as an
    // index.
    const int nex = std::min(P.Nex(k), P.LowT.extent(1));
    if (nex >= 1) {
        // Only the first and the last region can cut the range, and only if they cover its end.
        // With data from 10 to 120, a first region of 5 to 12 moves the start to 12, and a last
        // region of 110 to 120 moves the end to 110.
        if (P.HighT(1, k) > lo && lo >= P.LowT(1, k)) lo = P.HighT(1, k);
        if (hi > P.LowT(nex, k) && P.HighT(nex, k) >= hi) hi = P.LowT(nex, k);
    }
    // A plot range narrower than a hundredth of THMAX counts as not given, for example less than
    // 1.2 when THMAX is 120, and is replaced by the full range.
    if (0.01f * P.THMAX(k) > P.Plot_Th2(k) - P.Plot_Th1(k)) {
        P.Plot_Th1(k) = lo;
        P.Plot_Th2(k) = hi;
    }
    // Each end is then limited separately, so a range given only partly inside the data keeps its
    // valid end.
    if (P.Plot_Th1(k) <= 0.0f || P.Plot_Th1(k) < lo) P.Plot_Th1(k) = lo;
    if (P.Plot_Th2(k) <= 0.0f || P.Plot_Th2(k) > hi) P.Plot_Th2(k) = hi;
}

int Phase_Anode_Index(const Engine_State& st, int p, int k) {
    const int job = std::abs(st.PP.Jtyp(p, k)), irf = std::abs(st.PP.Irf(p, k));
    if ((job == 0 || job == 2 || job == 4) && irf == 4)
        return std::min(5, Anode_Index(st.PP.Int_Lambda(p, k) + 0.1f, true));
    return st.Pat.Anom_Column(k);
}

Anomalous_Source Phase_Anomalous_Source(const Engine_State& st, int p, int k) {
    const int column = Phase_Anode_Index(st, p, k);
    const int job = std::abs(st.PP.Jtyp(p, k));
    if (job != 0 && job != 2) return {column};
    // This test comes before any wavelength is looked up, so for Uni 2 neither the column nor the
    // wavelength is passed on.
    if (st.Pat.Uni(k) == 2) return {0, 0.0f, true};
    const float lambda = std::abs(st.PP.Irf(p, k)) == 4 ? st.PP.Int_Lambda(p, k) : st.Pat.Lambda1_2(1, k);
    // A wavelength that matches a tabulated anode line keeps the column; any other is handed on
    // itself, with column 0.
    if (TSML_Element_Tables::Anode_Line_Column(lambda) != 0) return {column};
    return {0, lambda};
}

// With 40 reflections in phase 1 and 25 in phase 2, the span of phase 2 starts 40 places after
// that of phase 1 and holds 25. A phase without reflections gets a last index below its first, so
// loops over the span do nothing.
Reflection_Span Phase_Reflections(const Engine_State& st, int p, int k) {
    Reflection_Span r;
    for (int j = 1; j < p; ++j) r.first += st.PP.Phase_Nref(j, k);
    r.last = r.first + st.PP.Phase_Nref(p, k) - 1;
    // Before REFS is allocated the cap is 0, which also makes the span empty; afterwards it keeps
    // the span inside the array.
    const int cap = st.Dyn.REFS.allocated() ? st.Dyn.REFS.extent(1) : 0;
    r.last = std::min(r.last, cap);
    return r;
}

void Write_Reflection_List(const Engine_State& st, int p, int k) {
    const auto& D = st.Dyn;
    const bool pv7 = st.PP.Npr(p, k) == 7, ivk = st.Ph.Nvk(p) != 0;
    const char* header = pv7 ? (ivk ? "1No.  Code    H   K   L  IVK    Mult     Hw     2theta/TOF       "
                                      "L-factor       HwL       HwG     ETA "
                                    : "1No.  Code    H   K   L   Mult      Hw    2theta/TOF       L-factor   "
                                      "    HWL       HWG     ETA ")
                             : (ivk ? "(1No.  Code    H   K   L  IVK    Mult      Hw      2theta/TOF       "
                                      "L-factor    d-spacing      TOF_alpha      TOF_Beta"
                                    : "1No.  Code    H   K   L   Mult       Hw     2theta/TOF       L-factor "
                                      "   d-spacing      TOF_alpha      TOF_Beta");
    const Reflection_Span r = Phase_Reflections(st, p, k);
    for (int i = r.first; i <= r.last; ++i) {
        // The index runs over the whole pattern, so the header falls at entries 1, 61, 121 and so
        // on.
        if ((i - 1) % 60 == 0) {
            Tessera::write_record(Run_Unit::Listing, header);
            Tessera::write_record(Run_Unit::Listing, "");
        }
        // One integer packs l, k and h in its three low bytes, each raised by 128, and the code in
        // the three bits above. For 1 0 -2 with code 0 the bytes are 129, 128 and 126, giving
        // 8487038. An index can thus run from -128 to 127; the sign of the integer is dropped
        // first.
        const unsigned w = unsigned(std::abs(D.IREFS(i, k)));
        const int l = int(w & 0xFFu) - 128, kk = int((w >> 8) & 0xFFu) - 128,
                  h = int((w >> 16) & 0xFFu) - 128;
        const int code = int((w >> 24) & 0x7u);
        std::string line = " " + I(i, 4) + I(code, 4) + "   " + I(h, 4) + I(kk, 4) + I(l, 4);
        if (pv7) {
            if (ivk) line += I(D.IHKL(i, k), 5);
            line += I(D.MLT(i, k), 6) + F(D.REFS(i, Refs::Fwhm, k), 12, 3) +
                    F(D.REFS(i, Refs::Position, k), 12, 3) + F(D.REFS(i, Refs::Intensity, k), 14, 4) +
                    F(D.HALFL(i, k), 8, 3) + F(D.HALFG(i, k), 8, 3) + F(D.GAM(i, k), 8, 3);
        } else {
            if (ivk) line += I(D.IHKL(i, k), 6);
            line += I(D.MLT(i, k), 5) + F(D.REFS(i, Refs::Fwhm, k), 12, 3) +
                    F(D.REFS(i, Refs::Position, k), 12, 3);
            for (int c = 3; c <= 6; ++c) line += F(D.REFS(i, c, k), 14, 4);
        }
        Tessera::write_record(Run_Unit::Listing, line);
    }
}

void Prepare_Phase_Patterns(Engine_State& st, Setup_Context& cx, int p) {
    for (int k = 1; k <= st.Ctl.Num_Patterns; ++k) {
        if (st.PP.Contrib(p, k) == 0) continue;
        // The widths come first, so that the pattern holds this phase's values when its
        // reflections are made.
        widths(st, cx, p, k);
        reflections(st, p, k);
        Set_Plot_Range(st.Pat, k);
        // A phase without atoms has no scattering factors to set, but still gets its reflections
        // and plot range.
        if (Phase_Has_Atoms(st, p))
            Set_Scattering_Factors(st, k, p, st.Ph.Nat(p), std::abs(st.Pat.Nsc(k)),
                                   Phase_Anomalous_Source(st, p, k), std::abs(st.PP.Jtyp(p, k)));
        Report_Orbital_Form_Factors(st, p, k);
        if (st.Pat.Ls1(k) == 1) Write_Reflection_List(st, p, k);
        const Reflection_Span r = Phase_Reflections(st, p, k);
        // The product replaces the stored intensity, so 0.5 with multiplicity 8 becomes 4. Running
        // this again without making the reflections anew would apply the factor twice.
        for (int i = r.first; i <= r.last; ++i) st.Dyn.REFS(i, Refs::Intensity, k) *= float(st.Dyn.MLT(i, k));
    }
}

} // namespace refine
