// The reflection tables and the cost of an annealed phase: scattering factors tabulated once per atom
// and reflection, then for every configuration the intensities and the agreement with the integrated
// intensities or with the profile points of a .spr file.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "cost_kernels.hpp"
#include "math/covariance_scale.hpp"
#include "refine/controlfile/spr_file.hpp"
#include "refine/intensities/microstructure_models.hpp"
#include "refine/sfac/extinction.hpp"
#include "refine/rigid/rigid_groups.hpp"
#include "refine/search/search.hpp"
#include "refine/sfac/form_factor.hpp"
#include "refine/sfac/sfac_tabulated.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

struct Hkl {
    std::array<float, 3> h{};
    int ih = 0, ik = 0, il = 0;
};

// Undoes the packing of the three indices into one integer: base 256, each index offset by 128, so
// -128 to 127 fits. The sign of IREFS is no part of the indices and is dropped first. For example
// 8487038 = 129*65536 + 128*256 + 126 gives (1, 0, -2).
Hkl indices(const Engine_State& st, int r, int n, int ph) {
    const std::int32_t v = std::abs(st.Dyn.IREFS(r, n));
    Hkl x;
    x.ih = (v / 65536) % 256 - 128;
    x.ik = (v / 256) % 256 - 128;
    x.il = v % 256 - 128;
    x.h = Scattering_Vector(st, ph, x.ih, x.ik, x.il, st.Dyn.IHKL(r, n));
    return x;
}

} // namespace

// Phases fill the reflection table from its top row downwards, so a phase starts below the rows of
// those before it. With MaxREFLX 1000, 100 reflections in phase 1 and 50 in phase 2, phase 2 gets
// last = 900 and first_all = 851. Whatever depends only on the reflection and the species is
// tabulated here, once, and not for each trial configuration.
Anneal_Range Annealing_Reflection_Tables(Engine_State& st, int n, int ph) {
    auto& D = st.Dyn;
    auto& PP = st.PP;
    Anneal_Range g;
    g.d = Atom_Offset(st.Ph, ph);
    int before = 0;
    for (int j = 1; j < ph; ++j) before += Search_Phase_Nref(st, j, n);
    const int ni = Search_Phase_Nref(st, ph, n), nat = st.Ph.Nat(ph);
    g.last = st.Dims.MaxREFLX - before;
    g.first_all = g.last - ni + 1;
    // Widened before multiplying, since atoms times reflections can exceed an int; the product
    // must fit both the declared limit and the real extent of VAR.
    const long long rows = (long long)nat * ni;
    if (rows > st.Dims.MaxPOINT || rows > D.VAR.extent(1)) {
        Write_Message_Ints(st.Msg, "W A R N I N G: Number of atoms x Reflections too big!: NATM x NREF =",
                           std::array<int, 1>{int(std::min<long long>(rows, 2147483647LL))});
        Stop_Warning_Message(st.Msg, " To overcome this problem increase MaxPOINT above NATM x NREF in corvalin.dim", 1);
        // In this range first and sum are still zero, and no table row has been written.
        return g;
    }
    const int jtyp = PP.Jtyp(ph, n);
    Anneal_Table_View tab(st, nat, ni);
    for (int r = g.last; r >= g.first_all; --r) {
        const Hkl x = indices(st, r, n, ph);
        const auto& H = x.h;
        const float s2 = 0.25f * Inverse_D2(Metric_Coefficients_Of(st, ph, n), H);
        // With Jtyp -1 every reflection carries its own wavelength; otherwise one value serves the
        // whole phase.
        const float lambda = jtyp == -1 ? D.REFS(r, Refs::Own_Lambda, n) : PP.Int_Lambda(ph, n);
        Extinction_Correction(st, n, r, ph, H, s2, lambda);
        for (int a = 1; a <= nat; ++a) {
            const int j = PP.Atom_Scat(g.d + a, 1, n);
            const float f = j <= 0 ? 0.0f : Species_Form_Factor(st.Pat, n, j, jtyp, s2).re;
            // Table rows count from 0 at g.last, so readers must use the same last to find their
            // row. An atom without a species number gets a factor of 0.
            tab.factor(g.last - r, a) = f;
        }
        Annealing_Magnetic_Factors(st, n, g.d, nat, tab, g.last - r, s2);
    }
    auto& num_ref = st.Rec.Num_Ref;
    // Zero or too large a count means all reflections, and the corrected value stays in the state.
    // The limit narrows only the range that is summed and returned: with last = 900 and Num_Ref =
    // 20, first is 881, while the table still covers every reflection.
    if (num_ref == 0 || num_ref > ni) num_ref = ni;
    g.first = g.last - num_ref + 1;
    st.Ctl.Cycle_Now = 0;
    double S = 0.0;
    const float rmub = PP.Rmub(ph, n);
    // Flipping ratios are normalised by the sum of |R - 1|, as the reader sums them for the final cost.
    const bool flip = std::abs(st.Ph.Jbt(ph)) == 10 && PP.Itypdata(ph, n) == 2;
    for (int r = g.first; r <= g.last; ++r) {
        const float fo = D.FOBS(r, n);
        if (flip) {
            if (std::fabs(fo - 1.0f) >= rmub * D.SIGM(r, n) && D.ICOD(r, n) != 0) S += std::fabs(fo - 1.0f);
        } else if (fo >= rmub * D.SIGM(r, n) && fo > 0.0f) {
            // The fo > 0 test also leaves out the negative observations, which Annealing_Cost
            // treats as markers of overlapped reflections and not as intensities.
            S += fo;
        }
    }
    g.sum = float(S);
    return g;
}

// Checks run from the phase kind to its reflections and then its profile points, and the first
// failure is the one reported.
std::string Search_Phase_Refusal(Engine_State& st, int n, int ph, bool annealing) {
    const int jbt = st.Ph.Jbt(ph);
    const std::string who = " => Phase " + std::to_string(ph);
    if (annealing ? !Annealing_Kind_Has_Kernel(jbt) : !Monte_Carlo_Kind_Has_Kernel(jbt))
        return who + ": its kind (Jbt = " + std::to_string(jbt) + ") cannot be " +
               (annealing ? "annealed" : "searched") + " by this program";
    const int ni = Search_Phase_Nref(st, ph, n);
    if (ni <= 0) return who + ": no reflections to search against";
    int before = 0;
    for (int j = 1; j < ph; ++j) before += Search_Phase_Nref(st, j, n);
    const int last = st.Dims.MaxREFLX - before;
    for (int r = last; r >= last - ni + 1 && r >= 1; --r) {
        const int c = std::abs(st.Dyn.ICOD(r, n));
        // Scale_Slots ends at code 24, and the cost clamps larger codes to 24, so without this
        // check such a reflection would quietly take the scale of code 24.
        if (c > 24)
            return who + ": reflection " + std::to_string(last - r + 1) + " has the scale code " + std::to_string(c) +
                   " (at most 24)";
    }
    if (annealing && (st.Pat.Ipr(n) == -1 || st.Pat.Ipr(n) == -2)) {
        if (st.Rec.SPR_COUNT <= 0)
            return who + ": the profile-intensity file " + Spr_File_Name(st.Pat.Spr_File(n).trimmed()) + " holds no points";
        // Every point must stay within the rows of this phase, 851 to 900 in a phase of 50
        // reflections with last = 900. Outside them the calculated profile would read FF rows
        // belonging to something else.
        for (const auto& p : st.Rec.SPR_POINT)
            if (p.pos_first < last - ni + 1 || p.pos_last > last)
                return who + ": the profile-intensity file " + Spr_File_Name(st.Pat.Spr_File(n).trimmed()) +
                       " names reflections the phase does not have (" + std::to_string(ni) + " reflections)";
    }
    return {};
}

// Works in two passes: the intensities of the current configuration go into FF, then they are
// compared with the data. Besides the cost it changes the state: FF, the calculated profile points
// and, when Nscalef is not zero, the scale factors.
void Annealing_Cost(Engine_State& st, int n, int ph, int d, int last, int first, float sum, float& cost, bool plot) {
    auto& D = st.Dyn;
    auto& PP = st.PP;
    auto& R = st.Rec;
    const int jbt = st.Ph.Jbt(ph), nat = st.Ph.Nat(ph), nsym = st.Ph.Nsym(ph), cen = st.Ph.Cen(ph);
    const bool ext = PP.Itypdata(ph, n) != 2 && PP.iPow(ph, n) == 0;
    Annealing_Phase_Kernels kernels(st, n, ph, d, last);
    for (int r = last; r >= first; --r) {
        const Hkl x = indices(st, r, n, ph);
        const float s2 = D.REFS(r, Refs::Stl, n) * D.REFS(r, Refs::Stl, n);
        if (ext) Extinction_Correction(st, n, r, ph, x.h, s2, PP.Int_Lambda(ph, n));
        float I = 0.0f;
        if (jbt == 0)
            Sfac_Atoms_Tabulated(st, n, last, r, ph, nsym, nat, d, cen, x.h, s2, I);
        else if (jbt == 4)
            Sfac_Rigid_Groups(st, n, r, ph, nsym, nat, d, cen, x.h, s2, I);
        else
            I = kernels.intensity(r, {x.ih, x.ik, x.il}, x.h, s2);
        D.FF(r, n) = I;
    }
    // Despite its name, this flag selects the cost here: reduced chi-square when set, otherwise an
    // R factor on absolute differences.
    const bool chi2 = R.ACCEPT_NEG;
    const int iwg = st.Pat.Iwg(n);
    const auto& W = D.WGHT(n);
    const float w2 = W.a, w3 = W.b, w4 = W.c, w5 = W.d, w6 = W.e, w7 = W.f;
    if (st.Pat.Ipr(n) == -1 || st.Pat.Ipr(n) == -2) {
        float& S = PP.Prof_Par(ph, Prof::Scale, n);
        auto yc_of = [&](const Spr_Point_Type& p) {
            double y = 0.0;
            for (int j = 0; j < p.nref; ++j) {
                const int r = p.pos_last - j;
                if (r >= 1 && r <= D.FF.extent(1)) y += double(p.contrib[std::size_t(j)]) * D.FF(r, n);
            }
            // S is a reference, so calls made after the rescaling below already use the new scale.
            return float(double(S) * y);
        };
        if (R.Nscalef != 0) {
            double syc = 0.0;
            for (const auto& p : R.SPR_POINT) syc += yc_of(p);
            // Makes the calculated total equal the observed one: a scale of 2 giving 400 against
            // an observed 200 becomes 1. A zero total leaves the scale alone.
            if (syc != 0.0) S = float(double(S) * R.SPR_SUM_YOBS / syc);
        }
        double num = 0.0;
        for (auto& p : R.SPR_POINT) {
            p.ycal = yc_of(p);
            const double dy = double(p.yobs) - p.ycal;
            if (!chi2) {
                num += std::fabs(dy);
            } else {
                double V = p.sigma2;
                if (iwg == 1) V = R.SPR_MEAN_SIGMA2;
                else if (iwg == 2) V = p.sigma2 + 0.04 * std::pow((p.yobs + 2.0 * p.ycal) / 3.0, 2);
                else if (iwg == 3) {
                    const double P = w7 * p.yobs + (1.0 - w7) * p.ycal;
                    V = w5 + p.sigma2 + std::pow(w2 * P, 2) + w3 * P;
                }
                if (V > 0.0) num += dy * dy / V;
            }
        }
        const int npts = int(R.SPR_POINT.size());
        if (!chi2)
            cost = float(Tessera::Profile_R(num, R.SPR_SUM_YOBS));
        else
            cost = float(Tessera::Fit_Reduced_Chi2(num, npts, st.Ctl.MAXS));
        if (plot) {
            int j = 0;
            for (const auto& p : R.SPR_POINT) {
                if (++j > D.Y.extent(1)) break;
                D.Y(j, n) = p.yobs;
                D.YC(j, n) = p.ycal;
                D.TXV(j, n) = p.x;
            }
            // Leaving the loop by the break has j one past the extent, hence the minimum.
            st.Pat.NPTS(n) = std::min(j, D.Y.extent(1));
        }
        return;
    }
    // A calculated flipping ratio carries its scale factor already (and no closed-form rescaling fits it).
    const bool flip = std::abs(jbt) == 10 && PP.Itypdata(ph, n) == 2;
    auto scale = [&](int r) {
        return flip ? 1.0f
                    : PP.Prof_Par(ph, Scale_Slots[std::size_t(std::min(24, std::abs(D.ICOD(r, n))))], n);
    };
    if (R.Nscalef != 0 && !flip) {
        double sc = 0.0;
        for (int r = last; r >= first; --r)
            if (D.ICOD(r, n) != 0) sc += double(scale(r)) * D.CORR(r, n) * D.FF(r, n);
        if (sc != 0.0) {
            const float R0 = float(sum / sc);
            bool done[40] = {};
            for (int c = 1; c <= 24; ++c) {
                const int s = Scale_Slots[std::size_t(c)];
                // One common ratio multiplies all the scales, so their proportions are kept.
                // Starting at code 1 is enough because code 0 shares its slot.
                if (!done[s]) PP.Prof_Par(ph, s, n) *= R0;
                done[s] = true;
            }
        }
    }
    double num = 0.0, total = 0.0;
    int groups = 0;
    for (int r = last; r >= first; --r) {
        if (D.ICOD(r, n) == 0) continue;
        total += double(scale(r)) * D.CORR(r, n) * D.FF(r, n);
        const float fo = D.FOBS(r, n);
        // A negative observation means the reflection overlaps the next ones: its calculated part
        // stays in total until a non-negative observation closes the group. Observations -1, -1,
        // 90 with calculated 20, 30, 35 give a single difference, 90 - 85 = 5.
        if (fo < 0.0f) continue;
        const double dy = fo - total;
        if (!chi2) {
            num += std::fabs(dy);
        } else {
            const float sg = D.SIGM(r, n), s = D.REFS(r, Refs::Stl, n);
            double V = double(sg) * sg, g = 1.0;
            // Weighting 2 adds (0.2 P)^2 with P = (fo + 2 total) / 3: observed 100 and calculated
            // 130 give P = 120 and add 576.
            if (iwg == 1) V = PP.Sig2_Mean(ph, n);
            else if (iwg == 2) V = double(sg) * sg + 0.04 * std::pow((fo + 2.0 * total) / 3.0, 2);
            else if (iwg == 3) {
                const double P = w7 * fo + (1.0 - w7) * total;
                V = double(sg) * sg + w5 + w6 * s + std::pow(w2 * P, 2) + w3 * P;
                // A negative w4 damps reflections at low s, a positive one raises those at high s.
                // At s = 0.5, w4 = -2 gives about 0.39 and w4 = 2 about 1.65.
                if (w4 < -0.0001f) g = 1.0 - std::exp(w4 * s * s);
                else if (w4 > 0.0001f) g = std::exp(w4 * s * s);
            }
            if (V > 0.0) num += g * dy * dy / V;
        }
        ++groups;
        if (plot && groups <= D.Y.extent(1)) {
            D.YC(groups, n) = float(total);
            D.Y(groups, n) = fo;
            D.TXV(groups, n) = D.REFS(r, Refs::Stl, n);
        }
        total = 0.0;
    }
    if (plot) st.Pat.NPTS(n) = std::min(groups, D.Y.extent(1));
    if (!chi2) {
        // The divisor is the caller's sum, so it must come from the same reflection range as first
        // and last.
        cost = float(Tessera::Profile_R(num, sum));
    } else {
        cost = float(Tessera::Fit_Reduced_Chi2(num, PP.Nobs_Int(ph, n), st.Ph.Phase_Npar(ph)));
    }
}

} // namespace refine
