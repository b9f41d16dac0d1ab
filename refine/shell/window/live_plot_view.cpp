// The live plot through the layer's presentation graphics: one plot of three sets over the picture's
// units, plain lines and filled boxes over the same area, then the axes and texts in black.
#include "live_plot_view.hpp"

#include <algorithm>

#include "gk/graphics.hpp"
#include "gk/plots.hpp"

namespace refine {

namespace {
constexpr double A1 = 0.15, A2 = 0.85;
constexpr int Point_Marker = 5; // a small cross at every observed point

// Texts as fractions of the picture, but never below `pixels` of the screen's units (the menus' size):
// on a scaled screen the pane holds fewer units, and the fractions alone would give half-size text.
void texts(double width, double height, double pixels) {
    const int h = gk::target_height();
    const double grow = h > 0 ? std::max(1.0, pixels / (height * h)) : 1.0;
    gk::text_font(101, 0, width * grow, height * grow);
}
} // namespace

void Draw_Live_Picture(const Live_Picture& pic) {
    gk::graphics_clear(Live_White);
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, 1, 1);
    const Live_Plot_Units u = pic.empty ? Live_Plot_Units{} : pic.units;

    gk::plot_new(gk::Plot_Kind::Line, 3);
    gk::plot_area(A1, A1, A2, A2);
    gk::plot_units(u.x1, u.y1, u.x2, u.y2);
    gk::text_font(101, 0, 0.004, 0.005);
    int set = 0;
    for (const Live_Curve& c : pic.curves) {
        set = set % 3 + 1;
        gk::Set_Style s;
        s.line_type = c.markers ? -1 : 0;
        s.marker = c.markers ? Point_Marker : 0;
        s.line_colour = s.marker_colour = c.colour;
        gk::plot_style(set, s);
        if (c.markers) gk::plot_scatter(c.x, c.y, set);
        else gk::plot_line(c.x, c.y, set);
    }

    gk::graphics_area(A1, A1, A2, A2);
    gk::graphics_units(u.x1, u.y1, u.x2, u.y2);
    for (const Live_Segment& l : pic.lines) {
        gk::colour_rgb(l.colour);
        gk::line(l.x1, l.y1, l.x2, l.y2);
    }
    gk::fill_style(gk::Fill_Solid);
    for (const Live_Box& b : pic.boxes) {
        gk::colour_rgb(b.colour);
        gk::rectangle(b.x1, b.y1, b.x2, b.y2);
    }
    gk::fill_style(gk::Fill_Outline);

    gk::colour_rgb(Live_Black);
    texts(0.006, 0.022, 11);
    gk::plot_x_axis("TN", pic.empty ? u.y1 : pic.axis_y);
    gk::plot_y_axis("TN");
    texts(0.008, 0.026, 13);
    gk::plot_x_label(pic.x_label, "C");
    if (!pic.y_label.empty()) gk::plot_y_label(pic.y_label, "TL");
    gk::plot_title(pic.caption, "C");
    // Mouse positions come back in the plot's units.
    gk::graphics_area(A1, A1, A2, A2);
    gk::graphics_units(u.x1, u.y1, u.x2, u.y2);
}

} // namespace refine
