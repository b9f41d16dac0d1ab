/*
 * Runs a child window that scans a directory for PRF files, plots one at a time, steps through
 * them and can hand the shown one to the main window. ihand_winqvprf receives the window's
 * messages: commands scan, step, hand over or close, while the mouse zooms with a rubber rectangle
 * and feeds a read-out. Plots are drawn into an off-screen bitmap and then copied to the window.
 * Quick_View_State carries everything between messages; QVView is the range asked for and QVDrawn
 * the one last plotted, which turns pointer positions into data values. Open_QuickView_Window has
 * to come first, since without a window number the drawing calls return at once.
 */
#include "plot/quick_view_window.hpp"

#include <algorithm>
#include <cmath>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/graphics.hpp"
#include "gk/menus.hpp"
#include "gk/plots.hpp"
#include "math/fortran_format.hpp"
#include "plot/graph2d.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

namespace {

// Selects the whole surface in WinUnitsX by WinUnitsY units. Frames, zoom rectangles and pointer
// positions share this system, which is why data_x and data_y can divide by the same constants.
void whole() {
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, WinUnitsX, WinUnitsY);
}

// Turns a pointer x in whole-window units into a data x: first a fraction of the window, then a
// fraction of the plot area, then a value between d[0] and d[1]. Halfway across the plot area with
// d[0] = 10 and d[1] = 50 gives 30. Positions outside the area extrapolate and are not clamped, so
// callers test the range themselves.
double data_x(double gx, const std::array<float, 4>& d) {
    return d[0] + (gx / WinUnitsX - PlotAreaX1) / (PlotAreaX2 - PlotAreaX1) * (d[1] - d[0]);
}
// The same mapping for y, using the range in d[2] and d[3].
double data_y(double gy, const std::array<float, 4>& d) {
    return d[2] + (gy / WinUnitsY - PlotAreaY1) / (PlotAreaY2 - PlotAreaY1) * (d[3] - d[2]);
}

void status(int part, std::string_view t) {
    gk::status_text(part, t);
}

// QVIndex counts from 1: with three files, index 1 leaves only Next of the two step buttons
// enabled, and index 3 only Previous. With no files all three buttons are off. The calls act on
// the selected window, so the quick view must be selected before this runs.
void set_buttons(const Quick_View_State& q) {
    gk::menu_enable(cmd::QV_Previous, q.QVFileCount > 0 && q.QVIndex > 1);
    gk::menu_enable(cmd::QV_Next, q.QVFileCount > 0 && q.QVIndex < q.QVFileCount);
    gk::menu_enable(cmd::QV_Hand_Over, q.QVFileCount > 0);
}

// Strips blanks only; tabs stay. A text that is empty or all blanks gives an empty string, and
// after that test the second search is bound to find something.
std::string trim_copy(std::string_view t) {
    const auto b = t.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const auto e = t.find_last_not_of(' ');
    return std::string(t.substr(b, e - b + 1));
}

void close_window(Quintaro_State& s, Quick_View_State& q) {
    const int w = s.config.quick_view_window;
    // Move and release messages are switched off only when the main window shows no plot; in the
    // other plot modes they are left as they are.
    if (s.plot_mode == "none") {
        gk::message_enable(gk::Mouse_Move, false);
        gk::message_enable(gk::Mouse_Up, false);
    }
    if (w >= 1 && gk::window_exists(w)) gk::window_close(w);
    gk::select_window(0);
    gk::menu_enable(cmd::Quick_View, true);
    // -1 marks the window as closed; the other functions here test this number before they touch
    // the window.
    s.config.quick_view_window = -1;
    q.dragging = false;
    if (q.bitmap != 0) gk::bitmap_destroy(q.bitmap);
    // Zero means that no bitmap is held, so a later draw does not destroy the same handle twice.
    q.bitmap = 0;
}

// Shows another file of the scanned list in the range now on screen, so a zoom survives stepping.
// The range is copied before QV_Show_File gets the state, and that copy is what gets plotted. On
// failure the message box may take the selection, hence the window is selected again before the
// buttons are set.
void step_to(Quintaro_State& s, Quick_View_State& q, int index) {
    std::string message;
    const auto drawn = q.QVDrawn;
    if (!QV_Show_File(q, index, s.config.path_sep, message)) {
        // The file changed since the scan: the shown one stays.
        Error_Message_Stop(s, message);
        gk::select_window(s.config.quick_view_window);
        set_buttons(q);
        return;
    }
    gk::select_window(s.config.quick_view_window);
    set_buttons(q);
    status(1, QV_File_Status(q, s.config.path_sep));
    status(2, QV_Position_Status(q, false));
    Plot_QuickView(s, q, drawn[0], drawn[1], drawn[2], drawn[3]);
}

} // namespace

void Add_Quick_View_Resources(gk::Resources& r) {
    gk::Toolbar_Resource t;
    t.number = cmd::Toolbar_Quick_View;
    // A 0 in the list is a separator. The buttons carry no text of their own; the strings below
    // are keyed by the same command numbers.
    for (int c : {cmd::QV_Directory, 0, cmd::QV_Previous, cmd::QV_Next, 0, cmd::QV_Hand_Over, 0, cmd::QV_Close})
        t.buttons.push_back({c, ""});
    r.toolbars.push_back(t);
    r.strings[cmd::QV_Directory] = "Select directory";
    r.strings[cmd::QV_Previous] = "Previous file";
    r.strings[cmd::QV_Next] = "Next file";
    r.strings[cmd::QV_Hand_Over] = "Set PRF file to Main Window";
    r.strings[cmd::QV_Close] = "Close QuickView PRF window";
    gk::Dialog_Resource d120;
    d120.number = Dlg_QV_Progress;
    d120.caption = "Analizing directory for PRF files";
    d120.controls = {gk::make_control(Bar_QV_Progress, gk::Control_Kind::Progress_Bar)};
    r.dialogs.push_back(d120);
}

// Both tests are needed: the stored number may be -1, or may belong to a window that no longer
// exists.
bool QuickView_Open(const Quintaro_State& s) {
    return s.config.quick_view_window >= 1 && gk::window_exists(s.config.quick_view_window);
}

// Repeats the plot in the range last drawn, for callers that changed something other than the
// range. Does nothing while the window is closed.
void Redraw_QuickView(Quintaro_State& s, Quick_View_State& q) {
    if (!QuickView_Open(s)) return;
    const auto drawn = q.QVDrawn;
    Plot_QuickView(s, q, drawn[0], drawn[1], drawn[2], drawn[3]);
}

void Open_QuickView_Window(Quintaro_State& s, Quick_View_State& q) {
    if (QuickView_Open(s)) return;
    gk::Window_Options o;
    o.title = "Quick View PRF Window";
    o.width = 400, o.height = 300;
    o.toolbars = {cmd::Toolbar_Quick_View};
    o.status_parts = {750, 80, 100, 200};
    const int w = gk::window_open_child(o);
    // A failed open returns before any state or menu entry has changed.
    if (w < 0) return;
    gk::select_window(0);
    // The Quick View entry belongs to the main window, so window 0 is selected first. The entry
    // stays disabled until close_window enables it again.
    gk::menu_enable(cmd::Quick_View, false);
    s.config.quick_view_window = w;
    // its zoom and read-out need presses and moves, whatever the main window's mode switched off
    gk::message_enable(gk::Mouse_Down, true);
    gk::message_enable(gk::Mouse_Move, true);
    // A count of zero makes the mouse handling ignore clicks and moves and keeps the step buttons
    // off until a scan has found files.
    q.QVFileCount = 0;
    gk::select_window(w);
    set_buttons(q);
    Clear_QuickView(s, q);
}

void Clear_QuickView(Quintaro_State& s, Quick_View_State& q) {
    const int w = s.config.quick_view_window;
    if (w < 1) return;
    if (q.bitmap != 0) gk::bitmap_destroy(q.bitmap);
    // The bitmap is made anew in the current client size. The lower bound of 1 keeps a window
    // without client area from asking for an empty bitmap.
    q.bitmap = gk::bitmap_create(std::max(1, gk::client_width(w)), std::max(1, gk::client_height(w)));
    gk::graphics_select_bitmap(q.bitmap);
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, 1, 1);
    gk::graphics_clear(s.prefs.qv_back_color);
    gk::colour_name("Black");
    gk::text_font(101, 0, 0.02, 0.05);
    gk::text_justify(1);
    gk::text(0.5, 0.5, "Select the directory to view");
    gk::graphics_select_window(w);
    gk::bitmap_put(q.bitmap, w, 0, 0);
}

// Draws the loaded pattern in the given range into a fresh bitmap, then copies it to the window.
// Later steps paint over earlier ones, so their order matters. An empty, reversed or NaN range
// returns early, leaving both the old picture and QVDrawn as they were.
void Plot_QuickView(Quintaro_State& s, Quick_View_State& q, float xmin, float xmax, float ymin, float ymax) {
    const int w = s.config.quick_view_window;
    if (w < 1 || !(xmax > xmin) || !(ymax > ymin)) return;
    gk::message_enable(gk::Mouse_Move, true);
    // Recorded before drawing, because the pointer conversion and step_to work from what is on
    // screen and not from what was asked for.
    q.QVDrawn = {xmin, xmax, ymin, ymax};
    if (q.bitmap != 0) gk::bitmap_destroy(q.bitmap);
    q.bitmap = gk::bitmap_create(std::max(1, gk::client_width(w)), std::max(1, gk::client_height(w)));
    gk::graphics_select_bitmap(q.bitmap);
    const auto& p = q.QVPattern;
    const auto& pr = s.prefs;
    // The count is cut to the shorter of the two arrays, so the loops and iterator ranges below
    // stay inside both.
    const int n = std::min<int>(p.npts, int(std::min(p.x.size(), p.y.size())));
    const auto [ylo, yhi] = n > 0 ? std::minmax_element(p.y.begin(), p.y.begin() + n) : std::pair{p.y.end(), p.y.end()};
    const double pmin = n > 0 ? *ylo : 0, pmax = n > 0 ? *yhi : 1;
    // Base level of the difference curve, 14 percent of the intensity span below the minimum.
    // Intensities from 0 to 1000 give b = -140.
    const double b = pmin - 0.14 * (pmax - pmin);
    whole();
    gk::graphics_clear(pr.qv_back_color);
    gk::fill_style(gk::Fill_Solid);
    gk::colour_rgb(pr.qv_fore_color);
    gk::rectangle(PlotAreaX1 * WinUnitsX, PlotAreaY1 * WinUnitsY, PlotAreaX2 * WinUnitsX, PlotAreaY2 * WinUnitsY);
    gk::plot_area(PlotAreaX1, PlotAreaY1, PlotAreaX2, PlotAreaY2);
    gk::plot_new(gk::Plot_Kind::Line, 3);
    gk::plot_units(xmin, ymin, xmax, ymax);
    const bool mono = trim_copy(q.QVProfile.kind) == "MONO";
    std::vector<double> x(p.x.begin(), p.x.begin() + n), yo(p.y.begin(), p.y.begin() + n), yc, yd;
    // Calculated and difference curves are drawn only if there is a calculated value for every
    // point used.
    const bool calc = p.ycalc.size() >= std::size_t(n);
    for (int i = 0; i < n && calc; ++i) {
        yc.push_back(p.ycalc[std::size_t(i)]);
        // Observed minus calculated, shifted to the base level: with b = -140, 500 observed and
        // 480 calculated are drawn at -120.
        yd.push_back(b + p.y[std::size_t(i)] - p.ycalc[std::size_t(i)]);
    }
    const auto& row = pr.profile_style[0];
    gk::plot_style(1, {mono ? -1 : 0, 221, row.line_color, row.marker_color, 1});
    gk::plot_scatter(x, yo, 1);
    // MONO profiles are drawn as markers alone, since their points are not joined; other kinds get
    // a line as well.
    if (!mono) gk::plot_line(x, yo, 1);
    if (calc) {
        gk::plot_style(2, {mono ? -1 : pr.ycalc_style.line_style, mono ? 221 : 0, pr.ycalc_style.color, pr.ycalc_style.color, mono ? 2 : 1});
        mono ? gk::plot_scatter(x, yc, 2) : gk::plot_line(x, yc, 2);
        gk::plot_style(3, {mono ? -1 : 0, mono ? 221 : 0, mono ? pr.ydif_style.color : gk::rgb(0, 0, 255), pr.ydif_style.color, 1});
        mono ? gk::plot_scatter(x, yd, 3) : gk::plot_line(x, yd, 3);
    }
    // Reflection ticks under the pattern, one row per phase.
    gk::graphics_area(PlotAreaX1, PlotAreaY1, PlotAreaX2, PlotAreaY2);
    gk::graphics_units(xmin, ymin, xmax, ymax);
    gk::colour_rgb(gk::rgb(0, 128, 0));
    const auto& info = q.QVProfile;
    if (info.ref_pos) {
        const int nref = std::min<int>(info.nref, int(info.ref_pos->size()));
        for (int t = 0; t < nref; ++t) {
            const float pos = (*info.ref_pos)[std::size_t(t)];
            // Only ticks strictly inside the x range are drawn; a NaN position fails the test too.
            if (!(xmin < pos && pos < xmax)) continue;
            const int k = info.ref_phase && t < int(info.ref_phase->size()) ? (*info.ref_phase)[std::size_t(t)] : 1;
            // Each phase has its own row, a fraction of the way from zero to b. With b = -140,
            // phase 1 runs from -42 to -53.9 and phase 2 from -56 to -67.9. Reflections without a
            // phase number count as phase 1.
            const double f = 0.3 + 0.1 * (k - 1);
            const double y1 = b * f;
            double y2 = b * (f + 0.085);
            // A tick that crosses the lower edge is cut there, and one that starts below it is
            // dropped. With ymin = -50, phase 1 ends at -50 and phase 2 disappears.
            if (ymin >= y2) y2 = ymin;
            if (ymin < y1) gk::line(pos, y1, pos, y2);
        }
    }
    if (pr.qv_draw_flag)
        for (int k = 0; k < std::min(info.nexcl, Max_Excluded); ++k) {
            gk::fill_style(gk::Fill_Solid);
            gk::colour_rgb(pr.qv_fore_color);
            // The excluded region is clipped to the view and filled in the plot's background
            // colour, which hides the points already drawn there. In a view from 10 to 50, a
            // region 5 to 12 becomes 10 to 12, and one from 60 to 70 gives e < a and is skipped.
            const double a = std::max<double>(info.excl_min[std::size_t(k)], xmin), e = std::min<double>(info.excl_max[std::size_t(k)], xmax);
            if (e > a) gk::rectangle(a, ymin, e, ymax);
        }
    whole();
    gk::fill_style(gk::Fill_Outline);
    gk::colour_rgb(0);
    // The frame is drawn after the fills, which would otherwise cover its inner edge.
    gk::rectangle(PlotAreaX1 * WinUnitsX, PlotAreaY1 * WinUnitsY, PlotAreaX2 * WinUnitsX, PlotAreaY2 * WinUnitsY);
    gk::colour_rgb(pr.g2d_title_text.color);
    gk::text_font(101, 0, 0.013333, 0.04);
    gk::plot_title(p.title.trimmed());
    gk::colour_rgb(pr.g2d_labelx_text.color);
    gk::plot_x_axis("TN", ymin);
    gk::plot_y_axis("TN");
    const std::string var = p.scattering_variable.trimmed();
    // A scattering variable not listed here leaves both axis labels empty.
    const std::string xl = var == "2theta" ? "2Theta" : var == "TOF" ? "TOF (usec)" : var == "mono" ? "Intensity (arb. units)" : "";
    const std::string yl = var == "2theta" || var == "TOF" ? "Intensity (arb. units)" : var == "mono" ? "Fcalc. - Fobs." : "";
    gk::plot_x_label(xl, "R");
    gk::plot_y_label(yl, "TL");
    whole();
    gk::graphics_select_window(w);
    gk::bitmap_put(q.bitmap, w, 0, 0);
    // The pointer arrives in the whole-window units of the plot.
    gk::set_user_units(w, 0, 0, WinUnitsX, WinUnitsY);
}

// Handles one message for the quick view window and returns true in every case, also when the
// window is already closed.
bool ihand_winqvprf(Quintaro_State& s, Quick_View_State& q, const gk::Message& m) {
    const int w = s.config.quick_view_window;
    if (w < 1) return true;
    gk::select_window(w);
    // A second name for the same state, so the drag fields persist from one mouse message to the
    // next.
    Quick_View_State& mo = q;
    // Plots QVView; Plot_QuickView then copies it to QVDrawn if the range is usable.
    auto redraw = [&] { Plot_QuickView(s, q, q.QVView[0], q.QVView[1], q.QVView[2], q.QVView[3]); };
    auto rect = [&](double x0, double y0, double x1, double y1) {
        gk::graphics_select_window(w);
        whole();
        gk::colour_name("Yellow");
        gk::fill_style(gk::Fill_Outline);
        gk::rectangle(x0, y0, x1, y1);
    };
    switch (m.type) {
    case gk::Menu_Select:
        switch (m.value1) {
        case cmd::QV_Directory: {
            std::string dir = q.QVDirectory.empty() ? s.config.startup_directory : q.QVDirectory;
            if (gk::folder_chooser("Select Directory to Search", dir) != 1) break;
            QV_Scan_Calls c;
            bool progress_shown = false;
            // The progress dialog is loaded at the first report, because the number of steps for
            // the bar is known only then.
            c.progress = [&](int k, int n) {
                if (!progress_shown) {
                    gk::dialog_load(Dlg_QV_Progress);
                    gk::range_progress(Bar_QV_Progress, 1, n);
                    gk::dialog_show(Dlg_QV_Progress, gk::Show_Mode::Semi_Modeless);
                    progress_shown = true;
                }
                gk::dialog_select(Dlg_QV_Progress);
                gk::put_progress(Bar_QV_Progress, k);
            };
            c.error_message = [&](std::string_view t) {
                // The progress dialog is taken down before a message box appears. Clearing the
                // flag prevents a second unload after the scan and lets a later report load the
                // dialog again.
                if (progress_shown) gk::dialog_unload(Dlg_QV_Progress), progress_shown = false;
                Error_Message_Stop(s, t);
            };
            c.attention = [&](std::string_view title, std::string_view t) {
                if (progress_shown) gk::dialog_unload(Dlg_QV_Progress), progress_shown = false;
                gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Stop, 1, t, title);
            };
            const bool shown = QV_Scan(q, dir, s.config.path_sep, c);
            if (progress_shown) gk::dialog_unload(Dlg_QV_Progress);
            gk::select_window(w);
            // The buttons follow the new file count even if no file could be shown.
            set_buttons(q);
            if (!shown) break;
            status(1, QV_File_Status(q, s.config.path_sep));
            status(2, QV_Position_Status(q, true));
            redraw();
            gk::message_enable(gk::Mouse_Up, false);
            break;
        }
        case cmd::QV_Previous:
            if (q.QVIndex > 1) step_to(s, q, q.QVIndex - 1);
            break;
        case cmd::QV_Next:
            if (q.QVIndex < q.QVFileCount) step_to(s, q, q.QVIndex + 1);
            break;
        case cmd::QV_Hand_Over: {
            std::string message;
            // The hand-over works on the main window, so that one is selected for the call and for
            // the new plot, and the quick view again afterwards.
            gk::select_window(0);
            const int r = QV_Hand_Over(s, q, [&](std::string_view text) { return Ask_Yes_No(s, text, "Warning"); }, message);
            // The start of the text decides the kind of box: a profile that could not be added is
            // a warning, any other text with -1 is an error. A result of 0 redraws the main plot.
            if (r == -1 && message.rfind("Unable to add profile", 0) == 0) Information_Box(s, message, "Warning");
            else if (r == -1 && !message.empty()) Error_Message_Stop(s, message);
            if (r == 0) Plot_ReMake(s);
            gk::select_window(w);
            break;
        }
        case cmd::QV_Close: close_window(s, q); break;
        default: break;
        }
        break;
    case gk::Mouse_Down:
        if (m.value1 == 1 && q.QVFileCount > 0) {
            gk::message_enable(gk::Mouse_Up, true);
            mo.dragging = true;
            mo.x0 = mo.x1 = m.x, mo.y0 = mo.y1 = m.y;
            gk::graphics_select_window(w);
            gk::xor_mode(true);
            // In XOR mode a second drawing of the same rectangle removes it. This first one, of
            // zero size, gives the next move something to erase.
            rect(mo.x0, mo.y0, mo.x1, mo.y1);
        } else if (m.value1 == 3 && q.QVFileCount > 0) {
            q.QVView = q.QVHome;
            redraw();
        }
        break;
    case gk::Mouse_Up:
        if (m.value1 != 1 || !mo.dragging) break;
        mo.dragging = false;
        gk::message_enable(gk::Mouse_Up, false);
        // Erases the last rubber rectangle while XOR is still on; the final one is then drawn
        // normally and goes away with the redraw.
        rect(mo.x0, mo.y0, mo.x1, mo.y1);
        gk::xor_mode(false);
        rect(mo.x0, mo.y0, m.x, m.y);
        {
            const double x1 = data_x(mo.x0, q.QVDrawn), y1 = data_y(mo.y0, q.QVDrawn);
            const double x2 = data_x(m.x, q.QVDrawn), y2 = data_y(m.y, q.QVDrawn);
            // A drag may run in any direction, so the ends are sorted. One of 0.02 or less in x,
            // such as 20.00 to 20.01, or without height counts as a plain click and keeps the
            // drawn range.
            if (std::fabs(x1 - x2) > 0.02 && y1 != y2)
                q.QVView = {float(std::min(x1, x2)), float(std::max(x1, x2)), float(std::min(y1, y2)), float(std::max(y1, y2))};
            else
                q.QVView = q.QVDrawn;
        }
        redraw();
        break;
    case gk::Mouse_Move: {
        if (q.QVFileCount < 1) break;
        const double x = data_x(m.x, q.QVDrawn), y = data_y(m.y, q.QVDrawn);
        const auto& d = q.QVDrawn;
        // The read-out is given only inside the drawn range; elsewhere a blank clears both status
        // parts.
        mo.in_plot = x >= d[0] && x <= d[1] && y >= d[2] && y <= d[3];
        status(3, mo.in_plot ? "X= " + trim_copy(Tessera::fmt_F(x, 12, 4)) : " ");
        status(4, mo.in_plot ? "Y= " + trim_copy(Tessera::fmt_F(y, 12, 1)) : " ");
        if (mo.dragging) {
            // Erase the old rectangle, draw the new one, then store its corner: the next erase
            // must repeat exactly what was drawn.
            rect(mo.x0, mo.y0, mo.x1, mo.y1);
            rect(mo.x0, mo.y0, m.x, m.y);
            mo.x1 = m.x, mo.y1 = m.y;
        }
        break;
    }
    case gk::Expose: break; // the layer repaints the window from its back image
    case gk::Resize:
        // Both branches build a new bitmap, since the old one still has the former window size.
        if (q.QVFileCount == 0) Clear_QuickView(s, q);
        else redraw();
        break;
    case gk::Close_Request: close_window(s, q); break;
    default: break;
    }
    return true;
}

} // namespace quintaro::window
