// A window split into a scrolling message pane and a drawing pane: the message pane (pane 1) takes
// lines like a text window (text_window_append, text_window_text on the window's number), the drawing
// pane (pane 2) is a canvas for graphics_select_window(window, 2), whose mouse, expose and resize
// messages carry the window's number. Any pane of a split window can hold a dialog instead.
#pragma once

namespace gk {

// Splits the client area of window w into the two panes of equal share, side by side (vertical false)
// or stacked. False when the window does not exist.
bool split_text_and_drawing(int window, bool vertical = false);

// Size in pixels of pane k (1-based) of a split window, or of the client area when not split; 0 when
// there is no such pane.
int pane_width(int window, int pane);
int pane_height(int window, int pane);

// Puts dialog d (loaded here when it is not yet) into pane k of a split window in place of that
// pane's canvas: its fields send their messages as the dialog's, it scrolls when taller than the
// pane, keeps its natural width up to two fifths of the window, and is unloaded with the window. The window's mouse and script
// input then go to its first remaining canvas. False when the window has no pane k or the dialog is
// already shown elsewhere.
bool split_pane_dialog(int window, int pane, int dialog);

} // namespace gk
