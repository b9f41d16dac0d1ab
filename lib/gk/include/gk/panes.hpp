// A window split into a scrolling message pane and a drawing pane: the message pane (pane 1) takes
// lines like a text window (text_window_append, text_window_text on the window's number), the drawing
// pane (pane 2) is a canvas for graphics_select_window(window, 2), whose mouse, expose and resize
// messages carry the window's number.
#pragma once

namespace gk {

// Splits the client area of window w into the two panes of equal share, side by side (vertical false)
// or stacked. False when the window does not exist.
bool split_text_and_drawing(int window, bool vertical = false);

// Size in pixels of pane k (1-based) of a split window, or of the client area when not split; 0 when
// there is no such pane.
int pane_width(int window, int pane);
int pane_height(int window, int pane);

} // namespace gk
