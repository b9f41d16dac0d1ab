// The engine's names of the refined parameters, built for the lists of a page while it reads the model.
// The names a file gives its limit lines are read into the same table and written back from it: they
// come back when the page has read what it needs, so that a page opened and left with OK renames no
// limit line.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace orvex {

class Built_Param_Names {
public:
    // Names parameters 1..n, and every parameter a limit line holds.
    Built_Param_Names(refine::Engine_State& st, int n);
    ~Built_Param_Names();
    Built_Param_Names(const Built_Param_Names&) = delete;
    Built_Param_Names& operator=(const Built_Param_Names&) = delete;

private:
    refine::Engine_State& st_;
    std::vector<std::pair<int, std::string>> kept_; // parameter, the file's name of its limit line
};

} // namespace orvex
