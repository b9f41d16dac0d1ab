// The 2D drawing calls: target selection, areas and units, colours and styles, and the primitives,
// each appended to the selected target's recording. Windows repaint from their back image, which the
// recording is replayed into when the queue next runs or graphics_flush is called.
#include "graphics_targets.hpp"

#include <QFileInfo>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QBuffer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gk/application.hpp"
#include "gk/events.hpp"
#include "gk_state.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"

namespace gk {

bool write_pcx(const QImage& image, QIODevice& out); // pcx.cpp

namespace detail {

namespace {

std::array<int, 256> default_palette() {
    std::array<int, 256> p{};
    const int basic[16] = {rgb(0, 0, 0),     rgb(255, 0, 0),   rgb(0, 255, 0),     rgb(0, 0, 255),
                           rgb(255, 255, 0), rgb(255, 0, 255), rgb(0, 255, 255),   rgb(255, 255, 255),
                           rgb(128, 128, 128), rgb(128, 0, 0), rgb(0, 128, 0),     rgb(0, 0, 128),
                           rgb(128, 128, 0), rgb(128, 0, 128), rgb(0, 128, 128),   rgb(192, 192, 192)};
    for (int i = 0; i < 16; ++i) p[static_cast<std::size_t>(i)] = basic[i];
    // 16..255: a hue wheel in 240 steps, what colour gradients by number run through.
    for (int i = 16; i < 256; ++i) {
        // The hue stops at 0.83 of the circle, so the end does not run back into red. Colour 16
        // has hue 0, pure red, colour 136 has 120 / 240 * 0.83 = 0.415, a green, and colour 255
        // ends near 0.827, a magenta.
        const QColor c = QColor::fromHsvF(static_cast<float>(i - 16) / 240.0f * 0.83f, 1.0f, 1.0f);
        p[static_cast<std::size_t>(i)] = rgb(c.red(), c.green(), c.blue());
    }
    return p;
}

bool finite(double v) { return std::isfinite(v); }

// Panes count from 1, and a window without a splitter has pane 1 alone. graphics_flush calls this
// again to learn whether a stored target still belongs to a living pane.
QWidget* pane_widget(int window, int pane) {
    auto it = st().windows.find(window);
    if (it == st().windows.end()) return nullptr;
    Window& w = it->second;
    if (w.splitter != nullptr) {
        if (pane < 1 || pane > w.splitter->count()) return nullptr;
        return w.splitter->widget(pane - 1);
    }
    return pane == 1 ? w.canvas : nullptr;
}

void schedule_flush() {
    Graphics_State& g = gs();
    // Any number of drawing calls shares one queued flush, since the flag is cleared only when
    // graphics_flush runs. Without an application there is no event loop to run a timer, so
    // nothing is queued.
    if (g.flush_queued || st().app == nullptr) return;
    g.flush_queued = true;
    QTimer::singleShot(0, []() { graphics_flush(); });
}

// Returns null after recording the error under the caller's name, so the callers simply stop.
Target* need_target(const char* call) {
    Target* t = gs().selected;
    if (t == nullptr) graphics_fail(std::string(call) + ": no graphics target selected");
    return t;
}

// Whole-client units equal to the frame's mapping, for the window's mouse messages.
void window_units_from(int window, const Frame& f) {
    if (st().windows.count(window) == 0) return;
    // Units for each whole client width, carried on past the area's edges. With an area of 0.5 to
    // 1 and units of 0 to 10 this is 20, so the window runs from 0 - 20 * 0.5 = -10 to 0 + 20 *
    // 0.5 = 10. The division is sound because graphics_area refuses an area of no width.
    const double kx = (f.units.x2 - f.units.x1) / (f.area.x2 - f.area.x1);
    const double ky = (f.units.y2 - f.units.y1) / (f.area.y2 - f.area.y1);
    set_user_units(window, f.units.x1 - kx * f.area.x1, f.units.y1 - ky * f.area.y1,
                   f.units.x1 + kx * (1 - f.area.x1), f.units.y1 + ky * (1 - f.area.y1));
}

// Windows and fields are measured at the widget, since the recording holds the size of the last
// paint only. Bitmaps and the hardcopy page have no widget and keep their recorded size.
void target_size(Target& t, int& w, int& h) {
    w = t.rec.width;
    h = t.rec.height;
    if ((t.kind == Target_Kind::Window || t.kind == Target_Kind::Field) && t.widget != nullptr) {
        // At least 1, so that a collapsed widget gives no mapping of zero scale.
        w = std::max(1, t.widget->width());
        h = std::max(1, t.widget->height());
    }
}

void touched(Target& t) {
    t.dirty = true;
    // Bitmaps and the page are not on the screen, so they are painted only when somebody asks for
    // their picture.
    if (t.kind == Target_Kind::Window || t.kind == Target_Kind::Field) schedule_flush();
}

bool inside_units(double x, double y) {
    // Units may run downwards, so the ends are sorted first. The margin is a billionth of the
    // span: with units of 0 to 100, a value of 100.00000005 still counts as inside, which absorbs
    // rounding in computed end points.
    const Box& u = gs().frame.units;
    const double e = 1e-9;
    const double xa = std::min(u.x1, u.x2), xb = std::max(u.x1, u.x2);
    const double ya = std::min(u.y1, u.y2), yb = std::max(u.y1, u.y2);
    const double ex = e * (xb - xa), ey = e * (yb - ya);
    return x >= xa - ex && x <= xb + ex && y >= ya - ey && y <= yb + ey;
}

// Style and frame are stored as indices into the recording's own lists, so later changes of colour
// or units leave earlier commands as they were. The reference returned is good only until the next
// command is added, because the vector may move.
Command& push(Target& t, Op op) {
    Graphics_State& g = gs();
    Command c;
    c.op = op;
    c.style = t.rec.style_index(g.style);
    c.frame = t.rec.frame_index(g.frame);
    t.rec.cmds.push_back(c);
    // A new command is now the last one, so an earlier line_to run can take no more points.
    // line_to sets the mark again after its own push.
    g.open_line = -1;
    touched(t);
    return t.rec.cmds.back();
}

bool check_finite(const char* call, std::initializer_list<double> v) {
    for (double d : v)
        if (!finite(d)) {
            graphics_fail(std::string(call) + ": a coordinate is not finite");
            return false;
        }
    return true;
}

// Appends the points as one command in a single pass (check, bounds and copy); false, with nothing
// recorded, when a point is not finite (quiet: the caller decides what that means).
bool append_points(Target& t, Op op, std::span<const double> x, std::span<const double> y, std::size_t& bad) {
    Recording& r = t.rec;
    const std::size_t base = r.pts.size();
    // Reserving the exact need each time would copy all the points on every call. Taking at least
    // double the old capacity keeps the cost of many short lines in proportion to their number.
    if (r.pts.capacity() < base + 2 * x.size()) r.pts.reserve(std::max(2 * r.pts.capacity(), base + 2 * x.size()));
    r.pts.resize(base + 2 * x.size());
    double* q = r.pts.data() + base;
    // Reads the first point unchecked, so callers must pass at least one point and spans of equal
    // length. Both callers insist on two.
    double xa = x[0], xb = x[0], ya = y[0], yb = y[0];
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double u = x[i], v = y[i];
        if (!finite(u) || !finite(v)) {
            // Takes back the room already added. The command itself is pushed only after the loop,
            // so a bad point leaves no trace in the recording.
            r.pts.resize(base);
            bad = i;
            return false;
        }
        xa = u < xa ? u : xa;
        xb = u > xb ? u : xb;
        ya = v < ya ? v : ya;
        yb = v > yb ? v : yb;
        q[2 * i] = u;
        q[2 * i + 1] = v;
    }
    Command& c = push(t, op);
    // Counts points, while the vector holds numbers: a base of 10 means the command starts at
    // point 5.
    c.first = static_cast<std::uint32_t>(base / 2);
    c.count = static_cast<std::uint32_t>(x.size());
    // Two opposite corners of the bounding box lie within the units only if all the points do, so
    // two tests serve for a line of any length.
    c.inside = inside_units(xa, ya) && inside_units(xb, yb);
    return true;
}

void shape_points(Target& t, Op op, std::span<const double> x, std::span<const double> y, const char* call) {
    if (x.size() != y.size() || x.size() < 2) {
        graphics_fail(std::string(call) + ": " + std::to_string(x.size()) + " x and " + std::to_string(y.size()) +
                      " y values");
        return;
    }
    std::size_t bad = 0;
    // The index comes back counted from 0 and is reported from 1.
    if (!append_points(t, op, x, y, bad))
        graphics_fail(std::string(call) + ": point " + std::to_string(bad + 1) + " is not finite");
}

} // namespace

Graphics_State& gs() {
    // The palette is filled in here because a default-made state lacks these colours.
    // graphics_reset has to repeat the step for the same reason.
    static Graphics_State g = [] {
        Graphics_State s;
        s.palette = default_palette();
        return s;
    }();
    return g;
}

void graphics_fail(const std::string& text) { Err_GK.set(text); }

Recording* selected_recording() { return gs().selected != nullptr ? &gs().selected->rec : nullptr; }

// Device pixels per pixel of a target: a window's or field's screen, the screens' for a bitmap (it is
// put into windows), 1 for the hardcopy page.
static double pixel_ratio(const Target& t) {
    if ((t.kind == Target_Kind::Window || t.kind == Target_Kind::Field) && t.widget != nullptr)
        return std::max(1.0, t.widget->devicePixelRatioF());
    if (t.kind == Target_Kind::Bitmap && qGuiApp != nullptr) return std::max(1.0, qGuiApp->devicePixelRatio());
    return 1.0;
}

// The picture at one image pixel per pixel, as files get it whatever the screen.
static QImage plain_picture(Target& t) {
    const QImage& img = paint_target(t);
    // At ratio 1 the kept image already is the plain picture. Otherwise the recording is replayed
    // from its first command into a fresh image, which gives cleaner lines than shrinking the
    // large one.
    if (img.devicePixelRatio() == 1.0) return img;
    QImage one(t.rec.width, t.rec.height, QImage::Format_RGB32);
    one.fill(Qt::white);
    replay_raster(t.rec, one, 0);
    return one;
}

// Paints only what is new: `painted` counts the commands already in the image. With 10 painted and
// 12 recorded, the replay starts at index 10. The returned reference is the target's own image,
// which the next paint changes.
const QImage& paint_target(Target& t) {
    int w = 0, h = 0;
    target_size(t, w, h);
    // The recording takes on the widget's present size here, so the replay maps areas to what is
    // on the screen now.
    t.rec.width = w;
    t.rec.height = h;
    // The image holds device pixels and replays in pixels: sharp on a scaled screen.
    const double dpr = pixel_ratio(t);
    const int iw = static_cast<int>(std::lround(w * dpr)), ih = static_cast<int>(std::lround(h * dpr));
    // The image is of no further use when its size or scale has changed, when the recording is of
    // another generation, or when it has become shorter than what was painted. Everything is then
    // replayed on white.
    if (t.image.isNull() || t.image.width() != iw || t.image.height() != ih || t.image.devicePixelRatio() != dpr ||
        t.painted_generation != t.rec.generation || t.painted > t.rec.cmds.size()) {
        t.image = QImage(iw, ih, QImage::Format_RGB32);
        t.image.setDevicePixelRatio(dpr);
        t.image.fill(Qt::white);
        t.painted = 0;
        t.painted_generation = t.rec.generation;
    }
    if (t.painted < t.rec.cmds.size()) replay_raster(t.rec, t.image, t.painted);
    t.painted = t.rec.cmds.size();
    t.dirty = false;
    return t.image;
}

Recording& hardcopy_page_begin() {
    Graphics_State& g = gs();
    // The former target is put aside and taken up again by hardcopy_page_end, so drawing calls in
    // between go to the page without the program selecting it.
    g.before_hardcopy = g.selected;
    // A fresh target drops the page before, which had been kept until now.
    g.hardcopy = Target{};
    g.hardcopy.kind = Target_Kind::Hardcopy;
    g.hardcopy_open = true;
    g.selected = &g.hardcopy;
    g.open_line = -1;
    return g.hardcopy.rec;
}

void hardcopy_page_end() {
    Graphics_State& g = gs();
    g.hardcopy_open = false;
    // This is null when there was no selection before or when that bitmap has been destroyed in
    // the meantime, since bitmap_destroy clears it.
    g.selected = g.before_hardcopy;
    g.before_hardcopy = nullptr;
    g.open_line = -1;
}

// A name that does not exist yet passes. A directory, a device or a pipe is refused before
// anything is opened.
bool regular_or_new(std::string_view file, const char* call) {
    const QFileInfo info(to_qt(file));
    if (info.exists() && !info.isFile()) {
        graphics_fail(std::string(call) + ": cannot write \"" + std::string(file) + "\": not a regular file");
        return false;
    }
    return true;
}

} // namespace detail

using namespace detail;

// ---- Targets ---------------------------------------------------------------------------------------

namespace {

// Selects a window pane or picture field; a new widget under an old number starts blank.
void select_canvas(Target& t, Target_Kind kind, int a, int b, QWidget* w) {
    // A window or dialog made anew under an old number has another widget. Comparing the widget
    // and not the number keeps the old recording from showing up in it.
    if (t.widget != w) {
        t = Target{};
        t.kind = kind;
        (kind == Target_Kind::Window ? t.window : t.dialog) = a;
        (kind == Target_Kind::Window ? t.pane : t.field) = b;
        t.widget = w;
    }
    // The selection points into the stored targets, so whoever removes one has to clear this
    // pointer first.
    gs().selected = &t;
    gs().open_line = -1;
}

} // namespace

void graphics_select_window(int window, int pane) {
    QWidget* w = pane_widget(window, pane);
    // Besides existing, the pane must have a back image, because that is where graphics_flush puts
    // the picture. After a refusal the former target stays selected.
    if (w == nullptr || canvas_back(w) == nullptr) {
        graphics_fail("graphics_select_window: window " + std::to_string(window) + " has no drawing pane " +
                      std::to_string(pane));
        return;
    }
    select_canvas(gs().windows[{window, pane}], Target_Kind::Window, window, pane, w);
}

void graphics_select_field(int dialog, int field) {
    auto dit = st().dialogs.find(dialog);
    QWidget* w = nullptr;
    if (dit != st().dialogs.end()) {
        // Only a picture control is accepted, so a button or edit field with that number is
        // refused like a missing one.
        auto fit = dit->second->fields.find(field);
        if (fit != dit->second->fields.end() && fit->second.res.kind == Control_Kind::Picture) w = fit->second.w;
    }
    if (w == nullptr) {
        graphics_fail("graphics_select_field: no picture field " + std::to_string(field) + " in dialog " +
                      std::to_string(dialog));
        return;
    }
    select_canvas(gs().fields[{dialog, field}], Target_Kind::Field, dialog, field, w);
}

int bitmap_create(int width, int height) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        graphics_fail("bitmap_create: size " + std::to_string(width) + " x " + std::to_string(height) + " refused");
        return 0;
    }
    Graphics_State& g = gs();
    // Numbers count up and a destroyed one is not given out again, so a stale number finds no
    // bitmap and cannot reach a newer one. The 0 returned above stands for failure. The new bitmap
    // is not selected, and its image is made only at the first paint.
    const int n = g.next_bitmap++;
    Target& t = g.bitmaps[n];
    t.kind = Target_Kind::Bitmap;
    t.bitmap = n;
    t.rec.width = width;
    t.rec.height = height;
    return n;
}

void bitmap_destroy(int bitmap) {
    Graphics_State& g = gs();
    auto it = g.bitmaps.find(bitmap);
    if (it == g.bitmaps.end()) return; // destroying nothing is allowed (the Parts destroy before create)
    // Both pointers may lead to the entry about to be erased. The second matters when a bitmap was
    // the target before a hardcopy page was begun.
    if (g.selected == &it->second) g.selected = nullptr;
    if (g.before_hardcopy == &it->second) g.before_hardcopy = nullptr;
    g.bitmaps.erase(it);
}

bool bitmap_exists(int bitmap) { return gs().bitmaps.count(bitmap) != 0; }

void bitmap_update(int bitmap) {
    auto it = gs().bitmaps.find(bitmap);
    if (it == gs().bitmaps.end()) {
        graphics_fail("bitmap_update: no bitmap " + std::to_string(bitmap));
        return;
    }
    // Replays the waiting commands now, and a later bitmap_put or bitmap_save then has less to do.
    paint_target(it->second);
}

void graphics_select_bitmap(int bitmap) {
    Graphics_State& g = gs();
    auto it = g.bitmaps.find(bitmap);
    if (it == g.bitmaps.end()) {
        graphics_fail("graphics_select_bitmap: no bitmap " + std::to_string(bitmap));
        return;
    }
    g.selected = &it->second;
    g.open_line = -1;
}

void bitmap_put(int bitmap, int window, int x, int y, int pane) {
    Graphics_State& g = gs();
    auto it = g.bitmaps.find(bitmap);
    if (it == g.bitmaps.end()) {
        graphics_fail("bitmap_put: no bitmap " + std::to_string(bitmap));
        return;
    }
    Target* keep = g.selected;
    // Goes through the normal selection to get its checks and its target entry. The program's own
    // selection is put back at the end.
    graphics_select_window(window, pane);
    // A refused window leaves the selection as it was. An unchanged selection is accepted only if
    // it was already a target of that window.
    if (g.selected == keep && (keep == nullptr || keep->kind != Target_Kind::Window || keep->window != window)) {
        return; // the window was refused
    }
    Target& w = *g.selected;
    Target& b = it->second;
    int ww = 0, wh = 0;
    target_size(w, ww, wh);
    if (x == 0 && y == 0 && ww == b.rec.width && wh == b.rec.height) {
        // The same size: the window takes the bitmap's picture and its recording.
        const std::uint64_t gen = w.rec.generation + 1;
        // The copy brings the bitmap's generation along, so the next one for this window is worked
        // out beforehand and written back after it.
        w.rec = b.rec;
        w.rec.generation = gen;
        w.image = paint_target(b);
        // Marks all the commands as painted, since the image taken over already shows them.
        // Without this and the generation below, the next paint would replay the whole recording.
        w.painted = w.rec.cmds.size();
        w.painted_generation = gen;
        w.dirty = true;
    } else {
        const QImage& img = paint_target(b);
        const Frame keep_frame = g.frame;
        // For this one command the units are window pixels counted from the top, so that x and y
        // can be used as given. push stores the frame of the moment, which is why it is swapped in
        // before and restored after.
        g.frame = Frame{{0, 0, 1, 1}, {0, static_cast<double>(wh), static_cast<double>(ww), 0}};
        Command& c = push(w, Op::Image);
        // The lower left corner comes first and then the upper right. A bitmap of 100 by 50 put at
        // (10, 20) runs from (10, 70) to (110, 20).
        c.a[0] = x;
        c.a[1] = y + b.rec.height;
        c.a[2] = x + b.rec.width;
        c.a[3] = y;
        // Takes the index before the image is added, so it names the entry that the next line
        // appends.
        c.text = static_cast<std::uint32_t>(w.rec.images.size());
        w.rec.images.push_back(img);
        g.frame = keep_frame;
    }
    // Mouse positions in the window are then reported in the units that the bitmap was last drawn
    // with. A bitmap with nothing recorded leaves the window's units alone.
    if (!b.rec.frames.empty()) window_units_from(window, b.rec.frames.back());
    g.selected = keep;
    g.open_line = -1;
    // The window is brought up to date at once, without waiting for the queued flush.
    graphics_flush();
}

Target_Kind selected_target() { return gs().selected != nullptr ? gs().selected->kind : Target_Kind::None; }

int target_width() {
    Target* t = gs().selected;
    // With no target the size is 0, which y_radius takes as a sign to use a size of its own.
    if (t == nullptr) return 0;
    int w = 0, h = 0;
    target_size(*t, w, h);
    return w;
}

int target_height() {
    Target* t = gs().selected;
    if (t == nullptr) return 0;
    int w = 0, h = 0;
    target_size(*t, w, h);
    return h;
}

void graphics_flush() {
    Graphics_State& g = gs();
    // Cleared first, so a draw made after this point can queue the next flush.
    g.flush_queued = false;
    for (auto* m : {&g.windows, &g.fields})
        for (auto& [key, t] : *m) {
            if (!t.dirty) continue;
            // The widget may have gone with its window or dialog since the drawing was made. Such
            // a target is marked as done so that it is not looked at as dirty again, but its entry
            // stays.
            const bool live = t.kind == Target_Kind::Window ? pane_widget(t.window, t.pane) == t.widget
                                                            : st().dialogs.count(t.dialog) != 0;
            if (!live || t.widget == nullptr) {
                t.dirty = false;
                continue;
            }
            const QImage& img = paint_target(t);
            if (t.kind == Target_Kind::Window) {
                // QImage shares its pixels until one side is written to, so this costs no copy by
                // itself.
                if (QImage* back = canvas_back(t.widget)) *back = img;
            } else if (auto* label = dynamic_cast<QLabel*>(t.widget)) {
                label->setPixmap(QPixmap::fromImage(img));
            }
            t.widget->update();
        }
}

// ---- Areas and units -------------------------------------------------------------------------------

void graphics_area(double x1, double y1, double x2, double y2) {
    // Fractions of the target, with NaN refused by the finite tests. Area and units belong to the
    // drawing state and not to a target, so they carry over when another target is selected.
    const bool ok = finite(x1) && finite(y1) && finite(x2) && finite(y2) && x1 >= 0 && y1 >= 0 && x2 <= 1 &&
                    y2 <= 1 && x1 < x2 && y1 < y2;
    if (!ok) {
        graphics_fail("graphics_area: area outside 0-1 or inverted");
        return;
    }
    gs().frame.area = {x1, y1, x2, y2};
    gs().open_line = -1;
}

void graphics_units(double x1, double y1, double x2, double y2) {
    // Either axis may run backwards, but a span of zero would divide by zero in the mapping. The
    // differences are tested as well because -1e308 and 1e308 are finite while their distance
    // overflows.
    const bool ok = finite(x1) && finite(y1) && finite(x2) && finite(y2) && x1 != x2 && y1 != y2 &&
                    finite(x2 - x1) && finite(y2 - y1);
    if (!ok) {
        graphics_fail("graphics_units: zero or non-finite span");
        return;
    }
    Graphics_State& g = gs();
    g.frame.units = {x1, y1, x2, y2};
    g.open_line = -1;
    // The window's mouse units are worked out here from area and units together, and graphics_area
    // does not do it. Set the area first and the units after it.
    if (g.selected != nullptr && g.selected->kind == Target_Kind::Window) window_units_from(g.selected->window, g.frame);
}

Box current_area() { return gs().frame.area; }
Box current_units() { return gs().frame.units; }

std::array<double, 2> pixel_to_units(double px, double py) {
    const Mapper m(gs().frame, target_width(), target_height());
    // Solves the mapping for the unit value: with an offset of 100, a scale of 20 pixels per unit
    // and a pixel at 300, the result is 10.
    return {(px - m.ox) / m.sx, (py - m.oy) / m.sy};
}

std::array<double, 2> units_to_pixel(double x, double y) {
    const Mapper m(gs().frame, target_width(), target_height());
    return {m.px(x), m.py(y)};
}

// ---- Colours and styles ----------------------------------------------------------------------------

void colour_number(int n) {
    if (n < 0 || n > 255) {
        graphics_fail("colour_number: no colour " + std::to_string(n));
        return;
    }
    // The colour itself is copied, not its number. A later palette_define changes neither the
    // current colour nor anything already recorded.
    gs().style.colour = gs().palette[static_cast<std::size_t>(n)];
    gs().open_line = -1;
}

void colour_rgb(int packed) {
    // Keeps the 24 colour bits and drops whatever a caller has in the top byte.
    gs().style.colour = packed & 0xFFFFFF;
    gs().open_line = -1;
}

void colour_name(std::string_view name) {
    static const std::pair<const char*, int> names[] = {
        {"black", rgb(0, 0, 0)},        {"white", rgb(255, 255, 255)},    {"red", rgb(255, 0, 0)},
        {"green", rgb(0, 255, 0)},      {"blue", rgb(0, 0, 255)},         {"cyan", rgb(0, 255, 255)},
        {"magenta", rgb(255, 0, 255)},  {"yellow", rgb(255, 255, 0)},     {"grey", rgb(128, 128, 128)},
        {"gray", rgb(128, 128, 128)},   {"brown", rgb(150, 75, 0)},       {"orange", rgb(255, 165, 0)},
        {"pink", rgb(255, 192, 203)},   {"purple", rgb(128, 0, 128)},     {"light grey", rgb(192, 192, 192)},
        {"dark grey", rgb(64, 64, 64)}, {"navy", rgb(0, 0, 128)},         {"dark green", rgb(0, 128, 0)},
        {"dark red", rgb(128, 0, 0)},   {"dark blue", rgb(0, 0, 139)},    {"olive", rgb(128, 128, 0)},
        {"teal", rgb(0, 128, 128)},
    };
    std::string low;
    // The cast matters because tolower is undefined for negative values, which plain char can
    // hold. Only trailing blanks are dropped, so "Red  " is found and " red" is not.
    for (char ch : name) low.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    while (!low.empty() && low.back() == ' ') low.pop_back();
    for (const auto& [n, c] : names)
        if (low == n) {
            colour_rgb(c);
            return;
        }
    graphics_fail("colour_name: no colour \"" + std::string(name) + "\"");
}

void palette_define(int n, int packed) {
    if (n < 0 || n > 255) {
        graphics_fail("palette_define: no colour " + std::to_string(n));
        return;
    }
    // Takes effect at the next colour_number call with this number.
    gs().palette[static_cast<std::size_t>(n)] = packed & 0xFFFFFF;
}

int palette_colour(int n) { return n >= 0 && n <= 255 ? gs().palette[static_cast<std::size_t>(n)] : 0; }
int current_colour() { return gs().style.colour; }

void graphics_clear(int packed) {
    Target* t = need_target("graphics_clear");
    if (t == nullptr) return;
    // Drops what was recorded before, so a program that clears at the start of each frame does not
    // pile up commands. The clear is then the first entry of the new recording.
    t->rec.clear();
    Command& c = push(*t, Op::Clear);
    // The colour travels in a double, which holds 24 bits exactly, and the listing casts it back.
    c.a[0] = packed & 0xFFFFFF;
}

void area_clear(int packed) {
    Target* t = need_target("area_clear");
    if (t == nullptr) return;
    // Unlike graphics_clear this keeps the earlier commands, since they may show outside the area.
    Command& c = push(*t, Op::Area_Clear);
    c.a[0] = packed & 0xFFFFFF;
}

void fill_style(int code) {
    if (code < 0 || code > 4) {
        graphics_fail("fill_style: no fill code " + std::to_string(code));
        // A bad code is reported and replaced by the outline, so shapes drawn afterwards still
        // appear. line_type, text_justify, marker and arrow likewise fall back to a default.
        code = Fill_Outline;
    }
    gs().style.fill = code;
    gs().open_line = -1;
}

void line_type(int code) {
    if (code < 0 || code > 5) {
        graphics_fail("line_type: no line type " + std::to_string(code));
        code = 0;
    }
    gs().style.line_type = code;
    gs().open_line = -1;
}

void line_width(int pixels) {
    // Out-of-range widths are corrected without an error: 0 becomes 1 and 500 becomes 100.
    gs().style.width = std::clamp(pixels, 1, 100);
    gs().open_line = -1;
}

void xor_mode(bool on) {
    gs().style.xor_mode = on;
    gs().open_line = -1;
}

// ---- Primitives ------------------------------------------------------------------------------------

void move_to(double x, double y) {
    if (!check_finite("move_to", {x, y})) return;
    gs().pen_x = x;
    gs().pen_y = y;
    // Records nothing. It only moves the pen and ends the open run, so the next line_to starts a
    // polyline of its own.
    gs().open_line = -1;
}

void line_to(double x, double y) {
    Target* t = need_target("line_to");
    if (t == nullptr || !check_finite("line_to", {x, y})) return;
    Graphics_State& g = gs();
    // The same pen and frame as the open run: one more point of its polyline.
    if (g.open_line >= 0 && static_cast<std::size_t>(g.open_line) + 1 == t->rec.cmds.size() && !g.style.xor_mode) {
        // The run is known to be the last command, so its points are the last in the vector, and
        // adding one more keeps them together.
        Command& c = t->rec.cmds.back();
        t->rec.pts.push_back(x);
        t->rec.pts.push_back(y);
        ++c.count;
        c.inside = c.inside && inside_units(x, y);
        // A flush may already have drawn the shorter run, so painting steps back to replay the
        // whole line: with the run at index 7 and 8 commands painted, it goes back to 7. Drawing
        // it over itself is harmless except in xor mode, where it would wipe the line out, and xor
        // lines are therefore not joined.
        if (t->painted > static_cast<std::size_t>(g.open_line)) t->painted = static_cast<std::size_t>(g.open_line);
        touched(*t);
    } else {
        const double xs[2] = {g.pen_x, x}, ys[2] = {g.pen_y, y};
        shape_points(*t, Op::Polyline, xs, ys, "line_to");
        // Set after the call, because push has just ended the open run. The two points cannot be
        // refused, as the pen only ever takes checked values.
        g.open_line = static_cast<long>(t->rec.cmds.size()) - 1;
    }
    g.pen_x = x;
    g.pen_y = y;
}

void line(double x1, double y1, double x2, double y2) {
    Target* t = need_target("line");
    if (t == nullptr) return;
    // Takes both ends as given and leaves the pen of move_to and line_to where it is.
    const double xs[2] = {x1, x2}, ys[2] = {y1, y2};
    shape_points(*t, Op::Polyline, xs, ys, "line");
}

void polyline(std::span<const double> x, std::span<const double> y) {
    Target* t = need_target("polyline");
    if (t != nullptr) shape_points(*t, Op::Polyline, x, y, "polyline");
}

bool detail::polyline_if_finite(std::span<const double> x, std::span<const double> y) {
    Target* t = gs().selected;
    // Reports nothing in Err_GK, also when no target is selected. The false tells the caller that
    // nothing was recorded and that the points need other handling.
    if (t == nullptr || x.size() != y.size() || x.size() < 2) return false;
    std::size_t bad = 0;
    return append_points(*t, Op::Polyline, x, y, bad);
}

void polygon(std::span<const double> x, std::span<const double> y) {
    Target* t = need_target("polygon");
    if (t != nullptr) shape_points(*t, Op::Polygon, x, y, "polygon");
}

namespace {

// Puts the values into the command's slots in the order given, up to the six that arc uses. Null
// means the error is already set. The pointer must be used before another command is added.
Command* simple(const char* call, Op op, std::initializer_list<double> v) {
    Target* t = need_target(call);
    if (t == nullptr || !check_finite(call, v)) return nullptr;
    Command& c = push(*t, op);
    int i = 0;
    for (double d : v) c.a[i++] = d;
    return &c;
}

} // namespace

void rectangle(double x1, double y1, double x2, double y2) {
    if (Command* c = simple("rectangle", Op::Rectangle, {x1, y1, x2, y2}))
        c->inside = inside_units(x1, y1) && inside_units(x2, y2);
}

void circle(double x, double y, double r) { ellipse(x, y, r, 1.0); }

namespace {

// The y radius in y units of an x radius, so that ratio 1 gives a round circle on the target.
double y_radius(double r, double ratio) {
    const Graphics_State& g = gs();
    // Without a target a made-up size stands in, so the division has a scale to work with. The
    // command itself is refused right afterwards by the check in `simple`.
    const Mapper m(g.frame, target_width() > 0 ? target_width() : 1200, target_height() > 0 ? target_height() : 800);
    // Takes the radius to pixels and back by the other axis: 2 units at 100 pixels per x unit are
    // 200 pixels, which at 50 pixels per y unit makes 4. The sign is dropped because the y scale
    // may be negative.
    return std::fabs(r * ratio * m.sx / m.sy);
}

} // namespace

void ellipse(double x, double y, double r, double ratio) {
    // Checked here as well as in `simple`, because the radius is worked out from these values
    // before that call is made.
    if (!check_finite("ellipse", {x, y, r, ratio})) return;
    if (Command* c = simple("ellipse", Op::Ellipse, {x, y, std::fabs(r), y_radius(r, ratio)}))
        c->inside = inside_units(x - r, y) && inside_units(x + r, y);
}

void arc(double x, double y, double r, double start_deg, double sweep_deg) {
    if (!check_finite("arc", {x, y, r, start_deg, sweep_deg})) return;
    // The y radius is stored beside the x radius so that an arc is round on the target, as a
    // circle is. The angles go in as given, in degrees.
    if (Command* c = simple("arc", Op::Arc, {x, y, std::fabs(r), y_radius(r, 1.0), start_deg, sweep_deg}))
        c->inside = false;
}

int detail::marker_code_of(int code) {
    // The Parts' symbols 221..227: circle, filled square, filled triangle, filled diamond, square,
    // triangle, diamond.
    static const int symbols[] = {4, 10, 11, 12, 6, 7, 8};
    // Code 221 becomes 4 and 225 becomes 6. Other codes pass unchanged, and marker then tests them
    // against its range.
    return code >= 221 && code <= 227 ? symbols[code - 221] : code;
}

void marker(double x, double y, int code) {
    // Translated before the range test, which would otherwise refuse the codes from 221 on.
    code = marker_code_of(code);
    if (code < 1 || code > 12) {
        graphics_fail("marker: no marker code " + std::to_string(code));
        code = 4;
    }
    if (Command* c = simple("marker", Op::Marker, {x, y})) {
        c->code = code;
        c->inside = inside_units(x, y);
    }
}

void arrow(double x1, double y1, double x2, double y2, int type, double head) {
    if (type < 0 || type > 1) {
        graphics_fail("arrow: no arrow type " + std::to_string(type));
        type = 0;
    }
    // The size of the head is limited to 0.5 without an error, so 0.8 is recorded as 0.5.
    if (Command* c = simple("arrow", Op::Arrow, {x1, y1, x2, y2, std::clamp(head, 0.0, 0.5)})) {
        c->code = type;
        c->inside = false;
    }
}

// ---- Text -------------------------------------------------------------------------------------------

void text_font(int family, int style, double width, double height) {
    Graphics_State& g = gs();
    if (family < 101 || family > 103) {
        graphics_fail("text_font: no font family " + std::to_string(family));
        family = 101;
    }
    if (style < 0 || style > 3) {
        graphics_fail("text_font: no font style " + std::to_string(style));
        style = 0;
    }
    g.style.font = family;
    g.style.font_style = style;
    // Family and style are already set by now, so a size that is refused here still leaves the new
    // font in force with the old character size.
    character_size(width, height);
}

void character_size(double width, double height) {
    // Sizes are shares of the drawing area, hence the upper bound of 1. A refused pair changes
    // neither value.
    if (!finite(width) || !finite(height) || width <= 0 || height <= 0 || width > 1 || height > 1) {
        graphics_fail("character_size: size outside 0-1");
        return;
    }
    gs().style.char_w = width;
    gs().style.char_h = height;
    gs().open_line = -1;
}

void text_justify(int code) {
    if (code < 0 || code > 2) {
        graphics_fail("text_justify: no justification " + std::to_string(code));
        code = 0;
    }
    gs().style.justify = code;
    gs().open_line = -1;
}

void text(double x, double y, std::string_view s) {
    if (Command* c = simple("text", Op::Text, {x, y})) {
        Recording& r = gs().selected->rec;
        // The index is taken before the text is appended. The recording keeps its own copy, so the
        // caller's string need not outlive the call.
        c->text = static_cast<std::uint32_t>(r.texts.size());
        c->inside = false;
        r.texts.emplace_back(s);
    }
}

double text_width(std::string_view s) {
    // Returns 0 without an error when no target is selected, unlike the drawing calls.
    Target* t = gs().selected;
    if (t == nullptr || s.empty()) return 0;
    int w = 0, h = 0;
    target_size(*t, w, h);
    if (w <= 0 || h <= 0) return 0;
    const Style& st = gs().style;
    const Box& a = gs().frame.area;
    // The font the replay builds for this text: the character height times the area's pixel height.
    const QFontMetricsF m(font_of(st, st.char_h * (a.y2 - a.y1) * h));
    // The result is a share of the target's full width, not of the area and not in units: a text
    // 120 pixels wide on a target of 1200 gives 0.1.
    return m.horizontalAdvance(QString::fromUtf8(s.data(), static_cast<int>(s.size()))) / w;
}

// ---- Images -----------------------------------------------------------------------------------------

namespace {

std::string extension_of(std::string_view file) {
    const auto dot = file.find_last_of('.');
    const auto slash = file.find_last_of('/');
    // A dot before the last slash belongs to a directory, so "run.2/plot" has no extension, while
    // "run.2/plot.PNG" gives "png".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string e;
    for (char ch : file.substr(dot + 1)) e.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    return e;
}

bool save_qimage(const QImage& img, std::string_view file, const char* call) {
    if (!regular_or_new(file, call)) return false;
    const std::string e = extension_of(file);
    // The extension alone decides the format. The test below turns an unknown one into an error
    // before any encoding is done.
    const char* fmt = e == "bmp" ? "BMP" : e == "png" ? "PNG" : (e == "jpg" || e == "jpeg") ? "JPG" : e == "pcx" ? "PCX" : nullptr;
    if (file.empty() || fmt == nullptr) {
        graphics_fail(std::string(call) + ": cannot save \"" + std::string(file) + "\": unknown image extension");
        return false;
    }
    // The image made in memory, then written whole through the output layer.
    QByteArray bytes;
    // An image that cannot be encoded fails while it is still in memory, so a file already there
    // under that name is not touched.
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    // The last value is the quality: 90 for JPEG, and -1, Qt's default, for PNG.
    if (!(e == "pcx" ? write_pcx(img, out) : img.save(&out, fmt, e == "png" ? -1 : 90))) {
        graphics_fail(std::string(call) + ": cannot write \"" + std::string(file) + "\": the image could not be encoded");
        return false;
    }
    out.close();
    if (std::string why;
        !Tessera::write_whole_file(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), why, false)) {
        graphics_fail(std::string(call) + ": cannot write \"" + std::string(file) + "\": " + why);
        return false;
    }
    return true;
}

} // namespace

bool detail::save_image_file(const QImage& img, std::string_view file, const char* call) {
    return save_qimage(img, file, call);
}

bool save_image(std::string_view file) {
    Target* t = need_target("save_image");
    if (t == nullptr) return false;
    // The file gets one pixel for each pixel of the target, so saving on a scaled screen gives the
    // same size as at scale 1.
    return save_qimage(plain_picture(*t), file, "save_image");
}

bool bitmap_save(int bitmap, std::string_view file) {
    auto it = gs().bitmaps.find(bitmap);
    if (it == gs().bitmaps.end()) {
        graphics_fail("bitmap_save: no bitmap " + std::to_string(bitmap));
        return false;
    }
    return save_qimage(plain_picture(it->second), file, "bitmap_save");
}

bool load_image(std::string_view file) {
    Target* t = need_target("load_image");
    if (t == nullptr) return false;
    const std::string e = extension_of(file);
    QImage img;
    // The image readers' own complaints about a corrupt file stay out of the program's output.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // The bytes through the checked open: a named pipe in the file's place would wait for a writer.
    std::string bytes, why;
    // Files with another extension are not opened at all. For those `why` stays empty, and the
    // general message below is used.
    const bool read = (e == "png" || e == "bmp") && Tessera::read_input_file(file, bytes, why) &&
                      img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
                                       e == "png" ? "PNG" : "BMP");
    // The handler applies to the whole process, so it has to be put back before any return.
    // Otherwise Qt's messages would stay silent from here on.
    qInstallMessageHandler(previous);
    if (!read || img.isNull()) {
        // the error text is short: a reason that names the file stands alone
        graphics_fail(!why.empty() && Tessera::file_kind(file) != Tessera::File_Kind::Missing
                          ? "load_image: " + why
                          : "load_image: cannot read the image \"" + std::string(file) + "\"");
        return false;
    }
    // The picture is stretched over the current units and so fills the drawing area, whatever its
    // own proportions are.
    const Box& u = gs().frame.units;
    Command& c = push(*t, Op::Image);
    c.a[0] = u.x1;
    c.a[1] = u.y1;
    c.a[2] = u.x2;
    c.a[3] = u.y2;
    c.text = static_cast<std::uint32_t>(t->rec.images.size());
    // Converting to RGB32 drops the alpha channel, so the recorded picture is opaque.
    t->rec.images.push_back(img.convertToFormat(QImage::Format_RGB32));
    return true;
}

bool draw_image(std::span<const std::uint32_t> argb, int w, int h, double x1, double y1, double x2, double y2) {
    Target* t = need_target("draw_image");
    if (t == nullptr || !check_finite("draw_image", {x1, y1, x2, y2})) return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384 ||
        argb.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        graphics_fail("draw_image: " + std::to_string(argb.size()) + " pixels for " + std::to_string(w) + " x " +
                      std::to_string(h));
        return false;
    }
    QImage img(w, h, QImage::Format_ARGB32);
    // Copied line by line because the image looks after the start of its own rows. The first w
    // words become the top row.
    for (int y = 0; y < h; ++y)
        std::memcpy(img.scanLine(y), argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w),
                    static_cast<std::size_t>(w) * 4);
    Command& c = push(*t, Op::Image);
    // The two corners are in the current units, so the picture is scaled to that box.
    c.a[0] = x1;
    c.a[1] = y1;
    c.a[2] = x2;
    c.a[3] = y2;
    c.inside = false;
    c.text = static_cast<std::uint32_t>(t->rec.images.size());
    t->rec.images.push_back(std::move(img));
    return true;
}

// ---- The recording ----------------------------------------------------------------------------------

namespace {

std::string num(double v) {
    // Turns rounding dust such as 1e-17, and negative zero, into a plain 0, so listings made on
    // different machines compare equal.
    if (std::fabs(v) < 1e-12) v = 0;
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
}

} // namespace

std::vector<std::string> recording_listing(int max_points) {
    std::vector<std::string> out;
    const Recording* r = selected_recording();
    if (r == nullptr) return out;
    // An area or style line is written only where it changes, so the commands after it belong to
    // the last one shown. The -1 makes the first command print both.
    long last_frame = -1, last_style = -1;
    // Indexed by the value of Op, so the order has to follow the enum. A new operation needs its
    // name at the same place here and a case in the switch below.
    static const char* names[] = {"clear", "area_clear", "polyline", "polygon", "rectangle", "ellipse",
                                  "arc", "marker", "arrow", "text", "image"};
    for (const Command& c : r->cmds) {
        if (static_cast<long>(c.frame) != last_frame) {
            const Frame& f = r->frames[c.frame];
            // Two entries of the list may hold equal values under different numbers, so the
            // contents are compared too and no repeated line is printed.
            if (last_frame < 0 || !(r->frames[static_cast<std::size_t>(last_frame)] == f))
                out.push_back("area " + num(f.area.x1) + " " + num(f.area.y1) + " " + num(f.area.x2) + " " +
                              num(f.area.y2) + " units " + num(f.units.x1) + " " + num(f.units.y1) + " " +
                              num(f.units.x2) + " " + num(f.units.y2));
            last_frame = c.frame;
        }
        if (static_cast<long>(c.style) != last_style) {
            const Style& s = r->styles[c.style];
            if (last_style < 0 || !(r->styles[static_cast<std::size_t>(last_style)] == s)) {
                // snprintf stops at the end of this buffer, so a long style line would be cut
                // short and not run over.
                char b[200];
                std::snprintf(b, sizeof b, "style colour %d,%d,%d fill %d type %d width %d xor %d font %d/%d %s %s just %d",
                              red_of(s.colour), green_of(s.colour), blue_of(s.colour), s.fill, s.line_type, s.width,
                              s.xor_mode ? 1 : 0, s.font, s.font_style, num(s.char_w).c_str(), num(s.char_h).c_str(),
                              s.justify);
                out.emplace_back(b);
            }
            last_style = c.style;
        }
        std::string l = names[static_cast<int>(c.op)];
        switch (c.op) {
        case Op::Clear:
        case Op::Area_Clear: {
            const int col = static_cast<int>(c.a[0]);
            l += " " + std::to_string(red_of(col)) + "," + std::to_string(green_of(col)) + "," +
                 std::to_string(blue_of(col));
            break;
        }
        case Op::Polyline:
        case Op::Polygon:
            // The full count comes first, so it can be read even when the points are cut off: with
            // max_points at 3, a line of 10 points prints "10:", three points and " ...".
            l += " " + std::to_string(c.count) + ":";
            for (std::uint32_t i = 0; i < c.count; ++i) {
                if (static_cast<int>(i) >= max_points) {
                    l += " ...";
                    break;
                }
                // Points are numbered in pairs, so a command that starts at point 5 begins at
                // entry 10 of the vector.
                l += " (" + num(r->pts[2 * (c.first + i)]) + "," + num(r->pts[2 * (c.first + i) + 1]) + ")";
            }
            break;
        case Op::Rectangle:
        case Op::Image:
            l += " (" + num(c.a[0]) + "," + num(c.a[1]) + ") (" + num(c.a[2]) + "," + num(c.a[3]) + ")";
            break;
        case Op::Ellipse:
            l += " (" + num(c.a[0]) + "," + num(c.a[1]) + ") " + num(c.a[2]) + " " + num(c.a[3]);
            break;
        case Op::Arc:
            l += " (" + num(c.a[0]) + "," + num(c.a[1]) + ") " + num(c.a[2]) + " " + num(c.a[3]) + " from " +
                 num(c.a[4]) + " by " + num(c.a[5]);
            break;
        case Op::Marker:
            l += " " + std::to_string(c.code) + " (" + num(c.a[0]) + "," + num(c.a[1]) + ")";
            break;
        case Op::Arrow:
            l += " " + std::to_string(c.code) + " (" + num(c.a[0]) + "," + num(c.a[1]) + ") (" + num(c.a[2]) + "," +
                 num(c.a[3]) + ") " + num(c.a[4]);
            break;
        case Op::Text:
            l += " (" + num(c.a[0]) + "," + num(c.a[1]) + ") \"" + r->texts[c.text] + "\"";
            break;
        }
        out.push_back(l);
    }
    return out;
}

std::size_t recording_size() {
    const Recording* r = selected_recording();
    return r != nullptr ? r->cmds.size() : 0;
}

void graphics_reset() {
    Graphics_State& g = gs();
    // Forgets the targets, bitmaps, selection and style in one go, and bitmap numbers start over.
    // A flush still queued from before then finds nothing to paint.
    g = Graphics_State{};
    g.palette = default_palette();
}

void graphics_error_clear() { Err_GK.reset(); }
// Err_GK is shared with the OpenGL calls, which set their refusals in it too, so an error seen
// here may come from either side.
bool graphics_error() { return Err_GK.Err_Flag; }
std::string graphics_error_text() { return Err_GK.message(); }

} // namespace gk
