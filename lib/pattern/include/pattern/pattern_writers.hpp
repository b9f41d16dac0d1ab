// The three pattern files the module writes and reads back: XYDATA (abscissa, intensity, standard
// deviation per line), the monitor-block instrument format and the free format of rounded counts.
// Error state: each writer clears Err_Pattern on entry and sets it when the file cannot be made or written
// (and, for the monitor-block format, when the counts exceed its fields).
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// What part of the pattern is written. excluded marks points to leave out (XYDATA) or to replace by the
// mean of their nearest kept neighbours (the other two); points beyond its size count as kept. x_from
// and x_to limit the range: from the first point at or above x_from, to the last at or below x_to.
struct Write_Pattern_Options {
    std::optional<std::span<const bool>> excluded;
    std::optional<float> x_from;
    std::optional<float> x_to;
    bool with_sigma = false; // monitor-block format: add the block of standard deviations
};

void Write_Pattern_File(std::string_view out_file, const Diffraction_Pattern& pat,
                        const Write_Pattern_Options& opt = {});
// These two replace the excluded intensities in the caller's pattern before writing them. Their files hold
// the first angle and the step alone: a pattern whose points are not on that step is refused (no file, the
// reason in the error state).
void Write_Pattern_Instrm(std::string_view out_file, Diffraction_Pattern& pat, const Write_Pattern_Options& opt = {});
void Write_Pattern_Free_Format(std::string_view out_file, Diffraction_Pattern& pat,
                               const Write_Pattern_Options& opt = {});

} // namespace TSML_Diffraction_Patterns
