// Resource tables of the patterns and phases dialogs, their sub-dialogs, and the instrumental and
// background pages of a pattern.
#include "pattern_resources.hpp"
#include "resource_kit.hpp"

#include "orvex/pattern_forms.hpp"
#include "orvex/atoms_form.hpp"
#include "orvex/pattern_pages.hpp"
#include "orvex/pattern_phase_resources.hpp"
#include "orvex/symmetry_form.hpp"
#include "orvex/phase_forms.hpp"

namespace orvex::window {

namespace {

using gk::Control;
using K = gk::Control_Kind;

using namespace kit;

// The text stays empty here. Where the result serves as a grid column, as in the atoms, symmetry
// and scattering rows, the caller sets text afterwards to give the column its heading.
Control edit(int number, int width, int frame = 0) {
    Control x = c(number, K::Edit, {}, frame);
    x.width = width;
    return x;
}
// Turns a fixed table of C strings into the vector a combo or option list takes. The order is
// kept, so the position of an item in the list is its index in the table. The entries must not be
// null, since a std::string is built from each one.
template <std::size_t N> std::vector<std::string> texts(const std::array<const char*, N>& a) {
    return {a.begin(), a.end()};
}

// Works on its own copy and returns it, so a call can wrap a freshly built control inside an
// initializer list. Rows and columns count from 0.
Control at(Control x, int row, int column) {
    x.row = row;
    x.column = column;
    return x;
}

// The six navigation buttons on one line in a frame of their own; the buttons say what they do, so
// no caption repeats it under them.
void navigation(std::vector<Control>& cs, const char* what) {
    // The std::string is needed for the captions below: two plain char pointers cannot be joined
    // with +, but a pointer and a string can.
    const std::string w = what;
    // The navigation frame sits inside Grp_Information, so a dialog that calls this has to supply
    // that group box itself. Both callers put it first in their list.
    constexpr int frame = Grp_Navigation;
    cs.push_back(c(frame, K::Group_Box, {}, Grp_Information));
    // The order of this table is the order on screen, because the index becomes the column. The
    // captions end in a space so that the noun can follow directly: "First " and "Pattern" give
    // "First Pattern".
    const std::pair<int, const char*> buttons[] = {
        {Button_Nav_First, "First "},   {Button_Nav_Previous, "Previous "}, {Button_Nav_Add, "Add "},
        {Button_Nav_Delete, "Delete "}, {Button_Nav_Next, "Next "},         {Button_Nav_Last, "Last "}};
    // The bound is written out, so it has to change together with the number of entries in the
    // table above.
    for (int k = 0; k < 6; ++k)
        cs.push_back(at(c(buttons[k].first, K::Push_Button, buttons[k].second + w, frame), 0, k));
}

// Builds the list in three steps: the information frame with the weight, the navigation line, then
// the settings line and the closing buttons. Bare label numbers such as 1011 come back in other
// dialogs with other captions, so a number identifies a control only together with its dialog.
gk::Dialog_Resource patterns_dialog() {
    std::vector<Control> cs = {c(Grp_Information, K::Group_Box, "Information"),
                               c(Lbl_Pats_Pattern, K::Label, "Pattern:", Grp_Information),
                               c(1011, K::Label, "Weight:", Grp_Information),
                               real(Fld_Pats_Weight, "(f6.4)", Grp_Information)};
    // Has to come after cs holds Grp_Information, which the navigation frame names as its parent.
    navigation(cs, "Pattern");
    // The pattern's own dialogs on a line of their own, above OK, Cancel and Help.
    cs.push_back(c(Grp_Pats_Settings, K::Group_Box, "Pattern settings"));
    // Counts the settings buttons from left to right, 0 to 4. They use row 0 just as the
    // navigation buttons do; the two lines do not collide because each has its own frame.
    int column = 0;
    for (auto x : {c(Button_Pats_Data_File, K::Push_Button, "Data file/Peak shape", Grp_Pats_Settings),
                   c(Button_Pats_Background, K::Push_Button, "Background Type", Grp_Pats_Settings),
                   c(Button_Pats_Excluded, K::Push_Button, "Excluded Regions", Grp_Pats_Settings),
                   c(Button_Pats_Geometry, K::Push_Button, "Geometry/IRF", Grp_Pats_Settings),
                   c(Button_Pats_Scattering, K::Push_Button, "User Scatt. Factors", Grp_Pats_Settings)})
        cs.push_back(at(x, 0, column++));
    for (auto x : {ok(), cancel(), help()}) cs.push_back(x);
    return dialog(Dlg_Patterns, "Patterns Information", std::move(cs));
}

// Returns the tabbed dialog first and then its three pages as separate resources. The tab control
// knows its pages by number alone, so each number in tabs.pages needs a resource with the same
// number in the returned list.
std::vector<gk::Dialog_Resource> profile_data_dialogs() {
    Control tabs = c(Tab_Prf, K::Tab);
    tabs.pages = {Page_Prf_File, Page_Prf_Radiation, Page_Prf_Shape};
    std::vector<Control> file = {c(1057, K::Label, "Data File:"), edit(Fld_Prf_Data_File, 80),
                                 c(Button_Prf_Browse, K::Push_Button, "Browse..."),
                                 c(Grp_Prf_Format, K::Group_Box, "Format")};
    // Matched to Format_Buttons by index: text k belongs to button k. There are sixteen texts
    // while the loop runs to the size of Format_Buttons, so a format added to that table needs its
    // text here at the same position.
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
        Control r = radio(Format_Buttons[k].button, format_texts[k], 1, Grp_Prf_Format);
        // The preselected format is found by its button number and not by its position, so
        // reordering the table leaves the free format as the default.
        r.checked = Format_Buttons[k].button == Rad_Fmt_Free;
        file.push_back(r);
    }
    std::vector<Control> radiation = {c(Grp_Prf_Radiation, K::Group_Box, "Simulation / Refinement Data")};
    // Six texts, paired by index with Radiation_Buttons in the same way as the formats. The loop
    // sets no preselected entry.
    const char* radiation_texts[] = {"X-Ray",
                                     "Neutron - CW (Nuclear and Magnetic)",
                                     "Neutron - T.O.F (Nuclear and Magnetic)",
                                     "Pattern Calculation (X-Ray)",
                                     "Pattern Calculation (Neutron - CW)",
                                     "Pattern Calculation (Neutron - T.O.F.)"};
    for (std::size_t k = 0; k < Radiation_Buttons.size(); ++k)
        radiation.push_back(radio(Radiation_Buttons[k].button, radiation_texts[k], 1, Grp_Prf_Radiation));
    // These fields carry their caption as the last argument of real, so no label controls stand
    // beside them. The fields of the peak shape page are built the other way, with a separate
    // label before each.
    for (auto x : {c(Grp_Prf_Wavelength, K::Group_Box, "Wavelength"),
                   combo(Cmb_Prf_Anode, texts(Anode_Options), Grp_Prf_Wavelength),
                   real(Fld_Prf_Lambda1, "(f9.6)", Grp_Prf_Wavelength, "Lambda1"),
                   real(Fld_Prf_Lambda2, "(f9.6)", Grp_Prf_Wavelength, "Lambda2"),
                   real(Fld_Prf_Ratio, "(f8.4)", Grp_Prf_Wavelength, "Ratio")})
        radiation.push_back(x);
    // The page holds two independent choices. The .SHP radios use set 2 and the scattering
    // variable radios set 3, so picking a variable does not disturb the choice of shape file. A
    // new radio has to carry the number of the set it belongs to.
    std::vector<Control> shape = {
        c(Grp_Prf_Peak_Shape, K::Group_Box, "Peak Shape"),
        combo(Cmb_Prf_Peak_Shape, texts(Peak_Shape_Texts), Grp_Prf_Peak_Shape),
        radio(Rad_Prf_Codefil_Shp, "Codefil.SHP", 2, Grp_Prf_Peak_Shape),
        radio(Rad_Prf_Global_Shp, "Global.SHP", 2, Grp_Prf_Peak_Shape),
        c(Grp_Prf_Variable, K::Group_Box, "Scattering Variable"),
        radio(Rad_Prf_Two_Theta, "2Theta", 3, Grp_Prf_Variable),
        radio(Rad_Prf_Tof, "T.O.F. (microseconds)", 3, Grp_Prf_Variable),
        radio(Rad_Prf_Energy, "Energy (keV)", 3, Grp_Prf_Variable),
        c(Grp_Prf_Range, K::Group_Box, "Range"),
        c(Lbl_Prf_Min, K::Label, "Theta_min:", Grp_Prf_Range),
        real(Fld_Prf_Min, "(f11.4)", Grp_Prf_Range),
        c(Lbl_Prf_Max, K::Label, "Theta_max:", Grp_Prf_Range),
        real(Fld_Prf_Max, "(f11.4)", Grp_Prf_Range),
        c(1024, K::Label, "Step:", Grp_Prf_Range),
        real(Fld_Prf_Step, "(f11.4)", Grp_Prf_Range),
        c(1033, K::Label, "Range of calculation of a single reflection in units of FWHM:"),
        real(Fld_Prf_Peak_Range, "(f8.4)"),
        c(1044, K::Label, "Incident beam angle at sample surface (\u00BA):"),
        real(Fld_Prf_Beam_Angle, "(f8.3)")};
    return {dialog(Dlg_Profile_Data, "Profile Data Information", {tabs, ok(), cancel(), help()}),
            dialog(Page_Prf_File, "Data File / Format", std::move(file)),
            dialog(Page_Prf_Radiation, "Refinement / Simulation", std::move(radiation)),
            dialog(Page_Prf_Shape, "Pattern Calculation/Peak Shape", std::move(shape))};
}

// Buttons and texts come from two parallel tables joined by index, with the size of the button
// table as the limit. The text table therefore needs at least as many entries, in the same order.
gk::Dialog_Resource background_mode_dialog() {
    std::vector<Control> cs = {c(Grp_Bkm_Mode, K::Group_Box, "Background Mode")};
    for (std::size_t k = 0; k < Background_Mode_Buttons.size(); ++k) {
        Control r = radio(Background_Mode_Buttons[k], Background_Mode_Texts[k], 1, Grp_Bkm_Mode);
        // The first mode in the table is the preselected one, so putting another mode in front
        // changes the default.
        r.checked = k == 0;
        cs.push_back(r);
    }
    // Built apart from the list below because its limits have to be set on a named object before
    // it is copied in. The upper limit suits the format: 100000.00 takes nine characters of the
    // ten that f10.2 allows.
    Control window = real(Fld_Bkm_Window, "(f10.2)");
    window.rmin = 0.0;
    window.rmax = 100000.0;
    for (auto x :
         {c(1014, K::Label, "Origin of the polynomial:"), real(Fld_Bkm_Origin, "(f10.3)"),
          c(1013, K::Label, "Number of points taken for Fourier Filter:"), window, edit(Fld_Bkm_File, 60),
          c(Button_Bkm_Browse, K::Push_Button, "Browse..."), ok(), cancel(), help()})
        cs.push_back(x);
    return dialog(Dlg_Background_Mode, "Background Information", std::move(cs));
}

// A grid dialog needs two resources: the dialog itself and a row resource that describes the
// columns. The spinner's maximum and the row limit are the same constant, so the grid can hold as
// many regions as the user can ask for. Changing one without the other would break that match.
std::vector<gk::Dialog_Resource> excluded_regions_dialogs() {
    return {dialog(Dlg_Excluded, "Pattern_Exclude Regions",
                   {c(1007, K::Label, "Number of excluded Regions:"),
                    count_spinner(Spin_Exc_Count, 0, Max_Excluded_Regions), grid(Grid_Exc, Row_Exc), ok(), cancel(),
                    help()}),
            dialog(Row_Exc, "", {real(1, "(f12.2)", 0, "Low bound"), real(2, "(f12.2)", 0, "High bound")},
                   Max_Excluded_Regions)};
}

gk::Dialog_Resource phases_dialog() {
    // The frame goes in first because navigation hangs its own frame on Grp_Information, as in the
    // patterns dialog.
    std::vector<Control> cs = {c(Grp_Information, K::Group_Box, "General Information on Phases")};
    // The phases dialog's own labels take 1012 and 1013: its captions are numbered apart.
    navigation(cs, "Phase");
    // Given a name so that its limits can be set. The lower limit of 0 keeps negative coefficients
    // out.
    Control atz = real(Fld_Phs_Atz, "(f8.2)", Grp_Information);
    atz.rmin = 0.0;
    atz.rmax = 1.0e15;
    // Preselected, and in the same set as the "Provided by user" radio below, so exactly one of
    // the two sources of the coefficient starts out chosen.
    Control automatic = radio(Rad_Phs_Automatic, "Calculated automatically", 1, Grp_Information);
    automatic.checked = true;
    for (auto x :
         {c(1298, K::Label, "Name of Phase :", Grp_Information), edit(Fld_Phs_Name, 80, Grp_Information),
          c(1013, K::Label, "Calculation:", Grp_Information),
          combo(Cmb_Phs_Calculation, texts(Calculation_Texts), Grp_Information),
          c(1010, K::Label, "Coefficient to calculate the weight percentage of the Phase:", Grp_Information),
          atz, automatic, radio(Rad_Phs_User, "Provided by user", 1, Grp_Information),
          // each button beside what it opens
          at(c(Button_Phs_Symmetry, K::Push_Button, "Symmetry"), 1, 0),
          at(c(1012, K::Label, "Space Group symbol/number, symmetry operators, basis functions, etc"), 1, 1),
          at(c(Button_Phs_Contribution, K::Push_Button, "Contribution to Patterns"), 2, 0),
          at(c(1011, K::Label,
               "Contribution to patterns, preferred orientation direction, reflection list, ..."),
             2, 1),
          ok(), cancel(), help()})
        cs.push_back(x);
    return dialog(Dlg_Phases, "Phases Information", std::move(cs));
}

// Produces eight resources: the tabbed dialog and seven pages with identical controls. Because the
// pages repeat the same control numbers, a number such as Fld_Ctb_Brindley says nothing about the
// pattern; the page has to be known as well.
std::vector<gk::Dialog_Resource> contribution_dialogs() {
    Control tabs = c(Tab_Ctb, K::Tab);
    // Page numbers are computed as Page_Ctb_0 + p, here and again where the pages are built. The
    // seven numbers after Page_Ctb_0 must therefore stay free of other dialogs, and both loops
    // must run over the same range.
    for (int p = 1; p <= 7; ++p) tabs.pages.push_back(Page_Ctb_0 + p);
    std::vector<gk::Dialog_Resource> out = {
        dialog(Dlg_Contribution, "Pattern Contribution Information", {tabs, ok(), cancel(), help()})};
    const char* jtyp_texts[] = {"X-Ray",
                                "Neutron (Constant Wavelength)",
                                "Neutron (T.O.F)",
                                "Pattern Calculation (X-Ray)",
                                "Pattern Calculation (Neutron - Constant Wavelength)",
                                "Pattern Calculation (Neutron - T.O.F.)"};
    for (int p = 1; p <= 7; ++p) {
        std::vector<Control> cs = {
            c(Chk_Ctb_Contributes, K::Check_Box, "Current Phase contributes to the pattern"),
            c(Grp_Ctb_Jtyp, K::Group_Box, "Kind of pattern")};
        // The radio numbers are computed too, so the six from Rad_Ctb_Jtyp_1 on have to be
        // consecutive and in the order of jtyp_texts. For k = 3 this gives Rad_Ctb_Jtyp_1 + 3 with
        // "Pattern Calculation (X-Ray)".
        for (int k = 0; k < 6; ++k) {
            Control r = radio(Rad_Ctb_Jtyp_1 + k, jtyp_texts[k], 1, Grp_Ctb_Jtyp);
            r.checked = k == 0;
            cs.push_back(r);
        }
        // Set 2 keeps the shape file choice apart from the kind of pattern, which uses set 1 on
        // the same page. Each set thus has its own preselected radio.
        Control codefil = radio(Rad_Ctb_Codefil_Shp, "Codefil.shp", 2);
        codefil.checked = true;
        for (auto x :
             {c(Grp_Ctb_Peak, K::Group_Box, "Peak Shape"),
              combo(Cmb_Ctb_Peak, texts(Contribution_Peak_Texts), Grp_Ctb_Peak), codefil,
              radio(Rad_Ctb_Global_Shp, "Global.shp", 2), c(1316, K::Label, "Reflection list:"),
              combo(Cmb_Ctb_Reflections, texts(Reflection_List_Texts)),
              c(Chk_Ctb_More, K::Check_Box,
                "Use special control of parameters for peak overlap, rejected reflections for current phase"),
              c(1310, K::Label, "Brindley coefficient:"), real(Fld_Ctb_Brindley, "(f7.3)"),
              c(1311, K::Label, "Global weight of the integrated intensity data vs profile data:"),
              real(Fld_Ctb_Rmua, "(f7.3)"),
              c(Lbl_Ctb_Rmub, K::Label, "Factor for excluding reflections [  I < Factor * Sigma(I) ]:"),
              real(Fld_Ctb_Rmub, "(f7.3)"),
              c(Lbl_Ctb_Rmuc, K::Label, "Weights are divided by reduced Chi**2 of precedent cycle:"),
              real(Fld_Ctb_Rmuc, "(f7.3)")})
            cs.push_back(x);
        // For p = 3 the page gets the number Page_Ctb_0 + 3 and the title "Pattern 3", so titles
        // count from 1.
        out.push_back(dialog(Page_Ctb_0 + p, "Pattern " + std::to_string(p), std::move(cs)));
    }
    return out;
}

// Field-pair columns: a real value cell followed by its refine check box.
std::vector<Control> pairs(const std::vector<std::string>& names, const char* format) {
    // Two cells are numbered per name, so the name at index i gets its value in cell 2i + 1 and
    // its check box in cell 2i + 2. With "Zero", "Displacement" and "Transparency", the last has
    // its value in cell 5 and its box in cell 6. The boxes share the heading "Ref", so the number
    // alone links a box to its value.
    std::vector<Control> cols;
    int n = 1;
    for (const auto& name : names) {
        cols.push_back(real(n++, format, 0, name));
        cols.push_back(c(n++, K::Check_Box, "Ref"));
    }
    return cols;
}

// The two grids have row resources of their own because their columns and formats differ: four
// names give eight cells in the upper one, five names give ten in the thermal one.
// Button_Refine_All and Button_Fix_All are used again in the background dialogs, so their numbers
// do not tell which dialog was meant.
std::vector<gk::Dialog_Resource> instrument_dialogs() {
    return {
        dialog(Dlg_Instrument, "Intrumental Parameters",
               {c(Grp_Ins_Upper, K::Group_Box, "2Theta/T.O.F. / Energy"),
                grid(Grid_Ins_Upper, Row_Ins_Upper, 1), c(Grp_Ins_Thermal, K::Group_Box, Thermal_Tof_Text),
                grid(Grid_Ins_Thermal, Row_Ins_Thermal, 1),
                c(Button_Refine_All, K::Push_Button, "Refine All"),
                c(Button_Fix_All, K::Push_Button, "Fix All"), ok(), cancel(), help()}),
        dialog(Row_Ins_Upper, "", pairs({"Zero", "Displacement", "Transparency", "Wavelength"}, "(f11.6)"),
               1),
        dialog(Row_Ins_Thermal, "",
               pairs({"Zero-thermal", "Dtt1-thermal", "Dtt2-thermal", "Centre Crossover", "Width Crossover"},
                     "(f14.6)"),
               1)};
}

// The points do not use pairs, since the position has no refine box: a row is position, counts and
// a single box for cells 1 to 3. The spinner starts at 2, the fewest points between which a line
// can be drawn, and its maximum of 1000 equals the row limit. The three grids of the coefficients
// dialog share one row resource, Row_Bkc, so a changed heading or format shows in each of them.
std::vector<gk::Dialog_Resource> background_dialogs() {
    Control x = real(1, "(f12.3)", 0, "2Theta");
    Control y = real(2, "(f12.3)", 0, "Counts");
    return {
        dialog(Dlg_Background_Points, "Background Points",
               {c(Grp_Bkp_Interpolation, K::Group_Box, "Interpolation Method"),
                radio(Rad_Bkp_Linear, "Linear Interpolation", 1, Grp_Bkp_Interpolation),
                radio(Rad_Bkp_Splines, "Cubic Splines Interpolation", 1, Grp_Bkp_Interpolation),
                c(Grp_Bkp_Information, K::Group_Box, "Information"),
                c(1007, K::Label, "Number of Points:", Grp_Bkp_Information),
                count_spinner(Spin_Bkp_Count, 2, 1000, Grp_Bkp_Information), grid(Grid_Bkp, Row_Bkp),
                c(Button_Refine_All, K::Push_Button, "Refine All"),
                c(Button_Fix_All, K::Push_Button, "Fix All"),
                c(Button_Bkp_Import, K::Push_Button, "Import from Background File"), ok(), cancel(), help()}),
        dialog(Row_Bkp, "", {x, y, c(3, K::Check_Box, "Ref")}, 1000),
        dialog(Dlg_Background_Coefficients, "Background Definition Parameters",
               {c(Grp_Bkc_Debye, K::Group_Box, "Debye Polynomial"), grid(Grid_Bkc_Debye_Low, Row_Bkc, 1),
                grid(Grid_Bkc_Debye_High, Row_Bkc, 1),
                c(Grp_Bkc_Polynomial, K::Group_Box, "Background Polynomial"),
                grid(Grid_Bkc_Polynomial, Row_Bkc, 1), c(Button_Refine_All, K::Push_Button, "Refine All"),
                c(Button_Fix_All, K::Push_Button, "Fix All"), ok(), cancel(), help()}),
        dialog(Row_Bkc, "", pairs({"a_0", "a_1", "a_2", "a_3", "a_4", "a_5"}, "(g12.5)"), 4)};
}


std::vector<gk::Dialog_Resource> geometry_dialogs() {
    // This tab control lies inside the geometry frame, next to the geometry combo, while the other
    // tab controls in these tables are given no frame.
    Control tabs = c(Tab_Geo, K::Tab, {}, Grp_Geo_Geometry);
    tabs.pages = {Page_Geo_Irf, Page_Geo_Corrections};
    std::vector<Control> irf = {c(Grp_Geo_Irf, K::Group_Box, "Instrumental Resolution Function")};
    // Eight texts, joined by index with Resolution_Buttons. "None" has to stay first, because the
    // loop preselects index 0.
    const char* res_texts[] = {"None", "Resolution function 1", "Resolution function 2", "Resolution function 3",
                               "Resolution function 4", "Tabulated resolution function",
                               "T.O.F. p-Voigt * B-to-b exponentials (or * Ikeda-Carpenter)",
                               "T.O.F. p-Voigt * B-to-b exponentials (TOF vs d-spacing)"};
    for (std::size_t k = 0; k < Resolution_Buttons.size(); ++k) {
        Control r = radio(Resolution_Buttons[k].button, res_texts[k], 1, Grp_Geo_Irf);
        r.checked = k == 0;
        irf.push_back(r);
    }
    for (auto x :
         {c(1014, K::Label, "Name of IRF file:", Grp_Geo_Irf), edit(Fld_Geo_Irf_File, 80, Grp_Geo_Irf),
          c(Button_Geo_Browse, K::Push_Button, "Browse...", Grp_Geo_Irf)})
        irf.push_back(x);
    // Intensity correction uses radio set 1 and preferred orientation set 2, so one of each can be
    // chosen at the same time. No radio is preselected in this list.
    std::vector<Control> corr = {
        c(Grp_Geo_Correction, K::Group_Box, "External Correction of Integrated/Profile Intensities"),
        radio(Rad_Geo_Cor_None, "None", 1, Grp_Geo_Correction),
        radio(Rad_Geo_Cor_Linear, "Linear Interpolation", 1, Grp_Geo_Correction),
        radio(Rad_Geo_Cor_Empirical, "Empirical Function", 1, Grp_Geo_Correction),
        c(Grp_Geo_Orientation, K::Group_Box, "Preferred Orientation"),
        radio(Rad_Geo_Nor_Toraya, "Rietveld-Toraya (Exponential Function)", 2, Grp_Geo_Orientation),
        radio(Rad_Geo_Nor_March, "Modified March's Function", 2, Grp_Geo_Orientation),
        radio(Rad_Geo_Nor_Dollase, "March-Dollase Multiaxial Function", 2, Grp_Geo_Orientation),
        radio(Rad_Geo_Nor_Dollase_Numeric, "March-Dollase Numeric Multiaxial Function", 2,
              Grp_Geo_Orientation),
        c(Grp_Geo_Others, K::Group_Box, "Others"),
        c(1013, K::Label, "Correction for iluminated area exceeding the Sample surface:", Grp_Geo_Others),
        real(Fld_Geo_Sent0, "(f8.3)", Grp_Geo_Others),
        c(Lbl_Geo_Mosaic, K::Label, "Fraction of mosaic-crystal (transmission):", Grp_Geo_Others),
        real(Fld_Geo_Rpolarz, "(f9.4)", Grp_Geo_Others),
        c(1011, K::Label, "Monochromator Polarization Correction (cos^2ThetaMon):", Grp_Geo_Others),
        real(Fld_Geo_Cthm, "(f8.4)", Grp_Geo_Others),
        c(1012, K::Label, "Absorption Correction Coefficient (muR):", Grp_Geo_Others),
        real(Fld_Geo_Mur, "(f8.4)", Grp_Geo_Others),
        c(1056, K::Label, "Peaks below this 2Theta limit are corrected for asymmetry:", Grp_Geo_Others),
        real(Fld_Geo_Asylim, "(f8.2)", Grp_Geo_Others),
        c(Grp_Geo_Absorption, K::Group_Box, "Absorption correction (T.O.F.)"),
        combo(Cmb_Geo_Absorption,
              {"None", "Flat plate perpendicular to the incident beam", "Cylindrical sample",
               "Exponential correction", "Cylindrical sample (second correction)"},
              Grp_Geo_Absorption)};
    return {dialog(Dlg_Geometry, "Pattern Diffraction Geometry Information",
                   {c(Grp_Geo_Geometry, K::Group_Box, "Diffraction Geometry"),
                    combo(Cmb_Geo_Geometry, texts(Geometry_Texts), Grp_Geo_Geometry), tabs, ok(), cancel(),
                    help()}),
            dialog(Page_Geo_Irf, "IRF", std::move(irf)),
            dialog(Page_Geo_Corrections, "Corrections", std::move(corr))};
}

// Returns the dialog, its three pages and the row resources of their grids. Cell numbers begin
// again at 1 in each row resource, which is why mtext, btext and choice can all be number 2: they
// never meet in one row.
std::vector<gk::Dialog_Resource> symmetry_dialogs() {
    Control tabs = c(Tab_Sym, K::Tab);
    tabs.pages = {Page_Sym_Operators, Page_Sym_Matrices, Page_Sym_Irreps};
    Control symbol = edit(Fld_Sym_Group, 20);
    // An operator row holds two operators side by side: cells 1 to 3 for one and cells 4 to 6 for
    // the other, each with number, text and time reversal box. That is why the row limit is 192
    // while the spinner goes up to 384: 192 rows of two make 384 operators.
    Control number = c(1, K::Integer, "No");
    Control text = edit(2, 50);
    text.text = "Operator";
    Control number2 = c(4, K::Integer, "No");
    Control text2 = edit(5, 50);
    text2.text = "Operator";
    // This cell serves both the magnetic and the displacement grid, which share Row_Sym_Matrices.
    // Their spinners count matrices per symmetry operator, so the row limit is
    // refine::Max_Symm_Text and not the spinner's 48.
    Control mtext = edit(2, 60);
    mtext.text = "Matrix";
    Control btext = edit(2, 120);
    btext.text = "Basis function";
    // One row per coefficient, each either real or imaginary. The row limit of 9 matches the
    // maximum of the spinner for the atomic basis functions.
    Control choice = c(2, K::Option_List, "Real/Imaginary");
    choice.items = {"Real", "Imaginary"};
    return {
        dialog(Dlg_Symmetry, "Symmetry Information",
               {c(1007, K::Label, "Spacegroup:"), symbol, c(1012, K::Label, "Symmetry Operators:"),
                combo(Cmb_Sym_Mode, texts(Operator_Modes)),
                c(Button_Sym_Auto, K::Push_Button, "Symm.Op. Automatic"), tabs, ok(), cancel(), help()}),
        dialog(Page_Sym_Operators, "Symmetry operators",
               {c(1010, K::Label, "Number of Symmetry Operators:"), count_spinner(Spin_Sym_Count, 0, 384),
                c(Chk_Sym_Centric, K::Check_Box, "Centrosymmetric Case"), c(1011, K::Label, "Laue Class:"),
                combo(Cmb_Sym_Laue, texts(Laue_Entries)), grid(Grid_Sym_Operators, Row_Sym_Operators),
                c(Chk_Sym_Inversion_Reversed, K::Check_Box, "Time Reversal for Inversion operator"),
                c(1057, K::Label, "TR=Time reversal associated to symmetry operator")}),
        dialog(Row_Sym_Operators, "",
               {number, text, c(3, K::Check_Box, "TR"), number2, text2, c(6, K::Check_Box, "TR")}, 192),
        dialog(
            Page_Sym_Matrices, "Magnetic/Displacement Operators",
            {c(1013, K::Label, "Number of Magnetic Rotation Matrices for each symmetry operator:"),
             count_spinner(Spin_Sym_Magnetic, 0, 48), grid(Grid_Sym_Magnetic, Row_Sym_Matrices),
             c(1014, K::Label, "Number of Atomic Displacement rotation matrices for each symmetry operator:"),
             count_spinner(Spin_Sym_Displacement, 0, 48), grid(Grid_Sym_Displacement, Row_Sym_Matrices)}),
        dialog(Row_Sym_Matrices, "", {c(1, K::Integer, "Op"), mtext, real(3, "(f8.3)", 0, "Phase")},
               refine::Max_Symm_Text),
        dialog(Page_Sym_Irreps, "Irreducible representations",
               {c(1056, K::Label, "Number of Irreducible Representations:"), count_spinner(Spin_Sym_Irreps, 0, 48),
                c(Chk_Sym_Complex, K::Check_Box, "Complex basis functions"),
                grid(Grid_Sym_Basis, Row_Sym_Basis), c(1021, K::Label, "Number of Atomic basis functions:"),
                count_spinner(Spin_Sym_Basis_Count, 0, 9), grid(Grid_Sym_Indicators, Row_Sym_Indicators)}),
        dialog(Row_Sym_Basis, "", {c(1, K::Integer, "Op"), btext}, refine::Max_Symm_Text),
        dialog(Row_Sym_Indicators, "", {c(1, K::Integer, "Coefficient"), choice}, 9)};
}

// The special form-factor grid: three rows per SASH atom.
std::vector<Control> sash_columns() {
    // Cells are numbered 1 to 19 without gaps: kind, matrix, three matrix elements, coefficient
    // count, indices and twelve coefficients. The row limit of 60 used for this grid leaves room
    // for 20 atoms at three rows each.
    Control kind = c(1, K::Option_List, "SASH-Type");
    kind.items = {"Spherical", "Cubic"};
    std::vector<Control> cols = {kind, c(2, K::Read_Only, "Matrix")};
    for (int j = 1; j <= 3; ++j) cols.push_back(real(2 + j, "(f8.4)", 0, "j=" + std::to_string(j)));
    cols.push_back(c(6, K::Integer, "N. Coeff."));
    cols.push_back(c(7, K::Read_Only, "Indices"));
    for (int k = 1; k <= 12; ++k) {
        // The first seven cells are taken, so coefficient k goes into cell 7 + k: #1 is cell 8 and
        // #12 is cell 19.
        Control x = c(7 + k, K::Integer, "#" + std::to_string(k));
        x.imin = -100;
        x.imax = 100;
        cols.push_back(x);
    }
    // Index 5 is cell 6, "N. Coeff.", as the vector counts from 0 and the cells from 1. A column
    // inserted before it would send these limits to the wrong cell. The maximum of 12 equals the
    // number of coefficient columns above.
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
    // pairs numbers its cells from 1, but label and type already hold 1 and 2, so each number
    // moves up by two. X goes from 1 to 3 and its box from 2 to 4; the box of Occ ends at 12. That
    // leaves 13 and 14 for the two cells below, which must move if a name is added.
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
    // The first six columns serve two purposes, as anisotropic factors or as form factors F1 to
    // F6; the loop adds F7 to F14. The fourteen names become 28 cells, so F7 has its value in cell
    // 13 and its box in cell 14.
    std::vector<std::string> lower;
    for (const char* n : {"B11/F1", "B22/F2", "B33/F3", "B12/F4", "B13/F5", "B23/F6"}) lower.push_back(n);
    for (int k = 7; k <= 14; ++k) lower.push_back("F" + std::to_string(k));
    // The atom spinner and the rows of the first two grids share the limit of 500, so an atom can
    // have a line in both. The three numbers belong together.
    return {
        dialog(Dlg_Atoms, "Atoms Information",
               {c(1007, K::Label, "Number of Atoms:"), count_spinner(Spin_Atm_Count, 0, 500),
                c(Grp_Atm_List, K::Group_Box, "List of Atoms"), grid(Grid_Atm_List, Row_Atm_List),
                c(Grp_Atm_Aniso, K::Group_Box, "Anisotropic Thermal Factors / Form Factors"),
                grid(Grid_Atm_Aniso, Row_Atm_Aniso), c(Grp_Atm_Sash, K::Group_Box, "Special Form Factors"),
                grid(Grid_Atm_Sash, Row_Atm_Sash), c(Button_Fix_All, K::Push_Button, "Fix All"),
                c(Button_Refine_Positions, K::Push_Button, "Refine Positions"),
                c(Button_Refine_Biso, K::Push_Button, "Refine B_iso"),
                c(Button_Refine_Aniso, K::Push_Button, "Refine B_aniso"), ok(), cancel(), help()}),
        dialog(Row_Atm_List, "", std::move(cols), 500),
        dialog(Row_Atm_Aniso, "", pairs(lower, "(f10.5)"), 500),
        dialog(Row_Atm_Sash, "", sash_columns(), 60)};
}

std::vector<gk::Dialog_Resource> scattering_dialogs() {
    // The values are plain text cells and not real ones, so these resources put neither a number
    // format nor limits on them. The symbol gets a width of 4, the other cells 12.
    std::vector<Control> typed;
    const char* names[] = {"Symbol", "Df' / b", "Df\"", "A1 / A", "B1 / a", "A2 / B",
                           "B2 / b", "A3 / C", "B3 / c", "A4 / D", "B4", "C"};
    for (int k = 0; k < 12; ++k) {
        Control x = edit(k + 1, k == 0 ? 4 : 12);
        x.text = names[k];
        typed.push_back(x);
    }
    std::vector<Control> table;
    // This row describes a table and not a formula, with one pair of Sin_T/L and value per row. A
    // set can therefore take several rows, and the row limit is 600 where the spinner stops at 60,
    // against 60 and 60 for the analytical sets.
    const char* tnames[] = {"Symbol", "Df'", "Df\"", "Sin_T/L", "Value"};
    for (int k = 0; k < 5; ++k) {
        Control x = edit(k + 1, k == 0 ? 4 : 12);
        x.text = tnames[k];
        table.push_back(x);
    }
    return {dialog(Dlg_Scattering, "User given Scattering Sets",
                   {c(1010, K::Label, "Total Number of Scattering Sets:"), c(Fld_Sct_Total, K::Integer),
                    c(Chk_Sct_Typed, K::Check_Box,
                      "Analytical Function / Df',Df'' + internal exponential expansion coefficients"),
                    count_spinner(Spin_Sct_Typed, 0, 60), grid(Grid_Sct_Typed, Row_Sct_Typed),
                    c(Chk_Sct_Tabulated, K::Check_Box, "Tabulated Form Factors"),
                    count_spinner(Spin_Sct_Tabulated, 0, 60), grid(Grid_Sct_Tabulated, Row_Sct_Tabulated), ok(),
                    cancel(), help()}),
            dialog(Row_Sct_Typed, "", std::move(typed), 60),
            dialog(Row_Sct_Tabulated, "", std::move(table), 600)};
}

} // namespace

// Adds to the list and clears nothing, so dialogs already in r stay, and a second call would add
// the same numbers again. Pages and row resources go into the same flat list as the dialogs that
// refer to them by number, so leaving out one of these calls also removes what its tabs and grids
// point to. The elements can be moved out because each temporary vector lives until its loop ends.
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
