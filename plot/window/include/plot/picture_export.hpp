// The plot of a refinement profile written to a picture file without a window.
#pragma once

#include <ostream>
#include <string>

namespace quintaro::window {

// Reads profile (.prf), draws it as the main window would after opening it and writes picture through
// the driver its extension names (.png/.jpg/.bmp, .svg, .ps, .pdf). 0 when written, else 1 with the
// reason on err (no file is left).
int Export_Profile_Picture(int argc, char** argv, const std::string& picture, const std::string& profile,
                           std::ostream& err);

} // namespace quintaro::window
