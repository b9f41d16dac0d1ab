// The Profiles, Options and Tools menus of the main window, and the mouse modes 1 to 5 of the 2D plot:
// what the handler does before and after each dialog, and how the mouse routines' effects reach the
// window (status panes, release messages, the band and arrow in exclusive-or, boxes).
#include <cmath>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/events.hpp"
#include "gk/graphics.hpp"
#include "gk/menus.hpp"
#include "plot/plot_ranges.hpp"
#include "plot/profile_dialogs.hpp"
#include "plot/profile_tools.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

namespace {

// A dialog that was cancelled returns a nonzero status with the text "Cancelled", so that one text
// is kept quiet and other failures open the error box. The comparison is exact: a dialog that
// words its cancel differently would raise a box each time the user backs out.
void error_rule(Quintaro_State& s, int status, const std::string& message) {
    if (status != 0 && message != "Cancelled") Error_Message_Stop(s, message);
}

// Window 0 is selected first because a dialog or the graphics may have been the current window,
// and the status text goes to the window selected at the time.
void pane(int k, const std::string& text) {
    gk::select_window(0);
    gk::status_text(k, text);
}

// The mouse modes follow the pointer: motion messages on.
void mouse_mode(Quintaro_State& s, int mode) {
    // Release messages are left as they are here. Profile_Mouse switches them on or off from the
    // release_messages effect of the mouse routine.
    s.MoveMode = mode;
    gk::message_enable(gk::Mouse_Down, true);
    gk::message_enable(gk::Mouse_Move, true);
}

// The black line that marks an accepted pivot reference.
void draw_reference(float g, char axis) {
    // Drawn in plain mode, not exclusive-or, so a second call does not remove the line; it stays
    // until the plot is drawn again. The units 0 to 1200 by 0 to 800 must match those of draw_band
    // and draw_arrow, since the three share the same plot coordinates.
    gk::graphics_select_window(0);
    gk::graphics_units(0, 0, 1200, 800);
    gk::colour_name("Black");
    if (axis == 'X') gk::line(g, Area_Bottom, g, Area_Top);
    else gk::line(Area_Left, g, Area_Right, g);
    gk::graphics_flush();
}

// Brings the spectral menu in line with SpectralLinesOn: just one of Enable and Disable can be
// chosen, and the four line items are usable only while the lines are on. Call it after each
// change of that flag.
void spectral_items(Quintaro_State& s) {
    const bool on = s.profile_tools.SpectralLinesOn;
    gk::menu_enable(cmd::Spectral_Enable, !on);
    gk::menu_enable(cmd::Spectral_Disable, on);
    // the popup's mark lives in the menu record too, which every mode switch applies again
    if (auto it = s.menu.find(menu_id::Spectral_Lines); it != s.menu.end()) it->second.checked = on;
    gk::menu_check(menu_id::Spectral_Lines, on);
    // The order must follow the command numbers, because item k is addressed as cmd::K_Alpha1 + k;
    // k = 2 is the K-beta flag and command.
    const int* flags[4] = {&s.profile_tools.ShowKalpha1, &s.profile_tools.ShowKalpha2, &s.profile_tools.ShowKbeta, &s.profile_tools.ShowLalpha1};
    for (int k = 0; k < 4; ++k) {
        gk::menu_enable(cmd::K_Alpha1 + k, on);
        gk::menu_check(cmd::K_Alpha1 + k, on && *flags[k] != 0);
    }
}

// Drawn in exclusive-or over the plot: a second draw removes the first.
void draw_band(float x1, float x2) {
    // The caller must pass the very coordinates of the earlier call to erase a band. Fill style
    // and drawing mode are put back before the flush so that later drawing is not hatched or
    // inverted.
    gk::graphics_select_window(0);
    gk::graphics_units(0, 0, 1200, 800);
    gk::xor_mode(true);
    gk::colour_name("Yellow");
    gk::fill_style(2);
    gk::rectangle(x1, Area_Bottom, x2, Area_Top);
    gk::fill_style(0);
    gk::xor_mode(false);
    gk::graphics_flush();
}
// axis 'X' or 'Y': the line across the plot area at the arrow's end; 0 none.
void draw_arrow(float x1, float y1, float x2, float y2, char axis) {
    // Arrow and cross line are drawn together in one exclusive-or pass, so erasing needs the same
    // end points and also the same axis; another axis would leave a stray line behind.
    gk::graphics_select_window(0);
    gk::graphics_units(0, 0, 1200, 800);
    gk::xor_mode(true);
    gk::colour_name("Yellow");
    gk::line_type(2);
    gk::arrow(x1, y1, x2, y2);
    gk::line_type(1);
    if (axis == 'X') gk::line(x2, Area_Bottom, x2, Area_Top);
    if (axis == 'Y') gk::line(Area_Left, y2, Area_Right, y2);
    gk::xor_mode(false);
    gk::graphics_flush();
}

} // namespace

// Returns true when the message was a menu command handled here, false to let another handler try
// it. A case runs its dialog, reports a failure through error_rule and then refreshes the plot,
// which also happens after a cancel.
bool Profile_Commands(Quintaro_State& s, const gk::Message& m, bool& keep_running) {
    keep_running = true;
    if (m.type != gk::Menu_Select) return false;
    std::string message;
    int status = 0;
    bool manual = false;
    switch (m.value1) {
    case cmd::Shift:
        status = Dialog_Shift_Profiles(s, message);
        error_rule(s, status, message);
        Plot_ReMake(s);
        return true;
    case cmd::Offset_Align:
        status = Dialog_Offset_Align(s, manual, message);
        error_rule(s, status, message);
        // The dialog only records which profiles take part; the dragging itself is done in mode 3
        // by Profile_Mouse, and it starts only after an accepted dialog with the manual box
        // ticked.
        if (status == 0 && manual) mouse_mode(s, 3);
        Plot_Redraw(s);
        return true;
    case cmd::Scaling_X:
    case cmd::Scaling_Y: {
        const bool X = m.value1 == cmd::Scaling_X;
        status = Dialog_Scaling(s, X ? 'X' : 'Y', manual, message);
        error_rule(s, status, message);
        if (status == 0 && manual) {
            // X scaling is mode 5 and Y scaling mode 4, the same pairing that Profile_Mouse uses
            // to choose its routine and axis. Pivot and button are cleared so that nothing from an
            // earlier scaling counts as already set.
            mouse_mode(s, X ? 5 : 4);
            s.profile_tools.PivotSet = false;
            s.profile_tools.button = 0;
            pane(1, X ? "Select pivot reference point to scaling X" : "Select pivot reference point to scaling Y");
        }
        Plot_Redraw(s);
        return true;
    }
    case cmd::Focus:
        status = Dialog_Focus(s, message);
        error_rule(s, status, message);
        Plot_Redraw(s);
        return true;
    case cmd::Normalize:
        status = Dialog_Normalize_Monitor(s, message);
        error_rule(s, status, message);
        Plot_ReMake(s);
        return true;
    case cmd::Copy_Profile:
        // A false result without a message is passed over silently; only a failure that gives a
        // reason opens the box.
        if (!Copy_Profile(s, message) && !message.empty()) Error_Message_Stop(s, message);
        Plot_ReMake(s);
        return true;
    case cmd::Show:
        ShowProfile_Config(s);
        Plot_Redraw(s);
        return true;
    case cmd::Sorting:
        Dialog_Sort_Profiles(s);
        Plot_Redraw(s);
        return true;
    case cmd::Delete:
        Dialog_Delete_Profiles(s);
        // With the last profile gone there is nothing to remake the plot from, so only a redraw is
        // asked for.
        if (s.store.nperfiles() > 0) Plot_ReMake(s);
        else Plot_Redraw(s);
        return true;
    case cmd::Select_Excluded:
        mouse_mode(s, 2);
        // The item stays disabled while the selection runs and is enabled again in Profile_Mouse
        // when mode 2 reports its end.
        gk::menu_enable(cmd::Select_Excluded, false);
        return true;
    case cmd::Insert_Excluded:
        status = Dialog_Insert_Excluded_Region(s, 0, 0, message);
        error_rule(s, status, message);
        // With excl_ignore_sides set, the plot is remade rather than just redrawn.
        if (s.prefs.excl_ignore_sides) Plot_ReMake(s);
        else Plot_Redraw(s);
        return true;
    case cmd::Admin_Excluded:
        Dialog_Admin_Excluded_Regions(s);
        Plot_ReMake(s);
        return true;
    case cmd::Playing:
        Dialog_Playing(s);
        Plot_Redraw(s);
        return true;
    case cmd::Preferences: Dialog_Preferences(s); return true;
    case cmd::Crystal_Calc: return true;
    case cmd::Spectral_Enable:
        // The flag is set before spectral_items, which reads it. The settings dialog opens only
        // when the stored wavelengths are reported as still needed.
        s.profile_tools.SpectralLinesOn = true;
        spectral_items(s);
        if (Spectral_Lines_Need_Settings(s)) Dialog_Spectral_Lines(s);
        return true;
    case cmd::Spectral_Disable:
        s.profile_tools.SpectralLinesOn = false;
        // The four flags are cleared along with the switch, so enabling the lines again starts
        // with no line ticked.
        s.profile_tools.ShowKalpha1 = s.profile_tools.ShowKalpha2 = s.profile_tools.ShowKbeta = s.profile_tools.ShowLalpha1 = 0;
        spectral_items(s);
        return true;
    case cmd::K_Alpha1:
    case cmd::K_Alpha2:
    case cmd::K_Beta:
    case cmd::L_Alpha1: {
        int* flags[4] = {&s.profile_tools.ShowKalpha1, &s.profile_tools.ShowKalpha2, &s.profile_tools.ShowKbeta, &s.profile_tools.ShowLalpha1};
        // The subtraction turns the command into an index, for example K_Alpha2 into 1, and so
        // needs the four commands to be consecutive and in the order of the array.
        int& f = *flags[m.value1 - cmd::K_Alpha1];
        f = f != 0 ? 0 : 1;
        gk::menu_check(m.value1, f != 0);
        return true;
    }
    case cmd::Spectral_Settings: Dialog_Spectral_Lines(s); return true;
    default: return false;
    }
}

// Passes one mouse message to the routine of the current mode and then carries out the effects it
// returns. The routines change the state, while the drawing, panes, boxes and plot refresh are
// done here.
bool Profile_Mouse(Quintaro_State& s, const gk::Message& m) {
    if (s.MoveMode < 1 || s.MoveMode > 5) return false;
    // A range test on the message type: it relies on the mouse messages being numbered together,
    // with Mouse_Down lowest and Mouse_Move highest.
    if (m.type < gk::Mouse_Down || m.type > gk::Mouse_Move) return false;
    const Mouse_Event e{m.type, m.value1, static_cast<float>(m.x), static_cast<float>(m.y)};
    Confirm confirm = [](std::string_view text) {
        return gk::message_box(gk::Box_Buttons::Ok_Cancel, gk::Box_Icon::Question, 1, text, "Confirmation") == 1;
    };
    // Copied before the call, as the routine may change s.MoveMode when its mode ends; the axis
    // and the menu item below still need the mode the message arrived in.
    const int mode = s.MoveMode;
    auto& t = s.profile_tools;
    // The old band and arrow positions are saved before the routine overwrites them, since
    // exclusive-or drawing can only be erased at the old coordinates.
    const float bx1 = t.band_x1, bx2 = t.band_x2, ax1 = t.ref_gx, ay1 = t.ref_gy, ax2 = t.end_gx, ay2 = t.end_gy;
    const bool had_band = t.selecting == 1, had_arrow = t.button == 1, had_pivot = t.PivotSet;
    Mouse_Effects fx;
    switch (mode) {
    case 1: fx = MouseMovement_DragPlot(s, e); break;
    case 2: fx = MouseMovement_SelExclReg(s, e); break;
    case 3: fx = MouseMovement_OffsetAlign(s, e, confirm); break;
    case 4: fx = MouseMovement_ScalingY(s, e, confirm); break;
    default: fx = MouseMovement_ScalingX(s, e, confirm); break;
    }
    if (fx.band_changed) {
        // Old band off, then new band on. When a selection has just begun only the second draw
        // happens, when it has just ended only the first.
        if (had_band) draw_band(bx1, bx2);
        if (t.selecting == 1) draw_band(t.band_x1, t.band_x2);
    }
    const char axis = mode == 5 ? 'X' : mode == 4 ? 'Y' : 0;
    // The pivot went from unset to set during this message, so its reference line is drawn once,
    // at the arrow's end point.
    if (axis && !had_pivot && t.PivotSet) draw_reference(axis == 'X' ? t.end_gx : t.end_gy, axis);
    if (fx.arrow_changed) {
        // A button press starts a new arrow, so there is no earlier one to take off; on other
        // messages the arrow at the saved position is removed first.
        if (had_arrow && !(m.type == gk::Mouse_Down)) draw_arrow(ax1, ay1, ax2, ay2, axis);
        if (axis && m.type == gk::Mouse_Down) draw_reference(axis == 'X' ? t.ref_gx : t.ref_gy, axis);
        draw_arrow(t.ref_gx, t.ref_gy, t.end_gx, t.end_gy, axis);
    }
    for (int k = 1; k <= 5; ++k)
        if (fx.set_pane[static_cast<std::size_t>(k)]) pane(k, fx.pane[static_cast<std::size_t>(k)]);
    // A negative value means no change; 1 turns release messages on and 0 turns them off.
    if (fx.release_messages >= 0) gk::message_enable(gk::Mouse_Up, fx.release_messages == 1);
    if (fx.mode_ended) {
        if (mode == 2) gk::menu_enable(cmd::Select_Excluded, true);
    }
    for (const auto& text : fx.errors) Error_Message_Stop(s, text);
    if (fx.insert_dialog == 1) {
        std::string message;
        if (Dialog_Insert_Excluded_Region(s, fx.x1, fx.x2, message) != 0 && message != "Cancelled") Error_Message_Stop(s, message);
    }
    // A remake takes the place of a redraw, so when both are asked for only the remake runs. It
    // comes after the insert dialog so that it can show a region added there.
    if (fx.remake) Plot_ReMake(s);
    else if (fx.redraw) Plot_Redraw(s);
    return true;
}

} // namespace quintaro::window
