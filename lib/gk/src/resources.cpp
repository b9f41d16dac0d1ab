// The program's resource tables, installed once, and the checks a test runs over them.
#include "gk_state.hpp"

#include <set>

namespace gk {

using namespace detail;

// Keeps one installed table of dialogs, controls and strings in the shared state and looks entries
// up by number. install_resources runs check_resources over a new table, reports what that finds
// and then stores the table in place of the one before. The pointers that find_dialog_resource
// hands out lead into the stored table, so they hold only until the next install.
const char* kind_name(Control_Kind k) {
    switch (k) {
    case Control_Kind::Label: return "label";
    case Control_Kind::Group_Box: return "group box";
    case Control_Kind::Edit: return "edit field";
    case Control_Kind::Integer: return "integer field";
    case Control_Kind::Spinner: return "spinner";
    case Control_Kind::Real: return "real field";
    case Control_Kind::Read_Only: return "read-only field";
    case Control_Kind::Text: return "text field";
    case Control_Kind::Picture: return "picture";
    case Control_Kind::Check_Box: return "check box";
    case Control_Kind::Radio: return "radio button";
    case Control_Kind::Combo: return "combo box";
    case Control_Kind::Option_List: return "option list";
    case Control_Kind::Push_Button: return "push button";
    case Control_Kind::Default_Button: return "default push button";
    case Control_Kind::Track_Bar: return "track bar";
    case Control_Kind::Progress_Bar: return "progress bar";
    case Control_Kind::Tab: return "tab control";
    case Control_Kind::Tree_View: return "tree view";
    case Control_Kind::Grid: return "grid";
    case Control_Kind::Edit_Text: return "multi-line edit field";
    }
    // Reached only by a value outside the enumeration, such as a cast integer.
    return "control";
}

// Gives one text per fault and an empty list when there is none. The dialog numbers are collected
// before any control is looked at, so a tab page may name a dialog that stands later in the table.
std::vector<std::string> check_resources(const Resources& r) {
    std::vector<std::string> faults;
    std::set<int> dialogs;
    for (const auto& d : r.dialogs)
        if (!dialogs.insert(d.number).second) faults.push_back("dialog " + std::to_string(d.number) + " twice");
    for (const auto& d : r.dialogs) {
        std::set<int> numbers, frames;
        for (const auto& c : d.controls) {
            if (!numbers.insert(c.number).second)
                faults.push_back("dialog " + std::to_string(d.number) + " has control " + std::to_string(c.number) +
                                 " twice");
            // Group boxes are gathered in this first pass, so a control may name a frame declared
            // after it.
            if (c.kind == Control_Kind::Group_Box) frames.insert(c.number);
        }
        for (const auto& c : d.controls) {
            const std::string where = "dialog " + std::to_string(d.number) + " control " + std::to_string(c.number);
            if (c.kind == Control_Kind::Radio && c.group == 0) faults.push_back(where + ": radio button in no group");
            // Frame 0 means that the control belongs to no group box.
            if (c.frame != 0 && frames.count(c.frame) == 0)
                faults.push_back(where + ": frame " + std::to_string(c.frame) + " is no group box");
            for (int p : c.pages)
                if (dialogs.count(p) == 0) faults.push_back(where + ": tab page " + std::to_string(p) + " is no dialog");
            if (c.imin > c.imax) faults.push_back(where + ": range upside down");
        }
    }
    return faults;
}

void install_resources(Resources r) {
    // Faults are only reported; the table is installed all the same.
    for (const auto& f : check_resources(r)) report("install_resources: " + f);
    st().resources = std::move(r);
}

const Resources& installed_resources() { return st().resources; }

// When a number is used twice the first entry is found; null when there is none.
const Dialog_Resource* find_dialog_resource(int number) {
    for (const auto& d : st().resources.dialogs)
        if (d.number == number) return &d;
    return nullptr;
}

const Control* find_control(const Dialog_Resource& d, int number) {
    for (const auto& c : d.controls)
        if (c.number == number) return &c;
    return nullptr;
}

// An unknown number gives an empty string, which a caller cannot tell from an entry that is empty.
std::string resource_string(int number) {
    const auto& s = st().resources.strings;
    auto it = s.find(number);
    return it != s.end() ? it->second : std::string();
}

} // namespace gk
