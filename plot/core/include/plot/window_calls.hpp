// The calls from the file side into the main window (Plot_ReMake, Plot_Redraw, Set_Mode_None,
// Clear_Profiles, Update_Recent_Menu) and the boxes it shows. Each call does its part on the state,
// records its name in state.calls_made and then runs the window side's hook when one is installed.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "plot/quintaro_state.hpp"

namespace quintaro {

// Recomputes the extents and limits, the Rietveld band, ScatVarMixed and the x-space items (plot_ranges.hpp)
// and switches to "single" or "multi"; a mode outside the known ones is a Quintaro_Fault. When ScatVarMixed is
// true, disables the menu entries 40042 "2theta" and 40043 "Time (TOF)"; then the window redraws.
void Plot_ReMake(Quintaro_State& s);
void Plot_Redraw(Quintaro_State& s);
// Plot mode "none", Xspace "----", the menu of an empty store.
void Set_Mode_None(Quintaro_State& s);
// The store emptied: no profile, no refinement profile.
void Clear_Profiles(Quintaro_State& s);
void Update_Recent_Menu(Quintaro_State& s);
// An entry as the menu shows it: whole up to width characters; a longer one keeps its start and its
// name with its folder (or its name, or the name's end), "..." in between, width characters in all.
std::string Shown_Recent_Entry(std::string_view entry, char sep, std::size_t width = 100);
// The five recent-file menu texts: "1. <Empty>" for an entry "-", otherwise "1. " + the entry as shown;
// the flag is false for an empty (greyed) entry.
std::array<std::pair<std::string, bool>, 5> Recent_Menu_Items(const Quintaro_State& s);

// Reads the files a buffer file lists into the store (a blank name asks for the file); recorded in
// calls_made like the window calls. Built in profile_files.cpp.
void Load_Buffer_File(Quintaro_State& s, std::string_view name);

// A broken internal invariant: the program ends with the text (main catches it and exits non-zero).
struct Quintaro_Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The boxes, through the installed dialogs (nothing is shown when none is installed).
void Error_Message_Stop(Quintaro_State& s, std::string_view text);
void Information_Box(Quintaro_State& s, std::string_view text, std::string_view title);
bool Ask_Yes_No(Quintaro_State& s, std::string_view text, std::string_view title);

// Menu command numbers the file side changes.
namespace menu_id {
inline constexpr int TwoTheta = 40042, Tof = 40043, D_Space = 40017, Q_Space = 40089, S_Space = 40081;
inline constexpr int Change_Lambda = 40087, Change_Dtt = 40088;
inline constexpr int Summation = 40100, Difference = 40101, Average = 40123;
inline constexpr std::array<int, 5> Recent = {40038, 40067, 40068, 40069, 40070};
} // namespace menu_id

} // namespace quintaro
