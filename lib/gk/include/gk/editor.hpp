// Text-editor windows in their three uses: the append-only message pane (text_window_open and
// text_window_append of gk/application.hpp, the Info Window's code), a modeless editor on a file in a
// child window with its own menu and status line, and a modal viewer. The editor keeps a file's bytes:
// UTF-8 when the file is valid UTF-8 (and holds no NUL), Latin-1 otherwise, saved back in the same
// encoding with the same line ends.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "gk/application.hpp"

namespace gk {

// Opens path in a new child window (title: the path when options.title is empty): its number, or -1
// after an error box when the file is missing or unreadable. Menu: Save, Save As, Undo, Cut, Copy, Paste,
// Select All, Find, Replace, Go to line; the status line shows the line and column. Closing it with
// unsaved changes asks Save / Discard / Cancel first.
int editor_open(std::string_view path, const Window_Options& options = {});
// The editor on path in a child window until the next close request (every other message meanwhile is
// discarded), then closed; false when it could not be opened.
bool edit_file_until_closed(std::string_view path, const Window_Options& options = {});
bool is_editor(int window);
std::string editor_path(int window);
bool editor_modified(int window);
bool editor_save(int window);                          // false after an error box
bool editor_save_as(int window, std::string_view path);
// Finds text from the cursor on (wrapping once); selects it. false when absent.
bool editor_find(int window, std::string_view text);
int editor_replace_all(int window, std::string_view text, std::string_view by);
bool editor_go_to_line(int window, int line); // 1-based
void editor_select_all(int window);
std::string editor_status(int window);
enum class Text_Encoding { Utf8, Latin1 };
Text_Encoding editor_encoding(int window);

// Queries of any text window (a pane or an editor): characters held (line breaks count one),
// insertion at a 0-based position (the end when outside), bringing the window to the front.
long long text_length(int window);
void text_insert(int window, long long position, std::string_view text);
std::string editor_text(int window); // the text as held, line breaks '\n'
void text_select_window(int window);

// Shows path read-only and returns only when the user closes the viewer; every message that arrives
// meanwhile is discarded. false (after an information box) when the file is missing.
bool view_file_modal(std::string_view path, std::string_view title);
// Under the test hooks: the next modal viewer runs this step (given the text shown) and is closed.
void close_next_viewer(std::function<void(const std::string& text)> step = {});

} // namespace gk
