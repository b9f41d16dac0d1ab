// The resources of the patterns and phases dialogs and of the pattern pages of the hub.
#pragma once

#include "gk/resources.hpp"

namespace orvex::window {

void Add_Pattern_Phase_Resources(gk::Resources& r);

} // namespace orvex::window
