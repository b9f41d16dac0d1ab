// Anomalous-difference files of a run with a reference (non-resonant) pattern r and resonant patterns
// n: the difference graphics file .vgr of the observed and calculated differences on a common scale of
// 2 sin(theta) / lambda, the non-resonant profile of n (the profile of n with the squared structure
// factors of r), and the simulated anomalous-difference profile and graphics files built from it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "refine/host/host_services.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Resamples Y (m values at ascending abscissae X) at xmin + (j - 1) step, j = 1..ngrid, into Y (resized
// to hold ngrid values). A grid point beyond the last interval takes Y(m); one below the first, Y(1).
void Interpolate_To_Grid(int m, std::span<const float> X, std::vector<float>& Y, float xmin, float step, int ngrid);

// The calculated profile of pattern n (constant wavelength) with every reflection's squared structure
// factor taken from the reflection of r with the same code (0 when r has none), through the engine's
// own profile step; out(i - 1) for the points i = 1..NPTS(n). The engine's arrays are left unchanged.
std::vector<float> Calc_Nonresonant_Profile(Engine_State& st, int n, int r);

// The reflection of r matching each reflection 1..Rn of n (0: none), searched forward from five
// places before the previous match.
std::vector<int> Nonresonant_Correspondence(const Engine_State& st, int n, int r);

// The lines of the .vgr file of n against r; no lines and the reason in *problem when the two
// patterns share no range, have fewer than two grid points or n has no calculated intensity.
std::vector<std::string> Vgr_Difference_Lines(const Engine_State& st, int n, int r, const Date_Time_Text& when,
                                              std::string* problem);

// The stem of the files of n against r: "<code>_<n><r>" while n and r are single digits and the run
// has at most 11 patterns, else "<code>_<n>_<r>", so no anomalous file takes a pattern's .prf name.
std::string Anomalous_File_Stem(const Engine_State& st, int n, int r);

// The two files of the simulated anomalous difference of n against r.
struct Anomalous_Pattern_Files {
    std::vector<std::string> prf, vgr;
};
// Draws the simulated non-resonant counts from the run's seed (Rec.Random_Seed); no lines and the
// reason in *problem when n has no observed count above its background.
Anomalous_Pattern_Files Anomalous_Pattern_Lines(Engine_State& st, int n, int r, const Date_Time_Text& when,
                                                std::string* problem);

} // namespace refine
