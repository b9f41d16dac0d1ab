// Symtrix's dialog 102: the group entry, its generators and setting, the panel of the current group with
// its operators in a one-column grid, the cell and atom entries, the report buttons and the output field.
#include "symtrix_window.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "cell_entries.hpp"
#include "cell_metrics.hpp"
#include "dialog_controls.hpp"
#include "gk/application.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/message_windows.hpp"
#include "main_window.hpp"
#include "math/error_states.hpp"
#include "math/fortran_format.hpp"
#include "math/fraction_texts.hpp"
#include "math/text_readers.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/nonconventional_setting.hpp"
#include "symmetry/spacegroup_record.hpp"
#include "symmetry/spacegroup_storage.hpp"
#include "symmetry/symmetry_error.hpp"
#include "symtrix/symtrix_reports.hpp"

namespace Symtrix {

namespace {

using K = gk::Control_Kind;
namespace MW = TSML_Message_Windows;
namespace S = TSML_Symmetry;

constexpr int Main = Tessera_Tools::Main_Dialog;
constexpr int Output = Tessera_Tools::Output_Field;
constexpr int Operator_Grid = 1034;
constexpr int Operator_Row = 110; // the grid's row template
constexpr int Radio_Full = 1032, Radio_Reduced = 1046, Radio_No_Centring = 1047;
constexpr int Max_Generators = 10;

enum Button : int {
    Go = 1009,
    From_Generators = 1004,
    Metrics = 1051,
    Symbol_Operators = 1006,
    Wyckoff = 1002,
    Extinctions = 1039,
    Orbit = 1040,
};

using Tessera_Tools::blank;
using Tessera_Tools::ctl;
using Tessera_Tools::error_box;
using Tessera_Tools::trim;
using Tessera_Tools::wide;

gk::Control integer(int n, int frame) {
    gk::Control c = ctl(n, K::Integer, {}, frame);
    c.imin = 0;
    c.imax = 2147483647;
    return c;
}

gk::Control radio(int n, std::string text, int frame, bool checked = false) {
    gk::Control c = ctl(n, K::Radio, std::move(text), frame);
    c.group = 1;
    c.checked = checked;
    return c;
}

struct Program {
    SpaceGroup_Type current;
    TSML_Crystal_Metrics::Cell_Type cell;
    bool setting_changed = false; // the current group is in another setting than it was built in

    void show(const std::string& text) {
        gk::dialog_select(Main);
        gk::put_string(Output, trim(text));
    }

    // The setting field, blanks removed ("a,b,c;0,0,0" written into a blank field).
    std::string setting() {
        gk::dialog_select(Main);
        const std::string field = gk::get_string(1043, 90);
        if (blank(field)) gk::put_string(1043, "a,b,c;0,0,0");
        return Tessera_Tools::Setting_Text(field);
    }

    void apply_setting() {
        const std::string s = setting();
        if (Tessera_Tools::Identity_Setting(s)) return;
        std::array<std::array<float, 3>, 3> m{};
        std::array<float, 3> origin{};
        TSML_Text_Tools::Read_Transform_Text(s, m, origin);
        if (TSML_Text_Tools::Err_Text_Tools.Err_Flag) {
            error_box(TSML_Text_Tools::Err_Text_Tools.message());
            return;
        }
        S::NonConv_SpaceGroup_Type transformed;
        S::Setting_Change_NonConv(m, origin, current, transformed);
        if (S::Err_Symmetry.Err_Flag) {
            error_box(S::Err_Symmetry.message());
            return;
        }
        SpaceGroup_Type copy;
        S::Copy_SpaceGroup(transformed, copy);
        if (S::Err_Symmetry.Err_Flag) {
            error_box(S::Err_Symmetry.message());
            return;
        }
        // the special positions stay those of the group as it was built
        copy.Wyckoff = current.Wyckoff;
        copy.Asym_Unit = current.Asym_Unit;
        copy.Hexagonal = current.Hexagonal;
        current = std::move(copy);
        setting_changed = true;
    }

    int choice() {
        gk::dialog_select(Main);
        return gk::get_radio(Radio_Full);
    }

    void show_space_group() {
        gk::dialog_select(Main);
        const SpaceGroup_Type& g = current;
        gk::put_integer(1023, g.Number);
        gk::put_string(1026, trim(g.HM_Symbol.view()));
        gk::put_string(1027, trim(g.Hall_Symbol.view()));
        gk::put_string(1044, trim(g.Gen_Hall_Symbol.view()));
        gk::put_string(1005, trim(g.Crystal_System.view()));
        gk::put_string(1029, trim(g.Laue_Class.view()));
        gk::put_string(1030, trim(g.Point_Group.view()));
        gk::put_string(1031, trim(g.Lattice_Letter.view()));
        gk::put_integer(1024, g.Reduced_Op_Count);
        gk::put_integer(1025, g.Multiplicity);
        gk::put_string(1028, trim(g.Centre_Text.view()));
        const int n = std::clamp(Listed_Operator_Count(g, choice()), 0, static_cast<int>(g.Op_Texts.size()));
        gk::grid_rows(Operator_Grid, std::max(n, 6));
        for (int r = 1; r <= std::max(n, 6); ++r) {
            if (r <= n) {
                gk::grid_row_label(Operator_Grid, r, Tessera::fmt_I(r, 3));
                gk::grid_put_string(Operator_Grid, 1, r, trim(g.Op_Texts[r - 1].view()));
                gk::grid_cell_state(Operator_Grid, 1, r, 1);
            } else {
                gk::grid_row_label(Operator_Grid, r, " ");
                gk::grid_put_string(Operator_Grid, 1, r, " ");
                gk::grid_cell_state(Operator_Grid, 1, r, 2);
            }
        }
        Tessera_Tools::Report_Text o;
        o.text = "Setting: " + trim(g.Setting_Type.view());
        o.breaks(2);
        for (int i = 2; i <= g.Lattice_Count && i <= static_cast<int>(g.Centring_Vectors.size()); ++i) {
            std::string fraction(90, ' ');
            TSML_Text_Tools::Vector_Fraction_Text(g.Centring_Vectors[i - 1], fraction);
            o.add("   Lattice centring vector # " + Tessera::fmt_I(i - 1, 3) + "   " + trim(fraction));
        }
        show(o.text);
    }

    void go() {
        gk::dialog_select(Main);
        const std::string entry = gk::get_string(1008, 40);
        if (blank(entry)) return;
        SpaceGroup_Type g;
        S::Set_SpaceGroup(trim(entry), g);
        if (S::Err_Symmetry.Err_Flag) {
            error_box(S::Err_Symmetry.message());
            return;
        }
        current = std::move(g);
        setting_changed = false;
        apply_setting();
        show_space_group();
    }

    // False when the generators did not give a group (the box said why).
    bool group_from_generators() {
        gk::dialog_select(Main);
        std::string text = gk::get_string(1037, 512);
        if (blank(text)) {
            MW::Information_Message("You need introduce generators separed by \";\" !");
            return true;
        }
        text.erase(0, text.find_first_not_of(' '));
        std::vector<std::string> generators;
        bool more = false;
        while (true) {
            const auto p = text.find(';');
            std::string piece = p == std::string::npos ? text : text.substr(0, p);
            text = p == std::string::npos ? std::string() : text.substr(p + 1);
            // blank pieces between two ";" are no generators
            if (!blank(piece)) {
                if (static_cast<int>(generators.size()) == Max_Generators) {
                    more = true;
                    break;
                }
                generators.push_back(trim(piece.substr(piece.find_first_not_of(' '))));
            }
            if (p == std::string::npos) break;
        }
        if (more) MW::Information_Message("Only the first 10 generators are used");
        if (generators.empty()) {
            MW::Information_Message("You need introduce generators separed by \";\" !");
            return true;
        }
        SpaceGroup_Type g;
        S::Set_SpaceGroup(" ", g, generators, static_cast<int>(generators.size()), "GEN");
        if (S::Err_Symmetry.Err_Flag) {
            error_box(S::Err_Symmetry.message());
            return false;
        }
        current = std::move(g);
        setting_changed = false;
        return true;
    }

    void metrics() {
        gk::dialog_select(Main);
        std::string message;
        switch (Tessera_Tools::Cell_From_Fields(gk::get_string(1045, 40), gk::get_string(1048, 40), cell, message)) {
        case Tessera_Tools::Cell_Entry::Blank_Axes:
        case Tessera_Tools::Cell_Entry::Blank_Angles: return;
        case Tessera_Tools::Cell_Entry::Bad_Axes: error_box("Bad unit cell parameters!"); return;
        case Tessera_Tools::Cell_Entry::Bad_Angles: error_box("Bad unit cell angles!"); return;
        case Tessera_Tools::Cell_Entry::Bad_Cell: error_box(message); return;
        case Tessera_Tools::Cell_Entry::Ready: break;
        }
        std::vector<std::string> messages;
        Tessera_Tools::Cell_In_Setting(setting(), cell, messages);
        for (const auto& m : messages) error_box(m);
        show(Tessera_Tools::Write_Cell_Metrics(cell));
    }

    void report(bool ok, const std::string& text, const std::string& message) {
        if (ok) show(text);
        else error_box(message);
    }

    void handle_dialog_button(int button) {
        std::string text, message;
        switch (button) {
        case Go: go(); break;
        case From_Generators:
            if (group_from_generators()) {
                apply_setting();
                show_space_group();
            }
            break;
        case Metrics: metrics(); break;
        case Symbol_Operators: show(List_Operator_Symbols(current, choice())); break;
        case Wyckoff: report(List_Special_Positions(current, setting_changed, text, message), text, message); break;
        case Extinctions: report(List_Extinctions(current, text, message), text, message); break;
        case Orbit:
            gk::dialog_select(Main);
            report(Show_Atom_Orbit(current, gk::get_string(1042, 90), text, message), text, message);
            break;
        default: break;
        }
    }
};

} // namespace

gk::Resources Symtrix_Resources() {
    gk::Resources r;
    gk::Control output = ctl(Output, K::Text, {}, 1033);
    output.width = 90;
    output.lines = 20;
    gk::Control grid = ctl(Operator_Grid, K::Grid, {}, 1011);
    grid.grid_template = Operator_Row;
    grid.grid_rows = 6;
    gk::Control column = wide(1, K::Read_Only, 50, "Operator");
    r.dialogs.push_back({Operator_Row, "row", {column}, 0});
    r.dialogs.push_back(
        {Main,
         "",
         {ctl(1001, K::Group_Box, "Space Group Information"),
          ctl(1007, K::Label, "Space Group:", 1001), wide(1008, K::Edit, 40, {}, 1001),
          ctl(1012, K::Label, "(Hermman-Mauguin, Hall, IT Number)   Setting:", 1001),
          wide(1043, K::Edit, 40, "a,b,c ;  0,0,0", 1001), ctl(Go, K::Default_Button, "Go!", 1001),
          wide(1037, K::Edit, 80, {}, 1001), ctl(From_Generators, K::Push_Button, "SG from Generators", 1001),
          ctl(1010, K::Group_Box, "General Information"),
          ctl(1013, K::Label, "Number of Sp.Group:", 1010), integer(1023, 1010),
          ctl(1014, K::Label, "Hermann-Mauguin:", 1010), wide(1026, K::Read_Only, 20, {}, 1010),
          ctl(1015, K::Label, "Hall Symbol:", 1010), wide(1027, K::Read_Only, 16, {}, 1010),
          ctl(1035, K::Label, "General Symbol:", 1010), wide(1044, K::Read_Only, 60, {}, 1010),
          ctl(1016, K::Label, "Crystal System:", 1010), ctl(1005, K::Read_Only, {}, 1010),
          ctl(1017, K::Label, "Laue class:", 1010), ctl(1029, K::Read_Only, {}, 1010),
          ctl(1018, K::Label, "Point group:", 1010), ctl(1030, K::Read_Only, {}, 1010),
          ctl(1019, K::Label, "Bravais Lattice:", 1010), ctl(1031, K::Read_Only, {}, 1010),
          ctl(1021, K::Label, "Reduced # of S.O.:", 1010), integer(1024, 1010),
          ctl(1020, K::Label, "General multiplicity:", 1010), integer(1025, 1010),
          ctl(1022, K::Label, "Centrosymmetry:", 1010), wide(1028, K::Read_Only, 60, {}, 1010),
          ctl(1038, K::Group_Box, "Space Group Information"),
          radio(Radio_Full, "Full List", 1038, true), radio(Radio_Reduced, "Reduced set", 1038),
          radio(Radio_No_Centring, "No centring", 1038),
          ctl(1011, K::Group_Box, "Symmetry Operators"), grid,
          ctl(1003, K::Group_Box, "Calculations"),
          ctl(1049, K::Label, "Cell axes", 1003), wide(1045, K::Edit, 40, {}, 1003),
          ctl(1050, K::Label, "Cell angles", 1003), wide(1048, K::Edit, 40, {}, 1003),
          ctl(1041, K::Label, "(x, y, z)", 1003), wide(1042, K::Edit, 40, "Enter coordinates in this field", 1003),
          ctl(Symbol_Operators, K::Push_Button, "Symbol Operators", 1003),
          ctl(Wyckoff, K::Push_Button, "Wyckoff positions", 1003),
          ctl(Extinctions, K::Push_Button, "Systematic Extinctions", 1003),
          ctl(Orbit, K::Push_Button, "Orbit of an Atom", 1003),
          ctl(Metrics, K::Push_Button, "Metrics Data", 1003),
          ctl(1033, K::Group_Box, "Other Information"), output}});
    return r;
}

int Run_Symtrix() {
    gk::install_resources(Symtrix_Resources());
    Tessera_Tools::Open_Main_Window("Symmetry Calculator");
    for (int f : {1023, 1024, 1025}) gk::field_state(f, gk::Read_Only_State);
    Program p;
    gk::message_enable(gk::Field_Changed, true);
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.type == gk::Close_Request) break;
        if (m.type == gk::Push_Button) p.handle_dialog_button(m.value1);
        else if (m.type == gk::Field_Changed && m.value1 == m.value2 &&
                 (m.value1 == Radio_Full || m.value1 == Radio_Reduced || m.value1 == Radio_No_Centring))
            p.show_space_group();
    }
    gk::message_enable(gk::Field_Changed, false);
    gk::window_close(0);
    return 0;
}

} // namespace Symtrix
