// The Laue intensity calculation. Ical = scale x CORR x F2, the logarithmic derivatives of F2 (from
// the unique reflection's store) and of CORR (from the correction) times Ical summed over the open
// harmonic group, and each observed group added to the normal equations through a block of rows.
#include "refine/intensities/laue_calc.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/sfac/extinction.hpp"
#include "refine/state/coded_item.hpp"
#include "refine/intensities/incident_profile.hpp"
#include "refine/intensities/integrated_block.hpp"
#include "refine/intensities/integrated_simulation.hpp"
#include "refine/intensities/intensity_calc.hpp"
#include "refine/intensities/laue_agreement.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

float Laue_Group_Variance(const Engine_State& st, int p, int b, float y, float u, float sigma, float s, float& q) {
    return Scheme_Variance(st, p, b, y, u, sigma, s, q);
}

// Clamping the bottom to 1 keeps the loops inside the 1-based arrays. A block with top 0 and
// bottom 0 becomes {0, 1}, so loops running from top down to bottom do nothing.
Laue_Range Laue_Observations(const Engine_State& st, int p, int b) {
    const Integrated_Block blk = Integrated_Block_Of(st, p, b);
    return {blk.top, std::max(blk.bottom, 1)};
}

bool Laue_Pattern(const Engine_State& st, int p) {
    return st.Pat.Patt_Flag(p) != 0 && st.Pat.INT_FLAG(p) != 0 && st.Pat.Uni(p) == 10;
}

namespace {

// The weight of a closed observed group, 0 when its variance is not positive (counted in bad).
float group_weight(const Engine_State& st, int p, int b, float y, float u, float sig, float s, bool wpat, int& bad) {
    float q = 1.0f;
    float V = Laue_Group_Variance(st, p, b, y, u, sig, s, q);
    // The negated test also rejects NaN, which a plain V <= 0 would let through. The finiteness
    // test handles an infinite variance.
    if (!(V > 0.0f) || !std::isfinite(V)) {
        ++bad;
        return 0.0f;
    }
    // With W_PAT 1, Rmua 0.5, q 1 and V 4 the weight is 0.125. q starts at 1, so it is neutral
    // unless the variance scheme changes it.
    return (wpat ? st.Pat.W_PAT(p) : 1.0f) * st.PP.Rmua(b, p) * q / V;
}

// Workspace of one calculation. acc sums the derivatives of the open harmonic group and dv
// receives those of one structure factor; both are 1-based with element 0 unused. blk collects
// weighted rows and pending counts them across all phases. start() must run before any other
// method, and finish() last, or the rows still in blk never reach RJAC.
struct Laue_Calc {
    Engine_State& st;
    int p, npar;
    const Sfac_Kernels& kernels;
    std::vector<float> acc, dv;
    Normal_Block blk;
    int pending = 0, bad = 0;

    void start() {
        // npar bounds every later write to DERIV, acc and dv, so it is limited before they are
        // sized. A negative count becomes 0, which means intensities without derivatives.
        npar = std::clamp(npar, 0, std::min(st.Dims.MaxPARAM, st.Dyn.DERIV.extent(1)));
        acc.assign(std::size_t(npar) + 1, 0.0f);
        dv.assign(std::size_t(npar) + 1, 0.0f);
        blk.reset(npar);
        st.Rec.Int_Work.Ext_Warning_Pending = false; // the warning speaks of this call only
        auto& M = st.Rec.Laue.Mag_Obs;
        if (M.size() < std::size_t(st.Dims.MaxREFLX) + 1) M.assign(std::size_t(st.Dims.MaxREFLX) + 1, 0.0f);
    }
    void finish() {
        // The regular flush in close_group happens only when a block is full, so the remaining
        // rows are added here.
        if (npar > 0) blk.flush(&st.Dyn.RJAC(1, 1), st.Dyn.RJAC.extent(1));
        Write_Extinction_Warning(st);
    }
    void zero_deriv() {
        for (int l = 1; l <= npar; ++l) st.Dyn.DERIV(l) = 0.0f;
    }
    // F2 of reflection slot ir (0: a unique reflection, no slot written) of phase b, derivatives into DERIV.
    float sfac(int b, int ir, const std::array<int, 3>& hkl, const std::array<float, 3>& x, float s2, int ivk, float& mag) {
        std::fill(dv.begin(), dv.end(), 0.0f);
        // With npar 0 the null pointer tells the call that there is no derivative array to fill.
        const Sfac_Call c = Phase_Sfac_Call(st, p, ir, b, hkl, x, s2, npar > 0 ? dv.data() : nullptr);
        float F2 = 0.0f;
        mag = 0.0f;
        // The joint kernel of a magnetic-group phase reads from IHKL whether the nuclear and the
        // magnetic parts of hkl count; the Laue slots keep their vector numbers (0 here), which the
        // harmonic groups and the agreement factors read, so the slot lends the group's word for the call.
        auto& W = st.Dyn.IHKL;
        const bool word = st.Ph.SHUB_INPUT(b) != 0 && st.Ph.Nvk(b) == 0 && ir >= 1 && ir <= W.extent(1) &&
                          p >= 1 && p <= W.extent(2);
        const int kept = word ? W(ir, p) : 0;
        if (word) W(ir, p) = Magnetic_Group_Word(st, b, hkl);
        Sfac_Dispatch_Laue(st, c, ivk, F2, &mag, {}, kernels);
        if (word) W(ir, p) = kept;
        // DERIV now holds plain derivatives of F2. phase() divides them by F2 later, while
        // domain_phase() uses them as they are.
        for (int l = 1; l <= npar; ++l) st.Dyn.DERIV(l) = dv[std::size_t(l)];
        return F2;
    }
    // Compares the calculated sum u with the observed intensity in slot i, the slot that closes
    // the group. The cutoff and the ICOD test look at this slot alone: with Rmub 3 and sigma 10,
    // an intensity of 25 is below 30 and the whole group stays out of the fit.
    void close_group(int b, int i, float u) {
        auto& D = st.Dyn;
        const float y = D.FOBS(i, p), sig = D.SIGM(i, p);
        if (y < 0.0f) return;
        if (y >= st.PP.Rmub(b, p) * sig && D.ICOD(i, p) != 0) {
            const float w = group_weight(st, p, b, y, u, sig, D.REFS(i, Refs::Stl, p), true, bad);
            const float r = y - u;
            if (w > 0.0f && npar > 0 && std::isfinite(r)) {
                // Right-hand side of the normal equations: weight times derivative times residual.
                // Members calculated as 40 and 55 against an observed 100 give r = 5.
                for (int l = 1; l <= npar; ++l) D.VX(l) += w * acc[std::size_t(l)] * r;
                blk.add(acc.data(), w);
                if (++pending % Normal_Block::Rows == 0) blk.flush(&D.RJAC(1, 1), D.RJAC.extent(1));
            }
        }
        // Cleared for a rejected group too, otherwise its derivatives would leak into the next
        // one.
        std::fill(acc.begin(), acc.end(), 0.0f);
    }

    // Works in two passes: first F2 and its derivatives for each observed unique reflection, then
    // the observations from the top slot down, which look up their unique reflection through KR.
    // The caller ensures that nref and slot are positive; slot is 1-based.
    void phase(int b) {
        auto& D = st.Dyn;
        auto& L = st.Rec.Laue;
        const int nref = L.nref(b), c = L.slot(b);
        auto& U = L.Unique[std::size_t(c - 1)];
        if (U.Mag_U.size() != U.F2_U.size()) U.Mag_U.assign(U.F2_U.size(), 0.0f);
        // Structure factors once per observed unique reflection; the store is kept between calls.
        const std::size_t need = std::size_t(nref) * std::size_t(npar);
        if (L.Deriv_Store.size() < need) L.Deriv_Store.resize(need);
        std::fill_n(L.Deriv_Store.begin(), need, 0.0f);
        const Laue_Range rg = Laue_Observations(st, p, b);
        // The unique reflections are calculated in the phase's lowest slot, whose own values are
        // restored after; their structure factors then go to every observation that measures them.
        const int scratch = rg.bottom <= rg.top ? rg.bottom : 0;
        const float keep[3] = {scratch ? D.ASFA(scratch, p) : 0.0f, scratch ? D.BSFA(scratch, p) : 0.0f,
                               scratch ? D.PHASEN(scratch, p) : 0.0f};
        for (auto* v : {&U.A_U, &U.B_U, &U.Phase_U}) v->assign(std::size_t(nref), 0.0f);
        for (int t = 1; t <= nref; ++t) {
            if (!U.OBS_U[std::size_t(t - 1)]) continue;
            // Zeroed before each call so that a value the kernel does not write is stored as 0,
            // not as that of the previous reflection.
            if (scratch) D.ASFA(scratch, p) = D.BSFA(scratch, p) = D.PHASEN(scratch, p) = 0.0f;
            const auto& h = U.HKL_U[std::size_t(t - 1)];
            const std::array<float, 3> x{float(h[0]), float(h[1]), float(h[2])};
            const float s = U.STL_U[std::size_t(t - 1)];
            zero_deriv();
            float mag = 0.0f;
            U.F2_U[std::size_t(t - 1)] = sfac(b, scratch, h, x, s * s, U.IVK_U[std::size_t(t - 1)], mag);
            U.Mag_U[std::size_t(t - 1)] = mag;
            if (scratch) {
                U.A_U[std::size_t(t - 1)] = D.ASFA(scratch, p);
                U.B_U[std::size_t(t - 1)] = D.BSFA(scratch, p);
                U.Phase_U[std::size_t(t - 1)] = D.PHASEN(scratch, p);
            }
            float* row = L.Deriv_Store.data() + std::size_t(t - 1) * std::size_t(npar);
            for (int l = 1; l <= npar; ++l) row[l - 1] = D.DERIV(l);
        }
        if (scratch) {
            D.ASFA(scratch, p) = keep[0];
            D.BSFA(scratch, p) = keep[1];
            D.PHASEN(scratch, p) = keep[2];
        }
        int v = 0;
        float u = 0.0f;
        std::fill(acc.begin(), acc.end(), 0.0f);
        // A negative FOBS marks a member whose group is still open. Going down the slots, values
        // of -1, -1 and 500 mean that three calculated intensities are summed and compared with
        // 500. Reversing the direction would attach members to the wrong group.
        for (int i = rg.top; i >= rg.bottom; --i) {
            zero_deriv();
            const int t = D.KR(i, p);
            if (t <= 0 || t > nref) continue;
            float Ical = 0.0f;
            const int cod = D.ICOD(i, p);
            if (cod == 0) {
                D.FF(i, p) = 0.0f;
                D.CORR(i, p) = 1.0f;
                L.Mag_Obs[std::size_t(i)] = 0.0f;
            } else {
                ++v;
                // Growth by doubling avoids a resize per observation: at size 100, the 101st entry
                // asks for 200.
                if (L.LAMB_C.size() < std::size_t(v)) L.size_lists(std::max(v, 2 * int(L.LAMB_C.size())));
                L.LAMB_C[std::size_t(v - 1)] = D.REFS(i, Refs::Own_Lambda, p);
                const int slot = Scale_Group_Slot(std::min(std::abs(cod), 24));
                const float scale = st.PP.Prof_Par(b, slot, p);
                const auto& h = U.HKL_U[std::size_t(t - 1)];
                const std::array<float, 3> x{float(h[0]), float(h[1]), float(h[2])};
                const float s = U.STL_U[std::size_t(t - 1)];
                const float F2 = U.F2_U[std::size_t(t - 1)];
                // Turns the stored derivatives into those of ln F2. For a vanishing or negative F2
                // they stay at the zeros set by zero_deriv(), which avoids dividing by it.
                if (F2 >= 1.0e-10f) {
                    const float* row = L.Deriv_Store.data() + std::size_t(t - 1) * std::size_t(npar);
                    for (int l = 1; l <= npar; ++l) D.DERIV(l) = row[l - 1] / F2;
                }
                // Has to follow the loading of DERIV, since that loop assigns and would overwrite
                // the derivatives of the correction. CORR is read on the next line.
                Incident_Profile_Interpolate(st, p, i, b, x, s, D.REFS(i, Refs::Own_Lambda, p), F2, v);
                Ical = D.CORR(i, p) * scale * F2;
                // Logarithmic derivative of the scale, so multiplying by Ical gives back mult x
                // CORR x F2. With scale 2, multiplier 1 and Ical 80 it is 0.5, and the group
                // receives 40. A scale near zero gives 0 instead of a division by it.
                if (const int k = st.PP.Prof_Code(b, slot, p); k > 0 && k <= npar)
                    D.DERIV(k) = scale < 1.0e-15f ? 0.0f : st.PP.Prof_Mult(b, slot, p) / scale;
                for (int l = 1; l <= npar; ++l) acc[std::size_t(l)] += Ical * D.DERIV(l);
                D.FF(i, p) = F2;
                L.Mag_Obs[std::size_t(i)] = U.Mag_U[std::size_t(t - 1)];
                D.ASFA(i, p) = U.A_U[std::size_t(t - 1)];
                D.BSFA(i, p) = U.B_U[std::size_t(t - 1)];
                D.PHASEN(i, p) = U.Phase_U[std::size_t(t - 1)];
            }
            u += Ical;
            if (D.FOBS(i, p) >= 0.0f) {
                close_group(b, i, u);
                u = 0.0f;
            }
        }
        L.NCALC = v;
    }

    // Variant for twin domains. F2 is calculated afresh for each observation, in its own slot, and
    // the derivatives are plain ones, not logarithmic. |ICOD| is the domain number and picks the
    // fraction that multiplies the phase scale.
    void domain_phase(int b) {
        auto& D = st.Dyn;
        auto& PP = st.PP;
        const int N = std::clamp(st.Ph.N_Domains(b), 0, 24);
        const auto pop = Domain_Fractions(st, p, b);
        const float scale = PP.Prof_Par(b, Prof::Scale, p);
        const int scale_code = PP.Prof_Code(b, Prof::Scale, p);
        const float scale_mult = PP.Prof_Mult(b, Prof::Scale, p);
        // Only domains 1 to N-1 have a coded fraction, kept in scale slot k+1; the last one
        // follows from the others. With N = 3, domain 3 returns an empty item with no code to
        // refine.
        auto pop_item = [&](int k) { return k >= 1 && k < N ? Prof_Item(st, b, Scale_Group_Slot(k + 1), p) : Coded_Item{}; };
        const auto& G = st.Ph.Phase_Metrics(b).GR;
        float u = 0.0f;
        std::fill(acc.begin(), acc.end(), 0.0f);
        const Laue_Range rg = Laue_Observations(st, p, b);
        for (int i = rg.top; i >= rg.bottom; --i) {
            const int m = D.IHKL(i, p);
            const auto f = Unpack_Reflection_Code(D.IREFS(i, p));
            const std::array<int, 3> h{f.h, f.k, f.l};
            std::array<float, 3> x{float(f.h), float(f.k), float(f.l)};
            if (m > 0 && m <= st.Ph.Nvk(b) && m <= st.Ph.Prop_Vec.extent(2))
                for (int c = 0; c < 3; ++c) x[std::size_t(c)] += st.Ph.Prop_Vec(b, m, c + 1);
            // Squared sin(theta)/lambda, a quarter of x G x with the reciprocal metric. A cubic
            // cell of 4 Angstroms and 2 0 0 give 4/16/4 = 0.0625.
            float s2 = 0.0f;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) s2 += x[std::size_t(r)] * G[std::size_t(r)][std::size_t(c)] * x[std::size_t(c)];
            s2 *= 0.25f;
            zero_deriv();
            float Ical = 0.0f;
            const int cod = D.ICOD(i, p);
            if (cod != 0) {
                float mag = 0.0f;
                const float F2 = sfac(b, i, h, x, s2, m == 0 ? 1 : m, mag);
                D.FF(i, p) = F2;
                st.Rec.Laue.Mag_Obs[std::size_t(i)] = mag;
                const int k = std::min(std::abs(cod), 24);
                const float M = pop[std::size_t(k)];
                const float Fs = scale * M;
                const float wl = PP.Jtyp(b, p) == -1 ? D.REFS(i, Refs::Own_Lambda, p) : PP.Int_Lambda(b, p);
                Extinction_Correction(st, p, i, b, x, s2, wl);
                // The order matters here: everything is scaled by Fs first, then the scale entry
                // is assigned and the fraction entries are added without Fs. Scaling later would
                // multiply those entries twice, and assigning the scale after the fractions would
                // erase a fraction sharing its code.
                for (int l = 1; l <= npar; ++l) D.DERIV(l) *= Fs;
                if (scale_code > 0 && scale_code <= npar) D.DERIV(scale_code) = scale_mult * F2 * M;
                if (k != N) {
                    if (const Coded_Item c = pop_item(k); c.code > 0 && c.code <= npar) D.DERIV(c.code) += c.mult * F2 * scale;
                } else {
                    // The last fraction is one minus the others, so raising any of them lowers it.
                    // With N = 3, a reflection of domain 3 subtracts from the entries of both
                    // fraction 1 and fraction 2.
                    for (int d = 1; d < N; ++d)
                        if (const Coded_Item c = pop_item(d); c.code > 0 && c.code <= npar)
                            D.DERIV(c.code) -= c.mult * F2 * scale;
                }
                // CORR enters once, here, which is why the scale and fraction derivatives above
                // leave it out.
                for (int l = 1; l <= npar; ++l) acc[std::size_t(l)] += D.CORR(i, p) * D.DERIV(l);
                Ical = Fs * F2 * D.CORR(i, p);
            } else {
                D.FF(i, p) = 0.0f;
                D.CORR(i, p) = 1.0f;
                st.Rec.Laue.Mag_Obs[std::size_t(i)] = 0.0f;
            }
            u += Ical;
            if (D.FOBS(i, p) >= 0.0f) {
                close_group(b, i, u);
                u = 0.0f;
            }
        }
    }
};

bool laue_phase(const Engine_State& st, int p, int b) { return std::abs(st.PP.Irf(b, p)) == 4 || st.Ctl.ICRYG == 4; }

} // namespace

// Returns the number of groups dropped for a bad variance. VX and the normal matrix are added to
// and not cleared here, so their content on entry is part of the result.
int Laue_Intensity_Calc(Engine_State& st, int p, int npar, const Sfac_Kernels& kernels) {
    auto& D = st.Dyn;
    for (int i = 1; i <= D.FF.extent(1); ++i) D.FF(i, p) = 0.0f;
    // The braces fill the members in declaration order, so reordering the fields of Laue_Calc
    // changes what these values initialise.
    Laue_Calc c{st, p, npar, kernels, {}, {}, {}};
    c.start();
    for (int b = 1; b <= st.Ctl.NPHASE; ++b)
        if (st.PP.Contrib(b, p) != 0 && st.Rec.Laue.nref(b) > 0 && st.Rec.Laue.slot(b) > 0) c.phase(b);
    c.finish();
    return c.bad;
}

int Laue_Intensity_Calc_Domains(Engine_State& st, int p, int npar, const Sfac_Kernels& kernels) {
    Laue_Calc c{st, p, npar, kernels, {}, {}, {}};
    c.start();
    for (int b = 1; b <= st.Ctl.NPHASE; ++b)
        if (laue_phase(st, p, b)) c.domain_phase(b);
    c.finish();
    return c.bad;
}

// Gives for each phase the sum of observed over the sum of calculated intensities, indexed from 1.
// Observed sums of 800 against 1600 give 0.5. Skipped phases and those without a positive
// calculated sum get 0. Zero parameters are passed, so no derivatives are made and the normal
// equations stay untouched.
void Laue_Scale_Ratios(Engine_State& st, int p, std::vector<float>& ratio, const Sfac_Kernels& kernels) {
    auto& D = st.Dyn;
    ratio.assign(std::size_t(st.Ctl.NPHASE) + 1, 0.0f);
    Laue_Calc c{st, p, 0, kernels, {}, {}, {}};
    c.start();
    for (int b = 1; b <= st.Ctl.NPHASE; ++b) {
        if (!laue_phase(st, p, b)) continue;
        const auto& G = st.Ph.Phase_Metrics(b).GR;
        const auto pop = Domain_Fractions(st, p, b);
        double To = 0.0, Tc = 0.0;
        float u = 0.0f;
        const Laue_Range rg = Laue_Observations(st, p, b);
        for (int i = rg.top; i >= rg.bottom; --i) {
            const auto f = Unpack_Reflection_Code(D.IREFS(i, p));
            const int m = D.IHKL(i, p);
            std::array<float, 3> x{float(f.h), float(f.k), float(f.l)};
            if (m > 0 && m <= st.Ph.Nvk(b) && m <= st.Ph.Prop_Vec.extent(2))
                for (int k = 0; k < 3; ++k) x[std::size_t(k)] += st.Ph.Prop_Vec(b, m, k + 1);
            float s2 = 0.0f;
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k) s2 += x[std::size_t(r)] * G[std::size_t(r)][std::size_t(k)] * x[std::size_t(k)];
            s2 *= 0.25f;
            float Ical = 0.0f;
            const int cod = D.ICOD(i, p);
            if (cod != 0) {
                float mag = 0.0f;
                const float F2 = c.sfac(b, i, {f.h, f.k, f.l}, x, s2, m == 0 ? 1 : m, mag);
                D.FF(i, p) = F2;
                Extinction_Correction(st, p, i, b, x, s2, D.REFS(i, Refs::Own_Lambda, p));
                Ical = Reflection_Scale(st, p, b, cod, pop) * F2 * D.CORR(i, p);
            } else {
                D.FF(i, p) = 0.0f;
                D.CORR(i, p) = 1.0f;
            }
            u += Ical;
            const float y = D.FOBS(i, p);
            // An open group keeps its running sum in u and moves on to the next member.
            if (y < 0.0f) continue;
            // A weak group is left out of both sums, so the ratio compares the same groups on each
            // side; u is reset in either case.
            if (y >= st.PP.Rmub(b, p) * D.SIGM(i, p)) {
                Tc += u;
                To += y;
            }
            u = 0.0f;
        }
        ratio[std::size_t(b)] = Tc > 0.0 ? float(To / Tc) : 0.0f;
    }
    c.finish();
}

void Laue_Cycle_Pass(Engine_State& st, int p, int npar) {
    if (st.Ctl.Num_Patterns == 1) Write_Message_Line(st.Msg, " Calculation of Laue intensities + Normal Matrix & vector...");
    const int bad = st.Rec.DOMAINS_FLAG ? Laue_Intensity_Calc_Domains(st, p, npar) : Laue_Intensity_Calc(st, p, npar);
    if (bad > 0)
        Tessera::write_record(7, " => WARNING: points with non-positive variance left out of the fit in pattern " +
                                     Tessera::fmt_I(p, 3) + ": " + Tessera::fmt_I(bad, 8));
}

// Adds up W_PAT x Chi2_Intens over the contributing Laue phases: values of 1.5 and 0.5 with a
// pattern weight of 0.5 give 1.0. Laue_R_Factors runs for a phase before its Chi2_Intens is read.
float Laue_Cycle_Chi2(Engine_State& st, int p, int cycle, Fit_Sum* fit) {
    float chi2 = 0.0f;
    for (int b = 1; b <= st.Ctl.NPHASE; ++b) {
        if (st.PP.Contrib(b, p) == 0 || !laue_phase(st, p, b)) continue;
        Laue_R_Factors(st, p, b, 2, cycle);
        const float c = st.Pat.W_PAT(p) * st.PP.Chi2_Intens(b, p);
        Add_Phase_Chi2(st, p, b, c, true, fit);
        chi2 += c;
    }
    return chi2;
}

} // namespace refine
