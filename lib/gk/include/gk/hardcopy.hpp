// Printing and export. The protocol of the Parts: select a driver, an options step that yields the file
// name, begin, draw with the normal drawing code, end (which writes the file); the driver stays
// selected for the next print. PostScript, SVG, DXF, CGM and PCX are written by our own code from the
// recording; PNG, BMP and JPEG go through QImage, PDF through QPdfWriter.
#pragma once

#include <string>
#include <string_view>

namespace gk {

// The kit's driver codes.
enum Hardcopy_Driver : int {
    Driver_PostScript = 2,
    Driver_SVG = 3,
    Driver_Bitmap = 6,   // the format by the name's extension: bmp, pcx, png, jpg, jpeg
    Driver_DXF = 8,
    Driver_CGM = 9,
    Driver_Printer = 10, // here: a PostScript file, or a PDF file when the name ends in ".pdf"
    Driver_Metafile = 11 // Windows only: refused
};

// Selects the driver (the kit's hardcopy option 1); false, the old driver kept and the error state set
// for the metafile and unknown codes.
bool hardcopy_select(int driver);
int hardcopy_driver();
// The options step: with ask false the name is taken as given; with ask true a save chooser starts
// from it and the name becomes the choice ("" when cancelled). Returns the resulting name.
std::string hardcopy_options(std::string_view suggested, bool ask = false);
std::string hardcopy_file();
// Begin: a fresh page becomes the drawing target (the whole page is 1200 x 800 pixels to the drawing
// code). False when the name is blank.
bool hardcopy_begin();
// End: writes the page to the file by the driver and selects the old target again. False, with the name
// and the reason in the error state, when the file cannot be written; a partly written file is removed.
bool hardcopy_end();
bool hardcopy_open();

// One-step export of the selected target's picture by a driver (2 writes EPS here, a picture rather than
// pages), with the same failure rules.
bool export_picture(int driver, std::string_view file);
// Writes a text file as paged monospaced PostScript (66 lines a page).
bool print_text_file(std::string_view text_file, std::string_view ps_file);

} // namespace gk
