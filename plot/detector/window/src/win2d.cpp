// The 2D-detector window: opening and leaving, its loop, the toolbar commands, the numor panel's
// buttons and field changes, the pointer read-out and selections, the image, the cross section, the
// omega scan and the 3D surface of a block.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/gl.hpp"
#include "gk/graphics.hpp"
#include "gk/menus.hpp"
#include "gk/panes.hpp"
#include "gk/plots.hpp"
#include "math/fortran_format.hpp"
#include "numors/instrument_definition.hpp"
#include "numors/numor_directories.hpp"
#include "numors/numor_records.hpp"
#include "plot/preferences.hpp"
#include "plot/detector/detector_window.hpp"

namespace quintaro::detector::window {

namespace {

// The controls that have a meaning just while numors are loaded. Set_Numor_Display_Fields switches
// them together: off when the window opens or the read range changes, on after a successful read.
// The array size is written out, so it has to grow with the list; with too few entries the rest
// would be filled with field number 0.
constexpr int Display_Fields[18] = {id::Button_First_Numor,
                                    id::Button_Previous_Numor,
                                    id::Button_Next_Numor,
                                    id::Button_Last_Numor,
                                    id::Fld_Display_Numor,
                                    id::Button_First_Frame,
                                    id::Button_Previous_Frame,
                                    id::Button_Next_Frame,
                                    id::Button_Last_Frame,
                                    id::Button_Largest_Frame,
                                    id::Fld_Frame,
                                    id::Fld_Header,
                                    id::Fld_Title,
                                    id::Fld_Reflection,
                                    id::Fld_Angles,
                                    id::Fld_Frame_Count,
                                    id::Fld_Wavelength,
                                    id::Fld_Scan_Type};

// The graphics pane of the split window; the numor panel is pane 1.
constexpr int Graphics_Pane = 2;

// Mixes each colour channel linearly and rounds to the nearest integer: t = 0 gives a, t = 1 gives
// b, and channels 0 and 255 at t = 0.5 give 127.5, rounded to 128. t is not clamped, so callers
// keep it between 0 and 1.
int Blend_Colour(int a, int b, double t) {
    auto c = [&](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return gk::rgb(c(gk::red_of(a), gk::red_of(b)), c(gk::green_of(a), gk::green_of(b)), c(gk::blue_of(a), gk::blue_of(b)));
}

// The layer's code of a y-title position: its place, then the side (the layer writes horizontally).
std::string Layer_Y_Code(int position) { return Y_Title_Code(position).substr(0, 1) + "L"; }

// The text is stored in last_message before the box opens, so it can be read from the module state
// while the box is up and after it is gone. error_box does the same and differs in icon and title.
void info_box(const std::string& text) {
    Win2D().last_message = text;
    gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Information, 1, text, "Information Message");
}
void error_box(const std::string& text) {
    Win2D().last_message = text;
    gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Stop, 1, text, "Error Message");
}

// The put, get and field_state calls take a field number without a dialog, so they act on the
// selected one. This has to run before touching panel fields, and again after anything that may
// have selected another dialog, such as the progress or UB dialog.
void panel() { gk::dialog_select(id::Panel); }
void enable(int field, bool on) { gk::field_state(field, on ? gk::Enabled : gk::Disabled); }

void Set_Numor_Display_Fields(bool on) {
    panel();
    for (int f : Display_Fields) enable(f, on);
}

// Check marks belong to the current window, so the detector window is made current for the call
// and the previous one is put back. After the window has been closed its number is -1 and the call
// does nothing.
void mark(int command, bool on) {
    auto& m = Win2D();
    if (m.window < 0 || !gk::window_exists(m.window)) return;
    const int keep = gk::current_window();
    gk::select_window(m.window);
    gk::menu_check(command, on);
    gk::select_window(keep);
}

// Shows the marks that match the state set in Win2D_Main: contour display, linear scale and
// rectangle tool. Read_Button calls it after attaching the toolbar, because the marks need the
// toolbar to be there.
void Reset_Toolbar_Checks() {
    for (int c : {id::Contour_Plot, id::Linear, id::Rect_Select}) mark(c, true);
    for (int c : {id::Omega_Scan, id::Cross_Section, id::Plot_3D, id::Log, id::Root, id::Line_Select}) mark(c, false);
}

// Directs drawing to the right-hand pane. Anything that may have selected another window or a
// bitmap is followed by this call, or later drawing would land in the wrong target.
void select_pane() {
    auto& m = Win2D();
    if (m.window > 0 && gk::window_exists(m.window)) gk::graphics_select_window(m.window, Graphics_Pane);
}

// A plot in another window leaves its own area and units behind in the graphics layer. This puts
// back those of the pane from the saved record: 0 for the image, 1 for the omega scan.
void restore_pane_state(int record) {
    const auto& r = Win2D().state[static_cast<std::size_t>(record)];
    gk::plot_area(r.plot_area.x1, r.plot_area.y1, r.plot_area.x2, r.plot_area.y2);
    gk::plot_units(r.plot_units.x1, r.plot_units.y1, r.plot_units.x2, r.plot_units.y2);
    gk::plot_units_z(r.z_low, r.z_high);
}

// The picture shown until the first image is drawn, and again on a resize as long as image_shown
// is false. Area and units are both set to the unit square, so text positions are fractions of the
// pane. Font and justification are put back at the end because they would carry over into later
// drawing.
void Win2D_Caption() {
    const auto& t = Main_Link().program_title;
    select_pane();
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, 1, 1);
    gk::graphics_clear(gk::rgb(192, 192, 192));
    gk::colour_name("Blue");
    gk::text_justify(1);
    gk::text_font(101, 1, 0.05, 0.07);
    gk::text(0.5, 0.6, Tessera::trim(t[0]));
    gk::text_font(101, 3, 0.02, 0.04);
    gk::text(0.5, 0.5, "2D/3D Image Visualisation of 2D-detectors");
    gk::text_font(101, 1, 0.015, 0.03);
    gk::text(0.5, 0.2, Tessera::trim(t[1]) + "  " + Tessera::trim(t[2]));
    gk::text_font(101, 0);
    gk::text_justify(0);
}


// ---- Panel read-out -----------------------------------------------------------------------------

void Show_Frame_Info() {
    auto& m = Win2D();
    auto& s = m.s;
    // In these two modes the frame buttons are switched off by the code that enters the mode.
    // Going on here would let Frame_Buttons turn some of them on again.
    if (s.Display_Mode == 1 || s.Projection_Mode) return;
    panel();
    const auto b = Frame_Buttons(s);
    enable(id::Button_First_Frame, b[0]), enable(id::Button_Previous_Frame, b[1]),
        enable(id::Button_Next_Frame, b[2]), enable(id::Button_Last_Frame, b[3]);
    gk::put_integer(id::Fld_Frame, s.Current_Frame);
    // In reciprocal space the frame number counts slices, which have no setting angles of their
    // own, so the angles field is left as it is.
    if (s.Recip_Space_Mode) return;
    if (const auto* n = s.current())
        gk::put_string(id::Fld_Angles, Angles_Text(Frame_Angles(*n, s.Current_Frame)));
}

void Show_Numor_Info() {
    auto& m = Win2D();
    auto& s = m.s;
    const auto* n = s.current();
    if (!n) return;
    panel();
    const auto p = Numor_Info(s);
    gk::put_string(id::Fld_Header, p.header);
    gk::put_string(id::Fld_Title, p.title);
    gk::put_string(id::Fld_Reflection, p.reflection);
    // The frame count field serves two purposes: slices in reciprocal space, frames of the numor
    // otherwise. Angles, wavelength and scan type are written in detector space alone.
    if (s.Recip_Space_Mode) {
        gk::put_integer(id::Fld_Frame_Count, s.Slice_Count);
    } else {
        gk::put_string(id::Fld_Angles, p.angles);
        gk::put_integer(id::Fld_Frame_Count, p.frames);
        gk::put_real(id::Fld_Wavelength, p.wavelength);
        gk::put_string(id::Fld_Scan_Type, p.scan_type);
    }
    // This step does more than display: it applies the geometry of the current numor to the state.
    // Callers therefore run this method before they redraw. The texts are already filled in when
    // it fails, so the error box appears over a complete read-out.
    const auto r = Apply_Numor_Geometry(s);
    if (!r.ok) error_box(r.message);
}

void show_numor_buttons() {
    panel();
    const auto b = Numor_Buttons(Win2D().s);
    enable(id::Button_First_Numor, b[0]), enable(id::Button_Previous_Numor, b[1]),
        enable(id::Button_Next_Numor, b[2]), enable(id::Button_Last_Numor, b[3]);
}

// ---- Plots ----------------------------------------------------------------------------------------

void Plot_Section_Profile_Into(bool omega) {
    // Draws into whatever target is selected, so the caller picks the pane or the section window
    // first. Apart from the data and the labels, the omega scan and the cross section share the
    // same layout.
    auto& m = Win2D();
    auto& s = m.s;
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, 1, 1);
    gk::graphics_clear(gk::rgb(255, 255, 255));
    std::vector<double> x, y;
    std::array<float, 4> r{};
    if (omega) {
        r = Omega_Plot_Range(s);
        // Frames are numbered from 1 on the axis, so Omega_Values[0] is drawn at x = 1.
        for (std::size_t k = 0; k < s.Omega_Values.size(); ++k) x.push_back(double(k + 1)), y.push_back(s.Omega_Values[k]);
    } else {
        r = Section_Plot_Range(s);
        for (int k = 0; k < 50; ++k) x.push_back(s.Section_Points[k][0]), y.push_back(s.Section_Values[k]);
    }
    gk::plot_new(gk::Plot_Kind::Line, 1);
    gk::plot_area(0.15, 0.15, 0.9, 0.9);
    // The range is ordered x low, x high, y low, y high, whereas plot_units wants both low values
    // first. A range of {1, 20, 0, 500} is thus passed on as 1, 0, 20, 500.
    gk::plot_units(r[0], r[2], r[1], r[3]);
    gk::Set_Style st;
    st.line_colour = gk::rgb(131, 0, 0);
    gk::plot_style(1, st);
    gk::colour_number(0);
    gk::text_font(101, 0, 0.0133, 0.04);
    gk::plot_title(omega ? "Omega Scan" : "Cross Section", "C");
    gk::plot_x_label(omega ? "Frames" : "Pixels", "C");
    gk::plot_y_label("Intensity", "CV");
    gk::plot_x_axis("NT");
    gk::plot_y_axis("NT");
    if (!x.empty()) gk::plot_line(x, y, 1);
    // The omega scan occupies the main pane, so the pointer conversion needs its record and
    // limits. The cross section lives in its own window and must leave both alone, or the read-out
    // over the image would use the wrong units.
    if (omega) {
        auto& rec = m.state[1];
        rec = {};
        rec.plot_area = {0.15, 0.15, 0.9, 0.9};
        rec.plot_units = {r[0], r[2], r[1], r[3]};
        m.plot_limits = r;
    }
}

// Recomputes before drawing, so a change of frame, scale or line shows up without further calls.
// Display_Mode picks the curve; to get the cross section regardless of the mode, callers set it to
// 0 for the duration of the call and put it back.
void Redraw_Sections() {
    auto& m = Win2D();
    if (m.s.Display_Mode == 1) Compute_Omega_Scan(m.s);
    else Compute_Section_Profile(m.s);
    Plot_Section_Profile_Into(m.s.Display_Mode == 1);
    m.image_shown = true;
}

void Update_Image_Display() {
    auto& m = Win2D();
    // A failure is reported with the pixel count found and the one needed, where the product is
    // formed in 64 bits so that large detectors do not overflow int. Without a current numor no
    // message is given. In either case the checks below decide whether there is something to draw.
    if (!Build_Image(m.s)) {
        if (const auto* n = m.s.current())
            error_box("Numor " + std::to_string(n->Numor) + " holds " + std::to_string(n->Counts.rows) +
                      " pixels per frame, the detector needs " +
                      std::to_string(static_cast<long long>(m.s.Detector_NX) * m.s.Detector_NY));
    }
    if (m.s.Image_Points < 1 || m.s.Image_Z.empty()) return; // no grid cells: nothing to draw
    const auto& l = m.s.Image_Limits;
    // The limits are those of the whole image, so a zoom made by dragging lasts until the next
    // full redraw.
    Plot_Frame_Image(l[0], l[1], l[2], l[3]);
    m.image_shown = true;
}

// May be called at any time, also when the window is closed already. The number is reset to -1 in
// each case, which is how Drag_In_Pane knows that it has to open a new window.
void close_section() {
    auto& m = Win2D();
    if (m.section_window > 0 && gk::window_exists(m.section_window)) gk::window_close(m.section_window);
    m.section_window = -1;
}

void close_surface() {
    auto& m = Win2D();
    if (m.surface_window > 0 && gk::window_exists(m.surface_window)) {
        // The OpenGL side is released first, while the window it draws into still exists.
        if (gk::gl::available()) gk::gl::release();
        gk::window_close(m.surface_window);
    }
    m.surface_window = -1;
}

void Detector_Surface_3D();

// ---- Mouse -----------------------------------------------------------------------------------------

// Window fractions to the plot units of record 1 (or 2 in omega-scan mode).
std::array<float, 2> to_plot(double gx, double gy) {
    // A linear map from window fractions to plot units. With an area from 0.15 to 0.85 and units
    // from 1 to 129, a pointer at 0.5 lies halfway and gives 65. Positions outside the area are
    // extrapolated beyond the units, which is what inside() relies on to reject them.
    auto& m = Win2D();
    const auto& r = m.state[m.s.Display_Mode == 1 ? 1 : 0];
    const double fx = (gx - r.plot_area.x1) / (r.plot_area.x2 - r.plot_area.x1);
    const double fy = (gy - r.plot_area.y1) / (r.plot_area.y2 - r.plot_area.y1);
    return {static_cast<float>(r.plot_units.x1 + fx * (r.plot_units.x2 - r.plot_units.x1)),
            static_cast<float>(r.plot_units.y1 + fy * (r.plot_units.y2 - r.plot_units.y1))};
}

bool inside(float x, float y) {
    const auto& p = Win2D().plot_limits;
    return x >= p[0] && x <= p[1] && y >= p[2] && y <= p[3];
}

// Drawing in exclusive-or mode means that a second call with the same corners restores the picture
// underneath. Every band drawn therefore has to be erased by an identical call before anything
// else is drawn over it. Tool 0 gives a rectangle, the other one a line.
void draw_band(const std::array<double, 2>& a, const std::array<double, 2>& b) {
    auto& m = Win2D();
    select_pane();
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, 1, 1);
    gk::xor_mode(true);
    gk::line_width(2);
    gk::colour_name("Yellow");
    if (m.select_tool == 0) {
        gk::fill_style(gk::Fill_Outline);
        gk::rectangle(a[0], a[1], b[0], b[1]);
    } else {
        gk::line(a[0], a[1], b[0], b[1]);
    }
    // Exclusive-or mode would garble all later drawing if it stayed on.
    gk::xor_mode(false);
    gk::line_width(1);
}

// Status parts are numbered from 1. The window that was current is selected again, so this can be
// called in the middle of other work.
void status(int part, const std::string& text) {
    auto& m = Win2D();
    const int keep = gk::current_window();
    gk::select_window(m.window);
    gk::status_text(part, text);
    gk::select_window(keep);
}

// A drag runs through three messages: pressing the left button stores the start, moving redraws
// the band, and releasing hands both ends to Drag_In_Pane. drag_active links them, and positions
// are kept as window fractions until the release.
void Win2D_Mouse(const gk::Message& msg) {
    auto& m = Win2D();
    auto& s = m.s;
    // The right button closes the section or surface window it is clicked in. In the main window
    // it undoes a zoom by drawing the whole image again.
    if (msg.type == gk::Mouse_Down && msg.value1 == 3) {
        if (msg.win == m.section_window) return close_section();
        if (msg.win == m.surface_window) return close_surface();
        if (msg.win != m.window) return;
        m.zoom_box = Whole_Image_Box(s);
        if (!s.Image_Z.empty()) Plot_Frame_Image(m.zoom_box[0], m.zoom_box[1], m.zoom_box[2], m.zoom_box[3]);
        return;
    }
    if (msg.win != m.window) return;
    const auto p = to_plot(msg.x, msg.y);
    if (msg.type == gk::Mouse_Down && msg.value1 == 1) {
        if (!inside(p[0], p[1])) return;
        // Release messages are switched on just for the length of a drag and off again when it
        // ends.
        gk::message_enable(gk::Mouse_Up, true);
        m.drag_active = 1;
        m.band_start = m.band_end = {msg.x, msg.y};
        draw_band(m.band_start, m.band_end);
        return;
    }
    if (msg.type == gk::Mouse_Move) {
        if (m.drag_active == 1) {
            // Order matters: the old band is erased with the old end point, then the end is moved
            // and the new band drawn. Updating band_end first would leave the old band on the
            // picture.
            draw_band(m.band_start, m.band_end);
            m.band_end = {msg.x, msg.y};
            draw_band(m.band_start, m.band_end);
        }
        if (!inside(p[0], p[1])) {
            for (int k = 1; k <= 4; ++k) status(k, " ");
            return;
        }
        const auto t = s.Display_Mode == 1 ? Omega_Readout_Texts(s, p[0], p[1]) : Readout_Texts(s, p[0], p[1]);
        // An empty text leaves its status part unchanged. Clearing is done with a blank, as when
        // the pointer leaves the plot above.
        for (int k = 0; k < 4; ++k)
            if (!t[static_cast<std::size_t>(k)].empty()) status(k + 1, t[static_cast<std::size_t>(k)]);
        return;
    }
    if (msg.type == gk::Mouse_Up && m.drag_active == 1) {
        gk::message_enable(gk::Mouse_Up, false);
        m.drag_active = 0;
        // The last band is erased even if the release falls outside the plot, where the selection
        // is then dropped.
        draw_band(m.band_start, m.band_end);
        if (!inside(p[0], p[1])) return;
        const auto p0 = to_plot(m.band_start[0], m.band_start[1]);
        Drag_In_Pane(p0[0], p0[1], p[0], p[1]);
    }
}

// ---- Directory, search and read -------------------------------------------------------------------

void show_listing(bool keep_range) {
    // With keep_range the numbers in the two spinners stay as the user set them and just the
    // limits follow the listing; otherwise the defaults of the listing are put in as well. An
    // empty directory shows 0 for both ends and leaves the spinners and the Read button as they
    // are.
    auto& s = Win2D().s;
    panel();
    const auto& l = s.Listing;
    if (l.names.empty()) {
        gk::put_integer(id::Fld_Numor_Initial, 0);
        gk::put_integer(id::Fld_Numor_Final, 0);
        return;
    }
    gk::put_integer(id::Fld_Numor_Initial, l.first);
    // A negative last number is shown as 0; the spinner limits below are set when the listing
    // holds at least one numor.
    gk::put_integer(id::Fld_Numor_Final, std::max(l.last, 0));
    if (l.any_numor) {
        enable(id::Spn_Read_From, true), enable(id::Spn_Read_To, true), enable(id::Button_Read, true);
        gk::range_integer(id::Spn_Read_From, l.first, l.last);
        gk::range_integer(id::Spn_Read_To, l.first, l.last);
    }
    if (!keep_range) {
        gk::put_integer(id::Spn_Read_From, l.default_from);
        gk::put_integer(id::Spn_Read_To, l.default_to);
    }
}

void scan_directory(bool keep_range) {
    auto& s = Win2D().s;
    const std::string dir = TSML_Numors::Instrm_Directory;
    // With no directory set, the previous listing stays in place.
    if (Tessera::trim(dir).empty()) return;
    s.Listing = Scan_Data_Directory(dir);
    show_listing(keep_range);
}

void Read_Button() {
    auto& m = Win2D();
    auto& s = m.s;
    panel();
    gk::cursor_shape(gk::Cursor::Busy);
    // The range is read before the directory may be scanned below, and that scan keeps the spinner
    // values.
    const int from = static_cast<int>(gk::get_integer(id::Spn_Read_From)),
              to = static_cast<int>(gk::get_integer(id::Spn_Read_To));
    if (s.Listing.names.empty()) scan_directory(true);
    Outcome r;
    // Counting in 64 bits avoids overflow: 0 to 2147483647 gives 2147483648 numors. A range such
    // as 100 to 99 gives 0 and is refused, as is a read without image points. The refused request
    // still goes to Read_Numor_Range, which supplies the outcome, but no progress dialog is opened
    // for it.
    const bool refused = static_cast<long long>(to) - from + 1 < 1 || s.Image_Points < 1;
    if (refused) {
        r = Read_Numor_Range(s, from, to);
    } else {
        gk::dialog_load(id::Progress);
        gk::dialog_show(id::Progress, gk::Show_Mode::Semi_Modeless);
        gk::range_progress(
            id::Bar_Progress, 1,
            std::max(1, static_cast<int>(std::min<long long>(s.Listing.names.size(), INT32_MAX))));
        // The callback selects the progress dialog at each step because put_progress acts on the
        // selected dialog. For the same reason the panel has to be selected again after the dialog
        // is unloaded.
        r = Read_Numor_Range(s, from, to, [](int k, int) {
            gk::dialog_select(id::Progress);
            gk::put_progress(id::Bar_Progress, k);
        });
        gk::dialog_unload(id::Progress);
        panel();
        gk::range_integer(id::Fld_Display_Numor, from, to);
    }
    gk::cursor_shape(gk::Cursor::Arrow);
    if (!r.ok) {
        // A failure without a text ends the read silently.
        if (!r.message.empty()) info_box(r.message);
        return;
    }
    panel();
    // Colour 65280 marks the range as read; changing either spinner sets 255 again until the next
    // read.
    gk::field_colour(id::Fld_Read_Status, -1, 65280);
    Set_Numor_Display_Fields(true);
    // Index 0 means that there is no current numor, so there is nothing to show and the toolbar is
    // not attached.
    if (s.Current_Numor_Index == 0) return;
    gk::toolbar_attach(m.window, id::Toolbar);
    panel();
    gk::put_integer(id::Fld_Display_Numor, s.Current_Numor);
    show_numor_buttons();
    gk::put_integer(id::Fld_Frame, s.Current_Frame);
    enable(id::Button_First_Frame, false), enable(id::Button_Previous_Frame, false);
    enable(id::Lst_Space, true), enable(id::Button_Projection, true), enable(id::Button_Read_UB, true);
    Reset_Toolbar_Checks();
    // The read-out comes before the redraw because it also applies the geometry of the numor.
    Show_Numor_Info();
    Show_Frame_Info();
    Win2D_Redraw_All();
}

void Search_Button() {
    auto& s = Win2D().s;
    panel();
    const int numor = static_cast<int>(gk::get_integer(id::Fld_Search_Numor));
    const int yi = gk::get_selection(id::Lst_Search_Year), ci = gk::get_selection(id::Lst_Search_Cycle);
    std::optional<int> year, cycle;
    // Position 1 is the "----" entry, so a year counts from position 2 on. The last two characters
    // are used: "2006" becomes "06" and then 6.
    if (yi > 1) {
        const std::string t = Tessera::trim(gk::get_selection_text(id::Lst_Search_Year));
        if (t.size() >= 2) year = std::atoi(t.substr(t.size() - 2).c_str()); // two digits; 2000 is year 0
    }
    if (ci >= 1 && ci <= 7) cycle = ci;
    // Year and cycle narrow the search together. Both or neither may be given; one alone is turned
    // down before any searching starts.
    if (year.has_value() != cycle.has_value()) {
        info_box("Please, Select a Year and the Reactor cycle on the respective list!!");
        return;
    }
    TSML_Numors::Find_Data_Root();
    std::string path;
    gk::cursor_shape(gk::Cursor::Busy);
    TSML_Numors::Locate_Numor_File(numor, s.Instrument_Name, path, year, cycle);
    gk::cursor_shape(gk::Cursor::Arrow);
    // Success is judged by the path alone, so the error state left by the search is cleared first
    // and cannot show up in a later check.
    TSML_Numors::Reset_Numor_Error();
    if (Tessera::trim(path).empty()) {
        error_box("Given Numor not found! Please check it!");
        panel();
        gk::put_integer(id::Fld_Search_Numor, 1);
        gk::put_selection(id::Lst_Search_Year, 1);
        gk::put_selection(id::Lst_Search_Cycle, 8);
        return;
    }
    // Cuts off the file name and keeps the separator: "data/061/012345" becomes "data/061/". A
    // path without a separator gives an empty directory name.
    const auto cut = path.find_last_of("/\\");
    TSML_Numors::Set_Instrm_Directory(path.substr(0, cut == std::string::npos ? 0 : cut + 1));
    TSML_Numors::Reset_Numor_Error();
    panel();
    gk::put_string(id::Fld_Data_Directory, TSML_Numors::Instrm_Directory);
    // The spinners keep their values in the scan because both are set to the number found right
    // after it, so that Read loads exactly that numor.
    scan_directory(true);
    gk::put_integer(id::Spn_Read_From, numor);
    gk::put_integer(id::Spn_Read_To, numor);
}

void Read_UB_Dialog() {
    auto& s = Win2D().s;
    const std::string le = "\n";
    gk::dialog_load(id::UB_Dialog);
    gk::dialog_select(id::UB_Dialog);
    const std::string t = Initial_UB_Text(s, le);
    if (!t.empty()) gk::put_string(id::Fld_UB, t);
    gk::dialog_show(id::UB_Dialog, gk::Show_Mode::Semi_Modeless);
    int button = 0;
    // The dialog is not modal, so this loop does the waiting. Other messages that arrive meanwhile
    // are taken from the queue and dropped. The window is compared too, since Button_OK is used by
    // several dialogs.
    while (button != id::Button_OK && button != id::Button_Cancel) {
        const gk::Message msg = gk::wait_message();
        if (msg.type == gk::Push_Button && msg.win == id::UB_Dialog) button = msg.value1;
        // A dialog that has disappeared counts as cancelled; otherwise the loop would wait for a
        // button that can no longer be pressed.
        if (!gk::dialog_loaded(id::UB_Dialog)) button = id::Button_Cancel;
    }
    if (button == id::Button_OK) {
        gk::dialog_select(id::UB_Dialog);
        // The text has to be fetched before the dialog is unloaded. If it is rejected, the message
        // appears and the dialog still closes, so another try starts from the panel button.
        const auto r = Read_UB_Text(s, gk::get_string(id::Fld_UB), le);
        if (!r.ok) info_box(r.message);
    }
    gk::dialog_unload(id::UB_Dialog);
    panel();
}

void Instrument_File_Button() {
    auto& m = Win2D();
    std::string name = m.instrument_file;
    if (gk::file_chooser(gk::Open_File, "all files|*.*|", "Open instrument file", name) != 1) return;
    TSML_Numors::Read_Current_Instrm(name);
    // The name is kept as instrument_file and shown on the panel just after a read without error.
    // On failure the earlier file stays remembered, and the error flag is cleared so that the next
    // check does not trip over it.
    if (TSML_Numors::Err_Numors.Err_Flag) {
        error_box(TSML_Numors::Err_Numors.message());
        TSML_Numors::Reset_Numor_Error();
        return;
    }
    m.instrument_file = name;
    panel();
    gk::put_string(id::Fld_Settings_File, name);
}

// The extra windows belong to the frame that was shown, so they close on a step. aux_kind is left
// alone, which means that the next drag opens the chosen kind of window again.
void after_step() {
    close_section();
    close_surface();
    Win2D_Redraw_All();
}

} // namespace

// The one shared state of the window, created at the first call. Everything in this code that asks
// for it gets the same object, so changes are seen at once by the other handlers.
Win2D_Module& Win2D() {
    static Win2D_Module m;
    return m;
}

Main_Window_Link& Main_Link() {
    static Main_Window_Link l;
    return l;
}

// Hands out the linked preferences, or a set of defaults that is built once at first need. The
// reference is writable and Plot_Frame_Image stores values through it; with no link these land in
// the defaults and stay there for the rest of the run.
Preferences& Link_Prefs() {
    if (Main_Link().prefs) return *Main_Link().prefs;
    static Preferences defaults = [] {
        Quintaro_State s;
        Set_Default_Preferences(s);
        return s.prefs;
    }();
    return defaults;
}

std::string Link_Plot_Mode() { return Main_Link().plot_mode ? *Main_Link().plot_mode : std::string("none"); }

// Win2D_Command decides from this mark whether a click on Cross Section or 3D Plot switches the
// mode on or off. The current window is put back afterwards.
bool Toolbar_Mark(int command) {
    auto& m = Win2D();
    if (m.window < 0) return false;
    const int keep = gk::current_window();
    gk::select_window(m.window);
    const bool on = gk::menu_checked(command);
    gk::select_window(keep);
    return on;
}

// Draws the part of the image between the given limits into a bitmap of the size of the pane and
// then copies it over. The limits are in plot units, so the same call serves the full image, a
// zoom and a resize.
void Plot_Frame_Image(float x_low, float x_high, float y_low, float y_high) {
    auto& m = Win2D();
    auto& s = m.s;
    if (s.Image_Z.empty() || s.Image_NX < 1 || s.Image_NY < 1) return;
    // Stored right away because inside() and the drag handling work with the part that is visible,
    // not with the whole image.
    m.plot_limits = {x_low, x_high, y_low, y_high};
    const auto w = Image_Index_Window(s, x_low, x_high, y_low, y_high);
    gk::Grid g;
    // The index window counts from 1 and includes both ends: columns 11 to 20 make ten points,
    // taken from Image_X[10] to Image_X[19].
    g.nx = w.i2 - w.i1 + 1, g.ny = w.j2 - w.j1 + 1;
    g.x1 = s.Image_X[static_cast<std::size_t>(w.i1 - 1)], g.x2 = s.Image_X[static_cast<std::size_t>(w.i2 - 1)];
    g.y1 = s.Image_Y[static_cast<std::size_t>(w.j1 - 1)], g.y2 = s.Image_Y[static_cast<std::size_t>(w.j2 - 1)];
    // A window one column or one row wide would have no extent, so it is stretched by one unit.
    if (!(g.x2 > g.x1)) g.x2 = g.x1 + 1;
    if (!(g.y2 > g.y1)) g.y2 = g.y1 + 1;
    // The extremes come from the visible cells, so a zoom spreads the colours over the intensities
    // of that part. The values are stored with the column index running fastest.
    float zlo = s.image(w.i1, w.j1), zhi = zlo;
    for (int j = w.j1; j <= w.j2; ++j)
        for (int i = w.i1; i <= w.i2; ++i) {
            const float v = s.image(i, j);
            g.z.push_back(v);
            zlo = std::min(zlo, v), zhi = std::max(zhi, v);
        }
    select_pane();
    const int W = std::max(1, gk::target_width()), H = std::max(1, gk::target_height());
    // One bitmap is held at a time: the old one is destroyed here before the next is made, and the
    // last one when the window closes. If none can be created, drawing goes straight to the pane
    // and the copy at the end is skipped.
    if (m.bitmap > 0 && gk::bitmap_exists(m.bitmap)) gk::bitmap_destroy(m.bitmap);
    m.bitmap = gk::bitmap_create(W, H);
    if (m.bitmap > 0) gk::graphics_select_bitmap(m.bitmap);
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, 1, 1);
    // equal left, right and bottom margins
    const double margin = 0.15;
    const gk::Box area{margin, margin, 1 - margin, 0.85};
    Preferences& p = Link_Prefs();
    gk::graphics_clear(p.cont_back_color);
    gk::colour_rgb(p.cont_fore_color);
    gk::fill_style(gk::Fill_Solid);
    gk::rectangle(area.x1, area.y1, area.x2, area.y2);
    const int type = p.cont_graph_type;
    if (type == 5) {
        // the two counts as the main window's contour takes them, written back
        p.cont_levels = Clamp_Granularity(p.cont_levels);
        p.cont_granularity = Clamp_Level_Count(p.cont_granularity);
    }
    gk::plot_new(gk::Plot_Kind::Contour, type == 5 ? p.cont_granularity : type <= 2 ? 10 : 2);
    gk::plot_area(area.x1, area.y1, area.x2, area.y2);
    gk::plot_units(x_low, y_low, x_high, y_high);
    // An image with equal intensities would give an empty range, so the upper end is raised by 1.
    gk::plot_units_z(zlo, zhi > zlo ? zhi : zlo + 1);
    auto& rec = m.state[0];
    rec.plot_area = area;
    rec.plot_units = {x_low, y_low, x_high, y_high};
    rec.z_low = zlo, rec.z_high = zhi;
    // Preferences count families and styles from 1; they are clamped to fonts 101 to 103 and
    // styles 0 to 3. Sizes are thousandths of the plot with a height of twice the width: size 20
    // gives 0.02 by 0.04, and with f = 0.8 it gives 0.016 by 0.032.
    const auto font = [](int family, int style, int size, double f = 1.0) {
        gk::text_font(100 + std::clamp(family, 1, 3), std::clamp(style - 1, 0, 3), f * size / 1000.0, f * size / 500.0);
    };
    if (type == 5) {
        const int n = p.cont_granularity;
        const auto lv = Custom_Levels(zlo, zhi, n);
        std::vector<double> levels(lv.begin(), lv.end());
        std::vector<int> colours;
        for (int k = 0; k < static_cast<int>(levels.size()); ++k) colours.push_back(p.cont_level_color[static_cast<std::size_t>(k)]);
        // The fill needs one colour more than levels, for the bands below the first and above the
        // last. Four levels thus become five levels and six colours: the last colour is doubled
        // here, and a level just under the minimum is put in front with the first colour again.
        // That extra level lies a millionth of the minimum lower, 0.005 for 5000, but at least
        // 1e-6.
        colours.push_back(colours.back());
        // equal intensities: one level, one colour; below the first level the first band's colour
        levels.insert(levels.begin(), zlo - std::max(1e-6, std::fabs(zlo) * 1e-6));
        colours.insert(colours.begin(), colours.front());
        gk::plot_contour_fill(g, levels, colours);
        const auto labels = Key_Labels(n);
        const auto& ys = p.g2d_scaley_text;
        font(ys.font, ys.style, ys.size, 0.8);
        for (int k = 0; k < n; ++k) {
            // The key boxes are centred in n equal strips from bottom to top. With a height from
            // 0.15 to 0.85 and seven levels, each strip is 0.1 high and the first box sits at 0.2.
            const double y = area.y1 + (area.y2 - area.y1) * (k + 0.5) / n;
            gk::colour_rgb(p.cont_level_color[static_cast<std::size_t>(k)]);
            gk::fill_style(gk::Fill_Solid);
            gk::rectangle(area.x2 + 0.01, y - 0.012, area.x2 + 0.03, y + 0.012);
            gk::colour_rgb(ys.color);
            gk::text(area.x2 + 0.035, y - 0.008, Tessera::trim(labels[static_cast<std::size_t>(k)]));
        }
    } else if (type == 1 || type == 2) {
        gk::colour_rgb(p.cont_minz_color);
        gk::line_width(type == 2 ? 2 : 1);
        gk::plot_contour_lines(g, gk::contour_levels(g, 10));
        gk::line_width(1);
    } else if (type == 3 || type == 4) {
        // graded from the lowest to the highest colour, finer in the smooth style
        const auto lv = gk::contour_levels(g, type == 3 ? 10 : 30);
        std::vector<int> c;
        // The loop includes the end, giving one colour more than levels: ten levels yield eleven
        // colours at 0, 0.1 and so on up to 1. With no levels there is a single colour, and the
        // division by zero is avoided.
        for (std::size_t k = 0; k <= lv.size(); ++k)
            c.push_back(Blend_Colour(p.cont_minz_color, p.cont_maxz_color, lv.empty() ? 0.0 : double(k) / double(lv.size())));
        gk::plot_contour_gradient(g, lv, c);
    }
    // the image title stands for the contour title of the preferences
    p.cont_title = s.Image_Title.substr(0, 120);
    const auto& t = p.g2d_title_text;
    if (Justify_Code(t.position) != "N") {
        gk::colour_rgb(t.color);
        font(t.font, t.style, t.size);
        const bool log = Tessera::trim(Link_Plot_Mode()) == "graph2dcontour_log";
        gk::plot_title(Tessera::trim(s.Image_Title) + (log ? " (Log-Scale)" : ""), Justify_Code(t.position));
    }
    const auto& xt = p.g2d_labelx_text;
    gk::colour_rgb(xt.color);
    font(xt.font, xt.style, xt.size);
    // The axes depend on the view: H against K in the L-view, H against L in the K-view, K against
    // L in the H-view. In detector space both are pixels.
    const char* x_title = !s.Recip_Space_Mode ? "X-Horizontal PIXEL" : s.View_L || s.View_K ? " H-(r.l.u.)" : " K-(r.l.u.)";
    if (Justify_Code(xt.position) != "N") gk::plot_x_label(x_title, Justify_Code(xt.position));
    const auto& yt = p.g2d_labely_text;
    gk::colour_rgb(yt.color);
    font(yt.font, yt.style, yt.size);
    const char* y_title = !s.Recip_Space_Mode ? "Y-Vertical PIXEL" : s.View_H || s.View_K ? " L-(r.l.u.)" : " K-(r.l.u.)";
    if (Y_Title_Code(yt.position) != "--") gk::plot_y_label(y_title, Layer_Y_Code(yt.position));
    gk::colour_rgb(p.g2d_scalex_text.color);
    font(p.g2d_scalex_text.font, p.g2d_scalex_text.style, p.g2d_scalex_text.size);
    gk::plot_x_axis("TN");
    gk::colour_rgb(p.g2d_scaley_text.color);
    font(p.g2d_scaley_text.font, p.g2d_scaley_text.style, p.g2d_scaley_text.size);
    gk::plot_y_axis("TN");
    gk::text_font(101, 0);
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, 1, 1);
    // The frame is drawn last, since the contour fill would cover it.
    gk::colour_rgb(0);
    gk::line_width(2);
    gk::fill_style(gk::Fill_Outline);
    gk::rectangle(area.x1, area.y1, area.x2, area.y2);
    gk::line_width(1);
    // The finished picture is copied in one go, after which the pane has to become the drawing
    // target again in place of the bitmap.
    if (m.bitmap > 0) gk::bitmap_put(m.bitmap, m.window, 0, 0, Graphics_Pane);
    select_pane();
}

// Receives both ends of a drag in plot units. What the drag means depends on aux_kind: 1 sets the
// line of the cross section, 2 the block of the 3D surface, anything else zooms the image.
void Drag_In_Pane(float x0, float y0, float x, float y) {
    auto& m = Win2D();
    auto& s = m.s;
    // Over an omega scan a drag selects nothing; the plot is just drawn again.
    if (s.Display_Mode == 1) {
        select_pane();
        Plot_Section_Profile_Into(true);
        return;
    }
    if (m.aux_kind == 1) {
        const auto r = Set_Section_Line(s, x0, y0, x, y);
        if (!r.ok) {
            status(1, r.message);
            return;
        }
        // The window is opened at the first drag and reused for the next ones. Selecting the main
        // window afterwards makes it current again before the redraw.
        if (m.section_window <= 0 || !gk::window_exists(m.section_window)) {
            gk::Window_Options o;
            o.width = 220, o.height = 280;
            m.section_window = gk::window_open_child(o);
            gk::select_window(m.window);
        }
        Win2D_Redraw_All();
    } else if (m.aux_kind == 2) {
        m.zoom_box = Drag_Box(s, m.plot_limits, x0, y0, x, y);
        if (m.surface_window <= 0 || !gk::window_exists(m.surface_window)) {
            gk::Window_Options o;
            o.width = 220, o.height = 280;
            m.surface_window = gk::window_open_child(o);
            gk::select_window(m.window);
        }
        // With aux_kind 2 this call runs the viewer of the surface, which has its own message
        // loop, so it comes back when that window has been closed.
        Win2D_Redraw_All();
    } else {
        m.zoom_box = Drag_Box(s, m.plot_limits, x0, y0, x, y);
        Plot_Frame_Image(m.zoom_box[0], m.zoom_box[1], m.zoom_box[2], m.zoom_box[3]);
    }
}

// Draws the main pane first, then the extra window that goes with aux_kind. Since that second plot
// changes the state of the graphics layer, the pane is selected and its record restored at the
// end; without this, later plot calls would work in the units of the other window.
void Win2D_Redraw_All() {
    auto& m = Win2D();
    select_pane();
    if (m.s.Display_Mode == 0) Update_Image_Display();
    else Redraw_Sections();
    if (m.aux_kind == 1 && m.section_window > 0 && gk::window_exists(m.section_window)) {
        gk::graphics_select_window(m.section_window);
        const int keep = m.s.Display_Mode;
        m.s.Display_Mode = 0;
        Redraw_Sections();
        m.s.Display_Mode = keep;
    } else if (m.aux_kind == 2 && m.surface_window > 0 && gk::window_exists(m.surface_window)) {
        Detector_Surface_3D();
    }
    select_pane();
    restore_pane_state(m.s.Display_Mode == 1 ? 1 : 0);
}

void Win2D_Command(int c) {
    auto& m = Win2D();
    auto& s = m.s;
    switch (c) {
    case id::Cross_Section:
        // Both extra windows take their data from the image, so they are not offered while the
        // omega scan is shown.
        if (s.Display_Mode == 1) return;
        // The current mark makes this a toggle. Cross section and 3D plot exclude each other, and
        // each brings its own tool: a line for the section, a rectangle for the block or for
        // zooming.
        if (!Toolbar_Mark(id::Cross_Section)) {
            m.aux_kind = 1;
            mark(id::Cross_Section, true), mark(id::Plot_3D, false);
            m.select_tool = 1;
            mark(id::Rect_Select, false), mark(id::Line_Select, true);
        } else {
            m.aux_kind = 0;
            mark(id::Cross_Section, false);
            m.select_tool = 0;
            mark(id::Rect_Select, true), mark(id::Line_Select, false);
            close_section();
            select_pane();
        }
        break;
    case id::Plot_3D:
        if (s.Display_Mode == 1) return;
        if (!Toolbar_Mark(id::Plot_3D)) {
            m.aux_kind = 2;
            mark(id::Cross_Section, false), mark(id::Plot_3D, true);
            m.select_tool = 0;
            mark(id::Rect_Select, true), mark(id::Line_Select, false);
        } else {
            m.aux_kind = 0;
            mark(id::Plot_3D, false);
            close_surface();
            select_pane();
        }
        break;
    case id::Linear:
    case id::Log:
    case id::Root:
        // The scale is coded 0 for linear, 1 for logarithmic and 2 for square root.
        s.Intensity_Scale = c == id::Linear ? 0 : c == id::Log ? 1 : 2;
        mark(id::Linear, c == id::Linear), mark(id::Log, c == id::Log), mark(id::Root, c == id::Root);
        Win2D_Redraw_All();
        break;
    case id::Contour_Plot:
        // The mode has to change before Show_Frame_Info is called, since that returns at once in
        // omega mode and the frame buttons would stay off.
        s.Display_Mode = 0;
        mark(id::Contour_Plot, true), mark(id::Omega_Scan, false);
        m.aux_kind = 0;
        mark(id::Cross_Section, false), mark(id::Plot_3D, false);
        m.select_tool = 0;
        mark(id::Rect_Select, true), mark(id::Line_Select, false);
        s.Current_Frame = Frame_Of_Largest_Count(s);
        Show_Frame_Info();
        panel();
        enable(id::Fld_Frame, true), enable(id::Button_Largest_Frame, true);
        Show_Numor_Info();
        Win2D_Redraw_All();
        break;
    case id::Omega_Scan:
        s.Display_Mode = 1;
        mark(id::Contour_Plot, false), mark(id::Omega_Scan, true);
        m.aux_kind = 0;
        mark(id::Cross_Section, false), mark(id::Plot_3D, false);
        m.select_tool = 0;
        mark(id::Rect_Select, true), mark(id::Line_Select, false);
        panel();
        s.Current_Frame = 1;
        gk::put_integer(id::Fld_Frame, 1);
        // The scan covers all frames, so picking one makes no sense. The fields are switched off
        // one by one because Show_Frame_Info does nothing in this mode.
        for (int f : {id::Button_First_Frame, id::Button_Previous_Frame, id::Button_Next_Frame,
                      id::Button_Last_Frame, id::Button_Largest_Frame, id::Fld_Frame})
            enable(f, false);
        Win2D_Redraw_All();
        break;
    default: break;
    }
}

void Win2D_Panel_Button(int b) {
    auto& m = Win2D();
    auto& s = m.s;
    panel();
    switch (b) {
    case id::Button_Data_Directory: {
        std::string dir = Tessera::trim(gk::get_string(id::Fld_Data_Directory));
        if (gk::folder_chooser("Select Data Directory", dir) != 1) return;
        TSML_Numors::Set_Instrm_Directory(Tessera::trim(dir));
        TSML_Numors::Reset_Numor_Error();
        panel();
        gk::put_string(id::Fld_Data_Directory, TSML_Numors::Instrm_Directory);
        // A new directory brings its own default range, so the spinner values are not kept.
        scan_directory(false);
        return;
    }
    case id::Button_Search:
        return Search_Button();
    case id::Button_Read:
        return Read_Button();
    case id::Button_First_Numor:
    case id::Button_Previous_Numor:
    case id::Button_Next_Numor:
    case id::Button_Last_Numor: {
        const auto step = b == id::Button_First_Numor      ? Numor_Step::First
                          : b == id::Button_Previous_Numor ? Numor_Step::Previous
                          : b == id::Button_Next_Numor     ? Numor_Step::Next
                                                           : Numor_Step::Last;
        // A failed step is reported, and the panel is then filled from the state all the same, so
        // it shows what is actually current.
        const auto r = Step_Numor(s, step);
        if (!r.ok) error_box(r.message);
        panel();
        show_numor_buttons();
        gk::range_integer(id::Fld_Frame, 1, std::max(1, s.Slice_Count));
        gk::put_integer(id::Fld_Display_Numor, s.Current_Numor);
        Show_Frame_Info();
        Show_Numor_Info();
        // The extra windows close and the image is drawn last, when the numor and its geometry are
        // in place.
        after_step();
        return;
    }
    case id::Button_First_Frame:
    case id::Button_Previous_Frame:
    case id::Button_Next_Frame:
    case id::Button_Last_Frame:
    case id::Button_Largest_Frame:
        Step_Frame(s, b == id::Button_First_Frame      ? Frame_Step::First
                      : b == id::Button_Previous_Frame ? Frame_Step::Previous
                      : b == id::Button_Next_Frame     ? Frame_Step::Next
                      : b == id::Button_Last_Frame     ? Frame_Step::Last
                                                       : Frame_Step::Largest);
        Show_Frame_Info();
        after_step();
        return;
    case id::Button_Accept_View: {
        Accept_View(s, gk::get_radio(id::Rad_H_View));
        gk::put_integer(id::Fld_Frame, s.Current_Frame);
        gk::put_integer(id::Fld_Frame_Count, s.Slice_Count);
        // A projection has no single slice to step through, so the frame buttons go off. Otherwise
        // they come on, apart from Previous, which has nothing to go back to from the first slice.
        if (s.Projection_Mode) {
            for (int f : {id::Button_First_Frame, id::Button_Previous_Frame, id::Button_Next_Frame,
                          id::Button_Last_Frame, id::Button_Largest_Frame})
                enable(f, false);
        } else {
            for (int f : {id::Button_First_Frame, id::Button_Next_Frame, id::Button_Last_Frame,
                          id::Button_Largest_Frame})
                enable(f, true);
            enable(id::Button_Previous_Frame, false);
        }
        Win2D_Redraw_All();
        return;
    }
    case id::Button_Projection:
        Toggle_Projection(s, gk::get_radio(id::Rad_H_View));
        gk::put_integer(id::Fld_Frame, s.Current_Frame);
        gk::put_integer(id::Fld_Frame_Count, s.Slice_Count);
        if (s.Projection_Mode) {
            for (int f : {id::Button_First_Frame, id::Button_Previous_Frame, id::Button_Next_Frame,
                          id::Button_Last_Frame})
                enable(f, false);
        } else {
            for (int f : {id::Button_First_Frame, id::Button_Next_Frame, id::Button_Last_Frame,
                          id::Button_Largest_Frame})
                enable(f, true);
            enable(id::Button_Previous_Frame, false);
        }
        Win2D_Redraw_All();
        return;
    case id::Button_Preferences:
        if (Main_Link().plot_mode) *Main_Link().plot_mode = "graph_2dcontour";
        if (Main_Link().preferences) Main_Link().preferences();
        // The drawing code reads the preferences afresh each time, so a redraw is enough to apply
        // them. Before the first image there is just the caption, which does not depend on them.
        if (m.image_shown) Win2D_Redraw_All();
        return;
    case id::Button_Read_UB:
        return Read_UB_Dialog();
    case id::Button_Settings_File:
        return Instrument_File_Button();
    default: return;
    }
}

void Win2D_Field_Change(int field) {
    auto& m = Win2D();
    auto& s = m.s;
    panel();
    switch (field) {
    case id::Chk_Load_Settings:
        s.Load_Instrument_Settings = gk::get_check(id::Chk_Load_Settings) != 0;
        enable(id::Fld_Settings_File, s.Load_Instrument_Settings),
            enable(id::Button_Settings_File, s.Load_Instrument_Settings);
        return;
    case id::Lst_Instrument: {
        Select_Instrument(s, gk::get_selection(id::Lst_Instrument));
        if (!s.Instrument_Selected) return;
        panel();
        for (int f : {id::Fld_Search_Numor, id::Lst_Search_Year, id::Lst_Search_Cycle, id::Button_Search,
                      id::Fld_Data_Directory, id::Button_Data_Directory})
            enable(f, true);
        // No directory is given here, so the instrument name alone determines it. On failure the
        // user is told, and the panel then shows and scans whatever directory is set.
        TSML_Numors::Set_Instrm_Directory(std::nullopt, s.Instrument_Name);
        if (TSML_Numors::Err_Numors.Err_Flag) {
            error_box(TSML_Numors::Err_Numors.message() + " An instrument file should be given!");
            TSML_Numors::Reset_Numor_Error();
        }
        panel();
        gk::put_string(id::Fld_Data_Directory, Tessera::trim(TSML_Numors::Instrm_Directory));
        scan_directory(false);
        return;
    }
    case id::Spn_Read_From:
    case id::Spn_Read_To:
        gk::field_colour(id::Fld_Read_Status, -1, 255);
        enable(id::Button_Read, true);
        // The new range is not loaded yet: the listing is refreshed without touching the spinners,
        // and the display fields go off until Read is pressed, so that nobody steps through numors
        // of the old range.
        scan_directory(true);
        Set_Numor_Display_Fields(false);
        return;
    case id::Lst_Space: {
        const int item = gk::get_selection(id::Lst_Space);
        std::ostream& out = m.listing ? *m.listing : std::cout;
        Choose_Space(s, item, out);
        panel();
        gk::put_integer(id::Fld_Frame, s.Current_Frame);
        gk::put_integer(id::Fld_Frame_Count, s.Slice_Count);
        // Item 1 is detector space: numor and frame stepping on, view choice off. Item 2 is
        // reciprocal space, where the view buttons come on and stepping between numors goes off.
        // Any other position leaves the fields alone.
        if (item == 1) {
            for (int f : {id::Button_First_Numor, id::Button_Previous_Numor, id::Button_Next_Numor,
                          id::Button_Last_Numor, id::Button_Largest_Frame, id::Button_First_Frame,
                          id::Button_Next_Frame, id::Button_Last_Frame})
                enable(f, true);
            for (int f : {id::Rad_H_View, id::Rad_K_View, id::Rad_L_View, id::Button_Accept_View})
                enable(f, false);
            enable(id::Button_Projection, true);
        } else if (item == 2) {
            for (int f : {id::Rad_H_View, id::Rad_K_View, id::Rad_L_View, id::Button_Accept_View,
                          id::Button_Projection, id::Fld_Data_Directory, id::Button_Data_Directory})
                enable(f, true);
            for (int f : {id::Button_First_Numor, id::Button_Previous_Numor, id::Button_Next_Numor,
                          id::Button_Last_Numor})
                enable(f, false);
        }
        Win2D_Redraw_All();
        return;
    }
    default: return;
    }
}

namespace {

// The surface window's viewer: turns with drags, the wheel moves the observer; returns on a close request.
void Detector_Surface_3D() {
    // Runs until a close request arrives and keeps all other handling waiting meanwhile. It is
    // entered through Win2D_Redraw_All and works on the block stored in zoom_box.
    auto& m = Win2D();
    const auto f = Build_Frame_Surface(m.s, m.zoom_box);
    select_pane();
    if (!f.built) {
        info_box(f.message);
        return;
    }
    auto& st = m.surface;
    // Room for at least 5000 vertices and facets, or more if the block needs it. The space has to
    // be set up before the vertices go in, and the vertices before the facets that refer to them.
    gk::model3d::init(st, std::max<int>(5000, static_cast<int>(f.X.size())), std::max<int>(5000, static_cast<int>(f.facets.size())), 10);
    std::vector<double> x(f.X.begin(), f.X.end()), y(f.Y.begin(), f.Y.end()), z(f.Z.begin(), f.Z.end());
    gk::model3d::add_vertices(st, x, y, z);
    for (const auto& q : f.facets) gk::model3d::add_facet(st, q);
    gk::model3d::material(st, 1, gk::rgb(0, 0, 255));
    if (!f.message.empty()) status(1, f.message);
    double E = f.E, yaw = 0, pitch = 0;
    const bool gl = gk::gl::available();
    const int W = std::max(1, gk::client_width(m.surface_window));
    // Places the observer on a sphere of radius E. With both angles at 0 the eye is straight above
    // the target at height E; a yaw of 90 degrees moves it by E along x instead. Without OpenGL
    // the eye is still updated but nothing is drawn.
    auto draw = [&] {
        const double cy = std::cos(yaw * M_PI / 180), sy = std::sin(yaw * M_PI / 180);
        const double cp = std::cos(pitch * M_PI / 180), sp = std::sin(pitch * M_PI / 180);
        gk::model3d::eye(st, f.target[0] + E * sy * cp, f.target[1] + E * sp, E * cy * cp);
        if (gl && gk::gl::select_window(m.surface_window)) {
            gk::gl::render_model(st, gk::gl::Wireframe);
            gk::gl::swap();
        }
    };
    draw();
    bool dragging = false;
    int lx = 0, ly = 0;
    for (;;) {
        const gk::Message msg = gk::wait_message();
        if (msg.type == gk::Close_Request) break;
        if (msg.type == gk::Mouse_Down && msg.value1 == 1) {
            gk::message_enable(gk::Mouse_Up, true);
            dragging = true, lx = msg.gx, ly = msg.gy;
        } else if (msg.type == gk::Mouse_Down && msg.value1 == 4) {
            // Button values 4 and 5 are the wheel: each notch moves the observer by 5, held
            // between 10 and 500.
            E = std::max(E - 5, 10.0), draw();
        } else if (msg.type == gk::Mouse_Down && msg.value1 == 5) {
            E = std::min(E + 5, 500.0), draw();
        } else if (msg.type == gk::Mouse_Up && msg.value1 == 1) {
            gk::message_enable(gk::Mouse_Up, false);
            dragging = false;
        } else if (msg.type == gk::Mouse_Move && dragging) {
            // A drag across the full window width turns the model by 180 degrees, so 10 pixels in
            // a window of 400 make 4.5. The pitch uses the width as well, which gives both
            // directions the same speed, and it stops at 89.9 because at 90 the line of sight
            // would run along the vertical axis.
            yaw += (lx - msg.gx) * 180.0 / W;
            pitch = std::clamp(pitch + (msg.gy - ly) * 180.0 / W, -89.9, 89.9);
            lx = msg.gx, ly = msg.gy;
            draw();
        } else if (msg.type == gk::Expose || msg.type == gk::Resize) {
            draw();
        }
    }
    close_surface();
    select_pane();
}

// The year in UTC; tm_year counts from 1900.
int current_year() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm.tm_year + 1900;
}

} // namespace

// Opens the window, sets up the panel, runs the message loop until the main window is asked to
// close, and then takes everything down again. The calling code gets control back after that.
void Win2D_Main() {
    // Has to come first, since the panel and the toolbar are later loaded by number from the
    // installed resources.
    Ensure_Detector_Resources();
    auto& m = Win2D();
    gk::Window_Options o;
    o.title = "Graphics in 2D";
    o.width = 1000, o.height = 650;
    o.status_parts = {45, 25, 15, 15};
    m.window = gk::window_open_child(o);
    if (m.window < 0) return;
    gk::set_user_units(m.window, 0, 0, 1, 1);
    // the numor panel in the first pane of the split, the graphics pane beside it
    gk::split_window(m.window, 2);
    gk::dialog_load(id::Panel);
    m.year_list = {"----"};
    // After the "----" entry at position 1 the years follow from 1973 at position 2, so the list
    // grows by itself each year.
    for (int y = 1973; y <= current_year(); ++y) m.year_list.push_back(Tessera::fmt_I(y, 4));
    panel();
    gk::put_items(id::Lst_Search_Year, m.year_list, 1);
    gk::put_selection(id::Lst_Search_Cycle, 8);
    // Nothing but the instrument choice and a few simple fields is usable at the start. Choosing
    // an instrument enables the search and directory fields, and a listing with numors enables the
    // read range.
    for (int f : {id::Fld_Search_Numor, id::Lst_Search_Year, id::Lst_Search_Cycle, id::Button_Search,
                  id::Fld_Data_Directory, id::Button_Data_Directory, id::Spn_Read_From, id::Spn_Read_To,
                  id::Button_Read, id::Lst_Space, id::Rad_H_View, id::Rad_K_View, id::Rad_L_View,
                  id::Button_Accept_View, id::Button_Projection, id::Button_Read_UB, id::Fld_Settings_File,
                  id::Button_Settings_File})
        enable(f, false);
    Set_Numor_Display_Fields(false);
    gk::field_colour(id::Fld_Read_Status, -1, 255);
    gk::split_pane_dialog(m.window, 1, id::Panel);
    gk::select_window(m.window);
    m.state = {};
    m.image_shown = false;
    m.s.Display_Mode = 0, m.aux_kind = 0, m.s.Intensity_Scale = 0, m.select_tool = 0;
    m.section_window = m.surface_window = -1;
    Win2D_Caption();
    // Field changes are switched on after the panel has been filled, which keeps the set-up above
    // apart from changes made by the user.
    gk::message_enable(gk::Field_Changed, true);
    gk::message_enable(gk::Mouse_Down, true);
    gk::message_enable(gk::Mouse_Move, true);
    for (;;) {
        const gk::Message msg = gk::wait_message();
        if (msg.type == gk::Close_Request) {
            // Closing the main window ends the loop. A request for one of the extra windows closes
            // just that window, and the pane becomes the drawing target again.
            if (msg.win == m.window) break;
            if (msg.win == m.section_window) close_section();
            else if (msg.win == m.surface_window) close_surface();
            select_pane();
            continue;
        }
        switch (msg.type) {
        case gk::Menu_Select: Win2D_Command(msg.value1); break;
        case gk::Push_Button:
            if (msg.win == id::Panel) Win2D_Panel_Button(msg.value1);
            break;
        case gk::Mouse_Down:
        case gk::Mouse_Up:
        case gk::Mouse_Move: Win2D_Mouse(msg); break;
        case gk::Resize:
            // an expose is repainted by the layer from the pane's back image; a resize redraws
            if (msg.win == m.section_window) {
                gk::graphics_select_window(m.section_window);
                const int keep = m.s.Display_Mode;
                m.s.Display_Mode = 0; // the section window shows a cross section in either mode
                Redraw_Sections();
                m.s.Display_Mode = keep;
                // the section's plot changed the layer's state: the image is drawn again from record 1
                if (keep == 0 && m.image_shown) {
                    // The units saved in record 0 are those last drawn, so a zoomed image stays
                    // zoomed after a resize.
                    const auto& u = m.state[0].plot_units;
                    Plot_Frame_Image(float(u.x1), float(u.x2), float(u.y1), float(u.y2));
                }
            }
            if (msg.win == m.section_window || msg.win == m.surface_window) break;
            if (!m.image_shown) Win2D_Caption();
            else if (m.s.Display_Mode == 0) {
                const auto& u = m.state[0].plot_units;
                Plot_Frame_Image(float(u.x1), float(u.x2), float(u.y1), float(u.y2));
            } else {
                select_pane();
                Redraw_Sections();
            }
            break;
        case gk::Field_Changed:
            // A change is acted on when both values name the same field.
            if (msg.win == id::Panel && msg.value1 == msg.value2) Win2D_Field_Change(msg.value1);
            break;
        default: break;
        }
    }
    // Taken down from the inside out: extra windows, bitmap and panel go before the main window.
    // The numbers are reset so that helpers such as mark and select_pane do nothing until the next
    // opening.
    close_section();
    close_surface();
    info_box(" Leaving 2D mode");
    if (m.bitmap > 0 && gk::bitmap_exists(m.bitmap)) gk::bitmap_destroy(m.bitmap);
    m.bitmap = 0;
    gk::dialog_unload(id::Panel);
    gk::window_close(m.window);
    m.window = -1;
    gk::message_enable(gk::Mouse_Move, false);
    gk::message_enable(gk::Field_Changed, false);
    if (gk::window_exists(0)) gk::select_window(0);
}

} // namespace quintaro::detector::window
