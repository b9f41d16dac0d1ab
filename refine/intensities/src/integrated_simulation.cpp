// Simulation of integrated data and the cycle's pass over a pattern of integrated data: the same visit
// of slots, kernels, scales, extinction and partners as the calculation, without derivatives.
#include "refine/intensities/integrated_simulation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "math/covariance_scale.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/sfac/extinction.hpp"
#include "refine/intensities/integrated_block.hpp"
#include "refine/intensities/intensity_agreement.hpp"
#include "refine/intensities/intensity_calc.hpp"
#include "refine/sfac/form_factor.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Fills the kernel FF and the correction CORR of each integrated reflection slot in st.Dyn, which
// the agreement walk later turns into calculated values. Integrated_Cycle_Pass is the entry for
// one pattern: it simulates when ICRYG is 4 and otherwise hands over to the calculation with
// derivatives. For intensities the atom tables of a phase are filled before its slots are visited,
// because Sfac_Atoms_Direct reads its form factors from them. Integrated_Cycle_Chi2 runs the
// agreement pass phase by phase and sums the weighted chi-squares it leaves in st.PP.
struct Sim_Sums {
    double obs = 0.0, calc = 0.0;
};

// One phase: FF, CORR of every slot and partner; the observation sums of the group rule.
Sim_Sums simulate_phase(Engine_State& st, int n, int ph, int offset, bool flip_ratios, const Sfac_Kernels& kernels) {
    auto& D = st.Dyn;
    Sim_Sums sums;
    const Integrated_Block b = Integrated_Block_Of(st, n, ph);
    const auto pop = Domain_Fractions(st, n, ph);
    const float lambda = st.PP.Int_Lambda(ph, n);
    const bool hw = Half_Wave_Active(st, n, ph);
    const bool flip = Flipping_Phase(st, n, ph);
    const bool groups = std::abs(st.PP.iPow(ph, n)) >= 1;
    const int jtyp = st.PP.Jtyp(ph, n);
    const int jbt = std::abs(st.Ph.Jbt(ph));
    const bool no_kernel = jbt == 2 || jbt == 3 || jbt == 15;
    if (no_kernel && b.count > 0)
        Write_Message_Line(st.Msg, " => No single-crystal simulation kernel for phase " + std::to_string(ph) +
                                       ": intensities set to 0");
    const float rmub = st.PP.Rmub(ph, n);
    double group = 0.0;
    int rank = 0;
    for (int j = b.top; j >= b.bottom; --j) {
        std::array<int, 3> hkl{};
        const auto x = Slot_Vector(st, n, ph, j, hkl);
        const float s2 = Metric_Stl2(st, n, ph, x);
        const int g0 = D.ICOD(j, n);
        const float wl = jtyp == -1 ? D.REFS(j, Refs::Own_Lambda, n) : lambda;
        const bool partner = hw && D.IWW(j, n) != 0;
        // The rank counts every slot with a half-wave partner, even one whose partner is not
        // computed below. The agreement walk counts the same way, so both arrive at the same
        // partner slot.
        if (partner) ++rank;
        float s = 0.0f;
        // An intensity slot with code 0 gets a zero kernel and a neutral correction of 1, so
        // products formed from it later are defined and vanish.
        if (g0 == 0 && !flip_ratios) {
            D.FF(j, n) = 0.0f;
            D.CORR(j, n) = 1.0f;
            if (hw) s = Reflection_Scale(st, n, ph, std::abs(D.IWW(j, n)), pop);
        } else {
            // The direct atom sum serves only Jbt equal to +6 outside the flipping-ratio pass; Jbt
            // -6 goes to the general kernel. It is also the only user of offset here, which is why
            // the flipping-ratio pass can hand in 0.
            D.FF(j, n) = no_kernel ? 0.0f
                         : (st.Ph.Jbt(ph) == 6 && !flip_ratios) ? Sfac_Atoms_Direct(st, n, b.top, j, ph, offset, x, s2)
                                                      : Integrated_Kernel(st, n, ph, j, hkl, x, s2, nullptr, kernels);
            // A flipping ratio carries neither scale nor extinction factor on top of its kernel,
            // so both are set to 1. With ICRYG 4 the calculated ratio also becomes the
            // observation.
            if (flip) {
                D.CORR(j, n) = 1.0f;
                s = 1.0f;
                if (st.Ctl.ICRYG == 4) D.FOBS(j, n) = D.FF(j, n);
            } else {
                s = Reflection_Scale(st, n, ph, g0, pop);
                Extinction_Correction(st, n, j, ph, x, s2, wl);
            }
        }
        // Partner slots are handed out downwards from the end of the reflection arrays. With
        // MaxREFLX 1000 and b.Ntot 200, the first partner goes to slot 799 and the second to 798.
        // The test against b.G below keeps them above that limit.
        const int q = st.Dims.MaxREFLX - b.Ntot - rank;
        if (partner && q > b.G && q >= 1 && !no_kernel) {
            const std::array<int, 3> h2{2 * hkl[0], 2 * hkl[1], 2 * hkl[2]};
            const std::array<float, 3> x2{2 * x[0], 2 * x[1], 2 * x[2]};
            Prepare_Partner_Slot(st, n, ph, j, q, h2);
            // Half the wavelength at the same angle reflects from the doubled indices. Since s2 is
            // quadratic in the indices it grows by 4: (1,0,2) with s2 0.05 becomes (2,0,4) with
            // 0.20.
            D.FF(q, n) = Integrated_Kernel(st, n, ph, q, h2, x2, 4.0f * s2, nullptr, kernels);
            Extinction_Correction(st, n, q, ph, x2, 4.0f * s2, wl / 2.0f);
        }
        if (!flip_ratios) continue;
        group += double(s) * D.FF(j, n) * D.CORR(j, n);
        const float Fo = D.FOBS(j, n), sig = D.SIGM(j, n);
        // A negative observation marks a member of an overlapped group, so its contribution stays
        // in the running sum and the walk moves on. Contributions of 10, 15 and 20 on slots
        // observed as -1, -1 and 50 give 45 to compare with 50.
        if (Fo < 0.0f && groups) continue;
        if (Fo >= rmub * sig && g0 != 0) {
            sums.obs += Fo;
            sums.calc += group;
        }
        // The sum is cleared even when the observation was rejected, otherwise the rejected group
        // would leak into the next one.
        group = 0.0;
    }
    return sums;
}

} // namespace

void Simulate_Flipping_Ratios(Engine_State& st, int n, std::vector<float>& ratios, const Sfac_Kernels& kernels) {
    // The vector is indexed by the phase number itself, so entry 0 is a filler. Phases that are
    // not integrated keep 0, as does a phase whose calculated sum is not positive.
    ratios.assign(std::size_t(std::max(st.Ctl.NPHASE, 0)) + 1, 0.0f);
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
        if (!Integrated_Phase(st, n, ph)) continue;
        const Sim_Sums s = simulate_phase(st, n, ph, 0, true, kernels);
        ratios[std::size_t(ph)] = s.calc > 0.0 ? float(s.obs / s.calc) : 0.0f;
    }
    Write_Extinction_Warning(st);
}

void Simulate_Flipping_Ratios(Engine_State& st, int n, std::vector<float>& ratios) {
    Simulate_Flipping_Ratios(st, n, ratios, Engine_Sfac_Kernels());
}

// Fills two floats for each pair of atom and reflection: first the real part of the species form
// factor, then the value of the atom's second scattering index. Reflections run from j_top
// downwards with the atoms innermost, so readers must use the same j_top. With 3 atoms and j_top
// 10, atom 2 of slot 9 is pair 4 and fills T[8] and T[9].
void Atom_Reflection_Tables(Engine_State& st, int n, int ph, int offset, int j_top, int j_first) {
    const int nat = std::max(0, st.Ph.Nat(ph));
    const int nref = std::max(0, j_top - j_first + 1);
    // The product is formed in 64 bits, so a large problem is caught by the limit test instead of
    // wrapping round in int.
    const long long pairs = (long long)nat * nref;
    if (pairs > st.Dims.MaxPOINT) {
        Write_Message_Ints(st.Msg, "W A R N I N G: Number of atoms x Reflections too big!: NATM x NREF =",
                           std::array{int(std::min<long long>(pairs, 2147483647LL))});
        Stop_Warning_Message(st.Msg, " To overcome this problem increase MaxPOINT above NATM x NREF in corvalin.dim", 1);
    }
    auto& T = st.Rec.Int_Work.Atom_Refl_Table;
    // The table only grows, which lets repeated passes reuse the storage.
    if (T.size() < std::size_t(2 * pairs)) T.resize(std::size_t(2 * pairs), 0.0f);
    const int jtyp = st.PP.Jtyp(ph, n);
    const auto& P = st.Pat;
    for (int j = j_top; j >= j_first; --j) {
        std::array<int, 3> hkl{};
        const auto x = Slot_Vector(st, n, ph, j, hkl);
        const float s2 = Metric_Stl2(st, n, ph, x);
        for (int a = 1; a <= nat; ++a) {
            const std::size_t r = std::size_t((j_top - j) * nat + a - 1);
            const int t = st.PP.Atom_Scat(offset + a, 1, n);
            T[2 * r] = t >= 1 ? Species_Form_Factor(P, n, t, jtyp, s2).re : 0.0f;
            const int m = std::abs(st.PP.Atom_Scat(offset + a, 2, n));
            if (m >= 1 && m <= P.Scat_Coef.extent(2)) {
                // A negative Nsc(n) marks the first -Nsc(n) entries as candidates for tabulated
                // curves. With Nsc -3, index 2 is interpolated if it has points, while index 5
                // uses the analytic form.
                if (P.Nsc(n) < 0 && m <= -P.Nsc(n) && P.Scat_Npts(m, n) > 0) {
                    float y = 0.0f;
                    // The table is entered at 2000 times sin(theta)/lambda, so s2 = 0.0625 is
                    // looked up at 500.
                    Interpol_Form_Factor(P, n, 2000.0f * std::sqrt(s2), m, y);
                    T[2 * r + 1] = y;
                } else {
                    const auto c = [&](int i) { return P.Scat_Coef(i, m, n); };
                    // Three Gaussians in s2 plus a constant; at s2 = 0 the value is c(1) + c(3) +
                    // c(5) + c(7).
                    T[2 * r + 1] = c(1) * std::exp(-c(2) * s2) + c(3) * std::exp(-c(4) * s2) + c(5) * std::exp(-c(6) * s2) + c(7);
                }
            }
        }
    }
}

// Returns the squared structure factor of slot j by summing atoms over symmetry operators.
// Atom_Reflection_Tables must have run for this phase with the same j_top, since the form factors
// are found by their distance from it.
float Sfac_Atoms_Direct(Engine_State& st, int n, int j_top, int j, int ph, int offset, const std::array<float, 3>& h,
                        float s2) {
    auto& W = st.Rec.Int_Work;
    const auto& At = st.At;
    const int nat = std::max(0, st.Ph.Nat(ph));
    if (W.Mode_Pos_Cache.size() < std::size_t(ph)) W.Mode_Pos_Cache.resize(std::size_t(ph));
    auto& pos = W.Mode_Pos_Cache[std::size_t(ph - 1)];
    // The displaced positions are built when the cached length differs from the atom count and are
    // then reused, so the mode loop is not repeated for each reflection.
    if (pos.size() != std::size_t(nat)) {
        pos.assign(std::size_t(nat), {});
        const auto* modes = std::size_t(ph) <= st.Rec.Vector_Modes.size() ? &st.Rec.Vector_Modes[std::size_t(ph - 1)] : nullptr;
        for (int a = 1; a <= nat; ++a) {
            auto& x = pos[std::size_t(a - 1)];
            for (int c = 0; c < 3; ++c) x[std::size_t(c)] = At.Atom_Par(offset + a, Atom::X + c);
            if (!modes) continue;
            for (const auto& m : *modes) {
                if (!(m.Atm == At.Atom_Label(offset + a))) continue;
                const int slot = Prof::Further_Base + m.Nm;
                // Mode amplitudes are read from pattern 1 whatever n is. An amplitude of 0.5 with
                // Coeff 1 and a vector component of 0.02 moves a coordinate from 0.10 to 0.11.
                const float amp = slot <= st.PP.Prof_Par.extent(2) ? st.PP.Prof_Par(ph, slot, 1) : 0.0f;
                for (int c = 0; c < 3; ++c) x[std::size_t(c)] += m.Coeff * m.V[std::size_t(c)] * amp;
            }
        }
    }
    const auto& g = st.Ph.Phase_SpaceGroup(ph);
    // A phase given by its magnetic space group lists no operator count: sum over the group's full list,
    // centring translations included, so that lattice absences come out as zeros and no factor is applied.
    const bool whole_group = st.Ph.SHUB_INPUT(ph) != 0 && st.Ph.Isy(ph) != 0;
    const int nops = whole_group ? std::clamp(g.Multiplicity, 0, int(g.Ops.size()))
                                 : std::clamp(st.Ph.Nsym(ph), 0, int(g.Ops.size()));
    const bool acentric = st.Ph.Cen(ph) == 1;
    double A1 = 0, A2 = 0, B1 = 0, B2 = 0;
    for (int a = 1; a <= nat; ++a) {
        const int i = offset + a;
        const int r = (j_top - j) * nat + a;
        // The pair number r counts from 1 here, one more than the index used when filling. An
        // entry beyond the table counts as a zero form factor.
        const float f = r >= 1 && std::size_t(2 * r) <= W.Atom_Refl_Table.size() ? Atom_Table_Value(st, r, 1) : 0.0f;
        const double w = At.Atom_Par(i, Atom::Occ) * std::exp(-double(At.Atom_Par(i, Atom::Biso)) * s2);
        const int sp = st.PP.Atom_Scat(i, 1, n);
        const float fpp = sp >= 1 && sp <= st.Pat.Scat_Val2.extent(1) ? st.Pat.Scat_Val2(sp, n) : 0.0f;
        const double b11 = At.Atom_Par(i, Atom::B11), b22 = At.Atom_Par(i, Atom::B22),
                     b33 = At.Atom_Par(i, Atom::B33);
        const double b12 = At.Atom_Par(i, Atom::B12), b13 = At.Atom_Par(i, Atom::B13),
                     b23 = At.Atom_Par(i, Atom::B23);
        const auto& x = pos[std::size_t(a - 1)];
        double al = 0, be = 0;
        for (int k = 0; k < nops; ++k) {
            const auto& R = g.Ops[std::size_t(k)].Rotation;
            const auto& t = g.Ops[std::size_t(k)].Translation;
            double hp[3];
            // The index is multiplied by the rotation from the left, since h.(Rx + t) equals
            // (hR).x + h.t. The rotated index then serves both the phase angle and the anisotropic
            // exponent, and positions and tensor stay untransformed. The rotation diag(-1,1,-1)
            // turns (1,2,3) into (-1,2,-3).
            for (int c = 0; c < 3; ++c) hp[c] = h[0] * R[0][std::size_t(c)] + h[1] * R[1][std::size_t(c)] + h[2] * R[2][std::size_t(c)];
            const double T = std::exp(-(b11 * hp[0] * hp[0] + b22 * hp[1] * hp[1] + b33 * hp[2] * hp[2] +
                                        2 * (b12 * hp[0] * hp[1] + b13 * hp[0] * hp[2] + b23 * hp[1] * hp[2])));
            const double phi = 6.283185307179586 * (h[0] * t[0] + h[1] * t[1] + h[2] * t[2] + hp[0] * x[0] + hp[1] * x[1] + hp[2] * x[2]);
            al += T * std::cos(phi);
            if (acentric) be += T * std::sin(phi);
        }
        // A holds cosine sums and B sine sums; suffix 1 is weighted by the real form factor and
        // suffix 2 by the imaginary one. The structure factor is therefore (A1 - B2) + i(A2 + B1).
        // For a phase with Cen other than 1 both B sums stay zero.
        A1 += f * w * al;
        A2 += fpp * w * al;
        B1 += f * w * be;
        B2 += fpp * w * be;
    }
    auto& D = st.Dyn;
    const int irf = st.PP.Irf(ph, n);
    // ASFA and BSFA hold the whole structure factor, as the crystal kernel keeps them (see there).
    const double amp = whole_group ? 1.0 : st.Ph.Sym_Mult(ph);
    // In these two modes ASFA and BSFA are input, a part added to the atoms' sum, and they are not
    // overwritten. They are on the full scale, so they are divided by the multiplier that is
    // applied at the end.
    if (irf == 3 || irf == -4) {
        if (amp != 0.0) {
            A1 += D.ASFA(j, n) / amp;
            B1 += D.BSFA(j, n) / amp;
        }
    } else {
        D.ASFA(j, n) = float(amp * (A1 - B2));
        D.BSFA(j, n) = float(amp * (A2 + B1));
    }
    // The four squares alone are the mean over a Friedel pair. The cross term below gives the
    // value of this very reflection: with A1 = 3, A2 = 1, B1 = 2 and B2 = 1 the squares sum to 15,
    // the term is -2, and 13 equals 2*2 + 3*3.
    double F2 = A1 * A1 + A2 * A2 + B1 * B1 + B2 * B2;
    if (std::abs(irf) == 4 && std::abs(st.PP.iPow(ph, n)) < 2) F2 += 2 * (A2 * B1 - B2 * A1);
    return float((whole_group ? 1 : st.Ph.Sym_Mult_Sq(ph)) * F2);
}

void Simulate_SX_Intensities(Engine_State& st, int n, const Sfac_Kernels& kernels) {
    int offset = 0;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
        if (Integrated_Phase(st, n, ph)) {
            const Integrated_Block b = Integrated_Block_Of(st, n, ph);
            Atom_Reflection_Tables(st, n, ph, offset, b.top, b.bottom);
            simulate_phase(st, n, ph, offset, false, kernels);
        }
        // The offset advances for skipped phases too, because atoms of all phases share one list.
        // Phases with 4, 2 and 3 atoms start at 0, 4 and 6.
        offset += st.Ph.Nat(ph);
    }
    Write_Extinction_Warning(st);
}

bool Integrated_Pattern(const Engine_State& st, int n) {
    return st.Pat.Patt_Flag(n) != 0 && st.Pat.INT_FLAG(n) != 0 && st.Pat.Uni(n) != 10;
}

void Integrated_Cycle_Pass(Engine_State& st, int n, int npar) {
    if (st.Ctl.ICRYG == 4) {
        int first = 0;
        for (int ph = 1; ph <= st.Ctl.NPHASE && first == 0; ++ph)
            if (Integrated_Phase(st, n, ph)) first = ph;
        // The first integrated phase decides the kind of simulation for the whole pattern.
        if (first != 0 && st.PP.Itypdata(first, n) == 2) {
            Write_Message_Line(st.Msg, " Simulation of flipping ratios");
            std::vector<float> ratios;
            Simulate_Flipping_Ratios(st, n, ratios);
        } else {
            Write_Message_Line(st.Msg, " Simulation of single crystal intensities");
            Simulate_SX_Intensities(st, n);
        }
        return;
    }
    if (st.Ctl.Num_Patterns == 1)
        Write_Message_Line(st.Msg, " Calculation of Integrated intensities/Flipping ratios + Normal Matrix & vector...");
    if (st.Rec.DOMAINS_FLAG) Intensity_Calc_Domains(st, n, npar);
    else Intensity_Calc(st, n, npar);
}

// Folds one phase into the overall fit. The finiteness test comes before the null test, so a bad
// chi-square is reported even when no fit sum is wanted.
void Add_Phase_Chi2(Engine_State& st, int n, int ph, float c, bool listed, Fit_Sum* fit) {
    if (!std::isfinite(c)) {
        const std::string t = " => Chi2 of phase " + std::to_string(ph) + " in pattern " + std::to_string(n) +
                              " is not finite: check the observations' sigma and the model";
        if (listed) Tessera::write_record(7, t);
        Stop_Warning_Message(st.Msg, t, 1);
    }
    // Written as a negated comparison so that a NaN weight is rejected along with zero and
    // negative ones.
    if (!fit || !(st.Pat.W_PAT(n) > 0.0f)) return;
    const int nobs = std::max(0, st.PP.Nobs_Int(ph, n));
    // Multiplying by the degrees of freedom turns the reduced chi-square back into a sum of
    // squares: 2.0 with 90 degrees of freedom adds 180. The weight W_PAT is already inside c.
    fit->wss += double(c) * double(Tessera::Fit_Degrees_Of_Freedom(nobs, st.Ph.Phase_Npar(ph)));
    fit->observations += nobs;
    fit->weights += double(st.Pat.W_PAT(n)) * nobs;
}

// Returns the sum over phases, not their mean: chi-squares of 1.5 and 2.0 at weight 1 give 3.5.
// Phases with Contrib 0 are left out unless the run is a simulation.
float Integrated_Cycle_Chi2(Engine_State& st, int n, int cycle, bool listed, Fit_Sum* fit) {
    float chi2 = 0.0f;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
        if (st.PP.Contrib(ph, n) == 0 && st.Ctl.ICRYG != 4) continue;
        if (!Integrated_Phase(st, n, ph)) continue;
        // This call must come first, as it stores the Chi2_Intens read below. Mode 2 neither lists
        // nor reports. It runs for every phase that gets here, though only those with Irf 4 or -4
        // enter the sum.
        Intensity_R_Factors(st, n, ph, 2, cycle);
        if (std::abs(st.PP.Irf(ph, n)) != 4) continue;
        const float c = st.Pat.W_PAT(n) * st.PP.Chi2_Intens(ph, n);
        Add_Phase_Chi2(st, n, ph, c, listed, fit);
        chi2 += c;
    }
    return chi2;
}

} // namespace refine
