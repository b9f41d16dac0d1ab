/*
 * Registers the plot window's tool dialogs, draws its 3D, surface and contour views and its
 * overlays, and turns mouse, menu and dialog messages into changes of the shared Quintaro_State. A
 * view is drawn into the bitmap held in s.limits and then copied to the window, while the mouse
 * callbacks draw highlights, rubber bands and info boxes straight onto window 0. The trimmed
 * s.plot_mode decides which mouse handler and which view routine run, so a command sets it before
 * anything is drawn again. The HKL generator starts with a modal input dialog and goes on in a
 * modeless one, where each track bar move generates the reflections anew and redraws the plot.
 * Area and units are shared graphics state, so the drawing helpers put them back to the whole
 * window when they finish.
 */
#include "plot/plot_tools_window.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "gk/application.hpp"
#include "gk/dialogs.hpp"
#include "gk/graphics.hpp"
#include "gk/plots.hpp"
#include "math/fortran_format.hpp"
#include "plot/fit/mouse_fit.hpp"
#include "plot/graph2d.hpp"
#include "plot/hkl_generator.hpp"
#include "plot/intensity_grid.hpp"
#include "plot/quintaro_window.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

namespace {

using K = gk::Control_Kind;

// The frame argument is the number of the group box that holds the control, such as Grp_HKL_Cell;
// 0 is for controls outside a box.
gk::Control control(int number, K kind, std::string text = "", int frame = 0) {
    return gk::make_control(number, kind, std::move(text), frame);
}

// The whole window as area and units again after a plot-area drawing.
void whole_window() {
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, WinUnitsX, WinUnitsY);
}

// Runs draw with the plot area mapped to the given limits, then returns to whole-window units. The
// negated comparisons also turn away NaN limits, which a plain x2 <= x1 test would let through. On
// an empty range draw is not called and the units stay as they were.
template <class F> void in_plot(double x1, double x2, double y1, double y2, F draw) {
    if (!(x2 > x1) || !(y2 > y1)) return;
    gk::graphics_area(PlotAreaX1, PlotAreaY1, PlotAreaX2, PlotAreaY2);
    gk::graphics_units(x1, y1, x2, y2);
    draw();
    whole_window();
}

// A fresh bitmap of the window's size as the target, cleared in the background colour.
void begin_bitmap(Quintaro_State& s, int width, int height, int window, int background) {
    // The window fills in only a size given as zero or less. With a negative window there is
    // nothing to ask, and a missing size becomes 1 below.
    if (window >= 0) {
        if (width <= 0) width = gk::client_width(window);
        if (height <= 0) height = gk::client_height(window);
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Into_Target means the caller has already selected where to draw, so the stored bitmap and
    // the selection are left alone. Otherwise the old bitmap has to be destroyed before its handle
    // is overwritten, or it would leak; handle 0 means none exists yet.
    if (window != Into_Target) {
        if (s.limits.PlotBitmap != 0) gk::bitmap_destroy(s.limits.PlotBitmap);
        s.limits.PlotBitmap = gk::bitmap_create(width, height);
        gk::graphics_select_bitmap(s.limits.PlotBitmap);
    }
    whole_window();
    gk::graphics_clear(background);
}

// Must follow begin_bitmap. With a negative window nothing is copied and the target chosen earlier
// stays selected, so the caller can go on using the picture.
void end_bitmap(Quintaro_State& s, int window) {
    whole_window();
    if (window >= 0) {
        gk::graphics_select_window(window);
        gk::bitmap_put(s.limits.PlotBitmap, window, 0, 0);
        // The pointer arrives in whole-window units, whatever the view's own units were.
        gk::set_user_units(window, 0, 0, WinUnitsX, WinUnitsY);
    }
}

// Linear mix of two colours, channel by channel: t = 0 gives a, t = 1 gives b. From 0 to 255 at t
// = 0.5 a channel is 127.5, which lround takes to 128. t should stay within 0..1 to keep the
// channels in range.
int blend(int a, int b, double t) {
    auto c = [&](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return gk::rgb(c(gk::red_of(a), gk::red_of(b)), c(gk::green_of(a), gk::green_of(b)), c(gk::blue_of(a), gk::blue_of(b)));
}

// Copies the intensity grid into the form the plotting calls take, with the limits of each axis
// found by Value_Range rather than read from the first and last entries.
gk::Grid layer_grid(const Intensity_Grid& g) {
    gk::Grid out;
    out.nx = g.nx();
    out.ny = g.ny();
    const auto [x1, x2] = Value_Range(g.GridX);
    const auto [y1, y2] = Value_Range(g.GridY);
    out.x1 = x1, out.x2 = x2, out.y1 = y1, out.y2 = y2;
    // The values lie row by row, nx to a row. Since this is a copy, the reordering below leaves
    // the state's own grid untouched. With ny = 5 it swaps rows 0 and 4, then 1 and 3, and row 2
    // stays in place.
    out.z.assign(g.GridZ.begin(), g.GridZ.end());
    // A falling temperature series: rows in the order of the axis.
    if (out.ny > 1 && g.GridY.front() > g.GridY.back())
        for (int j = 0; j < out.ny / 2; ++j)
            std::swap_ranges(out.z.begin() + std::ptrdiff_t(j) * out.nx, out.z.begin() + std::ptrdiff_t(j + 1) * out.nx,
                             out.z.begin() + std::ptrdiff_t(out.ny - 1 - j) * out.nx);
    return out;
}

// Strips blanks at both ends only; tabs and inner blanks are kept, and an all-blank text gives an
// empty string. Mode and axis names go through this before they are compared or shown, so padded
// texts still match.
std::string trim_copy(std::string_view t) {
    const auto b = t.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const auto e = t.find_last_not_of(' ');
    return std::string(t.substr(b, e - b + 1));
}

} // namespace

// ---- Resources --------------------------------------------------------------------------------------

void Add_Plot_Tools_Resources(gk::Resources& r) {
    // Only descriptions are registered here. A dialog comes into being when dialog_load is called
    // with its number, so these numbers must agree with the ones the handlers use.
    gk::Dialog_Resource d128;
    d128.number = Dlg_Text_Window;
    d128.caption = "Quintaro ClipBoard";
    auto text = control(Txt_Window_Text, K::Text);
    text.width = 70, text.lines = 20;
    d128.controls = {text, control(Button_Text_Clear, K::Push_Button, "Clear"),
                     control(Button_Text_Close, K::Push_Button, "Close")};
    r.dialogs.push_back(d128);

    gk::Dialog_Resource d157;
    d157.number = Dlg_HKL_Start;
    d157.caption = "HKL Gen";
    // One shape for the wavelength and the two dtt fields. The limits are symmetric about zero, so
    // the field itself accepts negative values.
    auto wave = [](int n, std::string t) {
        gk::Control c = gk::make_control(n, K::Real, std::move(t), Grp_Xspace);
        c.format = "(f10.4)";
        c.rmin = -1e6, c.rmax = 1e6;
        return c;
    };
    // Both buttons carry group 1, which makes them exclude each other; just one of them may be
    // created with on set.
    auto radio = [](int n, std::string t, bool on) {
        gk::Control c = gk::make_control(n, K::Radio, std::move(t), Grp_Xspace);
        c.group = 1, c.checked = on;
        return c;
    };
    d157.controls = {control(Fld_HKL_Group, K::Edit, "Sp. group"),
                     control(Grp_Xspace, K::Group_Box, "X space"),
                     radio(Rad_Xspace_2Theta, "2theta", true),
                     radio(Rad_Xspace_Tof, "TOF", false),
                     wave(Fld_HKL_Wavelength, ": Wavelength"),
                     wave(Fld_HKL_Dtt1, ": dtt1"),
                     wave(Fld_HKL_Dtt2, ": dtt2"),
                     control(Button_OK, K::Default_Button, "OK"),
                     control(Button_Cancel, K::Push_Button, "Cancel")};
    r.dialogs.push_back(d157);

    gk::Dialog_Resource d156;
    d156.number = Dlg_HKL_Gen;
    d156.caption = "HKL Gen";
    d156.controls.push_back(control(Lbl_HKL_Group, K::Label, "Space group :"));
    d156.controls.push_back(control(Txt_HKL_Group, K::Read_Only));
    d156.controls.push_back(control(Lbl_HKL_System, K::Label, "Crystal system :"));
    d156.controls.push_back(control(Txt_HKL_System, K::Read_Only));
    d156.controls.push_back(control(Grp_HKL_Cell, K::Group_Box, "Cell parameters"));
    d156.controls.push_back(control(Lbl_HKL_Coarse, K::Label, "0%", Grp_HKL_Cell));
    d156.controls.push_back(control(Lbl_HKL_Fine, K::Label, "Fine", Grp_HKL_Cell));
    // The order is shared by all the six-element arrays of the generator: index 0 to 2 are the
    // lengths, 3 to 5 the angles. A change here has to be made in the field number arrays as well.
    const std::array<const char*, 6> names{"a :", "b :", "c :", "alpha :", "beta :", "gamma :"};
    for (int p = 0; p < 6; ++p) {
        auto f = control(HKL_Cell_Field[std::size_t(p)], K::Real, names[std::size_t(p)], Grp_HKL_Cell);
        f.format = "(F10.3)";
        // Lengths start just above zero, so the field refuses a zero cell edge; angles run from 0
        // to 180.
        f.rmin = p < 3 ? 1e-5 : 0.0, f.rmax = p < 3 ? 1000.0 : 180.0;
        // Each parameter fills one row of five columns: value, lower end, track bar, upper end and
        // the fine switch.
        f.row = p, f.column = 0;
        auto left = control(HKL_Left_Label[std::size_t(p)], K::Label, "-" + std::string(HKLGen_Coarse_Range),
                            Grp_HKL_Cell);
        left.row = p, left.column = 1;
        auto bar = control(HKL_Track_Field[std::size_t(p)], K::Track_Bar, "", Grp_HKL_Cell);
        bar.imin = HKLGen_Track_Min, bar.imax = HKLGen_Track_Max, bar.small_step = 1, bar.large_step = 5;
        bar.row = p, bar.column = 2;
        auto right = control(HKL_Right_Label[std::size_t(p)], K::Label,
                             "+" + std::string(HKLGen_Coarse_Range), Grp_HKL_Cell);
        right.row = p, right.column = 3;
        auto fine = control(HKL_Fine_Field[std::size_t(p)], K::Check_Box, "", Grp_HKL_Cell);
        fine.row = p, fine.column = 4;
        for (auto& c : {f, left, bar, right, fine}) d156.controls.push_back(c);
    }
    d156.controls.push_back(control(Button_HKL_Change, K::Push_Button, "Change"));
    d156.controls.push_back(control(Button_HKL_Start, K::Push_Button, "Start HKL Gen"));
    d156.controls.push_back(control(Button_HKL_Stop, K::Push_Button, "Stop HKL Gen"));
    d156.controls.push_back(control(Button_Cancel, K::Push_Button, "Close"));
    r.dialogs.push_back(d156);
}

// ---- Highlights, box and bars -----------------------------------------------------------------------

void Highlight_PRF_Reflections(const Quintaro_State& s, const Search_Result& r) {
    if (r.count < 1) return;
    const int act = s.store.prf_active;
    // Patterns are numbered from 1, so an active number of 0 or one past the last pattern means
    // there is nothing to mark.
    if (act < 1 || act > s.store.nperfiles()) return;
    const auto& info = s.store[act].info;
    const auto& f = s.rietveld;
    const auto& l = s.limits;
    in_plot(l.Xmin, l.Xmax, l.Ymin, l.Ymax, [&] {
        gk::colour_rgb(gk::rgb(255, 0, 0));
        gk::line_width(3);
        for (int i = 0; i < r.count; ++i) {
            // The found entries are reflection numbers counted from 1, hence the j - 1 in the
            // lookups. A number outside the list, or a pattern without positions, is skipped.
            const int j = r.found[std::size_t(i)];
            if (!info.ref_pos || j < 1 || j > int(info.ref_pos->size())) continue;
            // Without a phase for this reflection, phase 1 is taken.
            int ph = info.ref_phase && j <= int(info.ref_phase->size()) ? (*info.ref_phase)[std::size_t(j - 1)] : 1;
            // The phase is held to the tick rows that exist: phase 5 with three rows uses row 3.
            // The inner max keeps the upper bound at 1 or more, because std::clamp is undefined
            // when its bounds cross; the case of no rows at all is skipped on the next line.
            ph = std::clamp(ph, 1, std::max(1, int(std::min(f.TickTop.size(), f.TickBottom.size()))));
            if (f.TickTop.empty() || f.TickBottom.empty()) continue;
            const float p = (*info.ref_pos)[std::size_t(j - 1)];
            // Tick rows are stored as offsets from TickBase, so the base is added to both ends to
            // place the mark over the reflection's own tick.
            gk::line(p, f.TickBase + f.TickTop[std::size_t(ph - 1)], p, f.TickBase + f.TickBottom[std::size_t(ph - 1)]);
        }
        gk::line_width(1);
    });
}

// Redraws the found generator reflections as thick lines from the lower edge of the view up to
// each record's height. The line width is set back to 1 because it would carry over into later
// drawing.
void Highlight_HKLGen_Refl(const Quintaro_State& s, const Search_Result& r) {
    if (r.count < 1) return;
    const auto& l = s.limits;
    const auto& g = s.tools.hkl;
    in_plot(l.Xmin, l.Xmax, l.Ymin, l.Ymax, [&] {
        gk::colour_rgb(gk::rgb(255, 0, 255));
        gk::line_width(3);
        for (int i = 0; i < r.count; ++i) {
            const int j = r.found[std::size_t(i)];
            // Numbers count from 1. The test also covers a search result that is older than the
            // present list and points past its end.
            if (j < 1 || j > int(g.HKLGenRefl.size())) continue;
            const auto& rec = g.HKLGenRefl[std::size_t(j - 1)];
            gk::line(rec.position, l.Ymin, rec.position, rec.height);
        }
        gk::line_width(1);
    });
}

// Draws a grey text box with one corner at x0, y0 in whole-window units. The width is a count of
// 10-unit columns and each line takes 20 units, so width 30 with 4 lines makes a box of 300 by 80.
void Show_Info_Box(double x0, double y0, const std::vector<std::string>& lines, int width) {
    const int n = int(lines.size());
    if (n < 1 || width < 1) return;
    whole_window();
    double x1 = x0 + 10.0 * width, y1 = y0 + 20.0 * n;
    // A box that runs over the far edge is moved back by half the window. Both corners move by the
    // same amount, so the size stays the same.
    if (x1 > WinUnitsX) x0 -= 0.5 * WinUnitsX, x1 -= 0.5 * WinUnitsX;
    if (y1 > WinUnitsY) y0 -= 0.5 * WinUnitsY, y1 -= 0.5 * WinUnitsY;
    gk::fill_style(gk::Fill_Solid);
    gk::colour_rgb(gk::rgb(220, 220, 220));
    gk::rectangle(x0, y0, x1, y1);
    gk::colour_rgb(gk::rgb(0, 0, 0));
    // Black on the y0 and x1 edges and white on the other two make the box look raised.
    gk::line(x0, y0, x1, y0);
    gk::line(x1, y0, x1, y1);
    gk::colour_rgb(gk::rgb(255, 255, 255));
    gk::line(x0, y0, x0, y1);
    gk::line(x0, y1, x1, y1);
    // The box's own area; an area reaching past the window after the shift is cut to it.
    gk::graphics_area(std::clamp(x0 / WinUnitsX, 0.0, 1.0), std::clamp(y0 / WinUnitsY, 0.0, 1.0),
                      std::clamp(x1 / WinUnitsX, 0.0, 1.0), std::clamp(y1 / WinUnitsY, 0.0, 1.0));
    // Inside the box one unit of y is one text line, so line i is centred at i - 0.5 and the first
    // one sits in the row next to y0.
    gk::graphics_units(0, 0, width, n);
    gk::colour_name("Black");
    gk::text_justify(0);
    gk::text_font(101, 0, 0.007, 0.015);
    for (int i = 1; i <= n; ++i) gk::text(0.5, i - 0.5, trim_copy(lines[std::size_t(i - 1)]));
    whole_window();
}

void Draw_HKLGen_Marks(const Quintaro_State& s, double x1, double x2, double y1, double y2) {
    const auto& g = s.tools.hkl;
    // The smaller of the count and the list size is used, so a count of 0 hides the marks and a
    // count that is too large cannot read past the list.
    const int n = std::min<int>(g.HKLGenCount, int(g.HKLGenRefl.size()));
    if (n < 1) return;
    in_plot(x1, x2, y1, y2, [&] {
        gk::colour_rgb(gk::rgb(0, 128, 0));
        gk::line_width(1);
        for (int i = 0; i < n; ++i) gk::line(g.HKLGenRefl[std::size_t(i)].position, y1, g.HKLGenRefl[std::size_t(i)].position,
                                             g.HKLGenRefl[std::size_t(i)].height);
    });
}

// ---- Mouse ------------------------------------------------------------------------------------------

Mouse_Calls Make_Mouse_Calls(Quintaro_State& s) {
    Mouse_Calls c;
    // The callbacks keep this pointer, so the state must stay at its address for as long as the
    // returned set is in use.
    Quintaro_State* st = &s;
    c.status = [](int pane, std::string_view t) {
        gk::select_window(0);
        gk::status_text(pane, t);
    };
    // Switches the delivery of mouse release messages on or off, so a handler can ask for them
    // just while a drag is under way.
    c.release_messages = [](bool on) { gk::message_enable(gk::Mouse_Up, on); };
    // The drag's rubber band and spectral lines are drawn in exclusive-or, each on its own: the mode
    // is never left on for whatever draws next (a redraw in it inverts the whole plot).
    auto overlay_xor = std::make_shared<bool>(false);
    // This only records the wish. The flag is shared by the callbacks through the shared_ptr, and
    // the two drawing callbacks turn the mode on around their own lines.
    c.xor_mode = [overlay_xor](bool on) { *overlay_xor = on; };
    c.rubber_rect = [overlay_xor](float a, float b, float x, float y, int style) {
        gk::graphics_select_window(0);
        whole_window();
        // Drawing the same rectangle twice in exclusive-or brings back the pixels beneath it, so a
        // band can be moved without redrawing the plot, provided the second call gets the same
        // corners and style.
        gk::xor_mode(*overlay_xor);
        gk::colour_name("Yellow");
        gk::fill_style(gk::Fill_Outline);
        gk::line_type(style == 2 ? 2 : 0);
        gk::rectangle(a, b, x, y);
        gk::line_type(0);
        gk::xor_mode(false);
    };
    c.spectral_line = [st, overlay_xor](float x, std::string_view colour) {
        const auto& l = st->limits;
        gk::graphics_select_window(0);
        // Goes by the frame limits, whose x pair plot_graph2dcontour stores after each drawing, so
        // the line is placed in the units of the picture on the screen.
        in_plot(l.FrameXmin, l.FrameXmax, l.FrameYmin, l.FrameYmax, [&] {
            gk::xor_mode(*overlay_xor);
            gk::colour_name(colour == "cyan" ? "Cyan" : colour);
            gk::line(x, l.FrameYmin, x, l.FrameYmax);
            gk::xor_mode(false);
        });
    };
    c.refresh = [st] { Plot_Refresh(*st); };
    c.graph2d = [st](int n, float x1, float x2, float y1, float y2, bool lg) {
        plot_graph2d(*st, n, x1, x2, y1, y2, lg ? "log" : "");
    };
    c.redraw = [st] { Plot_Redraw(*st); };
    c.remake = [st] { Plot_ReMake(*st); };
    // The last drawing may have left another target selected, so each overlay callback selects
    // window 0 before it draws.
    c.highlight_prf = [st](const Search_Result& r) {
        gk::graphics_select_window(0);
        Highlight_PRF_Reflections(*st, r);
    };
    c.highlight_hkl = [st](const Search_Result& r) {
        gk::graphics_select_window(0);
        Highlight_HKLGen_Refl(*st, r);
    };
    c.info_box = [](const std::vector<std::string>& lines, int w, float gx, float gy) {
        gk::graphics_select_window(0);
        Show_Info_Box(gx, gy, lines, w);
    };
    c.clipboard_show = [] {
        gk::dialog_load(Dlg_Text_Window);
        gk::dialog_show(Dlg_Text_Window, gk::Show_Mode::Modeless, 200, 100);
    };
    // An empty optional says the window is not loaded, which callers can tell from a window whose
    // text is empty. Field numbers refer to the selected dialog, so the select has to come before
    // the read.
    c.clipboard_get = []() -> std::optional<std::string> {
        if (!gk::dialog_loaded(Dlg_Text_Window)) return std::nullopt;
        gk::dialog_select(Dlg_Text_Window);
        return gk::get_string(Txt_Window_Text);
    };
    // With the window not loaded the text is dropped here without a message.
    c.clipboard_put = [](std::string_view t) {
        if (!gk::dialog_loaded(Dlg_Text_Window)) return;
        gk::dialog_select(Dlg_Text_Window);
        gk::put_string(Txt_Window_Text, t);
    };
    c.error_message = [st](std::string_view t) { Error_Message_Stop(*st, t); };
    c.information = [st](std::string_view t) { Information_Box(*st, t, "Information Message"); };
    // A click of the calculation view: the fit's range ends, then its peaks.
    c.fit_click = [st, status = c.status](float x, float y, bool skip_width) {
        // The session is made at the first click and kept in the state, so later clicks add to the
        // same range and peaks.
        if (!st->fit) st->fit = std::make_shared<fit::Peak_Fit_Session>();
        auto& se = *st->fit;
        // Works on a copy of the two range flags. Select_Fit_Peak may change them, and they are
        // written back afterwards; ends_defined becomes true only once both ends are set.
        fit::Fit_Range_Clicks range{se.lower_clicked, se.upper_clicked};
        fit::Fit_Click_Calls calls;
        calls.status = [status](std::string_view t) { status(1, t); };
        calls.error_message = [st](std::string_view t) { Error_Message_Stop(*st, t); };
        calls.information = [st](std::string_view t) { Information_Box(*st, t, "Information Message"); };
        fit::Select_Fit_Peak(*st, se, range, x, y, skip_width, calls);
        se.lower_clicked = range.lower_set;
        se.upper_clicked = range.upper_set;
        se.ends_defined = range.lower_set && range.upper_set;
        // Comes after the flags are written back, so the redraw sees the range as this click left
        // it.
        Plot_Redraw(*st);
    };
    c.contour = [st](float x1, float x2, int a, int b) { plot_graph2dcontour(*st, x1, x2, a, b); };
    c.graph3d = [st] {
        const auto& l = st->limits;
        Plot_Graph3d(*st, st->store.nperfiles(), l.XminAll, l.XmaxAll, l.YminAll, l.YmaxAll, st->tools.Rotation3D,
                     st->tools.Elevation3D);
    };
    c.graph3dsurf = [st] { Plot_Graph3dSurf(*st, st->tools.Rotation3D, st->tools.Elevation3D); };
    return c;
}

// Returns false for other message types and for modes without a mouse handler, which tells the
// caller that the message was not used.
bool Plot_Mouse(Quintaro_State& s, const gk::Message& m) {
    if (m.type != gk::Mouse_Down && m.type != gk::Mouse_Up && m.type != gk::Mouse_Move) return false;
    const Mouse_Message msg{m.type, m.value1, float(m.x), float(m.y)};
    const std::string mode = trim_copy(s.plot_mode);
    // A new set is built for each message, so its exclusive-or flag starts out false and a handler
    // has to set it again before it draws a band.
    const Mouse_Calls c = Make_Mouse_Calls(s);
    // The calculation view takes the mouse whatever MoveMode is, while the pattern views do so
    // only at MoveMode 0. With mode "multi" and MoveMode 1 no branch fits and the result is false.
    if (((mode == "single" || mode == "multi" || mode == "multi_log") && s.MoveMode == 0) || mode == "calculation")
        MouseMovement_Default(s, msg, c);
    else if (mode == "graph2dcontour" || mode == "graph2dcontour_log")
        MouseMovement_graph2dcontour(s, msg, c);
    else if (mode == "graph3d" || mode == "graph3dsurf")
        MouseMovement_graph3d(s, msg, c);
    else
        return false;
    return true;
}

// Serves the text window. Clear empties both the field and the copy in the state, since either one
// alone would bring the old text back. Close keeps the copy and only unloads the dialog and drops
// the open flag. Messages of other kinds are also answered with true.
bool Ihand_ClipBoard(Quintaro_State& s, const gk::Message& m) {
    if (m.type == gk::Push_Button && m.value1 == Button_Text_Clear) {
        gk::dialog_select(Dlg_Text_Window);
        gk::put_string(Txt_Window_Text, "");
        s.tools.mouse.clipboard.clear();
    } else if ((m.type == gk::Push_Button && m.value1 == Button_Text_Close) || m.type == gk::Close_Request) {
        gk::dialog_unload(Dlg_Text_Window);
        s.tools.mouse.ClipBoardOpen = false;
    }
    return true;
}

// ---- 3D and contour plots ---------------------------------------------------------------------------

void Plot_Graph3d(Quintaro_State& s, int n, float xlo, float xhi, float zlo, float zhi, float rotation,
                  float elevation, int width, int height, int window) {
    const auto& p = s.prefs;
    begin_bitmap(s, width, height, window, p.g3d_back_color);
    // Cut to the patterns that are loaded, because the loop below reads patterns 1 to n without a
    // further test.
    n = std::min(n, s.store.nperfiles());
    const int m = Graph3d_Common_Points(s, n);
    // If there is nothing to draw, the cleared bitmap is still shown, so the view becomes empty
    // instead of keeping the old picture.
    if (n >= 1 && m >= 1 && xhi > xlo && zhi > zlo) {
        gk::plot_area(PlotAreaX1, PlotAreaY1, PlotAreaX2, PlotAreaY2);
        gk::plot_new(gk::Plot_Kind::Lines_3D, n);
        // The second axis holds the pattern depth, 0 to n - 1. With one pattern that would be an
        // empty range, so the upper end is at least 1.
        gk::plot_units(xlo, 0, xhi, std::max(1, n - 1));
        gk::plot_units_z(zlo, zhi);
        // The x values of pattern 1 serve all the rows, and each row takes its first m values, so
        // m must not exceed the length of the shortest pattern.
        std::vector<double> x(s.store[1].data.x.begin(), s.store[1].data.x.begin() + m);
        std::vector<std::vector<double>> rows;
        std::vector<double> depth;
        for (int j = 1; j <= n; ++j) {
            gk::Set_Style st;
            // The twelve profile styles repeat: pattern 12 uses index 11 and pattern 13 starts
            // again at index 0.
            st.line_colour = p.profile_style[std::size_t((j - 1) % 12)].line_color;
            gk::plot_style(j, st);
            const auto& y = s.store[j].data.y;
            rows.emplace_back(y.begin(), y.begin() + m);
            depth.push_back(j - 1);
        }
        gk::colour_rgb(1);
        gk::text_font(101, 0, 0.013333, 0.04);
        gk::plot_title(p.g3d_title);
        gk::plot_3d_lines(x, rows, depth, Graph3d_Rotation(rotation), Graph3d_Elevation(elevation));
        gk::plot_3d_axes(trim_copy(s.XAxisTitle), "Patterns", "Intensity (arb. units)");
        gk::colour_rgb(1);
    }
    end_bitmap(s, window);
}

void Plot_Graph3dSurf(Quintaro_State& s, float rotation, float elevation, int width, int height, int window) {
    const auto& p = s.prefs;
    begin_bitmap(s, width, height, window, p.surf_back_color);
    const auto& g = s.tools.grid;
    // A surface needs at least two points each way, and the size test makes sure the value array
    // fits the axes before it is read as rows. Otherwise just the background is shown.
    if (g.nx() >= 2 && g.ny() >= 2 && g.GridZ.size() == std::size_t(g.nx()) * std::size_t(g.ny())) {
        const gk::Grid grid = layer_grid(g);
        const auto [z1, z2] = Value_Range(g.GridZ);
        gk::plot_area(PlotAreaX1, PlotAreaY1, PlotAreaX2, PlotAreaY2);
        gk::plot_new(gk::Plot_Kind::Surface, 1);
        gk::plot_units(grid.x1, grid.y1, grid.x2, grid.y2);
        // A flat grid would give an empty z range, so it is widened by 1: values all equal to 5
        // are plotted on 5 to 6.
        gk::plot_units_z(z1, z2 > z1 ? z2 : z1 + 1);
        // Types of finer shading get more colour bands between the two end colours.
        const int code = Surf3D_Style_Code(p.surf_graph_type);
        const int nb = code == 2065 ? 16 : code == 513 ? 12 : code == 33 ? 8 : code == 17 ? 4 : 2;
        std::vector<int> bands;
        // Both end colours are included. With 8 bands the mixing factor is k / 7, so band 0 has
        // the minimum colour, band 7 the maximum one, and band 3 lies about 0.43 of the way
        // between.
        for (int k = 0; k < nb; ++k) bands.push_back(blend(p.surf_minz_color, p.surf_maxz_color, nb == 1 ? 0.0 : k / double(nb - 1)));
        gk::colour_name("Blue");
        gk::text_font(103, 0, 0.02, 0.04);
        gk::plot_title(p.surf_title);
        gk::plot_surface(grid, Graph3d_Rotation(rotation), Graph3d_Elevation(elevation), bands);
        gk::colour_name("Black");
        gk::text_font(101, 0, 0.015, 0.03);
        gk::plot_3d_axes(trim_copy(s.XAxisTitle), g.GridYLabel, "Intensity (arb. units)");
    }
    end_bitmap(s, window);
}

void plot_graph2dcontour(Quintaro_State& s, float xmin, float xmax, int first, int last, int width, int height,
                         int window) {
    auto& p = s.prefs;
    Set_Contour_Frame(s, xmin, xmax, first, last);
    begin_bitmap(s, width, height, window, p.cont_back_color);
    gk::fill_style(gk::Fill_Solid);
    gk::colour_rgb(p.cont_fore_color);
    // Fills the plot area before the contour goes on, so this colour shows between contour lines,
    // and over the entire area when the grid cannot be drawn.
    gk::rectangle(PlotAreaX1 * WinUnitsX, PlotAreaY1 * WinUnitsY, PlotAreaX2 * WinUnitsX, PlotAreaY2 * WinUnitsY);
    const auto& g = s.tools.grid;
    // Here this only changes the title. The grid values are drawn as they stand, so the logarithm
    // must already have been applied when the grid was prepared.
    const bool log = trim_copy(s.plot_mode) == "graph2dcontour_log";
    if (g.nx() >= 2 && g.ny() >= 2 && g.GridZ.size() == std::size_t(g.nx()) * std::size_t(g.ny())) {
        const gk::Grid grid = layer_grid(g);
        const auto [z1, z2] = Value_Range(g.GridZ);
        gk::plot_area(PlotAreaX1, PlotAreaY1, PlotAreaX2, PlotAreaY2);
        gk::plot_new(gk::Plot_Kind::Contour, 2);
        gk::plot_units(grid.x1, grid.y1, grid.x2, grid.y2);
        gk::plot_units_z(z1, z2 > z1 ? z2 : z1 + 1);
        const int type = p.cont_graph_type;
        // Types 1 and 2 draw the same ten-level lines in one colour and differ only in line width.
        if (type == 1 || type == 2) {
            const auto levels = gk::contour_levels(grid, 10);
            gk::colour_rgb(p.cont_minz_color);
            gk::line_width(type == 2 ? 2 : 1);
            gk::plot_contour_lines(grid, levels);
            gk::line_width(1);
        } else if (type == 3 || type == 4) {
            const auto levels = gk::contour_levels(grid, type == 3 ? 10 : 30);
            std::vector<int> colours;
            // The loop runs one past the levels because n levels part the range into n + 1 bands.
            // Four levels give five colours, at 0, 0.25, 0.5, 0.75 and 1 of the way from the
            // minimum to the maximum colour.
            for (std::size_t k = 0; k <= levels.size(); ++k)
                colours.push_back(blend(p.cont_minz_color, p.cont_maxz_color, levels.empty() ? 0.0 : double(k) / double(levels.size())));
            gk::plot_contour_gradient(grid, levels, colours);
        } else if (type == 5) {
            const Contour_Levels c = Custom_Contour_Levels(p, z1, z2);
            // Bands z1..L(1), ..., L(g-1)..L(g) in the level colours 1..g.
            std::vector<double> levels{z1};
            // The last custom limit is left out, so the top band has no upper end. With
            // granularity 3 the levels are z1, L(1) and L(2).
            for (int k = 0; k + 1 < c.granularity; ++k) levels.push_back(c.levels[std::size_t(k)]);
            // The leading entry is for values below z1, which keeps the list one longer than the
            // levels: granularity 3 gives three levels and four colours.
            std::vector<int> colours{p.cont_fore_color};
            for (int k = 0; k < c.granularity; ++k) colours.push_back(p.cont_level_color[std::size_t(k)]);
            gk::plot_contour_fill(grid, levels, colours);
            // The key at the right of the plot area, lowest level at the bottom.
            whole_window();
            // The key shares the height of the plot area equally among the bands, whatever their
            // spacing in intensity.
            const double kx = PlotAreaX2 * WinUnitsX + 15, h = (PlotAreaY2 - PlotAreaY1) * WinUnitsY / c.granularity;
            gk::text_font(101, 0, 0.8 * p.g2d_scaley_text.size / 1000.0, 1.6 * p.g2d_scaley_text.size / 1000.0);
            gk::text_justify(0);
            for (int k = 0; k < c.granularity; ++k) {
                const double y0 = PlotAreaY1 * WinUnitsY + k * h;
                gk::fill_style(gk::Fill_Solid);
                gk::colour_rgb(p.cont_level_color[std::size_t(k)]);
                gk::rectangle(kx, y0, kx + 20, y0 + h);
                gk::colour_rgb(p.g2d_scaley_text.color);
                gk::text(kx + 25, y0 + 0.3 * h, c.labels[std::size_t(k)]);
            }
            // The key was drawn in whole-window units, so the plot's area and units have to be set
            // again for the title, labels and axes that follow.
            gk::plot_area(PlotAreaX1, PlotAreaY1, PlotAreaX2, PlotAreaY2);
            gk::plot_units(grid.x1, grid.y1, grid.x2, grid.y2);
        }
        const auto& t = p.g2d_title_text;
        gk::colour_rgb(t.color);
        // Text sizes are kept in thousandths and the height is twice the width: size 20 gives 0.02
        // by 0.04.
        gk::text_font(101, 0, t.size / 1000.0, 2.0 * t.size / 1000.0);
        // A title position of 1 leaves the title out.
        if (t.position != 1) gk::plot_title(log ? trim_copy(p.cont_title) + " (Log-Scale)" : p.cont_title);
        gk::colour_rgb(p.g2d_labelx_text.color);
        gk::plot_x_label(trim_copy(s.XAxisTitle));
        gk::colour_rgb(p.g2d_labely_text.color);
        gk::plot_y_label(g.GridYLabel.find("Patt") != std::string::npos ? "Pattern" : "Temperature");
        gk::colour_rgb(p.g2d_scalex_text.color);
        gk::plot_x_axis("TN");
        gk::colour_rgb(p.g2d_scaley_text.color);
        gk::plot_y_axis("TN");
    }
    whole_window();
    // The outline comes last because the filled contour would cover its inner half. The width goes
    // back to 1 for later drawing.
    gk::line_width(2);
    gk::colour_rgb(0);
    gk::fill_style(gk::Fill_Outline);
    gk::rectangle(PlotAreaX1 * WinUnitsX, PlotAreaY1 * WinUnitsY, PlotAreaX2 * WinUnitsX, PlotAreaY2 * WinUnitsY);
    gk::line_width(1);
    // Kept for the mouse callbacks, which place the spectral line by these limits.
    s.limits.FrameXmin = xmin, s.limits.FrameXmax = xmax;
    end_bitmap(s, window);
}

// Draws the 3D, surface and contour views from the stored angles and limits. False means the mode
// is not one of these and nothing was drawn, so the caller has to draw it in another way.
bool Plot_Redraw_Views(Quintaro_State& s, int width, int height, int window) {
    const std::string mode = trim_copy(s.plot_mode);
    const auto& l = s.limits;
    if (mode == "graph3d")
        Plot_Graph3d(s, s.store.nperfiles(), l.XminAll, l.XmaxAll, l.YminAll, l.YmaxAll, s.tools.Rotation3D,
                     s.tools.Elevation3D, width, height, window);
    else if (mode == "graph3dsurf")
        Plot_Graph3dSurf(s, s.tools.Rotation3D, s.tools.Elevation3D, width, height, window);
    else if (mode == "graph2dcontour" || mode == "graph2dcontour_log")
        plot_graph2dcontour(s, l.Xmin, l.Xmax, l.FirstPlotProfile, l.LastPlotProfile, width, height, window);
    else
        return false;
    return true;
}

// Handles the menu commands of the 3D and contour views. True means the command belongs here, even
// if there was no data or the grid failed; false is kept for commands that are not known here.
bool View_Commands(Quintaro_State& s, int command) {
    auto& l = s.limits;
    const int n = s.store.nperfiles();
    auto status3d = [&] {
        gk::select_window(0);
        gk::status_text(3, " Rotation : " + Free_Real(s.tools.Rotation3D));
        gk::status_text(4, " Elevation : " + Free_Real(s.tools.Elevation3D));
        gk::status_text(5, s.plot_mode);
    };
    // Fills the shared grid that the contour and surface views read, and reports a failure itself,
    // so a caller only has to stop on false. The flag starts as true, so a return that leaves it
    // unset counts as a failure.
    auto grid = [&](int first, int last, bool log) {
        bool failed = true;
        std::string message;
        Prepare_Grid_Data(s, l.Xmin, l.Xmax, first, last, failed, message, log);
        if (failed) Error_Message_Stop(s, "ERROR: " + trim_copy(message));
        return !failed;
    };
    switch (command) {
    case cmd::Graph_3D:
        if (n < 1) return true;
        s.plot_mode = "graph3d";
        s.tools.Rotation3D = 0, s.tools.Elevation3D = 22.0f;
        Plot_Graph3d(s, n, l.Xmin, l.Xmax, l.YminAll, l.YmaxAll, 0, 22.0f);
        status3d();
        return true;
    case cmd::Graph_Contour:
    case cmd::Graph_Contour_Log: {
        const bool log = command == cmd::Graph_Contour_Log;
        // A range that has not been set falls back to all patterns: with both limits 0 and 8
        // patterns loaded, it becomes 1 to 8.
        const int first = std::max(1, l.FirstPlotProfile), last = l.LastPlotProfile >= first ? l.LastPlotProfile : n;
        // The grid is prepared before the limits and the mode are changed, so after a failure the
        // present view mode stays in force.
        if (!grid(first, last, log)) return true;
        l.FirstPlotProfile = first, l.LastPlotProfile = last;
        s.plot_mode = log ? "graph2dcontour_log" : "graph2dcontour";
        plot_graph2dcontour(s, l.Xmin, l.Xmax, first, last);
        gk::select_window(0);
        gk::status_text(5, s.plot_mode);
        return true;
    }
    case cmd::Graph_3D_Surface:
        // The surface takes all patterns, 1 to n, whatever range the contour view was given.
        if (!grid(1, n, false)) return true;
        s.plot_mode = "graph3dsurf";
        s.tools.Rotation3D = 0, s.tools.Elevation3D = 22.0f;
        Plot_Graph3dSurf(s, 0, 22.0f);
        status3d();
        return true;
    default: return false;
    }
}

// ---- HKL generator ----------------------------------------------------------------------------------

int Dialog_HKLGen(Quintaro_State& s, std::string& message) {
    // Returns 0 on success, as both callers test for it. The exact text "Cancelled" marks a user's
    // cancel, and they compare with it to keep quiet, so it must not be reworded in one place
    // only.
    auto& g = s.tools.hkl;
    HKLGen_Inputs in;
    if (!HKLGen_Inputs_Preset(s, g, in, message)) return -1;
    gk::dialog_load(Dlg_HKL_Start);
    gk::put_string(Fld_HKL_Group, in.symbol);
    const std::string x = trim_copy(s.Xspace);
    const bool angle = x == "2theta", tof = x == "TOF";
    // The x space comes from the state and cannot be switched here: only the radio button and
    // fields that match it are turned on. With any other x space all five are off.
    gk::field_state(Rad_Xspace_2Theta, angle ? 1 : 0);
    gk::field_state(Fld_HKL_Wavelength, angle ? 1 : 0);
    gk::field_state(Rad_Xspace_Tof, tof ? 1 : 0);
    gk::field_state(Fld_HKL_Dtt1, tof ? 1 : 0);
    gk::field_state(Fld_HKL_Dtt2, tof ? 1 : 0);
    if (angle) gk::put_radio(Rad_Xspace_2Theta);
    if (tof) gk::put_radio(Rad_Xspace_Tof);
    gk::put_real(Fld_HKL_Wavelength, in.wavelength);
    gk::put_real(Fld_HKL_Dtt1, in.dtt1);
    gk::put_real(Fld_HKL_Dtt2, in.dtt2);
    gk::dialog_show(Dlg_HKL_Start, gk::Show_Mode::Modal);
    // Only result 1, from the OK button, goes on. The dialog is unloaded on this path too, or it
    // would stay loaded after a cancel.
    if (gk::dialog_result() != 1) {
        gk::dialog_unload(Dlg_HKL_Start);
        message = "Cancelled";
        return -1;
    }
    // The fields are read before the unload, because their contents go with the dialog.
    gk::dialog_select(Dlg_HKL_Start);
    in.symbol = gk::get_string(Fld_HKL_Group);
    in.wavelength = float(gk::get_real(Fld_HKL_Wavelength));
    in.dtt1 = float(gk::get_real(Fld_HKL_Dtt1));
    in.dtt2 = float(gk::get_real(Fld_HKL_Dtt2));
    gk::dialog_unload(Dlg_HKL_Start);
    int status = -1;
    Apply_HKLGen_Inputs(s, g, in, status, message);
    return status;
}

namespace {

// Shows the state's cell in the dialog. Writing goes to the selected dialog, hence the select
// first; Dlg_HKL_Gen must be loaded.
void put_cell(const HKLGen_State& g) {
    gk::dialog_select(Dlg_HKL_Gen);
    for (int p = 0; p < 6; ++p) gk::put_real(HKL_Cell_Field[std::size_t(p)], g.HKLGenCell[std::size_t(p)]);
}

// Reads what the user typed and leaves the state alone; the caller hands the result to
// Generate_HKLGen_Refl.
std::array<float, 6> read_cell() {
    gk::dialog_select(Dlg_HKL_Gen);
    std::array<float, 6> f{};
    for (int p = 0; p < 6; ++p) f[std::size_t(p)] = float(gk::get_real(HKL_Cell_Field[std::size_t(p)]));
    return f;
}

// Puts all six parameters on the coarse range. The state's switch, both end labels and the check
// box are set together, since they have to agree.
void init_ranges(HKLGen_State& g) {
    gk::dialog_select(Dlg_HKL_Gen);
    for (int p = 0; p < 6; ++p) {
        HKLGen_Fine_Toggle(g, p, false);
        gk::put_string(HKL_Left_Label[std::size_t(p)], "-" + std::string(HKLGen_Coarse_Range));
        gk::put_string(HKL_Right_Label[std::size_t(p)], "+" + std::string(HKLGen_Coarse_Range));
        gk::put_check(HKL_Fine_Field[std::size_t(p)], 0);
    }
}

// Brings the dialog to its stopped state: Start and Change on, Stop and the track bars off. It
// sets field states but not the cell numbers, so its callers go on with put_cell.
void reset_window(HKLGen_State& g) {
    gk::dialog_select(Dlg_HKL_Gen);
    gk::field_state(Button_HKL_Start, 1);
    gk::field_state(Button_HKL_Change, 1);
    gk::field_state(Button_HKL_Stop, 0);
    gk::put_string(Txt_HKL_Group, g.HKLGenSymbol);
    gk::put_string(Txt_HKL_System, g.HKLGenSystem);
    for (int p = 0; p < 6; ++p) {
        gk::field_state(HKL_Track_Field[std::size_t(p)], 0);
        gk::field_state(HKL_Fine_Field[std::size_t(p)], 2);
    }
    // A negative entry means the field keeps the state it has.
    const auto states = HKLGen_Reset_Cell(g);
    for (int p = 0; p < 6; ++p)
        if (states[std::size_t(p)] >= 0)
            gk::field_state(HKL_Cell_Field[std::size_t(p)], states[std::size_t(p)]);
}

// Leaves the generator and goes back to the single pattern view. The mode is set before the
// redraw, which would otherwise still draw the calculation view.
void close_generator(Quintaro_State& s) {
    gk::dialog_unload(Dlg_HKL_Gen);
    s.tools.hkl.HKLGenOpen = false;
    s.CalcMode = 0;
    s.plot_mode = "single";
    Plot_Redraw(s);
}

} // namespace

void Open_HKLGen(Quintaro_State& s) {
    std::string message;
    if (Dialog_HKLGen(s, message) != 0) {
        if (message != "Cancelled") Error_Message_Stop(s, message);
        return;
    }
    auto& g = s.tools.hkl;
    // An open generator window is not loaded a second time; the inputs just applied are already in
    // the state.
    if (g.HKLGenOpen) return;
    // Drops the reflections of an earlier session, so no old marks are drawn before Start is
    // pressed.
    g.HKLGenCount = 0;
    g.HKLGenRefl.clear();
    s.plot_mode = "calculation";
    s.CalcMode = 4;
    gk::dialog_load(Dlg_HKL_Gen);
    // The dialog must be loaded before these calls and is shown only after them, so it appears
    // already filled in.
    init_ranges(g);
    reset_window(g);
    put_cell(g);
    gk::dialog_show(Dlg_HKL_Gen, gk::Show_Mode::Modeless);
    g.HKLGenOpen = true;
    Plot_Redraw(s);
}

// Runs the modeless generator dialog. The named buttons are tested first because the last block
// also accepts push button messages. The result is true for messages it does not use as well.
bool Ihand_HKLGen(Quintaro_State& s, const gk::Message& m) {
    auto& g = s.tools.hkl;
    if ((m.type == gk::Push_Button && m.value1 == Button_Cancel) || m.type == gk::Close_Request) {
        close_generator(s);
        return true;
    }
    if (m.type == gk::Push_Button && m.value1 == Button_HKL_Start) {
        int status = -1;
        std::string message;
        Generate_HKLGen_Refl(s, g, read_cell(), status, message);
        // Shows the cell as the state now holds it, which happens before the status test and so
        // also after a failure.
        put_cell(g);
        if (status != 0) {
            Error_Message_Stop(s, message);
            return true;
        }
        // Track bar moves arrive as Field_Changed messages, which are let through only from Start
        // until Stop.
        gk::message_enable(gk::Field_Changed, true);
        Plot_Redraw(s);
        HKLGen_Start_Tracks(g);
        gk::dialog_select(Dlg_HKL_Gen);
        // While the generator runs, the track bars drive the cell. Bars and fine switches of the
        // free parameters are turned on, those of the others go to state 2, and so do all six cell
        // fields, with each bar starting from 0.
        const auto free = HKLGen_Free_Params(g.HKLGenSystem);
        for (int p = 0; p < 6; ++p) {
            gk::put_trackbar(HKL_Track_Field[std::size_t(p)], 0);
            gk::field_state(HKL_Track_Field[std::size_t(p)], free[std::size_t(p)] ? 1 : 2);
            gk::field_state(HKL_Fine_Field[std::size_t(p)], free[std::size_t(p)] ? 1 : 2);
            gk::field_state(HKL_Cell_Field[std::size_t(p)], 2);
        }
        gk::field_state(Button_HKL_Start, 0);
        gk::field_state(Button_HKL_Change, 0);
        gk::field_state(Button_HKL_Stop, 1);
        put_cell(g);
        return true;
    }
    if (m.type == gk::Push_Button && m.value1 == Button_HKL_Stop) {
        reset_window(g);
        put_cell(g);
        gk::message_enable(gk::Field_Changed, false);
        Plot_Redraw(s);
        return true;
    }
    if (m.type == gk::Push_Button && m.value1 == Button_HKL_Change) {
        std::string message;
        // Change is turned off while the generator runs, so new inputs are taken only in the
        // stopped state, and the dialog is then filled again from them.
        if (Dialog_HKLGen(s, message) != 0) {
            if (message != "Cancelled") Error_Message_Stop(s, message);
            return true;
        }
        reset_window(g);
        put_cell(g);
        return true;
    }
    if (m.type == gk::Field_Changed || m.type == gk::Push_Button) {
        // A Field_Changed message names two fields and the second one is the field reached; a push
        // button message has its number in the first value.
        const int field = m.type == gk::Field_Changed ? m.value2 : m.value1;
        for (int p = 0; p < 6; ++p) {
            // For Field_Changed both values must name this bar, which means its value has changed.
            // Stepping onto the bar from another field gives two different numbers and must not
            // count as a move.
            if (field == HKL_Track_Field[std::size_t(p)] &&
                (m.type != gk::Field_Changed || m.value1 == field)) {
                gk::dialog_select(Dlg_HKL_Gen);
                const int pos = gk::get_trackbar(field);
                // The result flags each parameter that changed, including those tied to p. If p is
                // 0 and entries 0 and 1 are set, bar 1 is put at the same position as bar 0, and
                // both numbers are written anew.
                const auto moved = HKLGen_Track_Move(g, p, pos);
                for (int q = 0; q < 6; ++q)
                    if (moved[std::size_t(q)]) {
                        if (q != p) gk::put_trackbar(HKL_Track_Field[std::size_t(q)], pos);
                        gk::put_real(HKL_Cell_Field[std::size_t(q)], g.HKLGenCell[std::size_t(q)]);
                    }
                int status = -1;
                std::string message;
                // Takes the cell from the state instead of reading the fields back, as those show
                // only three decimals.
                Generate_HKLGen_Refl(s, g, g.HKLGenCell, status, message);
                Plot_Redraw(s);
                return true;
            }
            if (field == HKL_Fine_Field[std::size_t(p)]) {
                gk::dialog_select(Dlg_HKL_Gen);
                const bool fine = gk::get_check(field) == 1;
                HKLGen_Fine_Toggle(g, p, fine);
                // The bar goes back to 0 because the same position would mean a different shift
                // under the new range; the end labels are changed along with it.
                gk::put_trackbar(HKL_Track_Field[std::size_t(p)], 0);
                const std::string range(HKLGen_Range_Text(g, p));
                gk::put_string(HKL_Left_Label[std::size_t(p)], "-" + range);
                gk::put_string(HKL_Right_Label[std::size_t(p)], "+" + range);
                return true;
            }
        }
    }
    return true;
}

} // namespace quintaro::window
