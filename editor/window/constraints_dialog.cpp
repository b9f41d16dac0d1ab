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

// One map per group, valid for the trees now loaded; load_dialog fills them anew. Items count from
// 1: {2, 0} is the second constraint itself and {2, 1} its first term, which leaves constraint 0
// free to mean "nothing selected".
struct Trees {
    std::array<std::map<int, Constraint_Item>, 4> items; // tree handle -> item
};

// The layer's trees cannot be emptied: the dialog is loaded again and every tree filled from the lists.
void load_dialog(const Constraints_Form& f, Trees& t, int tab) {
    gk::dialog_load(Dlg_Constraints);
    if (!f.nvk_tab) gk::tab_state(Tab_Constraint_Groups, Page_Nvk, false);
    for (int g = 0; g < 4; ++g) {
        // Old handles belong to trees that are gone. Clearing comes before the skip below, so the
        // map of an unavailable group is emptied too.
        t.items[std::size_t(g)].clear();
        if (g == Nvk_Group && !f.nvk_tab) continue;
        // Tree calls act on the selected dialog, so the group's page must be current before
        // anything is inserted.
        gk::dialog_select(Constraint_Tab_Pages[std::size_t(g)]);
        const int tree = Constraint_Trees[std::size_t(g)];
        const auto& list = f.lists[std::size_t(g)];
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Parent 0 puts the constraint at the top level; its own handle is then the parent of
            // its terms.
            const int h = gk::tree_insert(tree, 0, list[i].label);
            t.items[std::size_t(g)][h] = {int(i) + 1, 0};
            for (std::size_t j = 0; j < list[i].term_texts.size(); ++j)
                t.items[std::size_t(g)][gk::tree_insert(tree, h, list[i].term_texts[j])] = {int(i) + 1, int(j) + 1};
        }
    }
    // The loop left a page selected. The tab control belongs to the main dialog, which must be
    // current again before the tab is set.
    gk::dialog_select(Dlg_Constraints);
    gk::set_tab(Tab_Constraint_Groups, Constraint_Tab_Pages[std::size_t(tab)]);
    gk::dialog_show(Dlg_Constraints, gk::Show_Mode::Semi_Modeless);
}

int current_group() {
    gk::dialog_select(Dlg_Constraints);
    const int page = gk::get_tab(Tab_Constraint_Groups);
    for (int g = 0; g < 4; ++g)
        if (Constraint_Tab_Pages[std::size_t(g)] == page) return g;
    // A page that matches no group falls back to the first one.
    return 0;
}

// A handle not in the map, as when nothing is selected, gives a default item. Callers test for
// constraint 0.
Constraint_Item selected(const Trees& t, int g) {
    gk::dialog_select(Constraint_Tab_Pages[std::size_t(g)]);
    const int h = gk::tree_selection(Constraint_Trees[std::size_t(g)]);
    const auto it = t.items[std::size_t(g)].find(h);
    return it == t.items[std::size_t(g)].end() ? Constraint_Item{} : it->second;
}

// Dialog Dlg_Constraint_Parameter: a name of the group and a factor; nullopt when cancelled.
std::optional<std::pair<std::string, float>> choose_parameter(const Constraints_Form& f, int g,
                                                              const std::string* fixed, float factor) {
    const auto& names = f.names[std::size_t(g)];
    gk::dialog_load(Dlg_Constraint_Parameter);
    // With no names the list gets one blank entry. Its position 1 is then greater than the number
    // of names, so OK closes the chooser with nullopt, as Cancel does.
    gk::put_items(Cmb_Constraint_Parameter, names.empty() ? std::vector<std::string>{""} : names, 1);
    int chosen = 1;
    // A fixed name means an existing entry is being modified: the list is locked on that name and
    // the caller's factor is shown. Otherwise the factor comes from the form for the first name,
    // and the one passed in counts only when there are no names.
    if (fixed) {
        for (std::size_t k = 0; k < names.size(); ++k)
            if (names[k] == *fixed) chosen = int(k) + 1;
        gk::put_selection(Cmb_Constraint_Parameter, chosen);
        state(Cmb_Constraint_Parameter, false);
    } else if (!names.empty()) {
        factor = Constraint_Factor_Of(f, g, names[0]);
    }
    gk::put_real(Fld_Constraint_Factor, factor, "(f12.4)");
    gk::dialog_show(Dlg_Constraint_Parameter, gk::Show_Mode::Semi_Modeless);
    std::optional<std::pair<std::string, float>> out;
    while (true) {
        const gk::Message m = gk::wait_message();
        // The constraints dialog is still loaded behind this one, so messages from other windows
        // are passed over.
        if (m.win != Dlg_Constraint_Parameter) continue;
        gk::dialog_select(Dlg_Constraint_Parameter);
        if (m.type == gk::Field_Changed && !fixed) {
            const int k = gk::get_selection(Cmb_Constraint_Parameter);
            if (k >= 1 && k <= int(names.size()))
                gk::put_real(Fld_Constraint_Factor, Constraint_Factor_Of(f, g, names[std::size_t(k - 1)]),
                             "(f12.4)");
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == Button_Cancel) break;
        if (m.value1 == Button_OK) {
            const int k = gk::get_selection(Cmb_Constraint_Parameter);
            // Clearing first makes the error flag speak for this read alone. A factor that cannot
            // be read keeps the chooser open for another try.
            gk::dialog_error_clear();
            const double v = gk::get_real(Fld_Constraint_Factor);
            if (gk::dialog_error()) {
                W::Error_Message_Stop("The factor cannot be read");
                continue;
            }
            if (k >= 1 && k <= int(names.size())) out = std::make_pair(names[std::size_t(k - 1)], float(v));
            break;
        }
    }
    // Both Cancel and OK leave the loop by break, so the chooser is unloaded on each way out.
    gk::dialog_unload(Dlg_Constraint_Parameter);
    return out;
}

} // namespace

// The buttons change the form f, not the engine state. OK hands f to Apply_Constraints; Cancel
// leaves the loop without doing so, and the edits go with f.
void Constraints_Dialog(Editor& e) {
    auto& st = *e.session.st;
    if (st.Ctl.NPHASE < 1 || st.Ctl.Num_Patterns < 1) {
        W::Error_Message_Stop("Nor refinable parameters were found!");
        return;
    }
    Apply_Result opened;
    Constraints_Form f = Open_Constraints(st, opened);
    // Returning here needs no unload, since the dialog has not been loaded yet.
    if (!closes(opened)) return;
    Trees t;
    load_dialog(f, t, 0);
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.type != gk::Push_Button) continue;
        // A button press may carry the id of the main dialog or of one of its four tab pages; all
        // five are accepted.
        if (m.win != Dlg_Constraints && m.win != Page_Glb && m.win != Page_Xl && m.win != Page_Par &&
            m.win != Page_Nvk)
            continue;
        const int b = m.value1;
        const int g = current_group();
        Apply_Result r;
        bool rebuild = false;
        if (b == Button_Cancel) break;
        if (b == Button_OK) {
            closes(Apply_Constraints(f, st));
            break;
        }
        if (b == Button_Help) {
            e.help("dialog_constraints.htm");
            continue;
        }
        const Constraint_Item item = selected(t, g);
        if (b == Button_New_Constraint) {
            // The limit counts the constraints of the current group and is checked before the
            // chooser opens, so nobody fills it in for nothing.
            if (static_cast<int>(f.lists[std::size_t(g)].size()) >= f.P) {
                W::Error_Message_Stop("Exceed limits on List Constraints");
                continue;
            }
            // Both assignments belong to the if. When the chooser is cancelled, r stays empty and
            // the trees are left as they are.
            if (auto c = choose_parameter(f, g, nullptr, 1.0f)) r = Constraints_New(f, g, c->first, c->second), rebuild = true;
        } else if (b == Button_Add_Constraint) {
            if (item.constraint == 0) {
                W::Error_Message_Stop("Not found the Parent");
                continue;
            }
            if (auto c = choose_parameter(f, g, nullptr, 1.0f))
                r = Constraints_Add(f, g, {item.constraint, 0}, c->first, c->second), rebuild = true;
        } else if (b == Button_Modify_Constraint) {
            if (item.constraint == 0) continue;
            const auto& en = f.lists[std::size_t(g)][std::size_t(item.constraint - 1)];
            // The head and the terms are indices into f.codes, not names. The tree item counts
            // from 1, hence the -1.
            const int slot = item.term == 0 ? en.head : en.terms[std::size_t(item.term - 1)];
            const std::string name = f.codes[std::size_t(slot)].name;
            int n = 0;
            float mult = 1.0f;
            // The codeword holds a number and a multiplier together; the multiplier alone is
            // wanted, as the starting factor. The name is locked in the chooser, so just the
            // factor is used from its answer.
            Split_Codeword(f.codes[std::size_t(slot)].code, n, mult);
            if (auto c = choose_parameter(f, g, &name, mult)) r = Constraints_Modify(f, g, item, c->second), rebuild = true;
        } else if (b == Button_Delete_Constraint) {
            r = Constraints_Delete(f, g, item);
            // The trees are loaded again unless the form asks to stay open, in which case the
            // messages below are shown and the selection is kept.
            rebuild = !r.stay_open;
        } else {
            continue;
        }
        for (const auto& msg : r.messages) W::Error_Message_Stop(msg);
        if (rebuild) {
            gk::dialog_unload(Dlg_Constraints);
            // Passing g returns the user to the same tab. The handles are new, so an earlier
            // selection no longer applies.
            load_dialog(f, t, g);
        }
    }
    gk::dialog_unload(Dlg_Constraints);
    e.refresh_status_bar();
}

void Add_Constraints_Resources(gk::Resources& r) {
    Control tabs = c(Tab_Constraint_Groups, K::Tab);
    // The pages are dialogs in their own right, added in the loop below with one tree each.
    tabs.pages = {Page_Glb, Page_Xl, Page_Par, Page_Nvk};
    r.dialogs.push_back(dialog(Dlg_Constraints, "Constraints Definitions",
                               {c(Lbl_Constraints_Title, K::Label, "Refine Parameters"), tabs,
                                c(Button_New_Constraint, K::Push_Button, "New Constraint Relation"),
                                c(Button_Add_Constraint, K::Push_Button, "Add Constraint"),
                                c(Button_Delete_Constraint, K::Push_Button, "Delete Constraint"),
                                c(Button_Modify_Constraint, K::Push_Button, "Modify Constraint"),
                                c(Button_OK, K::Push_Button, "OK"), cancel()}));
    for (int g = 0; g < 4; ++g)
        r.dialogs.push_back(dialog(Constraint_Tab_Pages[std::size_t(g)], Constraint_Tab_Captions[std::size_t(g)],
                                   {c(Constraint_Trees[std::size_t(g)], K::Tree_View)}));
    // The blank entry is a placeholder; choose_parameter puts in the names of the group each time
    // it loads the dialog.
    r.dialogs.push_back(
        dialog(Dlg_Constraint_Parameter, "Parameters Information",
               {c(Lbl_Constraints_Title, K::Label, "List Parameters on actual PCR File"),
                combo(Cmb_Constraint_Parameter, {""}), c(Lbl_Constraint_Factor, K::Label, "Factor:"),
                real(Fld_Constraint_Factor, "(f12.4)"), ok(), cancel()}));
}

} // namespace orvex::window
