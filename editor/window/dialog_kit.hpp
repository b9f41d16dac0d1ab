// Small pieces every dialog binding of the editor uses: the notification switches, field states,
// result messages and the value-and-refine-box pairs of a grid.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/message_windows.hpp"
#include "orvex/codewords.hpp"
#include "orvex/dialog_buttons.hpp"
#include "orvex/form_result.hpp"
#include "orvex/param_pages.hpp"

namespace orvex::window::kit {

// Field-change and tab-change messages while a dialog that reacts to them is open; a dialog opened
// from another gives the parent back the switches it found.
struct Notifications {
    bool field = gk::message_enabled(gk::Field_Changed);
    bool tab = gk::message_enabled(gk::Tab_Changed);
    Notifications() {
        gk::message_enable(gk::Field_Changed, true);
        gk::message_enable(gk::Tab_Changed, true);
    }
    ~Notifications() {
        gk::message_enable(gk::Field_Changed, field);
        gk::message_enable(gk::Tab_Changed, tab);
    }
    Notifications(const Notifications&) = delete;
    Notifications& operator=(const Notifications&) = delete;
};

// The names of rows from..to-1 (0-based) that hold entries: name_of(i) is "" for an empty row.
template <class Name>
std::vector<std::string> held_rows(int from, int to, Name&& name_of) {
    std::vector<std::string> names;
    for (int i = std::max(from, 0); i < to; ++i)
        if (std::string n = name_of(i); !n.empty()) names.push_back(std::move(n));
    return names;
}

// A count lowered from `shown` to `asked` that leaves out rows holding entries (`dropped`) asks first;
// No puts the spinner (of the dialog selected) back to the count shown.
inline bool may_drop_rows(int spinner, int shown, int asked, const std::vector<std::string>& dropped,
                          std::string_view what) {
    if (gk::confirm_fewer_rows(shown, asked, dropped, what, "Orvex")) return true;
    gk::put_integer(spinner, shown);
    return false;
}

// A count lowered from `shown` below rows that hold entries asks first; No puts the spinner back to the
// count shown and keeps them. name_of(i) names row i (0-based, below `held`), "" for an empty row.
template <class Name>
bool may_lower_rows(int spinner, int shown, int held, std::string_view what, Name&& name_of) {
    const int asked = static_cast<int>(gk::get_integer(spinner));
    return may_drop_rows(spinner, shown, asked, held_rows(asked, std::min(shown, held), name_of), what);
}

// The same for atoms, each row named by its label.
template <class Atoms>
bool may_lower_count(int spinner, int shown, const Atoms& atoms) {
    return may_lower_rows(spinner, shown, static_cast<int>(atoms.size()), "atoms", [&](int i) {
        const std::string& l = atoms[std::size_t(i)].label;
        const auto b = l.find_first_not_of(' ');
        return b == std::string::npos ? std::string() : l.substr(b);
    });
}

inline void state(int field, bool on) { gk::field_state(field, on ? gk::Enabled : gk::Disabled); }

// One rule for every choice a page shows from the file: the file's value ticks its button when the page
// has one. A value the page has no button for ticks none, the choice's frame says that the file's value
// (`value`, as "Nba -5") is kept, and OK reads 0 back, which the forms take for "keep the file's value":
// a page opened and left with OK never replaces a value by the first button of its group.
inline void show_choice(int button, int first, int frame, const std::string& value) {
    if (button != 0) {
        gk::put_radio(button);
        return;
    }
    gk::clear_radio(first);
    if (frame == 0) return;
    const std::string note = " (the file's " + value + ": no button here, kept as it is)";
    const std::string title = gk::get_string(frame);
    if (title.find(note) == std::string::npos) gk::put_string(frame, title + note);
}

// The button of a choice ticked (buttons in the order of their group), 0 when none is.
inline int choice_of(int first, const std::vector<int>& buttons) {
    const int pos = gk::get_radio(first);
    return pos >= 1 && pos <= static_cast<int>(buttons.size()) ? buttons[std::size_t(pos - 1)] : 0;
}

// Shows a result's messages; true when the dialog closes.
inline bool closes(const Apply_Result& r) {
    for (const auto& m : r.messages) TSML_Message_Windows::Error_Message_Stop(m);
    return !r.stay_open;
}

// A grid cell read back: nullopt when it holds no number.
inline std::optional<float> cell_of(int grid, int col, int row) {
    gk::dialog_error_clear();
    const double v = gk::grid_get_real(grid, col, row);
    if (gk::dialog_error()) return std::nullopt;
    return static_cast<float>(v);
}

// The integer cells of an atom grid read back: a cell that holds no integer (a word, 0.01) keeps the
// value it had and is named, so that OK refuses the page instead of saving a 0 nobody typed.
struct Integer_Cells {
    std::string unread; // "Atom #  1 (Mn1), cells Mag. Rot." for the first row with such cells
    std::string row;
    void get(int grid, int col, int r, int& value, const char* name) {
        gk::dialog_error_clear();
        const long long v = gk::grid_get_integer(grid, col, r);
        if (gk::dialog_error()) row += (row.empty() ? "" : " ") + std::string(name);
        else value = static_cast<int>(v);
    }
    void end_row(const std::string& caption, const std::string& label) {
        if (!row.empty() && unread.empty()) unread = caption + " (" + label + "), cells " + row;
        row.clear();
    }
    // true when every cell was read; otherwise the box that names them
    bool all_read(const char* message) const {
        if (!unread.empty()) TSML_Message_Windows::Error_Message_Stop(std::string(message) + ": " + unread);
        return unread.empty();
    }
};

// A field pair: the value cell coloured by its state and the check box beside it.
inline void put_pair(int grid, int col, int row, const Field_Row& f, const char* format) {
    gk::grid_cell_colour(grid, col, row, State_Colour(f.state), -1);
    if (f.value) gk::grid_put_real(grid, col, row, *f.value, format);
    else gk::grid_clear_cell(grid, col, row);
    gk::grid_put_check(grid, col + 1, row, f.ticked ? 1 : 0);
}

// The Biso pair (columns 9 and 10) of an atom grid's row: an anisotropic atom's (kind option 2) is shown
// as read and cannot be edited there.
inline void biso_pair_state(int grid, int row, int option) {
    const int s = option == 2 ? gk::Read_Only_State : gk::Enabled;
    gk::grid_cell_state(grid, 9, row, s);
    gk::grid_cell_state(grid, 10, row, s);
}

// A click on a refine box of a pair grid (value before each box, boxes in the columns that are
// multiples of the period): the cell shows the toggle's state at once; the model changes on OK.
inline void refine_clicked(const gk::Message& m, int grid, const char* format, int period = 2) {
    if (m.cell_left_col != m.cell_entered_col || m.cell_left_row != m.cell_entered_row) return;
    const int col = m.cell_entered_col, row = m.cell_entered_row;
    if (col < 2 || col % period != 0) return;
    static float toggle_code = 0.0f;
    const std::string s = Toggle_State(gk::grid_get_check(grid, col, row) != 0, toggle_code);
    gk::dialog_error_clear();
    const double v = gk::grid_get_real(grid, col - 1, row);
    if (gk::dialog_error()) return;
    gk::grid_cell_colour(grid, col - 1, row, State_Colour(s), -1);
    gk::grid_put_real(grid, col - 1, row, v, format);
}

} // namespace orvex::window::kit
