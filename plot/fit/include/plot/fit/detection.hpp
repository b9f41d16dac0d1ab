// Automatic background, peak and satellite detection on one pattern: a spline resampling at half the mean
// step, its smoothed derivative and curvature, background points from flat stretches of the derivative,
// peaks and shoulders from its zeros and secondary extrema, then the weak-peak and doublet filters. The
// points found are also written to background.xy or peak.aps in the current directory.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/pattern_record.hpp"

namespace quintaro::fit {

struct Detection_Settings {
    float peak_threshold = 0.02f;
    float shoulder_threshold = 2.0f;
    float bkg_threshold = 0.05f;
    int iterations = 3;
    int peak_type = 1; // 1 single peaks, 2 Cu, 3 Mo, 4 Co doublets
};

struct Detection_Result {
    int Count = 0;
    std::vector<float> Position, Intensity, Background;
};

// mode "satellites", "background", anything else: peaks. False with message on failure (the result is then
// as the caller passed it).
bool Auto_Peak_Background(const TSML_Diffraction_Patterns::Diffraction_Pattern& pattern, float xmin, float xmax,
                          std::string_view mode, const Detection_Settings& settings, Detection_Result& result,
                          std::string& message);

// Peaks of the resampled curve (X, Y) from its smoothed derivative D and curvature C (n values each), sorted
// by position; bx are the background positions that measure the derivative's noise.
void Search_Peaks_And_Shoulders(std::span<const float> X, std::span<const float> Y, std::span<const float> D,
                                std::span<const float> C, int n, std::span<const float> bx, float peak_threshold,
                                float shoulder_threshold, std::vector<float>& P, std::vector<float>& I);

// Exchange sort of x with y (and z when not empty) moved along.
void Sort_Points_XY(std::span<float> x, std::span<float> y, std::span<float> z = {});

// Drops the Ka2 partner of each pair (the next peak at the doublet's sine ratio with about half the height).
void Remove_Doublet_Partners(int peak_type, std::vector<float>& P, std::vector<float>& I, std::vector<float>& B);

} // namespace quintaro::fit
