// gk_demo_forms: the GUI layer's forms demo. Dialog 105 holds a 3000-row grid of file names and types
// (read-only) with a "Sel" check column; dialog 140 a field-pair grid (value, refine check box, the
// value coloured by state) resized by a yellow count spinner. Menu items open the choosers, the help
// page, the three editor uses and two starts of gk_demo_child. Every choice goes to the output file.
#include <fstream>
#include <string>
#include <string_view>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/command.hpp"
#include "gk/dialogs.hpp"
#include "gk/editor.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/help.hpp"
#include "gk/os.hpp"
#include "gk/resources.hpp"

#include "forms_core.hpp"

namespace gk_demo_forms {

namespace {

using K = gk::Control_Kind;


gk::Control ctl(int n, K k, std::string text = {}) {
    gk::Control c;
    c.number = n;
    c.kind = k;
    c.text = std::move(text);
    return c;
}

gk::Resources resources() {
    gk::Resources r;
    gk::Dialog_Resource files{151, "File row", {ctl(1, K::Read_Only, "File name"), ctl(2, K::Read_Only, "Type"),
                                                ctl(3, K::Check_Box, "Sel")}, 3000};
    files.controls[0].width = 24;
    gk::Control value = ctl(1, K::Real, "Value");
    value.format = "(f10.5)";
    gk::Dialog_Resource pair{141, "Field pair", {value, ctl(2, K::Check_Box, "Refine")}, 50};
    gk::Control g105 = ctl(Grid, K::Grid);
    g105.grid_template = 151;
    g105.grid_rows = 3000;
    gk::Dialog_Resource d105{105, "Profiles", {g105, ctl(1, K::Default_Button, "OK"), ctl(2, K::Push_Button, "Cancel")}};
    gk::Control g140 = ctl(Grid, K::Grid);
    g140.grid_template = 141;
    g140.grid_rows = 4;
    gk::Control count = ctl(Count, K::Spinner);
    count.imin = 1;
    count.imax = 50;
    gk::Dialog_Resource d140{140, "Field pairs", {ctl(1003, K::Label, "Pairs"), count, g140, ctl(1, K::Default_Button, "OK"),
                                                  ctl(2, K::Push_Button, "Cancel"), ctl(Help_Button, K::Push_Button, "Help")}};
    r.dialogs = {files, pair, d105, d140};
    gk::Menu_Item file{"&File", 0, "", {}};
    const std::pair<int, const char*> items[] = {
        {Cmd_Profiles, "&Profiles..."}, {Cmd_Pairs, "Field &pairs..."}, {Cmd_Open, "&Open files..."},
        {Cmd_Save, "&Save as..."}, {Cmd_Folder, "&Folder..."}, {Cmd_Colour, "&Colour..."}, {Cmd_Help, "&Help page"},
        {Cmd_Pane, "Message pa&ne"}, {Cmd_Edit, "&Edit a file"}, {Cmd_View, "&View a file"},
        {Cmd_Run_Wait, "Run child &hidden"}, {Cmd_Run_Shown, "Run child sho&wn"}, {Cmd_Exit, "E&xit"}};
    for (const auto& [c, t] : items) file.items.push_back({t, c, "", {}});
    r.menus.push_back({30001, {file}});
    return r;
}

const char* state_colour(bool refined) { return refined ? "red" : "black"; }

// The value cell's colour by the refine state: red refined, blue fixed by a constraint, black fixed.
void colour_pair(int row) {
    const bool refined = gk::grid_get_check(Grid, 2, row) == 1;
    const bool constrained = gk::grid_cell_state_of(Grid, 1, row) == gk::Read_Only_State;
    gk::grid_cell_colour(Grid, 1, row, constrained ? 16711680 : refined ? 255 : 0, -1);
}

void fill_pairs(int rows) {
    gk::grid_rows(Grid, rows);
    for (int r = 1; r <= rows; ++r) {
        gk::grid_row_label(Grid, r, "P" + std::to_string(r));
        if (gk::grid_get_string(Grid, 1, r).empty()) gk::grid_put_real(Grid, 1, r, 0.5 * r);
        if (r == 2) gk::grid_cell_state(Grid, 1, r, gk::Read_Only_State);
        colour_pair(r);
    }
}

struct Demo {
    std::ofstream out;
    std::string here;

    void status(const std::string& s) {
        gk::select_window(0);
        gk::status_text(1, s);
        out << s << '\n';
        out.flush();
    }

    void profiles() {
        gk::dialog_load(105);
        for (int r = 1; r <= 3000; ++r) {
            gk::grid_put_string(Grid, 1, r, "pattern_" + std::to_string(r) + ".prf");
            gk::grid_put_string(Grid, 2, r, r % 2 == 0 ? "X-ray" : "Neutron");
        }
        gk::dialog_show(105, gk::Show_Mode::Semi_Modeless);
        while (true) {
            const gk::Message m = gk::wait_message();
            if (m.dialog != 105 || m.type != gk::Push_Button) continue;
            if (m.value1 == 1) {
                std::string ticked;
                const std::vector<int> c = gk::grid_get_checks(Grid, 3);
                for (std::size_t i = 0; i < c.size(); ++i)
                    if (c[i] != 0) ticked += " " + std::to_string(i + 1);
                status("Sel:" + ticked);
            }
            if (m.value1 == 1 || m.value1 == 2) break;
        }
        gk::dialog_unload(105);
    }

    void pairs() {
        gk::dialog_load(140);
        gk::put_integer(Count, 4);
        gk::field_colour(Count, -1, 65535); // yellow
        fill_pairs(4);
        gk::message_enable(gk::Field_Changed, true);
        gk::dialog_show(140, gk::Show_Mode::Semi_Modeless);
        while (true) {
            const gk::Message m = gk::wait_message();
            if (m.dialog != 140) continue;
            if (m.type == gk::Field_Changed && m.value1 == Grid && m.value2 == Grid && m.cell_left_col == 2 &&
                m.cell_left_col == m.cell_entered_col && m.cell_left_row == m.cell_entered_row) {
                colour_pair(m.cell_entered_row);
            } else if (m.type == gk::Field_Changed && (m.value1 == Count || m.value2 == Count)) {
                fill_pairs(static_cast<int>(gk::get_integer(Count)));
            } else if (m.type == gk::Push_Button && m.value1 == Help_Button) {
                gk::help_open(here + "/forms_help.html");
            } else if (m.type == gk::Push_Button && (m.value1 == 1 || m.value1 == 2)) {
                if (m.value1 == 1) {
                    std::string s = "Pairs:";
                    for (int r = 1; r <= gk::grid_row_count(Grid); ++r)
                        s += " " + trimmed(gk::grid_get_string(Grid, 1, r)) + "/" +
                             std::to_string(gk::grid_get_check(Grid, 2, r)) + "/" +
                             state_colour(gk::grid_get_check(Grid, 2, r) == 1);
                    status(s);
                }
                break;
            }
        }
        gk::message_enable(gk::Field_Changed, false);
        gk::dialog_unload(140);
    }

    static std::string trimmed(std::string s) {
        const auto b = s.find_first_not_of(' ');
        const auto e = s.find_last_not_of(' ');
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    }

    void run_child(bool wait) {
        gk::Run_Options o;
        o.hidden = wait;
        o.wait = wait;
        o.timeout_ms = wait ? 10000 : 0;
        const std::string line = "gk_demo_child \"name with blanks\" \"it's \"\"quoted\"\"\" \"a;b\"";
        const gk::Run_Result r = gk::run_command(line, o);
        status(std::string(wait ? "Hidden run: " : "Shown run: ") +
               (r.status == gk::Run_Status::Exited    ? "exit code " + std::to_string(r.exit_code)
                : r.status == gk::Run_Status::Started ? "started"
                                                      : "failed: " + r.message));
    }

    int loop() {
        while (true) {
            const gk::Message m = gk::wait_message();
            if (m.type == gk::Close_Request && m.win == 0) return 0;
            if (m.type == gk::Close_Request && m.win > 0) {
                gk::window_close(m.win);
                continue;
            }
            if (m.type != gk::Menu_Select) continue;
            std::string name = here + "/";
            gk::File_Choice fc;
            gk::Colour_Choice cc;
            switch (m.value1) {
            case Cmd_Exit: return 0;
            case Cmd_Profiles: profiles(); break;
            case Cmd_Pairs: pairs(); break;
            case Cmd_Open:
                if (gk::file_chooser(gk::Open_File | gk::Multiple_Files, "Profiles|*.prf|All files|*|", "Open", name, &fc) == 1) {
                    std::string s = "Open: " + fc.folder;
                    for (const auto& n : fc.names) s += " | " + n;
                    status(s);
                } else status("Open: cancelled");
                break;
            case Cmd_Save:
                status(gk::file_chooser(gk::Save_File | gk::Ask_Replace, "Input|*.pcr|", "Save as", name) == 1
                           ? "Save: " + name : std::string("Save: cancelled"));
                break;
            case Cmd_Folder:
                name = here;
                status(gk::folder_chooser("Folder", name) == 1 ? "Folder: " + name : std::string("Folder: cancelled"));
                break;
            case Cmd_Colour:
                status(gk::colour_chooser(255, cc) == 1 ? "Colour: " + std::to_string(cc.rgb) + " (" + std::to_string(cc.red) +
                                                              ", " + std::to_string(cc.green) + ", " + std::to_string(cc.blue) + ")"
                                                        : std::string("Colour: cancelled"));
                break;
            case Cmd_Help: gk::help_open(here + "/forms_help.html"); break;
            case Cmd_Pane: {
                gk::Window_Options o;
                o.title = "Messages";
                const int w = gk::text_window_open(o);
                for (int i = 1; i <= 100; ++i) gk::text_window_append(w, "Cycle " + std::to_string(i) + ": Rwp 9.7");
                break;
            }
            case Cmd_Edit: gk::editor_open(here + "/forms_help.html"); break;
            case Cmd_View: gk::view_file_modal(here + "/forms_help.html", "Help source"); break;
            case Cmd_Run_Wait: run_child(true); break;
            case Cmd_Run_Shown: run_child(false); break;
            default: break;
            }
        }
    }
};

} // namespace

int run(const std::string& output_path, const std::string& folder) {
    Demo demo;
    demo.here = folder;
    demo.out.open(output_path);
    gk::install_resources(resources());
    gk::Window_Options o;
    o.title = "GUI layer forms demo";
    o.menu = 30001;
    o.status_parts = {1};
    o.width = 800;
    o.height = 500;
    gk::window_open(o);
    return demo.loop();
}

} // namespace gk_demo_forms
