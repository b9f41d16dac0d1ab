// Pseudo-Voigt peaks of a reflection list with structure factors summed into a constant-step 2theta
// pattern: TCH widths from U, V, W, X and the crystallite sizes, powder Lorentz factor (and the
// polarisation (1 + cos^2 2theta)/2 of an unpolarised beam for X-rays), windows by bisection.
#pragma once

#include <string>

#include "difrin/pattern_conditions.hpp"
#include "pattern/pattern_record.hpp"
#include "reflections/hkl_records.hpp"

namespace Difrin {

// What the summation could not use as given: peaks whose Gaussian width squared was negative (taken as
// 0), and peaks left out for a zero width or cos(theta) = 0. warning is empty when both counts are 0.
struct Summation_Warnings {
    int negative_gaussian = 0;
    int skipped = 0;
    std::string warning;
};

// Replaces pattern completely (also with an empty list: zeros, title and x set). A range that
// Two_Theta_Range_Is_Valid refuses leaves the pattern empty and sets the pattern module's error.
Summation_Warnings Calc_Powder_Pattern(const Powder_Pattern_Conditions& conditions,
                                       const TSML_Hkl_Tools::Hkl_Sf_List_Type& reflections,
                                       TSML_Diffraction_Patterns::Diffraction_Pattern& pattern);

} // namespace Difrin
