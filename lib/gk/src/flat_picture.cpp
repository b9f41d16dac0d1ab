// Flattening of a recording for the vector writers: the mapping to pixels, clipping to the area
// (Liang-Barsky for strokes, Sutherland-Hodgman for fills) and the expansion of markers and arrows.
#include "flat_picture.hpp"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace gk::detail {

namespace {

constexpr double Pi = 3.14159265358979323846;

// The corners must be ordered, x1 <= x2 and y1 <= y2, for the tests here and in the clipping
// below. The slack of 1e-6 in holds() keeps a point that rounding put just past an edge from
// counting as outside.
struct Clip_Box {
    double x1, y1, x2, y2;
    bool holds(double x, double y) const { return x >= x1 - 1e-6 && x <= x2 + 1e-6 && y >= y1 - 1e-6 && y <= y2 + 1e-6; }
};

// Clips one segment; false when nothing of it is inside.
bool clip_segment(const Clip_Box& b, double& x0, double& y0, double& x1, double& y1) {
    // t0 and t1 bound the part of the segment still inside, as fractions of the way from its start
    // to its end.
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    // For each edge p is the movement towards the outside and q the distance still left to that
    // edge, in the order left, right, upper, lower. A negative q means the start is already
    // outside that edge.
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x0 - b.x1, b.x2 - x0, y0 - b.y1, b.y2 - y0};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so it has no crossing and the division must not
        // be reached; it is either wholly outside this edge or not limited by it.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        // Negative p enters through the edge and raises t0, positive p leaves and lowers t1. With
        // x from 0 to 10, a segment from (-5, 5) to (15, 5) gives -5 / -20 = 0.25 and 15 / 20 =
        // 0.75, so it is cut to (0, 5) and (10, 5).
        if (p[i] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    // Both new ends are worked out from the old start, so they must be complete before x0 and y0
    // are overwritten. A refused segment leaves the caller's values as they were.
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy, bx = x0 + t1 * dx, by = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    x1 = bx;
    y1 = by;
    return true;
}

// Collects the items in drawing order. stroke() and fill() do the clipping and copy pen into what
// they append, so pen has to be set before they are called; shape() and hatch() append through
// these two.
struct Builder {
    Flat_Picture out;
    Flat_Item pen;   // colour, width, line type of the current style
    bool first_clear = true;

    void stroke(const std::vector<double>& p, const Clip_Box& b, bool closed) {
        std::vector<double> q = p;
        // Repeating the first point makes the closing edge an ordinary segment, so it is clipped
        // like the others.
        if (closed && q.size() >= 4) {
            q.push_back(q[0]);
            q.push_back(q[1]);
        }
        // A run wholly inside stays a single item and can keep its closed flag; one that is cut
        // falls apart into open pieces.
        bool all_in = true;
        for (std::size_t i = 0; i + 1 < q.size() && all_in; i += 2) all_in = b.holds(q[i], q[i + 1]);
        if (all_in) {
            Flat_Item it = pen;
            it.kind = Flat_Item::Stroke;
            it.pts = std::move(q);
            if (closed) {
                // The closed flag now stands for the last edge, so the repeated point comes off
                // again.
                it.pts.resize(it.pts.size() - 2);
                it.closed = true;
            }
            out.items.push_back(std::move(it));
            return;
        }
        // Pieces of the run inside the box, each a polyline of its own.
        Flat_Item cur = pen;
        cur.kind = Flat_Item::Stroke;
        // Ends the current piece. Fewer than two points make no line and are dropped; the style in
        // cur stays for the next piece.
        auto flush = [&]() {
            if (cur.pts.size() >= 4) out.items.push_back(cur);
            cur.pts.clear();
        };
        for (std::size_t i = 0; i + 3 < q.size(); i += 2) {
            double x0 = q[i], y0 = q[i + 1], x1 = q[i + 2], y1 = q[i + 3];
            if (!clip_segment(b, x0, y0, x1, y1)) {
                flush();
                continue;
            }
            const std::size_t n = cur.pts.size();
            // A segment continues the piece only when it starts where the last one ended. In a box
            // from 0 to 10, the run (5, 5), (15, 5), (15, 8), (5, 8) gives two pieces, (5, 5) to
            // (10, 5) and (10, 8) to (5, 8).
            if (n >= 2 && std::fabs(cur.pts[n - 2] - x0) < 1e-9 && std::fabs(cur.pts[n - 1] - y0) < 1e-9) {
                cur.pts.push_back(x1);
                cur.pts.push_back(y1);
            } else {
                flush();
                cur.pts = {x0, y0, x1, y1};
            }
        }
        flush();
    }

    // The colour is passed in because a clear paints with its own colour and not the pen's. The
    // points are taken by value since each pass replaces them with its result.
    void fill(std::vector<double> p, const Clip_Box& b, int colour) {
        // Sutherland-Hodgman against the four edges.
        for (int e = 0; e < 4 && p.size() >= 6; ++e) {
            // e picks the edge: 0 left, 1 right, 2 the smaller y, 3 the larger y.
            auto inside = [&](double x, double y) {
                return e == 0 ? x >= b.x1 : e == 1 ? x <= b.x2 : e == 2 ? y >= b.y1 : y <= b.y2;
            };
            // Called only for an edge with one end inside and one outside, so the two ends differ
            // along the tested axis and the divisor is not zero. For x2 = 10, the edge from (8, 0)
            // to (12, 4) has t = 2 / 4 and crosses at (10, 2).
            auto cross = [&](double ax, double ay, double bx, double by, double& cx, double& cy) {
                double t = 0;
                if (e < 2) t = ((e == 0 ? b.x1 : b.x2) - ax) / (bx - ax);
                else t = ((e == 2 ? b.y1 : b.y2) - ay) / (by - ay);
                cx = ax + t * (bx - ax);
                cy = ay + t * (by - ay);
            };
            std::vector<double> r;
            const std::size_t n = p.size() / 2;
            for (std::size_t i = 0; i < n; ++i) {
                const double ax = p[2 * i], ay = p[2 * i + 1];
                // The modulo joins the last point to the first, so callers pass the polygon
                // without repeating its start.
                const double bx = p[2 * ((i + 1) % n)], by = p[2 * ((i + 1) % n) + 1];
                const bool ia = inside(ax, ay), ib = inside(bx, by);
                double cx = 0, cy = 0;
                // An inside start is kept, and a crossing is added wherever the edge changes
                // sides; the end point is left to the next turn, where it is the start.
                if (ia) {
                    r.push_back(ax);
                    r.push_back(ay);
                    if (!ib) {
                        cross(ax, ay, bx, by, cx, cy);
                        r.push_back(cx);
                        r.push_back(cy);
                    }
                } else if (ib) {
                    cross(ax, ay, bx, by, cx, cy);
                    r.push_back(cx);
                    r.push_back(cy);
                }
            }
            p = std::move(r);
        }
        // Fewer than three points enclose no area, so a polygon clipped away adds no item.
        if (p.size() < 6) return;
        Flat_Item it = pen;
        it.kind = Flat_Item::Fill;
        it.colour = colour;
        it.pts = std::move(p);
        out.items.push_back(std::move(it));
    }

    // Angles are in degrees, counter-clockwise on the screen because y is subtracted. A closed
    // ring leaves out the last point, which would repeat the first; an open arc has both ends.
    static std::vector<double> ellipse_points(double cx, double cy, double rx, double ry, double a0, double sweep,
                                              bool close) {
        // as many sides as keep the chords within a tenth of a pixel of the curve (72 at most): a dot of
        // a fraction of a pixel needs eight, not seventy-two
        const double r = std::max(std::fabs(rx), std::fabs(ry));
        // A chord of an n-sided ring strays from a circle by r * (1 - cos(Pi / n)); setting that
        // to 0.1 and solving for n gives this. A radius of 10 needs 22.2, so 23 sides. The test on
        // r keeps a zero radius out of the division and the argument of acos in its range.
        const double full = r > 0.1 ? std::min(72.0, std::ceil(Pi / std::acos(1.0 - 0.1 / r))) : 8.0;
        // An arc takes its share of the full ring but at least eight sides; a quarter of 23 comes
        // to 6 and is raised to 8.
        const int n = std::max(8, static_cast<int>(std::ceil(std::fabs(sweep) / 360.0 * full)));
        std::vector<double> p;
        for (int i = 0; i <= n; ++i) {
            if (close && i == n) break;
            const double a = (a0 + sweep * i / n) * Pi / 180;
            p.push_back(cx + rx * std::cos(a));
            p.push_back(cy - ry * std::sin(a));
        }
        return p;
    }

    // Hatch lines across a polygon (even-odd), at angle deg, spacing gap pixels, in the pen's line type.
    void hatch(const std::vector<double>& p, const Clip_Box& b, double deg, double gap, int type) {
        const double c = std::cos(deg * Pi / 180), sn = std::sin(deg * Pi / 180);
        const std::size_t n = p.size() / 2;
        // v is the coordinate across the hatch lines, in axes turned by deg. An empty polygon
        // leaves vmin above vmax, so no line is drawn.
        double vmin = 1e300, vmax = -1e300;
        for (std::size_t i = 0; i < n; ++i) {
            const double v = -p[2 * i] * sn + p[2 * i + 1] * c;
            vmin = std::min(vmin, v);
            vmax = std::max(vmax, v);
        }
        // stroke() takes its line type from the pen, so it is changed for the hatch lines and put
        // back for the outline that follows.
        const int keep = pen.line_type;
        pen.line_type = type;
        std::vector<double> us;
        // Starting at a multiple of gap puts the lines of neighbouring shapes on one common grid.
        // With a gap of 8, a shape from 13 to 30 gets lines at 16 and 24.
        for (double v = std::ceil(vmin / gap) * gap; v <= vmax; v += gap) {
            us.clear();
            for (std::size_t i = 0; i < n; ++i) {
                const double x0 = p[2 * i], y0 = p[2 * i + 1], x1 = p[2 * ((i + 1) % n)], y1 = p[2 * ((i + 1) % n) + 1];
                const double v0 = -x0 * sn + y0 * c, v1 = -x1 * sn + y1 * c;
                // The half-open test counts a vertex passed by the line once, not twice, which
                // keeps the number of crossings even. An edge parallel to the line fails it, so v1
                // - v0 is never zero below.
                if ((v0 <= v && v < v1) || (v1 <= v && v < v0)) {
                    const double t = (v - v0) / (v1 - v0);
                    us.push_back((x0 + t * (x1 - x0)) * c + (y0 + t * (y1 - y0)) * sn);
                }
            }
            std::sort(us.begin(), us.end());
            // Sorted crossings pair up as entry and exit, which leaves holes and notches blank.
            // The ends are turned back to pixels, and stroke() clips them since the polygon itself
            // was not clipped.
            for (std::size_t k = 0; k + 1 < us.size(); k += 2)
                stroke({us[k] * c - v * sn, us[k] * sn + v * c, us[k + 1] * c - v * sn, us[k + 1] * sn + v * c}, b, false);
        }
        pen.line_type = keep;
    }

    void shape(const Style& s, std::vector<double> p, const Clip_Box& b, bool closed_outline) {
        // A solid fill gets no outline of its own.
        if (s.fill == Fill_Solid) {
            fill(std::move(p), b, s.colour);
            return;
        }
        // Hatched, cross-hatched and dotted fills as lines of the pen over the outline.
        if (s.fill == Fill_Hatched || s.fill == Fill_Cross_Hatched) hatch(p, b, -45, 8, 0);
        if (s.fill == Fill_Cross_Hatched) hatch(p, b, 45, 8, 0);
        if (s.fill == Fill_Dots) hatch(p, b, 0, 4, 1);
        // Drawn last so that the outline lies over the hatch lines; a style with none of these
        // fills gets the outline alone.
        stroke(p, b, closed_outline);
    }
};

} // namespace

Flat_Picture flatten(const Recording& rec) {
    Builder bld;
    bld.out.width = rec.width;
    bld.out.height = rec.height;
    const double W = rec.width, H = rec.height;
    for (const Command& c : rec.cmds) {
        const Style& s = rec.styles[c.style];
        if (s.xor_mode) continue;
        const Mapper m(rec.frames[c.frame], W, H);
        const Clip_Box box{m.ax1, m.ay1, m.ax2, m.ay2};
        // Set afresh for each command, so nothing of the previous command's style carries over.
        bld.pen.colour = s.colour;
        bld.pen.width = s.width;
        bld.pen.line_type = s.line_type;
        switch (c.op) {
        case Op::Clear:
            // Only a clear with nothing drawn before it can become the background. A later one has
            // to cover the earlier items, so it is a rectangle over the whole page, clipped to the
            // page and not to the area.
            if (bld.first_clear && bld.out.items.empty()) bld.out.background = static_cast<int>(c.a[0]);
            else bld.fill({0, 0, W, 0, W, H, 0, H}, Clip_Box{0, 0, W, H}, static_cast<int>(c.a[0]));
            bld.first_clear = false;
            break;
        case Op::Area_Clear:
            bld.fill({box.x1, box.y1, box.x2, box.y1, box.x2, box.y2, box.x1, box.y2}, box, static_cast<int>(c.a[0]));
            break;
        case Op::Polyline:
        case Op::Polygon: {
            // first and count are in points, while pts holds x and y in turn, hence the doubling.
            std::vector<double> p(2 * static_cast<std::size_t>(c.count));
            const double* q = rec.pts.data() + 2 * static_cast<std::size_t>(c.first);
            for (std::uint32_t i = 0; i < c.count; ++i) {
                p[2 * i] = m.px(q[2 * i]);
                p[2 * i + 1] = m.py(q[2 * i + 1]);
            }
            if (c.op == Op::Polyline) bld.stroke(p, box, false);
            else bld.shape(s, std::move(p), box, true);
            break;
        }
        case Op::Rectangle: {
            const double x1 = m.px(c.a[0]), y1 = m.py(c.a[1]), x2 = m.px(c.a[2]), y2 = m.py(c.a[3]);
            bld.shape(s, {x1, y1, x2, y1, x2, y2, x1, y2}, box, true);
            break;
        }
        case Op::Ellipse: {
            const double cx = m.px(c.a[0]), cy = m.py(c.a[1]);
            const double rx = std::fabs(c.a[2] * m.sx), ry = std::fabs(c.a[3] * m.sy);
            // Two opposite corners of the bounding box are enough to show that nothing needs
            // clipping. The ellipse can then stay one Circle item; otherwise it becomes a polygon
            // that shape() can clip or fill.
            if (box.holds(cx - rx, cy - ry) && box.holds(cx + rx, cy + ry) && s.fill != Fill_Solid) {
                Flat_Item it = bld.pen;
                it.kind = Flat_Item::Circle;
                it.pts = {cx, cy, rx, ry};
                bld.out.items.push_back(std::move(it));
            } else {
                bld.shape(s, Builder::ellipse_points(cx, cy, rx, ry, 0, 360, true), box, true);
            }
            break;
        }
        case Op::Arc: {
            const double cx = m.px(c.a[0]), cy = m.py(c.a[1]);
            const double rx = std::fabs(c.a[2] * m.sx), ry = std::fabs(c.a[3] * m.sy);
            bld.stroke(Builder::ellipse_points(cx, cy, rx, ry, c.a[4], c.a[5], false), box, false);
            break;
        }
        case Op::Marker: {
            const Marker_Shape& ms = marker_shape(c.code);
            // Half the character height in pixels, but at least 1.5 so that a marker stays
            // visible: 0.02 of a 600 pixel area gives 6.
            const double r = std::max(1.5, 0.5 * s.char_h * m.area_height());
            const double x = m.px(c.a[0]), y = m.py(c.a[1]);
            // A marker is dropped whole when its centre is outside the area; the break leaves the
            // switch and goes on to the next command.
            if (!box.holds(x, y)) break;
            // Kind 2 is a circle whose relative radius is the first number of the shape, kind 0 a
            // list of separate segments with two points each, and the rest are polygons. Shapes
            // have y upwards, so it is subtracted.
            if (ms.kind == 2) {
                const double rr = r * ms.pts[0].first;
                if (ms.filled) bld.fill(Builder::ellipse_points(x, y, rr, rr, 0, 360, true), box, s.colour);
                else {
                    Flat_Item it = bld.pen;
                    it.kind = Flat_Item::Circle;
                    // The ring is thin and of line type 0 whatever the current line style.
                    it.width = 1;
                    it.line_type = 0;
                    it.pts = {x, y, rr, rr};
                    bld.out.items.push_back(std::move(it));
                }
            } else if (ms.kind == 0) {
                for (std::size_t i = 0; i + 1 < ms.pts.size(); i += 2)
                    bld.stroke({x + r * ms.pts[i].first, y - r * ms.pts[i].second, x + r * ms.pts[i + 1].first,
                                y - r * ms.pts[i + 1].second},
                               box, false);
            } else {
                std::vector<double> p;
                for (auto [u, v] : ms.pts) {
                    p.push_back(x + r * u);
                    p.push_back(y - r * v);
                }
                if (ms.filled) bld.fill(std::move(p), box, s.colour);
                else bld.stroke(p, box, true);
            }
            break;
        }
        case Op::Arrow: {
            const double ax = m.px(c.a[0]), ay = m.py(c.a[1]), bx = m.px(c.a[2]), by = m.py(c.a[3]);
            bld.stroke({ax, ay, bx, by}, box, false);
            const double len = std::hypot(bx - ax, by - ay);
            // The shaft is already drawn; without a length there is no direction, and the
            // divisions below would fail.
            if (len <= 0) break;
            const double hs = c.a[4] * m.area_width(), ux = (bx - ax) / len, uy = (by - ay) / len;
            // The corners of the head lie hs back from the tip and half of hs to either side. An
            // arrow from (0, 0) to (100, 0) with hs = 10 has them at (90, -5) and (90, 5).
            const double lx = bx - hs * ux + 0.5 * hs * uy, ly = by - hs * uy - 0.5 * hs * ux;
            const double rx = bx - hs * ux - 0.5 * hs * uy, ry = by - hs * uy + 0.5 * hs * ux;
            if (c.code == 1) bld.fill({bx, by, lx, ly, rx, ry}, box, s.colour);
            else bld.stroke({lx, ly, bx, by, rx, ry}, box, false);
            break;
        }
        case Op::Text: {
            const double x = m.px(c.a[0]), y = m.py(c.a[1]);
            // Only the anchor point is tested; the text is kept or dropped whole.
            if (!box.holds(x, y)) break;
            Flat_Item it = bld.pen;
            it.kind = Flat_Item::Text;
            it.pts = {x, y};
            it.text = rec.texts[c.text];
            it.font = s.font;
            it.font_style = s.font_style;
            it.justify = s.justify;
            it.size = s.char_h * m.area_height();
            // A text with a width to keep to (a title) is fitted as on the screen: a smaller size
            // first, then cut short.
            if (const double room = c.a[2] * m.area_width(); c.a[2] > 0 && it.size > 0) {
                const QString t = QString::fromStdString(it.text);
                const double tw = QFontMetricsF(font_of(s, it.size)).horizontalAdvance(t);
                if (tw > room) {
                    // The size shrinks to 70 % at the least. For a room of 160, a text 200 wide
                    // takes the factor 0.8 and about fits; one 300 wide would need 0.53, takes 0.7
                    // and is then shortened with an ellipsis.
                    it.size *= std::max(0.7, room / tw);
                    it.text = QFontMetricsF(font_of(s, it.size)).elidedText(t, Qt::ElideRight, room).toStdString();
                }
            }
            bld.out.items.push_back(std::move(it));
            break;
        }
        case Op::Image: {
            Flat_Item it;
            it.kind = Flat_Item::Image;
            const double x1 = m.px(c.a[0]), y1 = m.py(c.a[1]), x2 = m.px(c.a[2]), y2 = m.py(c.a[3]);
            // The corners are sorted, so the smaller x and y come first whichever way the axes
            // run.
            it.pts = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
            // The index has to be taken before the image is appended, while the size still equals
            // the position it will get.
            it.image = static_cast<int>(bld.out.images.size());
            bld.out.images.push_back(rec.images[c.text]);
            bld.out.items.push_back(std::move(it));
            break;
        }
        }
    }
    // out is a member of a local object, so a plain return would copy all items and images; the
    // move avoids that.
    return std::move(bld.out);
}

} // namespace gk::detail
