// The plotting demo's pages, its zoom by mouse and its export menu, all through the recorded graphics.
#include "plot_core.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "gk/application.hpp"
#include "gk/events.hpp"
#include "gk/graphics.hpp"
#include "gk/hardcopy.hpp"
#include "gk/plots.hpp"

namespace gk_demo_plot {

namespace {

// Used for both directions, so the area spans 180 to 1020 across and 120 to 680 up in whole-window
// units. Drawing and the conversion of mouse positions share these values and must agree.
constexpr double A1 = 0.15, A2 = 0.85; // the plot area, as fractions of the window
constexpr double W = 1200, H = 800;    // whole-window units

struct Frame_Rows {
    // Heights in data units, below the zero line of the intensities.
    double tick_top, tick_bottom, diff_base;
};

// Stacks the tick row and the difference curve under the pattern. With a top of 1000 and a largest
// difference of 50, ticks run from -20 to -60 and the base is -130; the curve then peaks at -80,
// 20 below the ticks. obs and calc must have equal lengths.
Frame_Rows rows_of(const Pattern& p) {
    double top = 0, dmax = 0, dmin = 0;
    for (double y : p.obs) top = std::max(top, y);
    for (std::size_t i = 0; i < p.obs.size(); ++i) {
        dmax = std::max(dmax, p.obs[i] - p.calc[i]);
        dmin = std::min(dmin, p.obs[i] - p.calc[i]);
    }
    const double band = 0.04 * top;
    return {-0.02 * top, -0.02 * top - band, -0.04 * top - band - dmax};
}

// Mouse positions are read in these units, so redraw and rubber_box end up here before the loop
// takes another message.
void whole_window() {
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, W, H);
}

// Scales and the title of one chart panel.
void axes_and_title(const char* title, bool axes = true) {
    // Panels without flat scales pass false: the surface draws its own 3D axes, and the polar and
    // pie charts go without.
    if (axes) {
        gk::text_font(101, 0, 0.006, 0.018);
        gk::plot_x_axis("TN");
        gk::plot_y_axis("TN");
    }
    gk::text_font(101, 1, 0.01, 0.025);
    gk::plot_title(title, "C");
}

} // namespace

// Clears p first, so nothing of an earlier pattern remains even when the file can't be opened. The
// result is false when no data row was read.
bool read_pattern(const std::string& path, Pattern& p) {
    std::ifstream in(path);
    p = Pattern{};
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        if (line[0] == '#') {
            // The first such line gives the title, without its leading # signs and blanks; later
            // ones are skipped.
            if (p.title.empty()) p.title = line.substr(line.find_first_not_of("# "));
            continue;
        }
        std::istringstream s(line);
        // Must come before the data rows, since a line that starts with a word would fail to read
        // as four numbers.
        if (line.rfind("tick", 0) == 0) {
            std::string w;
            double t = 0;
            if (s >> w >> t) p.ticks.push_back(t);
            continue;
        }
        double x = 0, o = 0, c = 0, e = 0;
        // A row counts only if all four numbers can be read. This keeps the four lists equally
        // long, which rows_of and the drawing depend on.
        if (s >> x >> o >> c >> e) {
            p.x.push_back(x);
            p.obs.push_back(o);
            p.calc.push_back(c);
            p.sigma.push_back(e);
        }
    }
    // Drops a remark in brackets: "Sample (300 K)" becomes "Sample".
    const auto cut = p.title.find(" (");
    if (cut != std::string::npos) p.title.resize(cut);
    return !p.x.empty();
}

// Needs at least one point, which run makes sure of, and takes the first and last x as limits, so
// the rows should be in ascending order.
View full_view(const Pattern& p) {
    View v;
    v.xmin = p.x.front();
    v.xmax = p.x.back();
    const Frame_Rows r = rows_of(p);
    double top = 0, dmin = 0;
    for (double y : p.obs) top = std::max(top, y);
    for (std::size_t i = 0; i < p.obs.size(); ++i) dmin = std::min(dmin, p.obs[i] - p.calc[i]);
    // Leaves room for the lowest dip of the difference curve. With a top of 1000, a base of -130
    // and a dip of -70 the view runs from -220 to 1050.
    v.ymin = r.diff_base + dmin - 0.02 * top;
    v.ymax = 1.05 * top;
    return v;
}

// Draws on whichever target is selected, so screen, export and print share it. Background comes
// first, then the data, then scales and frame on top. It leaves whole-window units set.
void draw_pattern(const Pattern& p, const View& v) {
    whole_window();
    gk::graphics_clear(gk::rgb(236, 236, 236));
    gk::colour_rgb(gk::rgb(255, 255, 255));
    gk::fill_style(gk::Fill_Solid);
    gk::rectangle(A1 * W, A1 * H, A2 * W, A2 * H);
    // Back to outlines, or the frame drawn near the end would fill the area and hide the curves.
    gk::fill_style(gk::Fill_Outline);

    // Four sets though three are plotted: the fourth exists for the key, while the ticks
    // themselves are drawn as plain lines.
    gk::plot_new(gk::Plot_Kind::Line, 4);
    gk::plot_area(A1, A1, A2, A2);
    gk::plot_units(v.xmin, v.ymin, v.xmax, v.ymax);
    gk::plot_style(1, {-1, 221, gk::rgb(220, 0, 0), gk::rgb(220, 0, 0), 1});  // observed: circles
    gk::plot_style(2, {0, 0, gk::rgb(0, 0, 0), gk::rgb(0, 0, 0), 1});        // calculated
    gk::plot_style(3, {0, 0, gk::rgb(0, 0, 255), gk::rgb(0, 0, 255), 1});    // difference
    gk::plot_style(4, {0, 0, gk::rgb(0, 140, 0), gk::rgb(0, 140, 0), 1});    // reflections

    gk::text_font(101, 0, 0.006, 0.008);
    // Error bars come before the circles and the calculated line, so both stay visible on top of
    // them.
    gk::plot_error_bars(p.x, p.obs, p.sigma, 1);
    gk::plot_scatter(p.x, p.obs, 1);
    gk::plot_line(p.x, p.calc, 2);
    const Frame_Rows r = rows_of(p);
    std::vector<double> d(p.x.size());
    // The shift moves the curve below the ticks: 500 observed and 480 calculated, with a base of
    // -130, are drawn at -110.
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = p.obs[i] - p.calc[i] + r.diff_base;
    gk::plot_line(p.x, d, 3);

    // Reflection ticks in the plot units, clipped to the plot area.
    gk::graphics_area(A1, A1, A2, A2);
    gk::graphics_units(v.xmin, v.ymin, v.xmax, v.ymax);
    gk::colour_rgb(gk::rgb(0, 140, 0));
    for (double t : p.ticks) gk::line(t, r.tick_top, t, r.tick_bottom);
    // The frame and the key below are placed in whole-window units, not in data units.
    whole_window();

    gk::colour_name("Black");
    gk::text_font(101, 0, 0.008, 0.022);
    gk::plot_y_axis("TN");
    gk::plot_x_axis("TN");
    gk::text_font(101, 1, 0.01, 0.026);
    gk::plot_x_label("2Theta (degrees)", "C");
    gk::plot_y_label("Intensity (arb. units)", "TL");
    gk::colour_name("Navy");
    gk::text_font(101, 1, 0.012, 0.032);
    gk::plot_title(p.title, "C");

    gk::colour_name("Black");
    gk::line_width(2);
    // Outlines the area again over the ends of the curves and ticks that meet its border.
    gk::rectangle(A1 * W, A1 * H, A2 * W, A2 * H);
    gk::line_width(1);

    gk::text_font(101, 0, 0.008, 0.02);
    const char* keys[] = {"Yobs", "Ycalc", "Yobs-Ycalc", "Bragg position"};
    // The rows sit 24 units apart, at heights 640, 616, 592 and 568, and k ties each text to its
    // plot_style number.
    for (int k = 1; k <= 4; ++k) gk::plot_key(k, 0.70 * W, (0.80 - 0.03 * (k - 1)) * H, keys[k - 1]);
}

// Five panels from fixed data, so the page is the same each time. Each panel starts with plot_new
// and sets its own area and units, as the previous panel's would no longer fit.
void draw_charts() {
    whole_window();
    gk::graphics_clear(gk::rgb(255, 255, 255));
    gk::colour_name("Black");
    gk::text_font(101, 1, 0.01, 0.025);

    // Filled contour of scattered samples gridded onto a mesh.
    std::vector<double> sx, sy, sz;
    for (int i = 0; i < 400; ++i) {
        // The fractional parts of these multiples spread the points evenly without a random
        // generator. Both coordinates fall in -2 to 2; i = 1 gives about (0.47, 1.02).
        const double x = std::fmod(i * 0.618034, 1.0) * 4 - 2, y = std::fmod(i * 0.754878, 1.0) * 4 - 2;
        sx.push_back(x);
        sy.push_back(y);
        // Two bumps, of height 1 at (0.6, 0) and 0.7 at (-0.8, -0.5).
        sz.push_back(std::exp(-(x - 0.6) * (x - 0.6) - y * y) + 0.7 * std::exp(-(x + 0.8) * (x + 0.8) - (y + 0.5) * (y + 0.5) * 2));
    }
    gk::Grid g;
    gk::grid_scattered(sx, sy, sz, 60, 60, g);
    gk::plot_new(gk::Plot_Kind::Contour, 1);
    gk::plot_area(0.06, 0.56, 0.34, 0.92);
    gk::plot_units(g.x1, g.y1, g.x2, g.y2);
    const auto levels = gk::contour_levels(g, 8);
    std::vector<int> colours;
    // One colour more than there are levels, for the bands below the first and above the last.
    // With 8 levels the index falls from 216 to 16 in steps of 25.
    for (std::size_t k = 0; k <= levels.size(); ++k) colours.push_back(gk::palette_colour(16 + static_cast<int>(200 - 25 * k)));
    gk::plot_contour_fill(g, levels, colours);
    gk::colour_name("Black");
    gk::plot_contour_lines(g, levels);
    axes_and_title("Filled contour");

    // Shaded surface of the same grid.
    gk::plot_new(gk::Plot_Kind::Surface, 1);
    gk::plot_area(0.38, 0.52, 0.66, 0.92);
    gk::plot_units(g.x1, g.y1, g.x2, g.y2);
    // The bumps overlap a little and reach about 1.06, so 1.1 leaves the peak inside.
    gk::plot_units_z(0, 1.1);
    gk::plot_surface(g, 30, 25);
    gk::text_font(101, 0, 0.006, 0.018);
    gk::plot_3d_axes("x", "y", "z");
    axes_and_title("Shaded surface", false);

    // Histogram of two sets.
    gk::plot_new(gk::Plot_Kind::Histogram, 2);
    gk::plot_area(0.72, 0.56, 0.96, 0.92);
    // The six classes keep a margin of one unit on each side, and the tallest bar, 9, stays below
    // the top.
    gk::plot_units(0, 0, 7, 10);
    gk::plot_style(1, {0, 0, gk::rgb(70, 130, 180), 0, 1});
    gk::plot_style(2, {0, 0, gk::rgb(230, 150, 40), 0, 1});
    const double hx[6] = {1, 2, 3, 4, 5, 6}, h1[6] = {3, 5, 8, 6, 4, 2}, h2[6] = {2, 4, 5, 9, 6, 3};
    gk::plot_histogram(hx, h1, 1);
    gk::plot_histogram(hx, h2, 2);
    axes_and_title("Histogram");

    // Polar plot of a rose.
    gk::plot_new(gk::Plot_Kind::Polar, 1);
    gk::plot_area(0.08, 0.06, 0.40, 0.44);
    gk::plot_units(-1, -1, 1, 1);
    gk::plot_style(1, {0, 9, gk::rgb(160, 0, 160), gk::rgb(160, 0, 160), 1});
    std::vector<double> pa, pr;
    // Angles from 0 to 360 degrees with both ends included, so the curve closes. The absolute
    // value gives six petals, one every 60 degrees.
    for (int i = 0; i <= 72; ++i) {
        pa.push_back(5.0 * i);
        pr.push_back(std::fabs(std::cos(3 * 5.0 * i * 3.14159265358979 / 180)));
    }
    gk::text_font(101, 0, 0.006, 0.012);
    gk::plot_polar(pa, pr, 1);
    axes_and_title("Polar", false);

    // Pie chart.
    gk::plot_new(gk::Plot_Kind::Pie, 4);
    gk::plot_area(0.55, 0.06, 0.90, 0.44);
    gk::plot_units(0, 0, 1, 1);
    const int pc[4] = {gk::rgb(220, 60, 60), gk::rgb(60, 160, 60), gk::rgb(60, 90, 220), gk::rgb(230, 200, 40)};
    for (int k = 1; k <= 4; ++k) gk::plot_style(k, {0, 0, pc[k - 1], 0, 1});
    const double pv[4] = {40, 25, 20, 15};
    // These percentages are plain text and must be changed together with the values above.
    const std::string pl[4] = {"Pb 40%", "S 25%", "O 20%", "rest 15%"};
    gk::text_font(101, 0, 0.008, 0.02);
    gk::plot_pie(pv, pl);
    axes_and_title("Pie", false);
    whole_window();
}

gk::Resources plot_resources() {
    gk::Resources r;
    gk::Menu_Resource m;
    m.number = Menu_Plot;
    auto item = [](const char* text, int command) {
        gk::Menu_Item i;
        i.text = text;
        i.command = command;
        return i;
    };
    gk::Menu_Item file;
    file.text = "&File";
    file.items = {item("Export &PostScript...", Cmd_Export_PS), item("Export &SVG...", Cmd_Export_SVG),
                  item("Export P&NG...", Cmd_Export_PNG),       item("Export &BMP...", Cmd_Export_BMP),
                  item("Export P&CX...", Cmd_Export_PCX),       item("Export &JPEG...", Cmd_Export_JPEG),
                  item("Export &DXF...", Cmd_Export_DXF),       item("Export C&GM...", Cmd_Export_CGM),
                  item("Export PD&F...", Cmd_Export_PDF),       item("Export &Metafile...", Cmd_Export_Metafile),
                  item("P&rint...", Cmd_Print),                 item("E&xit", Cmd_Exit)};
    gk::Menu_Item view;
    view.text = "&View";
    view.items = {item("&Next page", Cmd_Page)};
    m.items = {file, view};
    r.menus.push_back(m);
    return r;
}

namespace {

struct Demo {
    Pattern pat;
    View view;
    // 1 is the pattern and 2 the charts.
    int page = 1;
    int bitmap = 0;
    bool rubber = false;
    // rx0, ry0 is where the drag began; rx1, ry1 is the corner of the box as last drawn.
    double rx0 = 0, ry0 = 0, rx1 = 0, ry1 = 0; // whole-window units
};

// The caller selects the target first: a bitmap in redraw, a hardcopy driver in export_to and
// print_plot.
void draw_page(const Demo& d) {
    if (d.page == 1) draw_pattern(d.pat, d.view);
    else draw_charts();
}

// Draws the page into a new bitmap of the window's present size and copies it to the window. The
// selection box is drawn on the window alone, so a redraw also wipes it. The window is selected
// again at the end, with the units that mouse positions need.
void redraw(Demo& d) {
    gk::bitmap_destroy(d.bitmap);
    // A client area may have no width or height; the bitmap gets at least one pixel each way.
    d.bitmap = gk::bitmap_create(std::max(1, gk::client_width(0)), std::max(1, gk::client_height(0)));
    gk::graphics_select_bitmap(d.bitmap);
    draw_page(d);
    gk::bitmap_put(d.bitmap, 0);
    gk::graphics_select_window(0);
    whole_window();
}

// Drawing in xor mode twice restores the pixels, so the same call shows and erases the box. The
// corners must not change between the two calls.
void rubber_box(const Demo& d) {
    gk::graphics_select_window(0);
    whole_window();
    gk::xor_mode(true);
    gk::fill_style(gk::Fill_Outline);
    gk::rectangle(d.rx0, d.ry0, d.rx1, d.ry1);
    gk::xor_mode(false);
    gk::graphics_flush();
}

// The inverse of the plot's scaling: wx = 600 is the middle of the area and gives the middle of
// the range. Positions outside the area give values beyond the view, so a box drawn past the frame
// widens it there.
double to_data_x(const View& v, double wx) { return v.xmin + (wx / W - A1) / (A2 - A1) * (v.xmax - v.xmin); }
double to_data_y(const View& v, double wy) { return v.ymin + (wy / H - A1) / (A2 - A1) * (v.ymax - v.ymin); }

void export_to(Demo& d, int driver, const char* suggested, const char* what) {
    if (!gk::hardcopy_select(driver)) {
        gk::status_text(1, gk::graphics_error_text());
        return;
    }
    const std::string name = gk::hardcopy_options(suggested, true);
    // An empty name ends the export with nothing written and no status text.
    if (name.empty()) return;
    bool ok = gk::hardcopy_begin();
    if (ok) {
        // Draws the page afresh for the driver, with the current page and zoom, instead of copying
        // the window's bitmap.
        draw_page(d);
        ok = gk::hardcopy_end();
    }
    gk::status_text(1, ok ? std::string(what) + " written to " + name : gk::graphics_error_text());
}

void print_plot(Demo& d) {
    gk::hardcopy_select(gk::Driver_PostScript);
    const std::string name = gk::hardcopy_options("filename.ps");
    if (name.empty()) {
        gk::status_text(1, "Incorrect Filename");
        return;
    }
    if (!gk::hardcopy_begin()) return;
    draw_page(d);
    // The footer is placed in whole-window units, near the lower right corner at (1188, 16).
    whole_window();
    gk::colour_name("Blue");
    gk::text_justify(2);
    gk::text_font(101, 0, 0.006, 0.015);
    gk::text(W - 0.01 * W, 0.02 * H, "gk_demo_plot 1.0");
    // Justification carries over to later text, so it is set back before the next drawing.
    gk::text_justify(0);
    const bool ok = gk::hardcopy_end();
    gk::status_text(1, ok ? "Printed to " + name : gk::graphics_error_text());
}

} // namespace

int run(const std::string& pattern_file) {
    Demo d;
    // Leaves with status 2 before a window is opened; full_view needs the points this guarantees.
    if (!read_pattern(pattern_file, d.pat)) return 2;
    d.view = full_view(d.pat);
    gk::install_resources(plot_resources());
    gk::Window_Options w;
    w.title = "Tessera plot demo";
    w.width = 1200;
    w.height = 800;
    w.menu = Menu_Plot;
    w.status_parts = {4, 1};
    gk::window_open(w);
    // The selection box needs both kinds of message: moves to follow the pointer and the release
    // to apply the zoom.
    gk::message_enable(gk::Mouse_Up, true);
    gk::message_enable(gk::Mouse_Move, true);
    gk::process_pending();
    redraw(d);
    while (true) {
        const gk::Message m = gk::wait_message();
        switch (m.type) {
        case gk::Menu_Select:
            switch (m.value1) {
            case Cmd_Exit: gk::bitmap_destroy(d.bitmap); return 0;
            case Cmd_Export_PS: export_to(d, gk::Driver_PostScript, "plot.ps", "PostScript"); break;
            case Cmd_Export_SVG: export_to(d, gk::Driver_SVG, "plot.svg", "SVG"); break;
            case Cmd_Export_PNG: export_to(d, gk::Driver_Bitmap, "plot.png", "PNG"); break;
            case Cmd_Export_BMP: export_to(d, gk::Driver_Bitmap, "plot.bmp", "BMP"); break;
            case Cmd_Export_PCX: export_to(d, gk::Driver_Bitmap, "plot.pcx", "PCX"); break;
            case Cmd_Export_JPEG: export_to(d, gk::Driver_Bitmap, "plot.jpg", "JPEG"); break;
            case Cmd_Export_DXF: export_to(d, gk::Driver_DXF, "plot.dxf", "DXF"); break;
            case Cmd_Export_CGM: export_to(d, gk::Driver_CGM, "plot.cgm", "CGM"); break;
            case Cmd_Export_PDF: export_to(d, gk::Driver_Printer, "plot.pdf", "PDF"); break;
            case Cmd_Export_Metafile: export_to(d, gk::Driver_Metafile, "plot.wmf", "Metafile"); break;
            case Cmd_Print: print_plot(d); break;
            case Cmd_Page:
                // Switches between 1 and 2.
                d.page = 3 - d.page;
                redraw(d);
                break;
            default: break;
            }
            break;
        case gk::Mouse_Down:
            // The view belongs to the pattern; the charts have nothing to zoom.
            if (d.page != 1) break;
            if (m.value1 == 1) {
                d.rubber = true;
                // Both corners start at the pointer, and the box is drawn at once so that the
                // first move has one to erase.
                d.rx0 = d.rx1 = m.x;
                d.ry0 = d.ry1 = m.y;
                rubber_box(d);
            } else if (m.value1 == 3) {
                d.view = full_view(d.pat);
                redraw(d);
            } else if (m.value1 == 4 || m.value1 == 5) {
                // Button 4 narrows the x range to 0.8 of its width and button 5 widens it to 1.25,
                // around the value under the pointer, which stays in place. A range of 10 to 110
                // with the pointer at 30 becomes 14 to 94; the y range is untouched.
                const double f = m.value1 == 4 ? 0.8 : 1.25, c = to_data_x(d.view, m.x);
                d.view.xmin = c - (c - d.view.xmin) * f;
                d.view.xmax = c + (d.view.xmax - c) * f;
                redraw(d);
            }
            break;
        case gk::Mouse_Move:
            if (d.rubber) {
                rubber_box(d); // erases the old box
                // The corner may move only after the old box has been erased with its old corner.
                d.rx1 = m.x;
                d.ry1 = m.y;
                rubber_box(d);
            }
            break;
        case gk::Mouse_Up:
            if (d.rubber && m.value1 == 1) {
                rubber_box(d);
                d.rubber = false;
                d.rx1 = m.x;
                d.ry1 = m.y;
                // A box of 3 units or less either way counts as a click and leaves the view alone.
                if (std::fabs(d.rx1 - d.rx0) > 3 && std::fabs(d.ry1 - d.ry0) > 3) {
                    // The limits are converted with a copy, because each assignment changes d.view
                    // and would distort the next conversion. The smaller and larger corners are
                    // sorted out below, so the box can be dragged in any direction.
                    View v = d.view;
                    d.view.xmin = to_data_x(v, std::min(d.rx0, d.rx1));
                    d.view.xmax = to_data_x(v, std::max(d.rx0, d.rx1));
                    d.view.ymin = to_data_y(v, std::min(d.ry0, d.ry1));
                    d.view.ymax = to_data_y(v, std::max(d.ry0, d.ry1));
                }
                redraw(d);
            }
            break;
        // The bitmap has the old size, so the page is drawn again for the new one.
        case gk::Resize: redraw(d); break;
        case gk::Close_Request:
            if (m.win == 0) {
                gk::bitmap_destroy(d.bitmap);
                return 0;
            }
            break;
        default: break;
        }
    }
}

} // namespace gk_demo_plot
