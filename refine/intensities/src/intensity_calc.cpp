// The integrated-intensity calculation of the cycle. Derivatives of one reflection are formed in
// DERIV (kernel, extinction, scale) and summed into the observation's vector B; an accepted
// observation goes into the normal equations through a block of rows.
#include "refine/intensities/intensity_calc.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "refine/sfac/extinction.hpp"
#include "refine/state/coded_item.hpp"
#include "refine/intensities/integrated_block.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

// Parameter l owns the entries l*Rows to l*Rows+Rows-1 of T_ and B_. Column 0 stays spare because
// parameters count from 1. The storage grows but does not shrink, and old values may remain in it:
// add overwrites the rows in use and flush zeroes the rest before reading.
void Normal_Block::reset(int npar) {
    npar_ = std::max(npar, 0);
    rows_ = 0;
    const std::size_t size = std::size_t(Rows) * std::size_t(npar_ + 1);
    if (T_.size() < size) {
        T_.assign(size, 0.0f);
        B_.assign(size, 0.0f);
    }
}

// B is read from index 1. The weight goes into T_ alone, so the product of T_ and B_ in flush
// carries it once. The caller must flush after Rows additions, since one more row would land in
// the next parameter's column.
void Normal_Block::add(const float* B, float w) {
    if (npar_ == 0) return;
    const int b = rows_;
    for (int l = 1; l <= npar_; ++l) {
        const std::size_t i = std::size_t(l) * Rows + std::size_t(b);
        B_[i] = B[l];
        T_[i] = w * B[l];
    }
    ++rows_;
}

// Adds the sum over rows of w*B(l)*B(m) for l <= m, so only the upper triangle of rjac is filled.
// The matrix is added to, not overwritten, which lets a run flush many partial sums into it.
void Normal_Block::flush(float* rjac, int ld) {
    if (rows_ == 0) return;
    // Unused rows of the block are zero so that every dot product runs the full, fixed length.
    for (int l = 1; l <= npar_; ++l)
        for (int b = rows_; b < Rows; ++b) {
            T_[std::size_t(l) * Rows + std::size_t(b)] = 0.0f;
            B_[std::size_t(l) * Rows + std::size_t(b)] = 0.0f;
        }
    for (int m = 1; m <= npar_; ++m) {
        const float* bm = &B_[std::size_t(m) * Rows];
        // Columns lie ld apart: with ld = 100, the element l = 2, m = 3 is at offset 201.
        float* col = rjac + std::size_t(m - 1) * std::size_t(ld);
        for (int l = 1; l <= m; ++l) {
            const float* tl = &T_[std::size_t(l) * Rows];
            float s = 0.0f;
            for (int b = 0; b < Rows; ++b) s += tl[b] * bm[b];
            col[l - 1] += s;
        }
    }
    rows_ = 0;
}

// Returns the variance V and sets q, a separate multiplier of the weight; callers use q/V. Only
// scheme 3 can move q away from 1.
float Scheme_Variance(const Engine_State& st, int n, int ph, float Fo, float C, float sigma, float s, float& q) {
    q = 1.0f;
    float V;
    switch (st.Pat.Iwg(n)) {
    case 1: V = st.PP.Sig2_Mean(ph, n); break;
    case 2: {
        // With Fo = 90 and C = 30, P is 50 and 25 is added to sigma^2.
        const float P = (Fo + 2.0f * C) / 3.0f;
        V = sigma * sigma + 0.01f * P * P;
        break;
    }
    case 3: {
        const auto& w = st.Dyn.WGHT(n);
        // A negative c gives a factor that starts at 0 for s = 0 and rises towards 1: c = -4 and s
        // = 0.5 give 1 - exp(-1) = 0.632. A positive c gives one growing from 1. Between the two
        // limits q stays 1.
        if (w.c < -1.0e-4f) q = 1.0f - std::exp(w.c * s * s);
        else if (w.c > 1.0e-4f) q = std::exp(w.c * s * s);
        // f mixes observed and calculated values; f = 1/3 gives the same P as scheme 2.
        const float P = w.f * Fo + (1.0f - w.f) * C;
        V = sigma * sigma + w.d + w.e * s + (w.a * P) * (w.a * P) + w.b * P;
        break;
    }
    default: V = sigma * sigma;
    }
    // A stored chi2 of 4 makes the variance four times larger. Values that are not finite, or not
    // above 0.1, are ignored so that they cannot spoil or inflate the weights.
    const float chi = st.PP.Chi2_Intens(ph, n);
    if (st.PP.Rmuc(ph, n) > 0.9f && std::isfinite(chi) && chi > 0.1f) V *= chi;
    return V;
}

float Integrated_Variance(const Engine_State& st, int n, int ph, float Fo, float C, float sigma, float s, float& q) {
    float V = Scheme_Variance(st, n, ph, Fo, C, sigma, s, q);
    // No variance below the observation's own: a scheme's 0 takes sigma^2, only an observation
    // without any sigma the last-resort floor (a small positive variance is the data's units).
    if (!(V > 0.0f)) V = sigma * sigma;
    // NaN fails the comparison V > 0 too, so it also falls back to sigma^2 and then to the floor.
    return V > 0.0f ? V : 1.0e-10f;
}

float Integrated_Kernel(Engine_State& st, int n, int ph, int j, const std::array<int, 3>& hkl,
                        const std::array<float, 3>& x, float s2, float* deriv, const Sfac_Kernels& kernels) {
    const Sfac_Call c = Phase_Sfac_Call(st, n, j, ph, hkl, x, s2, deriv);
    float result = 0.0f;
    // The reflections map onto the last MaxREFLX rows of BK: with MaxPOINT = 1000 and MaxREFLX =
    // 200, slot 5 takes row 805. A row outside the array passes a null pointer instead.
    const int row = st.Dims.MaxPOINT - st.Dims.MaxREFLX + j;
    float* mag = (row >= 1 && row <= st.Dyn.BK.extent(1)) ? &st.Dyn.BK(row, n) : nullptr;
    Sfac_Dispatch_Intensity(st, c, result, mag, {}, kernels);
    return result;
}

namespace {

// Working state of one pass over pattern n. DERIV and dv hold the derivatives of a single
// reflection, B sums them over the reflections of one observation, and blk gathers accepted
// observations. All are indexed from 1 by parameter number; domains selects how scales and their
// derivatives are formed.
struct Calc {
    Engine_State& st;
    int n, npar;
    bool domains;
    const Sfac_Kernels& kernels;
    std::vector<float> dv, B;
    Normal_Block blk;

    void clear_deriv() {
        for (int l = 1; l <= npar; ++l) st.Dyn.DERIV(l) = 0.0f;
        std::fill(dv.begin(), dv.end(), 0.0f);
    }
    int code(int ph, int slot) const { return st.PP.Prof_Code(ph, slot, n); }
    Coded_Item item(int ph, int slot) const { return Prof_Item(st, ph, slot, n); }
    // A code outside 1 to npar means there is no parameter to fill. This version overwrites the
    // entry, while addd below accumulates where several contributions may meet in one parameter.
    void set(Coded_Item c, float v) {
        if (c.code > 0 && c.code <= npar) st.Dyn.DERIV(c.code) = c.mult * v;
    }
    void addd(Coded_Item c, float v) {
        if (c.code > 0 && c.code <= npar) st.Dyn.DERIV(c.code) += c.mult * v;
    }
    // Clears first, then copies dv over DERIV, so nothing from the previous reflection survives.
    // Without parameters the kernel gets a null pointer and computes the value alone.
    float kernel(int ph, int j, const std::array<int, 3>& hkl, const std::array<float, 3>& x, float s2) {
        clear_deriv();
        const float f = Integrated_Kernel(st, n, ph, j, hkl, x, s2, npar > 0 ? dv.data() : nullptr, kernels);
        for (int l = 1; l <= npar; ++l) st.Dyn.DERIV(l) = dv[std::size_t(l)];
        return f;
    }
    // The scale derivatives of a value FF of group or domain k, after DERIV was multiplied by the scale.
    void scale_deriv(int ph, int k, float FF, const std::array<float, 25>& pop) {
        if (k == 0) return;
        if (!domains || st.Ph.N_Domains(ph) <= 0) {
            set(item(ph, Scale_Group_Slot(k)), FF);
            return;
        }
        const int N = std::min(st.Ph.N_Domains(ph), 24);
        // The intensity is scale * fraction * FF. For k < N the derivative by the fraction is
        // scale * FF. The last domain has no parameter of its own: its fraction falls as the
        // others rise, so each of the other N-1 gets -scale * FF.
        const float sc1 = st.PP.Prof_Par(ph, Prof::Scale, n);
        set(item(ph, 1), pop[std::size_t(std::min(k, 24))] * FF);
        if (k < N) addd(item(ph, Scale_Group_Slot(k + 1)), sc1 * FF);
        else if (k == N)
            for (int d = 1; d < N; ++d) addd(item(ph, Scale_Group_Slot(d + 1)), -sc1 * FF);
    }
    float scale(int ph, int k, const std::array<float, 25>& pop) const {
        if (domains && st.Ph.N_Domains(ph) > 0)
            return st.PP.Prof_Par(ph, Prof::Scale, n) * pop[std::size_t(std::min(std::abs(k), 24))];
        return st.PP.Prof_Par(ph, Scale_Group_Slot(k), n);
    }

    // Walks the entries from top to bottom, adding to C and B until an entry closes the
    // observation. The closing entry is compared with the sum, then both are cleared.
    void phase(int ph) {
        auto& D = st.Dyn;
        const Integrated_Block b = Integrated_Block_Of(st, n, ph);
        const float lambda = st.PP.Int_Lambda(ph, n);
        const bool hw = Half_Wave_Active(st, n, ph);
        const float fhalf = st.PP.Prof_Par(ph, Prof::Half_Wave, n);
        const int rhalf = code(ph, Prof::Half_Wave);
        const bool flip = Flipping_Phase(st, n, ph);
        const bool groups = std::abs(st.PP.iPow(ph, n)) >= 1;
        const int jtyp = st.PP.Jtyp(ph, n);
        const auto pop = Domain_Fractions(st, n, ph);
        const float rmub = st.PP.Rmub(ph, n);
        std::fill(B.begin(), B.end(), 0.0f);
        float C = 0.0f;
        int rank = 0;
        for (int j = b.top; j >= b.bottom; --j) {
            std::array<int, 3> hkl{};
            const auto x = Slot_Vector(st, n, ph, j, hkl);
            const float s2 = Metric_Stl2(st, n, ph, x);
            clear_deriv();
            const int g0 = D.ICOD(j, n);
            float s = 0.0f;
            const bool partner = hw && D.IWW(j, n) != 0;
            if (partner) ++rank;
            float wl = jtyp == -1 ? D.REFS(j, Refs::Own_Lambda, n) : lambda;
            // The entry itself adds nothing, but its half-wavelength partner may still count, so
            // the scale is taken from IWW.
            if (g0 == 0) {
                D.FF(j, n) = 0.0f;
                D.CORR(j, n) = 1.0f;
                if (hw) s = scale(ph, std::abs(D.IWW(j, n)), pop);
            } else {
                D.FF(j, n) = kernel(ph, j, hkl, x, s2);
                // A flipping phase uses the kernel value as it is: no scale, no extinction
                // correction and no scale derivative.
                if (flip) {
                    D.CORR(j, n) = 1.0f;
                    s = 1.0f;
                } else {
                    s = scale(ph, std::abs(g0), pop);
                    Extinction_Correction(st, n, j, ph, x, s2, wl);
                    // The scaling must precede scale_deriv: the derivative of s*FF by s is FF
                    // itself and must not be multiplied by s. With s = 2, FF = 50 and CORR = 0.9,
                    // B receives 45 for a plain scale with multiplier 1.
                    for (int l = 1; l <= npar; ++l) D.DERIV(l) *= s;
                    scale_deriv(ph, std::abs(g0), D.FF(j, n), pop);
                }
                const float corr = D.CORR(j, n);
                for (int l = 1; l <= npar; ++l) B[std::size_t(l)] += corr * D.DERIV(l);
            }
            float G = 0.0f;
            // Partners get temporary slots counted down from the upper end: MaxREFLX = 1000, Ntot
            // = 100 and rank = 3 give slot 897. If the slot would reach b.G or below, the partner
            // is left out.
            const int q = st.Dims.MaxREFLX - b.Ntot - rank;
            if (partner && q > b.G && q >= 1) {
                const std::array<int, 3> h2{2 * hkl[0], 2 * hkl[1], 2 * hkl[2]};
                const std::array<float, 3> x2{2 * x[0], 2 * x[1], 2 * x[2]};
                // Doubling the indices doubles the vector, so its squared length grows fourfold.
                const float s22 = 4.0f * s2;
                Prepare_Partner_Slot(st, n, ph, j, q, h2);
                D.FF(q, n) = kernel(ph, q, h2, x2, s22);
                Extinction_Correction(st, n, q, ph, x2, s22, wl / 2.0f);
                for (int l = 1; l <= npar; ++l) D.DERIV(l) *= s;
                // Without a group code on the entry, only the domain calculation falls back to
                // IWW; otherwise k is 0 and scale_deriv does nothing.
                const int k = std::abs(D.ICOD(j, n)) != 0 ? std::abs(D.ICOD(j, n)) : (domains ? std::abs(D.IWW(j, n)) : 0);
                scale_deriv(ph, k, D.FF(q, n), pop);
                const float cq = D.CORR(q, n);
                for (int l = 1; l <= npar; ++l) B[std::size_t(l)] += fhalf * cq * D.DERIV(l);
                // The partner's term is fhalf * cq * s * FF, so its derivative by fhalf is the
                // same product without fhalf.
                if (rhalf > 0 && rhalf <= npar) B[std::size_t(rhalf)] += cq * s * D.FF(q, n);
                // G leaves out the scale because s multiplies both terms of C below.
                G = cq * fhalf * D.FF(q, n);
            }
            C += s * (G + D.FF(j, n) * D.CORR(j, n));

            const float Fo = D.FOBS(j, n), sig = D.SIGM(j, n);
            // The continue skips the clearing at the end of the loop, so C and B carry over to the
            // next lower entry. Observed values of -1, -1 and 120 compare 120 with the sum of all
            // three calculated intensities.
            if (Fo < 0.0f && groups) continue;
            if (Fo >= rmub * sig) {
                float qf = 1.0f;
                const float V = Integrated_Variance(st, n, ph, Fo, C, sig, D.REFS(j, Refs::Stl, n), qf);
                const float w = qf * st.Pat.W_PAT(n) * st.PP.Rmua(ph, n) / V;
                const float delta = Fo - C;
                // One weight or difference that is not finite would spread through the whole of VX
                // and RJAC.
                if (std::isfinite(w) && std::isfinite(delta)) {
                    for (int l = 1; l <= npar; ++l) D.VX(l) += w * B[std::size_t(l)] * delta;
                    blk.add(B.data(), w);
                    // blk_full counts as well as tests, so it must be called exactly once for each
                    // add.
                    if (blk_full()) blk.flush(&D.RJAC(1, 1), D.RJAC.extent(1));
                }
            }
            // This also runs for observations below the sigma limit, so a rejected group does not
            // leak into the next.
            std::fill(B.begin(), B.end(), 0.0f);
            C = 0.0f;
        }
    }
    // Counts over all phases of the run, in step with the rows of blk, which may hold observations
    // of several phases.
    int pending = 0;
    bool blk_full() { return ++pending % Normal_Block::Rows == 0; }

    void run() {
        npar = std::clamp(npar, 0, std::min(st.Dims.MaxPARAM, st.Dyn.DERIV.extent(1)));
        dv.assign(std::size_t(npar) + 1, 0.0f);
        B.assign(std::size_t(npar) + 1, 0.0f);
        blk.reset(npar);
        for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph)
            if (Integrated_Phase(st, n, ph)) phase(ph);
        // Brings in the last, partly filled block, whose rows would otherwise be missing from
        // RJAC.
        if (npar > 0) blk.flush(&st.Dyn.RJAC(1, 1), st.Dyn.RJAC.extent(1));
        Write_Extinction_Warning(st);
    }
};

} // namespace

void Intensity_Calc(Engine_State& st, int n, int npar, const Sfac_Kernels& kernels) {
    Calc{st, n, npar, false, kernels, {}, {}, {}}.run();
}

void Intensity_Calc_Domains(Engine_State& st, int n, int npar, const Sfac_Kernels& kernels) {
    Calc{st, n, npar, true, kernels, {}, {}, {}}.run();
}

} // namespace refine
