// The agreement walk of integrated data: one pass over a phase's reflections forms the calculated value
// of every observation (with the cycle's weighting rule, so that the chi-square reported is the one
// minimised), the sums of the factors and, in the final call, the reflection listing and files.
#include "refine/intensities/intensity_agreement.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "listing_text.hpp"
#include "math/covariance_scale.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"
#include "math/units.hpp"
#include "refine/intensities/intensity_files.hpp"
#include "refine/intensities/integrated_block.hpp"
#include "refine/intensities/integrated_file.hpp"
#include "refine/intensities/intensity_calc.hpp"
#include "refine/intensities/merging.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"
#include "reflections/fourier_lines.hpp"
#include "reflections/hkl_tests.hpp"

namespace refine {

namespace {

// Compares observed and calculated integrated data and reports how well they agree.
// Intensity_R_Factors walks the slots of a phase downwards, adds up calculated contributions until
// a slot carries a real observation, and books the difference. Agreement_Factors divides these
// sums by the observation sums in st.PP and stores chi-square and R_Bragg there. FF and CORR must
// be current before the walk. The largest difference found by a mode 0 call sets the limit for the
// bad-reflection list of a later mode 1 call. In a simulation the walk also fills FOBS, from which
// Write_Simulated_Int_File writes its rows.
constexpr int Out = Run_Unit::Listing, Sum = Run_Unit::Summary, Bad_Unit = 77;

using listing_text::fmt;
using listing_text::put;
std::string job_code(const Engine_State& st) { return Tessera::trim(Job_Code(st.Pat).text); }

// Lines of the profile file are held back in these records because the file is ordered by
// sin(theta)/lambda, which is known only after the whole walk.
struct Prf_Record {
    float s, obs, calc, sigma, difsig;
    int h, k, l, ivk;
    std::string extra;
};

// Returns real and imaginary parts in turn: entries 0 to 5 for the vector itself, 6 to 11 for its
// part perpendicular to the scattering vector. Without stored vectors, or for a slot beyond them,
// all twelve are zero.
std::array<float, 12> magnetic_columns(const Engine_State& st, int n, int ph, int j, const std::array<float, 3>& x) {
    std::array<float, 12> c{};
    const auto& M = st.Dyn.Mhv;
    if (!M.allocated() || j > M.extent(2)) return c;
    std::array<std::complex<float>, 3> m{M(1, j), M(2, j), M(3, j)};
    for (int i = 0; i < 3; ++i) {
        c[std::size_t(2 * i)] = m[std::size_t(i)].real();
        c[std::size_t(2 * i + 1)] = m[std::size_t(i)].imag();
    }
    const auto e = TSML_Hkl_Tools::Refl_Cartesian_Unit({x[0], x[1], x[2]}, st.Ph.Phase_Metrics(ph));
    std::complex<float> dot = 0.0f;
    for (int i = 0; i < 3; ++i) dot += e[std::size_t(i)] * m[std::size_t(i)];
    for (int i = 0; i < 3; ++i) {
        // Removing the component along the unit vector e leaves the perpendicular part: with e =
        // (0,0,1), (1,2,3) becomes (1,2,0).
        const std::complex<float> v = m[std::size_t(i)] - e[std::size_t(i)] * dot;
        c[std::size_t(6 + 2 * i)] = v.real();
        c[std::size_t(7 + 2 * i)] = v.imag();
    }
    (void)n;
    return c;
}

std::string six(const std::array<float, 12>& c, int from) {
    std::string s;
    for (int i = 0; i < 6; ++i) s += Tessera::fmt_F(c[std::size_t(from + i)], 12, 5);
    return s;
}

// Sums can pass the float range when an absurd observation comes in; the factor then reads as the
// largest float rather than infinity.
float saturated(double v) { return float(std::min(v, double(std::numeric_limits<float>::max()))); }
float R(double num, double den) { return saturated(Tessera::Profile_R(num, den)); }
float Rw(double wd2, double den) { return saturated(Tessera::Weighted_Profile_R(wd2, den)); }

// A unit still connected from an earlier phase or cycle is closed first. The result is true when
// the open call reports status 0.
bool open_unit_replace(int unit, const std::string& name, bool append) {
    if (Tessera::unit_connected(unit)) Tessera::close_unit(unit);
    return Tessera::open_unit(unit, name, append ? Tessera::Unit_Action::Append : Tessera::Unit_Action::Write) == 0;
}

} // namespace

// The first call of a run replaces the file and later ones append, so the lists of several phases
// and patterns end up together. The flag is set even if opening failed.
bool Open_Bad_Reflections(Engine_State& st, const std::string& code) {
    Integrated_Work& W = st.Rec.Int_Work;
    const bool opened = open_unit_replace(Bad_Unit, code + "_bad_refl.hkl", W.Bad_Refl_Started);
    W.Bad_Refl_Started = true;
    return opened;
}

// The numerators come from the walk. SumF2 and SumF must have been filled before it, while the
// weighted SumF2w sums are gathered by the walk itself.
void Agreement_Factors(Engine_State& st, int n, int ph, const Agreement_Sums& all, const Agreement_Sums& main,
                       const Agreement_Sums& satellites, Intensity_Factors& f) {
    auto& PP = st.PP;
    f.RF2 = R(all.dI, PP.SumF2(ph, n));
    f.RF = R(all.dF, PP.SumF(ph, n));
    f.RF2w = Rw(all.wD2, PP.SumF2w(ph, n));
    // An infinite value is cut to the largest float, but a NaN passes through, because std::min
    // returns its first argument when the comparison fails. The finiteness test in Add_Phase_Chi2
    // can therefore still see it.
    f.Chi2 = saturated(Tessera::Fit_Reduced_Chi2(all.wD2, PP.Nobs_Int(ph, n), st.Ph.Phase_Npar(ph)));
    PP.Chi2_Intens(ph, n) = f.Chi2;
    PP.R_Bragg(ph, n) = f.RF2;
    // Only phases with propagation vectors separate fundamental from satellite reflections. A
    // class with no observed sum keeps the values f came in with.
    if (st.Ph.Nvk(ph) == 0) return;
    if (PP.SumF_Fund(ph, n) > 0.0f) {
        f.RF2_Main = R(main.dI, PP.SumF2_Fund(ph, n));
        f.RF_Main = R(main.dF, PP.SumF_Fund(ph, n));
        f.RF2w_Main = Rw(main.wD2, PP.SumF2w_Fund(ph, n));
    }
    if (PP.SumF_Sat(ph, n) > 0.0f) {
        f.RF2_Sat = R(satellites.dI, PP.SumF2_Sat(ph, n));
        f.RF_Sat = R(satellites.dF, PP.SumF_Sat(ph, n));
        f.RF2w_Sat = Rw(satellites.wD2, PP.SumF2w_Sat(ph, n));
    }
}

// Mode 0 is the cycle report: it resets and gathers the largest difference over sigma and writes
// messages and the listing block. Mode 1 is the final call with reflection lists and files. Any
// other mode, such as the 2 used for the cycle's chi-square, only computes and stores the factors.
Intensity_Factors Intensity_R_Factors(Engine_State& st, int n, int ph, int mode, int cycle) {
    auto& D = st.Dyn;
    auto& PP = st.PP;
    auto& W = st.Rec.Int_Work;
    (void)cycle;
    // The live plot's points of the window's run: every reflection the profile file would list.
    std::vector<Integrated_Work::Live_Point>* live =
        std::abs(st.Pat.Ls2(n)) == 4 && st.Pat.Ipr(n) >= 0 ? &W.live_points(ph, n) : nullptr;
    // Points of the previous pass are dropped, since the walk appends.
    if (live != nullptr) live->clear();
    const Integrated_Block b = Integrated_Block_Of(st, n, ph);
    const auto pop = Domain_Fractions(st, n, ph);
    const bool hw = Half_Wave_Active(st, n, ph);
    const float fhalf = PP.Prof_Par(ph, Prof::Half_Wave, n);
    const int ipow = PP.iPow(ph, n);
    const bool flip = Flipping_Phase(st, n, ph);
    const bool flip_kind = PP.Itypdata(ph, n) == 2;
    const bool vectors = st.Ph.Nvk(ph) != 0;
    const float rmub = PP.Rmub(ph, n);
    const int fou = st.Pat.Fou(n);
    const bool sim = st.Ctl.ICRYG == 4;
    // The walk adds to these three members directly, so they must start from zero on each call or
    // the weighted factors would shrink with every pass.
    PP.SumF2w(ph, n) = PP.SumF2w_Fund(ph, n) = PP.SumF2w_Sat(ph, n) = 0.0f;
    float& max_dif_sig = W.max_dif_sig(ph, n);
    if (mode == 0) max_dif_sig = 0.0f;

    const bool final_call = mode == 1;
    // The magnetic parts lie in the last MaxREFLX rows of BK. With MaxPOINT 10000 and MaxREFLX
    // 2000, slot 5 is read from row 8005.
    const int maxp = st.Dims.MaxPOINT - st.Dims.MaxREFLX;
    std::vector<Prf_Record> prf;
    Run_Files files;
    bool prf_open = false, bad_open = false, hkl10 = false;
    const std::string code = job_code(st);
    // The maximum-entropy data set of the phase: its header here, one line per entry in the walk.
    const int mem_unit = final_call && std::abs(fou) == 6 && !flip_kind ? Write_MEM_Data_File(st, ph, n) : 0;
    if (final_call) {
        if (st.Pat.Prf(n) != 0) {
            // The first phase passes 0 and later ones their negated number.
            Open_Run_File(st, files, 11, n, ph >= 2 ? -ph : 0);
            if (st.Run.Run_Error_Flag != 0) {
                Stop_Warning_Message(st.Msg, Tessera::trim(st.Run.Run_Error_Text.text), 1);
                throw Fatal_Stop("prf");
            }
            prf_open = true;
            const std::string t = Tessera::trim(st.Ctl.TITLE.text);
            // A title that starts with COMM loses those four letters before it heads the file.
            Tessera::write_record(Run_Unit::Profile, t.rfind("COMM", 0) == 0 ? Tessera::trim(t.substr(4)) : t);
            Tessera::write_record(Run_Unit::Profile,
                                  std::string(" Sinthet/lamb       Gobs        Gcal      Sigma     DIF/Sigma  h   k   l   iv") +
                                      "        Additional information            ");
        }
        if ((std::abs(fou) == 1 || std::abs(fou) == 2) && Tessera::unit_connected(Run_Unit::Fourier))
            Tessera::write_record(Run_Unit::Fourier,
                                  fmt("(a,i3,1x,a30)", {" Phase no.: ", ph, std::string(st.Ph.Phase_Name(ph).text)}));
        if (std::abs(ipow) == 2) {
            put(Out, ipow == 2 ? " => Ical= scale*j*LP*Corr*F2  (C.W.)" : " => Ical=  j*F2  (T.O.F.)");
            put(Out, std::string("   h   k   l ivk   Mult       Iobs         Ical       Ical(mag)") +
                         (ipow == 2 ? "      Dif/sig        F2cal(Nuc+Mag)        jLP     Sinthet/lamb"
                                    : "      Dif/sig        F2cal(Nuc+Mag)        j      Sinthet/lamb") +
                         "    RMsFx       IMsFx       RMsFy       IMsFy       RMsFz       IMsFz" +
                         "         RMiVx       IMiVx       RMiVy       IMiVy       RMiVz       IMiVz");
        } else if (flip_kind) {
            if (std::abs(fou) == 6) {
                put(Out, " => Flipping Ratios (I+/I-), Mag(A)&Mag(B) in 10^-12 cm, Mag(Obs) in uB:");
                put(Out, std::string("   h   k   l ivk   cod  (I+/I-)obs  (I+/I-)cal    Dif/sig      Nucl(A)     Nucl(B)      Mag(A)      Mag(B)") +
                             "   Extinction(y)     Sinthet/lamb  q2=sin^2(alpha)  Mag(Obs)     Sig(Mag)      Sol.(+)        Sol.(-)");
            } else {
                put(Out, " => Flipping Ratios (I+/I-), Mag(A)&Mag(B) in 10^-12 cm:");
                put(Out, std::string("   h   k   l ivk   cod  (I+/I-)obs  (I+/I-)cal    Dif/sig      Nucl(A)     Nucl(B)") +
                             "      Mag(A)      Mag(B)   Extinction(y)     Sinthet/lamb    q2=sin^2(alpha)");
            }
        } else {
            put(Out, " => F2cal= scale*Corr*F2");
            put(Out, std::string("   h   k   l ivk   cod      F2obs         F2cal      F2cal(mag)") +
                         "     Dif/sig   Extinction(y)      Sinthet/lamb  Lambda/2-Contr" +
                         "    RMsFx       IMsFx       RMsFy       IMsFy       RMsFz       IMsFz" +
                         "         RMiVx       IMiVx       RMiVy       IMiVy       RMiVz       IMiVz");
        }
        if (flip_kind && st.Pat.Hkl(n) == 2) {
            // One list per pattern: the first phase replaces it, later phases append.
            const std::string name = code + (st.Run.Multi_Pattern_Flag ? "_" + std::to_string(n) : std::string()) + ".hkl";
            hkl10 = open_unit_replace(Run_Unit::Hkl_Out, name, ph > 1);
            if (hkl10) {
                Tessera::write_record(Run_Unit::Hkl_Out, " => Flipping Ratios (I+/I-):");
                Tessera::write_record(Run_Unit::Hkl_Out,
                                      std::string("   h   k   l   cod  (I+/I-)obs  (I+/I-)cal    Dif/sig      Nucl(A)     Nucl(B)") +
                                          "      Mag(A)      Mag(B)   Extinction(y)     Sinthet/lamb    q2=sin^2(alpha)    Mag(Obs)  Sig(Mag)");
            }
        }
        // In a simulation the observation is set to the calculated value, so there is no misfit to
        // list.
        if (!sim) {
            bad_open = Open_Bad_Reflections(st, code);
            if (bad_open) {
                Tessera::write_record(Bad_Unit, "  LIST OF REFLECTIONS WITH DELTA/SIGMA > 0.60*max(DELTA/SIGMA)");
                Tessera::write_record(Bad_Unit, "  ------------------------------------------------------------");
                Tessera::write_record(Bad_Unit, "  => PCR-file:" + code + ".pcr");
                Tessera::write_record(Bad_Unit, "  => F2cal= scale*Corr*F2");
                Tessera::write_record(Bad_Unit, "   h   k   l ivk   cod      F2obs         F2cal       Dif/sig   ");
            }
        }
    }

    // The walk.
    float SumDF = 0, SumDI = 0, SumWD2 = 0, SumDF_M = 0, SumDI_M = 0, SumWD2_M = 0, SumDF_S = 0, SumDI_S = 0, SumWD2_S = 0;
    // C is the calculated sum of the group being walked; it spans several slots when their
    // observations are negative.
    float C = 0.0f;
    // first_slot remembers where the open group began, 0 meaning that no group is open. The
    // Fourier lines need it to go back over the members.
    int rank = 0, first_slot = 0, observed = 0;
    float mag_obs = 0.0f, mag_dif = 0.0f;
    // The direction matters: the members of a group come first and the slot with its observation
    // closes it. Partner ranks also depend on this order.
    for (int r = b.top; r >= b.bottom; --r) {
        std::array<int, 3> hkl{};
        const auto x = Slot_Vector(st, n, ph, r, hkl);
        const int cod = D.ICOD(r, n), ivk = D.IHKL(r, n);
        float Gc = 0.0f, Gm = 0.0f, Gh = 0.0f, t = 0.0f;
        std::string mark = " Excl";
        const bool partner = hw && D.IWW(r, n) != 0;
        // This has to advance for the same slots as in the simulation, before any exclusion, or
        // the partner slot q below would belong to another reflection.
        if (partner) ++rank;
        // A slot with code 0 is skipped only when no half-wave contamination is active. Otherwise
        // its partner may still contribute, and the scale is then taken from the number in IWW.
        if (!(cod == 0 && !hw)) {
            t = flip ? 1.0f : Reflection_Scale(st, n, ph, cod != 0 ? cod : std::abs(D.IWW(r, n)), pop);
            const int q = st.Dims.MaxREFLX - b.Ntot - rank;
            // The partner's intensity enters with the half-wave fraction: t = 2, fraction 0.01,
            // CORR 1 and FF 500 add 10 to Gc. Without a usable partner slot Gh stays 0.
            if (partner && q > b.G && q >= 1) Gh = t * fhalf * D.CORR(q, n) * D.FF(q, n);
            Gc = t * D.CORR(r, n) * D.FF(r, n) + Gh;
            const int row = maxp + r;
            // The magnetic part is for the listing only; a row outside BK leaves it at 0.
            if (row >= 1 && row <= D.BK.extent(1)) Gm = t * D.CORR(r, n) * D.BK(row, n);
            // This comes before the test for a negative observation, so a simulated value that is
            // not negative closes its own group.
            if (sim) D.FOBS(r, n) = Gc;
            mark = "     ";
        }
        C += Gc;
        const float s = D.REFS(r, Refs::Stl, n);
        const auto mc = final_call ? magnetic_columns(st, n, ph, r, x) : std::array<float, 12>{};
        std::string extra = D.extraSXinfo.allocated() ? Tessera::trim(D.extraSXinfo(r, n).text) : std::string();
        // Negative observations mean overlap only when iPow is nonzero. With iPow 0 they are taken
        // as measured values and go through the tests below.
        if (D.FOBS(r, n) < 0.0f && std::abs(ipow) >= 1) {
            if (first_slot == 0) first_slot = r;
            if (final_call) {
                std::string l;
                // Members are listed with blanks in the observation columns, since the observed
                // value appears only with the slot that closes the group.
                if (std::abs(ipow) == 2)
                    l = fmt("(4I4,I6,13X,F13.4,F14.4,20X,2F14.4,F14.5)",
                            {hkl[0], hkl[1], hkl[2], ivk, D.MLT(r, n), Gc, Gm, D.FF(r, n), D.CORR(r, n), s}) +
                        "  " + six(mc, 0) + "  " + six(mc, 6) + "  " + extra;
                else
                    l = fmt("(4I4,I6,13X,F13.4,F14.4,14X,F12.5)", {hkl[0], hkl[1], hkl[2], ivk, cod, Gc, Gm, D.CORR(r, n)}) +
                        mark + fmt("(2F14.5)", {s, Gh}) + "  " + six(mc, 0) + "  " + six(mc, 6) + "  " + extra;
                put(Out, l);
            }
            continue;
        }
        const float Gobs = D.FOBS(r, n), sig = D.SIGM(r, n);
        // These defaults hold for a rejected observation: with Dd set to 0 the normalised
        // difference below is 0, and the large V is never a divisor by zero.
        float Dd = Gobs - C, V = 1.0e20f, q = 1.0f;
        mark = " Excl";
        // Both conditions look at the closing slot. With rmub 2 and sigma 5, an observation of 8
        // is below the limit of 10 and enters no sum, though it is still listed with its mark.
        if (Gobs < rmub * sig || cod == 0) {
            Dd = 0.0f;
        } else {
            ++observed;
            // Amplitudes are square roots, with a negative observation taken as 0. An observation
            // of 100 against 81 gives dF = 1 and dI = 19.
            const float dF = std::fabs(std::sqrt(std::max(Gobs, 0.0f)) - std::sqrt(std::fabs(C))), dI = std::fabs(Dd);
            SumDF += dF;
            SumDI += dI;
            // A group is classed as fundamental or satellite by the ivk of the slot that closes
            // it.
            if (ivk == 0) {
                SumDF_M += dF;
                SumDI_M += dI;
            } else {
                SumDF_S += dF;
                SumDI_S += dI;
            }
            // The weight is q / V, both obtained here from the observation and the whole group sum
            // C, not from the single slot's Gc.
            V = Integrated_Variance(st, n, ph, Gobs, C, sig, s, q);
            // For flipping ratios the weighted denominator measures the distance from 1, so RF2w
            // becomes the R(1-Flip)W factor of the report.
            const float term = flip_kind ? (Gobs - 1.0f) * (Gobs - 1.0f) : Gobs * Gobs;
            SumWD2 += q * Dd * Dd / V;
            PP.SumF2w(ph, n) += q * term / V;
            if (ivk == 0) {
                SumWD2_M += q * Dd * Dd / V;
                PP.SumF2w_Fund(ph, n) += q * term / V;
            } else {
                SumWD2_S += q * Dd * Dd / V;
                PP.SumF2w_Sat(ph, n) += q * term / V;
            }
            mark = "     ";
        }
        // The square of this number is the reflection's share of the weighted sum: Dd = 3 with V =
        // 4 and q = 1 gives 1.5 here and 2.25 there.
        const float difsig = Dd * std::sqrt(q / V);
        if (mode == 0 && std::fabs(difsig) > max_dif_sig) max_dif_sig = std::fabs(difsig);
        // The empty mark identifies observations that entered the sums, so rejected ones are not
        // plotted.
        if (live != nullptr && mark == "     ") live->push_back({s, Gobs, flip_kind ? D.FF(r, n) : C});
        if (final_call) {
            // For flipping ratios the lists show the bare difference over sigma, without the
            // weighting rule. A zero sigma falls back to the weighted value to avoid a division by
            // zero.
            const float plain = flip_kind && sig != 0.0f ? (Gobs - D.FF(r, n)) / sig : difsig;
            // Fourier coefficient lines of the group's members, marked when the fit left the reflection out.
            const bool excluded = mark == " Excl";
            if ((fou != 0 && Tessera::unit_connected(Run_Unit::Fourier) && std::abs(fou) <= 5) || mem_unit > 0) {
                // If slots 12 and 11 had negative observations and 10 closes the group, lines are
                // written for 12, 11 and 10. A lone reflection starts at itself.
                const int from = first_slot != 0 ? first_slot : r;
                for (int j = from; j >= r; --j) {
                    if (!flip_kind && D.ICOD(j, n) == 0) continue;
                    std::array<int, 3> hj{};
                    Slot_Vector(st, n, ph, j, hj);
                    // The Friedel mean: its map keeps the group's symmetry with anomalous scatterers.
                    const Friedel_Mean_Coefficient mean = Friedel_Mean(st, j, n);
                    // The moduli of a map's coefficients for fourier are the mean's; the lists of observed
                    // amplitudes (Fou 2, the merged list of Fou 5) and the maximum-entropy data set keep the
                    // data's, with the mean's phase.
                    const int kind = std::abs(fou) >= 1 && std::abs(fou) <= 4 ? std::abs(fou) : 5;
                    // The share rescales the moduli to the Friedel mean for kinds 1, 3 and 4 only;
                    // the other outputs use 1.
                    const float share = mem_unit == 0 && kind != 2 && kind != 5 ? mean.share : 1.0f;
                    const float A = mean.A, Bv = mean.B;
                    const float Fc = flip_kind ? std::sqrt(A * A + Bv * Bv)
                                               : std::sqrt(std::max(D.FF(j, n), 0.0f)) * share;
                    const float phi = mean.phase * 57.29578f;
                    float Fo = Fc, sF = 0.0f;
                    if (!flip_kind) {
                        // The group's observation is divided among its members in proportion to
                        // their calculated intensities. An observation of 81 against C = 100 gives
                        // the ratio 0.9, so a member with Fc = 20 gets Fo = 18. If C is not
                        // positive, Fo stays equal to Fc.
                        const float ratio = C > 0.0f ? std::sqrt(std::max(Gobs, 0.0f) / C) : 1.0f;
                        Fo = Fc * ratio;
                        // The member's sigma(F^2) on its own scale: the group's relative one.
                        const float tj = Reflection_Scale(st, n, ph, D.ICOD(j, n), pop);
                        // With sigma 5, Fc 20 and C 100 the member's sigma on the squared
                        // amplitude is 20. When C is not positive there is no ratio to use, and
                        // sigma is taken off the data scale by the scale and correction.
                        const float s2 = C > 0.0f ? sig * (Fc * Fc) / C
                                                    : sig * share * share / (tj * D.CORR(j, n));
                        sF = Coefficient_Sigma(Fo, s2);
                        // A zero scale or correction can lead to a value that is not finite, which
                        // must not reach the files.
                        if (!std::isfinite(sF)) sF = 0.0f;
                    }
                    if (mem_unit > 0) {
                        const float rad = mean.phase;
                        // The entropy file takes the real and imaginary parts of the observed
                        // amplitude. The continue after it keeps these entries out of the Fourier
                        // file.
                        Tessera::write_record(mem_unit, fmt("(3I4,3F14.6)", {hj[0], hj[1], hj[2], Fo * std::cos(rad),
                                                                             Fo * std::sin(rad), sF}) + TSML_Hkl_Tools::Fourier_Line_Mark(excluded));
                        continue;
                    }
                    std::string l = Integrated_Fourier_Line(kind, hj, Fc, phi, Fo, kind == 5 && flip_kind ? 1.0e-6f : sF,
                                                            A, Bv, D.REFS(j, Refs::Stl, n));
                    // Only kinds 4 and 5 carry the mark of an excluded reflection; lines of the
                    // lower kinds are written without it.
                    if (kind >= 4) l += TSML_Hkl_Tools::Fourier_Line_Mark(excluded);
                    Tessera::write_record(Run_Unit::Fourier, l);
                    // For flipping ratios one line is written per observation, taken from the
                    // first slot of the range.
                    if (flip_kind) break;
                }
            }
            std::string l;
            // With iPow 2, -2 or 1 each entry takes two lines: the closing slot's own contribution
            // Gc, then the observation with the group total C. The other layouts put the
            // observation and the contribution on one line.
            if (std::abs(ipow) == 2) {
                l = fmt("(4I4,I6,13X,F13.4,F14.4,20X,2F14.4,F14.5)",
                        {hkl[0], hkl[1], hkl[2], ivk, D.MLT(r, n), Gc, Gm, D.FF(r, n), D.CORR(r, n), s}) +
                    "  " + six(mc, 0) + "  " + six(mc, 6) + "\n" + fmt("(22X,2F13.4,14X,F14.4)", {Gobs, C, difsig}) + mark;
            } else if (ipow == 1) {
                l = fmt("(4I4,I6,13X,F13.4,F14.4,14X,F12.5)", {hkl[0], hkl[1], hkl[2], ivk, cod, Gc, Gm, D.CORR(r, n)}) +
                    mark + fmt("(2F14.5)", {s, Gh}) + "  " + six(mc, 0) + "  " + six(mc, 6) + "\n" +
                    fmt("(22X,2F13.4,14X,F14.4)", {Gobs, C, difsig});
            } else if (flip_kind) {
                l = fmt("(4I4,I6,8F12.4)", {hkl[0], hkl[1], hkl[2], ivk, cod, Gobs, D.FF(r, n), plain, D.GGI(r, n),
                                            D.CCI(r, n), D.ASFA(r, n), D.BSFA(r, n), D.CORR(r, n)}) +
                    mark + fmt("(2F14.5)", {s, D.GAM(r, n)});
            } else {
                l = fmt("(4I4,I6,2F13.4,2F14.4,F12.5)", {hkl[0], hkl[1], hkl[2], ivk, cod, Gobs, Gc, Gm, difsig, D.CORR(r, n)}) +
                    mark + fmt("(2F14.5)", {s, Gh}) + "  " + six(mc, 0) + "  " + six(mc, 6);
            }
            put(Out, l);
            if (hkl10 && flip_kind)
                Tessera::write_record(Run_Unit::Hkl_Out,
                                      fmt("(3I4,I6,8F12.4)", {hkl[0], hkl[1], hkl[2], cod, Gobs, D.FF(r, n), plain, D.GGI(r, n),
                                                              D.CCI(r, n), D.ASFA(r, n), D.BSFA(r, n), D.CORR(r, n)}) +
                                          mark + fmt("(4F14.5)", {s, D.GAM(r, n), 0.0f, 0.0f}));
            // The limit comes from the last mode 0 call: with a largest difference of 5,
            // reflections beyond 3 are listed.
            if (bad_open && std::fabs(plain) > 0.6f * max_dif_sig)
                Tessera::write_record(Bad_Unit, fmt("(4I4,I6,2F13.4,F14.4)",
                                                    {hkl[0], hkl[1], hkl[2], ivk, cod, Gobs, flip_kind ? D.FF(r, n) : Gc, plain}));
            if (prf_open && mark == "     ")
                prf.push_back({s, Gobs, flip_kind ? D.FF(r, n) : C, sig, difsig, hkl[0], hkl[1], hkl[2], ivk, extra});
            if (flip_kind && std::abs(fou) == 6) {
                const float Mo = std::fabs(0.269542f * D.ALFI(r, n)), Mc = std::fabs(D.ASFA(r, n));
                // These two sums give R_Mag in the report, the summed difference of moduli over
                // the summed observed moduli. Rejected observations are included, as nothing tests
                // the mark here.
                mag_obs += Mo;
                mag_dif += std::fabs(Mo - Mc);
            }
        }
        // The reset is reached for accepted and rejected observations alike, while the continue
        // for group members passes it by.
        C = 0.0f;
        first_slot = 0;
    }

    // Files closed at the end of the final call.
    if (mem_unit > 0) {
        // The data file is closed before its companion file is written.
        Tessera::close_unit(mem_unit);
        Write_MEM_Prf_File(st, n, ph);
    }
    if (final_call) {
        // Merging waits for the last phase, when the lines of the earlier phases are in the file
        // too. The flush has to come first so that the merge finds complete lines.
        if (fou == 5 && ph == st.Ctl.NPHASE && Tessera::unit_connected(Run_Unit::Fourier)) {
            Tessera::flush_unit(Run_Unit::Fourier);
            Merge_Equivalents(st, Run_Unit::Fourier, 1);
            Tessera::close_unit(Run_Unit::Fourier);
        }
        if (bad_open) Tessera::close_unit(Bad_Unit);
        if (prf_open) {
            // The stable sort keeps reflections with equal sin(theta)/lambda in the order of the
            // walk.
            std::stable_sort(prf.begin(), prf.end(), [](const Prf_Record& a, const Prf_Record& b) { return a.s < b.s; });
            // Ratios get six decimals because their values lie around 1; intensities get two.
            const char* f = flip_kind ? "(F12.5,4F12.6,3I4,I5)" : "(F12.5,4F12.2,3I4,I5)";
            for (const auto& p : prf)
                Tessera::write_record(Run_Unit::Profile, fmt(f, {p.s, p.obs, p.calc, p.sigma, p.difsig, p.h, p.k, p.l, p.ivk}) + p.extra);
            Tessera::close_unit(Run_Unit::Profile);
        }
        const int jbt = std::abs(st.Ph.Jbt(ph));
        if ((jbt == 1 || jbt == 5) && st.Ph.MAG_MERGE(ph) != 0) {
            float rf = 0.0f;
            Write_Merged_Intensities(st, n, ph, rf);
        }
    }

    // The factors.
    Intensity_Factors f;
    f.observed = observed;
    // These two divide by the sums of the ratios themselves, whereas RF2 and RF2w are reported as
    // R(1-Flip) for such a phase. They are formed for every phase but shown only for flipping
    // ratios.
    f.RFlip = R(SumDI, PP.SumFlip(ph, n));
    f.RFlipW = Rw(SumWD2, PP.SumFlipw(ph, n));
    Agreement_Factors(st, n, ph, {SumDI, SumDF, SumWD2}, {SumDI_M, SumDF_M, SumWD2_M}, {SumDI_S, SumDF_S, SumWD2_S}, f);

    // The report.
    if (mode == 0 || mode == 1) {
        const std::string B4 = fmt("(' => Phase:',i3/' =>    RF2 -factor : ',g10.3/' =>    RF2w-factor : ',g10.3/"
                                   " ' =>    RF  -factor : ',g10.3/' =>    Chi2(Intens): ',g10.3)",
                                   {ph, f.RF2, f.RF2w, f.RF, f.Chi2});
        const std::string B3 = fmt("(' => Phase:',i3/' =>    RF2 -factor : ',g10.3/' =>    RF2w-factor : ',g10.3/"
                                   " ' =>    Chi2(Intens): ',g10.3)",
                                   {ph, f.RF2, f.RF2w, f.Chi2});
        const std::string BF = fmt(
            "(' => Phase:',i3/' =>    RFlip-factor      = 100 x      Sum{ |Flipobs-Flipcalc|}   /Sum{ |Flipobs|}        = ',g11.4/"
            "' =>    RFlipW-factor     = 100 x SQRT(Sum{w|Flipobs-Flipcalc|^2} /Sum{w|Flipobs|^2})     = ',g11.4/"
            "' =>    R(1-Flip)-factor  = 100 x      Sum{ |Flipobs-Flipcalc|}   /Sum{ |1.0-Flipobs|}    = ',g11.4/"
            "' =>    R(1-Flip)W-factor = 100 x SQRT(Sum{w|Flipobs-Flipcalc|^2} /Sum{w|1.0-Flipobs|^2}) = ',g11.4/"
            "' =>    Chi2(I+/I-)       =           (Sum{w|Flipobs-Flipcalc|^2})/(N-P)                  = ',g11.4)",
            {ph, f.RFlip, f.RFlipW, f.RF2, f.RF2w, f.Chi2});
        auto msg = [&](const char* t, float v) { Write_Message_Ints(st.Msg, t, 0, v, 2, st.Msg.ints_layout); };
        // The size of iPow is tested first, so a phase with 2 or more gets the short block without
        // an amplitude factor, even if its data type is 2.
        const std::string& block = std::abs(ipow) >= 2 ? B3 : flip_kind ? BF : B4;
        if (mode == 0) {
            Write_Message_Ints(st.Msg, " => Phase:", std::array{ph});
            if (std::abs(ipow) >= 2) {
                msg(" =>    RF2 -factor : ", f.RF2);
                msg(" =>    RF2w-factor : ", f.RF2w);
                msg(" =>    Chi2(Intens): ", f.Chi2);
            } else if (flip_kind) {
                msg(" =>    R(Flip)   -factor : ", f.RFlip);
                msg(" =>    R(Flip)W  -factor : ", f.RFlipW);
                msg(" =>    R(1-Flip) -factor : ", f.RF2);
                msg(" =>    R(1-Flip)W-factor : ", f.RF2w);
                msg(" =>    Chi2(I+/I-)       : ", f.Chi2);
            } else {
                msg(" =>    RF2 -factor : ", f.RF2);
                msg(" =>    RF2w-factor : ", f.RF2w);
                msg(" =>    RF  -factor : ", f.RF);
                msg(" =>    Chi2(Intens): ", f.Chi2);
            }
            put(Out, block);
            if (vectors && std::abs(ipow) < 2 && !flip_kind) {
                msg(" => RF2-satellites : ", f.RF2_Sat);
                msg(" => RF -satellites : ", f.RF_Sat);
            }
        } else {
            // The final report goes to both the summary and the listing, while the cycle report
            // above reaches only the messages and the listing.
            const std::string banner = "\n     -----------------------------------------------------\n" +
                                       fmt("(a,i3)", {"     R-Factors and Chi2 for Integrated Intensity Pattern #", n}) +
                                       "\n     -----------------------------------------------------";
            put(Out, banner);
            put(Sum, banner);
            put(Sum, block);
            put(Out, block);
            if (flip_kind && std::abs(fou) == 6) {
                const float rmag = float(Tessera::Profile_R(mag_dif, mag_obs));
                const std::string lm = " =>    R_Mag-factor      = 100 x      Sum(||Fmag(obs)|-|Fmag(cal)||)/Sum(|Fmag(obs)|)    =" +
                                       Tessera::fmt_G(rmag, 11, 4);
                put(Sum, lm);
                put(Out, lm);
                msg(" =>    R_Mag-factor(%)   : ", rmag);
            } else if (vectors && std::abs(ipow) < 2 && !flip_kind) {
                const std::string six_lines =
                    fmt("(a,g10.3)", {" =>    RF2 - fundamental reflections: ", f.RF2_Main}) + "\n" +
                    fmt("(a,g10.3)", {" =>    RF  - fundamental reflections: ", f.RF_Main}) + "\n" +
                    fmt("(a,g10.3)", {" =>    RF2w- fundamental reflections: ", f.RF2w_Main}) + "\n" +
                    fmt("(a,g10.3)", {" =>    RF2 - satellite   reflections: ", f.RF2_Sat}) + "\n" +
                    fmt("(a,g10.3)", {" =>    RF  - satellite   reflections: ", f.RF_Sat}) + "\n" +
                    fmt("(a,g10.3)", {" =>    RF2w- satellite   reflections: ", f.RF2w_Sat});
                put(Sum, six_lines);
                put(Out, six_lines);
            }
        }
    }
    // This must follow the walk, which has just placed the calculated values in FOBS. It runs in
    // every mode.
    if (sim) Write_Simulated_Int_File(st, ph, n);
    return f;
}

// The short form is the final call, mode 1, with all its files.
void Intensity_R_Factors(Engine_State& st, int p, int ph) { Intensity_R_Factors(st, p, ph, 1, 1); }

// Writes the simulated values in the layout of an intensity input file and returns the file name.
// The name comes back even if writing failed, so the message is the only sign of that.
std::string Write_Simulated_Int_File(Engine_State& st, int ph, int n) {
    const auto& D = st.Dyn;
    const auto& PP = st.PP;
    const Integrated_Block b = Integrated_Block_Of(st, n, ph);
    const int nvk = st.Ph.Nvk(ph);
    std::vector<std::string> header;
    if (st.Ph.UB_Given(ph) != 0) {
        header.push_back("!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat ");
        header.push_back(fmt("(f8.4,2i8,2f10.5,i5)", {PP.Int_Lambda(ph, n), PP.Itypdata(ph, n), PP.iPow(ph, n),
                                                     st.Pat.Polarp, st.Pat.Polarm, 1}));
        // The nine matrix elements are stored column by column and written as rows: the first row
        // takes elements 1, 4 and 7.
        for (int r = 0; r < 3; ++r)
            header.push_back(fmt("(3f9.4)", {st.Ph.UB_matrix(1 + r, ph), st.Ph.UB_matrix(4 + r, ph), st.Ph.UB_matrix(7 + r, ph)}));
    } else {
        header.push_back("!  Lambda  Itypdata  iPow ");
        header.push_back(fmt("(f8.4,2i8)", {PP.Int_Lambda(ph, n), PP.Itypdata(ph, n), PP.iPow(ph, n)}));
    }
    std::vector<Int_File_Row> rows;
    if (nvk != 0) {
        header.push_back(fmt("(i5)", {nvk}));
        for (int i = 1; i <= nvk; ++i)
            header.push_back(fmt("(i5,3f10.5)", {i, st.Ph.Prop_Vec(ph, i, 1), st.Ph.Prop_Vec(ph, i, 2), st.Ph.Prop_Vec(ph, i, 3)}));
        header.push_back("!  h   k   l nvk      Gcalc   pseudo-sig  Cod Extinction(y) q(=sin^2(gam)");
    } else {
        header.push_back("!  h   k   l      Gcalc   pseudo-sig  Cod Extinction(y) q(=sin^2(gam)");
    }
    for (int j = b.top; j >= b.bottom; --j) {
        std::array<int, 3> hkl{};
        const auto x = Slot_Vector(st, n, ph, j, hkl);
        const float q = D.GAM(j, n);
        // A phase with propagation vectors writes each slot, with the vector number and the actual
        // index vector appended. Without them, only slots with q above 0 and up to 1 are written.
        if (nvk != 0) {
            rows.push_back({{hkl[0], hkl[1], hkl[2], D.IHKL(j, n), D.FOBS(j, n), 0.1f, 1, D.CORR(j, n), q},
                            fmt("(3F9.4)", {x[0], x[1], x[2]})});
        } else if (q > 0.0f && q <= 1.0f) {
            // The sigma of 0.1 and the code 1 are fixed fillers, as a simulation has neither.
            rows.push_back({{hkl[0], hkl[1], hkl[2], D.FOBS(j, n), 0.1f, 1, D.CORR(j, n), q}, {}});
        }
    }
    const std::string format = nvk != 0 ? "(4i4,2f13.4,i3,4f8.4)" : "(3i4,2f13.4,i3,4f8.4)";
    const auto lines = Int_File_Lines(Tessera::trim(st.Ctl.TITLE.text), format, header, rows);
    const std::string sfx = st.Run.Multi_Pattern_Flag ? "_" + std::to_string(n) : std::string();
    // Phase 1 of pattern 1 gets the bare job code. Others add the phase tag and, in a run with
    // several patterns, the pattern number, so they do not overwrite each other.
    const std::string name = job_code(st) + ((ph == 1 && n == 1) ? std::string() : Phase_Tag(ph) + sfx) + ".int";
    if (!Write_Text_File(Run_Unit::Hkl_In, name, lines))
        Write_Message_Line(st.Msg, " => The simulated intensity file cannot be written: " + name);
    return name;
}

} // namespace refine
