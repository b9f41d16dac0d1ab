// The micro-structure result files of a phase: the .mic analysis (header, one line per listed
// reflection, averages), the size and strain direction files (.siz, .str) and the diagram files
// (.bin, .vts, .ggrid) of their shapes. The final output calls them (final_writers.hpp).
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "refine/final/final_writers.hpp"

namespace refine {

// Directions of a diagram: polar angle 0..90 and azimuth 0..360 degrees, element (it) + 91 (ip).
inline constexpr int Diagram_Thetas = 91, Diagram_Phis = 361, Diagram_Size = Diagram_Thetas * Diagram_Phis;
// Points of the diagram's cube along each axis.
inline constexpr int Diagram_Grid_Points = 61;

// The .mic line of reflection k of pattern p (on the open unit 29) and its part of the running sums;
// nosize and nostrain are 1 when the reflection gave no size or no strain.
void Write_Size_Strain_List(Engine_State& st, int p, int k, float icalc, float iobs, float& Ssize, float& Sstrain,
                            float& Ssize2, float& Sstrain2, int& nosize, int& nostrain);

// The adding-up the final reflection pass does after each call: counts, sums and the largest size sum
// below 15000.
void Add_Size_Strain(Final_Phase_Sums& sums, Engine_State& st, int p, int k, float icalc, float iobs);

// The averages block from the sums of the phase's pass.
void Write_Mic_Averages(Engine_State& st, int ph, int p, const Final_Phase_Sums& sums);

// The cube of Diagram_Grid_Points^3 values (x fastest) marking with 20.0 the points inside the surface
// r = D(theta, phi); the lower half takes the mirror direction.
std::vector<float> Micro_Diagram_Grid(std::span<const float> D);

// The .bin, .vts and .ggrid files of diagram D (Diagram_Size values) under base; kind "size" or
// anything else (strain). A file that could not be written is reported as a message line.
void Write_Micro_Diagram_Bin(Engine_State& st, int ph, std::span<const float> D, std::string_view base,
                             std::string_view kind);

} // namespace refine
