// A source in an engine folder that no layer names: it would not be built, so the check rejects it.
#include "refine/state/engine_state.hpp"

namespace refine {
int Pawley_Fit() { return 0; }
} // namespace refine
