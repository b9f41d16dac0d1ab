// Our own export writers over the flattened recording: DSC level-2 PostScript (pages or EPS), plain
// SVG 1.1, ASCII DXF (R12 entities) and clear-text CGM. Fixed number formatting and no time stamps, so
// the same recording gives the same bytes.
#include "vector_writers.hpp"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gk::detail {

namespace {

// Writes flattened pictures as PostScript, SVG, DXF or CGM text, each built up in one string in
// the order of the picture's items. Picture y runs downwards: the PostScript, DXF and CGM writers
// subtract it from the height, while SVG keeps it. PostScript and CGM hold attributes as running
// state, so their writers remember the last values and write changes; SVG and DXF repeat them on
// every element. Coordinates go through f3, which keeps at most three decimals. write_postscript
// puts ps_prolog before the pages because ps_body uses its short operators.
std::string f3(double v) {
    char b[32];
    // Values that would round to zero are replaced by 0, otherwise -0.0004 would print as "-0".
    std::snprintf(b, sizeof b, "%.3f", std::fabs(v) < 0.0005 ? 0.0 : v);
    std::string s = b;
    while (s.back() == '0') s.pop_back();
    // 12.500 becomes 12.5, and 100.000 first becomes "100." and then 100. The point stops the
    // stripping, so zeros of the whole part stay.
    if (s.back() == '.') s.pop_back();
    return s;
}

// Text reduced to printable ASCII; other characters become '?', the replacement glyph.
std::string ascii(const std::string& s) {
    std::string r;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // UTF-8 continuation bytes have the form 10xxxxxx and are dropped, so the two bytes C3 A9
        // give a single '?'. Control characters become blanks, which matters to callers whose
        // format ends a value at the line break, such as DXF and the PostScript title comment.
        if (c >= 0x80) {
            if ((c & 0xC0) != 0x80) r.push_back('?'); // one per UTF-8 sequence
        } else r.push_back(c < 32 ? ' ' : static_cast<char>(c));
    }
    return r;
}

const char* ps_font(int family, int style) {
    static const char* names[3][4] = {{"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
                                      {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
                                      {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"}};
    // Family 102 with style 3 gives Times-BoldItalic. Numbers outside the table take the nearest
    // row or column, so family 110 gives Courier.
    return names[std::clamp(family - 101, 0, 2)][std::clamp(style, 0, 3)];
}

std::string ps_colour(int c) {
    // Channels of 0-255 become 0-1: 128 is written as 0.502. The closing `rgb` is a prolog
    // operator.
    return f3(red_of(c) / 255.0) + " " + f3(green_of(c) / 255.0) + " " + f3(blue_of(c) / 255.0) + " rgb\n";
}

std::string hex_of(int c) {
    // Exactly "#rrggbb" and the terminator, so each channel must stay within 0-255.
    char b[8];
    std::snprintf(b, sizeof b, "#%02x%02x%02x", red_of(c), green_of(c), blue_of(c));
    return b;
}

std::string xml_escape(const std::string& s) {
    std::string r;
    for (char c : s) {
        switch (c) {
        case '&': r += "&amp;"; break;
        case '<': r += "&lt;"; break;
        case '>': r += "&gt;"; break;
        case '"': r += "&quot;"; break;
        default:
            // XML 1.0 forbids most control characters even when escaped, hence the blank. The cast
            // keeps UTF-8 bytes, negative as plain char, out of this branch; they pass unchanged.
            if (static_cast<unsigned char>(c) < 32) r.push_back(' ');
            else r.push_back(c);
        }
    }
    return r;
}

} // namespace

// ---- PostScript ------------------------------------------------------------------------------------

std::string ps_prolog() {
    // `el` takes rx ry x y. It keeps the current matrix below them on the stack, draws a unit
    // circle in a moved and scaled system, and puts the matrix back before the caller strokes;
    // otherwise the line width would be scaled too. `tc` and `tr` move back by half or all of the
    // string's width before showing it.
    return "%%BeginProlog\n"
           "/m {moveto} bind def /l {lineto} bind def /s {stroke} bind def /f {fill} bind def\n"
           "/cp {closepath} bind def /n {newpath} bind def /rgb {setrgbcolor} bind def\n"
           "/lw {setlinewidth} bind def /dash {0 setdash} bind def\n"
           "/el {matrix currentmatrix 5 1 roll translate scale n 0 0 1 0 360 arc cp setmatrix} bind def\n"
           "/tl {m show} bind def\n"
           "/tc {m dup stringwidth pop 2 div neg 0 rmoveto show} bind def\n"
           "/tr {m dup stringwidth pop neg 0 rmoveto show} bind def\n"
           "%%EndProlog\n";
}

std::string ps_body(const Flat_Picture& pic) {
    std::string o;
    const double H = pic.height;
    // PostScript's y runs upwards: at height 800, picture y 100 becomes 700.
    auto y = [&](double v) { return f3(H - v); };
    o += "n 0 0 m " + f3(pic.width) + " 0 l " + f3(pic.width) + " " + f3(H) + " l 0 " + f3(H) + " l cp\n";
    o += ps_colour(pic.background) + "f\n1 setlinejoin 0 setlinecap\n";
    // -1 stands for "not written yet", so the first item writes its own values. These are local,
    // so every page starts afresh.
    int colour = -1, width = -1, type = -1;
    std::string font;
    auto pen = [&](const Flat_Item& it) {
        if (it.colour != colour) o += ps_colour(colour = it.colour);
        // PostScript has one current colour for lines, fills and text, so colour is checked for
        // every item; width and dash matter only to what is stroked.
        if (it.kind == Flat_Item::Stroke || it.kind == Flat_Item::Circle) {
            if (it.width != width) o += f3(width = it.width) + " lw\n";
            if (it.line_type != type) {
                type = it.line_type;
                o += "[";
                const auto d = dash_pattern(type);
                for (std::size_t i = 0; i < d.size(); ++i) o += (i ? " " : "") + f3(d[i] * std::max(1, width));
                o += "] dash\n";
            }
        }
    };
    for (const Flat_Item& it : pic.items) {
        switch (it.kind) {
        case Flat_Item::Stroke:
        case Flat_Item::Fill: {
            pen(it);
            const std::size_t np = it.pts.size() / 2;
            // The first point is read before the loop, so the item must have at least one.
            o += "n " + f3(it.pts[0]) + " " + y(it.pts[1]) + " m\n";
            for (std::size_t i = 1; i < np; ++i) {
                o += f3(it.pts[2 * i]) + " " + y(it.pts[2 * i + 1]) + " l\n";
                // Long runs are stroked in pieces so that no interpreter meets an unbounded path.
                if (it.kind == Flat_Item::Stroke && i % 4000 == 0 && i + 1 < np)
                    o += "s n " + f3(it.pts[2 * i]) + " " + y(it.pts[2 * i + 1]) + " m\n";
            }
            if (it.kind == Flat_Item::Fill) o += "cp f\n";
            else o += it.closed ? "cp s\n" : "s\n";
            break;
        }
        case Flat_Item::Circle:
            pen(it);
            // Stroked after `el` has restored the matrix, so the line is equally thick all round
            // even when the radii differ.
            o += f3(it.pts[2]) + " " + f3(it.pts[3]) + " " + f3(it.pts[0]) + " " + y(it.pts[1]) + " el s\n";
            break;
        case Flat_Item::Text: {
            pen(it);
            const std::string fn = std::string(ps_font(it.font, it.font_style)) + " " + f3(it.size);
            // Name and size are compared together as text, so a run of labels in one font selects
            // it once.
            if (fn != font) {
                font = fn;
                o += "/" + std::string(ps_font(it.font, it.font_style)) + " findfont " + f3(it.size) + " scalefont setfont\n";
            }
            std::string t;
            for (char c : ascii(it.text)) {
                // Parentheses delimit a PostScript string and the backslash escapes: f(x) is
                // written as f\(x\).
                if (c == '(' || c == ')' || c == '\\') t.push_back('\\');
                t.push_back(c);
            }
            o += "(" + t + ") " + f3(it.pts[0]) + " " + y(it.pts[1]) + (it.justify == 1 ? " tc\n" : it.justify == 2 ? " tr\n" : " tl\n");
            break;
        }
        case Flat_Item::Image: {
            // Gives one 32-bit value per pixel, which the QRgb cast of the scan lines below relies
            // on.
            const QImage img = pic.images[static_cast<std::size_t>(it.image)].convertToFormat(QImage::Format_RGB32);
            const double x1 = it.pts[0], y1 = it.pts[1], x2 = it.pts[2], y2 = it.pts[3];
            // The image operator paints a unit square from its lower left corner, which is the
            // box's larger y. At height 800 the box (10,20)-(110,70) gives "10 730 translate 100
            // 50 scale".
            o += "gsave " + f3(x1) + " " + y(y2) + " translate " + f3(x2 - x1) + " " + f3(y2 - y1) + " scale\n";
            // The negative height in the ImageMatrix turns the rows over, so the first scan line
            // comes out at the top.
            o += "/DeviceRGB setcolorspace\n<< /ImageType 1 /Width " + std::to_string(img.width()) + " /Height " +
                 std::to_string(img.height()) + " /BitsPerComponent 8 /Decode [0 1 0 1 0 1] /ImageMatrix [" +
                 std::to_string(img.width()) + " 0 0 -" + std::to_string(img.height()) + " 0 " +
                 std::to_string(img.height()) + "] /DataSource currentfile /ASCIIHexDecode filter >> image\n";
            static const char* hx = "0123456789abcdef";
            int col = 0;
            for (int r = 0; r < img.height(); ++r) {
                const auto* px = reinterpret_cast<const QRgb*>(img.constScanLine(r));
                for (int c = 0; c < img.width(); ++c) {
                    for (int v : {qRed(px[c]), qGreen(px[c]), qBlue(px[c])}) {
                        o.push_back(hx[v >> 4]);
                        o.push_back(hx[v & 15]);
                    }
                    // 32 pixels are 192 hex digits, which keeps lines below the 255 characters
                    // that DSC allows.
                    if (++col == 32) {
                        o.push_back('\n');
                        col = 0;
                    }
                }
            }
            // '>' ends the hex data; the interpreter reads program text again from there.
            o += ">\ngrestore\n";
            // Makes the next item write its pen again. The remembered font may stay, because
            // grestore brings back the font that was set before gsave.
            colour = width = type = -1;
            break;
        }
        }
    }
    return o;
}

std::string write_postscript(const std::vector<Flat_Picture>& pages, const std::string& title, bool eps) {
    const double scale = 0.6; // 1200 x 800 pixels as 720 x 480 points
    std::string o;
    // `pages` must not be empty. In EPS the first page alone sets the bounding box.
    const Flat_Picture& first = pages.front();
    // Rounded up so that the whole-number box never cuts the picture: a width of 1001 is 600.6
    // points and gives 601.
    const int bw = static_cast<int>(std::ceil(first.width * scale)), bh = static_cast<int>(std::ceil(first.height * scale));
    if (eps) {
        o += "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 " + std::to_string(bw) + " " + std::to_string(bh) + "\n";
        o += "%%HiResBoundingBox: 0 0 " + f3(first.width * scale) + " " + f3(first.height * scale) + "\n";
    } else {
        o += "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 842 595\n%%DocumentMedia: A4 842 595 0 () ()\n%%Orientation: Portrait\n";
    }
    // A line break in the title would end its comment and leave the rest as program text; ascii()
    // turns it into a blank. "(atend)" defers the font list to the trailer.
    o += "%%Creator: Tessera\n%%Title: " + ascii(title) + "\n%%LanguageLevel: 2\n%%Pages: " + std::to_string(pages.size()) +
         "\n%%DocumentNeededResources: (atend)\n%%EndComments\n";
    o += ps_prolog();
    // Setting the page size is kept out of EPS, which must not change the device of the page it is
    // placed on.
    if (!eps) o += "%%BeginSetup\n<< /PageSize [842 595] >> setpagedevice\n%%EndSetup\n";
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const Flat_Picture& p = pages[k];
        o += "%%Page: " + std::to_string(k + 1) + " " + std::to_string(k + 1) + "\n";
        // With the restore below, scaling, font and pen of one page do not reach the next.
        o += "save\n";
        if (!eps) {
            // The picture fitted to A4 landscape with a 20-point margin, centred.
            const double sc = std::min((842.0 - 40) / p.width, (595.0 - 40) / p.height);
            // A 1200 x 800 picture is limited by its width: 802 / 1200 gives the scale 0.668, and
            // the offsets are 20 and about 30.17 points.
            o += f3((842 - sc * p.width) / 2) + " " + f3((595 - sc * p.height) / 2) + " translate " + f3(sc) + " " + f3(sc) +
                 " scale\n";
        } else {
            o += f3(scale) + " " + f3(scale) + " scale\n";
        }
        o += ps_body(p);
        // restore undoes the graphics state but not the marks already painted, so showpage can
        // follow it.
        o += "restore\nshowpage\n";
    }
    o += "%%Trailer\n%%DocumentNeededResources: font Helvetica\n%%EOF\n";
    return o;
}

// ---- SVG -------------------------------------------------------------------------------------------

std::string write_svg(const Flat_Picture& pic) {
    std::string o = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
    o += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" width=\"" +
         f3(pic.width) + "\" height=\"" + f3(pic.height) + "\" viewBox=\"0 0 " + f3(pic.width) + " " + f3(pic.height) + "\">\n";
    // An SVG has no background of its own, so a rectangle is drawn first and everything else lies
    // on it.
    o += "<rect x=\"0\" y=\"0\" width=\"" + f3(pic.width) + "\" height=\"" + f3(pic.height) + "\" fill=\"" +
         hex_of(pic.background) + "\"/>\n";
    auto stroke_attrs = [](const Flat_Item& it) {
        std::string a = " fill=\"none\" stroke=\"" + hex_of(it.colour) + "\" stroke-width=\"" + f3(it.width) + "\"";
        const auto d = dash_pattern(it.line_type);
        // An empty pattern leaves the attribute out, which gives a solid line. Otherwise the
        // lengths grow with the line: 4 and 2 at width 3 become "12,6", and widths below 1 count
        // as 1.
        if (!d.empty()) {
            a += " stroke-dasharray=\"";
            for (std::size_t i = 0; i < d.size(); ++i) a += (i ? "," : "") + f3(d[i] * std::max(1, it.width));
            a += "\"";
        }
        return a;
    };
    auto points = [](const Flat_Item& it) {
        std::string p;
        for (std::size_t i = 0; i + 1 < it.pts.size(); i += 2) {
            if (i) p.push_back(' ');
            p += f3(it.pts[i]) + "," + f3(it.pts[i + 1]);
        }
        return p;
    };
    for (const Flat_Item& it : pic.items) {
        switch (it.kind) {
        case Flat_Item::Stroke:
            // A polygon element joins its last point to the first by itself, so the first point is
            // not repeated.
            o += std::string(it.closed ? "<polygon" : "<polyline") + stroke_attrs(it) + " points=\"" + points(it) + "\"/>\n";
            break;
        case Flat_Item::Fill:
            o += "<polygon fill=\"" + hex_of(it.colour) + "\" stroke=\"none\" points=\"" + points(it) + "\"/>\n";
            break;
        case Flat_Item::Circle:
            o += "<ellipse cx=\"" + f3(it.pts[0]) + "\" cy=\"" + f3(it.pts[1]) + "\" rx=\"" + f3(it.pts[2]) + "\" ry=\"" +
                 f3(it.pts[3]) + "\"" + stroke_attrs(it) + "/>\n";
            break;
        case Flat_Item::Text: {
            const char* fam = it.font == 102 ? "DejaVu Serif, Times, serif" : it.font == 103 ? "DejaVu Sans Mono, Courier, monospace"
                                                                                         : "DejaVu Sans, Helvetica, sans-serif";
            o += "<text x=\"" + f3(it.pts[0]) + "\" y=\"" + f3(it.pts[1]) + "\" font-family=\"" + fam + "\" font-size=\"" +
                 f3(it.size) + "\"";
            // The style is read as two bits, 1 for bold and 2 for italic; 3 sets both, in line
            // with the columns of ps_font.
            if (it.font_style & 1) o += " font-weight=\"bold\"";
            if (it.font_style & 2) o += " font-style=\"italic\"";
            // The preserve attribute keeps leading and repeated blanks, which a viewer would
            // otherwise collapse. Unlike in the other formats, the text keeps its non-ASCII
            // characters.
            o += std::string(" text-anchor=\"") + (it.justify == 1 ? "middle" : it.justify == 2 ? "end" : "start") +
                 "\" fill=\"" + hex_of(it.colour) + "\" xml:space=\"preserve\">" + xml_escape(it.text) + "</text>\n";
            break;
        }
        case Flat_Item::Image: {
            QByteArray png;
            // The image is encoded in memory and embedded as base64, so the SVG needs no second
            // file.
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            pic.images[static_cast<std::size_t>(it.image)].save(&buf, "PNG");
            // Without preserveAspectRatio="none" a viewer would keep the image's proportions
            // instead of filling the box.
            o += "<image x=\"" + f3(it.pts[0]) + "\" y=\"" + f3(it.pts[1]) + "\" width=\"" + f3(it.pts[2] - it.pts[0]) +
                 "\" height=\"" + f3(it.pts[3] - it.pts[1]) + "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64," +
                 png.toBase64().toStdString() + "\"/>\n";
            break;
        }
        }
    }
    o += "</svg>\n";
    return o;
}

// ---- DXF -------------------------------------------------------------------------------------------

int dxf_colour(int c) {
    // The nearest of the AutoCAD colour index's first nine entries (7 is black on a white sheet).
    static const int aci[9][4] = {{1, 255, 0, 0},   {2, 255, 255, 0}, {3, 0, 255, 0},   {4, 0, 255, 255}, {5, 0, 0, 255},
                                  {6, 255, 0, 255}, {7, 0, 0, 0},     {8, 128, 128, 128}, {9, 192, 192, 192}};
    int best = 7;
    long bd = -1;
    for (const auto& a : aci) {
        // Squared distance in RGB; the root is not needed to compare. White (255,255,255) is
        // nearest to entry 9.
        const long d = (red_of(c) - a[1]) * (red_of(c) - a[1]) + (green_of(c) - a[2]) * (green_of(c) - a[2]) +
                       (blue_of(c) - a[3]) * (blue_of(c) - a[3]);
        // Strictly smaller, so the earlier entry wins a tie: (64,64,64) is 12288 from both 7 and 8
        // and stays 7.
        if (bd < 0 || d < bd) {
            bd = d;
            best = a[0];
        }
    }
    return best;
}

std::string write_dxf(const Flat_Picture& pic) {
    std::string o;
    const double H = pic.height;
    // DXF is a sequence of pairs, a group code on one line and its value on the next, so a value
    // must not contain a line break.
    auto g = [&](int code, const std::string& v) {
        o += std::to_string(code) + "\n" + v + "\n";
    };
    // The y code of a point is its x code plus 10: code 11 writes x under 11 and the flipped y
    // under 21.
    auto xy = [&](int code, double x, double y) {
        g(code, f3(x));
        g(code + 10, f3(H - y));
    };
    g(0, "SECTION");
    g(2, "HEADER");
    g(9, "$ACADVER");
    g(1, "AC1009");
    g(9, "$EXTMIN");
    // These corners are given in picture coordinates: (0, H) comes out as 0,0 and (width, 0) below
    // as width,H.
    xy(10, 0, H);
    g(9, "$EXTMAX");
    xy(10, pic.width, 0);
    g(0, "ENDSEC");
    g(0, "SECTION");
    g(2, "ENTITIES");
    // Starts each entity with layer "0" and its colour index. Line width and line type are not
    // passed on.
    auto head = [&](const char* kind, const Flat_Item& it) {
        g(0, kind);
        g(8, "0");
        g(62, std::to_string(dxf_colour(it.colour)));
    };
    for (const Flat_Item& it : pic.items) {
        const std::size_t np = it.pts.size() / 2;
        switch (it.kind) {
        case Flat_Item::Stroke:
            // Two points make a plain LINE; any other count becomes a POLYLINE with its own VERTEX
            // records.
            if (np == 2) {
                head("LINE", it);
                xy(10, it.pts[0], it.pts[1]);
                xy(11, it.pts[2], it.pts[3]);
            } else {
                head("POLYLINE", it);
                // Code 66 announces that vertices follow, and bit 1 of code 70 closes the outline.
                // The point after them is only a placeholder, 0,0 once flipped; the real points
                // are in the vertices.
                g(66, "1");
                g(70, it.closed ? "1" : "0");
                xy(10, 0, H);
                for (std::size_t i = 0; i < np; ++i) {
                    g(0, "VERTEX");
                    g(8, "0");
                    xy(10, it.pts[2 * i], it.pts[2 * i + 1]);
                }
                // Ends the vertex list; a reader would otherwise take the following entities as
                // part of the polyline.
                g(0, "SEQEND");
                g(8, "0");
            }
            break;
        case Flat_Item::Fill:
            // A fan of SOLID triangles (the flattened fills are convex).
            for (std::size_t i = 1; i + 1 < np; ++i) {
                head("SOLID", it);
                xy(10, it.pts[0], it.pts[1]);
                xy(11, it.pts[2 * i], it.pts[2 * i + 1]);
                xy(12, it.pts[2 * i + 2], it.pts[2 * i + 3]);
                // SOLID takes four corners; repeating the third makes it a triangle.
                xy(13, it.pts[2 * i + 2], it.pts[2 * i + 3]);
            }
            break;
        case Flat_Item::Circle:
            // R12 has no ellipse entity, so unequal radii are drawn as a closed polyline of 72
            // points, one every 5 degrees.
            if (std::fabs(it.pts[2] - it.pts[3]) < 1e-6) {
                head("CIRCLE", it);
                xy(10, it.pts[0], it.pts[1]);
                g(40, f3(it.pts[2]));
            } else {
                head("POLYLINE", it);
                g(66, "1");
                g(70, "1");
                xy(10, 0, H);
                for (int k = 0; k < 72; ++k) {
                    const double a = k * 3.14159265358979323846 / 36;
                    g(0, "VERTEX");
                    g(8, "0");
                    // The sine is subtracted because picture y runs downwards: k = 18 (90 degrees)
                    // is the topmost point.
                    xy(10, it.pts[0] + it.pts[2] * std::cos(a), it.pts[1] - it.pts[3] * std::sin(a));
                }
                g(0, "SEQEND");
                g(8, "0");
            }
            break;
        case Flat_Item::Text:
            head("TEXT", it);
            xy(10, it.pts[0], it.pts[1]);
            // Size 10 is written as height 7.2; the other writers pass the size on unscaled.
            g(40, f3(0.72 * it.size));
            g(1, ascii(it.text));
            // Centred (1) and right-aligned (2) text is placed by the second point, codes 11 and
            // 21, so the anchor is written again there. Left-aligned text uses the first point
            // alone.
            if (it.justify != 0) {
                g(72, std::to_string(it.justify));
                xy(11, it.pts[0], it.pts[1]);
            }
            break;
        case Flat_Item::Image: break; // DXF R12 has no raster entity
        }
    }
    g(0, "ENDSEC");
    g(0, "EOF");
    return o;
}

// ---- CGM (clear text) ------------------------------------------------------------------------------

std::string write_cgm(const Flat_Picture& pic, const std::string& title) {
    std::string o;
    const double H = pic.height;
    auto pt = [&](double x, double y) { return "(" + f3(x) + "," + f3(H - y) + ")"; };
    auto rgbtext = [](int c) {
        return std::to_string(red_of(c)) + " " + std::to_string(green_of(c)) + " " + std::to_string(blue_of(c));
    };
    std::string t;
    for (char c : ascii(title)) {
        // A quote inside a CGM string is written twice: it's becomes it''s.
        if (c == '\'') t.push_back('\'');
        t.push_back(c);
    }
    o += "BEGMF '" + t + "';\nMFVERSION 1;\nMFDESC 'Tessera';\nMFELEMLIST 'DRAWINGPLUS';\nVDCTYPE REAL;\nCOLRPREC 255;\n";
    // Direct colour mode makes each colour a red, green, blue triple instead of a table index.
    // Absolute width mode measures line widths in picture units. The extent runs from (0,0) to
    // (width, H), since pt flips the 0.
    o += "COLRMODE DIRECT;\nBEGPIC 'picture 1';\nLINEWIDTHMODE ABS;\nVDCEXT (0,0) " + pt(pic.width, 0) + ";\n";
    o += "BACKCOLR " + rgbtext(pic.background) + ";\nBEGPICBODY;\n";
    // -1 means nothing written yet. fc has a second special value: -2 records that the interior
    // style is hollow, which makes the next fill write its style and colour again.
    int lc = -1, fc = -1, tc = -1, lw = -1, lt = -1;
    double ch = -1;
    int tj = -1;
    for (const Flat_Item& it : pic.items) {
        const std::size_t np = it.pts.size() / 2;
        auto line_attrs = [&]() {
            if (it.colour != lc) o += "LINECOLR " + rgbtext(lc = it.colour) + ";\n";
            if (it.width != lw) o += "LINEWIDTH " + std::to_string(lw = it.width) + ";\n";
            if (it.line_type != lt) {
                // Types 2 and 4 both map to CGM type 2. Values outside 0-5 take the nearest end,
                // so 9 gives 5.
                static const int cgm_type[6] = {1, 3, 2, 4, 2, 5};
                lt = it.line_type;
                o += "LINETYPE " + std::to_string(cgm_type[std::clamp(lt, 0, 5)]) + ";\n";
            }
        };
        switch (it.kind) {
        case Flat_Item::Stroke: {
            line_attrs();
            // POLYGON paints its interior in the current style, so an outline that follows a fill
            // would come out solid without this switch.
            if (it.closed && fc != -2) {
                o += "INTSTYLE HOLLOW;\n";
                fc = -2;
            }
            o += it.closed ? "POLYGON" : "LINE";
            // Breaks the line before points 0, 6, 12 and so on, to keep long runs readable.
            for (std::size_t i = 0; i < np; ++i) o += (i % 6 == 0 ? "\n " : " ") + pt(it.pts[2 * i], it.pts[2 * i + 1]);
            o += ";\n";
            break;
        }
        case Flat_Item::Fill:
            // Style and colour are written together, because fc stands for both.
            if (it.colour != fc) o += "INTSTYLE SOLID;\nFILLCOLR " + rgbtext(fc = it.colour) + ";\n";
            o += "POLYGON";
            for (std::size_t i = 0; i < np; ++i) o += (i % 6 == 0 ? "\n " : " ") + pt(it.pts[2 * i], it.pts[2 * i + 1]);
            o += ";\n";
            break;
        case Flat_Item::Circle:
            line_attrs();
            if (fc != -2) {
                o += "INTSTYLE HOLLOW;\n";
                fc = -2;
            }
            // Equal radii use the shorter CIRCLE. ELLIPSE takes the centre and the ends of two
            // half axes: centre (100,100) with radii 30 and 20 at height 800 gives (100,700),
            // (130,700) and (100,720).
            if (std::fabs(it.pts[2] - it.pts[3]) < 1e-6) o += "CIRCLE " + pt(it.pts[0], it.pts[1]) + " " + f3(it.pts[2]) + ";\n";
            else
                o += "ELLIPSE " + pt(it.pts[0], it.pts[1]) + " " + pt(it.pts[0] + it.pts[2], it.pts[1]) + " " +
                     pt(it.pts[0], it.pts[1] - it.pts[3]) + ";\n";
            break;
        case Flat_Item::Text: {
            if (it.colour != tc) o += "TEXTCOLR " + rgbtext(tc = it.colour) + ";\n";
            if (it.size != ch) o += "CHARHEIGHT " + f3(ch = it.size) + ";\n";
            if (it.justify != tj) {
                tj = it.justify;
                o += std::string("TEXTALIGN ") + (tj == 1 ? "CTR" : tj == 2 ? "RIGHT" : "LEFT") + " BASE 0.0 0.0;\n";
            }
            std::string s;
            for (char c : ascii(it.text)) {
                if (c == '\'') s.push_back('\'');
                s.push_back(c);
            }
            // FINAL marks the string as complete, with no appended part to follow.
            o += "TEXT " + pt(it.pts[0], it.pts[1]) + " FINAL '" + s + "';\n";
            break;
        }
        case Flat_Item::Image: break; // cell arrays are left out of the clear-text export
        }
    }
    o += "ENDPIC;\nENDMF;\n";
    return o;
}

} // namespace gk::detail
