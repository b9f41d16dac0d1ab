// The structure factor of a phase described by symmetry modes (Jbt 6): the crystal kernel on the
// reference positions displaced by the amplitudes times the modes' polarisation vectors, with the
// derivatives of coordinates that are not refined themselves going to the refined amplitudes.
// The displaced positions and their derivatives are built once per phase and cycle (when the
// phase's structure flag Sfac_Ready(ph, 1) is clear), over the phase's atoms and refined amplitudes.
#pragma once

#include "math/first_order.hpp"

#include <array>
#include <functional>

#include "cell/crystal_cell.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// The arguments of Sfac_Crystal.
void Sfac_Modes(Engine_State& st, int n, int ir, int ph, int nsym, int nat, int offset, int cen,
                const std::array<float, 3>& hkl, float s2, float& result, float* deriv);

// The phase's mode table as the kernel uses it, built when the flag is clear (nat atoms from offset + 1).
const Engine_State::Sfac_Work_Type::Mode_Phase& Prepare_Mode_Positions(Engine_State& st, int ph, int nat, int offset);

// The displaced positions of the phase's atoms into mp, with the derivative rows of the refined
// amplitudes when asked (otherwise mp.amps stays empty); flags are neither read nor set.
void Build_Mode_Positions(const Engine_State& st, int ph, int nat, int offset,
                          Engine_State::Sfac_Work_Type::Mode_Phase& mp, bool derivatives);

// The moment of atom a of a magnetic-mode phase as the joint kernel uses it: its reference components
// plus, for every magnetic mode entry naming it, amplitude x coefficient x vector, the vector per unit
// cell length; var the variance of each component from the refined amplitudes.
struct Mode_Moment_Type {
    std::array<double, 3> m{}, var{};
    // Each component's derivatives by the refined parameters (the amplitudes'), for the one propagation.
    std::array<Tessera::Linear_Terms, 3> terms;
};
Mode_Moment_Type Mode_Moment(const Engine_State& st, int ph, int a);
// The same with each amplitude read through `amplitude` from its slot and the cell lengths of `cell`
// (values other than the current ones, such as those before a cycle's shift).
Mode_Moment_Type Mode_Moment(const Engine_State& st, int ph, int a, const std::function<float(const float&)>& amplitude,
                             const TSML_Crystal_Metrics::Cell_Type& cell);

} // namespace refine
