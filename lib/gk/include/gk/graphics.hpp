// The 2D graphics of the GUI layer: drawing targets (windows, panes, picture fields, off-screen
// bitmaps, the open hardcopy), areas and user units, colours and styles, primitives, text and images.
// Every call appends a device-independent command to the selected target's recording; screens, bitmaps
// and every export replay that one recording, so all of them show the same picture.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gk {

// ---- Colours ---------------------------------------------------------------------------------------
// Packed RGB: R + 256 G + 65536 B.
constexpr int rgb(int r, int g, int b) { return (r & 255) + 256 * (g & 255) + 65536 * (b & 255); }
constexpr int red_of(int packed) { return packed & 255; }
constexpr int green_of(int packed) { return (packed >> 8) & 255; }
constexpr int blue_of(int packed) { return (packed >> 16) & 255; }

// ---- Targets ---------------------------------------------------------------------------------------
enum class Target_Kind { None, Window, Field, Bitmap, Hardcopy };

// Selects window w (pane 1..n of a split window) as the target; its back image is what expose repaints.
void graphics_select_window(int window, int pane = 1);
// A picture field of a loaded dialog as a canvas.
void graphics_select_field(int dialog, int field);
// Off-screen bitmaps: a handle (1, 2, ...) or 0 when the size is refused (zero, or above 16384 a side).
int bitmap_create(int width, int height);
void bitmap_destroy(int bitmap);
bool bitmap_exists(int bitmap);
// Replays what a bitmap's recording holds into its image now (saves and puts do it themselves).
void bitmap_update(int bitmap);
void graphics_select_bitmap(int bitmap);
// Copies a bitmap into window w (its back image and its recording) at pixel (x, y), in one step.
void bitmap_put(int bitmap, int window, int x = 0, int y = 0, int pane = 1);
Target_Kind selected_target();
// The selected target's size in pixels (the hardcopy page counts as 1200 x 800).
int target_width();
int target_height();
// Repaints the windows whose recordings grew since their last repaint (a program drawing between
// computation cycles calls it, or the message wait does it).
void graphics_flush();

// ---- Areas and units -------------------------------------------------------------------------------
struct Box {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    bool operator==(const Box&) const = default;
};
// IGrArea: the graphics area as fractions of the target (left, bottom, right, top); an area outside
// 0-1, inverted or empty is refused (error state) and the old one stays.
void graphics_area(double x1, double y1, double x2, double y2);
// IGrUnits: user units over the area ((x1, y1) bottom left); a zero or non-finite span is refused.
void graphics_units(double x1, double y1, double x2, double y2);
Box current_area();
Box current_units();
// Pixel position of the selected target (y down from the top) to user units and back.
std::array<double, 2> pixel_to_units(double px, double py);
std::array<double, 2> units_to_pixel(double x, double y);

// Colour by palette number 0..255 (a program may redefine any, 0 included), by packed RGB, by name
// ("Black", "White", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow", "Grey", "Brown", "Orange",
// "Pink", "Purple", "Light Grey", "Dark Grey", "Navy"...; unknown names keep the colour and set the
// error state).
void colour_number(int n);
void colour_rgb(int packed);
void colour_name(std::string_view name);
void palette_define(int n, int packed);
int palette_colour(int n);
int current_colour();
// Clears the whole target to a packed colour (and starts its recording afresh).
void graphics_clear(int packed);
// Clears only the current area.
void area_clear(int packed);

// Fill styles: 0 outline, 1 hatched, 2 cross-hatched, 3 sparse dots, 4 solid (the Parts' "solid").
enum Fill_Code : int { Fill_Outline = 0, Fill_Hatched = 1, Fill_Cross_Hatched = 2, Fill_Dots = 3, Fill_Solid = 4 };
void fill_style(int code);
// Line types: 0 solid, 1 dotted, 2 dashed, 3 dash-dot, 4 long dash, 5 dash-dot-dot.
void line_type(int code);
// Line thickness in pixels (1 and up).
void line_width(int pixels);
// Exclusive-or drawing (rubber bands, pointer markers): drawing the same thing twice restores it.
void xor_mode(bool on);

// ---- Primitives (user units of the current area) ----------------------------------------------------
void move_to(double x, double y);
void line_to(double x, double y); // runs of line_to join into one polyline
void line(double x1, double y1, double x2, double y2);
void polyline(std::span<const double> x, std::span<const double> y);
void polygon(std::span<const double> x, std::span<const double> y); // filled by the fill style
void rectangle(double x1, double y1, double x2, double y2);         // filled by the fill style
void circle(double x, double y, double r);                          // r in x units
void ellipse(double x, double y, double r, double ratio);           // y radius = ratio r
void arc(double x, double y, double r, double start_deg, double sweep_deg);
// Markers by code: 1 dot, 2 plus, 3 asterisk, 4 circle, 5 cross, 6 square, 7 triangle, 8 diamond,
// 9 filled circle, 10 filled square, 11 filled triangle, 12 filled diamond (others: 4 and error
// state). The Parts' symbols 221..227 map onto 4, 10, 11, 12, 6, 7, 8. Sized by the character height.
void marker(double x, double y, int code);
// Arrows: type 0 open head, 1 filled head; head size as a fraction of the area width; head at the end.
void arrow(double x1, double y1, double x2, double y2, int type = 0, double head = 0.02);

// ---- Text -------------------------------------------------------------------------------------------
// Font families 101 (sans), 102 (serif), 103 (monospaced); style 0 normal, 1 bold, 2 italic, 3 both.
// Width and height are fractions of the area (the character cell).
void text_font(int family, int style = 0, double width = 0.01, double height = 0.02);
void character_size(double width, double height);
// Justification: 0 left, 1 centre, 2 right.
void text_justify(int code);
void text(double x, double y, std::string_view s);
// Width of s in the current font as a fraction of the selected target's width, measured at its size
// now (0 without a target): what a caller needs to place texts side by side or fit one to a width.
double text_width(std::string_view s);

// ---- Images -----------------------------------------------------------------------------------------
// Saves the selected target (or a bitmap) by the name's extension: bmp, pcx, png, jpg, jpeg; false
// with the error state for an unknown extension or a failed write.
bool save_image(std::string_view file);
bool bitmap_save(int bitmap, std::string_view file);
// Loads a png or bmp file into the selected target, stretched to the area; a missing or corrupt file
// leaves the target as it was (a field blank) and sets the error state.
bool load_image(std::string_view file);
// Records a picture of w x h pixels (0xAARRGGBB, rows top to bottom) stretched over the rectangle
// (x1, y1)-(x2, y2) of user units: how a rendered 3D view goes into any target, the hardcopy included.
// False (error state) for a size that does not match the pixels or is refused as a bitmap's would be.
bool draw_image(std::span<const std::uint32_t> argb, int w, int h, double x1, double y1, double x2, double y2);

// ---- The recording ----------------------------------------------------------------------------------
// One line per command of the selected target's recording, in user units and fixed formatting: what the
// tests compare. Polylines list at most max_points points each (then "...").
std::vector<std::string> recording_listing(int max_points = 8);
std::size_t recording_size();

// The layer's graphics error state is gk::Err_GK (gk/application.hpp); this clears it and tells it.
// Drops every target and restores the default palette, pen, area and units (a fresh program).
void graphics_reset();
void graphics_error_clear();
bool graphics_error();
std::string graphics_error_text();

} // namespace gk
