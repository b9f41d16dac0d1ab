// The forms of the player's steps, shared by the parser and the player's error texts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gk/testing.hpp"

namespace gk::testing::script_forms {

// (step name, form) pairs; a step name may have several forms.
const std::vector<std::pair<std::string, std::string>>& step_forms();
// "" when the step matches one of its forms, else the reason.
std::string check_step(const Step& step);

} // namespace gk::testing::script_forms
