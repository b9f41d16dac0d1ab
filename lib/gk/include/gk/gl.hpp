// OpenGL in the layer: a fixed-pipeline (compatibility profile) context selected into a dialog field, a
// child window or an off-screen bitmap; frames drawn from the program's own loop and shown at swap; texts
// in 3D; the model store drawn in its six render methods. Programs include <GL/gl.h> and <GL/glu.h>
// themselves. Without a usable context every call here is inert and says so through Err_GK.
#pragma once

#include <string>
#include <string_view>

#include "gk/model3d.hpp"
#include "gk/testing.hpp"

struct GLUquadric; // GLU's own type, declared as GLU declares it

namespace gk::gl {

// The context probe: true when a compatibility-profile context can be made on the current platform
// (never on the offscreen platform). Probed once, before any GL surface exists.
bool available();
// The context's GL_VERSION text ("4.5 (Compatibility Profile) Mesa ..."), empty without one.
std::string version();

// WglSelect. Into field `field` of the current dialog (mode 3), into the client area of window
// `window` (mode 1), into an off-screen bitmap of the given size (mode 2, at most 16384 a side).
// The context is then current with the target's frame bound: GL calls draw into the back frame.
// False (Err_GK set) when refused; a field or window then shows a plain placeholder.
bool select_field(int field, bool double_buffered = true);
bool select_window(int window, bool double_buffered = true);
bool select_bitmap(int width, int height);
// Mode 2 with a bitmap of the 2D graphics (gk::bitmap_create): GL draws at the bitmap's size, and swap
// or release puts the frame into the bitmap, which also becomes the graphics target; gk::bitmap_save
// then writes it by extension (bmp, pcx, jpg, jpeg, png).
bool select_bitmap(int bitmap);
// Mode 0: nothing selected; the context and its display lists live on for the next selection.
void release();
// Which target is selected: 0 none, 1 window, 2 bitmap, 3 dialog field.
int selected();
// The selected target's width and height in pixels of its frame (0 when none): on a screen scaled by
// two a field or window has twice as many as the widget; the mouse messages of a field are in the same
// pixels, so a viewport and a mouse mapping taken from these need no scaling.
int width();
int height();
// Device pixels per pixel of the selected target: the screen's for a field or window, 1 for a bitmap
// or without a target. Line widths and point sizes meant in pixels are multiplied by it.
double pixel_ratio();

// Makes the context current with the selected target bound again (after other GL work of the program);
// false when nothing can be drawn. Selecting already does this.
bool begin_frame();
// Ends the frame: a field or window shows it from now on (expose repaints it without the program); a
// bitmap keeps it as its image. The next frame starts at once in the same target.
void swap();
// The frame guard: a target is selected and its context current.
bool frame_ready();

// Display lists and quadrics through the frame guard: 0 or nullptr (Err_GK set) without a frame.
unsigned new_list();
// A GLU quadric owned by the layer for the whole run.
GLUquadric* new_quadric();

// The last finished frame of the selected screen target, or the bitmap's current content; empty when
// nothing is selected.
testing::Image frame_image();

// Text in 3D: the font by code and capital height (in model units), and a short text drawn at the
// current position in the plane z = 0 of the current model transformation, reading along +x, in the
// current colour, unlit. The viewer uses code 102 and size 0.1.
void text_font(int code, double size);
void text_3d(std::string_view text);
double text_width(std::string_view text);

// Render methods of the model store.
enum Render_Method : int {
    Wireframe = 0,
    Hidden_Lines = 1,
    Solid_Unlit = 2,
    Flat = 3,
    Gouraud = 4,
    Phong = 5,
};
// Draws the store into the selected target: clears to the store's background, projects from its eye
// towards the origin with the up vector (0, 1, 0), lights it with its light. Method 5 falls back to 4,
// once with a note in Err_GK, where the shader cannot be built. False when refused (no frame, bad method).
bool render_model(const model3d::Model_Store& model, int method);
// Draws the store into the open hardcopy as a picture rendered at the page's size over the current
// graphics area; false (Err_GK set) when no hardcopy is open or the picture cannot be rendered.
bool hardcopy_model(const model3d::Model_Store& model, int method);
// True when the per-pixel lighting of method 5 is built on this context.
bool phong_available();
// Renders the store at the given size into an image, whatever is selected (the selection is kept).
testing::Image render_model_image(const model3d::Model_Store& model, int method, int width, int height);

} // namespace gk::gl
