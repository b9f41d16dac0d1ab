// The HKL generator: the reflections of a trial space group and cell between the limits of the plotted
// window, placed in the present x space with the height of profile 1 under each, and the cell rules,
// track-bar arithmetic and input checks of its two dialogs (which only feed these functions).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "plot/quintaro_state.hpp"

namespace quintaro {

// The end labels of the track bars say how far they reach with their divisors (40/200, 40/10000, 40/2000).
inline constexpr std::string_view HKLGen_Coarse_Range = "20%";
inline constexpr std::string_view HKLGen_Fine_Length_Range = "0.4%";
inline constexpr std::string_view HKLGen_Fine_Angle_Range = "2%";
inline constexpr int HKLGen_Track_Min = -40, HKLGen_Track_Max = 40;

// True for the seven crystal-system names.
bool Known_Crystal_System(std::string_view system);

// The sin(theta)/lambda range of the window [xmin, xmax] in x space xspace; lambda1 and lambda2 are
// profile 1's first and second wavelengths (dtt1, dtt2 in time of flight). Empty message on success.
bool HKLGen_S_Range(std::string_view xspace, float xmin, float xmax, float lambda1, float lambda2, double& s1,
                    double& s2, std::string& message);

// Position in x space of a reflection at sin(theta)/lambda s.
double HKLGen_Position(std::string_view xspace, double s, float lambda1, float lambda2);

// The six values of the cell fields as the crystal system reads them (the others fixed); an unknown
// system gives the present cell.
std::array<float, 6> HKLGen_Cell_From_Fields(std::string_view system, const std::array<float, 6>& fields,
                                             const std::array<float, 6>& present);

// The generation: status 0 with a blank message, or -1 with the message and the previous list kept.
// fields are the six cell fields of the generator window.
void Generate_HKLGen_Refl(const Quintaro_State& s, HKLGen_State& g, const std::array<float, 6>& fields, int& status,
                          std::string& message);

// The end of dialog 157: the typed symbol and wavelengths (stored into profile 1 when valid). Status 0
// when a usable group was set.
struct HKLGen_Inputs {
    std::string symbol;
    float wavelength = 0; // "2theta"
    float dtt1 = 0, dtt2 = 0; // "TOF"
};
void Apply_HKLGen_Inputs(Quintaro_State& s, HKLGen_State& g, const HKLGen_Inputs& in, int& status,
                         std::string& message);
// The preset of dialog 157: false with the message when the x space does not allow the generator.
bool HKLGen_Inputs_Preset(const Quintaro_State& s, const HKLGen_State& g, HKLGen_Inputs& in, std::string& message);

// The idle window: dependent values fixed by the crystal system and the state of each cell field
// (unchanged entries keep -1 for an unknown system).
std::array<int, 6> HKLGen_Reset_Cell(HKLGen_State& g);
// Which parameters have a live track bar while generating.
std::array<bool, 6> HKLGen_Free_Params(std::string_view system);
// "Start HKL Gen": the references become the present cell.
void HKLGen_Start_Tracks(HKLGen_State& g);
// A track bar moved to position p: the parameters whose values (and track bars, for the ones that follow
// a) changed. The caller regenerates whether or not anything moved.
std::array<bool, 6> HKLGen_Track_Move(HKLGen_State& g, int param, int p);
// A Fine box changed: re-centre that parameter and set its divisor.
void HKLGen_Fine_Toggle(HKLGen_State& g, int param, bool fine);
// The end-label text of a track bar ("20%", "0.4%" or "2%", without the sign).
std::string_view HKLGen_Range_Text(const HKLGen_State& g, int param);

} // namespace quintaro
