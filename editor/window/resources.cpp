// The editor's resources as tables: numbers, texts and orders of the menu, the toolbar, the string
// table and the dialogs; the layout is the layer's.
#include "orvex_window.hpp"

#include "orvex/refinement_form.hpp"
#include "dialogs.hpp"
#include "pattern_resources.hpp"
#include "phase_page_resources.hpp"
#include "resource_kit.hpp"

namespace orvex::window {

namespace {

using gk::Control;
using K = gk::Control_Kind;

using namespace kit;

gk::Menu_Item item(std::string text, int command) { return gk::make_menu_item(std::move(text), command); }
gk::Menu_Item popup(std::string text, std::vector<gk::Menu_Item> items) {
    return gk::make_popup(std::move(text), std::move(items));
}
gk::Menu_Item separator() { return gk::make_separator(); }
gk::Menu_Item keyed(std::string text, int command, std::string key) {
    gk::Menu_Item i = item(std::move(text), command);
    i.shortcut = std::move(key);
    return i;
}

gk::Menu_Resource main_menu() {
    gk::Menu_Resource m;
    m.number = 30001;
    m.items = {
        popup("&File", {item("&New", 40006), item("&Open ...", 40007), item("&Close", 40041), keyed("&Save", 40008, "Ctrl+S"),
                        item("Save &As...", 40009), item("&Reload", 40036), separator(), item("&Print", 40022),
                        separator(), keyed("E&xit", 40012, "Ctrl+Q")}),
        popup("&Editor", {item("Input Control File (.PCR)", 40023), item("Input Data File (.DAT)", 40029),
                          item("Instrument Resolution File (.IRF)", 40010), item("Numerical Profile File (.SHP)", 40011),
                          item("Intensity Correction File (.COR)", 40019), item("Microstructural File (.MIC)", 40030),
                          item("Unsaved Input File", 40037), separator(), item("General Output File (.OUT)", 40025),
                          item("Summary Information File (.SUM)", 40024), item("Background File (.BAC)", 40026),
                          item("Profile Output File (.SUB)", 40027), item("Reflections Output File (.HKL)", 40028),
                          item("Integrated Intensities File (.INT)", 40031), item("Symmetry Output File (.SYM)", 40032),
                          item("Atom List File (.ATM)", 40033), item("Distances/Angles/BVS File (.DIS)", 40034),
                          item("Fourier Input File (.INP)", 40035)}),
        popup("&Tools", {item("Tarvel", 40038), item("Modalist", 40039), item("Corvalin", 40013), item("Moment", 40040),
                         popup("User Defined", {item("Empty", 40043)}),
                         popup("Conversions", {item("CIF -> PCR", 40015), item("INS -> PCR", 40017)})}),
        popup("Templates", {item("Simple Calculations ...", 40018), item("Instrumental Resolution File", 40045)}),
        popup("&Help", {item("Manual", 40020), item("About...", 40021)}),
        item("E&xit", 40005),
    };
    return m;
}

gk::Toolbar_Resource toolbar() {
    gk::Toolbar_Resource t;
    t.number = 30102;
    for (int cmd : {40006, 40036, 40007, 40008, 40009, 0, 40023, 40025, 40022, 0, 40013, 40039, 40040, 40102, 40038, 0,
                    40015, 40017, 0, 40020, 0, 40005})
        t.buttons.push_back({cmd, {}});
    return t;
}

gk::Dialog_Resource main_dialog() {
    Control picture = c(1287, K::Picture);
    return dialog(181, "",
                  {picture,
                   c(1015, K::Group_Box, "Information"),
                   c(1002, K::Default_Button, "General"),
                   c(1010, K::Label, "Title, type of job: Rietveld, Integrated Intensities,  Simulated Annealing, ...", 1015),
                   c(1004, K::Push_Button, "Patterns"),
                   c(1011, K::Label, "Type of Patterns, profile, background, diffraction geometry, user-given scattering factors ...", 1015),
                   c(1005, K::Push_Button, "Phases"),
                   c(1012, K::Label, "Phase name, type of calculations (JBT),  ATZ, contribution to patterns, symmetry, ...", 1015),
                   c(1030, K::Push_Button, "Refinement"),
                   c(1013, K::Label, "Number of cycles, relaxation factors, access to patterns and phases (atoms and profile) parameters", 1015),
                   c(1457, K::Push_Button, "Constraints"),
                   c(1021, K::Label, "Constraints definitions, adding, deleting, modifying...", 1015),
                   c(1006, K::Push_Button, "Box/Restraints"),
                   c(1014, K::Label, "Fixing range of parameters, distances, angles, magnetic moments and linear restraints", 1015),
                   c(1008, K::Push_Button, "Output"),
                   c(1056, K::Label, "Output options for patterns and phases:  Reflection lists, Fourier, distances, BVS...", 1015),
                   c(1389, K::Label, "")});
}

gk::Dialog_Resource general_dialog() {
    Control title = c(1023, K::Edit, {}, 1017);
    title.width = 80;
    return dialog(103, "General Information",
                  {c(1017, K::Group_Box, "Title"), title, c(1079, K::Group_Box, "Calculations"),
                   radio(1001, "Refinement/Calculation of a Powder Diffraction Profile", 1, 1079),
                   radio(1002, "Refinement on Single Crystal Data / Integrated Intensity Data", 1, 1079),
                   radio(1003, "Simulated Annealing Optimization (Integrated Intensities)", 1, 1079),
                   c(1040, K::Push_Button, "S.A. Options"),
                   c(1038, K::Check_Box, "Optimize calculations according to the particular options used in this Job"),
                   ok(), cancel(), help()});
}

gk::Dialog_Resource annealing_dialog() {
    return dialog(146, "Simulated Annealing Options",
                  {c(1050, K::Group_Box, "General Conditions for Simulated Annealing"),
                   c(1032, K::Label, "Algorithm:", 1050),
                   combo(1220, {"Conventional Algorithm with Fixed Steps",
                                "Corana Algorithm using the whole interval as initial step (Adaptative Steps)",
                                "Corana Algorithm using the interval given by the user as initial step (Adaptative Steps)"}),
                   c(1034, K::Label, "Initial Configuration:", 1050),
                   combo(1223, {"Initial configuration is given by user", "Random configuration"}),
                   c(1035, K::Label, "Starting Temperature:", 1050), real(1221, "(f8.3)", 1050),
                   c(1036, K::Label, "Cooling rate:", 1050), real(1285, "(f8.3)", 1050),
                   c(1037, K::Label, "Max. number of tested Temperatures:", 1050), spinner(1224, 0, 10000, 1050),
                   c(1009, K::Label, "Percentage of accepted configurations for convergence:", 1050), real(1225, "(f8.3)", 1050),
                   c(1039, K::Label, "Number of Montecarlo cycles per Temperature: (>10-20 times the number of free parameters)", 1050),
                   spinner(1226, 0, 10000, 1050),
                   c(1041, K::Label, "Number of Montecarlo cycles excluded from average calculations:", 1050),
                   spinner(1227, 0, 1000, 1050),
                   c(1042, K::Label, "Number of select best solutions (lower R-factor):", 1050), spinner(1217, 1, 1000, 1050),
                   c(1043, K::Label, "Number of reflections to be used in the current run:", 1050), spinner(1218, 0, 10000, 1050),
                   c(1219, K::Check_Box, "Scale factor calculated automatically", 1050),
                   c(1228, K::Check_Box, "Allow interchange of atoms in S.A. Algorithm each", 1050),
                   spinner(1229, 0, 10000, 1050), c(1027, K::Label, "Montecarlo cycles", 1050),
                   c(1044, K::Label, "Seed for Random number Generator (Optional):", 1050), spinner(1029, 0, 1000000, 1050),
                   c(1015, K::Group_Box, "Magnetic Structures"),
                   c(1033, K::Label, "(Useful only when basis functions of Irreducible representations are used)", 1015),
                   c(1045, K::Label, "Number of coefficients to be switched between real or pure imaginary:", 1015),
                   spinner(1230, 0, 50, 1015), grid(1231, 1146), ok(), cancel(), help()});
}

gk::Dialog_Resource row_template(int number, std::vector<Control> columns, int row_limit = 0) {
    gk::Dialog_Resource d = dialog(number, "", std::move(columns));
    d.row_limit = row_limit;
    return d;
}

gk::Dialog_Resource pattern_page(int pattern) {
    return dialog(Pattern_Page_Dialog(pattern), "Pattern " + std::to_string(pattern),
                  {c(1015, K::Group_Box, "Refinement weighting model"), radio(1209, "Least Squares", 1, 1015),
                   radio(1210, "Maximum Likelihood", 1, 1015), radio(1211, "Unit Weights", 1, 1015),
                   c(1010, K::Label, "Reduction factor of number of data points:"), spinner(1094, 0, 1000),
                   c(1125, K::Push_Button, "Background"), c(1127, K::Push_Button, "Instrumental"),
                   c(1126, K::Push_Button, "Micro-Absorption")});
}

gk::Dialog_Resource phase_page(int phase) {
    std::vector<Control> cs = {c(1034, K::Push_Button, "Atoms"), c(1273, K::Push_Button, "Prop. Vectors"),
                               c(1015, K::Group_Box, "Patterns")};
    for (int k = 1; k <= Max_Editor_Patterns; ++k) cs.push_back(radio(1189 + k, std::to_string(k), 1, 1015));
    for (auto x : {c(1271, K::Push_Button, "Profile"), c(1346, K::Push_Button, "Micro-Structure"),
                   c(1383, K::Push_Button, "HKL Shifts"), c(1396, K::Push_Button, "Further Parameters")})
        cs.push_back(x);
    return dialog(Phase_Page_Dialog(phase), "Phase " + std::to_string(phase), std::move(cs));
}

gk::Dialog_Resource refinement_dialog() {
    Control patterns = c(1051, K::Tab);
    for (int k = 1; k <= Max_Editor_Patterns; ++k) patterns.pages.push_back(Pattern_Page_Dialog(k));
    Control phases = c(1093, K::Tab);
    for (int k = 1; k <= Max_Editor_Phases; ++k) phases.pages.push_back(Phase_Page_Dialog(k));
    return dialog(104, "Refinement Information",
                  {c(1043, K::Label, "Cycles of Refinement:"), spinner(1045, 0, 100000),
                   c(1015, K::Group_Box, "Stop Criterium of Covergence"),
                   c(1047, K::Label, "Forced Termination when  shifts <", 1015), real(1049, "(f5.2)", 1015),
                   c(1048, K::Label, " x  E.S.D.", 1015), c(1014, K::Label, "Others:", 1015),
                   [] {
                       Control x = combo(1041, {"None", "Criterion of Convergence is NOT applied (Profile Matching Mode)",
                                                "Local Divergence (Increase Chi**2)"});
                       x.frame = 1015;
                       return x;
                   }(),
                   c(1059, K::Check_Box, "Bragg R-Factor excluding  reflections limiting excluded regions", 1015),
                   c(1050, K::Group_Box, "Relaxation Factors for Shifts"), c(1058, K::Label, "Atomic", 1050),
                   real(1052, "(f5.2)", 1050), c(1057, K::Label, "Anisotropic", 1050), real(1054, "(f5.2)", 1050),
                   c(1021, K::Label, "Profile", 1050), real(1053, "(f5.2)", 1050), c(1056, K::Label, "Global", 1050),
                   real(1055, "(f5.2)", 1050), c(1017, K::Group_Box, "Reflections ordering"),
                   radio(1212, "Only at the first cycle", 1, 1017), radio(1213, "Each cycle", 1, 1017), patterns, phases,
                   ok(), cancel(), help()});
}

// Field-pair grids: value columns of real cells, each followed by its refine check box.
std::vector<Control> pair_columns(const std::vector<std::string>& names, const char* format) {
    std::vector<Control> cols;
    int n = 1;
    for (const auto& name : names) {
        Control v = real(n++, format);
        v.text = name;
        cols.push_back(v);
        cols.push_back(c(n++, K::Check_Box, "Ref"));
    }
    return cols;
}

} // namespace

gk::Resources Orvex_Resources() {
    gk::Resources r;
    r.menus = {main_menu()};
    r.toolbars = {toolbar()};
    r.strings = {{40005, "Exit of the Orvex program"}, {40006, "New Data"},           {40007, "Open Data File"},
                 {40008, "Save Data"},                 {40009, "Save Data as..."},    {40013, "Run Corvalin program"},
                 {40015, "Load CIF file"},             {40017, "Load SHELX file"},    {40020, "Help"},
                 {40022, "Print file"},                {40023, "View PCR file"},      {40025, "View Output file"},
                 {40036, "Reload Data"},               {40038, "Run Tarvel program"}, {40039, "Run Modalist profram"},
                 {40040, "Run Moment program"},        {40102, "Mistrale Program"}};
    r.dialogs = {main_dialog(), general_dialog(), annealing_dialog(), refinement_dialog()};
    for (int k = 1; k <= Max_Editor_Patterns; ++k) r.dialogs.push_back(pattern_page(k));
    for (int k = 1; k <= Max_Editor_Phases; ++k) r.dialogs.push_back(phase_page(k));
    Control check = c(1, K::Check_Box, "Switch");
    r.dialogs.push_back(row_template(1146, {check}, 50));
    r.dialogs.push_back(dialog(132, "Microabsorption (X-Rays)",
                               {c(1344, K::Check_Box, "Active Microabsorption option"), grid(1103, 1132, 1),
                                c(1342, K::Push_Button, "Refine All"), c(1343, K::Push_Button, "Fix All"), ok(), cancel(),
                                help()}));
    r.dialogs.push_back(row_template(1132, pair_columns({"P0", "Cp", "Tau"}, "(f10.5)"), 1));
    Control count = spinner(1347, 0, 50);
    r.dialogs.push_back(dialog(170, "Propagation vectors",
                               {c(1350, K::Label, "Number of propagation vectors:"), count,
                                c(1348, K::Check_Box, "-k is added to the list"), grid(1349, 1170),
                                c(1342, K::Push_Button, "Refine All"), c(1343, K::Push_Button, "Fix All"), ok(), cancel(),
                                help()}));
    r.dialogs.push_back(row_template(1170, pair_columns({"kx", "ky", "kz"}, "(f12.5)"), 50));
    for (int d : {200, 194}) {
        r.dialogs.push_back(dialog(d, d == 200 ? "Profile Parameters" : "Integrate Intensities",
                                   {c(1001, K::Label, "Provisional page: every profile slot the engine names"),
                                    grid(1201, 1200), ok(), cancel(), help()}));
    }
    {
        Control name = c(1, K::Read_Only, "Parameter");
        name.width = 20;
        Control value = real(2, "(f12.5)");
        value.text = "Value";
        r.dialogs.push_back(row_template(1200, {name, value, c(3, K::Check_Box, "Ref")}, 1800));
    }
    Add_Pattern_Phase_Resources(r);
    Add_Import_Resources(r);
    Add_Resolution_Resources(r);
    Add_Constraints_Resources(r);
    Add_Output_Resources(r);
    Add_Relations_Resources(r);
    Add_Phase_Page_Resources(r);
    r.dialogs.push_back(dialog(102, "About...",
                               {c(1289, K::Picture), c(1351, K::Label, "Version"), c(1312, K::Label, "MMAA"),
                                c(1015, K::Group_Box, ""), c(1011, K::Label, "Control-file editor of the Tessera suite", 1015),
                                c(1012, K::Label, "Built on the suite's refinement engine", 1015),
                                c(1013, K::Label, "and on its GUI layer", 1015), c(1014, K::Label, "", 1015), ok()}));
    return r;
}

} // namespace orvex::window
