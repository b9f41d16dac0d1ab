// The Quick View child window: a folder's refinement profiles one at a time, with previous and next,
// a rubber-band zoom, the read-out and the hand-over of the shown profile to the main window.
#pragma once

#include "gk/events.hpp"
#include "gk/resources.hpp"
#include "plot/menu_commands.hpp"
#include "plot/quick_view.hpp"

namespace quintaro::window {

// Dialog 120, the progress of a directory's reading, and its bar.
enum Quick_View_Dialog : int { Dlg_QV_Progress = 120, Bar_QV_Progress = 1221 };

// Toolbar 30105, its tips and the progress dialog 120.
void Add_Quick_View_Resources(gk::Resources& r);

// Command 40030: the child window with its prompt (the main loop then routes its messages by
// s.config.quick_view_window).
void Open_QuickView_Window(Quintaro_State& s, Quick_View_State& q);
void Clear_QuickView(Quintaro_State& s, Quick_View_State& q);
void Plot_QuickView(Quintaro_State& s, Quick_View_State& q, float xmin, float xmax, float ymin, float ymax);
bool ihand_winqvprf(Quintaro_State& s, Quick_View_State& q, const gk::Message& m);
// Plot_QuickView with the limits last drawn, when the child window is open (after new preferences).
void Redraw_QuickView(Quintaro_State& s, Quick_View_State& q);
// Whether the child window is open.
bool QuickView_Open(const Quintaro_State& s);

} // namespace quintaro::window
