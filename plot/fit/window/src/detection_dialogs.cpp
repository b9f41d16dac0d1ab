#include "plot/fit/detection_dialogs.hpp"

#include <algorithm>

#include "gk/boxes.hpp"
#include "gk/dialogs.hpp"

namespace quintaro::fit {

namespace {

using K = gk::Control_Kind;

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

std::vector<gk::Dialog_Resource> Detection_Dialog_Resources() {
    gk::Dialog_Resource d148;
    d148.number = 148;
    d148.caption = "Peaks detection condition";
    // Each label comes before its field: the layer puts the two on one line.
    d148.controls = {gk::make_control(1360, K::Label, "Peak threshold"),       real(1356, 0, 1e6),
                     gk::make_control(1361, K::Label, "Shoulder threshold"),   real(1357, 0, 1e6),
                     gk::make_control(1362, K::Label, "Background threshold"), real(1358, 0, 1e6),
                     gk::make_control(1363, K::Label, "Iterations"),           spin(1359),
                     gk::make_control(1001, K::Group_Box, "Peak type")};
    const char* types[4] = {"Single peaks", "doublets: (Cu-Ka)", "doublets: (Mo-Ka)", "doublets: (Co-Ka)"};
    for (int k = 0; k < 4; ++k) {
        gk::Control r = gk::make_control(1020 + k, K::Radio, types[k], 1001);
        r.group = 1;
        r.checked = k == 0;
        d148.controls.push_back(r);
    }
    d148.controls.push_back(gk::make_control(1, K::Default_Button, "OK"));
    d148.controls.push_back(gk::make_control(2, K::Push_Button, "Cancel"));

    gk::Dialog_Resource d149;
    d149.number = 149;
    d149.caption = "Background detect condition";
    d149.controls = {gk::make_control(1362, K::Label, "Background threshold"), real(1358, 0, 1e6),
                     gk::make_control(1363, K::Label, "Iterations"), spin(1359), gk::make_control(1, K::Default_Button, "OK"),
                     gk::make_control(2, K::Push_Button, "Cancel")};
    return {d148, d149};
}

bool Peaks_Detection_Dialog(Detection_Settings& s) {
    if (!gk::dialog_load(148)) return false;
    gk::put_real(1356, s.peak_threshold);
    gk::put_real(1357, s.shoulder_threshold);
    gk::put_real(1358, s.bkg_threshold);
    gk::put_integer(1359, s.iterations);
    gk::put_radio(s.peak_type >= 1 && s.peak_type <= 4 ? 1019 + s.peak_type : 1020);
    gk::dialog_show(148, gk::Show_Mode::Modal);
    const int button = gk::dialog_result();
    gk::dialog_select(148);
    if (button == 1) {
        s.peak_threshold = static_cast<float>(gk::get_real(1356));
        s.shoulder_threshold = static_cast<float>(gk::get_real(1357));
        s.bkg_threshold = static_cast<float>(gk::get_real(1358));
        s.iterations = static_cast<int>(gk::get_integer(1359));
        s.peak_type = std::max(1, gk::get_radio(1020));
    }
    gk::dialog_unload(148);
    return button == 1;
}

bool Background_Detection_Dialog(Detection_Settings& s) {
    if (!gk::dialog_load(149)) return false;
    gk::put_real(1358, s.bkg_threshold);
    gk::put_integer(1359, s.iterations);
    gk::dialog_show(149, gk::Show_Mode::Modal);
    const int button = gk::dialog_result();
    gk::dialog_select(149);
    if (button == 1) {
        s.bkg_threshold = static_cast<float>(gk::get_real(1358));
        s.iterations = static_cast<int>(gk::get_integer(1359));
    }
    gk::dialog_unload(149);
    return button == 1;
}

Detection_Dialogs Window_Detection_Dialogs() {
    Detection_Dialogs d;
    d.peaks = Peaks_Detection_Dialog;
    d.background = Background_Detection_Dialog;
    d.information = [](std::string_view t) { gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Information, 1, t, "Information Message"); };
    d.error_message = [](std::string_view t) { gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Stop, 1, t, "Error Message"); };
    return d;
}

} // namespace quintaro::fit
