// The choice of the structure-factor kernel of a phase by its kind (Jbt) for integrated-intensity,
// flipping-ratio and Laue data: how often each kernel runs (magnetic domains, opposite chirality),
// how nuclear and magnetic parts combine, the derivatives of domain populations and of the chiral
// fraction, the magnetic part of each reflection, and the trace of the domain contributions.
// The kernels are reached through a table, so that a test can watch which one runs.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "refine/state/engine_state.hpp"

namespace refine {

using IntMat3 = std::array<std::array<int, 3>, 3>;

// The common arguments of every kernel for one reflection of one phase in one pattern.
struct Sfac_Call {
    int n = 1;                    // pattern
    int ir = 1;                   // reflection
    int ph = 1;                   // phase
    int nsym = 1;                 // operators of the reduced set
    int nat = 0;                  // atoms of the phase
    int offset = 0;               // atoms of the phases before it
    int cen = 1;                  // centrosymmetry code
    std::array<int, 3> ihkl{};    // integer indices
    std::array<float, 3> H{};     // scattering vector (indices plus propagation vector)
    float s2 = 0.0f;              // (sin theta / lambda)^2
    float* deriv = nullptr;       // 1-based derivative vector the kernels add to; nullptr: none
    // A powder reflection: ICOD and IWW hold the reflection's class and the points' weights there,
    // so the nuclear part of a joint phase in its crystal group runs for every reflection at k = 0.
    bool powder = false;
};

// The call of phase ph's kernels for reflection ir of pattern n: the phase's operators, atoms (after
// those of the phases before it) and centring, the reflection's indices, vector and (sin theta/lambda)^2.
Sfac_Call Phase_Sfac_Call(const Engine_State& st, int n, int ir, int ph, const std::array<int, 3>& ihkl,
                          const std::array<float, 3>& H, float s2, float* deriv = nullptr);

// The optional arguments of the magnetic kernels.
struct Sfac_Mag_Options {
    bool opposite_chirality = false;
    std::optional<IntMat3> domain;
    std::optional<std::array<float, 3>> domain_shift;
    char letter = 'N';                 // T for a twin domain
    std::optional<int> vector_index;   // Laue data only
};

using Sfac_Kernel_A = std::function<void(Engine_State&, const Sfac_Call&, float& result)>;
using Sfac_Kernel_B = std::function<void(Engine_State&, const Sfac_Call&, const Sfac_Mag_Options&, float& result)>;
using Sfac_Kernel_C = std::function<void(Engine_State&, const Sfac_Call&, std::optional<int> vector_index, float& result)>;
using Sfac_Kernel_D = std::function<void(Engine_State&, const Sfac_Call&, const Sfac_Mag_Options&, float& nuclear,
                                         float& magnetic)>;

// Every kernel a dispatcher may call.
struct Sfac_Kernels {
    Sfac_Kernel_A Crystal, Modes, Rigid_Groups_Deriv, Modulated_Supercell, Mag_FormFactors;
    Sfac_Kernel_B Magnetic, Mag_Basis, Mag_Helical;
    Sfac_Kernel_C Mag_User;
    Sfac_Kernel_D Nuc_Mag, Nuc_Mag_Modes;
};

// The engine's kernels: Sfac_Crystal and the kernels below.
const Sfac_Kernels& Engine_Sfac_Kernels();

// The kernels of the other phase kinds.
void Sfac_Modes(Engine_State& st, const Sfac_Call& c, float& result);
void Sfac_Rigid_Groups_Deriv(Engine_State& st, const Sfac_Call& c, float& result);
void Sfac_Modulated_Supercell(Engine_State& st, const Sfac_Call& c, float& result);
void Sfac_Mag_FormFactors(Engine_State& st, const Sfac_Call& c, float& result);
void Sfac_Magnetic(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& result);
void Sfac_Mag_Basis(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& result);
void Sfac_Mag_Helical(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& result);
void Sfac_Mag_User(Engine_State& st, const Sfac_Call& c, std::optional<int> vector_index, float& result);
void Sfac_Nuc_Mag(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& nuclear, float& magnetic);
void Sfac_Nuc_Mag_Modes(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& nuclear,
                        float& magnetic);

// Receives each record of the domain trace (the "_mdom.hkl" unit the set-up opened); empty: none.
using Sfac_Trace = std::function<void(std::string_view)>;

// Integrated-intensity and flipping-ratio data. The phase items come from the engine state (Jbt,
// Isy, Hel, Nvk, MagMat, Mag_Sym_Follows, K_Not_Equiv, MAGDOM_INDEX and its Magdom_Set, Itypdata,
// PHASE_MODUL, PHASE_MAG_K, the chiral fraction in profile slot 39, IHKL, ICOD, IWW, Hkl, Cycle_Now).
// result keeps the caller's value for a kind that computes nothing; mag_store (the reflection's
// magnetic part, nullptr when the caller keeps none) is written where the kind says so; the
// derivatives of the populations and of the chiral fraction go to c.deriv.
void Sfac_Dispatch_Intensity(Engine_State& st, const Sfac_Call& c, float& result, float* mag_store,
                             const Sfac_Trace& trace = {}, const Sfac_Kernels& kernels = Engine_Sfac_Kernels());
// Laue data: vector_index is the reflection's propagation vector, 0 when none.
void Sfac_Dispatch_Laue(Engine_State& st, const Sfac_Call& c, int vector_index, float& result, float* mag_store,
                        const Sfac_Trace& trace = {}, const Sfac_Kernels& kernels = Engine_Sfac_Kernels());

} // namespace refine
