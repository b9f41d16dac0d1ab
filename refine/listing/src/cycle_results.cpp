// The per-cycle listing driver (body filled in step by step).
#include "refine/listing/cycle_results.hpp"

namespace refine {

void Write_Cycle_Results(Engine_State& st, int cycle, int marker) {
    (void)st;
    (void)cycle;
    (void)marker;
}

} // namespace refine
