// The editor's resources as tables: numbers, texts and orders of the menu, the toolbar, the string
// table and the dialogs; the layout is the layer's.
#include "orvex_window.hpp"

#include "orvex/refinement_form.hpp"
#include "orvex/refinement_resources.hpp"
#include "dialogs.hpp"
#include "main_resources.hpp"
#include "orvex/general_resources.hpp"
#include "orvex/menu_commands.hpp"
#include "pattern_resources.hpp"
#include "phase_page_resources.hpp"
#include "resource_kit.hpp"

namespace orvex::window {

namespace {

using gk::Control;
using K = gk::Control_Kind;

using namespace kit;

// Thin wrappers over the layer's menu builders, so that the nested braces in main_menu read like
// the menu itself. The file's helpers sit in an unnamed namespace; only Orvex_Resources is visible
// outside.
gk::Menu_Item item(std::string text, int command) { return gk::make_menu_item(std::move(text), command); }
gk::Menu_Item popup(std::string text, std::vector<gk::Menu_Item> items) {
    return gk::make_popup(std::move(text), std::move(items));
}
gk::Menu_Item separator() { return gk::make_separator(); }
// The key is stored beside the text, not in it: "&Save" keeps its caption and carries "Ctrl+S" in
// the shortcut field.
gk::Menu_Item keyed(std::string text, int command, std::string key) {
    gk::Menu_Item i = item(std::move(text), command);
    i.shortcut = std::move(key);
    return i;
}

// Builds the whole menu tree as one nested value, where the order of the braces is the order of
// the entries. Two entries read "E&xit" with different commands: Cmd_Exit inside File, with a
// shortcut, and Cmd_Menu_Exit as a plain item on the top level. The toolbar and the string table
// use the second one, so the two numbers can't be swapped freely.
gk::Menu_Resource main_menu() {
    gk::Menu_Resource m;
    m.number = Menu_Main;
    m.items = {
        popup("&File", {item("&New", Cmd_New), item("&Open ...", Cmd_Open), item("&Close", Cmd_Close),
                        keyed("&Save", Cmd_Save, "Ctrl+S"), item("Save &As...", Cmd_Save_As),
                        item("&Reload", Cmd_Reload), separator(), item("&Print", Cmd_Print), separator(),
                        keyed("E&xit", Cmd_Exit, "Ctrl+Q")}),
        popup("&Editor",
              {item("Input Control File (.PCR)", Cmd_View_Pcr), item("Input Data File (.DAT)", Cmd_View_Dat),
               item("Instrument Resolution File (.IRF)", Cmd_View_Irf),
               item("Numerical Profile File (.SHP)", Cmd_View_Shp),
               item("Intensity Correction File (.COR)", Cmd_View_Cor),
               item("Microstructural File (.MIC)", Cmd_View_Mic),
               item("Unsaved Input File", Cmd_View_Unsaved), separator(),
               item("General Output File (.OUT)", Cmd_View_Out),
               item("Summary Information File (.SUM)", Cmd_View_Sum),
               item("Background File (.BAC)", Cmd_View_Bac), item("Profile Output File (.SUB)", Cmd_View_Sub),
               item("Reflections Output File (.HKL)", Cmd_View_Hkl),
               item("Integrated Intensities File (.INT)", Cmd_View_Int),
               item("Symmetry Output File (.SYM)", Cmd_View_Sym), item("Atom List File (.ATM)", Cmd_View_Atm),
               item("Distances/Angles/BVS File (.DIS)", Cmd_View_Dis),
               item("Fourier Input File (.INP)", Cmd_View_Inp)}),
        popup("&Tools", {item("Tarvel", Cmd_Tarvel), item("Modalist", Cmd_Modalist),
                         item("Corvalin", Cmd_Run_Refinement), item("Moment", Cmd_Moment),
                         popup("User Defined", {item("Empty", Cmd_First_Tool)}),
                         popup("Conversions",
                               {item("CIF -> PCR", Cmd_Import_Cif), item("INS -> PCR", Cmd_Import_Shelx)})}),
        popup("Templates", {item("Simple Calculations ...", Cmd_Template),
                            item("Instrumental Resolution File", Cmd_Resolution_Template)}),
        popup("&Help", {item("Manual", Cmd_Manual), item("About...", Cmd_About)}),
        item("E&xit", Cmd_Menu_Exit),
    };
    return m;
}

// Turns a flat list of command numbers into toolbar entries. The commands are the menu's own, so a
// button and its menu item share one number; Cmd_Mistrale is the exception, as it has a button
// here but no entry in main_menu.
gk::Toolbar_Resource toolbar() {
    gk::Toolbar_Resource t;
    t.number = Toolbar_Main;
    // 0: a separator
    constexpr int buttons[] = {Cmd_New, Cmd_Reload, Cmd_Open, Cmd_Save, Cmd_Save_As, 0, Cmd_View_Pcr, Cmd_View_Out,
                               Cmd_Print, 0, Cmd_Run_Refinement, Cmd_Modalist, Cmd_Moment, Cmd_Mistrale, Cmd_Tarvel, 0,
                               Cmd_Import_Cif, Cmd_Import_Shelx, 0, Cmd_Manual, 0, Cmd_Menu_Exit};
    // A 0 goes through the same push as a command, so separators keep their place in the row: the
    // list of 22 numbers gives 17 commands and 5 separators. The second field of each entry is
    // left empty.
    for (int cmd : buttons)
        t.buttons.push_back({cmd, {}});
    return t;
}

// The main window's page pairs each button with a label that describes it. The labels name
// Grp_Main_Information as their frame while the buttons name none, so a new pair needs the frame
// on its label only. The plain label numbers such as 1010 or 1014 come back in other dialogs for
// other texts, so a control number means something only together with its dialog number. General
// is the default button, and there is no OK or Cancel.
gk::Dialog_Resource main_dialog() {
    Control picture = c(Pic_Main_Job, K::Picture);
    return dialog(
        Dlg_Main, "",
        {picture, c(Grp_Main_Information, K::Group_Box, "Information"),
         c(Button_Main_General, K::Default_Button, "General"),
         c(1010, K::Label, "Title, type of job: Rietveld, Integrated Intensities,  Simulated Annealing, ...",
           Grp_Main_Information),
         c(Button_Main_Patterns, K::Push_Button, "Patterns"),
         c(1011, K::Label,
           "Type of Patterns, profile, background, diffraction geometry, user-given scattering factors ...",
           Grp_Main_Information),
         c(Button_Main_Phases, K::Push_Button, "Phases"),
         c(1012, K::Label,
           "Phase name, type of calculations (JBT),  ATZ, contribution to patterns, symmetry, ...",
           Grp_Main_Information),
         c(Button_Main_Refinement, K::Push_Button, "Refinement"),
         c(1013, K::Label,
           "Number of cycles, relaxation factors, access to patterns and phases (atoms and profile) "
           "parameters",
           Grp_Main_Information),
         c(Button_Main_Constraints, K::Push_Button, "Constraints"),
         c(1021, K::Label, "Constraints definitions, adding, deleting, modifying...", Grp_Main_Information),
         c(Button_Main_Relations, K::Push_Button, "Box/Restraints"),
         c(1014, K::Label,
           "Fixing range of parameters, distances, angles, magnetic moments and linear restraints",
           Grp_Main_Information),
         c(Button_Main_Output, K::Push_Button, "Output"),
         c(1056, K::Label,
           "Output options for patterns and phases:  Reflection lists, Fourier, distances, BVS...",
           Grp_Main_Information),
         c(Lbl_Main_Banner, K::Label, "")});
}

gk::Dialog_Resource general_dialog() {
    // The edit field is built ahead of the table because c() has no width parameter. The empty
    // braces stand for the text, which has to be passed to reach the frame argument.
    Control title = c(Fld_General_Title, K::Edit, {}, Grp_General_Title);
    title.width = 80;
    // The three job types share group 1 and one frame, which makes them one choice. The annealing
    // button and the optimize check box carry no frame. In all these tables the group box is
    // listed before the controls that name it.
    return dialog(
        Dlg_General, "General Information",
        {c(Grp_General_Title, K::Group_Box, "Title"), title,
         c(Grp_General_Calculations, K::Group_Box, "Calculations"),
         radio(Rad_General_Profile, "Refinement/Calculation of a Powder Diffraction Profile", 1,
               Grp_General_Calculations),
         radio(Rad_General_Single_Crystal, "Refinement on Single Crystal Data / Integrated Intensity Data", 1,
               Grp_General_Calculations),
         radio(Rad_General_Annealing, "Simulated Annealing Optimization (Integrated Intensities)", 1,
               Grp_General_Calculations),
         c(Button_General_Annealing, K::Push_Button, "S.A. Options"),
         c(Chk_General_Optimize, K::Check_Box,
           "Optimize calculations according to the particular options used in this Job"),
         ok(), cancel(), help()});
}

// Lists each setting as a label followed by its field, so a new setting should add both, side by
// side. Formats such as "(f8.3)" are Fortran edit descriptors: eight characters wide with three
// decimals. The spinner limits are the ranges the dialog offers; most start at 0, but the number
// of best solutions starts at 1. The grid of coefficients starts without rows and takes its
// columns from Row_Annealing_Switches, which Orvex_Resources adds with a limit of 50 rows, the
// same as the upper bound of the coefficient spinner.
gk::Dialog_Resource annealing_dialog() {
    return dialog(
        Dlg_Annealing, "Simulated Annealing Options",
        {c(Grp_Sa_General, K::Group_Box, "General Conditions for Simulated Annealing"),
         c(1032, K::Label, "Algorithm:", Grp_Sa_General),
         combo(Cmb_Sa_Algorithm,
               {"Conventional Algorithm with Fixed Steps",
                "Corana Algorithm using the whole interval as initial step (Adaptative Steps)",
                "Corana Algorithm using the interval given by the user as initial step (Adaptative Steps)"}),
         c(1034, K::Label, "Initial Configuration:", Grp_Sa_General),
         combo(Cmb_Sa_Initial, {"Initial configuration is given by user", "Random configuration"}),
         c(1035, K::Label, "Starting Temperature:", Grp_Sa_General),
         real(Fld_Sa_Start_Temperature, "(f8.3)", Grp_Sa_General),
         c(1036, K::Label, "Cooling rate:", Grp_Sa_General),
         real(Fld_Sa_Cooling, "(f8.3)", Grp_Sa_General),
         c(1037, K::Label, "Max. number of tested Temperatures:", Grp_Sa_General),
         spinner(Spin_Sa_Temperatures, 0, 10000, Grp_Sa_General),
         c(Lbl_Sa_Accept, K::Label, "Percentage of accepted configurations for convergence:", Grp_Sa_General),
         real(Fld_Sa_Accept, "(f8.3)", Grp_Sa_General),
         c(1039, K::Label,
           "Number of Montecarlo cycles per Temperature: (>10-20 times the number of free parameters)",
           Grp_Sa_General),
         spinner(Spin_Sa_Cycles, 0, 10000, Grp_Sa_General),
         c(1041, K::Label, "Number of Montecarlo cycles excluded from average calculations:", Grp_Sa_General),
         spinner(Spin_Sa_Excluded_Cycles, 0, 1000, Grp_Sa_General),
         c(1042, K::Label, "Number of select best solutions (lower R-factor):", Grp_Sa_General),
         spinner(Spin_Sa_Solutions, 1, 1000, Grp_Sa_General),
         c(1043, K::Label, "Number of reflections to be used in the current run:", Grp_Sa_General),
         spinner(Spin_Sa_Reflections, 0, 10000, Grp_Sa_General),
         c(Chk_Sa_Auto_Scale, K::Check_Box, "Scale factor calculated automatically", Grp_Sa_General),
         c(Chk_Sa_Swap, K::Check_Box, "Allow interchange of atoms in S.A. Algorithm each", Grp_Sa_General),
         spinner(Spin_Sa_Swap_Cycles, 0, 10000, Grp_Sa_General),
         c(1027, K::Label, "Montecarlo cycles", Grp_Sa_General),
         c(1044, K::Label, "Seed for Random number Generator (Optional):", Grp_Sa_General),
         spinner(Spin_Sa_Seed, 0, 1000000, Grp_Sa_General),
         c(Grp_Sa_Magnetic, K::Group_Box, "Magnetic Structures"),
         c(1033, K::Label, "(Useful only when basis functions of Irreducible representations are used)",
           Grp_Sa_Magnetic),
         c(1045, K::Label,
           "Number of coefficients to be switched between real or pure imaginary:", Grp_Sa_Magnetic),
         spinner(Spin_Sa_Coefficients, 0, 50, Grp_Sa_Magnetic),
         grid(Grid_Sa_Coefficients, Row_Annealing_Switches),
         ok(),
         cancel(),
         help()});
}

// A grid's row is described as a dialog without a caption whose controls are the columns, from
// left to right. The number given here has to be the one passed to grid(), since that number is
// the only link between the two.
gk::Dialog_Resource row_template(int number, std::vector<Control> columns, int row_limit = 0) {
    gk::Dialog_Resource d = dialog(number, "", std::move(columns));
    d.row_limit = row_limit;
    return d;
}

// Builds one page of the patterns tab; pattern counts from 1, so pattern 2 gives the caption
// "Pattern 2". The dialog number comes from Pattern_Page_Dialog, the same function
// refinement_dialog uses to fill the tab, and that keeps page and tab in step. Control numbers are
// the same on every page, so only the dialog number tells two patterns' fields apart.
gk::Dialog_Resource pattern_page(int pattern) {
    return dialog(Pattern_Page_Dialog(pattern), "Pattern " + std::to_string(pattern),
                  {c(Grp_Pat_Weighting, K::Group_Box, "Refinement weighting model"),
                   radio(Rad_Pat_Least_Squares, "Least Squares", 1, Grp_Pat_Weighting),
                   radio(Rad_Pat_Max_Likelihood, "Maximum Likelihood", 1, Grp_Pat_Weighting),
                   radio(Rad_Pat_Unit_Weights, "Unit Weights", 1, Grp_Pat_Weighting),
                   c(1010, K::Label, "Reduction factor of number of data points:"),
                   spinner(Spin_Pat_Reduction, 0, 1000),
                   c(Button_Pat_Background, K::Push_Button, "Background"),
                   c(Button_Pat_Instrumental, K::Push_Button, "Instrumental"),
                   c(Button_Pat_Micro_Absorption, K::Push_Button, "Micro-Absorption")});
}

// Builds one page of the phases tab, numbered through Phase_Page_Dialog as the tab expects. The
// list is grown in steps rather than written as one brace, because the number of pattern radios
// follows Max_Editor_Patterns.
gk::Dialog_Resource phase_page(int phase) {
    std::vector<Control> cs = {c(Button_Pha_Atoms, K::Push_Button, "Atoms"),
                               c(Button_Pha_Prop_Vectors, K::Push_Button, "Prop. Vectors"),
                               c(Grp_Pha_Patterns, K::Group_Box, "Patterns")};
    // Radio numbers are the base plus the pattern number: pattern 3 gets Rad_Pha_Pattern_0 + 3 and
    // the text "3". As k starts at 1, the base itself is given to no button. Numbers up to the
    // base plus Max_Editor_Patterns must stay free of other controls on this page.
    for (int k = 1; k <= Max_Editor_Patterns; ++k)
        cs.push_back(radio(Rad_Pha_Pattern_0 + k, std::to_string(k), 1, Grp_Pha_Patterns));
    // These buttons are appended after the loop so that they follow the radios in the list,
    // however many patterns there are.
    for (auto x : {c(Button_Pha_Profile, K::Push_Button, "Profile"),
                   c(Button_Pha_Micro_Structure, K::Push_Button, "Micro-Structure"),
                   c(Button_Pha_Hkl_Shifts, K::Push_Button, "HKL Shifts"),
                   c(Button_Pha_Further, K::Push_Button, "Further Parameters")})
        cs.push_back(x);
    return dialog(Phase_Page_Dialog(phase), "Phase " + std::to_string(phase), std::move(cs));
}

// Describes the refinement dialog with its two tabs. The tabs hold only the numbers of their
// pages; the pages themselves are separate dialogs that Orvex_Resources adds with loops over the
// same ranges.
gk::Dialog_Resource refinement_dialog() {
    Control patterns = c(Tab_Ref_Patterns, K::Tab);
    // Page numbers go in from pattern 1 upwards, so the position in the list is k - 1: pattern 1
    // sits at index 0. The phases below follow the same rule.
    for (int k = 1; k <= Max_Editor_Patterns; ++k) patterns.pages.push_back(Pattern_Page_Dialog(k));
    Control phases = c(Tab_Ref_Phases, K::Tab);
    for (int k = 1; k <= Max_Editor_Phases; ++k) phases.pages.push_back(Phase_Page_Dialog(k));
    return dialog(Dlg_Refinement, "Refinement Information",
                  {c(1043, K::Label, "Cycles of Refinement:"),
                   spinner(Spin_Ref_Cycles, 0, 100000),
                   c(Grp_Ref_Stop, K::Group_Box, "Stop Criterium of Covergence"),
                   c(1047, K::Label, "Forced Termination when  shifts <", Grp_Ref_Stop),
                   real(Fld_Ref_Shift_Limit, "(f5.2)", Grp_Ref_Stop),
                   c(1048, K::Label, " x  E.S.D.", Grp_Ref_Stop),
                   c(1014, K::Label, "Others:", Grp_Ref_Stop),
                   [] {
                       // The lambda is called on the spot, which lets the combo be finished inside
                       // the table and keep its place between the "Others:" label and the check
                       // box.
                       Control x =
                           combo(Cmb_Ref_Others,
                                 {"None", "Criterion of Convergence is NOT applied (Profile Matching Mode)",
                                  "Local Divergence (Increase Chi**2)"});
                       x.frame = Grp_Ref_Stop;
                       return x;
                   }(),
                   c(Chk_Ref_Bragg_Excluded, K::Check_Box,
                     "Bragg R-Factor excluding  reflections limiting excluded regions", Grp_Ref_Stop),
                   c(Grp_Ref_Relaxation, K::Group_Box, "Relaxation Factors for Shifts"),
                   c(1058, K::Label, "Atomic", Grp_Ref_Relaxation),
                   real(Fld_Ref_Atomic, "(f5.2)", Grp_Ref_Relaxation),
                   c(1057, K::Label, "Anisotropic", Grp_Ref_Relaxation),
                   real(Fld_Ref_Anisotropic, "(f5.2)", Grp_Ref_Relaxation),
                   c(1021, K::Label, "Profile", Grp_Ref_Relaxation),
                   real(Fld_Ref_Profile, "(f5.2)", Grp_Ref_Relaxation),
                   c(1056, K::Label, "Global", Grp_Ref_Relaxation),
                   real(Fld_Ref_Global, "(f5.2)", Grp_Ref_Relaxation),
                   c(Grp_Ref_Ordering, K::Group_Box, "Reflections ordering"),
                   radio(Rad_Ref_Order_First, "Only at the first cycle", 1, Grp_Ref_Ordering),
                   radio(Rad_Ref_Order_Each, "Each cycle", 1, Grp_Ref_Ordering),
                   patterns,
                   phases,
                   ok(),
                   cancel(),
                   help()});
}

// Field-pair grids: value columns of real cells, each followed by its refine check box.
std::vector<Control> pair_columns(const std::vector<std::string>& names, const char* format) {
    // The column order is what a reader of the grid relies on: value and check box alternate, in
    // the order of the names. An empty list of names gives no columns.
    std::vector<Control> cols;
    // Columns count from 1 in a single run over both kinds, so the name at index i gets value
    // column 2i + 1 and check box 2i + 2. For P0, Cp, Tau the values are columns 1, 3, 5 and their
    // check boxes 2, 4, 6. Adding a name at the end leaves the earlier numbers alone; inserting
    // one shifts all that follow.
    int n = 1;
    for (const auto& name : names) {
        // The value takes its number in a statement of its own, before the check box takes the
        // next one, so the odd and even numbering can't depend on evaluation order.
        Control v = real(n++, format);
        v.text = name;
        cols.push_back(v);
        cols.push_back(c(n++, K::Check_Box, "Ref"));
    }
    return cols;
}

} // namespace

// Collects every table into one value, built afresh on each call and returned to the caller, who
// owns it. Ordinary dialogs, tab pages and row templates all go into the same dialogs list and
// refer to each other by number alone. A number used in a tab or a grid therefore needs its own
// entry in that list, and nothing in this function checks that it has one.
gk::Resources Orvex_Resources() {
    gk::Resources r;
    r.menus = {main_menu()};
    r.toolbars = {toolbar()};
    // Texts are keyed by command number. Each of the 17 commands on the toolbar has an entry here,
    // so a new button should bring its text along. Menu commands without a button, such as
    // Cmd_About or Cmd_Exit, have none.
    r.strings = {{Cmd_Menu_Exit, "Exit of the Orvex program"},
                 {Cmd_New, "New Data"},
                 {Cmd_Open, "Open Data File"},
                 {Cmd_Save, "Save Data"},
                 {Cmd_Save_As, "Save Data as..."},
                 {Cmd_Run_Refinement, "Run Corvalin program"},
                 {Cmd_Import_Cif, "Load CIF file"},
                 {Cmd_Import_Shelx, "Load SHELX file"},
                 {Cmd_Manual, "Help"},
                 {Cmd_Print, "Print file"},
                 {Cmd_View_Pcr, "View PCR file"},
                 {Cmd_View_Out, "View Output file"},
                 {Cmd_Reload, "Reload Data"},
                 {Cmd_Tarvel, "Run Tarvel program"},
                 {Cmd_Modalist, "Run Modalist profram"},
                 {Cmd_Moment, "Run Moment program"},
                 {Cmd_Mistrale, "Mistrale Program"}};
    // This assignment replaces the whole list, so it has to stay ahead of the pushes below; moved
    // down, it would throw away what they had added.
    r.dialogs = {main_dialog(), general_dialog(), annealing_dialog(), refinement_dialog()};
    // These bounds must match the loops that fill the tabs in refinement_dialog. A shorter loop
    // here would leave a tab with page numbers that no dialog in this list carries.
    for (int k = 1; k <= Max_Editor_Patterns; ++k) r.dialogs.push_back(pattern_page(k));
    for (int k = 1; k <= Max_Editor_Phases; ++k) r.dialogs.push_back(phase_page(k));
    // The one column of the annealing grid: a row is a single switch, and its column number is 1.
    Control check = c(1, K::Check_Box, "Switch");
    // The limit of 50 goes with the spinner range in annealing_dialog; change the two together.
    r.dialogs.push_back(row_template(Row_Annealing_Switches, {check}, 50));
    // The micro-absorption grid is created with its one row in place, so this dialog needs no
    // count spinner.
    r.dialogs.push_back(
        dialog(Dlg_Micro_Absorption, "Microabsorption (X-Rays)",
               {c(Chk_Mabs_Active, K::Check_Box, "Active Microabsorption option"),
                grid(Grid_Mabs, Row_Micro_Absorption, 1), c(Button_Refine_All, K::Push_Button, "Refine All"),
                c(Button_Fix_All, K::Push_Button, "Fix All"), ok(), cancel(), help()}));
    // Three names give six columns, a value and a "Ref" box for each. The row limit of 1 equals
    // the single row the grid starts with.
    r.dialogs.push_back(row_template(Row_Micro_Absorption, pair_columns({"P0", "Cp", "Tau"}, "(f10.5)"), 1));
    // The range ends at 50 to agree with the row limit of Row_Prop_Vectors below. If only this
    // bound were raised, the user could ask for more rows than the template allows. The grid
    // itself starts empty, which fits the lower bound of 0.
    Control count = count_spinner(Spin_Kvec_Count, 0, 50);
    r.dialogs.push_back(
        dialog(Dlg_Prop_Vectors, "Propagation vectors",
               {c(Lbl_Kvec_Count, K::Label, "Number of propagation vectors:"), count,
                c(Chk_Kvec_Minus_K, K::Check_Box, "-k is added to the list"),
                grid(Grid_Kvec, Row_Prop_Vectors), c(Button_Refine_All, K::Push_Button, "Refine All"),
                c(Button_Fix_All, K::Push_Button, "Fix All"), ok(), cancel(), help()}));
    r.dialogs.push_back(row_template(Row_Prop_Vectors, pair_columns({"kx", "ky", "kz"}, "(f12.5)"), 50));
    // Two dialogs that differ only in number and caption. Both use the same grid number and the
    // same row template, so a change to the columns reaches both.
    for (int d : {Dlg_Profile_Params, Dlg_Integrated_Params}) {
        r.dialogs.push_back(
            dialog(d, d == Dlg_Profile_Params ? "Profile Parameters" : "Integrate Intensities",
                   {c(Lbl_Profile_Params, K::Label, "Provisional page: every profile slot the engine names"),
                    grid(Grid_Profile_Params, Row_Profile_Params), ok(), cancel(), help()}));
    }
    {
        // The template is added once, after the loop, because the two dialogs share it; inside the
        // loop its number would be in the list twice. Columns are numbered by hand here: 1 the
        // name, which is read-only, 2 the value and 3 the refine box. Only the value has a check
        // box, so pair_columns, which gives one to every name, doesn't fit.
        Control name = c(1, K::Read_Only, "Parameter");
        name.width = 44; // the cell rows carry their unit
        Control value = real(2, "(f12.5)");
        value.text = "Value";
        // The limit is far above those of the other grids in this function because a row here
        // stands for a single parameter slot, not for a whole vector or switch.
        r.dialogs.push_back(row_template(Row_Profile_Params, {name, value, c(3, K::Check_Box, "Ref")}, 1800));
    }
    // From here on the other resource tables receive the same r. They have to run after the
    // assignments to menus, toolbars, strings and dialogs above, which would overwrite anything
    // put there earlier.
    Add_Pattern_Phase_Resources(r);
    Add_Import_Resources(r);
    Add_Resolution_Resources(r);
    Add_Constraints_Resources(r);
    Add_Output_Resources(r);
    Add_Relations_Resources(r);
    Add_Phase_Page_Resources(r);
    // The only dialog in this function closed by OK alone, as it has nothing to cancel. Its labels
    // reuse numbers such as 1011 that main_dialog also has, which is fine because the two are
    // separate dialogs.
    r.dialogs.push_back(dialog(Dlg_About, "About...",
                               {c(Pic_About, K::Picture), c(Lbl_About_Version, K::Label, "Version"),
                                c(Lbl_About_Date, K::Label, "MMAA"), c(Grp_About, K::Group_Box, ""),
                                c(1011, K::Label, "Control-file editor of the Tessera suite", Grp_About),
                                c(1012, K::Label, "Built on the suite's refinement engine", Grp_About),
                                c(1013, K::Label, "and on its GUI layer", Grp_About),
                                c(1014, K::Label, "", Grp_About), ok()}));
    return r;
}

} // namespace orvex::window
