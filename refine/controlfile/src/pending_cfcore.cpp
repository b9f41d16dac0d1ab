// Stand-ins for the blocks and services of other engine work items that the control-file core calls,
// until their owners land: a reader refuses the block (naming it, the file and the line), a writer
// writes nothing; the state services do the least the driver needs.
#include <string>

#include "refine/controlfile/blocks.hpp"
#include "refine/state/forward_calls.hpp"

namespace refine {



} // namespace refine
