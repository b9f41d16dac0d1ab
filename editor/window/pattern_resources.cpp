// Resource tables of the patterns and phases dialogs, their sub-dialogs, and the instrumental and
// background pages of a pattern.
#include "pattern_resources.hpp"
#include "resource_kit.hpp"

#include "orvex/pattern_forms.hpp"
#include "orvex/atoms_form.hpp"
#include "orvex/pattern_pages.hpp"
#include "orvex/symmetry_form.hpp"
#include "orvex/phase_forms.hpp"

namespace orvex::window {

namespace {

using gk::Control;
using K = gk::Control_Kind;

using namespace kit;

Control edit(int number, int width, int frame = 0) {
    Control x = c(number, K::Edit, {}, frame);
    x.width = width;
    return x;
}
template <std::size_t N> std::vector<std::string> texts(const std::array<const char*, N>& a) {
    return {a.begin(), a.end()};
}

Control at(Control x, int row, int column) {
    x.row = row;
    x.column = column;
    return x;
}

// The six navigation buttons on one line in a frame of their own, each caption under its button.
void navigation(std::vector<Control>& cs, const char* what, int caption_base = 0) {
    const std::string w = what;
    constexpr int frame = 1990;
    cs.push_back(c(frame, K::Group_Box, {}, 1050));
    const std::pair<int, const char*> buttons[] = {{1136, "First "}, {1137, "Previous "}, {1138, "Add "},
                                                   {1139, "Delete "}, {1140, "Next "}, {1141, "Last "}};
    const std::pair<int, const char*> captions[] = {{1057, "Initial"}, {1021, "Previous"}, {1012, "Add"},
                                                    {1013, "Del"},     {1014, "Next"},     {1056, "Last"}};
    for (int k = 0; k < 6; ++k) {
        cs.push_back(at(c(buttons[k].first, K::Push_Button, buttons[k].second + w, frame), 0, k));
        const int number = caption_base != 0 ? caption_base + k : captions[k].first;
        cs.push_back(at(c(number, K::Label, captions[k].second, frame), 1, k));
    }
}

gk::Dialog_Resource patterns_dialog() {
    std::vector<Control> cs = {c(1050, K::Group_Box, "Information"), c(1035, K::Label, "Pattern:", 1050),
                               c(1011, K::Label, "Weight:", 1050), real(1132, "(f6.4)", 1050)};
    navigation(cs, "Pattern");
    // The pattern's own dialogs on a line of their own, above OK, Cancel and Help.
    cs.push_back(c(1991, K::Group_Box, "Pattern settings"));
    int column = 0;
    for (auto x : {c(1022, K::Push_Button, "Data file/Peak shape", 1991), c(1133, K::Push_Button, "Background Type", 1991),
                   c(1134, K::Push_Button, "Excluded Regions", 1991), c(1039, K::Push_Button, "Geometry/IRF", 1991),
                   c(1129, K::Push_Button, "User Scatt. Factors", 1991)})
        cs.push_back(at(x, 0, column++));
    for (auto x : {ok(), cancel(), help()}) cs.push_back(x);
    return dialog(107, "Patterns Information", std::move(cs));
}

std::vector<gk::Dialog_Resource> profile_data_dialogs() {
    Control tabs = c(1441, K::Tab);
    tabs.pages = {304, 303, 109};
    std::vector<Control> file = {c(1057, K::Label, "Data File:"), edit(1099, 80), c(1105, K::Push_Button, "Browse..."),
                                 c(1128, K::Group_Box, "Format")};
    const char* format_texts[] = {"RK1/RK3 (Old Format)",
                                  "RK1/RK3/RM1/RM3",
                                  "RK2 (Old Format)",
                                  "RK2/RL3",
                                  "RK5/RL3L",
                                  "DMC/HRPD (P.S.I.)",
                                  "Free Format (2thetaI, step, 2ThetaF)",
                                  "Two Axis Instrument, RM2",
                                  "GSAS Format",
                                  "Socabim Software",
                                  "Synchroton (Brookhaven)",
                                  "Synchroton (DBWS Software)",
                                  "Variable Time X-ray Data",
                                  "X,Y,SIGMA (XYDATA)",
                                  "X'Celerator (PANalytical)",
                                  "ISIS multi-bank normalized"};
    for (std::size_t k = 0; k < Format_Buttons.size(); ++k) {
        Control r = radio(Format_Buttons[k].button, format_texts[k], 1, 1128);
        r.checked = Format_Buttons[k].button == 1145;
        file.push_back(r);
    }
    std::vector<Control> radiation = {c(1079, K::Group_Box, "Simulation / Refinement Data")};
    const char* radiation_texts[] = {"X-Ray",
                                     "Neutron - CW (Nuclear and Magnetic)",
                                     "Neutron - T.O.F (Nuclear and Magnetic)",
                                     "Pattern Calculation (X-Ray)",
                                     "Pattern Calculation (Neutron - CW)",
                                     "Pattern Calculation (Neutron - T.O.F.)"};
    for (std::size_t k = 0; k < Radiation_Buttons.size(); ++k)
        radiation.push_back(radio(Radiation_Buttons[k].button, radiation_texts[k], 1, 1079));
    for (auto x : {c(1015, K::Group_Box, "Wavelength"), combo(1207, texts(Anode_Options), 1015),
                   real(1159, "(f9.6)", 1015, "Lambda1"), real(1160, "(f9.6)", 1015, "Lambda2"),
                   real(1161, "(f8.4)", 1015, "Ratio")})
        radiation.push_back(x);
    std::vector<Control> shape = {c(1097, K::Group_Box, "Peak Shape"), combo(1107, texts(Peak_Shape_Texts), 1097),
                                  radio(1286, "Codefil.SHP", 2, 1097), radio(1288, "Global.SHP", 2, 1097),
                                  c(1087, K::Group_Box, "Scattering Variable"),
                                  radio(1162, "2Theta", 3, 1087), radio(1163, "T.O.F. (microseconds)", 3, 1087),
                                  radio(1164, "Energy (keV)", 3, 1087), c(1128, K::Group_Box, "Range"),
                                  c(1098, K::Label, "Theta_min:", 1128), real(1165, "(f11.4)", 1128),
                                  c(1130, K::Label, "Theta_max:", 1128), real(1166, "(f11.4)", 1128),
                                  c(1024, K::Label, "Step:", 1128), real(1167, "(f11.4)", 1128),
                                  c(1033, K::Label, "Range of calculation of a single reflection in units of FWHM:"),
                                  real(1168, "(f8.4)"),
                                  c(1044, K::Label, "Incident beam angle at sample surface (\u00BA):"),
                                  real(1169, "(f8.3)")};
    return {dialog(300, "Profile Data Information", {tabs, ok(), cancel(), help()}),
            dialog(304, "Data File / Format", std::move(file)),
            dialog(303, "Refinement / Simulation", std::move(radiation)),
            dialog(109, "Pattern Calculation/Peak Shape", std::move(shape))};
}

gk::Dialog_Resource background_mode_dialog() {
    std::vector<Control> cs = {c(1015, K::Group_Box, "Background Mode")};
    for (std::size_t k = 0; k < Background_Mode_Buttons.size(); ++k) {
        Control r = radio(Background_Mode_Buttons[k], Background_Mode_Texts[k], 1, 1015);
        r.checked = k == 0;
        cs.push_back(r);
    }
    Control window = real(1112, "(f10.2)");
    window.rmin = 0.0;
    window.rmax = 100000.0;
    for (auto x : {c(1014, K::Label, "Origin of the polynomial:"), real(1180, "(f10.3)"),
                   c(1013, K::Label, "Number of points taken for Fourier Filter:"), window, edit(1178, 60),
                   c(1105, K::Push_Button, "Browse..."), ok(), cancel(), help()})
        cs.push_back(x);
    return dialog(118, "Background Information", std::move(cs));
}

std::vector<gk::Dialog_Resource> excluded_regions_dialogs() {
    return {dialog(119, "Pattern_Exclude Regions",
                   {c(1007, K::Label, "Number of excluded Regions:"), spinner(1181, 0, Max_Excluded_Regions),
                    grid(1182, 2182), ok(), cancel(), help()}),
            dialog(2182, "", {real(1, "(f12.2)", 0, "Low bound"), real(2, "(f12.2)", 0, "High bound")},
                   Max_Excluded_Regions)};
}

gk::Dialog_Resource phases_dialog() {
    std::vector<Control> cs = {c(1050, K::Group_Box, "General Information on Phases")};
    // The phases dialog's own labels take 1012 and 1013: its captions are numbered apart.
    navigation(cs, "Phase", 1061);
    Control atz = real(1268, "(f8.2)", 1050);
    atz.rmin = 0.0;
    atz.rmax = 1.0e15;
    Control automatic = radio(1205, "Calculated automatically", 1, 1050);
    automatic.checked = true;
    for (auto x : {c(1298, K::Label, "Name of Phase :", 1050), edit(1239, 80, 1050), c(1013, K::Label, "Calculation:", 1050),
                   combo(1270, texts(Calculation_Texts), 1050),
                   c(1010, K::Label, "Coefficient to calculate the weight percentage of the Phase:", 1050), atz,
                   automatic, radio(1206, "Provided by user", 1, 1050),
                   // each button beside what it opens
                   at(c(1232, K::Push_Button, "Symmetry"), 1, 0),
                   at(c(1012, K::Label, "Space Group symbol/number, symmetry operators, basis functions, etc"), 1, 1),
                   at(c(1283, K::Push_Button, "Contribution to Patterns"), 2, 0),
                   at(c(1011, K::Label, "Contribution to patterns, preferred orientation direction, reflection list, ..."), 2, 1),
                   ok(), cancel(), help()})
        cs.push_back(x);
    return dialog(101, "Phases Information", std::move(cs));
}

std::vector<gk::Dialog_Resource> contribution_dialogs() {
    Control tabs = c(1170, K::Tab);
    for (int p = 1; p <= 7; ++p) tabs.pages.push_back(215 + p);
    std::vector<gk::Dialog_Resource> out = {
        dialog(168, "Pattern Contribution Information", {tabs, ok(), cancel(), help()})};
    const char* jtyp_texts[] = {"X-Ray",
                                "Neutron (Constant Wavelength)",
                                "Neutron (T.O.F)",
                                "Pattern Calculation (X-Ray)",
                                "Pattern Calculation (Neutron - Constant Wavelength)",
                                "Pattern Calculation (Neutron - T.O.F.)"};
    for (int p = 1; p <= 7; ++p) {
        std::vector<Control> cs = {c(1300, K::Check_Box, "Current Phase contributes to the pattern")};
        for (int k = 0; k < 6; ++k) {
            Control r = radio(1301 + k, jtyp_texts[k], 1);
            r.checked = k == 0;
            cs.push_back(r);
        }
        Control codefil = radio(1286, "Codefil.shp", 2);
        codefil.checked = true;
        for (auto x : {c(1097, K::Group_Box, "Peak Shape"), combo(1307, texts(Contribution_Peak_Texts), 1097), codefil,
                       radio(1288, "Global.shp", 2), c(1316, K::Label, "Reflection list:"),
                       combo(1308, texts(Reflection_List_Texts)),
                       c(1568, K::Check_Box,
                         "Use special control of parameters for peak overlap, rejected reflections for current phase"),
                       c(1310, K::Label, "Brindley coefficient:"), real(1309, "(f7.3)"),
                       c(1311, K::Label, "Global weight of the integrated intensity data vs profile data:"),
                       real(1313, "(f7.3)"),
                       c(1317, K::Label, "Factor for excluding reflections [  I < Factor * Sigma(I) ]:"),
                       real(1314, "(f7.3)"),
                       c(1318, K::Label, "Weights are divided by reduced Chi**2 of precedent cycle:"),
                       real(1315, "(f7.3)")})
            cs.push_back(x);
        out.push_back(dialog(215 + p, "Pattern " + std::to_string(p), std::move(cs)));
    }
    return out;
}

// Field-pair columns: a real value cell followed by its refine check box.
std::vector<Control> pairs(const std::vector<std::string>& names, const char* format) {
    std::vector<Control> cols;
    int n = 1;
    for (const auto& name : names) {
        cols.push_back(real(n++, format, 0, name));
        cols.push_back(c(n++, K::Check_Box, "Ref"));
    }
    return cols;
}

std::vector<gk::Dialog_Resource> instrument_dialogs() {
    return {dialog(131, "Intrumental Parameters",
                   {c(1345, K::Group_Box, "2Theta/T.O.F. / Energy"), grid(1415, 2415, 1),
                    c(1050, K::Group_Box, Thermal_Tof_Text), grid(1416, 2416, 1),
                    c(1342, K::Push_Button, "Refine All"), c(1343, K::Push_Button, "Fix All"), ok(), cancel(), help()}),
            dialog(2415, "", pairs({"Zero", "Displacement", "Transparency", "Wavelength"}, "(f11.6)"), 1),
            dialog(2416, "",
                   pairs({"Zero-thermal", "Dtt1-thermal", "Dtt2-thermal", "Centre Crossover", "Width Crossover"},
                         "(f14.6)"),
                   1)};
}

std::vector<gk::Dialog_Resource> background_dialogs() {
    Control x = real(1, "(f12.3)", 0, "2Theta");
    Control y = real(2, "(f12.3)", 0, "Counts");
    return {dialog(127, "Background Points",
                   {c(1015, K::Group_Box, "Interpolation Method"), radio(1198, "Linear Interpolation", 1, 1015),
                    radio(1199, "Cubic Splines Interpolation", 1, 1015), c(1017, K::Group_Box, "Information"),
                    c(1007, K::Label, "Number of Points:", 1017), spinner(1200, 2, 1000, 1017), grid(1201, 2201),
                    c(1342, K::Push_Button, "Refine All"), c(1343, K::Push_Button, "Fix All"),
                    c(1506, K::Push_Button, "Import from Background File"), ok(), cancel(), help()}),
            dialog(2201, "", {x, y, c(3, K::Check_Box, "Ref")}, 1000),
            dialog(128, "Background Definition Parameters",
                   {c(1202, K::Group_Box, "Debye Polynomial"), grid(1106, 2042, 1), grid(1197, 2042, 1),
                    c(1203, K::Group_Box, "Background Polynomial"), grid(1042, 2042, 1),
                    c(1342, K::Push_Button, "Refine All"), c(1343, K::Push_Button, "Fix All"), ok(), cancel(), help()}),
            dialog(2042, "", pairs({"a_0", "a_1", "a_2", "a_3", "a_4", "a_5"}, "(g12.5)"), 4)};
}


std::vector<gk::Dialog_Resource> geometry_dialogs() {
    Control tabs = c(1487, K::Tab, {}, 1015);
    tabs.pages = {121, 301};
    std::vector<Control> irf = {c(1017, K::Group_Box, "Instrumental Resolution Function")};
    const char* res_texts[] = {"None", "Resolution function 1", "Resolution function 2", "Resolution function 3",
                               "Resolution function 4", "Tabulated resolution function",
                               "T.O.F. p-Voigt * B-to-b exponentials (or * Ikeda-Carpenter)",
                               "T.O.F. p-Voigt * B-to-b exponentials (TOF vs d-spacing)"};
    for (std::size_t k = 0; k < Resolution_Buttons.size(); ++k) {
        Control r = radio(Resolution_Buttons[k].button, res_texts[k], 1, 1017);
        r.checked = k == 0;
        irf.push_back(r);
    }
    for (auto x : {c(1014, K::Label, "Name of IRF file:", 1017), edit(1185, 80, 1017),
                   c(1105, K::Push_Button, "Browse...", 1017)})
        irf.push_back(x);
    std::vector<Control> corr = {c(1079, K::Group_Box, "External Correction of Integrated/Profile Intensities"),
                                 radio(1291, "None", 1, 1079), radio(1292, "Linear Interpolation", 1, 1079),
                                 radio(1293, "Empirical Function", 1, 1079), c(1017, K::Group_Box, "Preferred Orientation"),
                                 radio(1110, "Rietveld-Toraya (Exponential Function)", 2, 1017),
                                 radio(1187, "Modified March's Function", 2, 1017),
                                 radio(1188, "March-Dollase Multiaxial Function", 2, 1017),
                                 radio(1189, "March-Dollase Numeric Multiaxial Function", 2, 1017),
                                 c(1025, K::Group_Box, "Others"),
                                 c(1013, K::Label, "Correction for iluminated area exceeding the Sample surface:", 1025),
                                 real(1183, "(f8.3)", 1025),
                                 c(1184, K::Label, "Fraction of mosaic-crystal (transmission):", 1025),
                                 real(1095, "(f9.4)", 1025),
                                 c(1011, K::Label, "Monochromator Polarization Correction (cos^2ThetaMon):", 1025),
                                 real(1096, "(f8.4)", 1025),
                                 c(1012, K::Label, "Absorption Correction Coefficient (muR):", 1025), real(1036, "(f8.4)", 1025),
                                 c(1056, K::Label, "Peaks below this 2Theta limit are corrected for asymmetry:", 1025),
                                 real(1037, "(f8.2)", 1025), c(1050, K::Group_Box, "Absorption correction (T.O.F.)"),
                                 combo(1109, {"None", "Flat plate perpendicular to the incident beam",
                                              "Cylindrical sample", "Exponential correction",
                                              "Cylindrical sample (second correction)"},
                                       1050)};
    return {dialog(302, "Pattern Diffraction Geometry Information",
                   {c(1015, K::Group_Box, "Diffraction Geometry"), combo(1114, texts(Geometry_Texts), 1015), tabs, ok(),
                    cancel(), help()}),
            dialog(121, "IRF", std::move(irf)), dialog(301, "Corrections", std::move(corr))};
}

std::vector<gk::Dialog_Resource> symmetry_dialogs() {
    Control tabs = c(1216, K::Tab);
    tabs.pages = {145, 149, 150};
    Control symbol = edit(1233, 20);
    Control number = c(1, K::Integer, "No");
    Control text = edit(2, 50);
    text.text = "Operator";
    Control number2 = c(4, K::Integer, "No");
    Control text2 = edit(5, 50);
    text2.text = "Operator";
    Control mtext = edit(2, 60);
    mtext.text = "Matrix";
    Control btext = edit(2, 120);
    btext.text = "Basis function";
    Control choice = c(2, K::Option_List, "Real/Imaginary");
    choice.items = {"Real", "Imaginary"};
    return {dialog(148, "Symmetry Information",
                   {c(1007, K::Label, "Spacegroup:"), symbol, c(1012, K::Label, "Symmetry Operators:"),
                    combo(1236, texts(Operator_Modes)), c(1246, K::Push_Button, "Symm.Op. Automatic"), tabs, ok(), cancel(),
                    help()}),
            dialog(145, "Symmetry operators",
                   {c(1010, K::Label, "Number of Symmetry Operators:"), spinner(1234, 0, 384),
                    c(1238, K::Check_Box, "Centrosymmetric Case"), c(1011, K::Label, "Laue Class:"),
                    combo(1235, texts(Laue_Entries)), grid(1237, 2237),
                    c(1248, K::Check_Box, "Time Reversal for Inversion operator"),
                    c(1057, K::Label, "TR=Time reversal associated to symmetry operator")}),
            dialog(2237, "", {number, text, c(3, K::Check_Box, "TR"), number2, text2, c(6, K::Check_Box, "TR")}, 192),
            dialog(149, "Magnetic/Displacement Operators",
                   {c(1013, K::Label, "Number of Magnetic Rotation Matrices for each symmetry operator:"),
                    spinner(1240, 0, 48), grid(1241, 2241),
                    c(1014, K::Label, "Number of Atomic Displacement rotation matrices for each symmetry operator:"),
                    spinner(1249, 0, 48), grid(1242, 2241)}),
            dialog(2241, "", {c(1, K::Integer, "Op"), mtext, real(3, "(f8.3)", 0, "Phase")}, refine::Max_Symm_Text),
            dialog(150, "Irreducible representations",
                   {c(1056, K::Label, "Number of Irreducible Representations:"), spinner(1250, 0, 48),
                    c(1252, K::Check_Box, "Complex basis functions"), grid(1243, 2243),
                    c(1021, K::Label, "Number of Atomic basis functions:"), spinner(1251, 0, 9), grid(1244, 2244)}),
            dialog(2243, "", {c(1, K::Integer, "Op"), btext}, refine::Max_Symm_Text),
            dialog(2244, "", {c(1, K::Integer, "Coefficient"), choice}, 9)};
}

// The special form-factor grid: three rows per SASH atom.
std::vector<Control> sash_columns() {
    Control kind = c(1, K::Option_List, "SASH-Type");
    kind.items = {"Spherical", "Cubic"};
    std::vector<Control> cols = {kind, c(2, K::Read_Only, "Matrix")};
    for (int j = 1; j <= 3; ++j) cols.push_back(real(2 + j, "(f8.4)", 0, "j=" + std::to_string(j)));
    cols.push_back(c(6, K::Integer, "N. Coeff."));
    cols.push_back(c(7, K::Read_Only, "Indices"));
    for (int k = 1; k <= 12; ++k) {
        Control x = c(7 + k, K::Integer, "#" + std::to_string(k));
        x.imin = -100;
        x.imax = 100;
        cols.push_back(x);
    }
    cols[5].imin = 0;
    cols[5].imax = 12;
    return cols;
}

std::vector<gk::Dialog_Resource> atoms_dialogs() {
    Control label = edit(1, 6);
    label.text = "Label";
    Control typ = edit(2, 4);
    typ.text = "Ntyp";
    std::vector<Control> cols = {label, typ};
    for (auto& x : pairs({"X", "Y", "Z", "B", "Occ"}, "(f10.5)")) {
        x.number += 2;
        cols.push_back(x);
    }
    Control kind = c(13, K::Option_List, "Therm. Fact.");
    kind.items = texts(Thermal_Options);
    Control species = c(14, K::Integer, "Species");
    species.imin = 0;
    species.imax = 20;
    cols.push_back(kind);
    cols.push_back(species);
    std::vector<std::string> lower;
    for (const char* n : {"B11/F1", "B22/F2", "B33/F3", "B12/F4", "B13/F5", "B23/F6"}) lower.push_back(n);
    for (int k = 7; k <= 14; ++k) lower.push_back("F" + std::to_string(k));
    return {dialog(174, "Atoms Information",
                   {c(1007, K::Label, "Number of Atoms:"), spinner(1356, 0, 500), c(1015, K::Group_Box, "List of Atoms"),
                    grid(1353, 2353), c(1017, K::Group_Box, "Anisotropic Thermal Factors / Form Factors"),
                    grid(1354, 2354), c(1019, K::Group_Box, "Special Form Factors"), grid(1355, 2355),
                    c(1343, K::Push_Button, "Fix All"), c(1269, K::Push_Button, "Refine Positions"),
                    c(1509, K::Push_Button, "Refine B_iso"), c(1510, K::Push_Button, "Refine B_aniso"), ok(), cancel(),
                    help()}),
            dialog(2353, "", std::move(cols), 500), dialog(2354, "", pairs(lower, "(f10.5)"), 500),
            dialog(2355, "", sash_columns(), 60)};
}

std::vector<gk::Dialog_Resource> scattering_dialogs() {
    std::vector<Control> typed;
    const char* names[] = {"Symbol", "Df' / b", "Df\"", "A1 / A", "B1 / a", "A2 / B",
                           "B2 / b", "A3 / C", "B3 / c", "A4 / D", "B4", "C"};
    for (int k = 0; k < 12; ++k) {
        Control x = edit(k + 1, k == 0 ? 4 : 12);
        x.text = names[k];
        typed.push_back(x);
    }
    std::vector<Control> table;
    const char* tnames[] = {"Symbol", "Df'", "Df\"", "Sin_T/L", "Value"};
    for (int k = 0; k < 5; ++k) {
        Control x = edit(k + 1, k == 0 ? 4 : 12);
        x.text = tnames[k];
        table.push_back(x);
    }
    return {dialog(122, "User given Scattering Sets",
                   {c(1010, K::Label, "Total Number of Scattering Sets:"), c(1188, K::Integer),
                    c(1189, K::Check_Box, "Analytical Function / Df',Df'' + internal exponential expansion coefficients"),
                    spinner(1186, 0, 60), grid(1193, 2193), c(1192, K::Check_Box, "Tabulated Form Factors"),
                    spinner(1297, 0, 60), grid(1194, 2194), ok(), cancel(), help()}),
            dialog(2193, "", std::move(typed), 60), dialog(2194, "", std::move(table), 600)};
}

} // namespace

void Add_Pattern_Phase_Resources(gk::Resources& r) {
    r.dialogs.push_back(patterns_dialog());
    for (auto& d : profile_data_dialogs()) r.dialogs.push_back(std::move(d));
    r.dialogs.push_back(background_mode_dialog());
    for (auto& d : excluded_regions_dialogs()) r.dialogs.push_back(std::move(d));
    r.dialogs.push_back(phases_dialog());
    for (auto& d : contribution_dialogs()) r.dialogs.push_back(std::move(d));
    for (auto& d : instrument_dialogs()) r.dialogs.push_back(std::move(d));
    for (auto& d : background_dialogs()) r.dialogs.push_back(std::move(d));
    for (auto& d : geometry_dialogs()) r.dialogs.push_back(std::move(d));
    for (auto& d : symmetry_dialogs()) r.dialogs.push_back(std::move(d));
    for (auto& d : atoms_dialogs()) r.dialogs.push_back(std::move(d));
    for (auto& d : scattering_dialogs()) r.dialogs.push_back(std::move(d));
}

} // namespace orvex::window
