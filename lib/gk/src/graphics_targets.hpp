// The graphics layer's private state: the targets (each a recording and the image it was last replayed
// into), the selected one, and the pen, area and units the drawing calls record with.
#pragma once

#include <array>
#include <map>
#include <span>
#include <utility>

#include "recording.hpp"

class QWidget;

namespace gk::detail {

struct Target {
    Target_Kind kind = Target_Kind::None;
    int window = 0, pane = 1, dialog = 0, field = 0, bitmap = 0;
    QWidget* widget = nullptr; // window canvas or picture field
    Recording rec;
    QImage image;
    std::size_t painted = 0;
    std::uint64_t painted_generation = ~std::uint64_t{0};
    bool dirty = false;
};

struct Graphics_State {
    std::map<std::pair<int, int>, Target> windows; // (window, pane)
    std::map<std::pair<int, int>, Target> fields;  // (dialog, field)
    std::map<int, Target> bitmaps;
    int next_bitmap = 1;
    Target hardcopy;
    bool hardcopy_open = false;
    Target* selected = nullptr;
    Target* before_hardcopy = nullptr;
    Frame frame;
    Style style;
    std::array<int, 256> palette{};
    double pen_x = 0, pen_y = 0;
    long open_line = -1; // index of the polyline line_to extends, -1 none
    bool flush_queued = false;
};

Graphics_State& gs();
// Sets the graphics error state (no other output: the caller tests it).
void graphics_fail(const std::string& text);
// Brings t.image up to date with t.rec (sized w x h); returns it.
const QImage& paint_target(Target& t);
// Writes an image by the name's extension (bmp, pcx, png, jpg, jpeg), atomically; false with the error
// state naming the call, the file and the reason.
bool save_image_file(const QImage& img, std::string_view file, const char* call);
// False (error state) when the name exists and is no regular file: a save never replaces a folder or
// a device by its new file.
bool regular_or_new(std::string_view file, const char* call);
// One polyline when every point is finite; false and nothing recorded otherwise (no error state).
bool polyline_if_finite(std::span<const double> x, std::span<const double> y);
// The layer's marker code for a code of the Parts (221..227) or of our own (1..12, passed through).
int marker_code_of(int code);
// The hardcopy target: begin makes it current with an empty recording; end gives the selection back.
Recording& hardcopy_page_begin();
void hardcopy_page_end();

} // namespace gk::detail
