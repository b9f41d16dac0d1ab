// Resources declared in code: menus, toolbars, the string table and dialogs, each under the number the
// program's tables give it. A program builds one Resources value and installs it before opening windows;
// layout is the layer's own (forms, frames, button rows), so no geometry is declared here.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace gk {

// One menu entry. A popup holds items of its own; a separator has neither text nor command.
struct Menu_Item {
    std::string text;    // "&File": the character after & is the accelerator
    int command = 0;     // command number sent as a type-2 message (0 for popups and separators)
    std::string help;    // status-bar help shown while the item is highlighted
    std::vector<Menu_Item> items; // non-empty: a popup
    bool separator = false;
    bool checked = false; // start state of a checkable item
    bool checkable = false;
    std::string shortcut; // "Ctrl+S": a key of the window that sends the command, shown beside the item
};

struct Menu_Resource {
    int number = 0;
    std::vector<Menu_Item> items;
};

// A toolbar button sends its command like the menu item of the same number; command 0 is a separator.
// Its tooltip is the string of the same number in the string table.
struct Toolbar_Button {
    int command = 0;
    std::string image; // a file path or ":" resource; empty: the style's icon for the command, or a tile
    std::string text = {}; // the button's short text; empty: the menu item's
};

struct Toolbar_Resource {
    int number = 0;
    std::vector<Toolbar_Button> buttons;
};

enum class Control_Kind {
    Label,
    Group_Box,      // a frame; controls with frame == its number sit inside
    Edit,           // one-line text
    Integer,        // integer field with a range
    Spinner,        // integer field with arrows: range, small and large steps
    Real,           // real field shown with a Fortran format
    Read_Only,      // one-line read-only text
    Text,           // multi-line read-only text (CR LF breaks)
    Picture,
    Check_Box,
    Radio,          // one button of a radio group (members share group)
    Combo,          // drop-down list
    Option_List,    // list box
    Push_Button,
    Default_Button, // pressed by Enter
    Track_Bar,
    Progress_Bar,
    Tab,            // pages are the dialogs listed in pages
    Tree_View,
    Grid,           // columns from the row-template dialog grid_template (gk/grids.hpp)
    Edit_Text,      // multi-line editable text (CR LF breaks, as Text)
};

const char* kind_name(Control_Kind kind);

struct Control {
    int number = 0;
    Control_Kind kind = Control_Kind::Label;
    std::string text;         // label, caption, button text, start text
    int frame = 0;            // group box holding this control (0: the dialog itself)
    int group = 0;            // radio group membership
    bool checked = false;     // default check state of check boxes and radio buttons
    long long imin = 0, imax = 100; // integer, spinner, track-bar and progress-bar range
    int small_step = 1, large_step = 10; // spinner steps; track-bar step in small_step
    double rmin = -1e30, rmax = 1e30;    // real range
    std::string format = "(f10.4)";      // display format of real fields
    std::vector<std::string> items;      // combo and option-list items
    std::vector<int> pages;              // tab pages as dialog numbers
    int width = 0;            // characters, 0: the kind's default
    int lines = 0;            // visible lines of multi-line kinds, 0: the kind's default
    int row = -1, column = -1; // optional placement hints in the frame's grid
    int row_span = 1, column_span = 1; // cells a control placed by its column hint covers
    int grid_template = 0;    // grids: the row-template dialog whose controls are the columns
    int grid_rows = 0;        // grids: rows shown at load
    bool wheel = true;        // spinners: false for a count of rows, which the mouse wheel never changes
    int max_chars = 0;        // edit fields: the most characters taken (what the file keeps), 0 any
};

struct Dialog_Resource {
    int number = 0;
    std::string caption;
    std::vector<Control> controls;
    int row_limit = 0;        // a row template: the most rows a grid of it may hold (0: 10000)
};

struct Resources {
    std::vector<Menu_Resource> menus;
    std::vector<Toolbar_Resource> toolbars;
    std::map<int, std::string> strings;
    std::vector<Dialog_Resource> dialogs;
};

// Builders for the tables: a control, a menu item, a separator and a popup.
inline Control make_control(int number, Control_Kind kind, std::string text = {}, int frame = 0) {
    Control c;
    c.number = number;
    c.kind = kind;
    c.text = std::move(text);
    c.frame = frame;
    return c;
}
// A control of a given width in characters (0: the kind's default).
inline Control make_sized(int number, Control_Kind kind, std::string text = {}, int width = 0) {
    Control c = make_control(number, kind, std::move(text));
    c.width = width;
    return c;
}
inline Control make_check(int number, std::string text, bool on) {
    Control c = make_control(number, Control_Kind::Check_Box, std::move(text));
    c.checked = on;
    return c;
}
inline Control make_radio(int number, std::string text, int group, bool on) {
    Control c = make_control(number, Control_Kind::Radio, std::move(text));
    c.group = group;
    c.checked = on;
    return c;
}
inline Control make_spinner(int number, long long lo, long long hi, std::string text = {}) {
    Control c = make_control(number, Control_Kind::Spinner, std::move(text));
    c.imin = lo;
    c.imax = hi;
    return c;
}
// A grid whose columns are the controls of the row-template dialog, with rows shown at load.
inline Control make_grid(int number, int row_template, int rows) {
    Control c = make_control(number, Control_Kind::Grid);
    c.grid_template = row_template;
    c.grid_rows = rows;
    return c;
}
inline Menu_Item make_menu_item(std::string text, int command) {
    Menu_Item i;
    i.text = std::move(text);
    i.command = command;
    return i;
}
inline Menu_Item make_separator() {
    Menu_Item i;
    i.separator = true;
    return i;
}
inline Menu_Item make_popup(std::string text, std::vector<Menu_Item> items) {
    Menu_Item i;
    i.text = std::move(text);
    i.items = std::move(items);
    return i;
}

// Makes the resources the program's own (they replace any installed before). Duplicate numbers of
// dialogs, or of controls within a dialog, set the layer's error state.
void install_resources(Resources resources);
const Resources& installed_resources();
const Dialog_Resource* find_dialog_resource(int dialog);
const Control* find_control(const Dialog_Resource& dialog, int control);
// The string of the table, empty when absent.
std::string resource_string(int number);
// Consistency of a resource set, for tests: duplicate numbers, radios without a group, frames and tab
// pages that name nothing. One text per fault, empty when the set is sound.
std::vector<std::string> check_resources(const Resources& resources);

} // namespace gk
