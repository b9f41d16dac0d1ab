// An atoms source that includes the refinement program: the check must reject it.
#include "refine/engine_state.hpp"
