// The Laue intensity reader: spots stored from the top of the reflection arrays downwards in file
// order, each line tested before it is stored (capacity, finiteness, d and wavelength limits, the
// systematic absences of the phase), then the statistics and the weighting scheme of the data.
#include "refine/intensities/laue_data.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "math/units.hpp"
#include "reflections/hkl_tests.hpp"
#include "reflections/reflection_lines.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

constexpr int Listing = Run_Unit::Listing;
void out(std::string_view s) { Tessera::write_record(Listing, s); }
std::string I(long long v, int w) { return Tessera::fmt_I(v, w); }
std::string F(double v, int w, int d) { return Tessera::fmt_F(v, w, d); }

[[noreturn]] void stop(Engine_State& st, const std::string& text) {
    Stop_Warning_Message(st.Msg, text, 1);
    throw Fatal_Stop(text);
}

[[noreturn]] void too_many(Engine_State& st) {
    const int maxr = st.Dims.MaxREFLX;
    out(" -> Too many reflections!!! More than :" + I(maxr, 4));
    Write_Message_Ints(st.Msg, " Too many reflections, more than :", std::array{maxr});
    stop(st, " Too many reflections ");
}

// Absorption models are read and listed but never enter the correction: a refined coefficient would
// only make the normal matrix singular, so their codewords are cleared with one warning.
void fix_absorption(Engine_State& st, int k) {
    auto& M = st.Pat.Glb_Mult;
    bool any = false;
    for (int s = Glb::Laue::Abs_First;
         s <= std::min(Glb::Laue::Abs_Cheb2_Base + Glb::Laue::Abs_Cheb_Count, M.extent(1)); ++s)
        if (M(s, k) != 0.0f) {
            M(s, k) = 0.0f;
            any = true;
        }
    if (!any) return;
    const std::string t = " => WARNING: absorption parameters of pattern " + I(k, 3) + " have no effect and are not refined";
    out(t);
    Write_Message_Line(st.Msg, t);
}

struct Line_Values {
    int h = 0, k = 0, l = 0, ivk = 0;
    float I = 0, sig = 0, x3 = 0, d = 0, x5 = 0, phi = 0, lambda = 0, x8 = 0, x9 = 0, phase = 1;
};

} // namespace

std::int32_t Laue_Observation_Code(int h, int k, int l, int phase) {
    const int q = phase > 8 ? phase - 8 : phase;
    const std::int32_t c = 65536 * (h + 128) + 256 * (k + 128) + (l + 128) + (1 << 24) + (std::int32_t(q) << 27);
    return phase > 8 ? -c : c;
}

void Read_Laue_Intensities(Engine_State& st, int k, int p) {
    std::vector<Laue_Set_Text> sets;
    if (!st.Rec.Laue.files_read(k)) {
        const auto& names = st.Pat.LAUE_FILES(k);
        for (int j = 1; j <= st.Pat.LAUE_NSETS(k) && std::size_t(j) <= names.size(); ++j) {
            Laue_Set_Text s;
            s.name = Tessera::trim(names[std::size_t(j - 1)].text);
            // The checked read of every input: a pipe or a device in the file's place is refused by name.
            std::string text, why;
            if (!Tessera::read_input_file(s.name, text, why))
                stop(st, " => The Laue intensity file cannot be read: " + why);
            s.lines = Tessera::text_lines(std::move(text));
            sets.push_back(std::move(s));
        }
    }
    Read_Laue_Intensities(st, k, p, sets);
}

void Read_Laue_Intensities(Engine_State& st, int k, int p, std::span<const Laue_Set_Text> sets) {
    auto& D = st.Dyn;
    auto& PP = st.PP;
    const auto& P = st.Pat;
    const int maxr = st.Dims.MaxREFLX;
    if (maxr > D.KR.extent(1) || maxr > D.IWW.extent(1))
        stop(st, " => Laue data need MaxPOINT >= MaxREFLX in the dimensions file");

    // 1. Offsets, statistics, heading.
    int n0 = 0, r = 0;
    for (int b = 1; b < p; ++b) {
        n0 += std::max(0, PP.Nref_Total(b, k));
        r += std::max(0, PP.Phase_Nref(b, k));
    }
    int n = n0;
    PP.Nref_Total(p, k) = PP.Nobs_Int(p, k) = PP.Nref_Fund(p, k) = PP.Nref_Sat(p, k) = 0;
    for (auto* a : {&PP.SumF, &PP.SumF2, &PP.SumF2w, &PP.SumF_Fund, &PP.SumF2_Fund, &PP.SumF2w_Fund, &PP.SumF_Sat,
                    &PP.SumF2_Sat, &PP.SumF2w_Sat, &PP.Sig2_Mean})
        (*a)(p, k) = 0.0f;
    out("");
    out(" => Reading Laue (or monochromatic) raw intensity data:");
    const float dmin = PP.Dlim(p, k);
    if (dmin > 0.001f) out(" => Only reflections with d > dmin: " + F(dmin, 7, 4) + " Angstroms are considered");

    const auto& group = st.Ph.Phase_SpaceGroup(p);
    const int nvk = st.Ph.Nvk(p);
    const bool multiphase = P.MULTIPHASE(k) != 0;
    const int jbt = std::abs(st.Ph.Jbt(p));
    const bool time_reversal = st.Ph.Mag_Sym_Follows(p) != 0 || st.Ph.MagMat(p) != 0;
    const bool magnetic_group = st.Ph.SHUB_INPUT(p) != 0 && st.Ph.Isy(p) != 0;
    const float rmub = PP.Rmub(p, k);
    const float lmin = P.LAMBDA_MIN(k), lmax = P.LAMBDA_MAX(k);
    const bool wave_range = lmax > 0.0f; // monochromatic sets without a range take every wavelength

    // The spot line: h k l [vector] I sigma, seven more values (the fourth d, the seventh the wavelength)
    // and the phase of a multiphase set.
    struct {
        std::string columns = "hhh", names = "h k l";
    } layout;
    if (nvk != 0) layout.columns += 'i', layout.names += " ivk";
    layout.columns += "vsvvvvvvv", layout.names += " I sigma x3 d x5 phi lambda x8 x9";
    if (multiphase) layout.columns += 'v', layout.names += " phase";
    layout.columns += '*';

    // 2. The sets, unless an earlier phase read them.
    if (!st.Rec.Laue.files_read(k)) {
        fix_absorption(st, k);
        for (std::size_t j = 1; j <= sets.size(); ++j) {
            const auto& set = sets[j - 1];
            Write_Message_Line(st.Msg, " => Reading Laue intensities from file " + set.name);
            // A line that cannot be a spot stops the run naming it: a list cut short would be fitted in silence.
            auto refuse = [&](const std::string& what, std::size_t ln) {
                const std::string text = " => " + what + " in " + set.name + ", line " + std::to_string(ln + 1) +
                                         ": " + set.lines[ln];
                out(text);
                Write_Message_Line(st.Msg, text);
                stop(st, " Error in the Laue intensity file ");
            };
            auto blank = [](const std::string& l) { return Tessera::trim_both(l).empty(); };
            int sigmas = 0, spots = 0; // spots of this set, and those with a sigma of their own
            std::size_t first_zero = 0; // the first line with a sigma of zero
            for (std::size_t ln = 1; ln < set.lines.size(); ++ln) { // line 0 is the title
                const std::string& line = set.lines[ln];
                const std::string t = Tessera::trim_both(line);
                if (!t.empty() && (t[0] == '!' || t[0] == '#')) continue;
                if (t.empty()) {
                    if (std::all_of(set.lines.begin() + std::ptrdiff_t(ln), set.lines.end(), blank)) break;
                    refuse("Blank line among the reflections", ln);
                }
                // The spot through the one reflection-line reader (its value refusals included); text after
                // its numbers is not read.
                TSML_Hkl_Tools::Reflection_Line rl;
                if (const std::string why = TSML_Hkl_Tools::Read_Reflection_Line(line, layout.columns, layout.names, rl);
                    !why.empty())
                    refuse(why, ln);
                Line_Values v;
                v.h = rl.hkl[0], v.k = rl.hkl[1], v.l = rl.hkl[2];
                std::size_t at = 0;
                if (nvk != 0) v.ivk = int(rl.values[at++]);
                for (float* f : {&v.I, &v.sig, &v.x3, &v.d, &v.x5, &v.phi, &v.lambda, &v.x8, &v.x9}) *f = rl.values[at++];
                if (multiphase) v.phase = rl.values[at];
                if (v.h == 0 && v.k == 0 && v.l == 0 && v.ivk == 0) break;
                // A sigma of zero among spots with sigmas would give it a weight that outweighs the set.
                if (v.sig == 0.0f && first_zero == 0) first_zero = ln;
                if (!(v.lambda > 0.0f)) refuse("Wavelength of zero or below (" + F(v.lambda, 8, 4) + ")", ln);
                const bool in_range = v.h >= -128 && v.h <= 127 && v.k >= -128 && v.k <= 127 && v.l >= -128 &&
                                      v.l <= 127 && v.ivk >= 0 && v.ivk <= std::max(nvk, 0) && v.phase >= 1.0f &&
                                      v.phase < 17.0f;
                if (!in_range) refuse("Index, propagation vector or phase out of range", ln);
                ++spots;
                if (v.sig > 0.0f) ++sigmas;
                if (v.d < dmin) continue;
                // 3. Capacity, before the store.
                if (n + 1 + r > maxr || n + 1 + r + st.Dims.MaxPOINT - maxr < P.NPTS(k)) too_many(st);
                const int i = maxr - n;
                ++n;
                D.IREFS(i, k) = Laue_Observation_Code(v.h, v.k, v.l, p);
                D.FOBS(i, k) = v.I;
                D.SIGM(i, k) = v.sig == 0.0f ? 2.0f : v.sig; // 0: not given
                D.IHKL(i, k) = v.ivk;
                if (multiphase) D.Code_ph(i, k) = std::int8_t(int(v.phase));
                D.IWW(i, k) = int(j);
                D.KR(i, k) = 0;
                D.REFS(i, Refs::Laue_Lorentz, k) =
                    v.lambda != 0.0f ? 4.0f * (v.d / v.lambda) * (v.d / v.lambda) : 0.0f;
                D.REFS(i, Refs::Stl, k) = v.d != 0.0f ? 0.5f / v.d : 0.0f;
                D.REFS(i, Refs::Own_Lambda, k) = v.lambda;
                D.HALFL(i, k) = v.d;
                D.BETI(i, k) = v.phi;
                D.HALFG(i, k) = v.x3;
                D.ALFI(i, k) = v.x5;
                D.SL_I(i, k) = v.x8;
                D.DL_I(i, k) = v.x9;
                const std::string refl = " -> Reflection: (" + I(v.h, 4) + I(v.k, 4) + I(v.l, 4) + ") with intensity:" +
                                         F(v.I, 12, 2) + "(" + F(D.SIGM(i, k), 12, 2) + ")  of set " + I(int(j), 2);
                int cod = 1;
                // A magnetic group's anti-translations make reflections magnetic only, not forbidden.
                if (magnetic_group) {
                    if (TSML_Hkl_Tools::Refl_Is_Absent_Mag(TSML_Hkl_Tools::Hkl3{v.h, v.k, v.l}, st.Ph.Msg_Phase(p))) cod = -1;
                } else if ((jbt == 0 || jbt == 4 || jbt == 10) &&
                    TSML_Hkl_Tools::Refl_Is_Absent(TSML_Hkl_Tools::Hkl3{v.h, v.k, v.l}, group)) {
                    if (time_reversal) {
                        cod = -1;
                    } else {
                        cod = 0;
                        out(refl + " is forbidden (excluded)");
                    }
                }
                if (wave_range && (v.lambda < lmin || v.lambda > lmax)) {
                    if (cod != 0) {
                        out(refl + " is excluded");
                        out("    because it is outside then considered wavelength range. Observed Lambda =" +
                            F(v.lambda, 8, 5));
                    }
                    cod = 0;
                }
                D.ICOD(i, k) = cod;
                // 5. Statistics of the observed spots.
                const float sg = D.SIGM(i, k);
                if (v.I >= rmub * sg && cod != 0) {
                    const float w = (v.I / sg) * (v.I / sg);
                    ++PP.Nobs_Int(p, k);
                    PP.SumF2(p, k) += v.I;
                    PP.SumF2w(p, k) += w;
                    PP.Sig2_Mean(p, k) += sg * sg;
                    if (v.ivk != 0) {
                        ++PP.Nref_Sat(p, k);
                        PP.SumF2_Sat(p, k) += v.I;
                        PP.SumF2w_Sat(p, k) += w;
                    } else {
                        ++PP.Nref_Fund(p, k);
                        PP.SumF2_Fund(p, k) += v.I;
                        PP.SumF2w_Fund(p, k) += w;
                    }
                }
            }
            // A set without any sigma has no weights to fit by; one zero among sigmas is refused.
            if (spots > 0 && sigmas == 0) {
                const std::string text = " => No sigma above zero in " + set.name + ": nothing to refine against";
                out(text);
                Write_Message_Line(st.Msg, text);
                stop(st, " Error in the Laue intensity file ");
            }
            if (sigmas > 0 && first_zero != 0) refuse("Sigma of zero", first_zero);
        }
        // 4. Nothing read at all.
        if (n == 0) {
            Write_Message_Line(st.Msg, " No reflection read: Probably the format given in the INT file is wrong");
            stop(st, " Zero reflections!! ");
        }
        st.Rec.Laue.set_files_read(k, true);
    }
    PP.Nref_Total(p, k) = n - n0;

    // 5. SumF over the block, the mean variance and the unit weights.
    for (int i = maxr - n0; i > maxr - n; --i) {
        const float I0 = D.FOBS(i, k);
        if (I0 >= rmub * D.SIGM(i, k) && D.ICOD(i, k) != 0) {
            const float f = std::sqrt(std::max(I0, 0.0f));
            PP.SumF(p, k) += f;
            if (D.IHKL(i, k) != 0) PP.SumF_Sat(p, k) += f;
            else PP.SumF_Fund(p, k) += f;
        }
    }
    const int nobs = PP.Nobs_Int(p, k);
    PP.Sig2_Mean(p, k) = nobs > 0 ? PP.Sig2_Mean(p, k) / float(nobs) : 1.0f;
    const int iwg = P.Iwg(k);
    if (iwg == 1 && PP.Sig2_Mean(p, k) > 0.0f) {
        PP.SumF2w(p, k) /= PP.Sig2_Mean(p, k);
        if (nvk != 0) {
            PP.SumF2w_Fund(p, k) /= PP.Sig2_Mean(p, k);
            PP.SumF2w_Sat(p, k) /= PP.Sig2_Mean(p, k);
        }
    }

    // 6. Listing.
    out(" -> Reflections included only when F2>" + F(rmub, 4, 1) + "* sF2");
    out(" -> Nobserv (I>n*sigma): " + I(nobs, 6) + " -> Total Number of reflections: " + I(PP.Nref_Total(p, k), 10));
    out(" -> SumF:" + F(PP.SumF(p, k), 12, 1) + " SumF2:" + F(PP.SumF2(p, k), 12, 1) + " SumF2w:" +
        F(PP.SumF2w(p, k), 12, 1));
    // Spots of which none passes I >= Rmub*sigma give the fit no group to close: a refined pattern would
    // end on a singular matrix without saying why; a calculated one is only warned.
    if (nobs == 0 && PP.Nref_Total(p, k) > 0) {
        std::string files;
        for (const auto& f : P.LAUE_FILES(k)) files += (files.empty() ? "" : ", ") + f.trimmed();
        const std::string text = " => No spot of " + files + " has I >= Rmub*sigma with Rmub " +
                                 Tessera::trim_both(F(rmub, 12, 2)) + " (phase" + I(p, 3) + ", pattern" +
                                 I(k, 3) + "): nothing observed to refine against";
        out(text);
        Write_Message_Line(st.Msg, text);
        if (std::abs(P.Job(k)) < 2) stop(st, " No observed Laue spot ");
    }
    out("");
    out(" => Weighting Scheme:");
    if (iwg == 1) {
        out(" => Normalized Unit(equal) weight for all reflections: w=1.0/MeanVariance");
        out("    Mean Variance for unit Weighting:" + F(PP.Sig2_Mean(p, k), 12, 1));
    } else if (iwg == 2) {
        out(" => Modified weight: w(H)=1.0/(Variance(GobsH)+0.01*GcalH)");
    } else {
        out(" => Conventional weight: w(H)=1.0/Variance(GobsH)");
    }
}

} // namespace refine
