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
#include "math/fortran_format.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"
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

constexpr int Dialog = 102;
const char* const Systems[] = {"Monoclinic", "Orthorhombic", "Tetragonal", "Trigonal/Rombohedral", "Hexagonal", "Cubic", " "};
const char Letters[] = "MOTRHC";

gk::Control ctl(int n, K k, std::string text = {}, int frame = 0) {
    return gk::make_control(n, k, std::move(text), frame);
}

gk::Control real(int n, std::string format, int frame) {
    gk::Control c = ctl(n, K::Real, {}, frame);
    c.format = std::move(format);
    c.rmin = 0;
    c.rmax = 0.34028e39;
    return c;
}

gk::Resources resources() {
    gk::Resources r;
    gk::Control systems = ctl(1005, K::Combo, {}, 1007);
    systems.items.assign(std::begin(Systems), std::end(Systems));
    gk::Control formats = ctl(1024, K::Combo, {}, 1001);
    formats.items = {"Single Crystal (Shelx Format)", "Single Crystal (Free Format)", "Single Crystal (CIF format)",
                     "Integrated Intensities (Powder data)"};
    gk::Control centred = ctl(1006, K::Check_Box, "Check centred lattices", 1007);
    centred.checked = true;
    gk::Control nsig = real(1027, "(f4.2)", 1014);
    nsig.kind = K::Real;
    r.dialogs.push_back(
        {Dialog,
         "Absencer Program",
         {ctl(1007, K::Group_Box, "General Information"), ctl(1016, K::Label, "CodeFile:", 1007),
          ctl(1008, K::Edit, {}, 1007), ctl(1017, K::Label, "Title:", 1007), ctl(1018, K::Edit, {}, 1007),
          ctl(1019, K::Label, "Cell Parameters:", 1007), ctl(1020, K::Edit, {}, 1007), ctl(1021, K::Label, "Lambda:", 1007),
          real(1022, "(f12.4)", 1007), ctl(1004, K::Label, "Crystallographic System:", 1007), systems, centred,
          ctl(1001, K::Group_Box, "Reflection File"), ctl(1025, K::Label, "File:", 1001), ctl(1002, K::Edit, {}, 1001),
          ctl(1003, K::Push_Button, "Browse...", 1001), ctl(1023, K::Label, "Format:", 1001), formats,
          ctl(1014, K::Group_Box, "Setting Parameters"),
          ctl(1013, K::Label, "Intensity observed Def. (% Max. Intensity):", 1014), real(1012, "(f8.2)", 1014),
          ctl(1026, K::Label, "Intensities > n * Sigma (Intensities) :", 1014), nsig,
          ctl(1009, K::Label, "Max. Scattering Variable:", 1014), real(1010, "(f8.4)", 1014),
          ctl(1011, K::Label, "Min. FWHM distance between 2 adjacent reflections:", 1014), real(1015, "(f8.4)", 1014),
          ctl(1028, K::Push_Button, "Run"), ctl(1029, K::Push_Button, "Exit")}});
    return r;
}

std::string trim(std::string_view s) {
    const auto b = s.find_last_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(0, b + 1));
}
std::string left(std::string_view s) {
    const auto a = s.find_first_not_of(' ');
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a));
}

void field_states(bool powder) {
    const int on = gk::Enabled, off = gk::Disabled;
    for (int f : {1026, 1027}) gk::field_state(f, powder ? off : on);
    for (int f : {1009, 1010, 1011, 1015}) gk::field_state(f, powder ? on : off);
}

// The crystal-system entry of a group's system name, 0 when none.
int system_entry(std::string_view name) {
    const std::string p(name.substr(0, std::min<std::size_t>(3, name.size())));
    const char* const prefixes[] = {"Mon", "Ort", "Tet", "Rho", "Hex", "Cub"};
    for (int i = 0; i < 6; ++i)
        if (p == prefixes[i]) return i + 1;
    return 0;
}

struct Program {
    Run_Settings s;
    std::string install_dir;
    bool stop_program = false;
    Message_Sink sink{[](const std::string& t) { MW::Error_Message_Stop(t); },
                      [](const std::string& t) { MW::Warning_Message(t); },
                      [](const std::string& t) { MW::Stop_Message(t); },
                      [](const std::string& t) { MW::Write_Plain_Text(t); }};

    void fill() {
        gk::dialog_select(Dialog);
        gk::put_string(1008, s.Job_Code);
        gk::put_string(1018, s.Title);
        if (s.Cell_Lengths[0] > 0.1f || s.Cell_Lengths[1] > 0.1f || s.Cell_Lengths[2] > 0.1f) {
            std::string cell;
            for (int i = 0; i < 3; ++i) cell += Tessera::fmt_F(s.Cell_Lengths[i], 8, 4);
            for (int i = 0; i < 3; ++i) cell += Tessera::fmt_F(s.Cell_Angles[i], 8, 3);
            gk::put_string(1020, cell);
        } else {
            gk::put_string(1020, "");
        }
        if (s.Wavelength > 0.05f) gk::put_real(1022, s.Wavelength, "(f12.4)");
        for (int i = 0; i < 6; ++i)
            if (Letters[i] == s.System) gk::put_selection(1005, i + 1);
        gk::put_check(1006, s.Centred_Option == 'y' || s.Centred_Option == 'Y' ? 1 : 0);
        gk::put_string(1002, s.Reflection_File);
        if (s.Format >= 0 && s.Format <= 2) {
            gk::put_selection(1024, s.Format + 1);
            s.Powder = false;
            field_states(false);
            gk::put_real(1027, s.Nsig);
        } else if (s.Powder) {
            gk::put_selection(1024, 4);
            field_states(true);
            gk::put_real(1010, s.Max_Angle);
            gk::put_real(1015, s.Dfw);
        }
        gk::put_real(1012, s.Threshold);
    }

    void browse() {
        std::string p;
        gk::file_chooser(gk::Open_File, "Reflections File|*.hkl;*.cif|", "Load Reflections File", p, nullptr, 150);
        if (gk::dialog_result() != 1) return;
        gk::dialog_select(Dialog);
        gk::put_string(1002, p);
        const auto sep = p.find_last_of("/\\");
        s.Reflection_File = sep == std::string::npos ? p : p.substr(sep + 1);
        const auto dot = p.rfind('.');
        s.Cif = dot != std::string::npos && TSML_Text_Tools::Lower_Case(p.substr(dot)) == ".cif";
        s.Job_Code = trim(gk::get_string(1008));
        if (s.Job_Code.empty()) {
            s.Job_Code = s.Reflection_File.substr(0, s.Reflection_File.find('.'));
            gk::put_string(1008, s.Job_Code);
        }
        std::ifstream in(p);
        if (!in) return;
        if (s.Cif) {
            s.Powder = false;
            gk::put_selection(1024, 3);
            TSML_Structure_Files::Cell_Type cell;
            TSML_Structure_Files::SpaceGroup_Type group;
            TSML_Structure_Files::Atom_List_Type atoms;
            TSML_Structure_Files::Read_Structure_File(p, cell, group, atoms, "CIF");
            std::string text;
            for (int i = 0; i < 3; ++i) text += "  " + Tessera::fmt_F(cell.Lengths[std::size_t(i)], 15, 5);
            for (int i = 0; i < 3; ++i) text += "  " + Tessera::fmt_F(cell.Angles[std::size_t(i)], 8, 4);
            gk::put_string(1020, text);
            int entry = system_entry(group.Crystal_System.trimmed());
            if (entry == 0) {
                const std::string v = Read_Cif_Item(in, "symmetry");
                const struct { const char* name; int entry; } names[] = {
                    {"monoclinic", 1}, {"orthorhombic", 2}, {"tetragonal", 3}, {"rhomboedric", 4}, {"trigonalh", 4},
                    {"trigonal", 4}, {"rhombohedral", 4}, {"hexagonal", 5}, {"cubic", 6}};
                for (const auto& n : names)
                    if (v == n.name) entry = n.entry;
            }
            if (entry > 0) gk::put_selection(1005, entry);
            const std::string wave = Read_Cif_Item(in, "wave");
            if (!wave.empty()) {
                float w = 0;
                std::vector<float> v(1);
                std::vector<int> iv(1);
                int n = 0;
                TSML_Text_Tools::GETNUM(wave, v, iv, n);
                if (n >= 1) s.Wavelength = v[0];
            }
            gk::put_real(1022, s.Wavelength, "(f12.5)");
            return;
        }
        std::string line;
        if (std::getline(in, line)) {
            if (line.size() > 150) line.resize(150);
            const bool pattern = line.find("Pattern") != std::string::npos;
            s.Powder = pattern;
            gk::put_selection(1024, pattern ? 4 : 1);
            field_states(pattern);
            if (pattern) {
                gk::put_real(1010, s.Max_Angle);
                gk::put_real(1015, s.Dfw);
            } else {
                gk::put_real(1027, s.Nsig);
            }
            gk::put_real(1012, s.Threshold);
            if (const auto l = line.find("Lambda:"); l != std::string::npos) {
                line = line.substr(l + 7);
                std::vector<float> v(20);
                std::vector<int> iv(20);
                int n = 0;
                TSML_Text_Tools::GETNUM(left(line).substr(0, left(line).find(' ')), v, iv, n);
                if (n >= 1) {
                    s.Wavelength = v[0];
                    gk::put_real(1022, s.Wavelength, "(f12.4)");
                }
            }
            if (const auto c = line.find("CELL:"); c != std::string::npos) gk::put_string(1020, left(line.substr(c + 5)));
            if (std::getline(in, line)) {
                if (const auto g = line.find("SPGr:"); g != std::string::npos) {
                    std::string text = left(line.substr(g + 5));
                    if (const auto a = text.find("<-"); a != std::string::npos) {
                        const std::string symbol = trim(left(text.substr(0, a)));
                        if (!symbol.empty()) {
                            TSML_Symmetry::SpaceGroup_Type group;
                            TSML_Symmetry::Set_SpaceGroup(symbol, group);
                            if (const int e = system_entry(group.Crystal_System.trimmed())) gk::put_selection(1005, e);
                        }
                    }
                }
            }
        }
    }

    // Reads the dialog into the settings; false (after its box) when the run is refused.
    bool read_dialog() {
        gk::dialog_select(Dialog);
        s.Error = 0;
        gk::dialog_error_clear();
        s.Job_Code = trim(gk::get_string(1008));
        s.Title = trim(gk::get_string(1018));
        // only the powder merit uses the cell: a single-crystal run needs none
        const bool powder = gk::get_selection(1024) < 1 || gk::get_selection(1024) > 3;
        std::string cell = gk::get_string(1020);
        if (cell.size() > 80) cell.resize(80);
        std::vector<float> v(10);
        std::vector<int> iv(10);
        int n = 0;
        TSML_Text_Tools::GETNUM(cell, v, iv, n);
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
        if (trim(gk::get_string(1022)).empty()) s.Wavelength = 0.0f;
        else s.Wavelength = float(gk::get_real(1022));
        const bool centred = gk::get_check(1006) == 1;
        s.Centred_Option = centred ? 'Y' : 'N';
        s.Centred = centred;
        const int sys = gk::get_selection(1005);
        s.System = sys >= 1 && sys <= 6 ? Letters[sys - 1] : ' ';
        s.Reflection_File = trim(gk::get_string(1002));
        s.Threshold = float(gk::get_real(1012));
        const int fmt = gk::get_selection(1024);
        if (fmt >= 1 && fmt <= 3) {
            s.Format = fmt - 1;
            s.Powder = false;
            s.Nsig = float(gk::get_real(1027));
        } else {
            s.Powder = true;
            s.Max_Angle = float(gk::get_real(1010));
            s.Dfw = float(gk::get_real(1015));
        }
        // a blank crystal system (the list's seventh entry) has no run either
        if (gk::dialog_error() || s.Reflection_File.empty() || s.System == ' ') {
            MW::Warning_Message("Please, Check your Input Information. Try again!");
            s.Error = 1;
            return false;
        }
        return true;
    }

    void help() {
        if (install_dir.empty()) return;
        gk::help_open((fs::path(install_dir) / "Html" / "absencer.html").string());
    }

    // false to end the loop
    bool dispatch(const gk::Message& m) {
        if (m.type == gk::Close_Request) return false;
        if (m.type == gk::Field_Changed && m.value1 == 1024 && m.value2 == 1024) {
            gk::dialog_select(Dialog);
            const int e = gk::get_selection(1024);
            if (e >= 1 && e <= 3) {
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
            case 1029:
                if (MW::Info_Window_Open) {
                    for (const char* t : {"   ", " Program finished OK!", "   "}) MW::Write_Plain_Text(t);
                }
                return false;
            case 1003: browse(); break;
            case 1028:
                if (read_dialog() && Select_Space_Groups(s, sink) == Run_End::Too_Few_Good) {
                    stop_program = true;
                    return false;
                }
                break;
            default: break;
            }
        }
        return true;
    }
};

} // namespace

int Run_Absencer(const std::vector<std::string>& args) {
    Program p;
    gk::install_resources(resources());
    if (const char* c = std::getenv("CORVALIN")) p.install_dir = std::string(c).substr(0, 150);
    TSML_Group_Tables::Init_Settings_Table();
    // the keyword file of the command line: its folder becomes the current one
    if (!args.empty()) {
        std::string name = args[0];
        const auto sep = name.find_last_of("/\\");
        if (sep != std::string::npos) {
            std::error_code ec;
            fs::current_path(name.substr(0, sep + 1), ec);
            name = name.substr(sep + 1);
        }
        if (name.find('.') == std::string::npos) {
            p.s.Job_Code = name;
            name += ".tsl";
        } else {
            p.s.Job_Code = name.substr(0, name.find('.'));
        }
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
    p.fill();
    gk::message_enable(gk::Field_Changed, true);
    while (p.dispatch(gk::wait_message())) {
    }
    gk::message_enable(gk::Field_Changed, false);
    TSML_Group_Tables::Free_Settings_Table();
    return p.stop_program ? 1 : 0;
}

} // namespace Absencer
