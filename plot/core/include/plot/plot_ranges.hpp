// The limits of the main plot: the x extent of the loaded profiles (with or without the excluded regions at
// their sides), the y limits after a load and after "Focus", and the band under a refinement profile for
// its reflection ticks and difference curve.
#pragma once

#include <utility>

#include "plot/menu_commands.hpp"
#include "plot/quintaro_state.hpp"

namespace quintaro {

// Limits of an empty extent: the largest single-precision value and its negative.
inline constexpr float Huge_Extent = 3.4028235E+38f;

// The smallest trimmed start and the largest trimmed end of the profiles (their stored limits without
// the excluded regions that cover their sides); failed when lower is not below upper.
void Get_Xrange_NoExcl(const Quintaro_State& s, float& lower, float& upper, bool& failed);

// XminAll, XmaxAll, Xmin and Xmax by the x-extent rule; with no profile the sentinels +/-Huge_Extent.
void Reset_Xrange(Quintaro_State& s);

// The tick rows for band height band and the frame's phase count.
void Set_Tick_Rows(Rietveld_Frame& f, float band);

// "Focus": the y limits (and the band) for the points strictly inside the present x window.
void Focus_Yrange(Quintaro_State& s);

// The y limits the 2D plot draws with the log option: ln of a limit above 1, else 0; an upper limit of at
// most 1 gives 1.
std::pair<float, float> Log_Y_Limits(float ymin, float ymax);

// The range part of Plot_ReMake: extents, window, active refinement profile, Rietveld band and the
// scattering-variable menu items. False when no profile holds a finite point (the limits then stay).
bool Remake_Ranges(Quintaro_State& s);

// Menu command numbers the rebuild changes.
namespace menu_id {
inline constexpr int Open_Prf = cmd::Open_Profile, Profile_Fitting = 40024, Fit_Enable = cmd::Fitting_Enable,
                     Fit_Disabled = cmd::Fitting_Disable;
inline constexpr int Hkl_Gen = cmd::HKL_Gen, Spectral_Lines = 40215;
} // namespace menu_id

} // namespace quintaro
