// The start screen of the empty window and the program's signature.
#include <algorithm>

#include "gk/application.hpp"
#include "gk/graphics.hpp"
#include "math/fixed_text.hpp"
#include "plot/graph2d.hpp"

namespace quintaro::window {

namespace {
// The cut at 30 characters comes before the trim, so what lies past that point is lost even where
// the trim then shortens the rest.
std::string text30(const std::string& t) { return Tessera::trim(t.substr(0, std::min<std::size_t>(t.size(), 30))); }
} // namespace

std::string Signature_Text(const Quintaro_State& s) {
    return text30(s.config.program_name) + " " + text30(s.config.version_text);
}

void Plot_Empty(Quintaro_State& s, int width, int height, int window) {
    // A width or height of zero or less means the window's own client size. Without a real window
    // the sizes stay as given, and the lower bound of 1 below keeps the bitmap from being empty.
    if (window >= 0) {
        if (width <= 0) width = gk::client_width(window);
        if (height <= 0) height = gk::client_height(window);
    }
    // With Into_Target the caller's current drawing target is used and PlotBitmap is left alone.
    // Otherwise the old bitmap is released before its handle is overwritten; 0 means there is none
    // yet.
    if (window != Into_Target) {
        if (s.limits.PlotBitmap != 0) gk::bitmap_destroy(s.limits.PlotBitmap);
        s.limits.PlotBitmap = gk::bitmap_create(std::max(width, 1), std::max(height, 1));
        gk::graphics_select_bitmap(s.limits.PlotBitmap);
    }
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, WinUnitsX, WinUnitsY);
    gk::graphics_clear(s.prefs.main_back_color);
    gk::colour_rgb(s.prefs.main_text_color);
    gk::text_justify(1);
    gk::text_font(101, 1, 0.05, 0.07);
    gk::text(600, 480, text30(s.config.program_name));
    gk::text_font(101, 3, 0.02, 0.04);
    gk::text(600, 400, Tessera::trim(s.config.description[0]));
    gk::text(600, 360, Tessera::trim(s.config.description[1]));
    gk::text_font(101, 1, 0.015, 0.03);
    gk::text(600, 160, text30(s.config.version_text) + "  " + text30(s.config.build_date));
    gk::text_font(101, 0, 0.015, 0.03);
    // Back to 0, so that text drawn later does not inherit this screen's justification.
    gk::text_justify(0);
    if (window >= 0) gk::bitmap_put(s.limits.PlotBitmap, window, 0, 0);
}

void Draw_Signature(const Quintaro_State& s) {
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, WinUnitsX, WinUnitsY);
    gk::colour_name("Blue");
    gk::text_justify(2);
    gk::character_size(0.006, 0.015);
    // The anchor lies at 99% of the width and 2% of the height.
    gk::text(WinUnitsX - 0.01 * WinUnitsX, 0.02 * WinUnitsY, Signature_Text(s));
    gk::text_justify(0);
}

} // namespace quintaro::window
