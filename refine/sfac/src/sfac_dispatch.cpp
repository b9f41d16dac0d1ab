// Kernel choice by phase kind for integrated-intensity and Laue data: how often each kernel runs and
// how its results combine. The per-domain results live in the call, not in module storage.
#include "refine/sfac/sfac_dispatch.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"
#include "refine/rigid/rigid_groups.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/state/coded_item.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// The per-domain results of one call: I1(j) and, for a chiral set, I2(j).
struct Domain_Results {
    int n = 0;
    bool chiral_values = false;
    std::array<float, Max_Domains> I1{}, I2{};
};

enum class Mag_Kernel { Magnetic, Basis, Helical };

struct Dispatch {
    Engine_State& st;
    const Sfac_Call& c;
    float* mag_store;
    const Sfac_Trace& trace;
    const Sfac_Kernels& k;
    std::optional<int> vector_index; // Laue data
    Domain_Results dom;
    bool domain_branch = false;
    float M_stored = 0.0f; // the magnetic value of the call, for the trace

    const Magdom_Set_Type* domain_set() const {
        const int i = st.Ph.MAGDOM_INDEX(c.ph);
        if (i < 1 || i > static_cast<int>(st.Rec.Magdom_Set.size())) return nullptr;
        const auto* s = &st.Rec.Magdom_Set[static_cast<std::size_t>(i - 1)];
        return s->N_Dom > 0 ? s : nullptr;
    }

    void add_deriv(Coded_Item item, float d) const {
        if (c.deriv != nullptr && st.Ctl.MAXS != 0) Add_Coded(c.deriv, item, d);
    }

    // One kernel call whose value enters the result with the given weight (a chiral fraction, a
    // domain population): its derivatives enter with the same weight.
    float call_mag(Mag_Kernel which, Sfac_Mag_Options o, float weight = 1.0f) const {
        o.vector_index = vector_index;
        float r = 0.0f;
        const Sfac_Kernel_B& f = which == Mag_Kernel::Helical ? k.Mag_Helical
                                 : which == Mag_Kernel::Basis ? k.Mag_Basis
                                                              : k.Magnetic;
        if (!f) return r;
        if (c.deriv == nullptr || weight == 1.0f) {
            f(st, c, o, r);
            return r;
        }
        thread_local std::vector<float> scratch;
        scratch.assign(std::size_t(std::max(st.Ctl.MAXS, 0)) + 1, 0.0f);
        Sfac_Call cw = c;
        cw.deriv = scratch.data();
        f(st, cw, o, r);
        for (std::size_t i = 1; i < scratch.size(); ++i) c.deriv[i] += weight * scratch[i];
        return r;
    }

    // Options of domain j: its rotation, its translation (only when the set has translations and the
    // kernel takes one), the twin letter.
    static Sfac_Mag_Options domain_options(const Magdom_Set_Type& s, int j, bool with_translation) {
        Sfac_Mag_Options o;
        const auto& d = s.Dom[static_cast<std::size_t>(j - 1)];
        IntMat3 R{};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) R[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = d.Dom_Rot[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
        o.domain = R;
        if (with_translation && s.Crys_Op) o.domain_shift = d.Dom_Trans;
        if (s.Twin) o.letter = 'T';
        return o;
    }

    static Coded_Item pop_code(const Magdom_Set_Type& s, int j, int which) {
        const auto& d = s.Dom[static_cast<std::size_t>(j - 1)];
        const auto w = static_cast<std::size_t>(which);
        return {static_cast<int>(d.Dom_Num[w]), d.Dom_Code[w]};
    }
    static float pop(const Magdom_Set_Type& s, int j, int which) {
        return s.Dom[static_cast<std::size_t>(j - 1)].Dom_Pop[static_cast<std::size_t>(which)];
    }

    // Sum over a domain set with kernel `which`: chirality calls only when asked and the set is
    // chiral; the population derivatives when asked.
    float domain_sum(const Magdom_Set_Type& s, Mag_Kernel which, bool chirality, bool pop_derivs) {
        const int n = std::min(s.N_Dom, Max_Domains);
        dom.n = n;
        dom.chiral_values = chirality && s.Chiral;
        domain_branch = true;
        float M = 0.0f;
        for (int j = 1; j <= n; ++j) {
            Sfac_Mag_Options o = domain_options(s, j, which == Mag_Kernel::Magnetic);
            dom.I1[static_cast<std::size_t>(j - 1)] = call_mag(which, o, pop(s, j, 0));
            M += pop(s, j, 0) * dom.I1[static_cast<std::size_t>(j - 1)];
            if (dom.chiral_values) {
                o.opposite_chirality = true;
                dom.I2[static_cast<std::size_t>(j - 1)] = call_mag(which, o, pop(s, j, 1));
                M += pop(s, j, 1) * dom.I2[static_cast<std::size_t>(j - 1)];
            }
        }
        if (pop_derivs) population_derivatives(s, dom.chiral_values);
        return M;
    }

    // The last population is the dependent one (p1(n) without chirality, p2(n) with it).
    void population_derivatives(const Magdom_Set_Type& s, bool chiral) const {
        const int n = dom.n;
        if (n < 1) return;
        const auto I1 = [&](int j) { return dom.I1[static_cast<std::size_t>(j - 1)]; };
        const auto I2 = [&](int j) { return dom.I2[static_cast<std::size_t>(j - 1)]; };
        if (!chiral) {
            for (int j = 1; j <= n - 1; ++j) add_deriv(pop_code(s, j, 0), I1(j) - I1(n));
            return;
        }
        for (int j = 1; j <= n; ++j) {
            add_deriv(pop_code(s, j, 0), I1(j) - I2(n));
            add_deriv(pop_code(s, j, 1), I2(j) - I2(n));
        }
    }

    // One call, or the two chiralities mixed by the chiral fraction.
    float chiral_mix(Mag_Kernel which) const {
        if (st.Ph.K_Not_Equiv(c.ph) == 0) return call_mag(which, {});
        const float f = st.PP.Prof_Par(c.ph, Prof::Chir_Frac, c.n);
        const float Ip = call_mag(which, {}, 1.0f - f);
        Sfac_Mag_Options o;
        o.opposite_chirality = true;
        const float Im = call_mag(which, o, f);
        add_deriv(Prof_Item(st, c.ph, Prof::Chir_Frac, c.n), Im - Ip);
        return (1.0f - f) * Ip + f * Im;
    }

    // The magnetic value of a magnetic phase or a satellite: kernel by Hel and Isy, then one call,
    // the chiral mix, or the domain set with its population derivatives.
    float magnetic_value() {
        const Mag_Kernel which = st.Ph.Hel(c.ph) == 2   ? Mag_Kernel::Helical
                                 : st.Ph.Isy(c.ph) == -2 ? Mag_Kernel::Basis
                                                         : Mag_Kernel::Magnetic;
        if (const auto* s = domain_set()) return domain_sum(*s, which, true, true);
        return chiral_mix(which);
    }

    float crystal() const {
        float r = 0.0f;
        if (k.Crystal) k.Crystal(st, c, r);
        return r;
    }
    void kernel_a(const Sfac_Kernel_A& f, float& result) const {
        if (f) f(st, c, result);
    }
    void store(float M) {
        M_stored = M;
        if (mag_store) *mag_store = M;
    }

    // Joint nuclear and magnetic kernel (Jbt -6, or 10 with Isy 2): one call, or one per domain with
    // M the population-weighted sum.
    float joint(const Sfac_Kernel_D& f, bool pop_derivs) {
        float N = 0.0f, M = 0.0f;
        if (!f) return 0.0f;
        const auto* s = domain_set();
        if (!s) {
            f(st, c, {}, N, M);
        } else {
            const int n = std::min(s->N_Dom, Max_Domains);
            dom.n = n;
            domain_branch = true;
            for (int j = 1; j <= n; ++j) {
                float Nj = 0.0f, Mj = 0.0f;
                f(st, c, domain_options(*s, j, true), Nj, Mj);
                N = Nj;
                dom.I1[static_cast<std::size_t>(j - 1)] = Mj;
                M += pop(*s, j, 0) * Mj;
            }
            if (pop_derivs) population_derivatives(*s, false);
        }
        store(M);
        return N + M;
    }

    // Jbt 10 or -10.
    void crystal_and_magnetic(float& result, bool laue, int vector) {
        if (!laue && !c.powder && st.PP.Itypdata(c.ph, c.n) == 2) {
            kernel_a(k.Mag_FormFactors, result);
            // The magnetic part the kernel left: |F_M|^2 I^2 from its stored amplitudes.
            const auto& A = st.Dyn.ASFA;
            const auto& B = st.Dyn.BSFA;
            if (c.ir >= 1 && c.n >= 1 && c.ir <= A.extent(1) && c.n <= A.extent(2))
                store(A(c.ir, c.n) * A(c.ir, c.n) + B(c.ir, c.n) * B(c.ir, c.n));
            return;
        }
        // A phase given by its magnetic group has its moments in the group's operators: only the joint
        // kernel sees them, for Laue data as for integrated intensities.
        if (st.Ph.Isy(c.ph) == 2) {
            result = joint(k.Nuc_Mag, false);
            return;
        }
        const bool satellite = laue ? vector != 0 : reflection_vector() != 0;
        if (satellite) {
            const float M = magnetic_value();
            store(M);
            result = M;
            return;
        }
        float N = 0.0f;
        if (laue || c.powder || reflection_code(st.Dyn.ICOD) > 0 || reflection_code(st.Dyn.IWW) > 0) N = crystal();
        const bool k0_magnetic = (st.Ph.MagMat(c.ph) > 0 && st.Ph.Nvk(c.ph) == 0) || st.Ph.Mag_Sym_Follows(c.ph) != 0;
        if (!k0_magnetic) {
            result = N;
            return;
        }
        const Mag_Kernel which = st.Ph.Isy(c.ph) == -2 ? Mag_Kernel::Basis : Mag_Kernel::Magnetic;
        const auto* s = domain_set();
        const float M = s ? domain_sum(*s, which, false, false) : call_mag(which, {});
        store(M);
        result = N + M;
    }

    // Jbt 15 or -15.
    void modulated(float& result) {
        const auto& ph = st.Ph;
        // The wave flags belong to the vectors the atoms name; the -k vectors appended for a negative
        // Nvk (the second half of the list) carry the conjugate terms of the same waves, so their
        // satellites look up the flags of their +k partner.
        int v = reflection_vector();
        if (v > ph.Nvk(c.ph) / 2 && ph.Nvk_Minus(c.ph).view().starts_with("Y")) v -= ph.Nvk(c.ph) / 2;
        const bool in_range = v >= 1 && v <= ph.PHASE_MAG_K.extent(2); // PHASE_MODUL runs from column 0
        float N = 0.0f;
        if (v == 0 || (in_range && ph.PHASE_MODUL(c.ph, v) != 0)) {
            result = 0.0f;
            kernel_a(k.Modulated_Supercell, N);
        }
        float M = 0.0f;
        if (in_range && ph.PHASE_MAG_K(c.ph, v) != 0 && ph.MagMat(c.ph) > 0) {
            M = chiral_mix(Mag_Kernel::Magnetic);
            store(M);
        }
        result = N + M;
    }

    int reflection_code(const Array2<std::int32_t>& a) const {
        if (c.ir < 1 || c.ir > a.extent(1) || c.n < 1 || c.n > a.extent(2)) return 0;
        return a(c.ir, c.n);
    }
    int reflection_vector() const { return reflection_code(st.Dyn.IHKL); }

    // The record of the domain contributions, in cycle 1 for patterns with Hkl 10.
    void write_trace(float M) const {
        if (!domain_branch || !trace || st.Pat.Hkl(c.n) != 10 || st.Ctl.Cycle_Now != 1) return;
        std::vector<Tessera::Format_Value> v{c.H[0], c.H[1], c.H[2], M};
        for (int j = 0; j < dom.n; ++j) v.emplace_back(dom.I1[static_cast<std::size_t>(j)]);
        if (dom.chiral_values)
            for (int j = 0; j < dom.n; ++j) v.emplace_back(dom.I2[static_cast<std::size_t>(j)]);
        const auto out = Tessera::write_format("(3F7.2,48F10.4)", v);
        for (const auto& r : out.records) trace(r);
    }
};

void dispatch(Engine_State& st, const Sfac_Call& c, float& result, float* mag_store, const Sfac_Trace& trace,
              const Sfac_Kernels& kernels, bool laue, int vector) {
    Dispatch d{st, c, mag_store, trace, kernels, laue ? std::optional<int>(vector) : std::nullopt, {}, false};
    const int jbt = st.Ph.Jbt(c.ph);
    switch (jbt) {
    case 0: d.kernel_a(kernels.Crystal, result); break;
    case 4: d.kernel_a(kernels.Rigid_Groups_Deriv, result); break;
    case 6: d.kernel_a(kernels.Modes, result); break;
    case 1:
    case -1:
        result = d.magnetic_value();
        d.store(result);
        break;
    case 5:
    case -5:
        if (kernels.Mag_User) kernels.Mag_User(st, c, d.vector_index, result);
        d.store(result);
        break;
    case -6: result = d.joint(kernels.Nuc_Mag_Modes, true); break;
    case 10:
    case -10: d.crystal_and_magnetic(result, laue, vector); break;
    case 15:
    case -15:
        if (!laue) d.modulated(result);
        break;
    default: break;
    }
    if (d.domain_branch) d.write_trace(d.M_stored);
}

} // namespace

void Sfac_Rigid_Groups_Deriv(Engine_State& st, const Sfac_Call& c, float& result) {
    Sfac_Rigid_Groups_Deriv(st, c.n, c.ir, c.ph, c.nsym, c.nat, c.offset, c.cen, c.H, c.s2, result, c.deriv);
}

const Sfac_Kernels& Engine_Sfac_Kernels() {
    static const Sfac_Kernels k = [] {
        Sfac_Kernels s;
        s.Crystal = [](Engine_State& st, const Sfac_Call& c, float& r) {
            Sfac_Crystal(st, c.n, c.ir, c.ph, c.nsym, c.nat, c.offset, c.cen, c.H, c.s2, r, c.deriv);
        };
        s.Modes = Sfac_Modes;
        s.Rigid_Groups_Deriv = static_cast<void (*)(Engine_State&, const Sfac_Call&, float&)>(Sfac_Rigid_Groups_Deriv);
        s.Modulated_Supercell = Sfac_Modulated_Supercell;
        s.Mag_FormFactors = Sfac_Mag_FormFactors;
        s.Magnetic = Sfac_Magnetic;
        s.Mag_Basis = Sfac_Mag_Basis;
        s.Mag_Helical = Sfac_Mag_Helical;
        s.Mag_User = Sfac_Mag_User;
        s.Nuc_Mag = Sfac_Nuc_Mag;
        s.Nuc_Mag_Modes = Sfac_Nuc_Mag_Modes;
        return s;
    }();
    return k;
}

void Sfac_Dispatch_Intensity(Engine_State& st, const Sfac_Call& c, float& result, float* mag_store,
                             const Sfac_Trace& trace, const Sfac_Kernels& kernels) {
    dispatch(st, c, result, mag_store, trace, kernels, false, 0);
}

void Sfac_Dispatch_Laue(Engine_State& st, const Sfac_Call& c, int vector_index, float& result, float* mag_store,
                        const Sfac_Trace& trace, const Sfac_Kernels& kernels) {
    if (std::abs(st.Ph.Jbt(c.ph)) > 10) return;
    dispatch(st, c, result, mag_store, trace, kernels, true, vector_index);
}

Sfac_Call Phase_Sfac_Call(const Engine_State& st, int n, int ir, int ph, const std::array<int, 3>& ihkl,
                          const std::array<float, 3>& H, float s2, float* deriv) {
    Sfac_Call c;
    c.n = n;
    c.ir = ir;
    c.ph = ph;
    c.nsym = st.Ph.Nsym(ph);
    c.nat = st.Ph.Nat(ph);
    c.offset = Atom_Offset(st.Ph, ph);
    c.cen = st.Ph.Cen(ph);
    c.ihkl = ihkl;
    c.H = H;
    c.s2 = s2;
    c.deriv = deriv;
    return c;
}

} // namespace refine
