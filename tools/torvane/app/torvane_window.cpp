// Torvane's dialog 102: the group entry and its setting, the general information of the current group,
// the cell and atom entries, the command buttons and the output field; dialog 103 selects a crystal
// system and a type for "List Magnetic Groups".
#include "torvane_window.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cell_entries.hpp"
#include "cell_metrics.hpp"
#include "dialog_controls.hpp"
#include "gk/application.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/message_windows.hpp"
#include "magnetic/mag_structures_error.hpp"
#include "magnetic/magnetic_database_text.hpp"
#include "magnetic/magsym_from_db.hpp"
#include "main_window.hpp"
#include "math/error_states.hpp"
#include "math/text_basics.hpp"
#include "math/text_readers.hpp"
#include "torvane/torvane_output_file.hpp"
#include "torvane/torvane_reports.hpp"

namespace Torvane {

namespace {

using K = gk::Control_Kind;
namespace MW = TSML_Message_Windows;
namespace db = TSML_Mag_Database;

constexpr int Main = Tessera_Tools::Main_Dialog;
constexpr int Selection = 103;
constexpr int Output = Tessera_Tools::Output_Field;

enum Button : int {
    Go = 1009,
    Full_Info = 1002,
    Symbol_Operators = 1006,
    Family_Bns = 1008,
    Family_Og = 1026,
    Orbit = 1040,
    Metrics = 1051,
    List_Groups = 1004,
    Exit = 1055,
};
constexpr int Write_File_Box = 1027;
constexpr int Full_Info_Og_Box = 1054;
constexpr int Group_Number = 1011;

using Tessera_Tools::blank;
using Tessera_Tools::ctl;
using Tessera_Tools::error_box;
using Tessera_Tools::trim;
using Tessera_Tools::wide;

gk::Control integer(int n, int frame) {
    gk::Control c = ctl(n, K::Integer, {}, frame);
    // any number reads, so that the command itself judges the range
    c.imin = -2147483647;
    c.imax = 2147483647;
    return c;
}

gk::Control radio(int n, std::string text, int group, bool checked = false) {
    gk::Control c = ctl(n, K::Radio, std::move(text));
    c.group = group;
    c.checked = checked;
    return c;
}

struct Program {
    Output_File file;
    Magnetic_Space_Group_Type current;
    TSML_Crystal_Metrics::Cell_Type cell;
    std::string output;

    void show(std::string text) {
        output = std::move(text);
        gk::dialog_select(Main);
        gk::put_string(Output, output);
    }
    void to_file() { file.append(output); }

    void show_group_setting() {
        gk::dialog_select(Main);
        const General_Information info = Group_General_Information(current);
        gk::put_integer(Group_Number, info.number);
        gk::put_string(1017, info.bns_symbol);
        gk::put_string(1021, info.og_symbol);
        gk::put_string(1005, info.crystal_system);
        gk::put_string(1024, info.lattice_symbol);
        gk::put_integer(1025, info.multiplicity);
        gk::put_string(1028, trim(info.centrosymmetry));
        show(Show_Group_Setting(current));
    }

    // The field takes a BNS or OG number ("62.448", "62.8.509") as well as a symbol or the group's
    // sequential number: a BNS or OG number is given as the sequential number of its group.
    static std::string group_of(const std::string& entry) {
        if (entry.find('.') == std::string::npos || entry.find_first_not_of("0123456789.") != std::string::npos)
            return entry;
        const auto& groups = db::Magnetic_Database.Groups;
        for (std::size_t k = 0; k < groups.size(); ++k)
            if (trim(std::string(groups[k].Bns_Number_Text.view())) == entry ||
                trim(std::string(groups[k].Og_Number_Text.view())) == entry)
                return std::to_string(k + 1);
        return entry;
    }

    void go() {
        gk::dialog_select(Main);
        const std::string entry = gk::get_string(1001, 40);
        if (blank(entry)) {
            error_box("The symbol or the number of a group must be given");
            return;
        }
        const std::string setting = TSML_Text_Tools::Remove_Blanks(gk::get_string(1043, 90));
        Magnetic_Space_Group_Type scratch;
        TSML_Mag_Structures::Set_Magnetic_Space_Group(db::Magnetic_Database, group_of(trim(entry)), setting, scratch);
        if (TSML_Mag_Structures::Err_Mag_Structures.Err_Flag) error_box(TSML_Mag_Structures::Err_Mag_Structures.message());
        else current = std::move(scratch);
        show_group_setting();
        to_file();
    }

    void full_info() {
        gk::dialog_select(Main);
        gk::dialog_error_clear();
        const long long n = gk::get_integer(Group_Number);
        if (gk::dialog_error() || n < 1 || n > db::Mag_Db_Groups) {
            gk::dialog_error_clear();
            error_box("Bad Magnetic Space Group Number");
            return;
        }
        const bool og = gk::get_check(Full_Info_Og_Box) == 1;
        const std::optional<std::string_view> notation = og ? std::optional<std::string_view>("OG") : std::nullopt;
        const std::string setting = gk::get_string(1043, 90);
        const int g = static_cast<int>(n);
        if (Tessera_Tools::Identity_Setting(setting)) {
            show(Show_Full_Group_Info(db::Magnetic_Database, g, false, nullptr, nullptr, std::nullopt, notation));
        } else {
            db::Setting_Matrix m{};
            db::Origin_Shift origin{};
            TSML_Text_Tools::Read_Transform_Text(setting, m, origin);
            if (TSML_Text_Tools::Err_Text_Tools.Err_Flag) {
                error_box(TSML_Text_Tools::Err_Text_Tools.message());
                return;
            }
            show(Show_Full_Group_Info(db::Magnetic_Database, g, false, &m, &origin, true, notation));
        }
        to_file();
    }

    void family(bool og) {
        gk::dialog_select(Main);
        const std::string entry = gk::get_string(1001, 40);
        if (blank(entry)) {
            error_box("The symbol of a Crystallographic Space Group must be given!");
            return;
        }
        show(List_Magnetic_Family(db::Magnetic_Database, trim(entry), og));
        if (og) to_file();
    }

    void orbit() {
        gk::dialog_select(Main);
        std::string text, message;
        if (!Show_Magnetic_Orbit(current, gk::get_string(1042, 90), text, message)) {
            error_box(message);
            return;
        }
        show(std::move(text));
        to_file();
    }

    void metrics() {
        gk::dialog_select(Main);
        std::string message;
        switch (Tessera_Tools::Cell_From_Fields(gk::get_string(1045, 40), gk::get_string(1048, 40), cell, message)) {
        case Tessera_Tools::Cell_Entry::Blank_Axes: error_box("The unit cell parameters must be given"); return;
        case Tessera_Tools::Cell_Entry::Bad_Axes: error_box("Bad unit cell parameters!"); return;
        case Tessera_Tools::Cell_Entry::Blank_Angles: return;
        case Tessera_Tools::Cell_Entry::Bad_Angles: error_box("Bad unit cell angles!"); return;
        case Tessera_Tools::Cell_Entry::Bad_Cell: error_box(message); return;
        case Tessera_Tools::Cell_Entry::Ready: break;
        }
        const std::string field = gk::get_string(1043, 90);
        if (blank(field)) gk::put_string(1043, "a,b,c;0,0,0");
        std::vector<std::string> messages;
        Tessera_Tools::Cell_In_Setting(Tessera_Tools::Setting_Text(field), cell, messages);
        for (const auto& m : messages) error_box(m);
        show(Tessera_Tools::Write_Cell_Metrics(cell));
        to_file();
    }

    void list_groups() {
        if (!gk::dialog_loaded(Selection)) gk::dialog_load(Selection);
        gk::dialog_show(Selection, gk::Show_Mode::Modal);
        const int closed_by = gk::dialog_result();
        gk::dialog_select(Selection);
        const int system = gk::get_radio(1029);
        const int choice = gk::get_radio(1044);
        gk::dialog_select(Main);
        // Cancel (or the close box) makes no listing
        if (closed_by != 1 || system < 1 || system > 7 || choice < 1 || choice > 5) return;
        show(List_Magnetic_Groups(db::Magnetic_Database, system, choice - 1));
    }

    // false to end the program
    bool handle_push_button(int button) {
        switch (button) {
        case Go: go(); break;
        case Full_Info: full_info(); break;
        case Symbol_Operators:
            show(List_Symmetry_Operators(current));
            to_file();
            break;
        case Family_Bns: family(false); break;
        case Family_Og: family(true); break;
        case Orbit: orbit(); break;
        case Metrics: metrics(); break;
        case List_Groups: list_groups(); break;
        case Exit: return false;
        default: break;
        }
        return true;
    }

    void poll_file_box() {
        gk::dialog_select(Main);
        std::string message;
        if (!file.poll(gk::get_check(Write_File_Box) == 1, message)) error_box(message);
    }
};

} // namespace

gk::Resources Torvane_Resources() {
    gk::Resources r;
    gk::Control output = ctl(Output, K::Text, {}, 1033);
    output.width = 80;
    output.lines = 24;
    // The output beside the fields, over the whole height: it takes the room the window gives.
    gk::Control output_box = ctl(1033, K::Group_Box, "Output Information");
    output_box.row = 0;
    output_box.column = 2;
    output_box.row_span = 5;
    gk::Control setting = wide(1043, K::Edit, 40, "a,b,c;0,0,0");
    gk::Control atom = wide(1042, K::Edit, 60, "Enter coordinates & moments in this field as 6 real numbers", 1003);
    r.dialogs.push_back(
        {Main,
         "",
         {ctl(1007, K::Label, "Magnetic Space Group:"), wide(1001, K::Edit, 40),
          ctl(1012, K::Label, "(BNS symbol, OG symbol, number)          Setting:"), setting,
          ctl(Go, K::Default_Button, "Go!"),
          ctl(1010, K::Group_Box, "General Information"),
          ctl(1013, K::Label, "Number of Group:", 1010), integer(Group_Number, 1010),
          ctl(1014, K::Label, "BNS symbol:", 1010), wide(1017, K::Read_Only, 34, {}, 1010),
          ctl(1015, K::Label, "OG Symbol:", 1010), wide(1021, K::Read_Only, 34, {}, 1010),
          ctl(1016, K::Label, "Crystal System:", 1010), ctl(1005, K::Read_Only, {}, 1010),
          ctl(1019, K::Label, "Lattice Type:", 1010), ctl(1024, K::Read_Only, {}, 1010),
          ctl(1020, K::Label, "General multiplicity:", 1010), integer(1025, 1010),
          ctl(1022, K::Label, "Centrosymmetry:", 1010), wide(1028, K::Read_Only, 60, {}, 1010),
          ctl(1035, K::Label, "Trf. to standard:", 1010), ctl(1023, K::Read_Only, {}, 1010),
          ctl(1018, K::Label, "Mag. Point Group:", 1010), ctl(1030, K::Read_Only, {}, 1010),
          ctl(1003, K::Group_Box, "Calculations"),
          ctl(1049, K::Label, "Cell axes", 1003), wide(1045, K::Edit, 40, {}, 1003),
          ctl(1050, K::Label, "Cell angles", 1003), wide(1048, K::Edit, 40, {}, 1003),
          ctl(1041, K::Label, "x  y  z    mx  my mz", 1003), atom,
          ctl(Symbol_Operators, K::Push_Button, "Symbol Operators", 1003),
          ctl(Metrics, K::Push_Button, "Metrics Data", 1003),
          ctl(Full_Info, K::Push_Button, "Full Info + Wyckoff", 1003),
          ctl(Orbit, K::Push_Button, "Orbit of an Atom", 1003),
          ctl(List_Groups, K::Push_Button, "List Magnetic Groups", 1003),
          ctl(Family_Bns, K::Push_Button, "Family Groups (BNS)", 1003),
          ctl(Family_Og, K::Push_Button, "Family Groups (OG)", 1003),
          ctl(Write_File_Box, K::Check_Box, "Write into File: Nereval.txt", 1003),
          ctl(Full_Info_Og_Box, K::Check_Box, "Full Info OG", 1003),
          output_box, output,
          ctl(Exit, K::Push_Button, "Exit")}});
    r.dialogs.push_back({Selection,
                         "Selection of Magnetic Groups",
                         {ctl(1007, K::Label, "Selection of the Crystal System"), radio(1029, "Triclinic", 1, true),
                          radio(1031, "Monoclinic", 1), radio(1032, "Orthorhombic", 1), radio(1034, "Tetragonal", 1),
                          radio(1037, "Trigonal", 1), radio(1038, "Hexagonal", 1), radio(1039, "Cubic", 1),
                          ctl(1012, K::Label, "Selection of the Magnetic Space Group Type"), radio(1044, "All", 2, true),
                          radio(1046, "Type 1 (Colorless)", 2), radio(1047, "Type 2 (Paramagnetic)", 2),
                          radio(1052, "Type 3 (Black and White 1)", 2), radio(1053, "Type 4 (Black and White 2)", 2),
                          ctl(1, K::Push_Button, "OK"), ctl(2, K::Push_Button, "Cancel")}});
    return r;
}

int Run_Torvane() {
    gk::install_resources(Torvane_Resources());
    Tessera_Tools::Open_Main_Window("Magnetic Symmetry Calculator");
    for (int f : {1011, 1025}) gk::put_integer(f, 0);
    gk::field_state(1025, gk::Read_Only_State);
    // one turn of the queue first, so that a script's steps (its expected box) come before the read
    if (const gk::Message first = gk::peek_message(); first.type != gk::Nothing_Pending) gk::post_message(first);
    db::Read_Magnetic_Database();
    if (db::Err_Mag_Db || !db::Mag_Db_Loaded) {
        error_box(db::Err_Mag_Db_Mess.view());
        gk::window_close(0);
        return 1;
    }
    Program p;
    gk::message_enable(gk::Field_Changed, true);
    while (true) {
        const gk::Message m = gk::wait_message();
        p.poll_file_box();
        if (m.type == gk::Close_Request) break;
        if (m.type == gk::Push_Button && !p.handle_push_button(m.value1)) break;
    }
    gk::message_enable(gk::Field_Changed, false);
    gk::window_close(0);
    db::Free_Magnetic_Database();
    return 0;
}

} // namespace Torvane
