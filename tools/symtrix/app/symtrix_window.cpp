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
#include "resources.hpp"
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

// Builds the calculator's dialog as a table of controls and runs its message loop over one Program
// object. Go and the generator button build a group, put it in the entered setting and refill the
// panel; the other buttons write a report on the current group or the cell into the output field.
// A group under construction is kept in a local and replaces the current one only after its errors
// have been checked, so a failed entry leaves the former group in use. The setting is applied
// after the build, because the transformation starts from the current group.
constexpr int Main = Tessera_Tools::Main_Dialog;
constexpr int Output = Tessera_Tools::Output_Field;
constexpr int Max_Generators = 10;

using Tessera_Tools::blank;
using Tessera_Tools::ctl;
using Tessera_Tools::error_box;
using Tessera_Tools::trim;
using Tessera_Tools::wide;

// An integer control limited to 0 up to the largest 32-bit signed value. It serves the three count
// fields, which Run_Symtrix makes read-only once the window is open.
gk::Control integer(int n, int frame) {
    gk::Control c = ctl(n, K::Integer, {}, frame);
    c.imin = 0;
    c.imax = 2147483647;
    return c;
}

// Every radio button made here gets group 1, so the three operator-list choices belong together; a
// button meant for a separate choice would need another group number.
gk::Control radio(int n, std::string text, int frame, bool checked = false) {
    gk::Control c = ctl(n, K::Radio, std::move(text), frame);
    c.group = 1;
    c.checked = checked;
    return c;
}

// The state that lasts from one button press to the next. Until a group has been built, current is
// default-constructed, and the report buttons pass it on in that condition.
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
        const std::string field = gk::get_string(Fld_Setting, 90);
        // The default goes into the field only for the user to see: the result below still comes
        // from the text read before it, so a blank field reaches Setting_Text as blank.
        if (blank(field)) gk::put_string(Fld_Setting, "a,b,c;0,0,0");
        return Tessera_Tools::Setting_Text(field);
    }

    // Transforms the current group into the setting of the entry field. It works on whatever
    // current holds, so it must follow a fresh build: a second call on a group already transformed
    // would apply the change on top of the first. An identity setting returns at once and leaves
    // setting_changed as it was.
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
        // The transformation yields a different record type from the one the panel and reports
        // use, hence the second step through Copy_SpaceGroup. Both steps report through the same
        // Err_Symmetry, so it is read after each of them.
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
        // Reached only when the text, the transformation and the copy all succeeded. After an
        // error box the group stays in the setting it was built in, the flag stays unset, and the
        // callers still show that group.
        current = std::move(copy);
        setting_changed = true;
    }

    // The state of the operator-list radios, asked for through the first of them. The panel's grid
    // and the Symbol Operators report both use this value, so they follow the same choice.
    int choice() {
        gk::dialog_select(Main);
        return gk::get_radio(Radio_Full);
    }

    // Refills the whole panel from current and ends by writing the setting and centring vectors to
    // the output field. A radio change comes through here too, so it replaces any report standing
    // in that field.
    void show_space_group() {
        gk::dialog_select(Main);
        const SpaceGroup_Type& g = current;
        gk::put_integer(Fld_Number, g.Number);
        gk::put_string(Fld_HM, trim(g.HM_Symbol.view()));
        gk::put_string(Fld_Hall, trim(g.Hall_Symbol.view()));
        gk::put_string(Fld_General_Symbol, trim(g.Gen_Hall_Symbol.view()));
        gk::put_string(Fld_Crystal_System, trim(g.Crystal_System.view()));
        gk::put_string(Fld_Laue, trim(g.Laue_Class.view()));
        gk::put_string(Fld_Point_Group, trim(g.Point_Group.view()));
        gk::put_string(Fld_Lattice, trim(g.Lattice_Letter.view()));
        gk::put_integer(Fld_Reduced_Count, g.Reduced_Op_Count);
        gk::put_integer(Fld_Multiplicity, g.Multiplicity);
        gk::put_string(Fld_Centrosymmetry, trim(g.Centre_Text.view()));
        // The count is held within the stored texts because the loop reads Op_Texts[r - 1]; a
        // count larger than the list would read past its end, and a negative one becomes an empty
        // list.
        const int n = std::clamp(Listed_Operator_Count(g, choice()), 0, static_cast<int>(g.Op_Texts.size()));
        // The grid keeps at least six rows, the number it is created with. With 4 operators, rows
        // 1 to 4 are filled and rows 5 and 6 are overwritten with blanks, which clears what a
        // longer list left there; with 48 operators there are 48 rows.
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
        // The first centring vector is passed over and the rest are numbered from 1: with a
        // Lattice_Count of 4, entries 2, 3 and 4 appear as # 1, 2 and 3. The second condition
        // keeps the index inside the array.
        for (int i = 2; i <= g.Lattice_Count && i <= static_cast<int>(g.Centring_Vectors.size()); ++i) {
            std::string fraction(90, ' ');
            TSML_Text_Tools::Vector_Fraction_Text(g.Centring_Vectors[i - 1], fraction);
            o.add("   Lattice centring vector # " + Tessera::fmt_I(i - 1, 3) + "   " + trim(fraction));
        }
        show(o.text);
    }

    // Builds a group from the symbol, Hall symbol or number entered. A blank entry does nothing,
    // and a refused one shows its reason and leaves both the panel and the current group alone.
    void go() {
        gk::dialog_select(Main);
        const std::string entry = gk::get_string(Fld_Space_Group, 40);
        if (blank(entry)) return;
        SpaceGroup_Type g;
        std::string why;
        if (!Symtrix::Group_From_Entry(entry, g, why)) {
            error_box(why);
            return;
        }
        current = std::move(g);
        // Cleared before apply_setting, which sets it again if the setting really changes the
        // group; in the other order the mark would be lost.
        setting_changed = false;
        apply_setting();
        show_space_group();
    }

    // False when the generators did not give a group (the box said why).
    bool group_from_generators() {
        gk::dialog_select(Main);
        std::string text = gk::get_string(Fld_Generators, 512);
        if (blank(text)) {
            MW::Information_Message("You need introduce generators separed by \";\" !");
            return true;
        }
        text.erase(0, text.find_first_not_of(' '));
        std::vector<std::string> generators;
        bool more = false;
        // Cuts the text at each ";" and keeps the non-blank pieces: "x,y,z; ;-x,-y,z" gives two
        // generators. The last piece has no ";" after it, so it is taken first and the loop ends
        // afterwards.
        while (true) {
            const auto p = text.find(';');
            std::string piece = p == std::string::npos ? text : text.substr(0, p);
            text = p == std::string::npos ? std::string() : text.substr(p + 1);
            // blank pieces between two ";" are no generators
            if (!blank(piece)) {
                // Tested only for a non-blank piece, so ten generators followed by a closing ";"
                // bring no message; an eleventh generator stops the cutting and is dropped with
                // all that follows it.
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
        // The symbol is passed blank because the group comes from the generator list. Building
        // into a local keeps the current group intact when the generators are refused.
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

    // Reads the cell afresh from its two fields at each press. A blank axes or angles field ends
    // quietly, while unreadable or impossible values get a box and no report.
    void metrics() {
        gk::dialog_select(Main);
        std::string message;
        switch (Tessera_Tools::Cell_From_Fields(gk::get_string(Fld_Cell_Axes, 40),
                                                gk::get_string(Fld_Cell_Angles, 40), cell, message)) {
        case Tessera_Tools::Cell_Entry::Blank_Axes:
        case Tessera_Tools::Cell_Entry::Blank_Angles: return;
        case Tessera_Tools::Cell_Entry::Bad_Axes: error_box("Bad unit cell parameters!"); return;
        case Tessera_Tools::Cell_Entry::Bad_Angles: error_box("Bad unit cell angles!"); return;
        case Tessera_Tools::Cell_Entry::Bad_Cell: error_box(message); return;
        case Tessera_Tools::Cell_Entry::Ready: break;
        }
        std::vector<std::string> messages;
        Tessera_Tools::Cell_In_Setting(setting(), cell, messages);
        // These messages do not stop the report: each gets its own box, and the metrics are
        // written afterwards.
        for (const auto& m : messages) error_box(m);
        show(Tessera_Tools::Write_Cell_Metrics(cell));
    }

    // Text and message have to stay references. The call that yields ok also fills them, and C++
    // does not fix the order in which arguments are evaluated, so copies could be taken while they
    // are still empty.
    void report(bool ok, const std::string& text, const std::string& message) {
        if (ok) show(text);
        else error_box(message);
    }

    // Carries out one button of the main dialog. Reports that can fail go through report(), and
    // numbers not listed are ignored. The special positions also receive setting_changed, since
    // their list still belongs to the setting the group was built in.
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
            report(Show_Atom_Orbit(current, gk::get_string(Fld_Atom, 90), text, message), text, message);
            break;
        default: break;
        }
    }
};

} // namespace

// Describes the dialogs as data for gk::install_resources. Each control carries the number by
// which Program reads or fills it and, where it lies in a box, the number of that frame.
gk::Resources Symtrix_Resources() {
    gk::Resources r;
    gk::Control output = ctl(Output, K::Text, {}, Grp_Output);
    output.width = 90;
    output.lines = 20;
    gk::Control grid = ctl(Operator_Grid, K::Grid, {}, Grp_Operators);
    grid.grid_template = Operator_Row;
    grid.grid_rows = 6;
    gk::Control column = wide(Operator_Column, K::Read_Only, 50, "Operator");
    // Operator_Row is both this template's number and the grid's grid_template, so the two must
    // change together. Its single column is the column 1 that show_space_group writes to.
    r.dialogs.push_back({Operator_Row, "row", {column}, 0});
    r.dialogs.push_back(
        {Main,
         "",
         {ctl(Grp_Space_Group, K::Group_Box, "Space Group Information"),
          ctl(Lbl_Space_Group, K::Label, "Space Group:", Grp_Space_Group),
          wide(Fld_Space_Group, K::Edit, 40, {}, Grp_Space_Group),
          ctl(Lbl_Setting, K::Label, "(Hermman-Mauguin, Hall, IT Number)   Setting:", Grp_Space_Group),
          wide(Fld_Setting, K::Edit, 40, "a,b,c ;  0,0,0", Grp_Space_Group),
          ctl(Go, K::Default_Button, "Go!", Grp_Space_Group),
          wide(Fld_Generators, K::Edit, 80, {}, Grp_Space_Group),
          ctl(From_Generators, K::Push_Button, "SG from Generators", Grp_Space_Group),
          ctl(Grp_General, K::Group_Box, "General Information"),
          ctl(Lbl_Number, K::Label, "Number of Sp.Group:", Grp_General),
          integer(Fld_Number, Grp_General),
          ctl(Lbl_HM, K::Label, "Hermann-Mauguin:", Grp_General),
          wide(Fld_HM, K::Read_Only, 20, {}, Grp_General),
          ctl(Lbl_Hall, K::Label, "Hall Symbol:", Grp_General),
          wide(Fld_Hall, K::Read_Only, 16, {}, Grp_General),
          ctl(Lbl_General_Symbol, K::Label, "General Symbol:", Grp_General),
          wide(Fld_General_Symbol, K::Read_Only, 60, {}, Grp_General),
          ctl(Lbl_Crystal_System, K::Label, "Crystal System:", Grp_General),
          ctl(Fld_Crystal_System, K::Read_Only, {}, Grp_General),
          ctl(Lbl_Laue, K::Label, "Laue class:", Grp_General),
          ctl(Fld_Laue, K::Read_Only, {}, Grp_General),
          ctl(Lbl_Point_Group, K::Label, "Point group:", Grp_General),
          ctl(Fld_Point_Group, K::Read_Only, {}, Grp_General),
          ctl(Lbl_Lattice, K::Label, "Bravais Lattice:", Grp_General),
          ctl(Fld_Lattice, K::Read_Only, {}, Grp_General),
          ctl(Lbl_Reduced_Count, K::Label, "Reduced # of S.O.:", Grp_General),
          integer(Fld_Reduced_Count, Grp_General),
          ctl(Lbl_Multiplicity, K::Label, "General multiplicity:", Grp_General),
          integer(Fld_Multiplicity, Grp_General),
          ctl(Lbl_Centrosymmetry, K::Label, "Centrosymmetry:", Grp_General),
          wide(Fld_Centrosymmetry, K::Read_Only, 60, {}, Grp_General),
          ctl(Grp_Operator_List, K::Group_Box, "Space Group Information"),
          radio(Radio_Full, "Full List", Grp_Operator_List, true),
          radio(Radio_Reduced, "Reduced set", Grp_Operator_List),
          radio(Radio_No_Centring, "No centring", Grp_Operator_List),
          ctl(Grp_Operators, K::Group_Box, "Symmetry Operators"),
          grid,
          ctl(Grp_Calculations, K::Group_Box, "Calculations"),
          ctl(Lbl_Cell_Axes, K::Label, "Cell axes", Grp_Calculations),
          wide(Fld_Cell_Axes, K::Edit, 40, {}, Grp_Calculations),
          ctl(Lbl_Cell_Angles, K::Label, "Cell angles", Grp_Calculations),
          wide(Fld_Cell_Angles, K::Edit, 40, {}, Grp_Calculations),
          ctl(Lbl_Atom, K::Label, "(x, y, z)", Grp_Calculations),
          wide(Fld_Atom, K::Edit, 40, "Enter coordinates in this field", Grp_Calculations),
          ctl(Symbol_Operators, K::Push_Button, "Symbol Operators", Grp_Calculations),
          ctl(Wyckoff, K::Push_Button, "Wyckoff positions", Grp_Calculations),
          ctl(Extinctions, K::Push_Button, "Systematic Extinctions", Grp_Calculations),
          ctl(Orbit, K::Push_Button, "Orbit of an Atom", Grp_Calculations),
          ctl(Metrics, K::Push_Button, "Metrics Data", Grp_Calculations),
          ctl(Grp_Output, K::Group_Box, "Other Information"),
          output}});
    return r;
}

// Opens the window and handles messages until it is asked to close. The resources are installed
// before the window that is built from them, and the one Program lives as long as the loop, so
// group and cell carry over between buttons.
int Run_Symtrix() {
    gk::install_resources(Symtrix_Resources());
    Tessera_Tools::Open_Main_Window("Symmetry Calculator");
    for (int f : {Fld_Number, Fld_Reduced_Count, Fld_Multiplicity}) gk::field_state(f, gk::Read_Only_State);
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
