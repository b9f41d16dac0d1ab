// The x-space of the loaded profiles: the load check every loader runs on a new profile, the axis titles
// and "X space" menu states, the conversion of one profile between scattering variables, the conversion
// of the whole store, and the dialogs that ask for missing wavelengths and time-of-flight constants.
// Messages of several lines separate them with a carriage return (CR).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/quintaro_state.hpp"

namespace quintaro {

// Where the conversions report a deleted excluded region (an "Error Message" box in the program).
using Box_Report = std::function<void(std::string_view)>;

// Set_Axis_Labels: Xspace := space, the axis titles and the "X space" menu states. prf_mark is the
// presence of the profile-file mark ("PRF"); a given x legend replaces the x title of every recognised
// space, the y legend is used by the general spaces only.
void Set_Axis_Labels(Quintaro_State& s, std::string_view space, bool prf_mark = false,
                     std::optional<std::string_view> x_legend = std::nullopt,
                     std::optional<std::string_view> y_legend = std::nullopt);

// True for the seven general abscissae ("Lambda", "Energy", ..., "r.l.u.").
bool Is_General_Xspace(std::string_view space);
bool Is_Derived_Xspace(std::string_view space); // "d-space", "q-space", "s-space"

// The load check of a new profile (the store's last slot, or any pattern and profile): ierr 0 accepted,
// -1 refused with the message. Accepted unchanged: message "noerror"; after a conversion the message is
// left as it came. A missing constant is asked through dialogs 124 / 134.
void Check_Load_Xspace(Quintaro_State& s, Diffraction_Pattern& pat, Plot_Profile_Type& prof, int& ierr,
                       std::string& message);

// lambda1 (or dtt1) must be a positive finite number.
void Check_Lambda(const Diffraction_Pattern& pat, std::string_view file_name, int& ierr, std::string& message);
void Check_Dtt1(const Diffraction_Pattern& pat, std::string_view file_name, int& ierr, std::string& message);

// One profile, in place: points (every per-point array follows a reversal), limits, step, reflection
// positions, excluded regions. TwoTheta_To_D and TOF_To_D refuse a profile they cannot convert before any
// value changes ("Conversion impossible for <file>: point n") and drop excluded regions with a bound <= 0,
// each reported through box. The others always succeed.
bool TwoTheta_To_D(Diffraction_Pattern& pat, Plot_Profile_Type& prof, std::string& message, const Box_Report& box = {});
bool TOF_To_D(Diffraction_Pattern& pat, Plot_Profile_Type& prof, std::string& message, const Box_Report& box = {});
void D_To_TwoTheta(Diffraction_Pattern& pat, Plot_Profile_Type& prof);
void D_To_TOF(Diffraction_Pattern& pat, Plot_Profile_Type& prof);
void D_To_S(Diffraction_Pattern& pat, Plot_Profile_Type& prof);
void S_To_D(Diffraction_Pattern& pat, Plot_Profile_Type& prof);
void D_To_Q(Diffraction_Pattern& pat, Plot_Profile_Type& prof);
void Q_To_D(Diffraction_Pattern& pat, Plot_Profile_Type& prof);
void S_To_Q(Diffraction_Pattern& pat, Plot_Profile_Type& prof);
void Q_To_S(Diffraction_Pattern& pat, Plot_Profile_Type& prof);
// Reverses every per-point array present (x, y, sigma, status, ycalc, bgr, contributions).
void Reverse_Pattern_Points(Diffraction_Pattern& pat);
// Why TwoTheta_To_D / TOF_To_D would refuse the profile (nothing when they would not).
std::optional<std::string> TwoTheta_To_D_Blocker(const Diffraction_Pattern& pat, std::string_view file_name);
std::optional<std::string> TOF_To_D_Blocker(const Diffraction_Pattern& pat, std::string_view file_name);

// The single values, as the routines apply them.
float TwoTheta_To_D_Value(float two_theta, float lambda);
float D_To_TwoTheta_Value(float d, float lambda);
float TOF_To_D_Value(float tof, float dtt1, float dtt2);
float D_To_TOF_Value(float d, float dtt1, float dtt2);

// Every profile to the target ("2theta", "TOF", "d-space", "q-space", "s-space"); ierr 0 converted, -1
// refused with the message (every profile as it was).
void Convert_Xspace(Quintaro_State& s, std::string_view target, int& ierr, std::string& message);
// Every profile must hold a usable wavelength (dtt1); the dialog 129 (135) is opened otherwise.
void Check_Wavelengths(Quintaro_State& s, int& ierr, std::string& message);
void Check_Dtt_Constants(Quintaro_State& s, int& ierr, std::string& message);

// The conversion-constant dialogs 129 and 135 over every profile: OK (ierr 0) writes both constants of
// every row back, Cancel (ierr -1) changes nothing.
void Dialog_Change_Lambda(Quintaro_State& s, int& ierr);
void Dialog_Change_Dtt(Quintaro_State& s, int& ierr);
// The rows of those dialogs, and their "Set all" button: c1 into every row, and c2 when given.
std::vector<Constant_Row> Constant_Rows(const Quintaro_State& s);
void Set_All_Rows(std::vector<Constant_Row>& rows, float c1, std::optional<float> c2 = std::nullopt);

} // namespace quintaro
