// The relations dialog (139) on the GUI layer, with its resource tables: limits, linear restraints and
// the soft constraints of the phase the spinner shows. The pages are read into the core's form before
// a count or the phase changes and at OK.
#include "dialog_kit.hpp"
#include "dialogs.hpp"
#include "orvex/relations_resources.hpp"
#include "resource_kit.hpp"

#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/message_windows.hpp"
#include "orvex/relations_form.hpp"

namespace orvex::window {

namespace {

using gk::Control;
using K = gk::Control_Kind;
using namespace kit;

// Turns a parameter name into the 1-based entry of an option list. The search starts at index 1
// because entry 1 is the blank one, so an empty or unknown name falls back to 1. A name found at
// choices[3] gives option 4.
int choice_index(const Relations_Form& f, const std::string& name) {
    for (std::size_t k = 1; k < f.choices.size(); ++k)
        if (f.choices[k] == name) return int(k) + 1;
    return 1;
}
// The way back from choice_index. Option 1 is the blank entry and gives an empty name, and so does
// an option past the choices: with 5 choices, option 6 is the first kept entry and has no name
// here.
std::string choice_name(const Relations_Form& f, int option) {
    return option >= 2 && option <= int(f.choices.size()) ? f.choices[std::size_t(option - 1)] : std::string();
}
// The Variable entry of a row kept as the file has it: after the choices, one a kept row.
int kept_option(const Relations_Form& f, int row) {
    // Counting starts at the last shared choice and goes up by one for a kept row, the row itself
    // included. With 5 choices and rows 1 and 3 kept, row 1 gets option 6 and row 3 gets option 7.
    int k = int(f.choices.size());
    for (int r = 1; r <= row; ++r)
        if (f.limits[std::size_t(r - 1)].kept > 0) ++k;
    return k;
}
// A kept row without a name is shown by its number, so kept == 12 reads "parameter 12 (kept)".
std::string kept_entry(const Limit_Row& l) {
    return (l.kept_name.empty() ? "parameter " + std::to_string(l.kept) : l.kept_name) + " (kept)";
}
// A cell from which cell_of gives no value counts as 0.
float real_cell(int g, int c, int r) { return cell_of(g, c, r).value_or(0.0f); }
// Blanks are trimmed at both ends before the callers cut the text to its field length, so leading
// blanks do not use up the few characters an atom name has.
std::string text_cell(int g, int c, int r) {
    std::string s = gk::grid_get_string(g, c, r);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}
// One-digit numbers get a trailing blank, so that "Relation #3 " is as long as "Relation #12".
std::string relation_label(int r) {
    std::string n = std::to_string(r);
    if (n.size() < 2) n += ' ';
    return "Relation #" + n;
}

// The phase number is 1-based. The result is null when there are no phases or the number is out of
// range, and callers test for that. It points into f.phases, so it must not be held across a
// change of that vector's size.
Phase_Relations* shown(Relations_Form& f) {
    return f.phase >= 1 && f.phase <= int(f.phases.size()) ? &f.phases[std::size_t(f.phase - 1)] : nullptr;
}

// Writes the whole form to the pages. A page is selected before its controls are written, since
// control numbers such as Spin_Phase occur on several pages. It overwrites whatever was typed, so
// get_all has to run first wherever the user's entries should survive.
void put_all(const Relations_Form& f) {
    std::vector<std::string> items(f.choices.begin(), f.choices.end());
    // The first choice is shown as a blank whatever text the form has there. This needs choices to
    // hold at least one entry.
    items[0] = " ";
    gk::dialog_select(Page_Range_Limits);
    gk::put_integer(Spin_Range_Count, int(f.limits.size()));
    state(Grid_Range_Limits, !f.limits.empty());
    // The grid is sized to at least one row, so an empty list still leaves one row, with the
    // grid's state set to off.
    gk::grid_rows(Grid_Range_Limits, std::max<int>(1, int(f.limits.size())));
    // The limits page gets its own copy of the list, because the kept entries must not turn up
    // among the variables of the linear page.
    std::vector<std::string> limit_items = items;
    // Kept entries are appended in row order, the same order kept_option counts in. If one of the
    // two changes, the other has to follow, or rows would show another row's entry.
    for (const auto& l : f.limits)
        if (l.kept > 0) limit_items.push_back(kept_entry(l));
    gk::grid_option_items(Grid_Range_Limits, 1, limit_items);
    gk::put_string(Lbl_Range_Kept, Kept_Limits_Note(f));
    for (int r = 1; r <= int(f.limits.size()); ++r) {
        const auto& l = f.limits[std::size_t(r - 1)];
        gk::grid_row_label(Grid_Range_Limits, r, relation_label(r));
        // A kept row has an empty variable and points at its own appended entry. Any other row
        // goes by its name, and an empty name selects the blank.
        gk::grid_put_option(Grid_Range_Limits, 1, r,
                            l.kept > 0 && l.variable.empty() ? kept_option(f, r) : choice_index(f, l.variable));
        gk::grid_put_real(Grid_Range_Limits, 2, r, l.low, "(f10.5)");
        gk::grid_put_real(Grid_Range_Limits, 3, r, l.high, "(f10.5)");
        gk::grid_put_real(Grid_Range_Limits, 4, r, l.step, "(f10.5)");
        gk::grid_put_check(Grid_Range_Limits, 5, r, l.bp ? 1 : 0);
    }
    gk::dialog_select(Page_Linear);
    gk::put_integer(Spin_Linear_Count, int(f.linear.size()));
    state(Grid_Linear, !f.linear.empty());
    gk::grid_rows(Grid_Linear, std::max<int>(1, int(f.linear.size())));
    // Term k has its coefficient in column 2k+3 and its variable in column 2k+4, after the four
    // fixed columns: term 1 uses 5 and 6, term 10 uses 23 and 24.
    for (int k = 1; k <= 10; ++k) gk::grid_option_items(Grid_Linear, 2 * k + 4, items);
    for (int r = 1; r <= int(f.linear.size()); ++r) {
        const auto& l = f.linear[std::size_t(r - 1)];
        gk::grid_row_label(Grid_Linear, r, relation_label(r));
        gk::grid_put_string(Grid_Linear, 1, r, l.name);
        gk::grid_put_integer(Grid_Linear, 2, r, l.terms);
        gk::grid_put_real(Grid_Linear, 3, r, l.value, "(f10.5)");
        gk::grid_put_real(Grid_Linear, 4, r, l.sigma, "(f10.5)");
        for (int k = 1; k <= 10; ++k) {
            // Cells of terms past the row's count get state 2 and are not written. With terms ==
            // 3, columns 5 to 10 get state 1 and columns 11 to 24 get state 2.
            const bool on = k <= l.terms;
            gk::grid_cell_state(Grid_Linear, 2 * k + 3, r, on ? 1 : 2);
            gk::grid_cell_state(Grid_Linear, 2 * k + 4, r, on ? 1 : 2);
            if (!on) continue;
            gk::grid_put_real(Grid_Linear, 2 * k + 3, r, l.coef[std::size_t(k - 1)], "(f10.5)");
            gk::grid_put_option(Grid_Linear, 2 * k + 4, r, choice_index(f, l.variable[std::size_t(k - 1)]));
        }
    }
    // The range test of shown is repeated here because shown takes a form that can be changed and
    // this one is const.
    const Phase_Relations* p = f.phase >= 1 && f.phase <= int(f.phases.size()) ? &f.phases[std::size_t(f.phase - 1)] : nullptr;
    // Without a phase the three phase pages are left untouched; Relations_Dialog has already
    // switched their tabs off.
    if (!p) return;
    // The three pages carry their own copy of the phase spinner and name under the same numbers.
    // Writing all three keeps them in step, which the phase check in Relations_Dialog counts on.
    for (int page : {Page_Distances, Page_Angles, Page_Moments}) {
        gk::dialog_select(page);
        // The resource gives the spinner the range 1 to 16; here it is set to the phases the form
        // really has.
        gk::range_integer(Spin_Phase, 1, int(f.phases.size()));
        gk::put_integer(Spin_Phase, f.phase);
        gk::put_string(Txt_Phase_Name, p->name);
    }
    gk::dialog_select(Page_Distances);
    gk::put_integer(Spin_Distance_Count, int(p->distances.size()));
    state(Grid_Distances, !p->distances.empty());
    gk::grid_rows(Grid_Distances, std::max<int>(1, int(p->distances.size())));
    for (int r = 1; r <= int(p->distances.size()); ++r) {
        const auto& d = p->distances[std::size_t(r - 1)];
        gk::grid_put_string(Grid_Distances, 1, r, d.atom1);
        gk::grid_put_string(Grid_Distances, 2, r, d.atom2);
        // An option of 0 in the form is shown as entry 1. Since get_all stores the entry number,
        // such a row comes back as 1, not 0.
        gk::grid_put_option(Grid_Distances, 3, r, d.option == 0 ? 1 : d.option);
        gk::grid_put_check(Grid_Distances, 4, r, d.c ? 1 : 0);
        gk::grid_put_string(Grid_Distances, 5, r, d.translation);
        gk::grid_put_real(Grid_Distances, 6, r, d.distance, "(f8.4)");
        gk::grid_put_real(Grid_Distances, 7, r, d.sigma, "(f8.4)");
    }
    gk::dialog_select(Page_Angles);
    gk::put_integer(Spin_Angle_Count, int(p->angle_rows.size()));
    state(Grid_Angles, !p->angle_rows.empty());
    gk::grid_rows(Grid_Angles, std::max<int>(1, int(p->angle_rows.size())));
    for (int r = 1; r <= int(p->angle_rows.size()); ++r) {
        const auto& a = p->angle_rows[std::size_t(r - 1)];
        gk::grid_put_string(Grid_Angles, 1, r, a.atom1);
        gk::grid_put_string(Grid_Angles, 2, r, a.atom2);
        gk::grid_put_string(Grid_Angles, 3, r, a.atom3);
        // Both rotation options of an angle row follow the same rule as for distances: 0 shows as
        // entry 1.
        gk::grid_put_option(Grid_Angles, 4, r, a.option2 == 0 ? 1 : a.option2);
        gk::grid_put_check(Grid_Angles, 5, r, a.c2 ? 1 : 0);
        gk::grid_put_option(Grid_Angles, 6, r, a.option3 == 0 ? 1 : a.option3);
        gk::grid_put_check(Grid_Angles, 7, r, a.c3 ? 1 : 0);
        gk::grid_put_string(Grid_Angles, 8, r, a.translation2);
        gk::grid_put_string(Grid_Angles, 9, r, a.translation3);
        gk::grid_put_real(Grid_Angles, 10, r, a.angle, "(f8.4)");
        gk::grid_put_real(Grid_Angles, 11, r, a.sigma, "(f8.4)");
    }
    gk::dialog_select(Page_Moments);
    gk::put_integer(Spin_Moment_Count, int(p->moment_rows.size()));
    state(Grid_Moments, !p->moment_rows.empty());
    gk::grid_rows(Grid_Moments, std::max<int>(1, int(p->moment_rows.size())));
    for (int r = 1; r <= int(p->moment_rows.size()); ++r) {
        const auto& m = p->moment_rows[std::size_t(r - 1)];
        gk::grid_put_string(Grid_Moments, 1, r, m.atom);
        gk::grid_put_real(Grid_Moments, 2, r, m.moment, "(f8.5)");
        gk::grid_put_real(Grid_Moments, 3, r, m.sigma, "(f8.5)");
    }
    // The tab control belongs to the dialog, so the dialog is selected again before the tabs are
    // set. The angle and moment tabs follow flags of the phase, so they can change whenever
    // another phase is shown.
    gk::dialog_select(Dlg_Relations);
    gk::tab_state(Tab_Relations, Page_Angles, p->angles);
    gk::tab_state(Tab_Relations, Page_Moments, p->moments);
}

// Reads the pages back into the form. The loops run over the rows the form holds, not over the
// spinners, and the phase pages go into the phase f.phase names. It must therefore run before a
// list is resized or f.phase is changed, or cells would land in the wrong rows or phase.
void get_all(Relations_Form& f) {
    gk::dialog_select(Page_Range_Limits);
    std::vector<int> kept_at; // the entries the page shows, before a row gives its own up
    // These must be worked out before the loop below clears any kept value. With 5 choices and
    // rows 1 and 2 kept, the page shows options 6 and 7; if row 1 is given a variable first,
    // kept_option would say 6 for row 2, and row 2 would wrongly lose its kept value.
    for (int r = 1; r <= int(f.limits.size()); ++r) kept_at.push_back(kept_option(f, r));
    for (int r = 1; r <= int(f.limits.size()); ++r) {
        auto& l = f.limits[std::size_t(r - 1)];
        const int option = gk::grid_get_option(Grid_Range_Limits, 1, r);
        // a kept row stays kept while its own entry is chosen
        if (l.kept > 0 && option != kept_at[std::size_t(r - 1)]) l.kept = 0;
        // For a row that stays kept the option lies past the choices, so the variable becomes
        // empty, which is what put_all tests to show the kept entry again.
        l.variable = choice_name(f, option);
        l.low = real_cell(Grid_Range_Limits, 2, r);
        l.high = real_cell(Grid_Range_Limits, 3, r);
        l.step = real_cell(Grid_Range_Limits, 4, r);
        l.bp = gk::grid_get_check(Grid_Range_Limits, 5, r) != 0;
    }
    gk::dialog_select(Page_Linear);
    for (int r = 1; r <= int(f.linear.size()); ++r) {
        auto& l = f.linear[std::size_t(r - 1)];
        // Eight characters is also the width of the Name column in the row resource.
        l.name = text_cell(Grid_Linear, 1, r).substr(0, 8);
        // The error flag is cleared first so that the test after the read speaks of this cell
        // alone.
        gk::dialog_error_clear();
        const long long t = gk::grid_get_integer(Grid_Linear, 2, r);
        // A count that can't be read becomes 0, and the rest is held to the ten terms the grid has
        // columns for: 14 becomes 10 and -2 becomes 0. The clamp is done on the wide type, before
        // the value is narrowed to int.
        l.terms = gk::dialog_error() ? 0 : int(std::clamp<long long>(t, 0, 10));
        l.value = real_cell(Grid_Linear, 3, r);
        l.sigma = real_cell(Grid_Linear, 4, r);
        // Terms past the count are not read, so the form keeps the coefficients and variables it
        // had for them.
        for (int k = 1; k <= l.terms; ++k) {
            l.coef[std::size_t(k - 1)] = real_cell(Grid_Linear, 2 * k + 3, r);
            l.variable[std::size_t(k - 1)] = choice_name(f, gk::grid_get_option(Grid_Linear, 2 * k + 4, r));
        }
    }
    // With no phase shown there is nothing more to read, and the limits and linear restraints are
    // already stored.
    Phase_Relations* p = shown(f);
    if (!p) return;
    gk::dialog_select(Page_Distances);
    for (int r = 1; r <= int(p->distances.size()); ++r) {
        auto& d = p->distances[std::size_t(r - 1)];
        // Atom names are cut to 4 characters, the width of these columns in the row resource.
        d.atom1 = text_cell(Grid_Distances, 1, r).substr(0, 4);
        d.atom2 = text_cell(Grid_Distances, 2, r).substr(0, 4);
        d.option = gk::grid_get_option(Grid_Distances, 3, r);
        d.c = gk::grid_get_check(Grid_Distances, 4, r) != 0;
        d.translation = text_cell(Grid_Distances, 5, r);
        d.distance = real_cell(Grid_Distances, 6, r);
        d.sigma = real_cell(Grid_Distances, 7, r);
    }
    gk::dialog_select(Page_Angles);
    for (int r = 1; r <= int(p->angle_rows.size()); ++r) {
        auto& a = p->angle_rows[std::size_t(r - 1)];
        a.atom1 = text_cell(Grid_Angles, 1, r).substr(0, 4);
        a.atom2 = text_cell(Grid_Angles, 2, r).substr(0, 4);
        a.atom3 = text_cell(Grid_Angles, 3, r).substr(0, 4);
        a.option2 = gk::grid_get_option(Grid_Angles, 4, r);
        a.c2 = gk::grid_get_check(Grid_Angles, 5, r) != 0;
        a.option3 = gk::grid_get_option(Grid_Angles, 6, r);
        a.c3 = gk::grid_get_check(Grid_Angles, 7, r) != 0;
        a.translation2 = text_cell(Grid_Angles, 8, r);
        a.translation3 = text_cell(Grid_Angles, 9, r);
        a.angle = real_cell(Grid_Angles, 10, r);
        a.sigma = real_cell(Grid_Angles, 11, r);
    }
    gk::dialog_select(Page_Moments);
    for (int r = 1; r <= int(p->moment_rows.size()); ++r) {
        auto& m = p->moment_rows[std::size_t(r - 1)];
        // Here the atom text is cut to 2 characters, as the column of the moments grid has it.
        m.atom = text_cell(Grid_Moments, 1, r).substr(0, 2);
        m.moment = real_cell(Grid_Moments, 2, r);
        m.sigma = real_cell(Grid_Moments, 3, r);
    }
}

// The rows from `from` on of the list that spinner sizes that hold entries, named for the question
// before a lowered count leaves them out.
std::vector<std::string> held_relations(Relations_Form& f, int spinner, int from) {
    // The lowered count is also the 0-based index of the first row to go: from 5 rows down to 3,
    // indexes 3 and 4 are looked at, which are rows 4 and 5 on the page.
    auto named = [&](const auto& rows, auto name_of) {
        return held_rows(from, int(rows.size()), [&](int i) { return name_of(rows[std::size_t(i)], i); });
    };
    // Joins the atoms that are filled in with a dash: "Fe1" and "O2" give "Fe1-O2", a lone second
    // atom gives just "O2", and a row without atoms gives an empty name.
    auto joined = [](std::initializer_list<const std::string*> atoms) {
        std::string t;
        for (const std::string* a : atoms)
            if (!a->empty()) t += (t.empty() ? "" : "-") + *a;
        return t;
    };
    if (spinner == Spin_Range_Count) return named(f.limits, [](const Limit_Row& l, int) { return l.variable; });
    if (spinner == Spin_Linear_Count)
        return named(f.linear, [](const Linear_Row& l, int i) {
            // A linear restraint goes by its name. Without one, a row that has terms is named by
            // its label, i + 1 because labels count from 1, and a row with neither gives an empty
            // name.
            return !l.name.empty() ? l.name : l.terms > 0 ? relation_label(i + 1) : std::string();
        });
    Phase_Relations* p = shown(f);
    if (!p) return {};
    if (spinner == Spin_Distance_Count)
        return named(p->distances, [&](const Distance_Row& d, int) { return joined({&d.atom1, &d.atom2}); });
    if (spinner == Spin_Angle_Count)
        return named(p->angle_rows, [&](const Angle_Row& a, int) { return joined({&a.atom1, &a.atom2, &a.atom3}); });
    if (spinner == Spin_Moment_Count) return named(p->moment_rows, [](const Moment_Row& m, int) { return m.atom; });
    return {};
}

} // namespace

// The form is a working copy: edits, count changes and phase changes stay in it, and the session
// state is handed over for change at OK. Leaving by Cancel simply drops the copy.
void Relations_Dialog(Editor& e) {
    auto& st = *e.session.st;
    Relations_Form f = Fill_Relations(st);
    gk::dialog_load(Dlg_Relations);
    // With no phases the three phase pages have nothing to show, and put_all returns before it
    // reaches their tabs.
    if (f.phases.empty())
        for (int page : {Page_Distances, Page_Angles, Page_Moments})
            gk::tab_state(Tab_Relations, page, false);
    for (auto [page, field] : {std::pair{Page_Range_Limits, Spin_Range_Count},
                               {Page_Linear, Spin_Linear_Count},
                               {Page_Distances, Spin_Distance_Count},
                               {Page_Angles, Spin_Angle_Count},
                               {Page_Moments, Spin_Moment_Count},
                               {Page_Distances, Spin_Phase}}) {
        gk::dialog_select(page);
        gk::field_colour(field, -1, 65535);
    }
    put_all(f);
    gk::dialog_select(Dlg_Relations);
    gk::dialog_show(Dlg_Relations, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    while (true) {
        const gk::Message m = gk::wait_message();
        // A spinner of a page may change without a message of its own: every event compares them first.
        if (m.type == gk::Field_Changed || m.type == gk::Push_Button || m.type == gk::Tab_Changed) {
            // One spinner to compare: the page it is on, the rows the form holds for it now, and
            // the words used in the question about dropped rows.
            struct Count {
                int page, spinner;
                std::size_t now;
                const char* what;
            };
            // Taken anew for this event, since an earlier one may have changed the phase. Without
            // a phase the three phase lists count as 0 rows.
            Phase_Relations* p = shown(f);
            const Count counts[] = {
                {Page_Range_Limits, Spin_Range_Count, f.limits.size(), "range limits"},
                {Page_Linear, Spin_Linear_Count, f.linear.size(), "linear restraints"},
                {Page_Distances, Spin_Distance_Count, p ? p->distances.size() : 0, "distance restraints"},
                {Page_Angles, Spin_Angle_Count, p ? p->angle_rows.size() : 0, "angle restraints"},
                {Page_Moments, Spin_Moment_Count, p ? p->moment_rows.size() : 0, "moment restraints"}};
            bool refill = false;
            for (const Count& c : counts) {
                gk::dialog_select(c.page);
                const int v = int(gk::get_integer(c.spinner));
                if (v == int(c.now)) continue;
                // The typed cells are stored while the form still has its old number of rows;
                // put_all below would otherwise overwrite them with older values.
                get_all(f);
                // The form is resized only if this returns true. Otherwise it keeps its count, and
                // the refill writes that back: a refused change from 5 to 3 shows 5 again.
                if (gk::confirm_fewer_rows(int(c.now), v, held_relations(f, c.spinner, v), c.what, "Orvex"))
                    Relations_Count_Changed(f, c.spinner, v);
                refill = true;
                // The loop ends at the first difference, as the counts were taken before the form
                // changed and no longer hold.
                break;
            }
            // The phase is compared only when no count changed, as a refill writes f.phase back
            // into the spinners anyway.
            if (!refill && p) {
                // The tabs belong to the dialog, not to the page the count loop selected last.
                gk::dialog_select(Dlg_Relations);
                const int tab = gk::get_tab(Tab_Relations);
                // The spinner on the page in front is the one the user can have turned. For the
                // other tabs the one on the distances page is read; it still holds f.phase from
                // the last put_all, so no change is seen.
                gk::dialog_select(tab == Page_Angles || tab == Page_Moments ? tab : int(Page_Distances));
                const int q = int(gk::get_integer(Spin_Phase));
                if (q != f.phase && q >= 1 && q <= int(f.phases.size())) {
                    // This has to come before f.phase is set, because get_all stores the phase
                    // pages under the current phase. The other way round, the old phase's rows
                    // would be written into the new one.
                    get_all(f);
                    f.phase = q;
                    refill = true;
                }
            }
            if (refill) put_all(f);
            gk::dialog_select(Dlg_Relations);
            // A button press goes on to the code below, so a click on OK acts on counts and phase
            // that have just been brought up to date.
            if (m.type != gk::Push_Button) continue;
        }
        if (m.type != gk::Push_Button || m.win != Dlg_Relations) continue;
        if (m.value1 == Button_Relations_Cancel) break;
        if (m.value1 == Button_Relations_Help) {
            e.help("dialog_restraints.htm");
            continue;
        }
        if (m.value1 == Button_Relations_OK) {
            // Cells edited since the last refill are still only on the pages, so they are read
            // once more. The dialog stays open, with the form intact, when closes says no to the
            // result.
            get_all(f);
            if (closes(Apply_Relations(f, st))) break;
        }
    }
    gk::dialog_unload(Dlg_Relations);
}

// Registers the dialog, its five pages and then the row layouts of the grids. A grid refers to its
// layout by number, and the control numbers within a layout are the column numbers put_all and
// get_all use, so the two sides must be changed together.
void Add_Relations_Resources(gk::Resources& r) {
    Control tabs = c(Tab_Relations, K::Tab);
    // The page numbers also serve as tab values: the event loop compares the result of get_tab
    // with them.
    tabs.pages = {Page_Range_Limits, Page_Linear, Page_Distances, Page_Angles, Page_Moments};
    r.dialogs.push_back(dialog(Dlg_Relations, "Restraints Information", {tabs, ok(), cancel(), help()}));
    auto count = [](int n) { return count_spinner(n, 0, Max_Soft_Constraints); };
    // Puts the phase label, spinner and name in front of a page's own controls, so the three phase
    // pages share the same head.
    auto phase_head = [](std::vector<Control> cs) {
        std::vector<Control> h = {c(Lbl_Phase, K::Label, "Phase:"), spinner(Spin_Phase, 1, 16),
                                  c(Txt_Phase_Name, K::Label, "")};
        h.insert(h.end(), cs.begin(), cs.end());
        return h;
    };
    r.dialogs.push_back(dialog(Page_Range_Limits, "Range Limits  Relations",
                               {c(Lbl_Range_Count, K::Label, "Number of  Range Limiting relations:"),
                                count(Spin_Range_Count), c(Lbl_Range_Kept, K::Label, ""),
                                grid(Grid_Range_Limits, Row_Range_Limits)}));
    // The caption takes the number Lbl_Phase, which the phase pages use for their own label;
    // numbers recur from page to page, so one means little without its page.
    r.dialogs.push_back(
        dialog(Page_Linear, "Linear Restraints Relations",
               {c(Lbl_Phase, K::Label, "Number of linear restrains:"),
                count_spinner(Spin_Linear_Count, 0, Max_Linear_Restraints), grid(Grid_Linear, Row_Linear)}));
    r.dialogs.push_back(
        dialog(Page_Distances, "Atoms distance restraints",
               phase_head({c(Lbl_Range_Count, K::Label, "Number of Distance Restraints:"),
                           count(Spin_Distance_Count), grid(Grid_Distances, Row_Distances)})));
    r.dialogs.push_back(dialog(Page_Angles, "Atoms angle restraints",
                               phase_head({c(Lbl_Angle_Count, K::Label, "Number of Angle Restraints:"),
                                           count(Spin_Angle_Count), grid(Grid_Angles, Row_Angles)})));
    r.dialogs.push_back(
        dialog(Page_Moments, "Magnetic momements restraints",
               phase_head({c(Lbl_Moment_Count, K::Label, "Number of Magnetic Moment Restraints:"),
                           count(Spin_Moment_Count), grid(Grid_Moments, Row_Moments)})));
    const std::vector<std::string> ops(Operator_Options.begin(), Operator_Options.end());
    // The width matches the length get_all cuts the text to where it cuts: 8 for names, 4 or 2 for
    // atoms.
    auto text = [](int n, const char* caption, int width) {
        Control x = c(n, K::Edit, caption);
        x.width = width;
        return x;
    };
    auto re = [](int n, const char* caption, const char* fmt) {
        Control x = real(n, fmt);
        x.text = caption;
        return x;
    };
    auto option = [&](int n, const char* caption) {
        Control x = c(n, K::Option_List, caption);
        x.items = ops;
        return x;
    };
    // A grid layout is a dialog without a title whose controls are the columns, plus the limit on
    // its rows.
    auto rows = [](int number, std::vector<Control> cs, int limit) {
        gk::Dialog_Resource d = dialog(number, "", std::move(cs));
        d.row_limit = limit;
        return d;
    };
    // The list starts with just the blank; put_all replaces it once the parameter names are known.
    Control variable = c(1, K::Option_List, "Variable");
    variable.items = {" "};
    r.dialogs.push_back(rows(Row_Range_Limits,
                             {variable, re(2, "Low Limit", "(f10.5)"), re(3, "High Limit", "(f10.5)"),
                              re(4, "Step", "(f10.5)"), c(5, K::Check_Box, "BP")},
                             500));
    {
        std::vector<Control> cs = {text(1, "Name", 8), c(2, K::Integer, "N. Coeff"), re(3, "Value", "(f10.5)"),
                                   re(4, "Sigma", "(f10.5)")};
        // The count column takes 0 to 10, the same bounds get_all clamps to and the number of term
        // pairs added below.
        cs[1].imin = 0;
        cs[1].imax = 10;
        // The pairs continue the numbering after column 4: k = 1 adds columns 5 and 6, k = 10 adds
        // 23 and 24.
        for (int k = 1; k <= 10; ++k) {
            cs.push_back(re(2 * k + 3, "", "(f10.5)"));
            cs.back().text = "Coeff " + std::to_string(k);
            Control v = c(2 * k + 4, K::Option_List, "Variable " + std::to_string(k));
            v.items = {" "};
            cs.push_back(v);
        }
        r.dialogs.push_back(rows(Row_Linear, cs, Max_Linear_Restraints));
    }
    r.dialogs.push_back(rows(Row_Distances,
                             {text(1, "Atom #1", 4), text(2, "Atom #2", 4), option(3, "Rotation Part #2"),
                              c(4, K::Check_Box, "C"), text(5, "Traslation #2", 30),
                              re(6, "Distance", "(f8.4)"), re(7, "Sigma", "(f8.4)")},
                             Max_Soft_Constraints));
    r.dialogs.push_back(
        rows(Row_Angles,
             {text(1, "Atom #1", 4), text(2, "Atom #2", 4), text(3, "Atom #3", 4),
              option(4, "Rotation Part #2"), c(5, K::Check_Box, "C"), option(6, "Rotarion Part #3"),
              c(7, K::Check_Box, "C"), text(8, "Traslation #2", 30), text(9, "Traslation #3", 30),
              re(10, "Angle", "(f8.4)"), re(11, "Sigma", "(f8.4)")},
             Max_Soft_Constraints));
    r.dialogs.push_back(rows(Row_Moments,
                             {text(1, "Atom", 2), re(2, "Moment", "(f8.5)"), re(3, "Sigma", "(f8.5)")},
                             Max_Soft_Constraints));
}

} // namespace orvex::window
