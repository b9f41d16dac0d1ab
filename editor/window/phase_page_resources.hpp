// The resources of the atom pages of magnetic and rigid-body phases and of the further-parameters page.
#pragma once

#include "gk/resources.hpp"

namespace orvex::window {

void Add_Phase_Page_Resources(gk::Resources& r);

} // namespace orvex::window
