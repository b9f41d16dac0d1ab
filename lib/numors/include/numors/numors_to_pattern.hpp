// Turning a list of powder numors into one diffraction pattern: the position-sensitive instruments RK2
// and RL3 add their counts cell by cell; RK1 and RK5 interpolate every detector curve onto one regular
// angle grid and average the curves that cover each point.
// Error state: the builders clear Err_Numors on entry (PSD_Numor_To_Pattern keeps a failure of the adding
// step before it); zero monitors or efficiencies never reach a pattern as Inf or NaN.
#pragma once

#include <optional>
#include <span>

#include "numors/calibration_files.hpp"
#include "numors/numor_records.hpp"
#include "pattern/pattern_record.hpp"

namespace TSML_Numors {

using TSML_Diffraction_Patterns::Diffraction_Pattern;

// The optional arguments of the builders. Calibrated_Positions and Reorder_Cells count only when true.
struct Pattern_Options {
    std::optional<float> Norm_Value;
    std::optional<int> Detector_No;
    const Calibration_Type* Calib = nullptr;
    bool Calibrated_Positions = false;
    bool Reorder_Cells = false;
};

// Active_Flags must hold at least N_Numors flags (else the zero-count message); numor i is numors[i - 1].
void Numors_To_Pattern(std::span<const Numor_Powder_Type> numors, int n_numors, std::span<const bool> active_flags,
                       Diffraction_Pattern& pattern, const Pattern_Options& options = {});

void Banked_Numors_To_Pattern(std::span<const Numor_Powder_Type> numors, int n_numors,
                              std::span<const bool> active_flags, Diffraction_Pattern& pattern,
                              const Pattern_Options& options = {});
void Scanned_Numors_To_Pattern(std::span<const Numor_Powder_Type> numors, int n_numors,
                               std::span<const bool> active_flags, Diffraction_Pattern& pattern,
                               const Pattern_Options& options = {});

void Add_PSD_Numors(std::span<const Numor_Powder_Type> numors, int n_numors, std::span<const bool> active_flags,
                    Numor_Powder_Type& sum, const Calibration_Type* calib = nullptr);
// The sum of Add_PSD_Numors as a pattern; with options.Calib, the calibration the sum was made with: a
// count divided by its cell's efficiency e has the variance count / e.
void PSD_Numor_To_Pattern(const Numor_Powder_Type& sum, Diffraction_Pattern& pattern,
                          const Pattern_Options& options = {});

} // namespace TSML_Numors
