// The main window's Profiles, Options and Tools commands on the GUI layer: the dialogs of the profile
// tools (105, 110, 119, 121, 138, 142, 143, 146, 147, 152, 154, 191, 193), the preferences dialog 115
// with its eight pages, the menus that reach them, and the mouse modes 1 to 5 of the 2D plot.
#pragma once

#include <string>
#include <vector>

#include "gk/events.hpp"
#include "gk/resources.hpp"
#include "plot/menu_commands.hpp"
#include "plot/quintaro_state.hpp"

namespace quintaro::window {

// The dialogs' resource tables (tools dialogs and the preferences dialog with its pages).
void Add_Profile_Dialogs(gk::Resources& r);
void Add_Preferences_Dialogs(gk::Resources& r);

// Each runs its dialog in its own loop until it closes; the status and message as the commands use them.
int Dialog_Insert_Excluded_Region(Quintaro_State& s, float x1, float x2, std::string& message);
void Dialog_Admin_Excluded_Regions(Quintaro_State& s);
int Dialog_Scaling(Quintaro_State& s, char axis, bool& manual, std::string& message);
int Dialog_Shift_Profiles(Quintaro_State& s, std::string& message);
int Dialog_Normalize_Monitor(Quintaro_State& s, std::string& message);
int Dialog_Offset_Align(Quintaro_State& s, bool& manual, std::string& message);
void Dialog_Delete_Profiles(Quintaro_State& s);
void Dialog_Sort_Profiles(Quintaro_State& s);
void ShowProfile_Config(Quintaro_State& s);
int Dialog_Focus(Quintaro_State& s, std::string& message);
void Dialog_Spectral_Lines(Quintaro_State& s);
void Dialog_Playing(Quintaro_State& s);
// The preferences dialog for the present plot mode.
void Dialog_Preferences(Quintaro_State& s);

// The commands of the three menus; false when the message is not one of them (the main dispatcher then
// goes on with it).
bool Profile_Commands(Quintaro_State& s, const gk::Message& m, bool& keep_running);
// A mouse message of the 2D plot while MoveMode is 1 to 5; false for any other message or MoveMode.
bool Profile_Mouse(Quintaro_State& s, const gk::Message& m);

} // namespace quintaro::window
