// Operations that change stored profiles or make new ones from them: the 5-point polynomial and the
// Fourier low-pass smoothing, the detector-efficiency correction, the x shift and y scaling, and the sum,
// average and difference of profiles. Each command has its dialog step (through the state's dialogs) and
// an OK step that is a plain function of the chosen values.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "plot/quintaro_state.hpp"

namespace quintaro {

// In-place radix-2 complex transform of n complex values stored as (re, im) pairs; direction +1 sums
// with exp(+2 pi i j k / n), -1 with exp(-...). Not normalised; n a power of two.
void Complex_FFT(std::span<float> data, int n, int direction);
// Real transform of l values (l a power of two, at least 2) into the packed spectrum (data[0] the
// frequency-0 term, data[1] the l/2 term, then re/im pairs) and back (direction -1, times l/2).
void Real_FFT(std::span<float> data, int l, int direction);

// The low-pass filter of n values spaced stride apart, p the window points: the zero-padded data times
// H(k) = max(0, 1 - (p k / m)^2), the two end values replaced by their neighbours. n < 2: unchanged.
void Fourier_Lowpass(float* values, int n, float p, int stride = 1);
inline void Fourier_Lowpass(std::span<float> values, float p) {
    Fourier_Lowpass(values.data(), static_cast<int>(values.size()), p);
}
// The quadratic 5-point smoothing (-3, 12, 17, 12, -3)/35 at points 3..n-2; n < 5: unchanged.
void Smooth_5Points(float* values, int n, int stride = 1);
inline void Smooth_5Points(std::span<float> values) { Smooth_5Points(values.data(), static_cast<int>(values.size())); }
// The variances of the values after each filter: each one the sum of the input variances times the squares
// of the filter's weights.
std::vector<double> Fourier_Lowpass_Variances(std::span<const double> variances, float p);
std::vector<double> Smooth_5Points_Variances(std::span<const double> variances);

inline constexpr std::string_view Efficiency_File_Name = "quintaro-2006.eff";

// The two smoothing commands: dialog 140, then the OK step below.
void Smooth_Fourier(Quintaro_State& s);
void Smooth_Polynomial(Quintaro_State& s);
// The OK step; errors go to the error box. The efficiency file is written in the current directory.
void Apply_Smoothing(Quintaro_State& s, bool fourier, const Smoothing_Choice& choice);

// One efficiency-file line: point index (1-based), x offset, efficiency.
struct Efficiency_Line { int index = 0; float offset = 0, efficiency = 1; };
// Reads the lines of an efficiency file up to the first line that does not read, at most max_lines.
// False when the file cannot be opened.
bool Read_Efficiency_File(const std::string& file, int max_lines, std::vector<Efficiency_Line>& lines,
                          std::string* why = nullptr);
// The same over text; the reading stops at the first unreadable line.
std::vector<Efficiency_Line> Parse_Efficiency_Text(std::string_view text, int max_lines);
// The file layout (I5, 2F14.5) of one line.
std::string Efficiency_Line_Text(int index, float offset, float efficiency);

// "Apply Eff. Corr.": the file dialog, then Apply_Efficiency_File.
void Efficiency_Correction(Quintaro_State& s, int& status, std::string& message);
// x + offset and y / efficiency (variances / efficiency^2) for every point a line names, in every
// profile; ranges recomputed. Indices outside 1..maxpts are skipped with a warning naming the line.
void Apply_Efficiency_File(Quintaro_State& s, const std::string& file, int& status, std::string& message);

// "Multiply Y / Shift X / Normalize": dialog 159 and its actions.
void Multiply_Shift_Profiles(Quintaro_State& s, int& status, std::string& message);
// "Apply": the ticked rows change their profiles and the slot's accumulated shift and multiplier.
void Apply_Shift_Multiply(Quintaro_State& s, const std::vector<Shift_Row>& rows);
// The normalisation button: multipliers target / ymax; a profile whose ymax is 0 keeps 1 and is named
// in the returned message (empty when none).
std::string Normalize_Multipliers(const Quintaro_State& s, std::vector<Shift_Row>& rows, float target);
// "Save Shifts/Mult": one line per profile of the accumulated shift and 1 / multiplier.
bool Save_Shifts_File(Quintaro_State& s, const std::string& path, int n);

// Sum (mode 0) or average (any other mode) of the profiles chosen in dialog 141; Combine_Profiles is
// its OK step over the ticked rows (index 0 = profile 1).
void Sum_Average_Profiles(Quintaro_State& s, int mode, bool& failed, std::string& message);
void Combine_Profiles(Quintaro_State& s, int mode, const std::vector<bool>& ticked, bool& failed, std::string& message);
// Profile a minus profile b (1-based) chosen in dialog 139; Subtract_Profiles is the OK step.
void Difference_Profiles(Quintaro_State& s, bool& failed, std::string& message);
void Subtract_Profiles(Quintaro_State& s, int a, int b, bool& failed, std::string& message);
// The 20-character entries of dialog 139.
std::vector<std::string> Difference_Entries(const Quintaro_State& s);

// xmin, xmax, ymin, ymax from the first npts points.
void Set_Pattern_Ranges(Diffraction_Pattern& p);

} // namespace quintaro
