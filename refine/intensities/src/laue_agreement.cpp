// The agreement walk of a Laue phase: groups of harmonics closed by their first non-negative entry,
// the weights of the calculation (one variance rule for the fit and the reported chi2), the sums
// guarded against empty denominators, and in the final pass the listing and files of the phase.
#include "refine/intensities/laue_agreement.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <numeric>
#include <vector>

#include "listing_text.hpp"
#include "math/covariance_scale.hpp"
#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"
#include "math/units.hpp"
#include "refine/intensities/integrated_block.hpp"
#include "refine/intensities/laue_calc.hpp"
#include "refine/intensities/merging.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

constexpr int Out = Run_Unit::Listing, Sum = Run_Unit::Summary, Bad_Unit = 77;
using listing_text::fmt;
using listing_text::put;

// One line of the profile file, kept until the walk ends because the file is ordered by s and not
// by entry.
struct Prf_Line {
    float s, obs, calc, sigma, difsig;
    int h, k, l, ivk;
    std::string extra;
};

} // namespace

// Sorts an index list by wavelength, which leaves the parallel arrays of the record in place. The
// stable sort keeps entries of equal wavelength in their stored order. If the file cannot be
// opened, the function returns without a message.
void Write_Correction_File(const Engine_State& st, const std::string& path) {
    const auto& L = st.Rec.Laue;
    // The count is limited by the length of LAMB_C; the other arrays must hold at least as many
    // entries.
    const int n = std::min<int>(L.NCALC, int(L.LAMB_C.size()));
    std::vector<int> idx(std::size_t(std::max(n, 0)));
    std::iota(idx.begin(), idx.end(), 0);
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return L.LAMB_C[std::size_t(a)] < L.LAMB_C[std::size_t(b)]; });
    int unit = 0;
    TSML_Text_Tools::Get_Free_Unit(unit);
    if (Tessera::open_unit(unit, path, Tessera::Unit_Action::Write) != 0) return;
    Tessera::write_record(unit, "   h   k   l      Lambda        Flux   Absorption   Efficiency   Extinction");
    for (const int i : idx) {
        const auto u = std::size_t(i);
        Tessera::write_record(unit, Tessera::format("(3I4,5F12.5)", {L.HKL_C[u][0], L.HKL_C[u][1], L.HKL_C[u][2], L.LAMB_C[u],
                                                                     L.FLUX_C[u], L.ABS_C[u], L.EFF_C[u], L.EXT_C[u]}));
    }
    Tessera::close_unit(unit);
}

// Mode 0 computes the factors, records the largest weighted difference and reports to the messages
// and listing. Mode 1 is the final pass and also writes the files. Other modes return the factors
// without that report. In simulation the walk also overwrites FOBS.
Intensity_Factors Laue_R_Factors(Engine_State& st, int n, int ph, int mode, int cycle, const std::string& dir) {
    (void)cycle;
    auto& D = st.Dyn;
    auto& PP = st.PP;
    auto& W = st.Rec.Int_Work;
    // The live plot's points of the window's run: every reflection the profile file would list.
    std::vector<Integrated_Work::Live_Point>* live =
        std::abs(st.Pat.Ls2(n)) == 4 && st.Pat.Ipr(n) >= 0 ? &W.live_points(ph, n) : nullptr;
    if (live != nullptr) live->clear();
    const auto& L = st.Rec.Laue;
    const auto pop = Domain_Fractions(st, n, ph);
    const float rmub = PP.Rmub(ph, n);
    const int ipow = PP.iPow(ph, n);
    const int fou = st.Pat.Fou(n);
    const bool sim = st.Ctl.ICRYG == 4;
    const bool vectors = st.Ph.Nvk(ph) != 0;
    const bool final_call = mode == 1;
    // These sums are rebuilt by the walk, so they must start from zero on each call.
    PP.SumF2w(ph, n) = PP.SumF2w_Fund(ph, n) = PP.SumF2w_Sat(ph, n) = 0.0f;
    // A reference into the work record: the value found by a mode 0 call outlives it and sets the
    // threshold of the bad-reflection list in a later mode 1 call.
    float& max_dif_sig = W.max_dif_sig(ph, n);
    if (mode == 0) max_dif_sig = 0.0f;
    const float M = max_dif_sig;
    const std::string code = Tessera::trim(Job_Code(st.Pat).text);

    bool prf_open = false, bad_open = false;
    if (final_call) {
        if (st.Pat.Prf(n) != 0) {
            Run_Files files;
            Open_Run_File(st, files, 11, n, ph >= 2 ? -ph : 0);
            // A profile file that cannot be opened ends the run: the message is shown and
            // Fatal_Stop is thrown.
            if (st.Run.Run_Error_Flag != 0) {
                Stop_Warning_Message(st.Msg, Tessera::trim(st.Run.Run_Error_Text.text), 1);
                throw Fatal_Stop("prf");
            }
            prf_open = true;
            const std::string t = Tessera::trim(st.Ctl.TITLE.text);
            // A leading COMM keyword is cut from the title.
            Tessera::write_record(Run_Unit::Profile, t.rfind("COMM", 0) == 0 ? t.substr(4) : t);
            Tessera::write_record(Run_Unit::Profile,
                                  std::string(" Sinthet/lamb       Gobs        Gcal      Sigma     DIF/Sigma  h   k   l   iv") +
                                      "        Additional information            ");
        }
        if ((std::abs(fou) == 1 || std::abs(fou) == 2) && Tessera::unit_connected(Run_Unit::Fourier))
            Tessera::write_record(Run_Unit::Fourier,
                                  fmt("(a,i3,1x,a30)", {" Phase no.: ", ph, std::string(st.Ph.Phase_Name(ph).text)}));
        put(Out, " => Ical= scale*Corr*F2=scale*Lp*Flux*Abs*Eff*Ext*F2");
        put(Out, std::string("   h   k   l ivk   cod      Iobs         Ical       Ical(mag)") +
                     "     Dif/sig  Flux.Ext.Abs.Eff    Sinthet/lamb     Lambda ");
        // In simulation the observed values are copies of the calculated ones, so no list of bad
        // reflections is opened.
        if (!sim) {
            bad_open = Open_Bad_Reflections(st, code);
            if (bad_open) {
                Tessera::write_record(Bad_Unit, "  LIST OF REFLECTIONS WITH DELTA/SIGMA > 0.60*max(DELTA/SIGMA)");
                Tessera::write_record(Bad_Unit, "  ------------------------------------------------------------");
                Tessera::write_record(Bad_Unit, "  => PCR-file:" + code + ".pcr");
                Tessera::write_record(Bad_Unit, "  => Ical= scale*Corr*F2=scale*Lp*Flux*Abs*Eff*Ext*F2");
                Tessera::write_record(Bad_Unit, "   h   k   l ivk   cod       Iobs          Ical       Dif/sig   ");
            }
        }
    }

    // The walk, from the highest entry down.
    double dI = 0, dF = 0, wD2 = 0, dI_M = 0, dF_M = 0, wD2_M = 0, dI_S = 0, dF_S = 0, wD2_S = 0;
    std::vector<Prf_Line> prf;
    // G is the calculated sum of the group still open and first its highest entry; 0 means that no
    // group is open.
    float G = 0.0f;
    int first = 0;
    const Laue_Range rg = Laue_Observations(st, n, ph);
    for (int j = rg.top; j >= rg.bottom; --j) {
        const auto f = Unpack_Reflection_Code(D.IREFS(j, n));
        const int ivk = D.IHKL(j, n), cod = D.ICOD(j, n);
        float Ical = 0.0f, Imag = 0.0f;
        std::string flag = " Excl";
        // An entry without a code keeps zero intensities and the Excl flag, yet it still takes
        // part in the walk and can close a group.
        if (cod != 0) {
            const float sc = Reflection_Scale(st, n, ph, cod, pop);
            Ical = sc * D.CORR(j, n) * D.FF(j, n);
            // Mag_Obs may be shorter than the reflection list; entries past its end count as zero.
            const float mag = std::size_t(j) < L.Mag_Obs.size() ? L.Mag_Obs[std::size_t(j)] : 0.0f;
            Imag = sc * D.CORR(j, n) * mag;
            flag = "     ";
            // This must come before Iobs is read below, so that the simulated value is the one
            // listed and compared.
            if (sim) D.FOBS(j, n) = Ical;
        }
        const float s = D.REFS(j, Refs::Stl, n), lambda = D.REFS(j, Refs::Own_Lambda, n);
        const float Iobs = D.FOBS(j, n), sig = D.SIGM(j, n);
        const std::string text =
            "  " + (D.extraSXinfo.allocated() ? Tessera::trim(D.extraSXinfo(j, n).text) : std::string());
        // A negative observed value leaves the group open. With observed values -1, -1, 300 and
        // calculated 80, 70, 140, G reaches 150, the closing entry makes Itot 290, and delta is
        // 10.
        if (Iobs < 0.0f) {
            G += Ical;
            if (first == 0) first = j;
            if (final_call)
                put(Out, fmt("(4I4,I6,13X,F13.4,F14.4,14X,F12.5)", {f.h, f.k, f.l, ivk, cod, Ical, Imag, D.CORR(j, n)}) +
                             flag + fmt("(2F14.5)", {s, lambda}) + text);
            continue;
        }
        const float Itot = G + Ical;
        flag = " Excl";
        // The huge default variance brings difsig close to zero when no valid variance is found: a
        // delta of 10 gives 1e-9.
        float delta = 0.0f, q = 1.0f, V = 1.0e20f;
        // The closing entry decides for the whole group: its code must not be 0 and its intensity
        // must reach rmub sigmas.
        if (Iobs >= rmub * sig && cod != 0) {
            delta = Iobs - Itot;
            // Iobs is not negative here, but Itot may be, hence the absolute value under the root.
            // Iobs = 100 and Itot = 81 add 1 to the amplitude sum and 19 to the intensity sum.
            const double f1 = std::fabs(std::sqrt(Iobs) - std::sqrt(std::fabs(Itot))), f2 = std::fabs(delta);
            dF += f1;
            dI += f2;
            (ivk == 0 ? dF_M : dF_S) += f1;
            (ivk == 0 ? dI_M : dI_S) += f2;
            float qq = 1.0f;
            const float Vv = Laue_Group_Variance(st, n, ph, Iobs, Itot, sig, s, qq);
            // An observation without a usable variance stays in the unweighted sums above but adds
            // nothing to the weighted ones.
            if (Vv > 0.0f && std::isfinite(Vv)) {
                q = qq;
                V = Vv;
                // With q = 1, V = 25, delta = 10 and Iobs = 100, a is 4 and b is 400. The a terms
                // form the weighted misfit, the b terms its reference sum in PP.
                const double a = q * double(delta) * delta / V, b = q * double(Iobs) * Iobs / V;
                wD2 += a;
                PP.SumF2w(ph, n) += float(b);
                (ivk == 0 ? wD2_M : wD2_S) += a;
                (ivk == 0 ? PP.SumF2w_Fund(ph, n) : PP.SumF2w_Sat(ph, n)) += float(b);
            }
            flag = "     ";
        }
        const float difsig = delta * std::sqrt(q / V);
        if (mode == 0) max_dif_sig = std::max(max_dif_sig, std::fabs(difsig));
        // The blank flag is the mark of an accepted observation; it is set only inside the test
        // above, so excluded groups reach neither the plot nor the profile file.
        if (live != nullptr && flag == "     ") live->push_back({s, Iobs, Itot});
        if (final_call) {
            if (prf_open && flag == "     ")
                prf.push_back({s, Iobs, Itot, sig, difsig, f.h, f.k, f.l, ivk, text.substr(0, std::min<std::size_t>(text.size(), 60))});
            // Here the closing member gets its own line, like the open members before it, and a
            // second line gives the totals of the group. The other layout puts both on one line.
            if (ipow == 1) {
                put(Out, fmt("(4I4,I6,13X,F13.4,F14.4,14X,F12.5)", {f.h, f.k, f.l, ivk, cod, Ical, Imag, D.CORR(j, n)}) +
                             flag + fmt("(2F14.5)", {s, lambda}));
                put(Out, fmt("(22X,2F13.4,14X,F14.4)", {Iobs, Itot, difsig}));
            } else {
                put(Out, fmt("(4I4,I6,2F13.4,2F14.4,F12.5)", {f.h, f.k, f.l, ivk, cod, Iobs, Ical, Imag, difsig, D.CORR(j, n)}) +
                             flag + fmt("(2F14.5)", {s, lambda}));
                // M comes from the last mode 0 call: if it was 5, differences beyond 3 are listed.
                if (bad_open && std::fabs(difsig) > 0.6f * M)
                    Tessera::write_record(Bad_Unit, fmt("(4I4,I6,2F13.4,F14.4)", {f.h, f.k, f.l, ivk, cod, Iobs, Ical, difsig}));
            }
            // Reflection lines for Fourier and structure programs, from the group's first entry down.
            if (fou != 0 && st.Ctl.ICRYG != 0 && Tessera::unit_connected(Run_Unit::Fourier)) {
                // Spreads the group's observed intensity over its members in proportion to their
                // calculated ones. Iobs = 121 and Itot = 100 give a = 1.1, so a member with Fc = 5
                // gets Fo = 5.5. Without a positive Itot, Fo equals Fc.
                const float a = Itot > 0.0f ? std::sqrt(std::max(Iobs, 0.0f) / Itot) : 1.0f;
                // A group of one entry leaves first at 0 and starts at j itself.
                for (int m = first != 0 ? first : j; m >= j; --m) {
                    if (D.ICOD(m, n) == 0) continue;
                    const auto g = Unpack_Reflection_Code(D.IREFS(m, n));
                    // The Friedel mean: its map keeps the group's symmetry with anomalous scatterers.
                    const Friedel_Mean_Coefficient mean = Friedel_Mean(st, m, n);
                    // The moduli of a map's coefficients are the mean's; the lists of observed amplitudes (Fou 2, 5)
                    // keep the data's.
                    const float share = std::abs(fou) == 2 || std::abs(fou) == 5 ? 1.0f : mean.share;
                    const float Fc = std::sqrt(std::max(D.FF(m, n), 0.0f)) * share, Fo = a * Fc;
                    // Converts the phase from radians to degrees.
                    const float phi = mean.phase * 57.29578f;
                    // The member's sigma(F^2) on its own scale: the group's relative one.
                    const float den = Reflection_Scale(st, n, ph, D.ICOD(m, n), pop) * D.CORR(m, n);
                    // With sig = 4, Itot = 100 and Fc = 5 the result is 4 * 25 / 100 = 1. If Itot
                    // is not positive, sig is divided by the member's own scale and correction, or
                    // 0 is used when that product vanishes.
                    const float s2 = Itot > 0.0f ? sig * (Fc * Fc) / Itot : den != 0.0f ? sig / den : 0.0f;
                    float sF = Coefficient_Sigma(Fo, s2);
                    if (!std::isfinite(sF)) sF = 0.0f;
                    const std::string l = Integrated_Fourier_Line(fou, {g.h, g.k, g.l}, Fc, phi, Fo, sF, mean.A, mean.B,
                                                                  D.REFS(m, Refs::Stl, n));
                    if (!l.empty()) Tessera::write_record(Run_Unit::Fourier, l);
                }
            }
        }
        // Reached by every entry that is not negative, accepted or not, so the next group starts
        // empty.
        G = 0.0f;
        first = 0;
    }

    if (final_call) {
        // The Fourier unit gathers lines of the phases in turn, so the merging waits for the last
        // phase. The flush comes first, so that lines still in the buffer reach the file before it
        // is merged.
        if (fou == 5 && st.Ctl.ICRYG != 0 && ph == st.Ctl.NPHASE && Tessera::unit_connected(Run_Unit::Fourier)) {
            Tessera::flush_unit(Run_Unit::Fourier);
            Merge_Equivalents(st, Run_Unit::Fourier, 1);
            Tessera::close_unit(Run_Unit::Fourier);
        }
        if (bad_open) Tessera::close_unit(Bad_Unit);
        if (prf_open) {
            // Orders the lines by rising s; lines of equal s keep the order of the walk.
            std::stable_sort(prf.begin(), prf.end(), [](const Prf_Line& a, const Prf_Line& b) { return a.s < b.s; });
            for (const auto& r : prf)
                Tessera::write_record(Run_Unit::Profile, fmt("(F12.5,4F12.2,3I4,I5)", {r.s, r.obs, r.calc, r.sigma, r.difsig, r.h, r.k, r.l, r.ivk}) +
                                                             Tessera::trim(r.extra));
            Tessera::close_unit(Run_Unit::Profile);
        }
        const int jbt = std::abs(st.Ph.Jbt(ph));
        if ((jbt == 1 || jbt == 5) && st.Ph.MAG_MERGE(ph) != 0) {
            float rf = 0.0f;
            Write_Merged_Intensities(st, n, ph, rf);
        }
    }

    Intensity_Factors r;
    // The three triples are the sums over all accepted observations, over those with ivk = 0 and
    // over the satellites. The weighted reference sums are not passed here, because the walk left
    // them in PP.
    Agreement_Factors(st, n, ph, {dI, dF, wD2}, {dI_M, dF_M, wD2_M}, {dI_S, dF_S, wD2_S}, r);

    if (mode == 0 || mode == 1) {
        // The amplitude factor is computed in any case but reported only while |ipow| is below 2;
        // the split into fundamental and satellite reflections also needs propagation vectors.
        const bool with_rf = std::abs(ipow) < 2;
        const std::string block =
            with_rf ? fmt("(' => Phase:',i3/' =>    RF2 -factor : ',g10.3/' =>    RF2w-factor : ',g10.3/"
                          " ' =>    RF  -factor : ',g10.3/' =>    Chi2(Intens): ',g10.3)",
                          {ph, r.RF2, r.RF2w, r.RF, r.Chi2})
                    : fmt("(' => Phase:',i3/' =>    RF2 -factor : ',g10.3/' =>    RF2w-factor : ',g10.3/"
                          " ' =>    Chi2(Intens): ',g10.3)",
                          {ph, r.RF2, r.RF2w, r.Chi2});
        const std::string fund = fmt("(a,g10.3)", {" =>    RF2 - fundamental reflections: ", r.RF2_Main}) + "\n" +
                                 fmt("(a,g10.3)", {" =>    RF  - fundamental reflections: ", r.RF_Main}) + "\n" +
                                 fmt("(a,g10.3)", {" =>    RF2w- fundamental reflections: ", r.RF2w_Main});
        const std::string sat = fmt("(a,g10.3)", {" =>    RF2 - satellite   reflections: ", r.RF2_Sat}) + "\n" +
                                fmt("(a,g10.3)", {" =>    RF  - satellite   reflections: ", r.RF_Sat}) + "\n" +
                                fmt("(a,g10.3)", {" =>    RF2w- satellite   reflections: ", r.RF2w_Sat});
        if (mode == 1) {
            const std::string banner = "\n     -----------------------------------------------------\n" +
                                       fmt("(a,i3)", {"     R-Factors and Chi2 for Integrated Intensity Pattern #", n}) +
                                       "\n     -----------------------------------------------------";
            put(Out, banner);
            put(Sum, banner);
            put(Sum, block);
            put(Out, block);
            if (with_rf && vectors) {
                put(Sum, fund);
                put(Out, fund);
                put(Sum, sat);
                put(Out, sat);
            }
        } else {
            auto msg = [&](const char* t, float v) { Write_Message_Ints(st.Msg, t, 0, v, 2, st.Msg.ints_layout); };
            Write_Message_Ints(st.Msg, " => Phase:", std::array{ph});
            msg(" =>    RF2 -factor : ", r.RF2);
            msg(" =>    RF2w-factor : ", r.RF2w);
            if (with_rf) msg(" =>    RF  -factor : ", r.RF);
            msg(" =>    Chi2(Intens): ", r.Chi2);
            put(Out, block);
            if (with_rf && vectors) {
                msg(" => RF2-satellites : ", r.RF2_Sat);
                msg(" => RF -satellites : ", r.RF_Sat);
            }
        }
    }
    if (final_call) {
        // An empty dir gives a bare file name, which resolves against the current working
        // directory.
        const std::filesystem::path fp = (dir.empty() ? std::filesystem::path() : std::filesystem::path(dir)) / "correction_file.inf";
        Write_Correction_File(st, fp.string());
    }
    return r;
}

// Short form for the final pass: mode 1, with the returned factors dropped. The results remain in
// the files and in the state.
void Laue_R_Factors(Engine_State& st, int p, int ph) { Laue_R_Factors(st, p, ph, 1, 1); }

} // namespace refine
