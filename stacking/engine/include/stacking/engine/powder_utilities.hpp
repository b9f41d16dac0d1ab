// Supporting operations around the spectrum and the rows: a sharpness test of a row, Gaussian smoothing,
// the cut-off near the origin, the report lines of a spectrum file, integer multiples and a file name.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "stacking/engine/engine_state.hpp"

namespace stacking {

bool Row_Is_Sharp(Engine_State& s, int h, int k, double l_step);
// Gaussian smoothing of a[1..m] (a[0] unused), values first clamped to max_pixel. sigma <= 0 leaves a.
void SMUDGE(std::span<double> a, int m, double sigma, double max_pixel, bool& ok);
// Over raw_spectrum: the angle (i - 1) d_theta of the first rise. Always true.
bool Find_Origin_Cutoff(Engine_State& s, double& cutoff);
void Report_Spectrum_File(Engine_State& s, std::string_view name);
bool Is_Integer_Multiple(double& x, double y, bool& ok);
// name up to its first "." (or blank; at most 30 characters without either), ".", the extension's first
// word; cut to out_len characters when a caller's field is shorter.
std::string Make_File_Name(std::string_view name, std::string_view extension, std::size_t out_len = std::string::npos);

} // namespace stacking
