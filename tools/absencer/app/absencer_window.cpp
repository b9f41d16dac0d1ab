// Absencer's dialog 102: filled from the settings, read back for a run, preset from a browsed file.
#include "absencer_window.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "absencer/absencer.hpp"
#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/help.hpp"
#include "gk/message_windows.hpp"
#include "gk/resources.hpp"
#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "resources.hpp"
#include "structfiles/read_structure_file.hpp"
#include "structfiles/structfile_error.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/symmetry_error.hpp"
#include "symtab/settings_table.hpp"

namespace Absencer {

namespace {

namespace fs = std::filesystem;
using K = gk::Control_Kind;
namespace MW = TSML_Message_Windows;

// Builds the program's one dialog, carries its values to and from Run_Settings and starts the
// space-group selection. Run_Absencer loads the settings table, presets the settings from a
// keyword file if one was named, opens the window, lets fill() copy the settings into the controls
// and then feeds messages to dispatch() until it returns false. Browse writes presets into the
// controls from the picked file. Run calls read_dialog(), which copies the controls back over the
// settings, and only then Select_Space_Groups, so what the controls show decides a run. All of
// them share the settings held in Program::s.
const char* const Systems[] = {"Monoclinic", "Orthorhombic", "Tetragonal", "Trigonal/Rombohedral", "Hexagonal", "Cubic", " "};
// Runs parallel to the first six entries of Systems: combo selection n (counted from 1) is
// Letters[n - 1], so selection 4 is 'R'. The blank seventh entry has no letter here; read_dialog()
// gives it ' ' and refuses the run. The numbers returned by system_entry() follow the same order,
// so a change of order must be made in all three.
const char Letters[] = "MOTRHC";

gk::Control ctl(int n, K k, std::string text = {}, int frame = 0) {
    return gk::make_control(n, k, std::move(text), frame);
}

// A number field for values from 0 up to just under the largest float (about 3.4028235e38), so a
// value within the limits still fits when read_dialog() narrows it to float.
gk::Control real(int n, std::string format, int frame) {
    gk::Control c = ctl(n, K::Real, {}, frame);
    c.format = std::move(format);
    c.rmin = 0;
    c.rmax = 0.34028e39;
    return c;
}

gk::Resources resources() {
    gk::Resources r;
    gk::Control systems = ctl(Cmb_System, K::Combo, {}, Grp_General);
    systems.items.assign(std::begin(Systems), std::end(Systems));
    gk::Control formats = ctl(Cmb_Format, K::Combo, {}, Grp_Reflection_File);
    // The order carries meaning: entries 1 to 3 are Run_Settings::Format 0 to 2, and entry 4 is
    // powder data, which is marked by the Powder flag instead of a Format value.
    formats.items = {"Single Crystal (Shelx Format)", "Single Crystal (Free Format)", "Single Crystal (CIF format)",
                     "Integrated Intensities (Powder data)"};
    gk::Control centred = ctl(Chk_Centred, K::Check_Box, "Check centred lattices", Grp_General);
    centred.checked = true;
    gk::Control nsig = real(Fld_Nsig, "(f4.2)", Grp_Settings);
    nsig.kind = K::Real;
    r.dialogs.push_back(
        {Dialog,
         "Absencer Program",
         {ctl(Grp_General, K::Group_Box, "General Information"),
          ctl(Lbl_Code, K::Label, "CodeFile:", Grp_General),
          ctl(Fld_Code, K::Edit, {}, Grp_General),
          ctl(Lbl_Title, K::Label, "Title:", Grp_General),
          ctl(Fld_Title, K::Edit, {}, Grp_General),
          ctl(Lbl_Cell, K::Label, "Cell Parameters:", Grp_General),
          ctl(Fld_Cell, K::Edit, {}, Grp_General),
          ctl(Lbl_Lambda, K::Label, "Lambda:", Grp_General),
          real(Fld_Lambda, "(f12.4)", Grp_General),
          ctl(Lbl_System, K::Label, "Crystallographic System:", Grp_General),
          systems,
          centred,
          ctl(Grp_Reflection_File, K::Group_Box, "Reflection File"),
          ctl(Lbl_Reflection_File, K::Label, "File:", Grp_Reflection_File),
          ctl(Fld_Reflection_File, K::Edit, {}, Grp_Reflection_File),
          ctl(Button_Browse, K::Push_Button, "Browse...", Grp_Reflection_File),
          ctl(Lbl_Format, K::Label, "Format:", Grp_Reflection_File),
          formats,
          ctl(Grp_Settings, K::Group_Box, "Setting Parameters"),
          ctl(Lbl_Threshold, K::Label, "Intensity observed Def. (% Max. Intensity):", Grp_Settings),
          real(Fld_Threshold, "(f8.2)", Grp_Settings),
          ctl(Lbl_Nsig, K::Label, "Intensities > n * Sigma (Intensities) :", Grp_Settings),
          nsig,
          ctl(Lbl_Max_Angle, K::Label, "Max. Scattering Variable:", Grp_Settings),
          real(Fld_Max_Angle, "(f8.4)", Grp_Settings),
          ctl(Lbl_Fwhm_Distance, K::Label,
              "Min. FWHM distance between 2 adjacent reflections:", Grp_Settings),
          real(Fld_Fwhm_Distance, "(f8.4)", Grp_Settings),
          ctl(Button_Run, K::Push_Button, "Run"),
          ctl(Button_Exit, K::Push_Button, "Exit")}});
    return r;
}

// Cuts trailing blanks only; leading blanks and tabs stay. A text of blanks gives an empty string,
// which the callers use as their test for a blank field.
std::string trim(std::string_view s) {
    const auto b = s.find_last_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(0, b + 1));
}
// The counterpart of trim: cuts leading blanks only, so trim(left(x)) is needed to clear both
// ends.
std::string left(std::string_view s) {
    const auto a = s.find_first_not_of(' ');
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a));
}

// The sigma limit belongs to single-crystal data, the angle and FWHM limits to powder data, so one
// set is disabled whenever the other is enabled. The threshold serves both and is not touched.
void field_states(bool powder) {
    const int on = gk::Enabled, off = gk::Disabled;
    for (int f : {Lbl_Nsig, Fld_Nsig}) gk::field_state(f, powder ? off : on);
    for (int f : {Lbl_Max_Angle, Fld_Max_Angle, Lbl_Fwhm_Distance, Fld_Fwhm_Distance})
        gk::field_state(f, powder ? on : off);
}

// The crystal-system entry of a group's system name, 0 when none.
int system_entry(std::string_view name) {
    // Compares the first three letters, case included: "Orthorhombic" gives "Ort" and entry 2. The
    // result is a combo selection counted from 1, which leaves 0 free to mean that the selection
    // should stay as it is.
    const std::string p(name.substr(0, std::min<std::size_t>(3, name.size())));
    const char* const prefixes[] = {"Mon", "Ort", "Tet", "Rho", "Hex", "Cub"};
    for (int i = 0; i < 6; ++i)
        if (p == prefixes[i]) return i + 1;
    return 0;
}

// The sink's stop function captures this, so a copied or moved Program would still report through
// the old object; keep the one instance in place while the sink is in use.
struct Program {
    Run_Settings s;
    std::string install_dir;
    // A run that stops (too few good reflections) says so with the file and the format it was read
    // as, the usual cause; the program and its form stay for another try.
    Message_Sink sink{[](const std::string& t) { MW::Error_Message_Stop(t); },
                      [](const std::string& t) { MW::Warning_Message(t); },
                      [this](const std::string& t) { run_stopped(t); },
                      [](const std::string& t) { MW::Write_Plain_Text(t); }};

    // The format named in the box is taken from the combo's text and not from the settings, which
    // is why the dialog is selected first.
    void run_stopped(const std::string& text) {
        gk::dialog_select(Dialog);
        gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Exclamation, 1,
                        trim(text) + "\r\rThe file " + s.Reflection_File + " was read as \"" +
                            trim(gk::get_selection_text(Cmb_Format)) + "\": is that its format?",
                        "absencer");
    }

    // Copies settings to controls, the reverse of read_dialog(). Values that count as unset are
    // not shown: a cell whose three lengths are all 0.1 or less is written as blank, and a
    // wavelength of 0.05 or less is not written at all.
    void fill() {
        gk::dialog_select(Dialog);
        gk::put_string(Fld_Code, s.Job_Code);
        gk::put_string(Fld_Title, s.Title);
        if (s.Cell_Lengths[0] > 0.1f || s.Cell_Lengths[1] > 0.1f || s.Cell_Lengths[2] > 0.1f) {
            std::string cell;
            for (int i = 0; i < 3; ++i) cell += Tessera::fmt_F(s.Cell_Lengths[i], 8, 4);
            // Angles get three decimals where lengths get four: 120.000 takes seven of the eight
            // columns, so a blank still parts it from the number before it.
            for (int i = 0; i < 3; ++i) cell += Tessera::fmt_F(s.Cell_Angles[i], 8, 3);
            gk::put_string(Fld_Cell, cell);
        } else {
            gk::put_string(Fld_Cell, "");
        }
        if (s.Wavelength > 0.05f) gk::put_real(Fld_Lambda, s.Wavelength, "(f12.4)");
        // A letter that matches none of the six leaves the combo's selection alone. The comparison
        // is for capitals; Read_Keyword_File has already raised the letter it read.
        for (int i = 0; i < 6; ++i)
            if (Letters[i] == s.System) gk::put_selection(Cmb_System, i + 1);
        gk::put_check(Chk_Centred, s.Centred_Option == 'y' || s.Centred_Option == 'Y' ? 1 : 0);
        gk::put_string(Fld_Reflection_File, s.Reflection_File);
        // Format is looked at before Powder: a value from 0 to 2 shows the single-crystal form and
        // clears Powder, so the powder form appears only when Format lies outside that range and
        // Powder is set.
        if (s.Format >= 0 && s.Format <= 2) {
            gk::put_selection(Cmb_Format, s.Format + 1);
            s.Powder = false;
            field_states(false);
            gk::put_real(Fld_Nsig, s.Nsig);
        } else if (s.Powder) {
            gk::put_selection(Cmb_Format, 4);
            field_states(true);
            gk::put_real(Fld_Max_Angle, s.Max_Angle);
            gk::put_real(Fld_Fwhm_Distance, s.Dfw);
        }
        gk::put_real(Fld_Threshold, s.Threshold);
    }

    // Fills the dialog from the file picked, as far as that file tells. Whatever is not found in
    // it leaves its control alone, apart from the wavelength of a CIF, and the user can still
    // correct everything before Run.
    void browse() {
        std::string p;
        gk::file_chooser(gk::Open_File, "Reflections File|*.hkl;*.cif|", "Load Reflections File", p, nullptr, 150);
        if (gk::dialog_result() != 1) return;
        gk::dialog_select(Dialog);
        // The field gets the whole path while the settings get the bare name, needed here only to
        // derive a job code. read_dialog() later replaces the bare name with the field's text, so
        // a run opens the file by its path.
        gk::put_string(Fld_Reflection_File, p);
        const auto sep = p.find_last_of("/\\");
        s.Reflection_File = sep == std::string::npos ? p : p.substr(sep + 1);
        const auto dot = p.rfind('.');
        // Only the text from the last dot on is compared, in lower case: "x.CIF" counts as a CIF,
        // while "a.b/data" yields ".b/data" and does not.
        s.Cif = dot != std::string::npos && TSML_Text_Tools::Lower_Case(p.substr(dot)) == ".cif";
        s.Job_Code = trim(gk::get_string(Fld_Code));
        // A code already typed is kept; only a blank one is derived from the file name.
        if (s.Job_Code.empty()) {
            s.Job_Code = TSML_Text_Tools::Job_Name_Of(s.Reflection_File);
            gk::put_string(Fld_Code, s.Job_Code);
        }
        std::ifstream in;
        if (std::string why; !Tessera::open_input_file(p, in, why)) {
            // a folder, a named pipe or a device picked is named as what it is, never read
            gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Exclamation, 1, why, "absencer");
            return;
        }
        if (s.Cif) {
            s.Powder = false;
            gk::put_selection(Cmb_Format, 3);
            TSML_Structure_Files::Cell_Type cell;
            TSML_Structure_Files::SpaceGroup_Type group;
            TSML_Structure_Files::Atom_List_Type atoms;
            TSML_Structure_Files::Read_Structure_File(p, cell, group, atoms, "CIF");
            std::string text;
            // The two blanks put before each number keep neighbours apart when read_dialog()
            // splits the text again, even if a number fills its width.
            for (int i = 0; i < 3; ++i) text += "  " + Tessera::fmt_F(cell.Lengths[std::size_t(i)], 15, 5);
            for (int i = 0; i < 3; ++i) text += "  " + Tessera::fmt_F(cell.Angles[std::size_t(i)], 8, 4);
            gk::put_string(Fld_Cell, text);
            // The system found with the space group comes first; the CIF's own cell-setting item
            // is consulted only when that gives none.
            int entry = system_entry(group.Crystal_System.trimmed());
            if (entry == 0) {
                // Read_Cif_Item goes back to the start of the stream itself, so this call and the
                // one for the wavelength do not depend on each other's position.
                const std::string v = Read_Cif_Item(in, "symmetry");
                const struct { const char* name; int entry; } names[] = {
                    {"monoclinic", 1}, {"orthorhombic", 2}, {"tetragonal", 3}, {"rhomboedric", 4}, {"trigonalh", 4},
                    {"trigonal", 4}, {"rhombohedral", 4}, {"hexagonal", 5}, {"cubic", 6}};
                for (const auto& n : names)
                    if (v == n.name) entry = n.entry;
            }
            if (entry > 0) gk::put_selection(Cmb_System, entry);
            const std::string wave = Read_Cif_Item(in, "wave");
            if (!wave.empty()) {
                // Room for one number is enough, as only the first is used. When none is read the
                // settings keep their earlier wavelength, and that is what the field shows
                // afterwards.
                std::vector<float> v(1);
                std::vector<int> iv(1);
                int n = 0;
                TSML_Text_Tools::GETNUM(wave, v, iv, n);
                if (n >= 1) s.Wavelength = v[0];
            }
            gk::put_real(Fld_Lambda, s.Wavelength, "(f12.5)");
            return;
        }
        std::string line;
        if (std::getline(in, line)) {
            if (line.size() > 150) line.resize(150);
            // The word "Pattern" in the first line marks a powder file. Any other text file is
            // preset as SHELX; free format is not recognised here and has to be chosen by hand.
            const bool pattern = line.find("Pattern") != std::string::npos;
            s.Powder = pattern;
            gk::put_selection(Cmb_Format, pattern ? 4 : 1);
            field_states(pattern);
            if (pattern) {
                gk::put_real(Fld_Max_Angle, s.Max_Angle);
                gk::put_real(Fld_Fwhm_Distance, s.Dfw);
            } else {
                gk::put_real(Fld_Nsig, s.Nsig);
            }
            gk::put_real(Fld_Threshold, s.Threshold);
            if (const auto l = line.find("Lambda:"); l != std::string::npos) {
                // Drops everything up to and including the seven characters of "Lambda:", so the
                // search for "CELL:" below sees only what follows the wavelength.
                line = line.substr(l + 7);
                std::vector<float> v(20);
                std::vector<int> iv(20);
                int n = 0;
                // Only the first word is converted: from " 1.5406 CELL: 5.4" the text passed on is
                // "1.5406". Without a blank after it, find gives npos and the whole rest is taken.
                TSML_Text_Tools::GETNUM(left(line).substr(0, left(line).find(' ')), v, iv, n);
                if (n >= 1) {
                    s.Wavelength = v[0];
                    gk::put_real(Fld_Lambda, s.Wavelength, "(f12.4)");
                }
            }
            if (const auto c = line.find("CELL:"); c != std::string::npos)
                gk::put_string(Fld_Cell, left(line.substr(c + 5)));
            if (std::getline(in, line)) {
                // The second line may name the space group before an arrow: "SPGr: P n m a <-"
                // gives the symbol "P n m a". Without the arrow nothing is preset.
                if (const auto g = line.find("SPGr:"); g != std::string::npos) {
                    std::string text = left(line.substr(g + 5));
                    if (const auto a = text.find("<-"); a != std::string::npos) {
                        const std::string symbol = trim(left(text.substr(0, a)));
                        if (!symbol.empty()) {
                            TSML_Symmetry::SpaceGroup_Type group;
                            // The group is built only to learn its crystal system; the symbol
                            // itself is not kept.
                            TSML_Symmetry::Set_SpaceGroup(symbol, group);
                            if (const int e = system_entry(group.Crystal_System.trimmed()))
                                gk::put_selection(Cmb_System, e);
                        }
                    }
                }
            }
        }
    }

    // Reads the dialog into the settings; false (after its box) when the run is refused.
    bool read_dialog() {
        gk::dialog_select(Dialog);
        // Both error marks are reset before any field is read, so a refused run does not block the
        // next one. The dialog's mark is tested once, after all the number fields have been read.
        s.Error = 0;
        gk::dialog_error_clear();
        s.Job_Code = trim(gk::get_string(Fld_Code));
        s.Title = trim(gk::get_string(Fld_Title));
        // only the powder merit uses the cell: a single-crystal run needs none
        const bool powder = gk::get_selection(Cmb_Format) < 1 || gk::get_selection(Cmb_Format) > 3;
        std::string cell = gk::get_string(Fld_Cell);
        if (cell.size() > 80) cell.resize(80);
        std::vector<float> v(10);
        std::vector<int> iv(10);
        int n = 0;
        TSML_Text_Tools::GETNUM(cell, v, iv, n);
        // a word that is no number is named, never read as the end of the cell
        if (const auto bad = TSML_Text_Tools::First_Non_Number(cell); bad.place > 0) {
            MW::Error_Message_Stop("Bad Cell Parameters! " + TSML_Text_Tools::Number_Field_Error({}, 0, bad.text));
            s.Error = 1;
            return false;
        }
        // Powder data need exactly six numbers. For single-crystal data any other count is
        // accepted, and the loop below then stores a cell of zeros, never a partly filled one.
        if (n != 6 && powder) {
            MW::Error_Message_Stop("Bad Cell Parameters!");
            s.Error = 1;
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            s.Cell_Lengths[i] = n == 6 ? v[std::size_t(i)] : 0.0f;
            s.Cell_Angles[i] = n == 6 ? v[std::size_t(i + 3)] : 0.0f;
        }
        // a blank wavelength is none (single-crystal runs do not use it), not an input error
        if (trim(gk::get_string(Fld_Lambda)).empty())
            s.Wavelength = 0.0f;
        else
            s.Wavelength = float(gk::get_real(Fld_Lambda));
        const bool centred = gk::get_check(Chk_Centred) == 1;
        s.Centred_Option = centred ? 'Y' : 'N';
        s.Centred = centred;
        const int sys = gk::get_selection(Cmb_System);
        // The range test guards the index into Letters: no selection and the blank seventh entry
        // both become ' ', which is refused further down.
        s.System = sys >= 1 && sys <= 6 ? Letters[sys - 1] : ' ';
        s.Reflection_File = trim(gk::get_string(Fld_Reflection_File));
        s.Threshold = float(gk::get_real(Fld_Threshold));
        const int fmt = gk::get_selection(Cmb_Format);
        // Only the fields that belong to the chosen kind are read; the settings of the other kind
        // keep their values. A combo without a selection falls to the powder side, in agreement
        // with the cell test above.
        if (fmt >= 1 && fmt <= 3) {
            s.Format = fmt - 1;
            s.Powder = false;
            s.Nsig = float(gk::get_real(Fld_Nsig));
        } else {
            s.Powder = true;
            s.Max_Angle = float(gk::get_real(Fld_Max_Angle));
            s.Dfw = float(gk::get_real(Fld_Fwhm_Distance));
        }
        // a blank crystal system (the list's seventh entry) has no run either
        if (gk::dialog_error() || s.Reflection_File.empty() || s.System == ' ') {
            MW::Warning_Message("Please, Check your Input Information. Try again!");
            s.Error = 1;
            return false;
        }
        // a blank code takes the reflection file's name, as Browse does (never a hidden ".spg")
        if (s.Job_Code.empty()) {
            const auto sep = s.Reflection_File.find_last_of("/\\");
            const std::string name = sep == std::string::npos ? s.Reflection_File : s.Reflection_File.substr(sep + 1);
            s.Job_Code = TSML_Text_Tools::Job_Name_Of(name);
            if (s.Job_Code.empty()) {
                MW::Warning_Message("Please, give the CodeFile: the name of the report file");
                s.Error = 1;
                return false;
            }
            // Written back so that the dialog shows the name the report will get.
            gk::put_string(Fld_Code, s.Job_Code);
        }
        return true;
    }

    void help() { gk::manual_open("absencer"); }

    // false to end the loop
    bool dispatch(const gk::Message& m) {
        // Handles one message. False ends the loop in Run_Absencer, which happens when the main
        // window (number 0) is closed or Exit is pushed; closing another window keeps the program
        // going.
        if (m.type == gk::Close_Request) {
            // the Info Window closes alone; the program ends with its main window
            if (m.win == 0) return false;
            if (MW::Info_Window_Open && m.win == MW::Info_Window_Handle) MW::Close_Info_Window();
            else if (gk::window_exists(m.win)) gk::window_close(m.win);
            return true;
        }
        if (m.type == gk::Field_Changed && m.value1 == Cmb_Format && m.value2 == Cmb_Format) {
            gk::dialog_select(Dialog);
            const int e = gk::get_selection(Cmb_Format);
            if (e >= 1 && e <= 3) {
                // Keeps the settings and the enabled fields in step with the user's choice;
                // read_dialog() reads the combo again at Run, so a run does not depend on this
                // message.
                s.Format = e - 1;
                s.Powder = false;
                field_states(false);
            } else if (e == 4) {
                s.Powder = true;
                field_states(true);
            }
        } else if (m.type == gk::Push_Button) {
            switch (m.value1) {
            case 9: help(); break;
            case Button_Exit:
                if (MW::Info_Window_Open) {
                    for (const char* t : {"   ", " Program finished OK!", "   "}) MW::Write_Plain_Text(t);
                }
                return false;
            case Button_Browse:
                browse();
                break;
            case Button_Run:
                // The order matters: the selection starts only when the dialog was accepted, and
                // the report line appears only for a finished run. After any other end the window
                // stays open for another try.
                if (read_dialog() && Select_Space_Groups(s, sink) == Run_End::Done)
                    MW::Write_Plain_Text(" The report was written into the file " + trim(s.Job_Code) + ".spg");
                break;
            default: break;
            }
        }
        return true;
    }
};

} // namespace

// Returns 1 only when the keyword file fails, before any window is opened; every end of the
// message loop returns 0.
int Run_Absencer(const std::vector<std::string>& args) {
    Program p;
    gk::install_resources(resources());
    if (const char* c = std::getenv("CORVALIN")) p.install_dir = std::string(c).substr(0, 150);
    // Paired with Free_Settings_Table on both ways out of this function; a new early return needs
    // the same call.
    TSML_Group_Tables::Init_Settings_Table();
    // the keyword file of the command line: its folder becomes the current one
    if (!args.empty()) {
        std::error_code ec;
        const auto file = TSML_Text_Tools::Command_Line_File_Of(args[0], fs::current_path(ec).string());
        // Must come before the file is read: Read_Keyword_File strips the folder from the
        // reflection file's name, so that file is looked for in the folder made current here. With
        // the error code a failed change does not throw, and the name is then tried in the present
        // folder.
        if (!file.folder.empty()) fs::current_path(file.folder, ec);
        std::string name = file.name;
        const auto typed = TSML_Text_Tools::Typed_Job_Of(name, {".tsl"});
        p.s.Job_Code = typed.job;
        // A name for which no typed file is reported gets the extension, so "job" is read from
        // "job.tsl".
        if (typed.file.empty()) name += ".tsl";
        p.s.Keyword_File = name;
        Read_Keyword_File(name, p.s, p.sink);
        if (p.s.Error == 1) {
            TSML_Group_Tables::Free_Settings_Table();
            return 1;
        }
    }
    gk::Window_Options o;
    o.title = "Absencer Program";
    o.client_dialog = Dialog;
    gk::window_open(o);
    if (!p.s.Keyword_File.empty()) gk::window_file(0, p.s.Keyword_File);
    p.fill();
    // Switched on only after fill() has set the controls, so that dispatch() answers to the user's
    // changes of format and not to the presets.
    gk::message_enable(gk::Field_Changed, true);
    while (p.dispatch(gk::wait_message())) {
    }
    gk::message_enable(gk::Field_Changed, false);
    TSML_Group_Tables::Free_Settings_Table();
    return 0;
}

} // namespace Absencer
