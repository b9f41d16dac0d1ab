// Numerical operations on stored patterns: the width at half height of a peak, the merging of several
// patterns onto one constant-step grid, a background by iterative peak stripping, and the detection and
// smoothing of isolated spikes with its optional report.
// Error state: every operation clears Err_Pattern on entry and sets it on failure.
#pragma once

#include <optional>
#include <ostream>
#include <span>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// Full width at half maximum of the peak whose bracketing point is found from position; the crossings are
// searched within half_width (abscissa units, 0.5 by default) of it. -1 on failure.
float Peak_Fwhm_In_Pattern(const Diffraction_Pattern& pat, float position, float peak_height, float background,
                           std::optional<float> half_width = {});

// The active patterns among the first n merged onto the grid from the smallest xmin to the largest xmax
// with the smallest step: each one's spline, scaled by normalisation / its ymax (normalisation: the largest
// ymax by default), averaged over the patterns. out starts from a fresh record.
void Rebin_Pattern(std::span<const Diffraction_Pattern> patterns, int n, std::span<const bool> active,
                   Diffraction_Pattern& out, std::optional<float> normalisation = {});

// bgr from iterations passes of a 2*half_width-neighbour mean clipped by the pattern itself, over the
// points from lower to upper (the whole pattern by default); 0 outside.
void Background_From_Points(Diffraction_Pattern& pat, int iterations, int half_width,
                            std::optional<float> lower = {}, std::optional<float> upper = {});

// Spikes replaced by the mean of their neighbours (variance a quarter of theirs); count receives how
// many. With report, the analysis is written to NoisyPoints.inf in the working folder (a failed write
// sets the error); the second form writes it to the caller's stream.
void Find_Noisy_Points(Diffraction_Pattern& pat, int& count, bool report = false);
void Find_Noisy_Points(Diffraction_Pattern& pat, int& count, std::ostream& report);

} // namespace TSML_Diffraction_Patterns
