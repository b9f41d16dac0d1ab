/*
 * Builds the two detection settings dialogs and runs them modally on a Detection_Settings. Both
 * functions follow one path: load, fill the controls from the settings, show, note the button,
 * copy the fields back on OK, unload. The background threshold and the iterations appear in both
 * dialogs and are stored in the same members, so a value accepted in one is what the other opens
 * with when given the same settings. Window_Detection_Dialogs bundles the two functions with two
 * message boxes, through which the detection commands reach the window layer.
 */
#include "plot/fit/detection_dialogs.hpp"

#include <algorithm>

#include "gk/boxes.hpp"
#include "gk/dialogs.hpp"

namespace quintaro::fit {

namespace {

using K = gk::Control_Kind;

// Sets the limits and the display format shared by the threshold fields; every caller here passes
// 0 to 1e6.
gk::Control real(int n, double lo, double hi) {
    gk::Control c = gk::make_control(n, K::Real);
    c.rmin = lo;
    c.rmax = hi;
    c.format = "(f10.4)";
    return c;
}

gk::Control spin(int n) {
    gk::Control c = gk::make_control(n, K::Spinner);
    c.imin = 0;
    c.imax = 50;
    return c;
}

} // namespace

// The labels, threshold field and spinner for the background have the same control numbers in both
// tables. The dialog functions below load one dialog at a time and unload it before returning.
std::vector<gk::Dialog_Resource> Detection_Dialog_Resources() {
    gk::Dialog_Resource d148;
    d148.number = Dlg_Peaks_Detection;
    d148.caption = "Peaks detection condition";
    // Each label comes before its field: the layer puts the two on one line.
    d148.controls = {gk::make_control(Lbl_Peak_Threshold, K::Label, "Peak threshold"),
                     real(Fld_Peak_Threshold, 0, 1e6),
                     gk::make_control(Lbl_Shoulder_Threshold, K::Label, "Shoulder threshold"),
                     real(Fld_Shoulder_Threshold, 0, 1e6),
                     gk::make_control(Lbl_Background_Threshold, K::Label, "Background threshold"),
                     real(Fld_Background_Threshold, 0, 1e6),
                     gk::make_control(Lbl_Iterations, K::Label, "Iterations"),
                     spin(Spin_Iterations),
                     gk::make_control(Grp_Peak_Type, K::Group_Box, "Peak type")};
    // The order gives peak_type its meaning: entry k stands for type k + 1, so 3 is the Mo doublet
    // on control 1022.
    const char* types[4] = {"Single peaks", "doublets: (Cu-Ka)", "doublets: (Mo-Ka)", "doublets: (Co-Ka)"};
    for (int k = 0; k < 4; ++k) {
        gk::Control r = gk::make_control(Rad_Single_Peaks + k, K::Radio, types[k], Grp_Peak_Type);
        r.group = 1;
        r.checked = k == 0;
        d148.controls.push_back(r);
    }
    d148.controls.push_back(gk::make_control(Button_OK, K::Default_Button, "OK"));
    d148.controls.push_back(gk::make_control(Button_Cancel, K::Push_Button, "Cancel"));

    gk::Dialog_Resource d149;
    d149.number = Dlg_Background_Detection;
    d149.caption = "Background detect condition";
    d149.controls = {gk::make_control(Lbl_Background_Threshold, K::Label, "Background threshold"),
                     real(Fld_Background_Threshold, 0, 1e6),
                     gk::make_control(Lbl_Iterations, K::Label, "Iterations"),
                     spin(Spin_Iterations),
                     gk::make_control(Button_OK, K::Default_Button, "OK"),
                     gk::make_control(Button_Cancel, K::Push_Button, "Cancel")};
    return {d148, d149};
}

// Returns true only for OK. Cancel, any other way of closing and a failed load return false and
// leave the settings untouched.
bool Peaks_Detection_Dialog(Detection_Settings& s) {
    if (!gk::dialog_load(Dlg_Peaks_Detection)) return false;
    gk::put_real(Fld_Peak_Threshold, s.peak_threshold);
    gk::put_real(Fld_Shoulder_Threshold, s.shoulder_threshold);
    gk::put_real(Fld_Background_Threshold, s.bkg_threshold);
    gk::put_integer(Spin_Iterations, s.iterations);
    // A type outside 1 to 4 falls back to the single-peaks button instead of addressing a control
    // outside the group. With peak_type 4 the number is 1020 + 4 - 1 = 1023; with 0 or 7 it is
    // 1020, and an OK without a change then stores 1.
    gk::put_radio(s.peak_type >= 1 && s.peak_type <= 4 ? Rad_Single_Peaks + s.peak_type - 1
                                                       : Rad_Single_Peaks);
    gk::dialog_show(Dlg_Peaks_Detection, gk::Show_Mode::Modal);
    const int button = gk::dialog_result();
    // Makes this dialog current again after the modal show, so that the reads below address its
    // controls. They have to come before the unload, which takes the controls away.
    gk::dialog_select(Dlg_Peaks_Detection);
    if (button == Button_OK) {
        s.peak_threshold = static_cast<float>(gk::get_real(Fld_Peak_Threshold));
        s.shoulder_threshold = static_cast<float>(gk::get_real(Fld_Shoulder_Threshold));
        s.bkg_threshold = static_cast<float>(gk::get_real(Fld_Background_Threshold));
        s.iterations = static_cast<int>(gk::get_integer(Spin_Iterations));
        // Turns an answer of 0 into type 1, so the stored type is never below 1.
        s.peak_type = std::max(1, gk::get_radio(Rad_Single_Peaks));
    }
    gk::dialog_unload(Dlg_Peaks_Detection);
    return button == Button_OK;
}

// Works like Peaks_Detection_Dialog but touches two members only; the peak type and the other
// thresholds keep their values.
bool Background_Detection_Dialog(Detection_Settings& s) {
    if (!gk::dialog_load(Dlg_Background_Detection)) return false;
    gk::put_real(Fld_Background_Threshold, s.bkg_threshold);
    gk::put_integer(Spin_Iterations, s.iterations);
    gk::dialog_show(Dlg_Background_Detection, gk::Show_Mode::Modal);
    const int button = gk::dialog_result();
    gk::dialog_select(Dlg_Background_Detection);
    if (button == Button_OK) {
        s.bkg_threshold = static_cast<float>(gk::get_real(Fld_Background_Threshold));
        s.iterations = static_cast<int>(gk::get_integer(Spin_Iterations));
    }
    gk::dialog_unload(Dlg_Background_Detection);
    return button == Button_OK;
}

Detection_Dialogs Window_Detection_Dialogs() {
    Detection_Dialogs d;
    d.peaks = Peaks_Detection_Dialog;
    d.background = Background_Detection_Dialog;
    // The two boxes differ in icon and title alone, and neither returns which button was pressed.
    d.information = [](std::string_view t) { gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Information, 1, t, "Information Message"); };
    d.error_message = [](std::string_view t) { gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Stop, 1, t, "Error Message"); };
    return d;
}

} // namespace quintaro::fit
