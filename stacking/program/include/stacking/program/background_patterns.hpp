// Background patterns of a refinement: intensities on the points of the observed pattern, each with
// an optional list of the reflections of the phase behind it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "stacking/program/stacking_model.hpp"

namespace lamellor {

struct Background_Patterns {
    int n_bgr = 0;
    std::vector<std::vector<float>> bgr_patterns;             // [pattern][point]
    std::vector<int> bgr_n_hkl;                               // reflections of each list
    std::vector<std::vector<std::array<int, 3>>> bgr_hkl;     // [pattern][reflection]
    std::vector<std::vector<float>> bgr_hkl_pos;              // [pattern][reflection]
};

// Loads the patterns and reflection lists the model names, `points` intensities each. False with
// message " => Cannot read background pattern <file>: <reason> (line n)" on the first failure.
bool Read_Background_Patterns(const Program_State& st, int points, Background_Patterns& b, std::string& message);

} // namespace lamellor
