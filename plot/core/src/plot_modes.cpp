// The plot-mode switches and the menu-state table they walk.
#include "plot/plot_modes.hpp"

#include "plot/menu_commands.hpp"
#include "plot/plot_ranges.hpp"
#include "plot/window_calls.hpp"

namespace quintaro {

namespace {
// The parameter type accepts only an array of nine characters, so a state text that hasn't exactly
// eight columns fails to compile.
Menu_State_Row row(std::vector<int> commands, const char (&states)[9]) {
    Menu_State_Row r;
    r.commands = std::move(commands);
    // Copies the eight states and leaves out the closing null character.
    for (int k = 0; k < 8; ++k) r.states[static_cast<std::size_t>(k)] = states[k];
    return r;
}

// The call is noted in calls_made even when no window callback is set.
void mode_switched(Quintaro_State& s) {
    s.calls_made.emplace_back("Mode_Switched");
    if (s.window.mode_switched) s.window.mode_switched(s);
}

// Everything after the mode text: the mouse, the cursor and the column's menu states.
void common_tail(Quintaro_State& s, Mode_Column column) {
    // The callers set plot_mode and the toolbars first, because the window callback at the end is
    // handed the state as it then stands.
    s.MoveMode = 0;
    s.mouse_down_on = s.mouse_move_on = true;
    s.mouse_up_on = false;
    s.cursor = 0;
    Apply_Menu_States(s, column);
    mode_switched(s);
}

// Unlike the single and multi modes, these displays set their toolbars on each call and leave the
// second place at 0.
void display_switch(Quintaro_State& s, const char* mode, Mode_Column column) {
    s.plot_mode = mode;
    s.toolbars = {Toolbar_Multi, 0};
    common_tail(s, column);
}
} // namespace

// Turns a mode text into its menu column. An unknown text returns false and leaves c as it was.
// The two multi modes share a column, while the contour plot has a separate one for its log form.
bool Mode_Column_Of(std::string_view m, Mode_Column& c) {
    if (m == "none") c = Mode_Column::N;
    else if (m == "single") c = Mode_Column::S;
    else if (m == "multi" || m == "multi_log") c = Mode_Column::M;
    else if (m == "graph2dcontour" || m == "graph_2dcontour") c = Mode_Column::C;
    else if (m == "graph2dcontour_log") c = Mode_Column::CL;
    else if (m == "graph3d") c = Mode_Column::G;
    else if (m == "graph3dsurf") c = Mode_Column::GS;
    else if (m == "calculation") c = Mode_Column::K;
    else return false;
    return true;
}

const std::vector<Menu_State_Row>& Menu_State_Table() {
    // Columns N S M C CL G GS K. The numor openers and the recent files go with the open commands.
    static const std::vector<Menu_State_Row> table = {
        row({cmd::Open_Pattern, menu_id::Open_Prf, cmd::Open_Buffer, cmd::Open_Raw_Data,
             cmd::Open_Instrument_Numors, cmd::Open_Numor, menu_id::Recent[0], menu_id::Recent[1],
             menu_id::Recent[2], menu_id::Recent[3], menu_id::Recent[4]},
            "EEEDDDDD"),
        row({cmd::Save_Buffer, cmd::Print, cmd::Save_Graphic}, "DEEEEEEE"),
        row({cmd::Focus_Y_Range}, "DEEDDDDE"),
        row({cmd::Shift}, "DDEDDDDD"),
        row({cmd::Offset_Align, cmd::Scaling_X, cmd::Scaling_Y}, "DEEDDDDD"),
        row({menu_id::Shift_Graphically}, "DEEDDDDD"),
        row({menu_id::Normal_Mouse}, "DDDDDDDD"),
        row({cmd::Normalize}, "DDEDDDDD"),
        row({cmd::Copy_Profile}, "DEEDDDDD"),
        row({cmd::Graph_2D, cmd::Graph_2D_Log}, "DDEEEEED"),
        row({cmd::Graph_3D}, "DDEEEDED"),
        row({cmd::Graph_Contour}, "DDEDEEED"),
        row({cmd::Graph_Contour_Log}, "DDEEDEED"),
        row({cmd::Graph_3D_Surface}, "DDEEEEDD"),
        row({cmd::OpenGL_Model}, "DDEEEEED"),
        row({cmd::Show}, "DEEDDDDE"),
        row({cmd::Sorting, cmd::Delete, cmd::Select_Excluded, cmd::Insert_Excluded, cmd::Admin_Excluded},
            "DEEDDDDD"),
        row({cmd::Playing}, "DDEDDDDD"),
        row({cmd::Numors}, "EEEDDDDD"),
        row({menu_id::Summation, menu_id::Difference, menu_id::Average}, "DDEDDDDD"),
        row({cmd::Multiply_Shift_Normalize, cmd::Efficiency_Correction}, "DEEDDDDD"),
        row({cmd::Smoothing, cmd::Fourier_Filtering}, "DEEDDDDD"),
        row({menu_id::Profile_Fitting, menu_id::Peak_Detection}, "DEDDDDD "),
        row({menu_id::Background}, "DEEDDDD "),
        row({menu_id::Fit_Enable}, "E DDDDD "),
        row({menu_id::Fit_Disabled, cmd::Start_Refinement}, "D DDDDD "),
        row({cmd::Edit_Pik_File, cmd::Load_Pik_File}, "D    DD "),
        row({cmd::Peaks_Enable, cmd::Background_Enable}, "E       "),
        row({menu_id::Fit_Auto, cmd::Fitting_Clear_All, cmd::Peaks_Disable, cmd::Peaks_Auto_Detection,
             cmd::Satellites_Detection, cmd::Peaks_Clear_All, cmd::Insert_Peak, cmd::Delete_Peak,
             cmd::Save_Peaks, cmd::Background_Disable, cmd::Background_Auto_Detection,
             cmd::Background_Clear_All, cmd::Insert_Background_Point, cmd::Delete_Background_Point,
             cmd::Save_Background},
            "D       "),
        row({menu_id::Hkl_Gen, menu_id::Spectral_Lines}, "DEEDDDDD"),
        row({menu_id::TwoTheta, menu_id::Tof, menu_id::D_Space, menu_id::Q_Space, menu_id::S_Space,
             menu_id::Change_Lambda, menu_id::Change_Dtt},
            "D       "),
    };
    return table;
}

void Apply_Menu_States(Quintaro_State& s, Mode_Column column) {
    // The column's value is used directly as the index, so the order of Mode_Column must match the
    // order of the letters in the table.
    const auto k = static_cast<std::size_t>(column);
    for (const auto& r : Menu_State_Table()) {
        const char state = r.states[k];
        // Blanks are skipped so that what calc_mode_steps has set for the running task survives
        // the switch of mode.
        if (state == ' ') continue;
        for (int id : r.commands) s.menu[id].enabled = state == 'E';
    }
    // An empty recent-file entry stays greyed whatever the mode.
    for (std::size_t i = 0; i < menu_id::Recent.size(); ++i)
        if (s.recent_files[i] == "-") s.menu[menu_id::Recent[i]].enabled = false;
}

// The commands that calc_mode_steps greys before it enables those of the chosen task. A command
// that depends on the task but is missing here would stay enabled from the task before.
const std::array<int, 23>& Calc_Mode_Commands() {
    static constexpr std::array<int, 23> ids = {menu_id::Fit_Disabled,
                                                menu_id::Fit_Auto,
                                                cmd::Fitting_Clear_All,
                                                cmd::Start_Refinement,
                                                cmd::Edit_Pik_File,
                                                cmd::Load_Pik_File,
                                                cmd::Peaks_Enable,
                                                cmd::Peaks_Disable,
                                                cmd::Peaks_Auto_Detection,
                                                cmd::Satellites_Detection,
                                                cmd::Peaks_Clear_All,
                                                cmd::Insert_Peak,
                                                cmd::Delete_Peak,
                                                cmd::Save_Peaks,
                                                cmd::Background_Enable,
                                                cmd::Background_Disable,
                                                cmd::Background_Auto_Detection,
                                                cmd::Background_Clear_All,
                                                cmd::Insert_Background_Point,
                                                cmd::Delete_Background_Point,
                                                cmd::Save_Background,
                                                menu_id::Hkl_Gen,
                                                menu_id::Spectral_Lines};
    return ids;
}

namespace {
// Steps 1 to 4 of Set_Calc_Mode: the task's menu states and CalcMode, nothing shown yet.
void calc_mode_steps(Quintaro_State& s, int k) {
    auto enable = [&](std::initializer_list<int> ids) {
        for (int id : ids) s.menu[id].enabled = true;
    };
    // All three marks are cleared first, so at most one task is checked afterwards.
    for (int id : {menu_id::Profile_Fitting, menu_id::Peak_Detection, menu_id::Background}) s.menu[id].checked = false;
    // Fit_Enable is not among Calc_Mode_Commands and is greyed separately; of the cases below only
    // 0 enables it again.
    s.menu[menu_id::Fit_Enable].enabled = false;
    for (int id : Calc_Mode_Commands()) s.menu[id].enabled = false;
    s.CalcMode = k;
    switch (k) {
    // No task is running: the entries that start one are offered, while those that work inside a
    // task stay greyed.
    case 0:
        enable({menu_id::Shift_Graphically, menu_id::Peak_Detection, cmd::Peaks_Enable, menu_id::Background,
                cmd::Background_Enable, menu_id::Hkl_Gen, menu_id::Spectral_Lines, menu_id::Fit_Enable});
        break;
    case 1:
        s.menu[menu_id::Profile_Fitting].checked = true;
        enable({menu_id::Fit_Disabled, menu_id::Fit_Auto, cmd::Fitting_Clear_All, cmd::Start_Refinement,
                cmd::Edit_Pik_File, cmd::Load_Pik_File});
        break;
    case 2:
        s.menu[menu_id::Peak_Detection].checked = true;
        enable({cmd::Peaks_Disable, cmd::Peaks_Auto_Detection});
        // Satellite detection is offered only while a prf file is loaded.
        if (s.store.prf_loaded) enable({cmd::Satellites_Detection});
        enable({cmd::Peaks_Clear_All, cmd::Insert_Peak, cmd::Delete_Peak, cmd::Save_Peaks});
        break;
    case 3:
        s.menu[menu_id::Background].checked = true;
        enable({cmd::Background_Disable});
        // Automatic background detection is held back in "multi" and "multi_log". The test reads
        // the mode in force before the switch, so plot_mode must not be changed ahead of these
        // steps.
        if (s.plot_mode.rfind("multi", 0) != 0) enable({cmd::Background_Auto_Detection});
        enable({cmd::Background_Clear_All, cmd::Insert_Background_Point, cmd::Delete_Background_Point,
                cmd::Save_Background});
        break;
    // Any other k leaves the task's commands greyed, though CalcMode already holds it.
    default: break;
    }
}
} // namespace

void Set_Calc_Mode(Quintaro_State& s, int k) {
    // Comes before the new mode text because case 3 looks at the old one. The table is applied
    // afterwards and has the last word: column K is blank for the fitting, peak and background
    // commands, but greys Hkl_Gen, Spectral_Lines and Shift_Graphically whatever the task enabled.
    calc_mode_steps(s, k);
    s.plot_mode = "calculation";
    common_tail(s, Mode_Column::K);
}

// Empties the store and returns to the starting state. It does without common_tail because here
// all three mouse events are switched off, not just the release.
void Set_Mode_None(Quintaro_State& s) {
    calc_mode_steps(s, 0);
    s.MoveMode = 0;
    // The store's size is the profile count: the profiles go with it.
    s.store.entries.clear();
    s.store.prf_loaded = false;
    s.store.prf_active = 0;
    s.ScatVarMixed = false;
    s.Xspace = "----";
    s.plot_mode = "none";
    s.XAxisTitle.clear();
    s.YAxisTitle.clear();
    s.cursor = 0;
    s.mouse_down_on = s.mouse_move_on = s.mouse_up_on = false;
    s.toolbars = {Toolbar_None, 0};
    // Applied after the task's steps, so column N decides where both speak: Peak_Detection,
    // enabled by task 0, ends greyed.
    Apply_Menu_States(s, Mode_Column::N);
    mode_switched(s);
    // This callback follows the general one, so the window hears of the switch first and of the
    // emptied state second.
    s.calls_made.emplace_back("Set_Mode_None");
    if (s.window.set_mode_none) s.window.set_mode_none(s);
}

// Picks the mode again from the number of profiles: one gives single, more give multi. With none
// the mode text stays, and only a running calculation task is reset.
void Remake_Mode(Quintaro_State& s) {
    if (s.plot_mode == "calculation") calc_mode_steps(s, 0);
    const int n = s.store.nperfiles();
    if (n == 1) {
        calc_mode_steps(s, 0);
        Set_Mode_Single(s);
        s.num_peaks = 0;
        s.num_bkg_points = 0;
        // Must follow Set_Mode_Single, whose column S enables Profile_Fitting, Hkl_Gen and
        // Spectral_Lines again. With a prf file loaded these and the two fit switches are greyed.
        if (s.store.prf_loaded)
            for (int id : {menu_id::Profile_Fitting, menu_id::Fit_Enable, menu_id::Fit_Disabled, menu_id::Hkl_Gen,
                           menu_id::Spectral_Lines})
                s.menu[id].enabled = false;
    } else if (n > 1) {
        // The log scale is kept only when coming from "multi_log"; from "single" or "calculation"
        // the scale is linear.
        Set_Mode_Multi(s, s.plot_mode == "multi_log" ? Scale::Log : Scale::Linear);
    }
}

void Set_Mode_Single(Quintaro_State& s, bool keep_fitting) {
    // With keep_fitting the two fit flags are left alone and the window is not told to reset.
    if (!keep_fitting) Reset_Profile_Fitting(s);
    // The toolbars are set only on entering the mode, so a repeated call leaves them as they are.
    // The test needs the old plot_mode and so stands before the assignment.
    if (s.plot_mode != "single") s.toolbars = {Toolbar_Single, Toolbar_2D};
    s.plot_mode = "single";
    common_tail(s, Mode_Column::S);
}

void Set_Mode_Multi(Quintaro_State& s, Scale scale) {
    // Going between "multi" and "multi_log" counts as staying in the mode, and the toolbars are
    // kept.
    if (s.plot_mode.rfind("multi", 0) != 0) s.toolbars = {Toolbar_Multi, Toolbar_2D};
    s.plot_mode = scale == Scale::Log ? "multi_log" : "multi";
    common_tail(s, Mode_Column::M);
}

// In each of these four displays the column greys the command for the display being shown and
// keeps the other three open: C greys Graph_Contour, CL Graph_Contour_Log, G Graph_3D and GS
// Graph_3D_Surface.
void Set_Mode_Graph2dContour(Quintaro_State& s) { display_switch(s, "graph2dcontour", Mode_Column::C); }
void Set_Mode_Graph2dContour_Log(Quintaro_State& s) { display_switch(s, "graph2dcontour_log", Mode_Column::CL); }
void Set_Mode_Graph3d(Quintaro_State& s) { display_switch(s, "graph3d", Mode_Column::G); }
void Set_Mode_Graph3dSurf(Quintaro_State& s) { display_switch(s, "graph3dsurf", Mode_Column::GS); }

// The flags are cleared before the callback, so the window already finds the fit marked as neither
// prepared nor done.
void Reset_Profile_Fitting(Quintaro_State& s) {
    s.FitPrepared = false;
    s.FitDone = false;
    if (s.window.reset_profile_fitting) s.window.reset_profile_fitting(s);
}

} // namespace quintaro
