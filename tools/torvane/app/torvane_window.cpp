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
#include "gk/boxes.hpp"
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
#include "resources.hpp"
#include "torvane/torvane_output_file.hpp"
#include "torvane/torvane_reports.hpp"

namespace Torvane {

namespace {

using K = gk::Control_Kind;
namespace MW = TSML_Message_Windows;
namespace db = TSML_Mag_Database;

// Builds the two dialogs and runs the event loop that turns button presses into reports. After
// each message the loop first brings the output file into line with its check box, then hands a
// button press to one Program object, which holds the current group, the cell and the last text
// shown. A command reads its inputs from the main dialog, calls a report function, shows the text
// and, for some commands, appends that same text to the file. The data base has to be read before
// the first command, since lookups and listings work on its tables.
constexpr int Main = Tessera_Tools::Main_Dialog;
constexpr int Output = Tessera_Tools::Output_Field;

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

// Buttons with the same group number form one choice. The code asks for that choice through the
// first button of the group, so the order in which the buttons are listed gives the answer its
// meaning.
gk::Control radio(int n, std::string text, int group, bool checked = false) {
    gk::Control c = ctl(n, K::Radio, std::move(text));
    c.group = group;
    c.checked = checked;
    return c;
}

// The state that outlives a single command. The group changes only through a successful Go!, so
// the operator list and the orbit work on the last group that was built, whatever has been typed
// into the entry field since.
struct Program {
    Output_File file;
    Magnetic_Space_Group_Type current;
    TSML_Crystal_Metrics::Cell_Type cell;
    std::string output;

    // Keeps the text as well as showing it, because to_file() appends what is held here: a command
    // calls show() first and to_file() after it, or the file would get the previous report. The
    // main dialog is selected first because put_string goes by control number alone.
    void show(std::string text) {
        output = std::move(text);
        gk::dialog_select(Main);
        gk::put_string(Output, output);
    }
    // Can be called whether or not the box is ticked: append() returns true without writing while
    // file output is off, so a box appears only for a write that failed.
    void to_file() {
        if (std::string message; !file.append(output, message)) error_box(message);
    }

    // Fills the fields from the group held in the program and not from what was typed. The number
    // written here is also the one that full_info() reads next.
    void show_group_setting() {
        gk::dialog_select(Main);
        const General_Information info = Group_General_Information(current);
        gk::put_integer(Group_Number, info.number);
        gk::put_string(Fld_Bns, info.bns_symbol);
        gk::put_string(Fld_Og, info.og_symbol);
        gk::put_string(Fld_Crystal_System, info.crystal_system);
        gk::put_string(Fld_Lattice, info.lattice_symbol);
        gk::put_integer(Fld_Multiplicity, info.multiplicity);
        // Trimmed here because Group_General_Information hands this one text over with its
        // padding, unlike the symbols.
        gk::put_string(Fld_Centrosymmetry, trim(info.centrosymmetry));
        show(Show_Group_Setting(current));
    }

    // The field takes a BNS or OG number ("62.448", "62.8.509") as well as a symbol or the group's
    // sequential number: a BNS or OG number is given as the sequential number of its group.
    static std::string group_of(const std::string& entry) {
        // Only digits and dots with at least one dot count as a BNS or OG number. "62" has no dot
        // and goes on unchanged as a sequential number, and a symbol goes on unchanged because of
        // its letters.
        if (entry.find('.') == std::string::npos || entry.find_first_not_of("0123456789.") != std::string::npos)
            return entry;
        const auto& groups = db::Magnetic_Database.Groups;
        // The first group in table order that matches in either notation wins. The index starts at
        // 0 and the sequential numbers at 1, so a match at k = 6 gives "7".
        for (std::size_t k = 0; k < groups.size(); ++k)
            if (trim(std::string(groups[k].Bns_Number_Text.view())) == entry ||
                trim(std::string(groups[k].Og_Number_Text.view())) == entry)
                return std::to_string(k + 1);
        return entry;
    }

    // Builds the group from the entry and the setting, then refreshes the general fields and the
    // output. A blank entry stops before anything is changed.
    void go() {
        gk::dialog_select(Main);
        const std::string entry = gk::get_string(Fld_Group, 40);
        if (blank(entry)) {
            error_box("The symbol or the number of a group must be given");
            return;
        }
        const std::string setting = TSML_Text_Tools::Remove_Blanks(gk::get_string(Fld_Setting, 90));
        // The group is built in a scratch object and moved into place only when no error is
        // flagged, so a bad symbol or setting leaves the current group as it was for the other
        // commands.
        Magnetic_Space_Group_Type scratch;
        TSML_Mag_Structures::Set_Magnetic_Space_Group(db::Magnetic_Database, group_of(trim(entry)), setting, scratch);
        if (TSML_Mag_Structures::Err_Mag_Structures.Err_Flag) error_box(TSML_Mag_Structures::Err_Mag_Structures.message());
        else current = std::move(scratch);
        // This also runs after an error: the fields and the output then show the group that is
        // still held, and that text goes to the file when output is on.
        show_group_setting();
        to_file();
    }

    // Describes the group whose number stands in the number field, which can be typed over without
    // pressing Go!. It reads the tables directly and leaves the current group alone.
    void full_info() {
        gk::dialog_select(Main);
        // Cleared before the read so that the test below sees only an error from this field, and
        // cleared again on failure so that none is left for a later read.
        gk::dialog_error_clear();
        const long long n = gk::get_integer(Group_Number);
        if (gk::dialog_error() || n < 1 || n > db::Mag_Db_Groups) {
            gk::dialog_error_clear();
            error_box("Bad Magnetic Space Group Number");
            return;
        }
        // Without the tick no notation is passed at all, and the choice is left to the report's
        // default.
        const bool og = gk::get_check(Full_Info_Og_Box) == 1;
        const std::optional<std::string_view> notation = og ? std::optional<std::string_view>("OG") : std::nullopt;
        const std::string setting = gk::get_string(Fld_Setting, 90);
        const int g = static_cast<int>(n);
        // An identity setting passes null pointers for the matrix and the origin, so the group is
        // described without a transformation; any other text has to be parsed first.
        if (Tessera_Tools::Identity_Setting(setting)) {
            show(Show_Full_Group_Info(db::Magnetic_Database, g, false, nullptr, nullptr, std::nullopt, notation));
        } else {
            db::Setting_Matrix m{};
            db::Origin_Shift origin{};
            TSML_Text_Tools::Read_Transform_Text(setting, m, origin);
            // The reader reports through this shared error state, so it has to be looked at before
            // the matrix and the origin are used.
            if (TSML_Text_Tools::Err_Text_Tools.Err_Flag) {
                error_box(TSML_Text_Tools::Err_Text_Tools.message());
                return;
            }
            show(Show_Full_Group_Info(db::Magnetic_Database, g, false, &m, &origin, true, notation));
        }
        to_file();
    }

    // Serves both family buttons; og picks the numbering in which the family is looked up and
    // listed. The entry may be a symbol or a family number, and the current group plays no part.
    void family(bool og) {
        gk::dialog_select(Main);
        const std::string entry = gk::get_string(Fld_Group, 40);
        if (blank(entry)) {
            error_box("The symbol of a Crystallographic Space Group must be given!");
            return;
        }
        show(List_Magnetic_Family(db::Magnetic_Database, trim(entry), og));
        if (og) to_file();
    }

    // The report leaves its text unchanged on failure and the method returns before show(), so the
    // earlier output stays on the screen.
    void orbit() {
        gk::dialog_select(Main);
        std::string text, message;
        if (!Show_Magnetic_Orbit(current, gk::get_string(Fld_Atom, 90), text, message)) {
            error_box(message);
            return;
        }
        show(std::move(text));
        to_file();
    }

    // Reads the cell from the two fields, takes it into the typed setting and shows its metrics.
    // Each outcome other than Ready ends the command before the setting is touched; blank angles
    // end it without a box.
    void metrics() {
        gk::dialog_select(Main);
        std::string message;
        switch (Tessera_Tools::Cell_From_Fields(gk::get_string(Fld_Cell_Axes, 40),
                                                gk::get_string(Fld_Cell_Angles, 40), cell, message)) {
        case Tessera_Tools::Cell_Entry::Blank_Axes: error_box("The unit cell parameters must be given"); return;
        case Tessera_Tools::Cell_Entry::Bad_Axes: error_box("Bad unit cell parameters!"); return;
        case Tessera_Tools::Cell_Entry::Blank_Angles: return;
        case Tessera_Tools::Cell_Entry::Bad_Angles: error_box("Bad unit cell angles!"); return;
        case Tessera_Tools::Cell_Entry::Bad_Cell: error_box(message); return;
        case Tessera_Tools::Cell_Entry::Ready: break;
        }
        const std::string field = gk::get_string(Fld_Setting, 90);
        // A blank setting is filled in on the screen as the identity, while the calculation below
        // still works from the text read before that.
        if (blank(field)) gk::put_string(Fld_Setting, "a,b,c;0,0,0");
        std::vector<std::string> messages;
        Tessera_Tools::Cell_In_Setting(Tessera_Tools::Setting_Text(field), cell, messages);
        // These messages do not stop the command: each gets its box and the metrics are shown
        // after them.
        for (const auto& m : messages) error_box(m);
        show(Tessera_Tools::Write_Cell_Metrics(cell));
        to_file();
    }

    // Lets the user pick a system and a type in the second dialog and lists the matching groups.
    // The dialog is loaded at the first use only.
    void list_groups() {
        if (!gk::dialog_loaded(Selection)) gk::dialog_load(Selection);
        gk::dialog_show(Selection, gk::Show_Mode::Modal);
        // Taken straight after the modal dialog closes, before other dialog calls are made. The
        // value 1 is the number of the OK button.
        const int closed_by = gk::dialog_result();
        gk::dialog_select(Selection);
        const int system = gk::get_radio(Rad_Triclinic);
        const int choice = gk::get_radio(Rad_All_Types);
        // Selected again before the test below, so that a cancelled choice also leaves the main
        // dialog as the current one.
        gk::dialog_select(Main);
        // Cancel (or the close box) makes no listing
        if (closed_by != 1 || system < 1 || system > 7 || choice < 1 || choice > 5) return;
        // The radio answers count from 1 while type 0 stands for all types: "All" answers 1 and
        // gives type 0, "Type 3" answers 4 and gives type 3.
        show(List_Magnetic_Groups(db::Magnetic_Database, system, choice - 1));
    }

    // false to end the program
    bool handle_push_button(int button) {
        // Exit alone returns false. A number without a case is ignored and keeps the program
        // running.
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

    // Brings the file into line with the check box. It runs before a button is handled, so a tick
    // made just before a command already applies to that command's report.
    void poll_file_box() {
        gk::dialog_select(Main);
        std::string message;
        const bool ticked = gk::get_check(Write_File_Box) == 1;
        // The question comes only while a tick would overwrite an existing file. Any answer other
        // than 1 keeps that file. Once poll() has opened the file, or failed to, would_replace()
        // is false, so the question does not come back with the next message.
        if (ticked && file.would_replace() &&
            gk::message_box(gk::Box_Buttons::Yes_No, gk::Box_Icon::Question, 2,
                            "The file " + file.path().string() + " is already there.\rReplace it? "
                            "No adds the new reports at its end.", "Torvane") != 1)
            file.keep_earlier();
        gk::dialog_select(Main);
        // Called for a cleared box as well, since that is what turns output off and allows a new
        // try after a failed opening or write.
        if (!file.poll(ticked, message)) error_box(message);
    }
};

} // namespace

// Describes both dialogs as data. The commands find the controls by the numbers given here, so a
// control that changes its number must change it in the shared enums.
gk::Resources Torvane_Resources() {
    gk::Resources r;
    gk::Control output = ctl(Output, K::Text, {}, Grp_Output);
    output.width = 80;
    output.lines = 24;
    // The output beside the fields, over the whole height: it takes the room the window gives.
    gk::Control output_box = ctl(Grp_Output, K::Group_Box, "Output Information");
    output_box.row = 0;
    output_box.column = 2;
    output_box.row_span = 5;
    gk::Control setting = wide(Fld_Setting, K::Edit, 40, "a,b,c;0,0,0");
    gk::Control atom = wide(Fld_Atom, K::Edit, 60,
                            "Enter coordinates & moments in this field as 6 real numbers", Grp_Calculations);
    r.dialogs.push_back({Main,
                         "",
                         {ctl(Lbl_Group, K::Label, "Magnetic Space Group:"),
                          wide(Fld_Group, K::Edit, 40),
                          ctl(Lbl_Setting, K::Label, "(BNS symbol, OG symbol, number)          Setting:"),
                          setting,
                          ctl(Go, K::Default_Button, "Go!"),
                          ctl(Grp_General, K::Group_Box, "General Information"),
                          ctl(Lbl_Group_Number, K::Label, "Number of Group:", Grp_General),
                          integer(Group_Number, Grp_General),
                          ctl(Lbl_Bns, K::Label, "BNS symbol:", Grp_General),
                          wide(Fld_Bns, K::Read_Only, 34, {}, Grp_General),
                          ctl(Lbl_Og, K::Label, "OG Symbol:", Grp_General),
                          wide(Fld_Og, K::Read_Only, 34, {}, Grp_General),
                          ctl(Lbl_Crystal_System, K::Label, "Crystal System:", Grp_General),
                          ctl(Fld_Crystal_System, K::Read_Only, {}, Grp_General),
                          ctl(Lbl_Lattice, K::Label, "Lattice Type:", Grp_General),
                          ctl(Fld_Lattice, K::Read_Only, {}, Grp_General),
                          ctl(Lbl_Multiplicity, K::Label, "General multiplicity:", Grp_General),
                          integer(Fld_Multiplicity, Grp_General),
                          ctl(Lbl_Centrosymmetry, K::Label, "Centrosymmetry:", Grp_General),
                          wide(Fld_Centrosymmetry, K::Read_Only, 60, {}, Grp_General),
                          ctl(Lbl_Standard_Transformation, K::Label, "Trf. to standard:", Grp_General),
                          ctl(Fld_Standard_Transformation, K::Read_Only, {}, Grp_General),
                          ctl(Lbl_Point_Group, K::Label, "Mag. Point Group:", Grp_General),
                          ctl(Fld_Point_Group, K::Read_Only, {}, Grp_General),
                          ctl(Grp_Calculations, K::Group_Box, "Calculations"),
                          ctl(Lbl_Cell_Axes, K::Label, "Cell axes", Grp_Calculations),
                          wide(Fld_Cell_Axes, K::Edit, 40, {}, Grp_Calculations),
                          ctl(Lbl_Cell_Angles, K::Label, "Cell angles", Grp_Calculations),
                          wide(Fld_Cell_Angles, K::Edit, 40, {}, Grp_Calculations),
                          ctl(Lbl_Atom, K::Label, "x  y  z    mx  my mz", Grp_Calculations),
                          atom,
                          ctl(Symbol_Operators, K::Push_Button, "Symbol Operators", Grp_Calculations),
                          ctl(Metrics, K::Push_Button, "Metrics Data", Grp_Calculations),
                          ctl(Full_Info, K::Push_Button, "Full Info + Wyckoff", Grp_Calculations),
                          ctl(Orbit, K::Push_Button, "Orbit of an Atom", Grp_Calculations),
                          ctl(List_Groups, K::Push_Button, "List Magnetic Groups", Grp_Calculations),
                          ctl(Family_Bns, K::Push_Button, "Family Groups (BNS)", Grp_Calculations),
                          ctl(Family_Og, K::Push_Button, "Family Groups (OG)", Grp_Calculations),
                          ctl(Write_File_Box, K::Check_Box, "Write into File: Nereval.txt", Grp_Calculations),
                          ctl(Full_Info_Og_Box, K::Check_Box, "Full Info OG", Grp_Calculations),
                          output_box,
                          output,
                          ctl(Exit, K::Push_Button, "Exit")}});
    // The order of the radio buttons is part of the logic: the systems must follow the order 1 to
    // 7 of the report's range table, and the types must start with "All". The first button of each
    // group is checked, so pressing OK at once lists the triclinic groups of all types.
    r.dialogs.push_back(
        {Selection,
         "Selection of Magnetic Groups",
         {ctl(Lbl_System_Choice, K::Label, "Selection of the Crystal System"),
          radio(Rad_Triclinic, "Triclinic", 1, true), radio(Rad_Monoclinic, "Monoclinic", 1),
          radio(Rad_Orthorhombic, "Orthorhombic", 1), radio(Rad_Tetragonal, "Tetragonal", 1),
          radio(Rad_Trigonal, "Trigonal", 1), radio(Rad_Hexagonal, "Hexagonal", 1),
          radio(Rad_Cubic, "Cubic", 1),
          ctl(Lbl_Type_Choice, K::Label, "Selection of the Magnetic Space Group Type"),
          radio(Rad_All_Types, "All", 2, true), radio(Rad_Type_1, "Type 1 (Colorless)", 2),
          radio(Rad_Type_2, "Type 2 (Paramagnetic)", 2), radio(Rad_Type_3, "Type 3 (Black and White 1)", 2),
          radio(Rad_Type_4, "Type 4 (Black and White 2)", 2), ctl(Button_OK, K::Push_Button, "OK"),
          ctl(Button_Cancel, K::Push_Button, "Cancel")}});
    return r;
}

// Installs the dialogs, opens the window, reads the data base and runs the loop until Exit or a
// close request. The resources go in first because the window is built from them.
int Run_Torvane() {
    gk::install_resources(Torvane_Resources());
    Tessera_Tools::Open_Main_Window("Magnetic Symmetry Calculator");
    for (int f : {Group_Number, Fld_Multiplicity}) gk::put_integer(f, 0);
    // Both number fields are made as editable integers; this one is locked here, while the group
    // number stays open because full_info() takes it as input.
    gk::field_state(Fld_Multiplicity, gk::Read_Only_State);
    // one turn of the queue first, so that a script's steps (its expected box) come before the read
    if (const gk::Message first = gk::peek_message(); first.type != gk::Nothing_Pending) gk::post_message(first);
    db::Read_Magnetic_Database();
    // Without loaded tables no command could work, so the window is closed and 1 is returned
    // before a Program exists.
    if (db::Err_Mag_Db || !db::Mag_Db_Loaded) {
        error_box(db::Err_Mag_Db_Mess.view());
        gk::window_close(0);
        return 1;
    }
    Program p;
    // With these messages on, a changed field also ends the wait below, so the loop gets to look
    // at the check box without a button press.
    gk::message_enable(gk::Field_Changed, true);
    while (true) {
        const gk::Message m = gk::wait_message();
        // Placed before both tests so that the state of the box is settled before a command writes
        // its report.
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
