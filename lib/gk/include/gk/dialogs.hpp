// Dialogs by number and their controls by number: load, fill, show in the programs' modes, serve, read
// back, unload. The field calls act on the current dialog (dialog_select); a field of another kind
// than the call expects, or a number not declared, does nothing and sets Err_GK.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gk {

enum class Show_Mode {
    Modal = 1,         // returns when closed; the button that closed it is dialog_result()
    Modeless = 2,      // stays up while the main loop runs; its messages carry its number
    Semi_Modeless = 3, // shown; the caller serves it with its own loop on wait_message
    Client = 4,        // as the client area of the current window (see Window_Options)
};

// WDialogLoad: builds the dialog's widgets (hidden) and makes it current.
bool dialog_load(int dialog);
void dialog_unload(int dialog);
bool dialog_loaded(int dialog);
void dialog_select(int dialog);
int current_dialog();
// WDialogShow; x, y the position on the screen (-1: centred on its parent).
void dialog_show(int dialog, Show_Mode mode, int x = -1, int y = -1);
void dialog_hide(int dialog);
bool dialog_visible(int dialog);
void dialog_title(std::string_view caption);
std::string dialog_title_of(int dialog);
void dialog_size(int width, int height);

// The result of the last box, file dialog or modal dialog: 1 first button or confirmed, 2 second
// button, 0 a cancelled file dialog; for a modal dialog the number of the button that closed it.
int dialog_result();
void set_dialog_result(int value);

// Everything the user can change in a loaded dialog (fields, grid cells, the fields of its tab pages) as
// one text: two readings differ when something was edited between them.
std::string dialog_contents(int dialog);
// Before a window with the dialog as its form closes: when the dialog's contents differ from `saved`
// (its dialog_contents at the last load or save), asks Save / Discard / Cancel and returns 1, 2 or 3;
// 2 without a question when nothing changed.
int ask_to_save(int dialog, const std::string& saved, std::string_view title);

// A count of rows lowered from `shown` to `count` while rows past it hold entries (`dropped` names them,
// "O3" or "atom 5"): asks Yes / No, No by default. True to go on (also when nothing is dropped); false
// when the user keeps the rows, and the caller puts the count back.
bool confirm_fewer_rows(int shown, int count, const std::vector<std::string>& dropped, std::string_view what,
                        std::string_view title);

// The same for rows `count`+1 to `shown` of a grid of the current dialog, each row holding text in
// column 1 named by its first word there.
bool confirm_fewer_grid_rows(int grid, int shown, int count, std::string_view what, std::string_view title);

// The last-error state of reads: a read of an empty or unreadable number, or an integer outside its
// range, sets it; only dialog_error_clear clears it.
void dialog_error_clear();
bool dialog_error();

// Field operations on the current dialog.
void put_string(int field, std::string_view text);   // edit, read-only, text, edit text, label, group box, buttons
std::string get_string(int field);
std::string get_string(int field, int width);        // blank-padded or cut to width
void put_integer(int field, long long value);        // clamped to the range
long long get_integer(int field);
void range_integer(int field, long long lo, long long hi);
void spinner_step(int field, int small_step, int large_step);
void put_real(int field, double value, std::string_view format = {}); // the field's format when empty
void put_real(int field, float value, std::string_view format = {});
double get_real(int field);
void put_check(int field, int state);                // 0/1
int get_check(int field);
void put_radio(int field);                           // selects this button of its group
int get_radio(int field);                            // 1-based position in the group, 0 none
void clear_radio(int field);                         // no button of its group selected (get_radio: 0)
void put_items(int field, const std::vector<std::string>& items, int selected = 1);
void put_selection(int field, int index);            // 1-based, 0 none
int get_selection(int field);
std::string get_selection_text(int field);
void put_trackbar(int field, int position);
int get_trackbar(int field);
void range_trackbar(int field, int lo, int hi, int step = 1);
void range_progress(int field, int lo, int hi);
void put_progress(int field, int position);
void put_image(int field, std::string_view path);
void set_tab(int field, int page_dialog);            // bring a page to the front
int get_tab(int field);                              // the page dialog in front
void tab_state(int field, int page_dialog, bool enabled);
// Tree view: a new item under parent (0: top level); its handle (1, 2, ...), 0 on failure.
int tree_insert(int field, int parent, std::string_view text);
int tree_selection(int field);                       // handle of the selected item, 0 none
void tree_select(int field, int item);
std::string tree_text(int field, int item);
void tree_set_text(int field, int item, std::string_view text);
int tree_state(int field, int item);                 // 1 expanded, 0 collapsed
void tree_set_state(int field, int item, int state);

enum Field_State : int { Disabled = 0, Enabled = 1, Read_Only_State = 2, Hidden = 3 };
void field_state(int field, int state);
int field_state_of(int field);
// Colours packed as R + 256 G + 65536 B; -1 restores the default.
void field_colour(int field, int foreground, int background);
void clear_field(int field);

} // namespace gk
