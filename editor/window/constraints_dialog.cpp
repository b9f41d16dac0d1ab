// The constraints dialog (129) and its parameter chooser (246) on the GUI layer, with their resource
// tables. Tree items are mapped to (constraint, term) pairs here; the lists live in the core's form.
#include "dialogs.hpp"
#include "dialog_kit.hpp"
#include "resource_kit.hpp"

#include <map>
#include <optional>

#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/message_windows.hpp"
#include "orvex/constraints_form.hpp"

namespace orvex::window {

namespace W = TSML_Message_Windows;

namespace {

using gk::Control;
using K = gk::Control_Kind;
using namespace kit;

struct Trees {
    std::array<std::map<int, Constraint_Item>, 4> items; // tree handle -> item
};

// The layer's trees cannot be emptied: the dialog is loaded again and every tree filled from the lists.
void load_dialog(const Constraints_Form& f, Trees& t, int tab) {
    gk::dialog_load(129);
    if (!f.nvk_tab) gk::tab_state(1443, 281, false);
    for (int g = 0; g < 4; ++g) {
        t.items[std::size_t(g)].clear();
        if (g == Nvk_Group && !f.nvk_tab) continue;
        gk::dialog_select(Constraint_Tab_Pages[std::size_t(g)]);
        const int tree = Constraint_Trees[std::size_t(g)];
        const auto& list = f.lists[std::size_t(g)];
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int h = gk::tree_insert(tree, 0, list[i].label);
            t.items[std::size_t(g)][h] = {int(i) + 1, 0};
            for (std::size_t j = 0; j < list[i].term_texts.size(); ++j)
                t.items[std::size_t(g)][gk::tree_insert(tree, h, list[i].term_texts[j])] = {int(i) + 1, int(j) + 1};
        }
    }
    gk::dialog_select(129);
    gk::set_tab(1443, Constraint_Tab_Pages[std::size_t(tab)]);
    gk::dialog_show(129, gk::Show_Mode::Semi_Modeless);
}

int current_group() {
    gk::dialog_select(129);
    const int page = gk::get_tab(1443);
    for (int g = 0; g < 4; ++g)
        if (Constraint_Tab_Pages[std::size_t(g)] == page) return g;
    return 0;
}

Constraint_Item selected(const Trees& t, int g) {
    gk::dialog_select(Constraint_Tab_Pages[std::size_t(g)]);
    const int h = gk::tree_selection(Constraint_Trees[std::size_t(g)]);
    const auto it = t.items[std::size_t(g)].find(h);
    return it == t.items[std::size_t(g)].end() ? Constraint_Item{} : it->second;
}

// Dialog 246: a name of the group and a factor; nullopt when cancelled.
std::optional<std::pair<std::string, float>> choose_parameter(const Constraints_Form& f, int g,
                                                              const std::string* fixed, float factor) {
    const auto& names = f.names[std::size_t(g)];
    gk::dialog_load(246);
    gk::put_items(1046, names.empty() ? std::vector<std::string>{""} : names, 1);
    int chosen = 1;
    if (fixed) {
        for (std::size_t k = 0; k < names.size(); ++k)
            if (names[k] == *fixed) chosen = int(k) + 1;
        gk::put_selection(1046, chosen);
        state(1046, false);
    } else if (!names.empty()) {
        factor = Constraint_Factor_Of(f, g, names[0]);
    }
    gk::put_real(1444, factor, "(f12.4)");
    gk::dialog_show(246, gk::Show_Mode::Semi_Modeless);
    std::optional<std::pair<std::string, float>> out;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != 246) continue;
        gk::dialog_select(246);
        if (m.type == gk::Field_Changed && !fixed) {
            const int k = gk::get_selection(1046);
            if (k >= 1 && k <= int(names.size()))
                gk::put_real(1444, Constraint_Factor_Of(f, g, names[std::size_t(k - 1)]), "(f12.4)");
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == 2) break;
        if (m.value1 == 1) {
            const int k = gk::get_selection(1046);
            gk::dialog_error_clear();
            const double v = gk::get_real(1444);
            if (gk::dialog_error()) {
                W::Error_Message_Stop("The factor cannot be read");
                continue;
            }
            if (k >= 1 && k <= int(names.size())) out = std::make_pair(names[std::size_t(k - 1)], float(v));
            break;
        }
    }
    gk::dialog_unload(246);
    return out;
}

} // namespace

void Constraints_Dialog(Editor& e) {
    auto& st = *e.session.st;
    if (st.Ctl.NPHASE < 1 || st.Ctl.Num_Patterns < 1) {
        W::Error_Message_Stop("Nor refinable parameters were found!");
        return;
    }
    Apply_Result opened;
    Constraints_Form f = Open_Constraints(st, opened);
    if (!closes(opened)) return;
    Trees t;
    load_dialog(f, t, 0);
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.type != gk::Push_Button) continue;
        if (m.win != 129 && m.win != 279 && m.win != 285 && m.win != 284 && m.win != 281) continue;
        const int b = m.value1;
        const int g = current_group();
        Apply_Result r;
        bool rebuild = false;
        if (b == 2) break;
        if (b == 1) {
            closes(Apply_Constraints(f, st));
            break;
        }
        if (b == 9) {
            e.help("dialog_constraints.htm");
            continue;
        }
        const Constraint_Item item = selected(t, g);
        if (b == 1449) {
            if (static_cast<int>(f.lists[std::size_t(g)].size()) >= f.P) {
                W::Error_Message_Stop("Exceed limits on List Constraints");
                continue;
            }
            if (auto c = choose_parameter(f, g, nullptr, 1.0f)) r = Constraints_New(f, g, c->first, c->second), rebuild = true;
        } else if (b == 1454) {
            if (item.constraint == 0) {
                W::Error_Message_Stop("Not found the Parent");
                continue;
            }
            if (auto c = choose_parameter(f, g, nullptr, 1.0f))
                r = Constraints_Add(f, g, {item.constraint, 0}, c->first, c->second), rebuild = true;
        } else if (b == 1453) {
            if (item.constraint == 0) continue;
            const auto& en = f.lists[std::size_t(g)][std::size_t(item.constraint - 1)];
            const int slot = item.term == 0 ? en.head : en.terms[std::size_t(item.term - 1)];
            const std::string name = f.codes[std::size_t(slot)].name;
            int n = 0;
            float mult = 1.0f;
            Split_Codeword(f.codes[std::size_t(slot)].code, n, mult);
            if (auto c = choose_parameter(f, g, &name, mult)) r = Constraints_Modify(f, g, item, c->second), rebuild = true;
        } else if (b == 1455) {
            r = Constraints_Delete(f, g, item);
            rebuild = !r.stay_open;
        } else {
            continue;
        }
        for (const auto& msg : r.messages) W::Error_Message_Stop(msg);
        if (rebuild) {
            gk::dialog_unload(129);
            load_dialog(f, t, g);
        }
    }
    gk::dialog_unload(129);
    e.refresh_status_bar();
}

void Add_Constraints_Resources(gk::Resources& r) {
    Control tabs = c(1443, K::Tab);
    tabs.pages = {279, 285, 284, 281};
    r.dialogs.push_back(dialog(129, "Constraints Definitions",
                               {c(1007, K::Label, "Refine Parameters"), tabs,
                                c(1449, K::Push_Button, "New Constraint Relation"),
                                c(1454, K::Push_Button, "Add Constraint"), c(1455, K::Push_Button, "Delete Constraint"),
                                c(1453, K::Push_Button, "Modify Constraint"), c(1, K::Push_Button, "OK"), cancel()}));
    for (int g = 0; g < 4; ++g)
        r.dialogs.push_back(dialog(Constraint_Tab_Pages[std::size_t(g)], Constraint_Tab_Captions[std::size_t(g)],
                                   {c(Constraint_Trees[std::size_t(g)], K::Tree_View)}));
    r.dialogs.push_back(dialog(246, "Parameters Information",
                               {c(1007, K::Label, "List Parameters on actual PCR File"), combo(1046, {""}),
                                c(1010, K::Label, "Factor:"), real(1444, "(f12.4)"), ok(), cancel()}));
}

} // namespace orvex::window
