// A recording flattened for the vector writers: every command in target pixels (y down), clipped to
// its area, markers and arrows expanded to strokes and fills, exclusive-or drawing left out (it is a
// screen's transient). PostScript, SVG, DXF and CGM each write this one list.
#pragma once

#include <QImage>

#include <string>
#include <vector>

#include "recording.hpp"

namespace gk::detail {

struct Flat_Item {
    enum Kind { Stroke, Fill, Circle, Text, Image } kind = Stroke;
    int colour = 0;
    int width = 1;
    int line_type = 0;
    std::vector<double> pts;     // x, y pairs; a circle: centre then (rx, ry); an image: two corners
    bool closed = false;         // a stroke that closes on itself
    std::string text;
    int font = 101, font_style = 0, justify = 0;
    double size = 10;            // text height in pixels
    int image = -1;              // index into Flat_Picture::images
};

struct Flat_Picture {
    double width = 1200, height = 800;
    int background = 0xFFFFFF;
    std::vector<Flat_Item> items;
    std::vector<QImage> images;
};

Flat_Picture flatten(const Recording& rec);

} // namespace gk::detail
