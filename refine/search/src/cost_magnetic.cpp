// The annealing cost's intensities of magnetic phases and of phases described by symmetry modes: the
// engine's fast magnetic kernels (form factors from the annealing's table) under the domain and
// chirality rules, the joint nuclear and magnetic kernels, and the tabulated crystal sum over the
// positions the structural modes displace.
#include "cost_kernels.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "refine/sfac/form_factor.hpp"
#include "refine/sfac/param_places.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/sfac/sfac_magnetic.hpp"
#include "refine/sfac/sfac_modes.hpp"
#include "refine/sfac/sfac_tabulated.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

// The product is widened to long long before it is compared, so a large phase cannot overflow int
// and seem to fit. Two columns are needed, one for each kind of factor.
Anneal_Table_View::Anneal_Table_View(Engine_State& st, int nat, int nref)
    : st_(st), nat_(nat), nref_(nref),
      fits_(nat >= 0 && nref >= 0 && (long long)nat * nref <= st.Dyn.VAR.extent(1) && st.Dyn.VAR.extent(2) >= 2) {}

// Rows are grouped by reflection: with 3 atoms, t = 2 and a = 1 give row 7. An index outside the
// table writes a message and throws Fatal_Stop instead of touching another entry.
float& Anneal_Table_View::at(int t, int a, int col) {
    if (!fits_ || t < 0 || t >= nref_ || a < 1 || a > nat_) {
        const std::string text = " => Annealing: the atom x reflection table holds no entry for atom " +
                                 std::to_string(a) + " and reflection " + std::to_string(t + 1) + " of the phase";
        Stop_Warning_Message(st_.Msg, text, 1);
        throw Fatal_Stop(text);
    }
    return st_.Dyn.VAR(t * nat_ + a, col);
}

// Atom a of the phase is atom d + a of the whole list. Every atom gets an entry, zero included,
// because the table shares its storage with the variance array.
void Annealing_Magnetic_Factors(Engine_State& st, int n, int d, int nat, Anneal_Table_View& tab, int t, float s2) {
    const auto& P = st.Pat;
    for (int a = 1; a <= nat; ++a) {
        const int m = st.PP.Atom_Scat(d + a, 2, n);
        float fm = 0.0f; // not magnetic: never the variances the array held before
        if (m >= 1 && m <= P.Scat_Coef.extent(2)) {
            // A negative Nsc opens the interpolated tables to the first -Nsc species: with -3,
            // species 1 to 3 use one if it has points. Any other valid species takes the
            // expansion.
            if (P.Nsc(n) < 0 && m <= -P.Nsc(n) && P.Scat_Npts(m, n) > 0) {
                Interpol_Form_Factor(P, n, 2000.0f * std::sqrt(s2), m, fm);
            } else {
                const auto c = [&](int k) { return P.Scat_Coef(k, m, n); };
                // At s2 = 0 the exponentials are 1 and the factor is c(1) + c(3) + c(5) + c(7).
                fm = c(1) * std::exp(-c(2) * s2) + c(3) * std::exp(-c(4) * s2) + c(5) * std::exp(-c(6) * s2) + c(7);
            }
        }
        tab.mag_factor(t, a) = fm;
    }
}

// Keep this list in step with the switch in intensity(), where a kind without a case gives 0.
// Kinds 0 and 4 are accepted here but have no case there.
bool Annealing_Kind_Has_Kernel(int jbt) {
    switch (jbt) {
    case 0:
    case 4:
    case 6:
    case -6:
    case 1:
    case -1:
    case 5:
    case -5:
    case 10:
    case -10: return true;
    default: return false;
    }
}

Annealing_Phase_Kernels::Annealing_Phase_Kernels(Engine_State& st, int n, int ph, int d, int last)
    : st_(st), n_(n), ph_(ph), d_(d), last_(last), jbt_(st.Ph.Jbt(ph)) {
    // The flags are cleared for every kind, before the early return, so that each evaluation of
    // the cost starts with both at 0.
    if (ph >= 1 && ph <= st.Ph.Sfac_Ready.extent(1)) {
        st.Ph.Sfac_Ready(ph, 1) = 0;
        st.Ph.Sfac_Ready(ph, 2) = 0;
    }
    if (jbt_ != 6) return;
    // The tabulated sum reads the atoms' coordinates; it gets the displaced ones for this evaluation.
    thread_local Engine_State::Sfac_Work_Type::Mode_Phase mp;
    const int nat = st.Ph.Nat(ph);
    Build_Mode_Positions(st, ph, nat, d, mp, false);
    // Each reference position is saved before it is overwritten. For the other kinds saved_ stays
    // empty, and the destructor then has nothing to put back.
    saved_.resize(std::size_t(std::max(nat, 0)));
    auto& A = st.At.Atom_Par;
    for (int j = 1; j <= nat; ++j) {
        auto& s = saved_[std::size_t(j - 1)];
        for (int c = 0; c < 3; ++c) {
            s[std::size_t(c)] = A(d + j, c + 1);
            A(d + j, c + 1) = mp.pos[std::size_t(j - 1)][std::size_t(c)];
        }
    }
}

// Being a destructor, this also restores the positions when an exception unwinds through the
// evaluation. Until it runs, anything that reads these atoms' coordinates sees the displaced ones.
Annealing_Phase_Kernels::~Annealing_Phase_Kernels() {
    auto& A = st_.At.Atom_Par;
    for (std::size_t j = 0; j < saved_.size(); ++j)
        for (int c = 0; c < 3; ++c) A(d_ + int(j) + 1, c + 1) = saved_[j][std::size_t(c)];
}

// The helical form wins over basis functions when it is allowed. The nuclear-plus-magnetic path of
// kind 10 passes false, so there Hel is ignored.
Annealing_Phase_Kernels::Mag Annealing_Phase_Kernels::choice(bool helical_allowed) const {
    if (helical_allowed && st_.Ph.Hel(ph_) == 2) return Mag::Helical;
    return st_.Ph.Isy(ph_) == -2 ? Mag::Basis : Mag::Fourier;
}

float Annealing_Phase_Kernels::call(const Sfac_Call& c, Mag which, const Sfac_Mag_Options& o) {
    float I = 0.0f;
    switch (which) {
    case Mag::Helical: Sfac_Mag_Helical(st_, c, o, I); break;
    case Mag::Basis: Sfac_Mag_Basis_Fast(st_, last_, c, o, I); break;
    case Mag::Fourier: Sfac_Magnetic_Fast(st_, last_, c, o, I); break;
    }
    return I;
}

// The options of domain j of the set: its rotation, its translation when the set's operators are
// crystallographic, and the letter of a twin set.
Sfac_Mag_Options Annealing_Phase_Kernels::domain_options(const Magdom_Set_Type& set, int j) const {
    const auto& dom = set.Dom[std::size_t(j)];
    Sfac_Mag_Options o;
    IntMat3 R{};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) R[std::size_t(a)][std::size_t(b)] = dom.Dom_Rot[std::size_t(a)][std::size_t(b)];
    o.domain = R;
    if (set.Crys_Op) o.domain_shift = dom.Dom_Trans;
    // The letter comes from twin_letter_, so magnetic() and joint() set that flag before they ask
    // for options.
    o.letter = twin_letter_ ? 'T' : 'N';
    return o;
}

// One call; the two chiralities mixed by the chiral fraction; or the sum over the magnetic domains,
// each weighted by its population (and its opposite chirality by the second one of a chiral set).
float Annealing_Phase_Kernels::magnetic(const Sfac_Call& c, Mag which, bool chirality) {
    const Magdom_Set_Type* set = Phase_Domain_Set(st_, ph_);
    if (set == nullptr || set->N_Dom < 1) {
        // Without domains the opposite chirality is computed only when K_Not_Equiv is nonzero;
        // otherwise one call is enough.
        if (!chirality || st_.Ph.K_Not_Equiv(ph_) == 0) return call(c, which, {});
        const float eta = st_.PP.Prof_Par(ph_, Prof::Chir_Frac, n_);
        Sfac_Mag_Options o;
        const float Ip = call(c, which, o);
        o.opposite_chirality = true;
        const float Im = call(c, which, o);
        // With eta = 0.25, Ip = 8 and Im = 4 the result is 7.
        return (1.0f - eta) * Ip + eta * Im;
    }
    // The flag is never reset, so it holds for the rest of this object's life.
    if (set->Twin) twin_letter_ = true;
    float M = 0.0f;
    // The cap keeps the loop within Max_Domains when the set names more.
    const int nd = std::min(set->N_Dom, Max_Domains);
    for (int j = 0; j < nd; ++j) {
        const auto& dom = set->Dom[std::size_t(j)];
        Sfac_Mag_Options o = domain_options(*set, j);
        // Populations are used as given, without normalisation: 0.7 and 0.3 with intensities 10
        // and 20 give 13, and a sum other than 1 scales the result.
        M += dom.Dom_Pop[0] * call(c, which, o);
        if (chirality && set->Chiral) {
            o.opposite_chirality = true;
            M += dom.Dom_Pop[1] * call(c, which, o);
        }
    }
    return M;
}

// The joint kernels: one call, or one per domain with the population-weighted magnetic sum and the
// nuclear part of the last call; no chirality.
float Annealing_Phase_Kernels::joint(const Sfac_Call& c, bool modes, float& M) {
    const auto kernel = [&](const Sfac_Mag_Options& o, float& N, float& Mj) {
        if (modes) Sfac_Nuc_Mag_Modes_Fast(st_, c, o, N, Mj);
        else Sfac_Nuc_Mag_Fast(st_, c, o, N, Mj);
    };
    float N = 0.0f;
    // M belongs to the caller and is added to below, so it must start from zero.
    M = 0.0f;
    const Magdom_Set_Type* set = Phase_Domain_Set(st_, ph_);
    if (set == nullptr || set->N_Dom < 1) {
        kernel({}, N, M);
        return N + M;
    }
    if (set->Twin) twin_letter_ = true;
    const int nd = std::min(set->N_Dom, Max_Domains);
    for (int j = 0; j < nd; ++j) {
        const auto& dom = set->Dom[std::size_t(j)];
        const Sfac_Mag_Options o = domain_options(*set, j);
        // Each domain's magnetic part goes to its own variable, so that it can be weighted before
        // it joins the sum. The nuclear part is not weighted.
        float Mj = 0.0f;
        kernel(o, N, Mj);
        M += dom.Dom_Pop[0] * Mj;
    }
    return N + M;
}

// For kind 6 this sum reads the displaced positions the constructor put in place, so it depends on
// this object being alive.
float Annealing_Phase_Kernels::nuclear(const Sfac_Call& c) {
    float I = 0.0f;
    Sfac_Atoms_Tabulated(st_, n_, last_, c.ir, ph_, c.nsym, c.nat, d_, c.cen, c.H, c.s2, I);
    return I;
}

// The last MaxREFLX points of the background array hold the magnetic part of each reflection.
void Annealing_Phase_Kernels::keep_magnetic(int r, float M) {
    auto& BK = st_.Dyn.BK;
    // With MaxPOINT = 1000 and MaxREFLX = 200, reflection 1 goes to entry 801 and reflection 200
    // to entry 1000. An index outside the array is dropped without a message.
    const int i = st_.Dims.MaxPOINT - st_.Dims.MaxREFLX + r;
    if (i >= 1 && i <= BK.extent(1) && n_ >= 1 && n_ <= BK.extent(2)) BK(i, n_) = M;
}

// The return value is the whole intensity, while BK gets the magnetic part alone; where a kind has
// no nuclear part the two are equal.
float Annealing_Phase_Kernels::intensity(int r, const std::array<int, 3>& ihkl, const std::array<float, 3>& H, float s2) {
    const Sfac_Call c = Phase_Sfac_Call(st_, n_, r, ph_, ihkl, H, s2);
    switch (jbt_) {
    case 6: return nuclear(c);
    case -6: {
        float M = 0.0f;
        const float I = joint(c, true, M);
        keep_magnetic(r, M);
        return I;
    }
    case 1:
    case -1: {
        const float M = magnetic(c, choice(true), true);
        keep_magnetic(r, M);
        return M;
    }
    case 5:
    case -5: {
        float M = 0.0f;
        Sfac_Mag_User(st_, c, std::nullopt, M);
        keep_magnetic(r, M);
        return M;
    }
    case 10:
    case -10: {
        // This data type returns early and leaves BK as it was.
        if (st_.PP.Itypdata(ph_, n_) == 2) {
            float R = 0.0f;
            Sfac_Mag_FormFactors(st_, c, R);
            return R;
        }
        if (st_.Ph.Isy(ph_) == 2) {
            float M = 0.0f;
            const float I = joint(c, false, M);
            keep_magnetic(r, M);
            return I;
        }
        const auto& IHKL = st_.Dyn.IHKL;
        // A nonzero IHKL entry marks a reflection with a magnetic part only, so the nuclear sum is
        // skipped. The range test comes first because it guards the read.
        const bool satellite = r >= 1 && r <= IHKL.extent(1) && IHKL(r, n_) != 0;
        if (satellite) {
            const float M = magnetic(c, choice(true), true);
            keep_magnetic(r, M);
            return M;
        }
        const float N = nuclear(c);
        // M is kept even when no magnetic kernel runs, so the zero replaces the value of an
        // earlier evaluation.
        float M = 0.0f;
        if ((st_.Ph.MagMat(ph_) >= 1 && st_.Ph.Nvk(ph_) == 0) || st_.Ph.Mag_Sym_Follows(ph_) != 0)
            M = magnetic(c, choice(false), true);
        keep_magnetic(r, M);
        return N + M;
    }
    default: return 0.0f;
    }
}

} // namespace refine

namespace refine {

// Kinds 6 and -6 are left out although the annealing accepts them, and 4 counts only with its
// positive sign.
bool Monte_Carlo_Kind_Has_Kernel(int jbt) {
    const int a = std::abs(jbt);
    return jbt == 0 || jbt == 4 || a == 1 || a == 5 || a == 10;
}

// This counterpart of intensity() holds no state and does not clear the recompute flags, which is
// why the caller must do so for each configuration.
float Monte_Carlo_Magnetic_Intensity(Engine_State& st, const Sfac_Call& c) {
    const int ph = c.ph, jbt = st.Ph.Jbt(ph);
    const auto magnetic = [&](bool helical_allowed) {
        float I = 0.0f;
        if (helical_allowed && st.Ph.Hel(ph) == 2) {
            Sfac_Mag_Helical(st, c, {}, I);
        } else if (st.Ph.Isy(ph) == -2) {
            Sfac_Mag_Basis(st, c, {}, I);
        } else {
            Sfac_Magnetic(st, c, {}, I);
            // Here the two chiralities are mixed only for the Fourier form; the helical and
            // basis-function forms make one call. With f = 0.25 and intensities 8 and 4 the result
            // is 7.
            if (st.Ph.K_Not_Equiv(ph) != 0) {
                Sfac_Mag_Options o;
                o.opposite_chirality = true;
                float I2 = 0.0f;
                Sfac_Magnetic(st, c, o, I2);
                const float f = st.PP.Prof_Par(ph, Prof::Chir_Frac, c.n);
                I = (1.0f - f) * I + f * I2;
            }
        }
        return I;
    };
    const auto keep = [&](float M) {
        auto& BK = st.Dyn.BK;
        const int i = st.Dims.MaxPOINT - st.Dims.MaxREFLX + c.ir;
        if (i >= 1 && i <= BK.extent(1) && c.n >= 1 && c.n <= BK.extent(2)) BK(i, c.n) = M;
    };
    float M = 0.0f;
    switch (std::abs(jbt)) {
    case 1: M = magnetic(true); break;
    case 5: Sfac_Mag_User(st, c, std::nullopt, M); break;
    case 10: {
        const auto& IHKL = st.Dyn.IHKL;
        // As in the annealing, a nonzero IHKL entry means no nuclear sum; the break leads to the
        // shared keep(M) at the end.
        if (c.ir >= 1 && c.ir <= IHKL.extent(1) && IHKL(c.ir, c.n) != 0) {
            M = magnetic(true);
            break;
        }
        float N = 0.0f;
        Sfac_Crystal(st, c.n, c.ir, ph, c.nsym, c.nat, c.offset, c.cen, c.H, c.s2, N, nullptr);
        // The magnetic part is added only when all three conditions hold. Otherwise M is still 0
        // and is stored as such.
        if (st.Ph.MagMat(ph) > 0 && st.Ph.Isy(ph) != 0 && st.Ph.Nvk(ph) == 0) M = magnetic(false);
        keep(M);
        return N + M;
    }
    // An unhandled kind returns before keep(), so BK is not changed.
    default: return 0.0f;
    }
    keep(M);
    return M;
}

} // namespace refine
