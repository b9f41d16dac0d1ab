// What the layer's hooks ask of the script player: the answer to a box, the serving of a modal
// dialog, a step when the program waits or peeks. Private to the layer's sources.
#pragma once

#include "gk_state.hpp"

namespace gk::testing::player {

bool active();
// Plays the next step (a program wait with nothing queued); true when the wait should look again.
bool step();
// A box is up (gk::last_box() holds it): the scripted answer, or the run ends as a failure.
int box_answer();
// A modal dialog is up with no hook action: plays the steps until it closes when the script waits
// for it; false when the script does not cover it.
bool serve_modal(gk::detail::Dialog& d);
[[noreturn]] void fail(const std::string& what);

} // namespace gk::testing::player
