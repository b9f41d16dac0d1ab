// The structure-file choosers and the simple-calculation template (dialog 213) on the GUI layer, with
// their resource tables.
#include "dialog_kit.hpp"
#include "dialogs.hpp"
#include "resource_kit.hpp"
#include "template_resources.hpp"

#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/message_windows.hpp"
#include "math/fixed_text.hpp"
#include "orvex/importers.hpp"
#include "orvex/job_names.hpp"
#include "orvex/template_form.hpp"
#include "reflections/resolution_file.hpp"

namespace orvex::window {

namespace W = TSML_Message_Windows;

namespace {

using gk::Control;
using K = gk::Control_Kind;
using namespace kit;

constexpr const char* Chooser_Title = "Corvalin Editor Files";

// Copies the form into the controls of both pages. The put calls work on the selected dialog, so
// each page is selected before its controls, and Dlg_Template again at the end for the caller.
// Grid cells are given as column and row, both from 1: k = 3, the cell's alpha, goes into column 4
// of row 1.
void show_structure(const Template_Form& f) {
    gk::dialog_select(Page_Template_Cell);
    for (int k = 0; k < 6; ++k) gk::grid_put_string(Grid_Template_Cell, k + 1, 1, f.cell[std::size_t(k)]);
    gk::put_string(Fld_Template_Group, f.symbol);
    gk::put_check(Chk_Template_Magnetic, f.magnetic ? 1 : 0);
    state(Spin_Template_Operators, f.operators_enabled());
    state(Grid_Template_Operators, f.operator_rows() > 0);
    gk::dialog_select(Page_Template_Atoms);
    const int n = static_cast<int>(f.atoms.size());
    // Both grids keep at least one row, even without atoms. That row of the atoms grid is then
    // blanked further down, so that an atom of an earlier structure does not remain in view.
    gk::grid_rows(Grid_Template_Atoms, std::max(n, 1));
    gk::grid_rows(Grid_Template_Moments, std::max(n, 1));
    for (int i = 1; i <= n; ++i) {
        gk::grid_row_label(Grid_Template_Atoms, i, "Atom #" + std::to_string(i));
        gk::grid_row_label(Grid_Template_Moments, i, "Atom #" + std::to_string(i));
        for (int c = 0; c < 7; ++c)
            gk::grid_put_string(Grid_Template_Atoms, c + 1, i, f.atoms[std::size_t(i - 1)][std::size_t(c)]);
    }
    if (n == 0)
        for (int c = 1; c <= 7; ++c) gk::grid_clear_cell(Grid_Template_Atoms, c, 1);
    state(Grid_Template_Moments, f.moments_enabled());
    gk::dialog_select(Dlg_Template);
}

} // namespace

// True means that the imported model is now the job; false covers a cancelled chooser, changes the
// user did not settle and a failed import, and in these cases no imported model is adopted. The
// caller must read e.session again after true, as the model in it has been replaced.
bool Import_Structure_File(Editor& e, Import_Kind kind) {
    // Indexed by the value of Import_Kind, so the order must follow that enum.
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
    // The CIF and SHELX importers take the name without its extension, so "/data/quartz.cif" is
    // passed as "/data/quartz". The text importer takes the whole name, since its filter admits
    // any extension and a cut one could not be found again.
    Import_Result r = kind == Import_Kind::Cif     ? Import_Cif_File(job)
                      : kind == Import_Kind::Shelx ? Import_Shelx_File(job)
                                                   : Import_Text_File(name);
    // Nothing has been adopted yet, so a failed import leaves the session's model in place. A box
    // appears only if the importer gave a reason.
    if (!r.ok) {
        if (!r.message.empty()) W::Error_Message_Stop(r.message);
        e.refresh_status_bar();
        return false;
    }
    // r is moved from here and must not be read afterwards. The job takes the name of the
    // structure file: "quartz.cif" becomes the job "quartz", with "quartz.pcr" as its control
    // file.
    Adopt_Import(e.session, std::move(r), job);
    e.set_file_menu_state(true);
    e.refresh_status_bar();
    return true;
}

// Works on a form of its own: the choices reach the session only when OK passes the form to
// Apply_Template. The import buttons are different, as they replace the session's model at once.
// The dialog runs its own message loop until OK succeeds or Cancel is pressed.
void Template_Dialog(Editor& e, bool keep_model) {
    Template_Form f = Open_Template(*e.session.st, keep_model);
    gk::dialog_load(Dlg_Template);
    gk::put_radio(Rad_Template_Xray);
    gk::put_radio(Rad_Template_Default_Irf);
    gk::dialog_select(Page_Template_Cell);
    gk::field_colour(Spin_Template_Operators, -1, 65535);
    gk::put_integer(Spin_Template_Operators, 0);
    gk::dialog_select(Dlg_Template);
    state(Fld_Template_Irf, false);
    state(Button_Template_Browse, false);
    show_structure(f);
    gk::dialog_show(Dlg_Template, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    // Takes the type, the instrument choice and the file name from the main page into the form. A
    // radio result below 1 is raised to 1, the first choice. It runs at each change on that page
    // and once more at OK, so that the form holds the latest state of these controls.
    auto read_choices = [&] {
        gk::dialog_select(Dlg_Template);
        f.radiation = std::max(1, gk::get_radio(Rad_Template_Xray));
        f.instrument = std::max(1, gk::get_radio(Rad_Template_Default_Irf));
        f.irf_file = gk::get_string(Fld_Template_Irf);
    };
    while (true) {
        const gk::Message m = gk::wait_message();
        // The two tab pages report under their own window numbers, so all three are accepted;
        // messages of other windows are passed over.
        if (m.win != Dlg_Template && m.win != Page_Template_Cell && m.win != Page_Template_Atoms) continue;
        if (m.type == gk::Field_Changed) {
            if (m.win == Dlg_Template) {
                read_choices();
                state(Fld_Template_Irf, f.irf_enabled());
                state(Button_Template_Browse, f.irf_enabled());
            } else if (m.win == Page_Template_Cell) {
                gk::dialog_select(Page_Template_Cell);
                gk::field_colour(Spin_Template_Operators, -1, 65535);
                f.magnetic = gk::get_check(Chk_Template_Magnetic) != 0;
                const int asked = static_cast<int>(gk::get_integer(Spin_Template_Operators));
                // Names the operators that hold a text, so that the user can be asked before a
                // lower count drops them. i counts from 0 and grid rows from 1: i = 2 reads row 3
                // and is reported as "operator 3". Column 2 is the symmetry text. The smaller of
                // the form's count and the grid's rows keeps the reading inside the grid.
                const auto held = held_rows(asked, std::min(f.operators, gk::grid_row_count(Grid_Template_Operators)),
                                            [](int i) {
                                                const bool held = !Tessera::trim_both(gk::grid_get_string(Grid_Template_Operators, 2, i + 1)).empty();
                                                return held ? "operator " + std::to_string(i + 1) : std::string();
                                            });
                // When the rows may not be dropped, f.operators keeps its old count and the grid
                // keeps its rows.
                if (!may_drop_rows(Spin_Template_Operators, f.operators, asked, held, "symmetry operators")) {
                    gk::dialog_select(Dlg_Template);
                    continue;
                }
                f.operators = asked;
                state(Spin_Template_Operators, f.operators_enabled());
                // The grid is resized only to a count above 0; with no rows to show it is just
                // disabled on the next line.
                if (f.operator_rows() > 0) gk::grid_rows(Grid_Template_Operators, f.operator_rows());
                state(Grid_Template_Operators, f.operator_rows() > 0);
            } else {
                gk::dialog_select(Page_Template_Atoms);
                state(Grid_Template_Moments, f.moments_enabled());
            }
            gk::dialog_select(Dlg_Template);
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        gk::dialog_select(Dlg_Template);
        const int b = m.value1;
        // Cancel skips Apply_Template, but a structure imported in this dialog stays in the
        // session.
        if (b == Button_Template_Cancel) break;
        if (b == Button_Template_Help) {
            e.help("dialog_template.htm");
        } else if (b == Button_Template_Browse) {
            std::string name;
            const bool chosen = gk::file_chooser(gk::Open_File, Template_Irf_Filter, "IRF Files", name) == 1;
            gk::dialog_select(Dlg_Template);
            // Only the field is set here. The form gets the name from read_choices(), at the next
            // change on the main page or at OK.
            gk::put_string(Fld_Template_Irf, chosen ? TSML_Resolution::Irf_File_Name(name) : std::string());
        } else if (b == Button_Import_Shelx || b == Button_Import_Cif || b == Button_Import_Ascii) {
            Import_Structure_File(e, b == Button_Import_Shelx ? Import_Kind::Shelx
                                     : b == Button_Import_Cif ? Import_Kind::Cif
                                                              : Import_Kind::Text);
            // The import works on the session, not on this form, so the form is filled from the
            // session's model first and the controls from the form after that.
            Show_Template_Structure(f, *e.session.st);
            f.keep_model = true;
            gk::dialog_select(Dlg_Template);
            show_structure(f);
        } else if (b == 1) {
            read_choices();
            // The dialog closes only if the core accepted the form; otherwise the loop goes on and
            // the user can correct the entries.
            if (closes(Apply_Template(f, e.session))) break;
        }
    }
    gk::dialog_unload(Dlg_Template);
    // Runs after OK and Cancel alike and judges the model as it is now. A job needs at least one
    // pattern and one phase: a model with a phase but no pattern leaves the menu items and main
    // buttons off.
    const bool job = e.session.st->Ctl.Num_Patterns >= 1 && e.session.st->Ctl.NPHASE >= 1;
    e.set_file_menu_state(job);
    e.set_main_buttons_state(job);
    e.refresh_status_bar();
}

// Builds the tables that Template_Dialog() loads by number: the dialog, its two pages and one row
// layout for each grid.
void Add_Import_Resources(gk::Resources& r) {
    Control irf = c(Fld_Template_Irf, K::Edit, {}, Grp_Template_Irf);
    irf.width = 150;
    Control tabs = c(Tab_Template, K::Tab);
    // The tab refers to its pages by number only, so both must be added as dialogs of their own,
    // as is done below.
    tabs.pages = {Page_Template_Cell, Page_Template_Atoms};
    r.dialogs.push_back(dialog(Dlg_Template, "Simple Calculation Template",
                               {c(Grp_Template_Type, K::Group_Box, "Type"),
                                radio(Rad_Template_Xray, "Xray", 1, Grp_Template_Type),
                                radio(Rad_Template_Neutron, "Neutron", 1, Grp_Template_Type),
                                radio(Rad_Template_Tof, "T.O.F.", 1, Grp_Template_Type),
                                c(Grp_Template_Irf, K::Group_Box, "Instrumental Resolution File"),
                                radio(Rad_Template_Default_Irf, "Default values", 2, Grp_Template_Irf),
                                radio(Rad_Template_Irf_File, "IRF File", 2, Grp_Template_Irf), irf,
                                c(Button_Template_Browse, K::Push_Button, "Browse", Grp_Template_Irf),
                                c(Grp_Template_Import, K::Group_Box, "Import Files"),
                                c(Button_Import_Shelx, K::Push_Button, "Shelx", Grp_Template_Import),
                                c(Button_Import_Cif, K::Push_Button, "Cif", Grp_Template_Import),
                                c(Button_Import_Ascii, K::Push_Button, "Ascii", Grp_Template_Import), tabs,
                                ok(), cancel(), help()}));
    Control symbol = c(Fld_Template_Group, K::Edit);
    symbol.width = 20;
    r.dialogs.push_back(dialog(
        Page_Template_Cell, "Cell Parameters/ SpaceGroup",
        {grid(Grid_Template_Cell, Row_Template_Cell, 1), c(Lbl_Template_Group, K::Label, "Space Group:"),
         symbol, c(Chk_Template_Magnetic, K::Check_Box, "Magnetic Phase"),
         c(Lbl_Template_Operators, K::Label, "Number of total Operators:"),
         count_spinner(Spin_Template_Operators, 0, 300), grid(Grid_Template_Operators, Row_Template_Operators)}));
    r.dialogs.push_back(dialog(
        Page_Template_Atoms, "Atoms Information",
        {grid(Grid_Template_Atoms, Row_Template_Atoms), grid(Grid_Template_Moments, Row_Template_Moments)}));
    // Numbers the controls from 1 in the order of the names, and these are the column numbers used
    // with the grids. "Symmetry" is second, hence the 2 in the operators check of
    // Template_Dialog(). Moving a name moves its column, and the code that uses the number must
    // follow.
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
    // Makes the layout of one grid row; limit is the largest number of rows the grid may have.
    auto rows = [](int number, std::vector<Control> cs, int limit) {
        gk::Dialog_Resource d = dialog(number, "", std::move(cs));
        d.row_limit = limit;
        return d;
    };
    r.dialogs.push_back(rows(Row_Template_Cell, columns({"a", "b", "c", "alpha", "beta", "gamma"}), 1));
    // The limit of 300 equals the top of the operators spinner, so each count that can be asked
    // for fits the grid.
    r.dialogs.push_back(rows(Row_Template_Operators, columns({"Num", "Symmetry", "Phase"}), 300));
    // Atoms and moments share the limit of 830 because show_structure() gives both grids the same
    // number of rows.
    r.dialogs.push_back(rows(Row_Template_Atoms, columns({"Name", "Type", "X", "Y", "Z", "B", "Occ"}), 830));
    r.dialogs.push_back(
        rows(Row_Template_Moments, columns({"Rx", "Ry", "Rz", "Ix", "Iy", "Iz", "MPhase"}), 830));
}

} // namespace orvex::window
