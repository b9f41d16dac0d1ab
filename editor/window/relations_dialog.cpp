// The relations dialog (139) on the GUI layer, with its resource tables: limits, linear restraints and
// the soft constraints of the phase the spinner shows. The pages are read into the core's form before
// a count or the phase changes and at OK.
#include "dialogs.hpp"
#include "dialog_kit.hpp"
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

int choice_index(const Relations_Form& f, const std::string& name) {
    for (std::size_t k = 1; k < f.choices.size(); ++k)
        if (f.choices[k] == name) return int(k) + 1;
    return 1;
}
std::string choice_name(const Relations_Form& f, int option) {
    return option >= 2 && option <= int(f.choices.size()) ? f.choices[std::size_t(option - 1)] : std::string();
}
float real_cell(int g, int c, int r) { return cell_of(g, c, r).value_or(0.0f); }
std::string text_cell(int g, int c, int r) {
    std::string s = gk::grid_get_string(g, c, r);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}
std::string relation_label(int r) {
    std::string n = std::to_string(r);
    if (n.size() < 2) n += ' ';
    return "Relation #" + n;
}

Phase_Relations* shown(Relations_Form& f) {
    return f.phase >= 1 && f.phase <= int(f.phases.size()) ? &f.phases[std::size_t(f.phase - 1)] : nullptr;
}

void put_all(const Relations_Form& f) {
    std::vector<std::string> items(f.choices.begin(), f.choices.end());
    items[0] = " ";
    gk::dialog_select(294);
    gk::put_integer(1214, int(f.limits.size()));
    state(1215, !f.limits.empty());
    gk::grid_rows(1215, std::max<int>(1, int(f.limits.size())));
    gk::grid_option_items(1215, 1, items);
    for (int r = 1; r <= int(f.limits.size()); ++r) {
        const auto& l = f.limits[std::size_t(r - 1)];
        gk::grid_row_label(1215, r, relation_label(r));
        gk::grid_put_option(1215, 1, r, choice_index(f, l.variable));
        gk::grid_put_real(1215, 2, r, l.low, "(f10.5)");
        gk::grid_put_real(1215, 3, r, l.high, "(f10.5)");
        gk::grid_put_real(1215, 4, r, l.step, "(f10.5)");
        gk::grid_put_check(1215, 5, r, l.bp ? 1 : 0);
    }
    gk::dialog_select(296);
    gk::put_integer(1371, int(f.linear.size()));
    state(1427, !f.linear.empty());
    gk::grid_rows(1427, std::max<int>(1, int(f.linear.size())));
    for (int k = 1; k <= 10; ++k) gk::grid_option_items(1427, 2 * k + 4, items);
    for (int r = 1; r <= int(f.linear.size()); ++r) {
        const auto& l = f.linear[std::size_t(r - 1)];
        gk::grid_row_label(1427, r, relation_label(r));
        gk::grid_put_string(1427, 1, r, l.name);
        gk::grid_put_integer(1427, 2, r, l.terms);
        gk::grid_put_real(1427, 3, r, l.value, "(f10.5)");
        gk::grid_put_real(1427, 4, r, l.sigma, "(f10.5)");
        for (int k = 1; k <= 10; ++k) {
            const bool on = k <= l.terms;
            gk::grid_cell_state(1427, 2 * k + 3, r, on ? 1 : 2);
            gk::grid_cell_state(1427, 2 * k + 4, r, on ? 1 : 2);
            if (!on) continue;
            gk::grid_put_real(1427, 2 * k + 3, r, l.coef[std::size_t(k - 1)], "(f10.5)");
            gk::grid_put_option(1427, 2 * k + 4, r, choice_index(f, l.variable[std::size_t(k - 1)]));
        }
    }
    const Phase_Relations* p = f.phase >= 1 && f.phase <= int(f.phases.size()) ? &f.phases[std::size_t(f.phase - 1)] : nullptr;
    if (!p) return;
    for (int page : {297, 311, 312}) {
        gk::dialog_select(page);
        gk::range_integer(1507, 1, int(f.phases.size()));
        gk::put_integer(1507, f.phase);
        gk::put_string(1254, p->name);
    }
    gk::dialog_select(297);
    gk::put_integer(1256, int(p->distances.size()));
    state(1320, !p->distances.empty());
    gk::grid_rows(1320, std::max<int>(1, int(p->distances.size())));
    for (int r = 1; r <= int(p->distances.size()); ++r) {
        const auto& d = p->distances[std::size_t(r - 1)];
        gk::grid_put_string(1320, 1, r, d.atom1);
        gk::grid_put_string(1320, 2, r, d.atom2);
        gk::grid_put_option(1320, 3, r, d.option == 0 ? 1 : d.option);
        gk::grid_put_check(1320, 4, r, d.c ? 1 : 0);
        gk::grid_put_string(1320, 5, r, d.translation);
        gk::grid_put_real(1320, 6, r, d.distance, "(f8.4)");
        gk::grid_put_real(1320, 7, r, d.sigma, "(f8.4)");
    }
    gk::dialog_select(311);
    gk::put_integer(1257, int(p->angle_rows.size()));
    state(1319, !p->angle_rows.empty());
    gk::grid_rows(1319, std::max<int>(1, int(p->angle_rows.size())));
    for (int r = 1; r <= int(p->angle_rows.size()); ++r) {
        const auto& a = p->angle_rows[std::size_t(r - 1)];
        gk::grid_put_string(1319, 1, r, a.atom1);
        gk::grid_put_string(1319, 2, r, a.atom2);
        gk::grid_put_string(1319, 3, r, a.atom3);
        gk::grid_put_option(1319, 4, r, a.option2 == 0 ? 1 : a.option2);
        gk::grid_put_check(1319, 5, r, a.c2 ? 1 : 0);
        gk::grid_put_option(1319, 6, r, a.option3 == 0 ? 1 : a.option3);
        gk::grid_put_check(1319, 7, r, a.c3 ? 1 : 0);
        gk::grid_put_string(1319, 8, r, a.translation2);
        gk::grid_put_string(1319, 9, r, a.translation3);
        gk::grid_put_real(1319, 10, r, a.angle, "(f8.4)");
        gk::grid_put_real(1319, 11, r, a.sigma, "(f8.4)");
    }
    gk::dialog_select(312);
    gk::put_integer(1258, int(p->moment_rows.size()));
    state(1261, !p->moment_rows.empty());
    gk::grid_rows(1261, std::max<int>(1, int(p->moment_rows.size())));
    for (int r = 1; r <= int(p->moment_rows.size()); ++r) {
        const auto& m = p->moment_rows[std::size_t(r - 1)];
        gk::grid_put_string(1261, 1, r, m.atom);
        gk::grid_put_real(1261, 2, r, m.moment, "(f8.5)");
        gk::grid_put_real(1261, 3, r, m.sigma, "(f8.5)");
    }
    gk::dialog_select(139);
    gk::tab_state(1508, 311, p->angles);
    gk::tab_state(1508, 312, p->moments);
}

void get_all(Relations_Form& f) {
    gk::dialog_select(294);
    for (int r = 1; r <= int(f.limits.size()); ++r) {
        auto& l = f.limits[std::size_t(r - 1)];
        l.variable = choice_name(f, gk::grid_get_option(1215, 1, r));
        l.low = real_cell(1215, 2, r);
        l.high = real_cell(1215, 3, r);
        l.step = real_cell(1215, 4, r);
        l.bp = gk::grid_get_check(1215, 5, r) != 0;
    }
    gk::dialog_select(296);
    for (int r = 1; r <= int(f.linear.size()); ++r) {
        auto& l = f.linear[std::size_t(r - 1)];
        l.name = text_cell(1427, 1, r).substr(0, 8);
        gk::dialog_error_clear();
        const long long t = gk::grid_get_integer(1427, 2, r);
        l.terms = gk::dialog_error() ? 0 : int(std::clamp<long long>(t, 0, 10));
        l.value = real_cell(1427, 3, r);
        l.sigma = real_cell(1427, 4, r);
        for (int k = 1; k <= l.terms; ++k) {
            l.coef[std::size_t(k - 1)] = real_cell(1427, 2 * k + 3, r);
            l.variable[std::size_t(k - 1)] = choice_name(f, gk::grid_get_option(1427, 2 * k + 4, r));
        }
    }
    Phase_Relations* p = shown(f);
    if (!p) return;
    gk::dialog_select(297);
    for (int r = 1; r <= int(p->distances.size()); ++r) {
        auto& d = p->distances[std::size_t(r - 1)];
        d.atom1 = text_cell(1320, 1, r).substr(0, 4);
        d.atom2 = text_cell(1320, 2, r).substr(0, 4);
        d.option = gk::grid_get_option(1320, 3, r);
        d.c = gk::grid_get_check(1320, 4, r) != 0;
        d.translation = text_cell(1320, 5, r);
        d.distance = real_cell(1320, 6, r);
        d.sigma = real_cell(1320, 7, r);
    }
    gk::dialog_select(311);
    for (int r = 1; r <= int(p->angle_rows.size()); ++r) {
        auto& a = p->angle_rows[std::size_t(r - 1)];
        a.atom1 = text_cell(1319, 1, r).substr(0, 4);
        a.atom2 = text_cell(1319, 2, r).substr(0, 4);
        a.atom3 = text_cell(1319, 3, r).substr(0, 4);
        a.option2 = gk::grid_get_option(1319, 4, r);
        a.c2 = gk::grid_get_check(1319, 5, r) != 0;
        a.option3 = gk::grid_get_option(1319, 6, r);
        a.c3 = gk::grid_get_check(1319, 7, r) != 0;
        a.translation2 = text_cell(1319, 8, r);
        a.translation3 = text_cell(1319, 9, r);
        a.angle = real_cell(1319, 10, r);
        a.sigma = real_cell(1319, 11, r);
    }
    gk::dialog_select(312);
    for (int r = 1; r <= int(p->moment_rows.size()); ++r) {
        auto& m = p->moment_rows[std::size_t(r - 1)];
        m.atom = text_cell(1261, 1, r).substr(0, 2);
        m.moment = real_cell(1261, 2, r);
        m.sigma = real_cell(1261, 3, r);
    }
}

} // namespace

void Relations_Dialog(Editor& e) {
    auto& st = *e.session.st;
    Relations_Form f = Fill_Relations(st);
    gk::dialog_load(139);
    if (f.phases.empty())
        for (int page : {297, 311, 312}) gk::tab_state(1508, page, false);
    for (auto [page, field] : {std::pair{294, 1214}, {296, 1371}, {297, 1256}, {311, 1257}, {312, 1258}, {297, 1507}}) {
        gk::dialog_select(page);
        gk::field_colour(field, -1, 65535);
    }
    put_all(f);
    gk::dialog_select(139);
    gk::dialog_show(139, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    while (true) {
        const gk::Message m = gk::wait_message();
        // A spinner of a page may change without a message of its own: every event compares them first.
        if (m.type == gk::Field_Changed || m.type == gk::Push_Button || m.type == gk::Tab_Changed) {
            struct Count {
                int page, spinner;
                std::size_t now;
            };
            Phase_Relations* p = shown(f);
            const Count counts[] = {{294, 1214, f.limits.size()},
                                    {296, 1371, f.linear.size()},
                                    {297, 1256, p ? p->distances.size() : 0},
                                    {311, 1257, p ? p->angle_rows.size() : 0},
                                    {312, 1258, p ? p->moment_rows.size() : 0}};
            bool refill = false;
            for (const Count& c : counts) {
                gk::dialog_select(c.page);
                const int v = int(gk::get_integer(c.spinner));
                if (v == int(c.now)) continue;
                get_all(f);
                Relations_Count_Changed(f, c.spinner, v);
                refill = true;
                break;
            }
            if (!refill && p) {
                gk::dialog_select(gk::get_tab(1508) == 311 ? 311 : gk::get_tab(1508) == 312 ? 312 : 297);
                const int q = int(gk::get_integer(1507));
                if (q != f.phase && q >= 1 && q <= int(f.phases.size())) {
                    get_all(f);
                    f.phase = q;
                    refill = true;
                }
            }
            if (refill) put_all(f);
            gk::dialog_select(139);
            if (m.type != gk::Push_Button) continue;
        }
        if (m.type != gk::Push_Button || m.win != 139) continue;
        if (m.value1 == 2) break;
        if (m.value1 == 9) {
            e.help("dialog_restraints.htm");
            continue;
        }
        if (m.value1 == 1) {
            get_all(f);
            if (closes(Apply_Relations(f, st))) break;
        }
    }
    gk::dialog_unload(139);
}

void Add_Relations_Resources(gk::Resources& r) {
    Control tabs = c(1508, K::Tab);
    tabs.pages = {294, 296, 297, 311, 312};
    r.dialogs.push_back(dialog(139, "Restraints Information", {tabs, ok(), cancel(), help()}));
    auto count = [](int n) { return spinner(n, 0, Max_Soft_Constraints); };
    auto phase_head = [](std::vector<Control> cs) {
        std::vector<Control> h = {c(1012, K::Label, "Phase:"), spinner(1507, 1, 16), c(1254, K::Label, "")};
        h.insert(h.end(), cs.begin(), cs.end());
        return h;
    };
    r.dialogs.push_back(dialog(294, "Range Limits  Relations",
                               {c(1007, K::Label, "Number of  Range Limiting relations:"), count(1214), grid(1215, 2941)}));
    r.dialogs.push_back(dialog(296, "Linear Restraints Relations",
                               {c(1012, K::Label, "Number of linear restrains:"), spinner(1371, 0, Max_Linear_Restraints),
                                grid(1427, 2961)}));
    r.dialogs.push_back(dialog(297, "Atoms distance restraints",
                               phase_head({c(1007, K::Label, "Number of Distance Restraints:"), count(1256), grid(1320, 2971)})));
    r.dialogs.push_back(dialog(311, "Atoms angle restraints",
                               phase_head({c(1010, K::Label, "Number of Angle Restraints:"), count(1257), grid(1319, 3111)})));
    r.dialogs.push_back(dialog(312, "Magnetic momements restraints",
                               phase_head({c(1011, K::Label, "Number of Magnetic Moment Restraints:"), count(1258),
                                           grid(1261, 3121)})));
    const std::vector<std::string> ops(Operator_Options.begin(), Operator_Options.end());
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
    auto rows = [](int number, std::vector<Control> cs, int limit) {
        gk::Dialog_Resource d = dialog(number, "", std::move(cs));
        d.row_limit = limit;
        return d;
    };
    Control variable = c(1, K::Option_List, "Variable");
    variable.items = {" "};
    r.dialogs.push_back(rows(2941, {variable, re(2, "Low Limit", "(f10.5)"), re(3, "High Limit", "(f10.5)"),
                                    re(4, "Step", "(f10.5)"), c(5, K::Check_Box, "BP")},
                             500));
    {
        std::vector<Control> cs = {text(1, "Name", 8), c(2, K::Integer, "N. Coeff"), re(3, "Value", "(f10.5)"),
                                   re(4, "Sigma", "(f10.5)")};
        cs[1].imin = 0;
        cs[1].imax = 10;
        for (int k = 1; k <= 10; ++k) {
            cs.push_back(re(2 * k + 3, "", "(f10.5)"));
            cs.back().text = "Coeff " + std::to_string(k);
            Control v = c(2 * k + 4, K::Option_List, "Variable " + std::to_string(k));
            v.items = {" "};
            cs.push_back(v);
        }
        r.dialogs.push_back(rows(2961, cs, Max_Linear_Restraints));
    }
    r.dialogs.push_back(rows(2971, {text(1, "Atom #1", 4), text(2, "Atom #2", 4), option(3, "Rotation Part #2"),
                                    c(4, K::Check_Box, "C"), text(5, "Traslation #2", 30), re(6, "Distance", "(f8.4)"),
                                    re(7, "Sigma", "(f8.4)")},
                             Max_Soft_Constraints));
    r.dialogs.push_back(rows(3111, {text(1, "Atom #1", 4), text(2, "Atom #2", 4), text(3, "Atom #3", 4),
                                    option(4, "Rotation Part #2"), c(5, K::Check_Box, "C"), option(6, "Rotarion Part #3"),
                                    c(7, K::Check_Box, "C"), text(8, "Traslation #2", 30), text(9, "Traslation #3", 30),
                                    re(10, "Angle", "(f8.4)"), re(11, "Sigma", "(f8.4)")},
                             Max_Soft_Constraints));
    r.dialogs.push_back(rows(3121, {text(1, "Atom", 2), re(2, "Moment", "(f8.5)"), re(3, "Sigma", "(f8.5)")},
                             Max_Soft_Constraints));
}

} // namespace orvex::window
