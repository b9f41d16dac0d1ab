// Glyphs of the stroke font: each a list of polylines, points written as two digits "xy" on the grid
// x 0-4, y 0-6, polylines separated by blanks. Advance 6 grid units per character.
#include "stroke_font.hpp"

#include <cctype>
#include <cmath>

namespace gk::detail {
namespace {

// Turns a string into line segments, or into thin quadrilaterals, from a built-in table of
// digit-pair polylines. stroke_text walks the table entry of each character and lays the results
// side by side; stroke_quads calls it and widens each segment. stroke_text_width never looks at
// the strokes and repeats the six-unit advance, so the advance must be changed in both places.
// Nothing is kept between calls.
const char* glyph(char c) {
    // toupper needs a value in the unsigned char range; a plain negative char would be undefined
    // behaviour.
    switch (std::toupper(static_cast<unsigned char>(c))) {
    case '0': return "0040460600";
    case '1': return "153630 2040";
    case '2': return "05163645440040";
    case '3': return "064623334241301001";
    case '4': return "30360242";
    case '5': return "460603334241301001";
    case '6': return "36160501103041423303";
    case '7': return "064610";
    case '8': return "13040516364544331302011030414233";
    case '9': return "43130405163645413010";
    case '.': return "1020211110";
    case ',': return "2110";
    case '-': return "0343";
    case '+': return "0343 2125";
    case ':': return "2122 2425";
    case '(': return "36252130";
    case ')': return "16252110";
    case '/': return "0046";
    case '=': return "0242 0444";
    case '_': return "0040";
    case '*': return "0246 0642 2026";
    case 'A': return "0004264440 0242";
    case 'B': return "00063645443303 3342413000";
    case 'C': return "4536160501103041";
    case 'D': return "00063645413000";
    case 'E': return "46060040 0333";
    case 'F': return "460600 0333";
    case 'G': return "45361605011030414323";
    case 'H': return "0006 4046 0343";
    case 'I': return "1636 2620 1030";
    case 'J': return "4641301001";
    case 'K': return "0006 4602 1340";
    case 'L': return "060040";
    case 'M': return "0006234640";
    case 'N': return "00064046";
    case 'O': return "163645413010010516";
    case 'P': return "00063645443303";
    case 'Q': return "163645413010010516 2240";
    case 'R': return "00063645443303 2340";
    case 'S': return "453616050413334241301001";
    case 'T': return "0646 2620";
    case 'U': return "060110304146";
    case 'V': return "062046";
    case 'W': return "0610233046";
    case 'X': return "0046 0640";
    case 'Y': return "062346 2320";
    case 'Z': return "06460040";
    // No strokes, but the caller still advances, which makes the gap.
    case ' ': return "";
    default: return "0040460600";
    }
}

} // namespace

std::vector<Stroke_Segment> stroke_text(std::string_view text, double height) {
    std::vector<Stroke_Segment> out;
    const double u = height / 6.0;
    double origin = 0;
    for (char c : text) {
        const char* g = glyph(c);
        // Reset for each character, so that no line joins two glyphs.
        bool have = false;
        double px = 0, py = 0;
        for (const char* p = g; *p != '\0';) {
            if (*p == ' ') {
                have = false;
                ++p;
                continue;
            }
            // With height 6 (u = 1) the second character has origin 6, so its point "21" lands at
            // (8, 1).
            const double x = origin + (p[0] - '0') * u, y = (p[1] - '0') * u;
            // The first point of a polyline only sets the start; n points give n - 1 segments.
            if (have) out.push_back({px, py, x, y});
            px = x;
            py = y;
            have = true;
            p += p[1] != '\0' ? 2 : 1;
        }
        origin += 6 * u;
    }
    return out;
}

std::vector<std::array<double, 8>> stroke_quads(std::string_view text, double height, double shift) {
    std::vector<std::array<double, 8>> out;
    const double half = 0.06 * height;
    for (const auto& g : stroke_text(text, height)) {
        double dx = g.x1 - g.x0, dy = g.y1 - g.y0;
        const double len = std::hypot(dx, dy);
        // A segment without length has no direction and would divide by zero below.
        if (len == 0) continue;
        // (dx, dy) becomes the stroke's direction with length `half`; it serves both for the end
        // extension and, turned by 90 degrees, for the sideways offset.
        dx *= half / len;
        dy *= half / len;
        const double x0 = g.x0 + shift - dx, y0 = g.y0 - dy, x1 = g.x1 + shift + dx, y1 = g.y1 + dy;
        // At height 100 (half = 6), the segment (0,0)-(10,0) gives (-6,-6), (16,-6), (16,6),
        // (-6,6).
        out.push_back({x0 + dy, y0 - dx, x1 + dy, y1 - dx, x1 - dy, y1 + dx, x0 - dy, y0 + dx});
    }
    return out;
}

double stroke_text_width(std::string_view text, double height) {
    // The last character's two-unit gap is left off: three characters at height 6 take 16, not 18.
    // Without the empty test the result would be negative.
    return text.empty() ? 0.0 : (6.0 * static_cast<double>(text.size()) - 2.0) * height / 6.0;
}

} // namespace gk::detail
