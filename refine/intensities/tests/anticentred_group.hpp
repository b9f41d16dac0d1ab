// The magnetic group P_I 1 on phase 1 (Isy 2, Shubnikov input): the body-centring translation carries
// time reversal, so h + k + l odd is magnetic only and h + k + l even nuclear only.
#pragma once

#include "refine/state/engine_state.hpp"

namespace intensities_test {

inline void Set_Anticentred_P1(refine::Engine_State& S, int jbt) {
    S.Ph.Jbt(1) = jbt;
    S.Ph.Isy(1) = 2;
    S.Ph.SHUB_INPUT(1) = refine::L_True;
    auto& g = S.Ph.Msg_Phase(1);
    g.bns_symbol = "P_I1";
    g.magnetic_type = 4;
    g.num_anticentring = 1;
    g.anticentring_vectors = {{0.5f, 0.5f, 0.5f}};
    g.ops.assign(2, {});
    g.mag_ops.assign(2, {});
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 3; ++i) {
            g.ops[std::size_t(s)].Rotation[std::size_t(i)][std::size_t(i)] = 1;
            g.mag_ops[std::size_t(s)].moment_rot[std::size_t(i)][std::size_t(i)] = s == 0 ? 1 : -1;
        }
    g.ops[1].Translation = {0.5f, 0.5f, 0.5f};
    g.multiplicity = 2;
    g.num_reduced_ops = 2;
}

} // namespace intensities_test
