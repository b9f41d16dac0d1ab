// Replay of a recording through QPainter: onto the back images of windows and bitmaps (no
// anti-aliasing for lines, so exclusive-or twice restores every pixel) and onto the PDF writer.
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <optional>

#include "recording.hpp"

namespace gk::detail {

QColor colour_of(int packed) { return QColor(red_of(packed), green_of(packed), blue_of(packed)); }

// Dash and gap lengths alternate and QPen counts them in pen widths, so type 2 on a 3-pixel pen
// gives 18 pixels on and 12 off. Any type not listed returns an empty list, which set_style takes
// as a solid line.
std::vector<double> dash_pattern(int t) {
    switch (t) {
    case 1: return {1, 3};
    case 2: return {6, 4};
    case 3: return {8, 3, 1, 3};
    case 4: return {14, 6};
    case 5: return {8, 3, 1, 3, 1, 3};
    default: return {};
    }
}

// Points are in units of the marker radius with y pointing up. In draw_marker kind 0 reads them as
// pairs, one line segment per pair; kind 1 as the corners of a closed polygon; kind 2 as a circle
// whose radius factor is the first point's x, so the dot has a quarter of the full radius.
const Marker_Shape& marker_shape(int code) {
    static const Marker_Shape shapes[13] = {
        {},
        {2, true, {{0.25, 0}}},                                       // 1 dot
        {0, false, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}},               // 2 plus
        {0, false, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-0.7, -0.7}, {0.7, 0.7}, {-0.7, 0.7}, {0.7, -0.7}}}, // 3
        {2, false, {{1, 0}}},                                         // 4 circle
        {0, false, {{-0.8, -0.8}, {0.8, 0.8}, {-0.8, 0.8}, {0.8, -0.8}}}, // 5 cross
        {1, false, {{-0.8, -0.8}, {0.8, -0.8}, {0.8, 0.8}, {-0.8, 0.8}}}, // 6 square
        {1, false, {{0, 1}, {0.87, -0.5}, {-0.87, -0.5}}},            // 7 triangle
        {1, false, {{0, 1}, {1, 0}, {0, -1}, {-1, 0}}},               // 8 diamond
        {2, true, {{1, 0}}},                                          // 9 filled circle
        {1, true, {{-0.8, -0.8}, {0.8, -0.8}, {0.8, 0.8}, {-0.8, 0.8}}}, // 10
        {1, true, {{0, 1}, {0.87, -0.5}, {-0.87, -0.5}}},             // 11
        {1, true, {{0, 1}, {1, 0}, {0, -1}, {-1, 0}}},                // 12
    };
    // Entry 0 only pads the table so that a code is its own index; codes outside 1 to 12 become
    // the open circle, 4.
    return shapes[code >= 1 && code <= 12 ? code : 4];
}

// The height is rounded to whole pixels and kept at 1 or more, since Qt rejects a pixel size of
// zero. In font_style bit 0 is bold and bit 1 italic, so 3 gives both. The style hint steers Qt to
// a similar face when the named family is not installed.
QFont font_of(const Style& s, double pixel_height) {
    QFont f(s.font == 102 ? QStringLiteral("DejaVu Serif") : s.font == 103 ? QStringLiteral("DejaVu Sans Mono")
                                                                          : QStringLiteral("DejaVu Sans"));
    f.setStyleHint(s.font == 102 ? QFont::Serif : s.font == 103 ? QFont::Monospace : QFont::SansSerif);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixel_height))));
    f.setBold((s.font_style & 1) != 0);
    f.setItalic((s.font_style & 2) != 0);
    return f;
}

namespace {

// An unlisted fill gives no brush, so the shape shows only its outline.
Qt::BrushStyle brush_of(int fill) {
    switch (fill) {
    case Fill_Hatched: return Qt::BDiagPattern;
    case Fill_Cross_Hatched: return Qt::DiagCrossPattern;
    case Fill_Dots: return Qt::Dense6Pattern;
    case Fill_Solid: return Qt::SolidPattern;
    default: return Qt::NoBrush;
    }
}

// Walks the commands once and remembers which frame and style the painter is set up for, so that
// runs of commands sharing them cost no state changes. Anything that changes the painter behind
// this cache must either restore it or reset style to ~0u.
struct Replayer {
    const Recording& rec;
    QPainter& p;
    double w, h;
    bool skip_xor;
    // ~0u stands for "nothing set up yet", which makes the first command load both its frame and
    // its style.
    std::uint32_t style = ~0u, frame = ~0u;
    Mapper m{Frame{}, 1, 1};
    std::vector<QPointF> buf{};
    const Style* st = nullptr;
    QPen pen{};
    QFont font{};
    // Optional because QFontMetricsF has no default constructor; draw_text fills it before the
    // first use.
    std::optional<QFontMetricsF> metrics{};
    bool font_valid = false;
    std::uint32_t font_style = ~0u;
    double font_px = 0;

    void set_frame(const Command& c) {
        if (c.frame != frame) {
            frame = c.frame;
            m = Mapper(rec.frames[frame], w, h);
        }
    }
    // Also points st at the current style, which the drawing methods dereference, so this must run
    // before any of them.
    void set_style(const Command& c) {
        if (c.style == style) return;
        style = c.style;
        st = &rec.styles[style];
        pen = QPen(colour_of(st->colour));
        pen.setWidth(st->width <= 1 ? 0 : st->width); // 0: the cosmetic one-pixel pen
        // Qt's default square cap would lengthen every dash and line end by half a pen width.
        pen.setCapStyle(Qt::FlatCap);
        const auto d = dash_pattern(st->line_type);
        if (!d.empty()) {
            QList<qreal> q(d.begin(), d.end());
            pen.setDashPattern(q);
        }
        p.setCompositionMode(st->xor_mode ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver);
        if (st->xor_mode) pen.setColor(QColor(255, 255, 255)); // xor with white inverts, on any background
        p.setPen(pen);
    }
    QBrush fill_brush() const { return st->fill == Fill_Outline ? QBrush() : QBrush(colour_of(st->colour), brush_of(st->fill)); }
    // A command flagged inside is drawn unclipped; any other is cut to the frame's area rectangle.
    // This is set anew for each command, so a case in run may switch clipping off without
    // restoring it.
    void clip(const Command& c) {
        if (c.inside) p.setClipping(false);
        else p.setClipRect(QRectF(m.ax1, m.ay1, m.area_width(), m.area_height()));
    }
    // The buffer only grows and is reused, so it may hold stale points beyond c.count; callers
    // must pass the count and not the buffer's size. c.first counts points, not doubles: first =
    // 10 starts at rec.pts[20].
    void points(const Command& c) {
        if (buf.size() < c.count) buf.resize(c.count);
        const double* q = rec.pts.data() + 2 * static_cast<std::size_t>(c.first);
        for (std::uint32_t i = 0; i < c.count; ++i) buf[i] = QPointF(m.px(q[2 * i]), m.py(q[2 * i + 1]));
    }
    // Mapping can swap the corners, as can the order in which they were recorded; normalized()
    // makes width and height non-negative.
    QRectF rect(double x1, double y1, double x2, double y2) const {
        return QRectF(QPointF(m.px(x1), m.py(y1)), QPointF(m.px(x2), m.py(y2))).normalized();
    }

    void run(std::size_t from) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        for (std::size_t k = from; k < rec.cmds.size(); ++k) {
            const Command& c = rec.cmds[k];
            set_frame(c);
            set_style(c);
            // Must follow set_style, because st is null before the first command and would
            // otherwise belong to the previous one.
            if (skip_xor && st->xor_mode) continue;
            clip(c);
            switch (c.op) {
            case Op::Clear:
                p.setClipping(false);
                // Source replaces the pixels instead of blending or xoring them, whatever the
                // current style says.
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.fillRect(QRectF(0, 0, w, h), colour_of(static_cast<int>(c.a[0])));
                // The composition mode no longer matches the cached style; forgetting the style
                // makes the next command set it again, even if it uses the same one.
                style = ~0u;
                break;
            case Op::Area_Clear:
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.fillRect(QRectF(m.ax1, m.ay1, m.area_width(), m.area_height()), colour_of(static_cast<int>(c.a[0])));
                style = ~0u;
                break;
            case Op::Polyline:
                points(c);
                p.drawPolyline(buf.data(), static_cast<int>(c.count));
                break;
            case Op::Polygon:
                points(c);
                p.setBrush(fill_brush());
                // A solid polygon is painted without an outline, which would widen it. The pen is
                // put back right after the drawing, since set_style does nothing while the style
                // stays the same.
                if (st->fill == Fill_Solid && !st->xor_mode) p.setPen(Qt::NoPen);
                p.drawPolygon(buf.data(), static_cast<int>(c.count));
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                break;
            case Op::Rectangle: {
                const QRectF r = rect(c.a[0], c.a[1], c.a[2], c.a[3]);
                // fillRect uses neither pen nor brush, so a solid rectangle gets no outline. In
                // xor mode white flips every colour bit, as the pen does.
                if (st->fill == Fill_Solid) p.fillRect(r, colour_of(st->xor_mode ? 0xFFFFFF : st->colour));
                else {
                    p.setBrush(fill_brush());
                    p.drawRect(r);
                    p.setBrush(Qt::NoBrush);
                }
                break;
            }
            case Op::Ellipse: {
                const QPointF o(m.px(c.a[0]), m.py(c.a[1]));
                // The scales may be negative when an axis is flipped, while radii must not be.
                const double rx = std::fabs(c.a[2] * m.sx), ry = std::fabs(c.a[3] * m.sy);
                p.setBrush(fill_brush());
                p.drawEllipse(o, rx, ry);
                p.setBrush(Qt::NoBrush);
                break;
            }
            case Op::Arc: {
                const double rx = std::fabs(c.a[2] * m.sx), ry = std::fabs(c.a[3] * m.sy);
                const QRectF r(m.px(c.a[0]) - rx, m.py(c.a[1]) - ry, 2 * rx, 2 * ry);
                // Qt takes the start angle and the span in sixteenths of a degree, so 90 degrees
                // becomes 1440.
                p.drawArc(r, static_cast<int>(std::lround(c.a[4] * 16)), static_cast<int>(std::lround(c.a[5] * 16)));
                break;
            }
            case Op::Marker: draw_marker(c); break;
            case Op::Arrow: draw_arrow(c); break;
            case Op::Text: draw_text(c); break;
            case Op::Image:
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                // For this command c.text is an index into rec.images, not into rec.texts.
                p.drawImage(rect(c.a[0], c.a[1], c.a[2], c.a[3]), rec.images[c.text]);
                style = ~0u;
                break;
            }
        }
        // Hands the painter back unclipped and in the normal blending mode, whatever the last
        // command needed.
        p.setClipping(false);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    void draw_marker(const Command& c) {
        const Marker_Shape& s = marker_shape(c.code);
        // Half the character height, but at least 1.5 pixels so that tiny markers stay visible:
        // char_h 0.02 in an area 400 pixels high gives a radius of 4.
        const double r = std::max(1.5, 0.5 * st->char_h * m.area_height());
        const double x = m.px(c.a[0]), y = m.py(c.a[1]);
        if (s.kind == 2) {
            const double rr = r * s.pts[0].first;
            // The pen's colour is used rather than the style's, because in xor mode the pen has
            // been turned white.
            p.setBrush(s.filled ? QBrush(pen.color()) : QBrush());
            p.drawEllipse(QPointF(x, y), rr, rr);
        } else if (s.kind == 0) {
            for (std::size_t i = 0; i + 1 < s.pts.size(); i += 2)
                p.drawLine(QPointF(x + r * s.pts[i].first, y - r * s.pts[i].second),
                           QPointF(x + r * s.pts[i + 1].first, y - r * s.pts[i + 1].second));
        } else {
            QPolygonF poly;
            // The shape's y points up and the painter's down, hence the minus.
            for (auto [u, v] : s.pts) poly << QPointF(x + r * u, y - r * v);
            p.setBrush(s.filled ? QBrush(pen.color()) : QBrush());
            p.drawPolygon(poly);
        }
        p.setBrush(Qt::NoBrush);
    }

    void draw_arrow(const Command& c) {
        const QPointF a(m.px(c.a[0]), m.py(c.a[1])), b(m.px(c.a[2]), m.py(c.a[3]));
        p.drawLine(a, b);
        const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
        // Without a length there is no direction to divide out, so only the line is drawn and the
        // head is left off.
        if (len <= 0) return;
        const double hs = c.a[4] * m.area_width();
        const double ux = (b.x() - a.x()) / len, uy = (b.y() - a.y()) / len;
        // The two barbs lie hs behind the tip and half of hs to either side. For a tip at (100,
        // 0), a shaft coming from (0, 0) and hs = 10 they are (90, -5) and (90, 5).
        const QPointF l(b.x() - hs * ux + 0.5 * hs * uy, b.y() - hs * uy - 0.5 * hs * ux);
        const QPointF r(b.x() - hs * ux - 0.5 * hs * uy, b.y() - hs * uy + 0.5 * hs * ux);
        if (c.code == 1) {
            p.setBrush(QBrush(pen.color()));
            QPointF tri[3] = {b, l, r};
            p.drawPolygon(tri, 3);
            p.setBrush(Qt::NoBrush);
        } else {
            p.drawLine(b, l);
            p.drawLine(b, r);
        }
    }

    void draw_text(const Command& c) {
        const QString t = QString::fromUtf8(rec.texts[c.text].c_str());
        const double hp = st->char_h * m.area_height();
        // Tick numbers share a font: build it and its metrics once per style and size.
        if (!font_valid || font_style != style || font_px != hp) {
            font = font_of(*st, hp);
            metrics.emplace(font);
            font_valid = true;
            font_style = style;
            font_px = hp;
            p.setFont(font);
        }
        double tw = metrics->horizontalAdvance(t);
        // A text with a room (a2, a fraction of the area's width) that does not fit it: a font down to
        // 70 %, then cut short with an ellipsis.
        QString shown = t;
        const double room = c.a[2] * m.area_width();
        const bool fit = c.a[2] > 0 && tw > room;
        if (fit) {
            // With hp = 20 and tw = 200, a room of 150 gives a 15-pixel font; a room of 100 would
            // need 10 but stops at 14, and elidedText then shortens the string.
            const QFont smaller = font_of(*st, std::max(1.0, hp * std::max(0.7, room / tw)));
            const QFontMetricsF sm(smaller);
            shown = sm.elidedText(t, Qt::ElideRight, room);
            // Justification below must use the width of what is really drawn, not that of the full
            // text.
            tw = sm.horizontalAdvance(shown);
            p.setFont(smaller);
        }
        double x = m.px(c.a[0]);
        if (st->justify == 1) x -= tw / 2;
        else if (st->justify == 2) x -= tw;
        // The point is the base line's start (left), middle or end.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawText(QPointF(x, m.py(c.a[1])), shown);
        p.setRenderHint(QPainter::Antialiasing, false);
        // The painter must hold the cached font again, since the next text with the same key skips
        // setFont.
        if (fit) p.setFont(font);
    }
};

} // namespace

// Draws the commands from index from onwards over what the image already holds, so a caller can
// add just the new ones; frame and style are loaded afresh on each call.
void replay_raster(const Recording& rec, QImage& image, std::size_t from) {
    QPainter p(&image);
    // A painter on an image of several device pixels per pixel works in pixels.
    const QSizeF size = image.deviceIndependentSize();
    Replayer r{rec, p, size.width(), size.height(), false, ~0u, ~0u, Mapper(Frame{}, 1, 1), {}, nullptr, {}, {}, {}, false, ~0u, 0};
    r.run(from);
}

// Replays the whole recording on the caller's painter, scaled to w by h. With skip_xor the
// exclusive-or commands are left out. Pen, font and render hints stay as the last commands left
// them.
void replay_painter(const Recording& rec, QPainter& p, double w, double h, bool skip_xor) {
    Replayer r{rec, p, w, h, skip_xor, ~0u, ~0u, Mapper(Frame{}, 1, 1), {}, nullptr, {}, {}, {}, false, ~0u, 0};
    r.run(0);
}

} // namespace gk::detail
