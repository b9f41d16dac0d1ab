// The layer's stroke font for texts in 3D (font 102): capitals, digits and a little punctuation drawn as
// polylines on a 4 x 6 grid. One source serves the GL text and the model store's text facets.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace gk::detail {

struct Stroke_Segment {
    double x0, y0, x1, y1;
};

// The segments of a text of capital height `height`, starting at the origin on the base line and
// reading along +x; lower case is drawn as upper case, unknown characters as a box.
std::vector<Stroke_Segment> stroke_text(std::string_view text, double height);
// Each stroke widened to a quadrilateral (width 0.12 of the height, lengthened by half its width at
// both ends), shifted by `shift` along x: four corners (x, y) counter-clockwise.
std::vector<std::array<double, 8>> stroke_quads(std::string_view text, double height, double shift = 0);
// The width the text takes (0 for an empty text).
double stroke_text_width(std::string_view text, double height);

} // namespace gk::detail
