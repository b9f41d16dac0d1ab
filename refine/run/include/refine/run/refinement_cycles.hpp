// The least-squares cycles of a refinement run: each cycle calculates every active powder pattern
// (reflections once each on one thread, then the points on all cores), forms the global chi-square,
// tests divergence, solves the normal equations, has the shifts applied and the cycle listed, and
// tests convergence.
#pragma once

#include "refine/cycle/point_loop.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Options of the cycles for tests and benchmarks: the steps of every pattern (empty: by the pattern
// kind) and the thread count (0: Cycle_Threads()).
struct Cycle_Options {
    Point_Loop_Steps steps;
    int threads = 0;
};

// The cycles of the run; status is set to 1 on a strong divergence or a singular parameter.
void Refinement_Cycles(Engine_State& st, int& status, int npar);
void Refinement_Cycles(Engine_State& st, int& status, int npar, const Cycle_Options& opt);

} // namespace refine
