// The structure factor of a crystal phase for one reflection: the squared modulus over the phase's
// atoms and operators (X-ray with f' and f'', neutron or electron), the amplitude parts and the phase
// angle kept per reflection, and the derivatives of the value with respect to every refined atom
// parameter (x y z B occupancy betas). The kernel keeps nothing between calls but its scratch in
// the engine state; it runs in the single-threaded reflection pass.
#pragma once

#include <array>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace refine {

// Reflection ir of pattern n, phase ph (nsym operators of the reduced set, nat atoms from row
// offset + 1, cen 1 acentric or 2 centric at the origin), indices hkl, s2 = (sin theta / lambda)^2.
// result receives Sym_Mult_Sq x the Friedel mean of |F|^2 (or |F|^2 for integrated data with
// |Irf| 4 and |iPow| < 2); ASFA, BSFA (scaled by Sym_Mult) and, when asked for, PHASEN of (ir, n)
// are written. deriv is 1-based (deriv[k] for parameter number k): the derivatives of result are
// ADDED to it; nullptr, or no refined parameter, a fixed phase, |Cry| >= 2: none are formed.
// The operators are those of the phase's space-group record (Ops 1..nsym as Set_SpaceGroup
// ordered them) for a group given by its symbol, the stored reduced set for user operators.
void Sfac_Crystal(Engine_State& st, int n, int ir, int ph, int nsym, int nat, int offset, int cen,
                  const std::array<float, 3>& hkl, float s2, float& result, float* deriv);

// The crystal kernel with the options of the kernels built on it: positions in place of the atoms'
// own (by atom of the phase), the mode table through which the derivatives of coordinates that are
// not refined themselves reach the refined amplitudes, and whether ASFA, BSFA and the result carry
// the phase's Sym_Mult factors. User objects (species below 0) take their factor per operator from
// the object form factors, with the derivatives of their parameters 19..64 when N_t > 1.
struct Crystal_Core_Options {
    const std::vector<std::array<float, 3>>* positions = nullptr;
    const Engine_State::Sfac_Work_Type::Mode_Phase* modes = nullptr;
    bool scaled = true;
};
void Sfac_Crystal_Core(Engine_State& st, int n, int ir, int ph, int nsym, int nat, int offset, int cen,
                       const std::array<float, 3>& hkl, float s2, float& result, float* deriv,
                       const Crystal_Core_Options& opt);

// The squared structure factor without the Sym_Mult factors: ASFA and BSFA hold the sum over the
// given operators, and an Irf 3 phase adds its fixed part unscaled. No run selects it.
void Sfac_Crystal_Objects(Engine_State& st, int n, int ir, int ph, int nsym, int nat, int offset, int cen,
                          const std::array<float, 3>& hkl, float s2, float& result, float* deriv);

// Operator k of phase ph as the kernels sum it: from the space-group record of a phase given by its
// symbol, from the stored reduced set for user operators; zero beyond the list.
int Sfac_Operator_Count(const Engine_State& st, int ph);
void Sfac_Operator(const Engine_State& st, int ph, int k, TSML_Symmetry::Rot3& R, std::array<float, 3>& t);

// The per-phase once-per-cycle flags (structure and magnetic preparation) of every phase, cleared
// at the start of every cycle.
void Clear_Sfac_Cycle_Flags(Engine_State& st);

} // namespace refine
