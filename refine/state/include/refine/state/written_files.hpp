// The check that a run's listings and result files were written whole (a full disk cuts them short
// without a word from the writers that go on writing).
#pragma once

#include "refine/state/messages.hpp"

namespace refine {

// Stops the run (Fatal_Stop) with " => Error writing file: NAME", naming the first file whose write,
// flush or close failed since the run began; nothing when every file was written whole.
void Stop_On_Write_Failure(const Message_Interface& m);

} // namespace refine
