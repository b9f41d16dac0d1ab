// The recorded drawing model behind every graphics target: commands in user units, each with the area
// and units in force and its pen, fill and font. The raster replay and every export writer read it.
#pragma once

#include <QFont>
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "gk/graphics.hpp"

class QPainter;

namespace gk::detail {

enum class Op : std::uint8_t { Clear, Area_Clear, Polyline, Polygon, Rectangle, Ellipse, Arc, Marker, Arrow, Text, Image };

struct Style {
    int colour = 0;          // packed RGB
    int fill = Fill_Outline;
    int line_type = 0;
    int width = 1;
    bool xor_mode = false;
    int font = 101, font_style = 0;
    double char_w = 0.01, char_h = 0.02; // fractions of the area
    int justify = 0;
    bool operator==(const Style&) const = default;
};

struct Frame {
    Box area, units;
    bool operator==(const Frame&) const = default;
};

struct Command {
    Op op = Op::Polyline;
    std::uint32_t style = 0, frame = 0;
    std::uint32_t first = 0, count = 0; // points (x, y pairs) in Recording::pts
    double a[6] = {0, 0, 0, 0, 0, 0};   // op's numbers (see Recording's writers)
    int code = 0;                       // marker code, arrow type
    std::uint32_t text = 0;             // index into texts / images
    bool inside = true;                 // wholly inside its area: no clipping needed
};

// Op fields: Clear a0 colour; Area_Clear a0 colour; Polyline/Polygon the points; Rectangle a0..a3 the
// corners; Ellipse a0 a1 centre, a2 x radius, a3 y radius (user units); Arc as Ellipse with a4 start,
// a5 sweep (degrees); Marker a0 a1, code; Arrow a0..a3, a4 head, code type; Text a0 a1, a2 the width it must keep to
// (a fraction of the area's, 0 any), texts[text];
// Image a0..a3 the rectangle, images[text].
struct Recording {
    std::vector<Command> cmds;
    std::vector<double> pts;
    std::vector<Style> styles;
    std::vector<Frame> frames;
    std::vector<std::string> texts;
    std::vector<QImage> images;
    int width = 1200, height = 800; // pixels of the target the pictures are made for
    std::uint64_t generation = 0;  // grows at every clear: replays restart

    void clear() {
        cmds.clear();
        pts.clear();
        styles.clear();
        frames.clear();
        texts.clear();
        images.clear();
        ++generation;
    }
    std::uint32_t style_index(const Style& s) {
        if (styles.empty() || !(styles.back() == s)) styles.push_back(s);
        return static_cast<std::uint32_t>(styles.size() - 1);
    }
    std::uint32_t frame_index(const Frame& f) {
        if (frames.empty() || !(frames.back() == f)) frames.push_back(f);
        return static_cast<std::uint32_t>(frames.size() - 1);
    }
};

// Mapping of one frame onto a target of w x h pixels (y down).
struct Mapper {
    double sx = 1, ox = 0, sy = 1, oy = 0;
    double ax1 = 0, ay1 = 0, ax2 = 1, ay2 = 1; // the area in pixels (ay1 top)
    Mapper(const Frame& f, double w, double h) {
        const double fx = (f.area.x2 - f.area.x1) / (f.units.x2 - f.units.x1);
        const double fy = (f.area.y2 - f.area.y1) / (f.units.y2 - f.units.y1);
        sx = fx * w;
        ox = (f.area.x1 - f.units.x1 * fx) * w;
        sy = -fy * h;
        oy = (1 - (f.area.y1 - f.units.y1 * fy)) * h;
        ax1 = f.area.x1 * w;
        ax2 = f.area.x2 * w;
        ay1 = (1 - f.area.y2) * h;
        ay2 = (1 - f.area.y1) * h;
    }
    double px(double x) const { return sx * x + ox; }
    double py(double y) const { return sy * y + oy; }
    double area_height() const { return ay2 - ay1; }
    double area_width() const { return ax2 - ax1; }
};

// Marker shapes in a unit cell (-1..1): a list of strokes, or a filled outline.
struct Marker_Shape {
    int kind = 0;  // 0 strokes (pairs), 1 closed outline, 2 circle
    bool filled = false;
    std::vector<std::pair<double, double>> pts;
};
const Marker_Shape& marker_shape(int code);

// Replays commands [from, end) of rec onto image (sized for the recording's mapping).
void replay_raster(const Recording& rec, QImage& image, std::size_t from = 0);
// Replays onto any paint device of w x h (the PDF writer).
void replay_painter(const Recording& rec, QPainter& p, double w, double h, bool skip_xor);
// The font the raster and PDF back ends use for a style.
QFont font_of(const Style& s, double pixel_height);
QColor colour_of(int packed);

// Dash pattern (in line widths) of a line type; empty for solid.
std::vector<double> dash_pattern(int line_type);

// The recording behind the selected target (null when none).
Recording* selected_recording();

} // namespace gk::detail
