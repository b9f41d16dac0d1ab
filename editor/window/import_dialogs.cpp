// The structure-file choosers and the simple-calculation template (dialog 213) on the GUI layer, with
// their resource tables.
#include "dialogs.hpp"
#include "dialog_kit.hpp"
#include "resource_kit.hpp"

#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/message_windows.hpp"
#include "orvex/importers.hpp"
#include "orvex/job_names.hpp"
#include "orvex/template_form.hpp"

namespace orvex::window {

namespace W = TSML_Message_Windows;

namespace {

using gk::Control;
using K = gk::Control_Kind;
using namespace kit;

constexpr const char* Chooser_Title = "Corvalin Editor Files";

void show_structure(const Template_Form& f) {
    gk::dialog_select(252);
    for (int k = 0; k < 6; ++k) gk::grid_put_string(1372, k + 1, 1, f.cell[std::size_t(k)]);
    gk::put_string(1373, f.symbol);
    gk::put_check(1375, f.magnetic ? 1 : 0);
    state(1390, f.operators_enabled());
    state(1376, f.operator_rows() > 0);
    gk::dialog_select(259);
    const int n = static_cast<int>(f.atoms.size());
    gk::grid_rows(1374, std::max(n, 1));
    gk::grid_rows(1395, std::max(n, 1));
    for (int i = 1; i <= n; ++i) {
        gk::grid_row_label(1374, i, "Atom #" + std::to_string(i));
        gk::grid_row_label(1395, i, "Atom #" + std::to_string(i));
        for (int c = 0; c < 7; ++c) gk::grid_put_string(1374, c + 1, i, f.atoms[std::size_t(i - 1)][std::size_t(c)]);
    }
    if (n == 0)
        for (int c = 1; c <= 7; ++c) gk::grid_clear_cell(1374, c, 1);
    state(1395, f.moments_enabled());
    gk::dialog_select(213);
}

} // namespace

bool Import_Structure_File(Editor& e, Import_Kind kind) {
    static const char* filters[] = {"Crystallographic Input File|*.cif|", "SHELX Input File|*.ins;*.res|",
                                    "Ascii Input File|*.*|"};
    const std::string folder = e.settings.last_folder.empty() ? std::string() : e.settings.last_folder + "/";
    std::string name = folder;
    if (kind == Import_Kind::Cif) name += "*.cif";
    if (kind == Import_Kind::Text) name += "*.*";
    if (gk::file_chooser(gk::Open_File, filters[int(kind)], Chooser_Title, name) != 1 || name.empty()) return false;
    // The job is replaced only when the import succeeds; a changed job is settled first.
    if (!e.settle_changes()) return false;
    e.settings.last_folder = Folder_Of(name);
    const std::string job = Cut_Extension(name);
    Import_Result r = kind == Import_Kind::Cif     ? Import_Cif_File(job)
                      : kind == Import_Kind::Shelx ? Import_Shelx_File(job)
                                                   : Import_Text_File(name);
    if (!r.ok) {
        if (!r.message.empty()) W::Error_Message_Stop(r.message);
        e.refresh_status_bar();
        return false;
    }
    Adopt_Import(e.session, std::move(r), job);
    e.set_file_menu_state(true);
    e.refresh_status_bar();
    return true;
}

void Template_Dialog(Editor& e, bool keep_model) {
    Template_Form f = Open_Template(*e.session.st, keep_model);
    gk::dialog_load(213);
    gk::put_radio(1377);
    gk::put_radio(1245);
    gk::dialog_select(252);
    gk::field_colour(1390, -1, 65535);
    gk::put_integer(1390, 0);
    gk::dialog_select(213);
    state(1370, false);
    state(1105, false);
    show_structure(f);
    gk::dialog_show(213, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    auto read_choices = [&] {
        gk::dialog_select(213);
        f.radiation = std::max(1, gk::get_radio(1377));
        f.instrument = std::max(1, gk::get_radio(1245));
        f.irf_file = gk::get_string(1370);
    };
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != 213 && m.win != 252 && m.win != 259) continue;
        if (m.type == gk::Field_Changed) {
            if (m.win == 213) {
                read_choices();
                state(1370, f.irf_enabled());
                state(1105, f.irf_enabled());
            } else if (m.win == 252) {
                gk::dialog_select(252);
                gk::field_colour(1390, -1, 65535);
                f.magnetic = gk::get_check(1375) != 0;
                f.operators = static_cast<int>(gk::get_integer(1390));
                state(1390, f.operators_enabled());
                if (f.operator_rows() > 0) gk::grid_rows(1376, f.operator_rows());
                state(1376, f.operator_rows() > 0);
            } else {
                gk::dialog_select(259);
                state(1395, f.moments_enabled());
            }
            gk::dialog_select(213);
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        gk::dialog_select(213);
        const int b = m.value1;
        if (b == 2) break;
        if (b == 9) {
            e.help("dialog_template.htm");
        } else if (b == 1105) {
            std::string name;
            const bool chosen = gk::file_chooser(gk::Open_File, Template_Irf_Filter, "IRF Files", name) == 1;
            gk::dialog_select(213);
            gk::put_string(1370, chosen ? Template_Browse_Name(name) : std::string());
        } else if (b == 1451 || b == 1452 || b == 1456) {
            Import_Structure_File(e, b == 1451 ? Import_Kind::Shelx : b == 1452 ? Import_Kind::Cif : Import_Kind::Text);
            Show_Template_Structure(f, *e.session.st);
            f.keep_model = true;
            gk::dialog_select(213);
            show_structure(f);
        } else if (b == 1) {
            read_choices();
            if (closes(Apply_Template(f, e.session))) break;
        }
    }
    gk::dialog_unload(213);
    const bool job = e.session.st->Ctl.Num_Patterns >= 1 && e.session.st->Ctl.NPHASE >= 1;
    e.set_file_menu_state(job);
    e.set_main_buttons_state(job);
    e.refresh_status_bar();
}

void Add_Import_Resources(gk::Resources& r) {
    Control irf = c(1370, K::Edit, {}, 1050);
    irf.width = 150;
    Control tabs = c(1388, K::Tab);
    tabs.pages = {252, 259};
    r.dialogs.push_back(dialog(213, "Simple Calculation Template",
                               {c(1015, K::Group_Box, "Type"), radio(1377, "Xray", 1, 1015),
                                radio(1379, "Neutron", 1, 1015), radio(1384, "T.O.F.", 1, 1015),
                                c(1050, K::Group_Box, "Instrumental Resolution File"),
                                radio(1245, "Default values", 2, 1050), radio(1450, "IRF File", 2, 1050), irf,
                                c(1105, K::Push_Button, "Browse", 1050), c(1017, K::Group_Box, "Import Files"),
                                c(1451, K::Push_Button, "Shelx", 1017), c(1452, K::Push_Button, "Cif", 1017),
                                c(1456, K::Push_Button, "Ascii", 1017), tabs, ok(), cancel(), help()}));
    Control symbol = c(1373, K::Edit);
    symbol.width = 20;
    r.dialogs.push_back(dialog(252, "Cell Parameters/ SpaceGroup",
                               {grid(1372, 2521, 1), c(1007, K::Label, "Space Group:"), symbol,
                                c(1375, K::Check_Box, "Magnetic Phase"), c(1010, K::Label, "Number of total Operators:"),
                                spinner(1390, 0, 300), grid(1376, 2522)}));
    r.dialogs.push_back(dialog(259, "Atoms Information", {grid(1374, 2591), grid(1395, 2592)}));
    auto columns = [](std::vector<const char*> names) {
        std::vector<Control> cs;
        int n = 1;
        for (const char* name : names) {
            Control x = c(n++, K::Edit, name);
            x.width = 12;
            cs.push_back(x);
        }
        return cs;
    };
    auto rows = [](int number, std::vector<Control> cs, int limit) {
        gk::Dialog_Resource d = dialog(number, "", std::move(cs));
        d.row_limit = limit;
        return d;
    };
    r.dialogs.push_back(rows(2521, columns({"a", "b", "c", "alpha", "beta", "gamma"}), 1));
    r.dialogs.push_back(rows(2522, columns({"Num", "Symmetry", "Phase"}), 300));
    r.dialogs.push_back(rows(2591, columns({"Name", "Type", "X", "Y", "Z", "B", "Occ"}), 830));
    r.dialogs.push_back(rows(2592, columns({"Rx", "Ry", "Rz", "Ix", "Iy", "Iz", "MPhase"}), 830));
}

} // namespace orvex::window
