// The job description of a TSL file: title, patterns (radiation, wavelengths, angular, time-of-flight
// or energy range) with their ranges in sin(theta)/lambda, Q and d, phase names and command lines.
// Error state: a PATTERN line that does not read sets it with its line; nothing here resets it.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"

namespace TSML_Structure_Files {

using Range_Pair = std::array<float, 2>;

struct Job_Info_Type {
    Tessera::FixedText<120> Title;
    int Phase_Count = 0;
    int Pattern_Count = 0;
    int Command_Count = 0;
    std::vector<Tessera::FixedText<16>> Pattern_Kind;
    std::vector<Tessera::FixedText<128>> Phase_Name;
    std::vector<Tessera::FixedText<128>> Command_Line;
    std::vector<Range_Pair> Stl_Range, Q_Range, D_Range, Two_Theta_Range, Energy_Range, Tof_Range, Wavelengths;
    std::vector<float> Wavelength_Ratio, Dtt1, Dtt2;
};

inline void Release_Job_Info(Job_Info_Type& job) { job = Job_Info_Type{}; }

// Reads the job lines first..last (1-based). A pattern line that does not hold a kind of at most nine
// characters and numbers ends the reading there; the module error state is not touched.
void Read_Job_Info(std::span<const std::string> lines, int first, int last, Job_Info_Type& job);

} // namespace TSML_Structure_Files
